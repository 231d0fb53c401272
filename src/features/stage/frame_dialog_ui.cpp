/*
 * Edits the look and the rectangle of the semi-transparent frame in a ScreenBase, writing each
 * change straight into the record and calling changed so the stage redraws at once. RunFrameDialog
 * builds the controls. A show lambda copies the record into them with their signals blocked, and
 * each control's handler writes one field and notifies. AdjustFrame and ResetFrameLook hold the
 * two record edits that follow rules, so they can also be used without the dialog.
 */
#include "features/stage/frame_dialog_ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "features/kit/dialog_parts_ui.h"
#include "features/stage/shape_dialogs_ui.h"
#include "platform/messages.h"

namespace frame_dialog_texts {
const QString kDefaultsQuestion = QStringLiteral(
    "将半透明背景框恢复为默认值？\n\n显示、灰色填充、透明度、圆角边框都恢复为默认；\n位置和大小不变。");
}

using namespace frame_dialog_texts;

namespace {

constexpr int kIdShown = 1621, kIdFill = 1622, kIdOpacity = 1623, kIdOpacityValue = 1624;
constexpr int kIdBorder = 1625, kIdAdjust = 1626, kIdStep = 1627, kIdAdd = 1628, kIdSubtract = 1629;
constexpr int kIdDefaults = 1630;

// The trackbar shows how see-through the frame is: 255 - alpha.
constexpr int kOpacityLow = 50, kOpacityHigh = 205;
// The frame's border limits (per mille of the short side).
constexpr int kFrameBorderLow = 0, kFrameBorderHigh = 10;

}  // namespace

// Cases 0 and 1 add pixels to the right or bottom edge, and cases 2 and 3 add it to both edges of
// a pair; ClampFrameRect then pulls the result back inside the canvas. An unknown what returns
// before the clamp, leaving frame untouched. Example: what 2 with pixels -8 on left 100, right 300
// gives 92 and 292, a shift of 8 to the left with the width kept.
void AdjustFrame(StageArea& frame, int what, int pixels, QSize canvas) {
    switch (what) {
        case 0: frame.right += pixels; break;
        case 1: frame.bottom += pixels; break;
        case 2: frame.left += pixels, frame.right += pixels; break;
        case 3: frame.top += pixels, frame.bottom += pixels; break;
        default: return;
    }
    ClampFrameRect(canvas.width(), canvas.height(), frame);
}

// Leaves base.frame alone. The border's last two values are the same limits the border dialog is
// opened with below.
void ResetFrameLook(ScreenBase& base) {
    base.frameShown = 1;
    base.frameColor = ColorRef(128, 128, 128);
    base.frameAlpha = 80;
    base.frameBorder = {1, 0, ColorRef(192, 192, 192), 2, kFrameBorderLow, kFrameBorderHigh};
}

