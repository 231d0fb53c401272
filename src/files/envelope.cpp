#include "files/envelope.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include "files/folders.h"
#include "files/file_errors.h"
#include "platform/error_codes.h"
#include "platform/permissions.h"

namespace {

constexpr int kWriteFault = 29;  // ERROR_WRITE_FAULT: a write failed without an errno
constexpr int kReadFault = 30;   // ERROR_READ_FAULT
constexpr std::size_t kWriteBuffer = std::size_t(1) << 20;
constexpr char kTag[4] = {'m', 'h', 'r', '\0'};

SaveStepHook& Hook() {
    static SaveStepHook hook;
    return hook;
}

SaveStepOutcome AtStep(SaveStep step) { return Hook() ? Hook()(step) : SaveStepOutcome{}; }

QByteArray Native(const QString& path) { return QFile::encodeName(path); }
QString ParentOf(const QString& path) { return QFileInfo(path).absolutePath(); }
bool IsNotFound(int code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }
int ErrnoCode(int fallback) { return errno != 0 ? LastErrorCode() : fallback; }

enum class Node { None, File, Folder };

// What is at path (a symbolic link counts as a file). Not found is not an error.
int Probe(const QString& path, Node* node) {
    struct stat st {};
    *node = Node::None;
    if (::lstat(Native(path).constData(), &st) != 0) {
        const int code = LastErrorCode();
        return IsNotFound(code) ? 0 : code;
    }
    *node = S_ISDIR(st.st_mode) ? Node::Folder : Node::File;
    return 0;
}

thread_local int t_removeErrno = 0;

int RemoveOne(const char* path, const struct stat*, int, FTW*) {
    if (::remove(path) != 0 && t_removeErrno == 0) t_removeErrno = errno;
    return 0;  // keep going: remove as much as can be removed
}

// Deletes a folder with everything in it.
int RemoveTree(const QString& path) {
    t_removeErrno = 0;
    if (::nftw(Native(path).constData(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS) != 0 &&
        t_removeErrno == 0)
        t_removeErrno = errno;
    return WinCodeFromErrno(t_removeErrno);
}

// The nearest thing to clearing the read-only attribute: our own file gets
// its owner read/write bits back.
void ClearAttributes(const QString& path) {
    struct stat st {};
    const QByteArray native = Native(path);
    if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return;
    if ((st.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR))
        ::chmod(native.constData(), (st.st_mode | S_IRUSR | S_IWUSR) & 07777);
}

void RemoveFile(const QString& path) { ::unlink(Native(path).constData()); }

// Runs op; on access denied repairs the folder once and runs it again.
template <class Op>
int WithFolderRepair(const QString& folder, bool* repaired, Op op) {
    int code = op();
    if (code == ERROR_ACCESS_DENIED && !*repaired) {
        RepairAccess(folder);
        *repaired = true;
        code = op();
    }
    return code;
}

// Shared part of OpenForRead/OpenForWrite: the access test and the three
// open attempts with repairs of the folder, then of the file.
std::FILE* OpenWithRepair(const QString& path, const char* mode, bool forWrite, int* err) {
    const QString folder = ParentOf(path);
    const QByteArray native = Native(path);
    bool repairedFolder = false;
    Node node = Node::None;
    int code = Probe(path, &node);
    if (code == ERROR_ACCESS_DENIED) {
        RepairAccess(folder);
        repairedFolder = true;
        code = Probe(path, &node);
        if (code == ERROR_ACCESS_DENIED) {
            *err = ERROR_ACCESS_DENIED;
            return nullptr;
        }
    }
    if (!forWrite && code == 0 && node != Node::File) return nullptr;  // absent, or a folder
    if (forWrite && node == Node::Folder) {
        bool repairedParent = false;
        code = WithFolderRepair(folder, &repairedParent, [&] { return RemoveTree(path); });
        if (code != 0) {
            *err = code;
            return nullptr;
        }
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        ClearAttributes(path);
        errno = 0;
        if (std::FILE* file = std::fopen(native.constData(), mode)) return file;
        code = ErrnoCode(forWrite ? kWriteFault : kReadFault);
        if (code != ERROR_ACCESS_DENIED) break;
        if (attempt == 0 && !repairedFolder) {
            RepairAccess(folder);
            repairedFolder = true;
        } else if (attempt <= 1) {
            RepairAccess(path);
        }
    }
    *err = code;
    return nullptr;
}

// Hands everything to the disk and closes. Returns 0, an error code, or
// kSaveInterrupted (the file is then closed as a crash would leave it).
int FinishTemporaryFile(std::FILE* file) {
    const SaveStep steps[] = {SaveStep::Flush, SaveStep::SyncFile, SaveStep::Close};
    for (SaveStep step : steps) {
        const SaveStepOutcome outcome = AtStep(step);
        if (outcome.action == SaveStepOutcome::Crash) {
            std::fflush(file);
            std::fclose(file);
            return kSaveInterrupted;
        }
        errno = 0;
        int code = outcome.action == SaveStepOutcome::Fail ? outcome.code : 0;
        if (code == 0) {
            switch (step) {
                case SaveStep::Flush:
                    if (std::fflush(file) != 0) code = ErrnoCode(kWriteFault);
                    break;
                case SaveStep::SyncFile:
                    if (::fsync(::fileno(file)) != 0) code = ErrnoCode(kWriteFault);
                    break;
                default:
                    if (std::fclose(file) != 0) return ErrnoCode(kWriteFault);
                    return 0;
            }
        }
        if (code != 0) {
            std::fclose(file);
            return code;
        }
    }
    return 0;
}

// Whether a temporary twin holds a whole envelope of either variant: the MD5
// of everything before it at its end, or before the tag. A first save cut
// short leaves a twin that is not, and that must never take the file's name.
bool TwinIsWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    auto digestAt = [&bytes](qsizetype end) {
        return end >= 16 && QCryptographicHash::hash(QByteArrayView(bytes).first(end - 16),
                                                     QCryptographicHash::Md5) == bytes.mid(end - 16, 16);
    };
    const bool tagged = bytes.size() >= 4 && std::memcmp(bytes.constData() + bytes.size() - 4, kTag, 3) == 0;
    return digestAt(bytes.size()) || (tagged && digestAt(bytes.size() - 4));
}

}  // namespace

