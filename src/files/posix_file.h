// Small helpers shared by the files that talk to the file system directly.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>

#include "platform/error_codes.h"

namespace posix_file {

constexpr int kWriteFault = 29;  // ERROR_WRITE_FAULT: a write failed without an errno
constexpr int kReadFault = 30;   // ERROR_READ_FAULT

inline QByteArray Native(const QString& path) { return QFile::encodeName(path); }
inline QString ParentOf(const QString& path) { return QFileInfo(path).absolutePath(); }
inline bool IsNotFound(int code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }
// The code of errno, or fallback when the call failed without setting it.
inline int ErrnoCode(int fallback) { return errno != 0 ? LastErrorCode() : fallback; }

}  // namespace posix_file
