// The font dialogs of the stage: 277 "字体" for every styled text and 439
// "滚动字体" for the rolling names. Both edit a copy of a FontStyle; OK copies
// it back, Cancel drops it.
#pragma once

#include <QString>
#include <functional>

#include "model/paint_types.h"

class QWidget;

// Control ids of the dialogs (each control's objectName).
namespace font_dialog_ids {
constexpr int kFace = 1001;   // face list
constexpr int kSize = 1002;   // size box, 16-200
constexpr int kColor = 1003;  // text colour swatch
constexpr int kBold = 1004;
constexpr int kItalic = 1005;
constexpr int kShadow = 1006;
constexpr int kShadowLevel = 1007;
constexpr int kOutline = 1008;
constexpr int kOutlineLevel = 1009;
constexpr int kOutlineColor = 1010;
constexpr int kGradient = 1011;
constexpr int kGradientDirection = 1012;
constexpr int kGradientStart = 1013;
constexpr int kGradientEnd = 1014;
constexpr int kPreview = 1015;
constexpr int kMissingFaceLink = 1016;  // "找不到字体吗" (fixed-pitch styles only)
constexpr int kLongestNote = 1017;      // "注:按最长的名单计算字号"
constexpr int kDownloadLink = 1018;     // "酷炫字体下载"
constexpr int kPerAwardLink = 1019;     // rolling variant only
}  // namespace font_dialog_ids

namespace font_dialog_texts {
extern const QString kMissingFace;     // %1 the face asked for, %2 the face drawn instead
extern const QString kFixedPitchHelp;  // behind "找不到字体吗"
extern const QString kDownloadNote;    // behind "酷炫字体下载"
extern const QString kPerAwardNote;    // before the award settings open during an event
}  // namespace font_dialog_texts

// Opens dialog 439 (rolling) or 277 on a copy of style; true and style
// updated on OK. The owner's caption decides whether the note on the longest
// name is shown ("滚动区", "播放中奖名单", "播放参选名单").
bool FontDialog(QWidget* owner, FontStyle& style, bool rolling = false);

// The award settings dialog belongs to the lists, beside this layer: the
// shell installs the function that opens it, and the stage's dialogs call
// OpenAwardSettings (it does nothing while no opener is installed).
void SetAwardSettingsOpener(std::function<void(QWidget*)> opener);
void OpenAwardSettings(QWidget* owner);
