// Opening and clearing the way for our files when the system refuses:
// an access denial is met by repairing the folder, then the file, and
// trying again; a folder where a file belongs is removed.
#pragma once

#include <QString>

#include <cstdio>

#include "platform/error_codes.h"
#include "platform/permissions.h"

enum class PathKind { None, File, Folder };

// What is at path (a symbolic link counts as a file). Not found is not an
// error. Returns a Windows-style code.
int ProbePath(const QString& path, PathKind* kind);
// Deletes a folder with everything in it. Returns a Windows-style code.
int RemoveTree(const QString& path);
// The nearest thing to clearing the read-only attribute: our own file gets
// its owner read/write bits back.
void ClearAttributes(const QString& path);
void RemoveFile(const QString& path);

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

// Opens a file with the permission-repair retries; err receives a
// Windows-style code. OpenForRead returns nullptr with err 0 when the path
// does not exist (or is a folder).
std::FILE* OpenForRead(const QString& path, int* err);
std::FILE* OpenForWrite(const QString& path, int* err);
