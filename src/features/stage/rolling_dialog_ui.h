// The rolling area of the main screen (dialog 268, "滚动区"): speed, font,
// alignment, spacings, the photo options, privacy and sequence numbers.
// OK and "应用(&A)" store everything into the live record, call applied (the
// roll layout is made anew) and give a running roll the new tick period;
// Cancel drops what was not applied.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace rolling_dialog_texts {
extern const QString kSpeedHint;      // behind "慢?"
extern const QString kNameHeightHelp; // behind the "i" of the file-name height
extern const QString kOverGapHelp;    // behind the "i" of "可显示到列间距上"
extern const QString kSequenceHelp;   // behind the "i" of the sequence numbers
}  // namespace rolling_dialog_texts

// The privacy positions are kept in 1..95; anything else typed becomes the
// nearest of them (not a number: 1).
int ClampPrivacyPosition(const QString& typed);

// True when the dialog ended with OK.
bool RunRollingAreaDialog(QWidget* owner, std::function<void()> applied);
