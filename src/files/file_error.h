// A failed file operation as the lower layers report it: what went wrong,
// the system's error number and the file. The feature that asked for the
// operation words it; nothing below the features shows a message.
#pragma once

#include <QString>

struct FileError {
    enum class Kind { NotFound, AccessDenied, InUse, DiskFull, Damaged, Other };
    Kind kind = Kind::Other;
    int systemError = 0;  // errno; 0 when the failure set none (damage, a short write)
    QString path;         // the file the caller asked for
    // The Windows-style code the texts quote the system's wording of (see
    // SystemErrorText); kept beside errno because a few failures have a code
    // of their own and no errno.
    int code = 0;
};

// Success, or the error. True when the operation succeeded, so that
// `if (!Save…())` reads as it always has.
class FileResult {
public:
    FileResult() = default;
    FileResult(FileError error) : failed_(true), error_(std::move(error)) {}  // NOLINT: implicit on purpose

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const FileError& error() const { return error_; }

private:
    bool failed_ = false;
    FileError error_;
};

FileError::Kind FileErrorKindOfErrno(int err);
FileError::Kind FileErrorKindOfCode(int code);
FileError FileErrorFromErrno(int err, const QString& path);
// From the Windows-style codes the files' own steps return.
FileError FileErrorFromCode(int code, const QString& path);
FileError DamagedFileError(const QString& path);
// A test stopped the save as a crash would: nobody is told.
FileError InterruptedSave(const QString& path);
bool IsInterruption(const FileError& error);
