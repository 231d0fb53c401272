// The system save dialog of the exports.
#pragma once

#include <QString>

class QWidget;

struct SaveDialogOptions {
    QString initialName;    // "xxx", "xxx.txt"
    QString defaultSuffix;  // empty: none
    QString filter;         // "txt (*.txt)"; empty: none
};

// Lets the user name a file (or, without a filter, a new folder) in an
// existing folder; on success writes the full path and returns true. The
// caller asks about an existing file itself.
bool ChooseSavePath(QWidget* owner, const SaveDialogOptions& options, QString& path);

// Tests: the next ChooseSavePath returns this answer without showing a dialog
// (an empty path means the user cancelled).
void SetNextSavePath(const QString& path);
