// How a file message picks its text: every family has a text for access
// denied (by the way to write access it advises), one for a file in use and
// one with the system's own wording; the error's kind and the user's rights
// choose. The families' texts belong to the features that show them.
#pragma once

#include <QList>
#include <QString>

#include "files/file_error.h"

// Which way to write access the message suggests. None: the generic text
// with the system's wording is used even for access denied.
enum class Advice { None, RunAsAdmin, LogInAsAdmin };
Advice AdviceKind();

// One family of file messages. Each "%s" is filled in order from args; the
// last text takes one more, the system's text for the error.
struct FileMessageFamily {
    const char16_t* runAsAdmin;
    const char16_t* logInAsAdmin;
    const char16_t* inUse;
    const char16_t* other;
};
QString FileFamilyText(const FileMessageFamily& family, const QList<QString>& args, const FileError& error,
                       Advice advice);
QString FileFamilyText(const FileMessageFamily& family, const QList<QString>& args, int code, Advice advice);

// Fills each "%s" of pattern in turn from args (a "%" inside an argument
// stays as it is).
QString FillFileText(const char16_t* pattern, const QList<QString>& args);

// The width of the box (dialog units) of the long texts that advise another
// way to write access; 0 for the plain box. Reads advise running as
// administrator; writes also copying the program.
int ReadFailureWidth(const FileError& error, Advice advice);
int WriteFailureWidth(const FileError& error, Advice advice);
