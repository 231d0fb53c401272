// How file failures are worded: the error classified, the remedy chosen by
// the user's rights, and the texts of the data-file families (reading any
// settings file, writing a settings file, writing the core data file).
#pragma once

#include <QList>
#include <QObject>
#include <QString>

// What the file messages need from the program: the folder their paths are
// shown relative to, and their caption. Installed together with the
// process-wide Application record; empty until then.
struct FileMessageContext {
    QString programFolder;
    QString caption;
};
void SetFileMessageContext(FileMessageContext context);

enum class FileErrorKind { AccessDenied, InUse, Other };

// Windows-style code -> kind (5 access denied; 32, 33 in use; else other).
FileErrorKind ClassifyFileError(int code);

// Which way to write access the message suggests. None: the generic text
// with the system's wording is used even for access denied.
enum class Advice { None, RunAsAdmin, LogInAsAdmin };
Advice AdviceKind();

// The path as the file messages show it: relative to the program folder,
// with the platform's own separators.
QString RelativeToProgramFolder(const QString& path);

// Read family (%s = the file's path).
QString ReadFailureText(const QString& path, int code, Advice advice);
QString DamagedFileText(const QString& path);

// Write family of the settings files; relativePath is the temporary file's.
QString SettingsWriteFailureText(const QString& relativePath, int code, Advice advice);

// Write family of the core data file. The layout follows the dialog that
// owns the message: the participant list (P), the award settings (A), or
// anything else (M).
enum class CoreMessageLayout { P, A, M };
CoreMessageLayout CoreLayoutForTitle(const QString& windowTitle);
CoreMessageLayout CoreLayoutFor(const QObject* owner);  // reads the "windowTitle" property
QString CoreSaveTitle(int kind);                         // kinds 0..6 of SaveCoreData
QString CoreWriteFailureText(int kind, const QString& relativePath, int code, Advice advice,
                             CoreMessageLayout layout);

// One family of another subsystem's file messages, chosen like the ones
// above: access denied by the advice, in use, else the system's text. Each
// "%s" is filled in order from args; the last text takes one more, the
// system's text for the error.
struct FileMessageFamily {
    const char16_t* runAsAdmin;
    const char16_t* logInAsAdmin;
    const char16_t* inUse;
    const char16_t* other;
};
QString FileFamilyText(const FileMessageFamily& family, const QList<QString>& args, int code,
                       Advice advice);

// Shows a read-family text (error icon, foreground, topmost; the wide box
// when it advises running as administrator).
void ShowFileReadMessage(QObject* owner, const QString& text);
// Shows a write-family text (error icon; the wide box when it advises
// copying the program).
void ShowFileWriteMessage(QObject* owner, const QString& text);
