#include "fuzz_program.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "model/core_file.h"
#include "platform/messages.h"

namespace fuzz {

namespace {

int g_messages = 0;

// In memory where the system has it: every run rewrites the input file, and
// on a disk file system rewriting a file costs an allocation flush on close.
QString TempRoot() {
    const QFileInfo shm(QStringLiteral("/dev/shm"));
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
        for (const QString& folder : {p.core, p.screenFolder[0], p.screenFolder[1], p.screenFolder[2]})
            QDir().mkpath(folder);
        SetMessagePresenter([](const MessageRequest& request) {
            ++g_messages;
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
    static ProgramFolder program;
    return *program.app;
}

int TakeMessageCount() {
    const int n = g_messages;
    g_messages = 0;
    return n;
}

void WriteFile(const QString& path, const uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f) Fail("cannot write the input file", __FILE__, __LINE__);
    if (size != 0 && std::fwrite(data, 1, size, f) != size) Fail("short write", __FILE__, __LINE__);
    std::fclose(f);
}

void WriteSealed(const QString& path, EnvelopeVariant variant, const uint8_t* data,
                 std::size_t size, std::size_t payloadSize) {
    std::size_t digestAt = 0;
    bool reseal = false;
    if (variant == EnvelopeVariant::A) {
        reseal = size >= 20 && std::memcmp(data + size - 4, "mhr", 3) == 0;
        digestAt = size - 20;
    } else {
        reseal = payloadSize != 0 && size == payloadSize + 16;
        digestAt = payloadSize;
    }
    if (!reseal) {
        WriteFile(path, data, size);
        return;
    }
    QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(data, static_cast<qsizetype>(digestAt)), QCryptographicHash::Md5);
    file.replace(static_cast<qsizetype>(digestAt), 16, digest);
    WriteFile(path, reinterpret_cast<const uint8_t*>(file.constData()), size);
}

QByteArray CorePayload(const ListSettings& settings, const EntryList& participants,
                       const std::vector<Award>& awards, const DrawState& draw) {
    char* buffer = nullptr;
    std::size_t length = 0;
    std::FILE* sink = open_memstream(&buffer, &length);
    if (!sink) Fail("open_memstream", __FILE__, __LINE__);
    bool ok = false;
    {
        PayloadWriter out(sink);
        ok = WriteCorePayload(out, settings, participants, awards, draw) && out.Flush();
    }
    std::fclose(sink);
    QByteArray bytes(buffer, static_cast<qsizetype>(length));
    std::free(buffer);
    if (!ok) Fail("the core payload could not be written", __FILE__, __LINE__);
    return bytes;
}

bool ReadCorePayloadBytes(const QByteArray& payload, CoreData& out) {
    std::FILE* source = fmemopen(const_cast<char*>(payload.constData()),
                                 static_cast<std::size_t>(payload.size()), "rb");
    if (!source) Fail("fmemopen", __FILE__, __LINE__);
    PayloadReader in(source);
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