void RunFrameDialog(QWidget* owner, ScreenBase& base, QSize canvas, std::function<void()> changed) {
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("dialog438"));
    dialog.setWindowTitle(QStringLiteral("半透明背景框"));
    // changed may be empty, so every handler goes through this guard instead of calling it
    // directly.
    auto notify = [&changed] {
        if (changed) changed();
    };

    auto* shown = new QCheckBox(QStringLiteral("显示 “半透明背景框”"), &dialog);
    shown->setObjectName(ControlId(kIdShown));

    auto* fillLabel = new QLabel(QStringLiteral("填充色:"), &dialog);
    auto* fill = new ColorSwatch(&dialog, kIdFill, QStringLiteral("填充色"), base.frameColor);
    fillLabel->setBuddy(fill);

    auto* opacityLabel = new QLabel(QStringLiteral("透明度:"), &dialog);
    auto* opacity = new QSlider(Qt::Horizontal, &dialog);
    opacity->setObjectName(ControlId(kIdOpacity));
    // The range keeps alpha between 50 and 205 whenever the user moves the slider.
    opacity->setRange(kOpacityLow, kOpacityHigh);
    opacity->setPageStep(15);
    opacity->setMinimumWidth(160);
    opacityLabel->setBuddy(opacity);
    auto* opacityValue = new QLabel(&dialog);
    opacityValue->setObjectName(ControlId(kIdOpacityValue));
    opacityValue->setMinimumWidth(opacityValue->fontMetrics().horizontalAdvance(QStringLiteral("000")));

    auto* border = new QPushButton(QStringLiteral("圆角边框…"), &dialog);
    border->setObjectName(ControlId(kIdBorder));

    auto* adjustLabel = new QLabel(QStringLiteral("调整项:"), &dialog);
    auto* adjust = new QListWidget(&dialog);
    adjust->setObjectName(ControlId(kIdAdjust));
    adjust->setAccessibleName(QStringLiteral("调整项"));  // a list is not named by its buddy label
    adjust->addItems({QStringLiteral("宽度"), QStringLiteral("高度"), QStringLiteral("左右"), QStringLiteral("上下")});
    adjust->setCurrentRow(0);
    // Tall enough for exactly the four items plus the frame, so no scroll bar appears.
    adjust->setFixedHeight(adjust->sizeHintForRow(0) * 4 + 2 * adjust->frameWidth() + 2);
    adjust->setFixedWidth(adjust->fontMetrics().horizontalAdvance(QStringLiteral("宽度宽度宽")) + 8);
    adjustLabel->setBuddy(adjust);
    auto* stepLabel = new QLabel(QStringLiteral("每次:"), &dialog);
    auto* step = new QComboBox(&dialog);
    step->setObjectName(ControlId(kIdStep));
    for (int px = 1; px <= 9; ++px) step->addItem(QStringLiteral("%1像素").arg(px), px);
    step->setCurrentIndex(7);  // 8 pixels
    stepLabel->setBuddy(step);
    auto* add = new QPushButton(QStringLiteral("加(&A)"), &dialog);
    add->setObjectName(ControlId(kIdAdd));
    auto* subtract = new QPushButton(QStringLiteral("减(&S)"), &dialog);
    subtract->setObjectName(ControlId(kIdSubtract));

    auto* defaults = new QPushButton(QStringLiteral("默认值…"), &dialog);
    defaults->setObjectName(ControlId(kIdDefaults));
    auto* close = new QPushButton(QStringLiteral("关闭"), &dialog);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setDefault(true);

    // Shows the record in the controls without writing anything back.
    auto show = [&] {
        // Without these blockers, setting the values would fire the handlers below, which write
        // back into base and call changed while the record is only being shown.
        const QSignalBlocker b1(shown), b2(fill), b3(opacity);
        shown->setChecked(base.frameShown != 0);
        fill->setColor(base.frameColor);
        // An alpha outside 50..205 shows the nearest end, but the slider's signal is blocked, so
        // the clamped value is not written back. Alpha 10 shows 205 and stays 10 until the slider
        // is moved.
        opacity->setValue(std::clamp(255 - int(base.frameAlpha), kOpacityLow, kOpacityHigh));
        opacityValue->setText(QString::number(opacity->value()));
        // Every control except the check box follows the shown state, so a hidden frame cannot be
        // edited.
        const bool on = shown->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{fillLabel, fill, opacityLabel, opacity, opacityValue, border,
                                                          adjustLabel, adjust, stepLabel, step, add, subtract})
            w->setEnabled(on);
    };
    show();

    QObject::connect(shown, &QCheckBox::toggled, &dialog, [&](bool on) {
        base.frameShown = on ? 1 : 0;
        show();
        notify();
    });
    QObject::connect(fill, &ColorSwatch::colorChanged, &dialog, [&](uint32_t c) {
        base.frameColor = c;
        notify();
    });
    QObject::connect(opacity, &QSlider::valueChanged, &dialog, [&](int v) {
        base.frameAlpha = 255 - v;
        opacityValue->setText(QString::number(v));
        notify();
    });
    // RoundedBorderDialog edits frameBorder in place, and changed runs only when it returns true.
    QObject::connect(border, &QPushButton::clicked, &dialog, [&] {
        if (RoundedBorderDialog(&dialog, kBorderFrameDialog, base.frameBorder, kFrameBorderLow, kFrameBorderHigh))
            notify();
    });
    auto move = [&](int sign) {
        // currentRow is -1 when nothing is selected; this falls back to width instead of passing
        // an id that AdjustFrame ignores.
        const int what = std::max(adjust->currentRow(), 0);
        // The step combo's data is the pixel count 1 to 9, and sign makes 减 shrink or move back,
        // so 8 with 减 passes -8.
        AdjustFrame(base.frame, what, sign * step->currentData().toInt(), canvas);
        notify();
    };
    // move is copied into each handler; its references point at locals that live until exec
    // returns.
    QObject::connect(add, &QPushButton::clicked, &dialog, [move] { move(1); });
    QObject::connect(subtract, &QPushButton::clicked, &dialog, [move] { move(-1); });
    QObject::connect(defaults, &QPushButton::clicked, &dialog, [&] {
        // MB_DEFBUTTON2 makes No the default, and only an explicit Yes goes on to reset the look.
        if (ShowMessage(&dialog, kDefaultsQuestion, dialog.windowTitle(),
                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return;
        ResetFrameLook(base);
        show();
        notify();
    });
    // Closing only accepts and undoes nothing, since every change is already in base.
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);

    auto* grid = new QGridLayout;
    grid->addWidget(fillLabel, 0, 0);
    grid->addWidget(fill, 0, 1, Qt::AlignLeft);
    grid->addWidget(opacityLabel, 1, 0);
    grid->addWidget(opacity, 1, 1);
    grid->addWidget(opacityValue, 1, 2);
    grid->addWidget(border, 2, 1, Qt::AlignLeft);

    auto* moves = new QGridLayout;
    moves->addWidget(adjustLabel, 0, 0, Qt::AlignTop);
    moves->addWidget(adjust, 1, 0, 3, 1);
    moves->addWidget(stepLabel, 0, 1, Qt::AlignTop);
    moves->addWidget(step, 1, 1);
    moves->addWidget(add, 2, 1);
    moves->addWidget(subtract, 3, 1);
    moves->setColumnStretch(2, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(defaults);
    bottom->addStretch();
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(shown);
    layout->addLayout(grid);
    layout->addLayout(moves);
    layout->addLayout(bottom);
    dialog.exec();
}
