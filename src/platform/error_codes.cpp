/*
 * Translates errno values into the Windows-style codes the program's texts are keyed on,
 * translates them back, and turns a code into system text. WinCodeFromErrno tags an errno it
 * cannot map with a high flag bit, so ErrnoFromWinCode can recover it exactly. A mapped code goes
 * back to one chosen errno, whose strerror text SystemErrorText then shows.
 */
#include "platform/error_codes.h"

#include <cerrno>
#include <cstring>

namespace {
// A bit none of the listed Windows codes uses, so a tagged value cannot collide with them; errno
// 22, for example, becomes 0x20000016.
constexpr int kErrnoFlag = 0x20000000;
}

int WinCodeFromErrno(int err) {
    switch (err) {
        case 0: return ERROR_SUCCESS;
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS: return ERROR_ACCESS_DENIED;
        // Both busy errors fold into 32, so on the way back either one yields EBUSY.
        case ETXTBSY:
        case EBUSY: return ERROR_SHARING_VIOLATION;
        case EWOULDBLOCK: return ERROR_LOCK_VIOLATION;
        case ENOSPC:
        case EDQUOT: return ERROR_DISK_FULL;
        case EEXIST: return ERROR_ALREADY_EXISTS;
        case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        default: return kErrnoFlag | err;
    }
}

int LastErrorCode() { return WinCodeFromErrno(errno); }

int ErrnoFromWinCode(int code) {
    // A tagged value only drops the flag: 0x20000016 gives back 22.
    if (code & kErrnoFlag) return code & ~kErrnoFlag;
    switch (code) {
        case ERROR_FILE_NOT_FOUND: return ENOENT;
        case ERROR_PATH_NOT_FOUND: return ENOTDIR;
        case ERROR_ACCESS_DENIED: return EACCES;
        case ERROR_SHARING_VIOLATION: return EBUSY;
        case ERROR_LOCK_VIOLATION: return EWOULDBLOCK;
        // Two Windows codes share one errno here, though WinCodeFromErrno produces only one of
        // each pair.
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_DISK_FULL: return ENOSPC;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        default: return -1;
    }
}

QString SystemErrorText(int code) {
    const int err = ErrnoFromWinCode(code);
    // A code with no errno, such as 7, is shown as "Error 7".
    QString text = err < 0 ? QStringLiteral("Error %1").arg(code)
                           : QString::fromLocal8Bit(std::strerror(err));
    while (!text.isEmpty() && (text.back() == u'\r' || text.back() == u'\n')) text.chop(1);
    while (!text.isEmpty() && (text.front() == u'\r' || text.front() == u'\n')) text.remove(0, 1);
    return text.left(255);
}
