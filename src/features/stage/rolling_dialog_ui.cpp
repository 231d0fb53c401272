/*
 * Builds and runs the rolling-area dialog of the main screen. The controls start from the live
 * MainScreenSettings. Font, alignment and photo border are edited on local copies through their
 * own sub-dialogs, and every other value is read straight off its control. One apply closure
 * writes everything back into the live record, saves the fingerprint setting on its own, calls the
 * caller's applied callback and restarts the roll timer. It is handed to the dialog buttons for
 * Apply and run once more after OK, while Cancel returns false without running it, so only earlier
 * Apply presses stay in effect.
 */
#include "features/stage/rolling_dialog_ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/engine.h"
#include "features/kit/dialog_parts_ui.h"
#include "features/stage/font_dialog_ui.h"
#include "features/stage/shape_dialogs_ui.h"
#include "model/application.h"
#include "model/record_settings.h"
#include "model/screen_settings.h"
#include "platform/error_codes.h"
#include "platform/messages.h"

namespace rolling_dialog_texts {
const QString kSpeedHint = QStringLiteral(
    "滚速：每秒滚动的次数 (5-100)\n\n滚动看起来慢或卡，可尝试：\n"
    "1. 关闭其它大型软件\n2. {滚动区} 的字体取消描边/渐变\n3. 以更小尺寸导入照片 (照片抽奖)\n ");
const QString kNameHeightHelp = QStringLiteral(
    "1. 文件名高：\n文件名显示区的高度 (占照片高度的百分比)\n\n2. 文件名宽：\n等于照片的宽度，可进一步扩展到列间距上\n\n"
    "3. 字体大小：\n受限于显示区的宽、高，以及最长的文件名\n( 强调：按最长的一个文件名来计算字号的 )　　　 ");
const QString kOverGapHelp = QStringLiteral(
    "目的: 可增加文件名显示区的宽度\n\n1. 多列时：\n文件名宽度扩展到照片的间隙上\n调大列间距，可增加文件名宽度\n\n"
    "2. 单列时：\n文件名宽度扩展为滚动区的宽度\n ");
const QString kSequenceHelp = QStringLiteral(
    "中奖序号：每次抽中的名单前面加上序号\n\n(1) 张三　　　第1位: 张三\n\n"
    "每次抽取都从 1 开始编号；\n勾选 “序号后面加空格”，序号与名单之间空开一格\n ");
// Used as the tooltip of the fingerprint check box; unlike the four texts above it, it is not
// declared in the header.
const QString kFingerprintHint = QStringLiteral(
    "每次停止后，在屏幕角落显示抽奖记录的指纹 (8 组 4 位十六进制数)。\n"
    "观众拍下屏幕，事后可用记录文件核对：结果没有被改动过。\n"
    "(抽奖记录本身总会保存，与此项无关)");
// %1 receives the path of the fingerprint setting and %2 the system error text when saving that
// setting fails.
const QString kFingerprintNotSaved = QStringLiteral("指纹显示设置保存失败：\n%1\n( %2 )\n\n设置保持不变。");
}  // namespace rolling_dialog_texts

using namespace rolling_dialog_texts;

namespace {

// Control ids, passed to ControlId to form the object names of the controls.
constexpr int kIdSpeed = 1681, kIdSpeedHint = 1682, kIdFont = 1683, kIdAlign = 1684, kIdColumns = 1685;
constexpr int kIdLineSpacing = 1686, kIdColumnSpacing = 1687;
constexpr int kIdStretch = 1688, kIdPhotoBorder = 1689, kIdNameShown = 1690, kIdNameHeight = 1691;
constexpr int kIdNameHeightValue = 1692, kIdOverGap = 1693, kIdNameHelp = 1694, kIdOverGapHelp = 1695;
constexpr int kIdPrivacy = 1696, kIdPrivacyStart = 1697, kIdPrivacyCount = 1698;
constexpr int kIdSequence = 1699, kIdSequenceRound = 1700, kIdSequenceOrdinal = 1701, kIdSequenceSpace = 1702;
constexpr int kIdSequenceHelp = 1703, kIdApply = 1704, kIdFingerprint = 1705;

// Photo borders on the rolling area (per mille of the short side).
constexpr int kPhotoBorderLow = 1, kPhotoBorderHigh = 20;

// Builds one of the two privacy position boxes. It takes digits only and at most three of them, so
// a box holds an empty string or 0..999, and ClampPrivacyPosition brings that into range on apply.
// The box is as wide as four zeros plus 12 pixels.
QLineEdit* PositionBox(QWidget* parent, int id, const QString& name, int value) {
    auto* edit = new QLineEdit(QString::number(value), parent);
    edit->setObjectName(ControlId(id));
    edit->setAccessibleName(name);
    edit->setMaxLength(3);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    return edit;
}

// The file-name height step as the dialog shows it: (step / 70 + 0.1) of the photo.
QString NameHeightText(int step) { return QStringLiteral("%1%").arg(qRound((step / 70.0 + 0.1) * 100)); }

}  // namespace

