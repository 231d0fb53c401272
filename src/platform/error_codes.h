// Operating-system errors mapped once onto the Windows codes by which the
// program's texts are chosen (5 access denied, 32/33 in use, 2/3 not found).
#pragma once

#include <QString>

constexpr int ERROR_SUCCESS = 0;
constexpr int ERROR_FILE_NOT_FOUND = 2;
constexpr int ERROR_PATH_NOT_FOUND = 3;
constexpr int ERROR_ACCESS_DENIED = 5;
constexpr int ERROR_SHARING_VIOLATION = 32;
constexpr int ERROR_LOCK_VIOLATION = 33;
constexpr int ERROR_HANDLE_DISK_FULL = 39;
constexpr int ERROR_FILE_EXISTS = 80;
constexpr int ERROR_DISK_FULL = 112;
constexpr int ERROR_DIR_NOT_EMPTY = 145;
constexpr int ERROR_ALREADY_EXISTS = 183;
constexpr int ERROR_FILENAME_EXCED_RANGE = 206;

// errno -> Windows-style code. errno values without a Windows counterpart are
// kept as 0x20000000 | errno so their own text can still be shown.
int WinCodeFromErrno(int err);
// Windows-style code -> errno (-1 for a code that has none).
int ErrnoFromWinCode(int code);
// The code of the last failed C library / POSIX call on this thread.
int LastErrorCode();
// The system's text for a code, at most 255 characters, CR/LF trimmed.
QString SystemErrorText(int code);
