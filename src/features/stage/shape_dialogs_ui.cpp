/*
 * Builds the two dialogs that placed elements share: an alignment picker made of two three-button
 * groups, and a rounded-border editor with width and radius trackbars and a colour swatch. Each
 * dialog is modal and named "dialog" plus its id. It writes into the caller's struct only when it
 * ends with OK; Cancel returns false and leaves the struct as it was. The dialog id chooses the
 * caption and, for the rolling block, adds a note with a help link. The caller's permille limits
 * bound the border width.
 */
#include "features/stage/shape_dialogs_ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "features/kit/dialog_parts_ui.h"

namespace shape_dialog_texts {
const QString kRollingAlignNote = QStringLiteral("导入名单时, 通过填补空格,\n实现名单左、右、两端对齐.");
const QString kRollingAlignHelp = QStringLiteral(
    "滚动区对齐：\n整块名单在滚动区里的位置 (靠左、居中、靠右；靠上、居中、靠下)\n\n"
    "名单对齐：\n每一行名单之间的对齐 (左对齐、右对齐、两端对齐)，\n"
    "在导入名单时通过填补空格实现，与这里的设置无关\n ");
const QString kBorderWidthHelp = QStringLiteral(
    "边框与矩形短边的千分比\n\n0‰ - 无边框\n1‰ - 边框不足1像素时，按1像素 \n\n"
    "Logo:1-50‰；  奖品图:1-50‰\n照片:1-20‰；半透明框:0-10‰\n抽奖按钮: 0‰-100‰");
const QString kBorderRadiusHelp = QStringLiteral("圆角半径与矩形短边的比值1-50%\n圆角半径不足4像素时，按4像素算\n ");
}  // namespace shape_dialog_texts

using namespace shape_dialog_texts;

namespace {

// Control ids of the two dialogs.
constexpr int kIdLeft = 1601, kIdCenter = 1602, kIdRight = 1603;
constexpr int kIdTop = 1604, kIdMiddle = 1605, kIdBottom = 1606, kIdAlignHelp = 1607;
constexpr int kIdBorderOn = 1611, kIdBorderWidth = 1612, kIdBorderWidthLabel = 1613;
constexpr int kIdBorderRadius = 1614, kIdBorderRadiusLabel = 1615, kIdBorderColor = 1616;
constexpr int kIdRangeHelp = 1617, kIdZeroHelp = 1618, kIdRadiusHelp = 1619;

// Only the rolling block gets its own caption; every other id shares the plain one.
QString AlignCaption(int dialogId) {
    return dialogId == kAlignRollingDialog ? QStringLiteral(" 滚动区对齐") : QStringLiteral("对齐");
}

// One group of three radio buttons whose ids are the values 0, 1, 2.
QButtonGroup* AlignGroup(QDialog* dialog, QBoxLayout* into, const QString& title, const int (&ids)[3],
                         const QString (&texts)[3], int value) {
    auto* box = new QGroupBox(title, dialog);
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(texts[i], box);
        radio->setObjectName(ControlId(ids[i]));
        // The accessible name joins the group title, a space and the button text, so the two 中
        // buttons of the two groups stay distinct.
        radio->setAccessibleName(title + QLatin1Char(' ') + texts[i]);
        group->addButton(radio, i);
        row->addWidget(radio);
    }
    // A stored value outside 0..2 still checks a button: 5 selects the third (right or bottom) and
    // -1 the first.
    group->button(std::clamp(value, 0, 2))->setChecked(true);
    into->addWidget(box);
    return group;
}

}  // namespace