// Empty or unreadable text counts as 1 before clamping. For example " 7 " gives 7, "0" gives 1,
// "999" gives 95 and "" gives 1.
int ClampPrivacyPosition(const QString& typed) {
    bool ok = false;
    const int value = typed.trimmed().toInt(&ok);
    return std::clamp(ok ? value : 1, 1, 95);
}

bool RunRollingAreaDialog(QWidget* owner, std::function<void()> applied) {
    // The live record is written directly in apply. style, align and photoBorder are copies, so
    // the font, alignment and border sub-dialogs change nothing live until apply runs.
    MainScreenSettings& live = App().mainScreen;
    FontStyle style = live.rollingStyle;
    TextAlign align = live.rollingAlign;
    RoundedBorder photoBorder = live.photoBorder;

    QDialog dialog(owner);
    // The object name carries the dialog number 268.
    dialog.setObjectName(QStringLiteral("dialog268"));
    dialog.setWindowTitle(QStringLiteral("滚动区"));

    auto* top = new QGridLayout;
    // The range 5..100 matches the speed hint. The row arguments 0, 1 and 2 stack the three
    // trackbars in the top grid.
    QSlider* speed = DialogTrackbar(&dialog, top, 0, kIdSpeed, QStringLiteral("滚 速:"), 5, 100, 5, live.rollingSpeed);
    top->addWidget(NoteLink(&dialog, kIdSpeedHint, QStringLiteral("慢?"), kSpeedHint), 0, 3);
    QSlider* lineSpacing =
        DialogTrackbar(&dialog, top, 1, kIdLineSpacing, QStringLiteral("行间距:"), 1, 10, 1, live.lineSpacing);
    QSlider* columnSpacing =
        DialogTrackbar(&dialog, top, 2, kIdColumnSpacing, QStringLiteral("列间距:"), 1, 10, 1, live.columnSpacing);

    auto* buttons = new QHBoxLayout;
    // Adds a DialogButton to the button row. The click lambdas capture the locals by reference,
    // which holds because the modal exec below returns before any of them leave scope.
    auto button = [&dialog, buttons](int id, const QString& text, std::function<void()> onClick) {
        buttons->addWidget(DialogButton(&dialog, id, text, std::move(onClick)));
    };
    // Edits the local style copy, which reaches the live record only in apply.
    button(kIdFont, QStringLiteral("字体…"), [&] { FontDialog(&dialog, style, true); });
    button(kIdAlign, QStringLiteral("对齐…"), [&] { AlignmentDialog(&dialog, kAlignRollingDialog, align); });
    // Columns and sizes are kept per award, in the award settings.
    button(kIdColumns, QStringLiteral("改列数"), [&] { OpenAwardSettings(&dialog); });
    buttons->addStretch();

    // Photos.
    auto* photos = new QGroupBox(QStringLiteral("照片"), &dialog);
    auto* photoGrid = new QGridLayout(photos);
    QCheckBox* stretch = DialogCheck(photos, kIdStretch, QStringLiteral("拉伸到相同尺寸"), live.photoStretch);
    QPushButton* borderButton = DialogButton(photos, kIdPhotoBorder, QStringLiteral("圆角边框…"), [&] {
        RoundedBorderDialog(&dialog, kBorderPhotoDialog, photoBorder, kPhotoBorderLow, kPhotoBorderHigh);
    });
    QCheckBox* nameShown = DialogCheck(photos, kIdNameShown, QStringLiteral("显示 {照片文件名}"), live.photoNameShown);
    auto* heightGrid = new QGridLayout;
    // Steps 0..7 show as 10% to 20% through NameHeightText. For example step 3 gives (3/70 + 0.1)
    // × 100 = 14.29, shown as 14%.
    QSlider* nameHeight = DialogTrackbar(photos, heightGrid, 0, kIdNameHeight, QStringLiteral("限高:"), 0, 7, 1,
                                   live.photoNameStep, NameHeightText);
    heightGrid->addWidget(NoteLink(&dialog, kIdNameHelp, QStringLiteral("i"), kNameHeightHelp), 0, 3);
    QCheckBox* overGap = DialogCheck(photos, kIdOverGap, QStringLiteral("可显示到列间距上"), live.photoNameOverGap);
    photoGrid->addWidget(stretch, 0, 0);
    photoGrid->addWidget(borderButton, 0, 1, Qt::AlignLeft);
    photoGrid->addWidget(nameShown, 1, 0, 1, 2);
    photoGrid->addLayout(heightGrid, 2, 0, 1, 2);
    auto* gapRow = new QHBoxLayout;
    gapRow->addWidget(overGap);
    gapRow->addWidget(NoteLink(&dialog, kIdOverGapHelp, QStringLiteral("i"), kOverGapHelp));
    gapRow->addStretch();
    photoGrid->addLayout(gapRow, 3, 0, 1, 2);
    // The over-gap option only matters while file names are shown, so it follows that check box.
    // The explicit call sets the starting state, since toggled fires only on a change.
    QObject::connect(nameShown, &QCheckBox::toggled, overGap, &QWidget::setEnabled);
    overGap->setEnabled(nameShown->isChecked());

    // Privacy and sequence numbers.
    auto* other = new QGroupBox(QStringLiteral("其它"), &dialog);
    auto* otherLayout = new QVBoxLayout(other);
    QCheckBox* privacy = DialogCheck(other, kIdPrivacy, QStringLiteral("启用隐私 (*代替)"), live.privacyOn);
    QLineEdit* privacyStart = PositionBox(other, kIdPrivacyStart, QStringLiteral("从第几位开始"), live.privacyStart);
    QLineEdit* privacyCount = PositionBox(other, kIdPrivacyCount, QStringLiteral("隐藏几位"), live.privacyCount);
    auto* privacyRow = new QHBoxLayout;
    privacyRow->addSpacing(20);
    privacyRow->addWidget(new QLabel(QStringLiteral("从第"), other));
    privacyRow->addWidget(privacyStart);
    privacyRow->addWidget(new QLabel(QStringLiteral("位开始"), other));
    privacyRow->addSpacing(12);
    privacyRow->addWidget(new QLabel(QStringLiteral("隐藏"), other));
    privacyRow->addWidget(privacyCount);
    privacyRow->addWidget(new QLabel(QStringLiteral("位"), other));
    privacyRow->addStretch();
    // Both position boxes follow the privacy check box in the same way, starting from its current
    // state.
    for (QLineEdit* box : {privacyStart, privacyCount}) {
        QObject::connect(privacy, &QCheckBox::toggled, box, &QWidget::setEnabled);
        box->setEnabled(privacy->isChecked());
    }

    QCheckBox* sequence = DialogCheck(other, kIdSequence, QStringLiteral("显示中奖序号"), live.sequenceShown);
    auto* sequenceStyle = new QButtonGroup(other);
    auto* round = new QRadioButton(QStringLiteral("(1)"), other);
    round->setObjectName(ControlId(kIdSequenceRound));
    auto* ordinal = new QRadioButton(QStringLiteral("第1位:"), other);
    ordinal->setObjectName(ControlId(kIdSequenceOrdinal));
    // Button ids 0 and 1 are the stored sequence style. A stored 1 checks the ordinal style, and
    // any other value checks the round style.
    sequenceStyle->addButton(round, 0);
    sequenceStyle->addButton(ordinal, 1);
    (live.sequenceStyle == 1 ? ordinal : round)->setChecked(true);
    QCheckBox* sequenceSpace = DialogCheck(other, kIdSequenceSpace, QStringLiteral("序号后面加空格"), live.sequenceSpace);
    auto* sequenceRow = new QHBoxLayout;
    sequenceRow->addWidget(sequence);
    sequenceRow->addWidget(NoteLink(&dialog, kIdSequenceHelp, QStringLiteral("i"), kSequenceHelp));
    sequenceRow->addStretch();
    auto* styleRow = new QHBoxLayout;
    styleRow->addSpacing(20);
    styleRow->addWidget(round);
    styleRow->addWidget(ordinal);
    styleRow->addWidget(sequenceSpace);
    styleRow->addStretch();
    QObject::connect(sequence, &QCheckBox::toggled, sequenceSpace, &QWidget::setEnabled);
    sequenceSpace->setEnabled(sequence->isChecked());
    otherLayout->addWidget(privacy);
    otherLayout->addLayout(privacyRow);
    otherLayout->addLayout(sequenceRow);
    otherLayout->addLayout(styleRow);
    // Off by default: the audience sees it only when the operator wants it.
    QCheckBox* fingerprint = DialogCheck(other, kIdFingerprint, QStringLiteral("停止后显示抽奖记录指纹"),
                                         ShowRecordFingerprint() ? 1 : 0);
    fingerprint->setToolTip(kFingerprintHint);
    otherLayout->addWidget(fingerprint);

    // The privacy boxes are normalised and written back first, so the dialog shows the stored
    // numbers after Apply. Then every field is copied into live, and applied runs only once the
    // record is complete.
    auto apply = [&] {
        const int start = ClampPrivacyPosition(privacyStart->text());
        const int count = ClampPrivacyPosition(privacyCount->text());
        privacyStart->setText(QString::number(start));
        privacyCount->setText(QString::number(count));
        live.rollingSpeed = speed->value();
        live.rollingStyle = style;
        live.rollingAlign = align;
        live.lineSpacing = lineSpacing->value();
        live.columnSpacing = columnSpacing->value();
        live.photoStretch = stretch->isChecked() ? 1 : 0;
        live.photoBorder = photoBorder;
        live.photoNameShown = nameShown->isChecked() ? 1 : 0;
        live.photoNameStep = nameHeight->value();
        live.photoNameOverGap = overGap->isChecked() ? 1 : 0;
        live.privacyOn = privacy->isChecked() ? 1 : 0;
        live.privacyStart = start;
        live.privacyCount = count;
        live.sequenceShown = sequence->isChecked() ? 1 : 0;
        // checkedId is -1 when no radio button is checked, which stores 0, the round style.
        live.sequenceStyle = std::max(sequenceStyle->checkedId(), 0);
        live.sequenceSpace = sequenceSpace->isChecked() ? 1 : 0;
        int code = 0;
        // The setting is written only when the box differs from the stored value. On failure the
        // box goes back to what is actually stored and an error names the setting path and the
        // system error. The other settings stay applied, and applied and the timer restart still
        // run.
        if (fingerprint->isChecked() != ShowRecordFingerprint() && !SetShowRecordFingerprint(fingerprint->isChecked(), &code)) {
            fingerprint->setChecked(ShowRecordFingerprint());
            ShowMessage(&dialog, kFingerprintNotSaved.arg(RecordFingerprintSettingPath(), SystemErrorText(code)),
                        App().title, MB_ICONERROR);
        }
        if (applied) applied();
        RestartRollTimer();  // a running roll ticks at the new speed
    };

    auto* groups = new QHBoxLayout;
    groups->addWidget(photos);
    groups->addWidget(other);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addLayout(groups);
    // apply is handed to the dialog buttons under kIdApply, so Apply can run it while the dialog
    // stays open.
    AddDialogButtons(&dialog, layout, kIdApply, apply);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Runs after exec, so OK stores the final state even without an earlier Apply.
    apply();
    return true;
}
