// The two small dialogs every placed element shares: its alignment inside
// its box (dialogs 276, 472, 474 and 412) and its rounded border (dialogs
// 404, 473, 475 and 476).
#pragma once

#include <QString>

#include "model/paint_types.h"

class QWidget;

// Alignment dialog ids: 276 titles, 472 logo, 474 other areas, 412 the
// rolling block (with its note and link).
constexpr int kAlignTitlesDialog = 276;
constexpr int kAlignLogoDialog = 472;
constexpr int kAlignOtherDialog = 474;
constexpr int kAlignRollingDialog = 412;
// Rounded-border dialog ids: 404 frame, 473 logo, 475 prize picture and
// draw button, 476 photos.
constexpr int kBorderFrameDialog = 404;
constexpr int kBorderLogoDialog = 473;
constexpr int kBorderOtherDialog = 475;
constexpr int kBorderPhotoDialog = 476;

namespace shape_dialog_texts {
extern const QString kRollingAlignNote;    // beside the rolling block's alignment
extern const QString kRollingAlignHelp;    // behind "区别说明"
extern const QString kBorderWidthHelp;     // behind "不同元素的边框范围" and "边框粗细可以为零吗"
extern const QString kBorderRadiusHelp;    // behind "说明"
}  // namespace shape_dialog_texts

// Horizontal 左/中/右 and vertical 上/中/下. OK writes the pair into align
// and returns true; Cancel leaves it. An empty caption takes the dialog's own.
bool AlignmentDialog(QWidget* owner, int dialogId, TextAlign& align, const QString& caption = {});

// Works on a copy of border; the width trackbar runs from lowestPermille to
// highestPermille (the element's limits, stored with the border on OK).
// OK copies back and returns true; Cancel leaves border as it was.
bool RoundedBorderDialog(QWidget* owner, int dialogId, RoundedBorder& border, int lowestPermille,
                         int highestPermille);
