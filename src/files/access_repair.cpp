/*
 * Wraps POSIX file calls for probing, opening and removing paths, and reports failures as
 * Windows-style codes such as ERROR_ACCESS_DENIED. OpenForRead and OpenForWrite share one routine.
 * It probes the path, repairs access on the parent folder and then on the file itself when access
 * is denied, and tries the open up to three times. Writing over a folder first removes the whole
 * folder tree.
 */
#include "files/access_repair.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/posix_file.h"

using namespace posix_file;

// lstat does not follow symbolic links, so a link counts as File. A missing path returns 0 with
// node None; any other failure returns its code.
int ProbePath(const QString& path, PathKind* node) {
    struct stat st {};
    *node = PathKind::None;
    if (::lstat(Native(path).constData(), &st) != 0) {
        const int code = LastErrorCode();
        return IsNotFound(code) ? 0 : code;
    }
    *node = S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
    return 0;
}

namespace {

// The nftw callback takes no user pointer, so the first removal error is kept in a per-thread
// variable.
thread_local int t_removeErrno = 0;

int RemoveOne(const char* path, const struct stat*, int, FTW*) {
    if (::remove(path) != 0 && t_removeErrno == 0) t_removeErrno = errno;
    return 0;  // keep going: remove as much as can be removed
}

}  // namespace

int RemoveTree(const QString& path) {
    t_removeErrno = 0;
    // FTW_DEPTH visits a folder's contents before the folder itself, so each folder is already
    // empty when it is removed. FTW_PHYS removes links without following them.
    if (::nftw(Native(path).constData(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS) != 0 &&
        t_removeErrno == 0)
        t_removeErrno = errno;
    return WinCodeFromErrno(t_removeErrno);
}

void ClearAttributes(const QString& path) {
    struct stat st {};
    const QByteArray native = Native(path);
    // Only regular files owned by the effective user are touched. Any other path, or a failed
    // lstat, is left alone.
    if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return;
    if ((st.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR))
        ::chmod(native.constData(), (st.st_mode | S_IRUSR | S_IWUSR) & 07777);
}

void RemoveFile(const QString& path) { ::unlink(Native(path).constData()); }

namespace {

// Shared part of OpenForRead/OpenForWrite: the access test and the three
// open attempts with repairs of the folder, then of the file.
std::FILE* OpenWithRepair(const QString& path, const char* mode, bool forWrite, int* err) {
    const QString folder = ParentOf(path);
    const QByteArray native = Native(path);
    bool repairedFolder = false;
    PathKind node = PathKind::None;
    int code = ProbePath(path, &node);
    if (code == ERROR_ACCESS_DENIED) {
        RepairAccess(folder);
        repairedFolder = true;
        code = ProbePath(path, &node);
        if (code == ERROR_ACCESS_DENIED) {
            *err = ERROR_ACCESS_DENIED;
            return nullptr;
        }
    }
    // Reading returns null without writing *err when the path is absent or is a folder.
    if (!forWrite && code == 0 && node != PathKind::File) return nullptr;  // absent, or a folder
    if (forWrite && node == PathKind::Folder) {
        bool repairedParent = false;
        code = WithFolderRepair(folder, &repairedParent, [&] { return RemoveTree(path); });
        if (code != 0) {
            *err = code;
            return nullptr;
        }
    }
    // With no earlier folder repair, a denied attempt 0 repairs the folder, attempt 1 repairs the
    // file, and a denied attempt 2 ends the loop. Any error other than access denied stops at
    // once.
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

}  // namespace

std::FILE* OpenForRead(const QString& path, int* err) {
    return OpenWithRepair(path, "rb", false, err);
}

std::FILE* OpenForWrite(const QString& path, int* err) {
    return OpenWithRepair(path, "wb", true, err);
}
