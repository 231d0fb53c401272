// The folder browser of the dialogs.
#pragma once

#include <QString>

class QWidget;

// Lets the user pick a folder; on success writes its path to path and returns
// true. Cancelling leaves path as it was.
bool ChooseFolder(QWidget* owner, const QString& title, QString& path);

// Tests: the next ChooseFolder returns this answer without showing a dialog
// (an empty folder means the user cancelled).
void SetNextChosenFolder(const QString& folder);
