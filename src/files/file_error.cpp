/*
 * Builds FileError records from either an errno or a Windows-style code, classifying both through
 * the one code table below so the kind agrees whichever number a failure started from; damage and
 * a test's interrupted save get records of their own, the interrupted one marked by
 * kSaveInterrupted in code.
 */
#include "files/file_error.h"

#include <algorithm>

#include "files/save_steps.h"
#include "platform/error_codes.h"

namespace {

FileError::Kind KindOfCode(int code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return FileError::Kind::NotFound;
        case ERROR_ACCESS_DENIED: return FileError::Kind::AccessDenied;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return FileError::Kind::InUse;
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_DISK_FULL: return FileError::Kind::DiskFull;
        default: return FileError::Kind::Other;
    }
}

}  // namespace

FileError::Kind FileErrorKindOfErrno(int err) { return KindOfCode(WinCodeFromErrno(err)); }

FileError::Kind FileErrorKindOfCode(int code) { return KindOfCode(code); }

FileError FileErrorFromErrno(int err, const QString& path) {
    const int code = WinCodeFromErrno(err);
    return {KindOfCode(code), err, path, code};
}

FileError FileErrorFromCode(int code, const QString& path) {
    // A negative result of ErrnoFromWinCode is stored as 0, so systemError stays zero or above.
    return {KindOfCode(code), std::max(0, ErrnoFromWinCode(code)), path, code};
}

FileError DamagedFileError(const QString& path) { return {FileError::Kind::Damaged, 0, path, 0}; }

FileError InterruptedSave(const QString& path) {
    return {FileError::Kind::Other, 0, path, kSaveInterrupted};
}

bool IsInterruption(const FileError& error) { return error.code == kSaveInterrupted; }
