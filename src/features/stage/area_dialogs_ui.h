// The area dialogs of the edit mode that work on copies: the titles (265,
// every screen) and the other areas of the main screen (338). OK and
// "应用(&A)" write the copies into the live record and call applied;
// Cancel drops what was not applied.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace area_dialog_texts {
extern const QString kPrizePictureNote;  // behind "改奖品图"
extern const QString kResultsAreaNote;   // behind "中奖公示区?"
}  // namespace area_dialog_texts

// True when the dialog ended with OK.
bool RunTitlesDialog(QWidget* owner, int screen, std::function<void()> applied);
bool RunOtherAreasDialog(QWidget* owner, std::function<void()> applied);