bool AlignmentDialog(QWidget* owner, int dialogId, TextAlign& align, const QString& caption) {
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("dialog%1").arg(dialogId));
    // An explicit caption wins; an empty one falls back to AlignCaption.
    dialog.setWindowTitle(caption.isEmpty() ? AlignCaption(dialogId) : caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* groups = new QHBoxLayout;
    QButtonGroup* horizontal =
        AlignGroup(&dialog, groups, QStringLiteral("水平"), {kIdLeft, kIdCenter, kIdRight},
                   {QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右")}, align.horizontal);
    QButtonGroup* vertical =
        AlignGroup(&dialog, groups, QStringLiteral("垂直"), {kIdTop, kIdMiddle, kIdBottom},
                   {QStringLiteral("上"), QStringLiteral("中"), QStringLiteral("下")}, align.vertical);
    layout->addLayout(groups);
    // The note and its help link appear only in the rolling block's dialog.
    if (dialogId == kAlignRollingDialog) {
        // The block moves as a whole; how the lines align with each other is
        // made when the list is imported.
        auto* note = new QLabel(kRollingAlignNote, &dialog);
        auto* row = new QHBoxLayout;
        row->addWidget(note, 1);
        row->addWidget(NoteLink(&dialog, kIdAlignHelp, QStringLiteral("区别说明"), kRollingAlignHelp), 0,
                       Qt::AlignBottom);
        layout->addLayout(row);
    }
    AddDialogButtons(&dialog, layout);
    if (dialog.exec() != QDialog::Accepted) return false;
    // checkedId gives -1 when nothing is checked, which is stored as 0. The value is always 0..2,
    // so it fits int16_t.
    align.horizontal = static_cast<int16_t>(std::max(horizontal->checkedId(), 0));
    align.vertical = static_cast<int16_t>(std::max(vertical->checkedId(), 0));
    return true;
}

bool RoundedBorderDialog(QWidget* owner, int dialogId, RoundedBorder& border, int lowestPermille,
                         int highestPermille) {
    // Limits passed in reverse order are swapped: 20 and 1 give the range 1..20.
    const int low = std::min(lowestPermille, highestPermille);
    const int high = std::max(lowestPermille, highestPermille);
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("dialog%1").arg(dialogId));
    dialog.setWindowTitle(QStringLiteral("圆角边框"));

    auto* enabled = new QCheckBox(QStringLiteral("启用 {圆角边框}"), &dialog);
    enabled->setObjectName(ControlId(kIdBorderOn));
    enabled->setChecked(border.enabled != 0);

    auto* widthLabel = new QLabel(QStringLiteral("边框粗细 2‰"), &dialog);
    widthLabel->setObjectName(ControlId(kIdBorderWidthLabel));
    auto* width = new QSlider(Qt::Horizontal, &dialog);
    width->setObjectName(ControlId(kIdBorderWidth));
    width->setAccessibleName(QStringLiteral("边框粗细"));
    width->setRange(low, high);
    // The page step is a tenth of the range, at least 1: 1..20 gives 1 and 0..100 gives 10.
    width->setPageStep(std::max(1, (high - low) / 10));
    widthLabel->setBuddy(width);

    auto* radiusLabel = new QLabel(QStringLiteral("圆角大小 50%"), &dialog);
    radiusLabel->setObjectName(ControlId(kIdBorderRadiusLabel));
    auto* radius = new QSlider(Qt::Horizontal, &dialog);
    radius->setObjectName(ControlId(kIdBorderRadius));
    radius->setAccessibleName(QStringLiteral("圆角大小"));
    radius->setRange(1, 50);
    radius->setPageStep(5);
    radiusLabel->setBuddy(radius);

    auto* colorLabel = new QLabel(QStringLiteral("边框颜色"), &dialog);
    auto* swatch = new ColorSwatch(&dialog, kIdBorderColor, QStringLiteral("边框颜色"), border.color);
    colorLabel->setBuddy(swatch);

    QObject::connect(width, &QSlider::valueChanged, widthLabel,
                     [widthLabel](int v) { widthLabel->setText(QStringLiteral("边框粗细 %1‰").arg(v)); });
    QObject::connect(radius, &QSlider::valueChanged, radiusLabel,
                     [radiusLabel](int v) { radiusLabel->setText(QStringLiteral("圆角大小 %1%").arg(v)); });
    // Set after the connections so the captions show the starting values.
    width->setValue(std::clamp<int>(border.widthPermille, low, high));
    radius->setValue(std::clamp<int>(border.radiusPercent, 1, 50));
    // The captions are also set directly. A fresh slider already sits at its minimum after
    // setRange, so when the stored width clamps to low, or the radius to 1, setValue emits no
    // valueChanged and the placeholder caption would stay.
    widthLabel->setText(QStringLiteral("边框粗细 %1‰").arg(width->value()));
    radiusLabel->setText(QStringLiteral("圆角大小 %1%").arg(radius->value()));

    auto* grid = new QGridLayout;
    grid->addWidget(widthLabel, 0, 0);
    grid->addWidget(width, 0, 1);
    grid->addWidget(radiusLabel, 1, 0);
    grid->addWidget(radius, 1, 1);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(swatch);
    colorRow->addStretch();
    grid->addLayout(colorRow, 2, 0, 1, 2);
    width->setMinimumWidth(180);
    // The captions keep their width as the values change, so the trackbars stay put.
    widthLabel->setMinimumWidth(widthLabel->fontMetrics().horizontalAdvance(QStringLiteral("边框粗细 100‰")));
    radiusLabel->setMinimumWidth(radiusLabel->fontMetrics().horizontalAdvance(QStringLiteral("圆角大小 50%")));

    // Everything except the check box follows the enabled state. It is set once now and then again
    // on each toggle.
    const QList<QWidget*> dependents = {widthLabel, width, radiusLabel, radius, colorLabel, swatch};
    auto enable = [dependents](bool on) {
        for (QWidget* w : dependents) w->setEnabled(on);
    };
    QObject::connect(enabled, &QCheckBox::toggled, &dialog, enable);
    enable(enabled->isChecked());

    auto* links = new QHBoxLayout;
    links->addWidget(NoteLink(&dialog, kIdRangeHelp, QStringLiteral("不同元素的边框范围"), kBorderWidthHelp));
    // Both links open the same width help text.
    links->addWidget(NoteLink(&dialog, kIdZeroHelp, QStringLiteral("边框粗细可以为零吗"), kBorderWidthHelp));
    links->addStretch();
    links->addWidget(NoteLink(&dialog, kIdRadiusHelp, QStringLiteral("说明"), kBorderRadiusHelp));

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(enabled);
    layout->addLayout(grid);
    layout->addLayout(links);
    AddDialogButtons(&dialog, layout);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Besides the edited values, the limits in use are stored with the border.
    border.enabled = enabled->isChecked() ? 1 : 0;
    border.widthPermille = width->value();
    border.radiusPercent = radius->value();
    border.color = swatch->color();
    border.minWidth = low;
    border.maxWidth = high;
    return true;
}