void SyncFolder(const QString& folder) {
    const int fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

void SetSaveStepHook(SaveStepHook hook) { Hook() = std::move(hook); }

// --- reader and writer --------------------------------------------------------

PayloadReader::PayloadReader(std::FILE* file) : file_(file) {}

bool PayloadReader::ReadRaw(void* dst, std::size_t n) {
    if (damaged_ || systemError_ != 0) return false;
    if (n == 0) return true;
    errno = 0;
    if (std::fread(dst, 1, n, file_) == n) return true;
    if (std::ferror(file_))
        systemError_ = ErrnoCode(kReadFault);
    else
        damaged_ = true;  // the file ends too early
    return false;
}

bool PayloadReader::Read(void* dst, std::size_t n) {
    if (!ReadRaw(dst, n)) return false;
    md5_.addData(QByteArrayView(static_cast<const char*>(dst), static_cast<qsizetype>(n)));
    return true;
}

bool PayloadReader::ReadTrailer(EnvelopeVariant variant) {
    char digest[16];
    if (!ReadRaw(digest, sizeof digest)) return false;
    if (QByteArrayView(digest, sizeof digest) != md5_.result()) {
        damaged_ = true;
        return false;
    }
    if (variant == EnvelopeVariant::A) {
        char tag[4];
        if (!ReadRaw(tag, sizeof tag)) return false;
        if (std::memcmp(tag, kTag, 3) != 0) {  // the fourth byte is not looked at
            damaged_ = true;
            return false;
        }
    }
    return true;
}

PayloadWriter::PayloadWriter(std::FILE* file) : file_(file), buffer_(kWriteBuffer) {}

bool PayloadWriter::Emit(const void* src, std::size_t n) {
    md5_.addData(QByteArrayView(static_cast<const char*>(src), static_cast<qsizetype>(n)));
    errno = 0;
    if (std::fwrite(src, 1, n, file_) != n) {
        systemError_ = ErrnoCode(kWriteFault);
        return false;
    }
    return true;
}

bool PayloadWriter::Flush() {
    if (used_ == 0) return systemError_ == 0;
    const std::size_t n = used_;
    used_ = 0;
    return Emit(buffer_.data(), n);
}

bool PayloadWriter::Write(const void* src, std::size_t n) {
    if (systemError_ != 0 || crashed_) return false;
    const SaveStepOutcome outcome = AtStep(SaveStep::Write);
    if (outcome.action == SaveStepOutcome::Crash) {
        crashed_ = true;
        Flush();  // what was handed over so far may already be on disk
        return false;
    }
    if (outcome.action == SaveStepOutcome::Fail) {
        systemError_ = outcome.code;
        return false;
    }
    if (n > buffer_.size() - used_ && !Flush()) return false;
    if (n >= buffer_.size()) return Emit(src, n);
    std::memcpy(buffer_.data() + used_, src, n);
    used_ += n;
    return true;
}

bool PayloadWriter::WriteTrailer(EnvelopeVariant variant) {
    char trailer[20];
    // The digest covers the payload only, so the payload is emitted first.
    if (!Flush()) return false;
    const QByteArray digest = md5_.result();
    std::memcpy(trailer, digest.constData(), 16);
    std::memcpy(trailer + 16, kTag, 4);
    const std::size_t n = variant == EnvelopeVariant::A ? 20 : 16;
    if (!Write(trailer, n)) return false;
    if (used_ == 0) return true;
    errno = 0;
    const bool ok = std::fwrite(buffer_.data(), 1, used_, file_) == used_;
    used_ = 0;
    if (!ok) systemError_ = ErrnoCode(kWriteFault);
    return ok;
}

// --- opening, preparing and committing ---------------------------------------------

QString TempPathOf(const QString& path) { return path + u't'; }

std::FILE* OpenForRead(const QString& path, int* err) {
    return OpenWithRepair(path, "rb", false, err);
}

std::FILE* OpenForWrite(const QString& path, int* err) {
    return OpenWithRepair(path, "wb", true, err);
}

int PrepareSave(const QString& path, const QString& folder) {
    const QString temp = TempPathOf(path);
    bool repaired = false;
    Node tempNode = Node::None;
    Node fileNode = Node::None;
    int code = WithFolderRepair(folder, &repaired, [&] { return Probe(temp, &tempNode); });
    if (code == 0 && tempNode == Node::Folder) {
        code = WithFolderRepair(folder, &repaired, [&] { return RemoveTree(temp); });
        tempNode = Node::None;
    }
    if (code == 0) code = WithFolderRepair(folder, &repaired, [&] { return Probe(path, &fileNode); });
    if (code == 0 && fileNode == Node::Folder) {
        code = WithFolderRepair(folder, &repaired, [&] { return RemoveTree(path); });
        fileNode = Node::None;
    }
    if (code != 0) return code;
    if (tempNode == Node::File) RepairAccess(temp);
    if (fileNode == Node::File) RepairAccess(path);
    if (fileNode == Node::None && tempNode == Node::File && TwinIsWhole(temp)) {
        // The complete result of a save whose swap never happened.
        code = WithFolderRepair(folder, &repaired, [&] {
            return ::rename(Native(temp).constData(), Native(path).constData()) == 0
                       ? 0
                       : ErrnoCode(kWriteFault);
        });
        if (code != 0) return code;
        SyncFolder(folder);
        tempNode = Node::None;
    }
    if (tempNode == Node::File) {
        code = WithFolderRepair(folder, &repaired, [&] {
            return ::unlink(Native(temp).constData()) == 0 ? 0 : ErrnoCode(kWriteFault);
        });
    }
    return code;
}

// The temporary file replaces the file in one rename(2), which the system
// makes atomic: at every instant the name holds the old or the new file.
int CommitSave(const QString& path) {
    const QString temp = TempPathOf(path);
    Node node = Node::None;
    if (int code = Probe(path, &node); code != 0) {
        RemoveFile(temp);
        return code;
    }
    if (node == Node::File) ClearAttributes(path);
    const SaveStepOutcome beforeRename = AtStep(SaveStep::Rename);
    if (beforeRename.action == SaveStepOutcome::Crash) return kSaveInterrupted;
    errno = 0;
    int code = beforeRename.action == SaveStepOutcome::Fail ? beforeRename.code : 0;
    if (code == 0 && ::rename(Native(temp).constData(), Native(path).constData()) != 0)
        code = ErrnoCode(kWriteFault);
    if (code != 0) {
        // The old file is still in place and still what the next start loads,
        // so the save has failed and is reported as such.
        RemoveFile(temp);
        return code;
    }
    if (AtStep(SaveStep::SyncFolder).action == SaveStepOutcome::Crash) return kSaveInterrupted;
    SyncFolder(ParentOf(path));
    return 0;
}

// --- whole files ------------------------------------------------------------------

EnvelopeRead ReadEnvelopeFile(const QString& path, EnvelopeVariant variant, qint64 maxBytes,
                              const std::function<bool(PayloadReader&)>& readPayload, int* err,
                              QString* shownPath) {
    int code = 0;
    QString opened = path;
    std::FILE* file = OpenForRead(path, &code);
    if (!file && code == 0) {
        opened = TempPathOf(path);
        file = OpenForRead(opened, &code);
    }
    if (shownPath) *shownPath = opened;
    if (err) *err = code;
    if (!file) return code == 0 ? EnvelopeRead::Missing : EnvelopeRead::SystemError;

    // Longer than any file of this kind: not one we wrote, and not worth
    // reading (or holding in memory) to find that out.
    struct stat st {};
    errno = 0;
    if (::fstat(::fileno(file), &st) != 0) {
        if (err) *err = ErrnoCode(kReadFault);
        std::fclose(file);
        return EnvelopeRead::SystemError;
    }
    if (st.st_size > maxBytes) {
        std::fclose(file);
        return EnvelopeRead::Damaged;
    }

    PayloadReader reader(file);
    const bool ok = readPayload(reader) && !reader.damaged() && reader.systemError() == 0 &&
                    reader.ReadTrailer(variant);
    std::fclose(file);
    if (ok) return EnvelopeRead::Loaded;
    if (reader.systemError() != 0) {
        if (err) *err = reader.systemError();
        return EnvelopeRead::SystemError;
    }
    return EnvelopeRead::Damaged;
}

int WriteEnvelopeFile(const QString& path, EnvelopeVariant variant,
                      const std::function<bool(PayloadWriter&)>& writePayload) {
    const QString folder = ParentOf(path);
    const QString temp = TempPathOf(path);
    if (int code = PrepareSave(path, folder); code != 0) return code;
    if (int code = MakeFolderChain(folder); code != 0) return code;

    int code = 0;
    std::FILE* file = OpenForWrite(temp, &code);
    if (!file) return code != 0 ? code : kWriteFault;

    PayloadWriter writer(file);
    const bool written = writePayload(writer) && writer.systemError() == 0 && !writer.crashed() &&
                         writer.WriteTrailer(variant);
    if (writer.crashed()) {
        std::fflush(file);
        std::fclose(file);
        return kSaveInterrupted;
    }
    if (!written) {
        code = writer.systemError() != 0 ? writer.systemError() : kWriteFault;
        std::fclose(file);
        RemoveFile(temp);
        return code;
    }
    code = FinishTemporaryFile(file);
    if (code == kSaveInterrupted) return code;
    if (code != 0) {
        RemoveFile(temp);
        return code;
    }
    return CommitSave(path);
}

bool LoadSettingsFile(QObject* owner, const QString& path, EnvelopeVariant variant, qint64 maxBytes,
                      const std::function<bool(PayloadReader&)>& readPayload,
                      const std::function<void()>& putDefaults) {
    int code = 0;
    QString shown;
    switch (ReadEnvelopeFile(path, variant, maxBytes, readPayload, &code, &shown)) {
        case EnvelopeRead::Loaded:
        case EnvelopeRead::Missing: return true;
        case EnvelopeRead::Damaged:
            putDefaults();
            ShowFileReadMessage(owner, DamagedFileText(shown));
            return false;
        case EnvelopeRead::SystemError:
            putDefaults();
            ShowFileReadMessage(owner, ReadFailureText(shown, code, AdviceKind()));
            return false;
    }
    return false;
}

bool SaveSettingsFile(QObject* owner, const QString& path, EnvelopeVariant variant,
                      const std::function<bool(PayloadWriter&)>& writePayload) {
    const int code = WriteEnvelopeFile(path, variant, writePayload);
    if (code == 0) return true;
    if (code == kSaveInterrupted) return false;
    ShowFileWriteMessage(owner, SettingsWriteFailureText(RelativeToProgramFolder(TempPathOf(path)),
                                                         code, AdviceKind()));
    return false;
}
