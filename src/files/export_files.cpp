/*
 * Does the file work of the exports with POSIX calls and turns each failure into a Windows-style
 * code through LastErrorCode. Text files are written whole, and photos are copied into a target
 * that is created first. Export folders are made one level at a time, and a file the operator
 * agreed to replace is deleted, with access repair when refused. On failure a partial target is
 * deleted or emptied, so no half-written file is left.
 */
#include "files/export_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cerrno>
#include <memory>

#include "files/envelope.h"
#include "platform/error_codes.h"
#include "platform/permissions.h"

namespace {

// Large enough that a photo is a handful of system calls.
constexpr std::size_t kCopyBuffer = 1 << 20;

int CreateEmpty(const QByteArray& path) {
    // O_TRUNC empties an existing file, and the umask narrows the 0666 mode.
    return ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

}  // namespace

QByteArray Utf16WithBom(const QString& text) {
    QByteArray bytes;
    // The size counts UTF-16 units. Example: "ab" gives 6 bytes, FF FE 61 00 62 00, and a
    // surrogate pair takes 4 bytes.
    bytes.resize(2 + text.size() * 2);
    bytes[0] = char(0xFF);
    bytes[1] = char(0xFE);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data() + 2);
    return bytes;
}

FileWriteResult WriteWholeFile(const QString& path, const QByteArray& bytes) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = CreateEmpty(native);
    if (fd < 0) return {FileWriteResult::kCreate, LastErrorCode()};
    bool ok = WriteAll(fd, bytes.constData(), std::size_t(bytes.size()));
    int code = ok ? 0 : LastErrorCode();
    // A close error counts only after successful writes, so the write's own code is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = LastErrorCode();
    }
    if (ok) return {};
    ::unlink(native.constData());
    return {FileWriteResult::kWrite, code};
}

FileCopyResult CopyIntoNewFile(const QString& source, const QString& target) {
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    RepairAccess(source);
    // The target exists before the source is opened, so a missing or unopenable source still
    // leaves a 0-byte file.
    int out = CreateEmpty(to);
    if (out < 0) return {FileCopyResult::kCreateFailed, LastErrorCode()};
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        const int code = LastErrorCode();
        ::close(out);
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return {FileCopyResult::kSourceMissing, code};
        return {FileCopyResult::kSourceUnreadable, code};
    }
    std::unique_ptr<char[]> buffer(new char[kCopyBuffer]);
    for (;;) {
        const ssize_t n = ::read(in, buffer.get(), kCopyBuffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // What cannot be read becomes an empty file, not a truncated photo.
            const int code = LastErrorCode();
            ::close(in);
            ::close(out);
            // The partial copy is deleted and then created again empty; a target that is already
            // gone is fine.
            if (::unlink(to.constData()) != 0 && errno != ENOENT)
                return {FileCopyResult::kWriteFailed, LastErrorCode()};
            out = CreateEmpty(to);
            if (out < 0) return {FileCopyResult::kWriteFailed, LastErrorCode()};
            ::close(out);
            return {FileCopyResult::kReadFailed, code};
        }
        if (!WriteAll(out, buffer.get(), std::size_t(n))) {
            const int code = LastErrorCode();
            ::close(in);
            ::close(out);
            ::unlink(to.constData());
            return {FileCopyResult::kWriteFailed, code};
        }
    }
    ::close(in);
    if (::close(out) != 0) {
        const int code = LastErrorCode();
        ::unlink(to.constData());
        return {FileCopyResult::kWriteFailed, code};
    }
    return {};
}

int CreateExportFolder(const QString& path, bool mayExist) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0777) == 0) return 0;
    const int code = LastErrorCode();
    struct stat st {};
    // The code is taken before stat can change errno. Only a non-folder of that name, or mayExist
    // being false, turns EEXIST into a failure.
    if (mayExist && errno == EEXIST && ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return 0;
    return code;
}

int RemoveAgreedFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    RepairAccess(path);
    // The first try comes after repairing the file, the second after repairing its folder. ENOENT
    // on the second try counts as done.
    if (::unlink(native.constData()) == 0) return 0;
    RepairAccess(QFileInfo(path).absolutePath());
    if (::unlink(native.constData()) == 0 || errno == ENOENT) return 0;
    return LastErrorCode();
}
