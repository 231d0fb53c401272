// The semi-transparent frame of the screen being edited (dialog 438,
// "半透明背景框"). Every change goes into the live record at once and is
// shown; Save or Cancel of the edit mode decides what stays.
#pragma once

#include <QSize>
#include <QString>

#include <functional>

#include "model/screen_settings.h"

class QWidget;

namespace frame_dialog_texts {
extern const QString kDefaultsQuestion;  // before "默认值…" resets the frame
}

// What the four adjustments do to the frame: 0 width (right edge), 1 height
// (bottom edge), 2 left-right, 3 up-down; pixels < 0 shrinks or moves back.
// The result stays inside the frame's limits on the canvas.
void AdjustFrame(StageArea& frame, int what, int pixels, QSize canvas);
// The frame's look as "默认值…" sets it (the rectangle stays).
void ResetFrameLook(ScreenBase& base);

// Opens the dialog on base; changed runs after every change.
void RunFrameDialog(QWidget* owner, ScreenBase& base, QSize canvas, std::function<void()> changed);
