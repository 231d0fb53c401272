/*
 * Gives every fuzz target one program instance that lives in a temporary folder and lasts across
 * runs, with its own message presenter. It also writes each input into the program's files,
 * resealing the MD5 digest when the input has the sealed shape, and round-trips core payloads
 * through in-memory streams. The presenter counts messages in a counter that TakeMessageCount
 * reads and clears. Any broken step ends in Fail, which aborts.
 */
#include "fuzz_program.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "model/core_file.h"
#include "platform/messages.h"

namespace fuzz {

namespace {

// Raised by the presenter set up in ProgramFolder, and zeroed by TakeMessageCount.
int g_messages = 0;

// In memory where the system has it: every run rewrites the input file, and
// on a disk file system rewriting a file costs an allocation flush on close.
QString TempRoot() {
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    // Falls back to the system temporary path when /dev/shm is missing or not writable.
    return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
}

struct ProgramFolder {
    QTemporaryDir dir{TempRoot() + QStringLiteral("/lotix-fuzz-XXXXXX")};
    std::unique_ptr<Application> app;

    ProgramFolder() {
        if (!dir.isValid()) Fail("temporary program folder", __FILE__, __LINE__);
        app = std::make_unique<Application>(dir.path());
        SetApp(app.get());
        const ProgramPaths& p = app->paths;
        // The loaders expect these folders to exist already.
        for (const QString& folder : {p.core, p.screenFolder[0], p.screenFolder[1], p.screenFolder[2]})
            QDir().mkpath(folder);
        SetMessagePresenter([](const MessageRequest& request) {
            ++g_messages;
            // The low four bits pick the button set. The answer is No or Cancel where one is
            // offered, and OK otherwise.
            switch (request.flags & 0xF) {
                case MB_YESNO: return IDNO;
                case MB_OKCANCEL:
                case MB_YESNOCANCEL: return IDCANCEL;
                default: return IDOK;
            }
        });
    }
    ~ProgramFolder() { SetApp(nullptr); }
};

}  // namespace

Application& Program() {
    // Built on the first call only. Every later call returns the same Application, so its state
    // carries over from run to run.
    static ProgramFolder program;
    return *program.app;
}

// Returns the count since the last call and zeroes it, so each run checks only its own messages.
int TakeMessageCount() {
    const int n = g_messages;
    g_messages = 0;
    return n;
}

namespace {

// The input file is overwritten in place and cut to size rather than
// truncated first: its pages are then reused from run to run.
class InputFile {
public:
    explicit InputFile(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ < 0) Fail("cannot write the input file", __FILE__, __LINE__);
    }
    ~InputFile() {
        // Drops any tail left by a longer earlier input. For example, a 100-byte file rewritten
        // with 40 bytes ends at 40.
        if (::ftruncate(fd_, static_cast<off_t>(at_)) != 0) Fail("ftruncate", __FILE__, __LINE__);
        ::close(fd_);
    }
    void Write(const void* data, std::size_t size) {
        // Writing at at_ puts successive Write calls one after another, and a short write aborts.
        if (size != 0 && ::pwrite(fd_, data, size, static_cast<off_t>(at_)) != static_cast<ssize_t>(size))
            Fail("short write", __FILE__, __LINE__);
        at_ += size;
    }

private:
    int fd_;
    std::size_t at_ = 0;
};

}  // namespace

void WriteFile(const QString& path, const uint8_t* data, std::size_t size) {
    InputFile(path).Write(data, size);
}

void WriteSealed(const QString& path, EnvelopeVariant variant, const uint8_t* data,
                 std::size_t size, std::size_t payloadSize) {
    std::size_t digestAt = 0;
    bool reseal = false;
    if (variant == EnvelopeVariant::A) {
        // Reseals only inputs of at least 20 bytes whose last four bytes start with "mhr". For
        // size 100, the digest covers bytes 0–79 and goes into bytes 80–95, before the 4-byte tag.
        reseal = size >= 20 && std::memcmp(data + size - 4, "mhr", 3) == 0;
        digestAt = size - 20;
    } else {
        // Reseals only when the size is exactly the payload plus 16. A 12-byte payload gives a
        // 28-byte input, with the digest in bytes 12–27.
        reseal = payloadSize != 0 && size == payloadSize + 16;
        digestAt = payloadSize;
    }
    if (!reseal) {
        WriteFile(path, data, size);
        return;
    }
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(data, static_cast<qsizetype>(digestAt)), QCryptographicHash::Md5);
    InputFile file(path);
    file.Write(data, digestAt);
    file.Write(digest.constData(), 16);
    // What follows the digest: the tag in variant A, nothing in variant B.
    file.Write(data + digestAt + 16, size - digestAt - 16);
}

namespace {

// The payload writer keeps a 1 MB buffer; one writer over a stream that
// appends to a byte array serves every run instead of a new one each time.
QByteArray* g_written = nullptr;

// The cookie stream's write callback appends to whichever array g_written points at and reports
// all n bytes as taken.
ssize_t AppendWritten(void*, const char* bytes, std::size_t n) {
    g_written->append(bytes, static_cast<qsizetype>(n));
    return static_cast<ssize_t>(n);
}

std::FILE* WrittenStream() {
    static std::FILE* stream = [] {
        cookie_io_functions_t io{};
        io.write = AppendWritten;
        return fopencookie(nullptr, "wb", io);
    }();
    return stream;
}

}  // namespace

void WriteCorePayloadTo(QByteArray& bytes, const ListSettings& settings, const EntryList& participants,
                        const std::vector<Award>& awards, const DrawState& draw) {
    static PayloadWriter out(WrittenStream());
    bytes.resize(0);  // keeps the allocation for the next run
    g_written = &bytes;
    const bool ok = WriteCorePayload(out, settings, participants, awards, draw) && out.Flush() &&
                    std::fflush(WrittenStream()) == 0;
    g_written = nullptr;
    if (!ok) Fail("the core payload could not be written", __FILE__, __LINE__);
}

bool ReadCorePayloadBytes(const QByteArray& payload, CoreData& out) {
    std::FILE* source = fmemopen(const_cast<char*>(payload.constData()),
                                 static_cast<std::size_t>(payload.size()), "rb");
    if (!source) Fail("fmemopen", __FILE__, __LINE__);
    PayloadReader in(source);
    // The reader must also have used up exactly the whole payload, so trailing bytes count as
    // failure.
    const bool ok = ReadCorePayload(in, out) && !in.damaged() && in.systemError() == 0 &&
                    std::ftell(source) == payload.size();
    std::fclose(source);
    return ok;
}

void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "\n==fuzz== invariant broken: %s (%s:%d)\n", what, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
