// The plain file work of the exports: a whole UTF-16 text file written at
// once, and one photo copied. Both report what failed with a Windows-style
// code; the callers word the messages.
#pragma once

#include <QByteArray>
#include <QString>

// Text as UTF-16 little-endian with the byte-order mark FF FE in front.
QByteArray Utf16WithBom(const QString& text);

struct FileWriteResult {
    enum Step { kDone, kCreate, kWrite } step = kDone;
    int code = 0;
};
// Creates (or truncates) path and writes bytes. A failed write or close
// deletes the file again.
FileWriteResult WriteWholeFile(const QString& path, const QByteArray& bytes);

struct FileCopyResult {
    enum Outcome {
        kCopied,
        kSourceMissing,     // the empty target stays
        kSourceUnreadable,  // could not be opened; the empty target stays
        kReadFailed,        // the target was emptied again
        kCreateFailed,      // the target could not be made: stop
        kWriteFailed,       // the target was deleted: stop
    } outcome = kCopied;
    int code = 0;
};
// Makes target (empty) first, then copies source into it. What the copy
// cannot read leaves a 0-byte target, so every photo has its file.
FileCopyResult CopyIntoNewFile(const QString& source, const QString& target);

// Makes one folder (its parent must exist). An existing folder is an error
// unless mayExist (then only a file of that name is). Returns a
// Windows-style code, 0 on success.
int CreateExportFolder(const QString& path, bool mayExist);

// Deletes a file the operator agreed to replace, repairing its access (and
// its folder's) once when refused. Returns a Windows-style code, 0 on success.
int RemoveAgreedFile(const QString& path);
