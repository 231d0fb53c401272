// How file failures are worded and shown: the texts of the data-file
// families (reading any settings file, writing a settings file, writing the
// core data file), chosen by the error's kind and the user's rights. The
// lower layers return a FileError; the feature that acted calls these.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "files/file_advice.h"
#include "files/file_error.h"

// The path as the file messages show it: relative to the program folder,
// with the platform's own separators.
QString RelativeToProgramFolder(const QString& path);

// Read family (%s = the file's path). A damaged file has its own text.
QString ReadFailureText(const QString& path, int code, Advice advice);
QString ReadFailureText(const FileError& error, Advice advice);
QString DamagedFileText(const QString& path);

// Write family of the settings files; relativePath is the temporary file's.
QString SettingsWriteFailureText(const QString& relativePath, int code, Advice advice);
QString SettingsWriteFailureText(const FileError& error, Advice advice);

// Write family of the core data file. Each dialog that saves it has its
// layout: the participant list (P), the award settings (A), and the stage
// and everything else (M).
enum class CoreMessageLayout { P, A, M };
QString CoreSaveTitle(int kind);  // kinds 0..6 of CoreSaveKind
QString CoreWriteFailureText(int kind, const QString& relativePath, int code, Advice advice,
                             CoreMessageLayout layout);
QString CoreWriteFailureText(int kind, const FileError& error, Advice advice, CoreMessageLayout layout);

// Shows another family's text: a read (error icon, foreground, topmost), a
// write (error icon), in a box width dialog units wide (0: the plain box).
void ShowFileReadText(QObject* owner, const QString& text, int width);
void ShowFileWriteText(QObject* owner, const QString& text, int width);

// Word and show a failure (nothing for a save a test interrupted): a read
// (error icon, foreground, topmost), a settings file's write, the core data
// file's write (text followed by `after`).
void ShowFileReadFailure(QObject* owner, const FileError& error);
void ShowSettingsWriteFailure(QObject* owner, const FileError& error);
void ShowCoreWriteFailure(QObject* owner, int kind, const FileError& error, CoreMessageLayout layout,
                          const QString& after = {});
// Shows a result's failure through show; true when the result is a success.
template <typename Show>
bool Reported(const FileResult& result, Show show) {
    if (!result) show(result.error());
    return result.ok();
}
