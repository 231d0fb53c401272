// The font dialogs of the stage: "字体" for every styled text and "滚动字体"
// for the rolling names. Both edit a copy of a FontStyle; OK copies
// it back, Cancel drops it.
#pragma once

#include <QString>
#include <functional>

#include "model/paint_types.h"

class QWidget;

namespace font_dialog_texts {
extern const QString kMissingFace;     // %1 the face asked for, %2 the face drawn instead
extern const QString kFixedPitchHelp;  // behind "找不到字体吗"
extern const QString kDownloadNote;    // behind "酷炫字体下载"
extern const QString kPerAwardNote;    // before the award settings open during an event
}  // namespace font_dialog_texts

// Opens the rolling or the plain font dialog on a copy of style; true and style
// updated on OK. The owner's caption decides whether the note on the longest
// name is shown ("滚动区", "播放中奖名单", "播放参选名单").
bool FontDialog(QWidget* owner, FontStyle& style, bool rolling = false);

// The award settings dialog belongs to the lists, beside this layer: the
// shell installs the function that opens it, and the stage's dialogs call
// OpenAwardSettings (it does nothing while no opener is installed).
void SetAwardSettingsOpener(std::function<void(QWidget*)> opener);
void OpenAwardSettings(QWidget* owner);
