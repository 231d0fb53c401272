#include "files/atomic_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/access_repair.h"
#include "files/folders.h"
#include "files/posix_file.h"

using namespace posix_file;

namespace {

// Hands everything to the disk and closes. Returns 0, an error code, or
// kSaveInterrupted (the file is then closed as a crash would leave it).
int FinishTemporaryFile(std::FILE* file) {
    const SaveStep steps[] = {SaveStep::Flush, SaveStep::SyncFile, SaveStep::Close};
    for (SaveStep step : steps) {
        const SaveStepOutcome outcome = AtSaveStep(step);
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
        return end >= 16 &&
               QCryptographicHash::hash(QByteArrayView(bytes).first(end - 16),
                                        QCryptographicHash::Md5) == bytes.mid(end - 16, 16);
    };
    const bool tagged = bytes.size() >= 4 &&
                        std::memcmp(bytes.constData() + bytes.size() - 4, kEnvelopeTag, 3) == 0;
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

QString TempPathOf(const QString& path) { return path + u't'; }

int PrepareSave(const QString& path, const QString& folder) {
    const QString temp = TempPathOf(path);
    bool repaired = false;
    PathKind tempNode = PathKind::None;
    PathKind fileNode = PathKind::None;
    int code = WithFolderRepair(folder, &repaired, [&] { return ProbePath(temp, &tempNode); });
    if (code == 0 && tempNode == PathKind::Folder) {
        code = WithFolderRepair(folder, &repaired, [&] { return RemoveTree(temp); });
        tempNode = PathKind::None;
    }
    if (code == 0)
        code = WithFolderRepair(folder, &repaired, [&] { return ProbePath(path, &fileNode); });
    if (code == 0 && fileNode == PathKind::Folder) {
        code = WithFolderRepair(folder, &repaired, [&] { return RemoveTree(path); });
        fileNode = PathKind::None;
    }
    if (code != 0) return code;
    if (tempNode == PathKind::File) RepairAccess(temp);
    if (fileNode == PathKind::File) RepairAccess(path);
    if (fileNode == PathKind::None && tempNode == PathKind::File && TwinIsWhole(temp)) {
        // The complete result of a save whose swap never happened.
        code = WithFolderRepair(folder, &repaired, [&] {
            return ::rename(Native(temp).constData(), Native(path).constData()) == 0
                       ? 0
                       : ErrnoCode(kWriteFault);
        });
        if (code != 0) return code;
        SyncFolder(folder);
        tempNode = PathKind::None;
    }
    if (tempNode == PathKind::File) {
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
    PathKind node = PathKind::None;
    if (int code = ProbePath(path, &node); code != 0) {
        RemoveFile(temp);
        return code;
    }
    if (node == PathKind::File) ClearAttributes(path);
    const SaveStepOutcome beforeRename = AtSaveStep(SaveStep::Rename);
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
    if (AtSaveStep(SaveStep::SyncFolder).action == SaveStepOutcome::Crash) return kSaveInterrupted;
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
