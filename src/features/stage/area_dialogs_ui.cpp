/*
 * Two edit-mode dialogs work on copies of a screen's settings: the titles of any screen, and the
 * other areas of the main screen. Font, alignment and border sub-dialogs change those copies
 * through references held in button callbacks. One apply lambda writes the copies and check states
 * into the live record and then calls applied. AddDialogButtons connects the Apply button to that
 * lambda, and it runs once more after OK. Cancel does not undo anything already written by Apply.
 */
#include "features/stage/area_dialogs_ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "features/kit/dialog_parts_ui.h"
#include "features/stage/font_dialog_ui.h"
#include "features/stage/shape_dialogs_ui.h"
#include "model/application.h"
#include "model/records.h"
#include "model/screen_settings.h"

namespace area_dialog_texts {
const QString kPrizePictureNote = QStringLiteral("改奖项名/奖品图，到奖项设置里\n ");
const QString kResultsAreaNote = QStringLiteral("不含公示区，按快捷键播放结果  \n(可参看：帮助菜单 > 快捷键表)");
}  // namespace area_dialog_texts

using namespace area_dialog_texts;

namespace {

// Control ids of the titles dialog.
constexpr int kIdTitleShown = 1641, kIdTitleText = 1642, kIdTitleFont = 1643, kIdTitleAlign = 1644;
// Each id goes to DialogCheck, DialogButton or ControlId to name one control, so the ids within
// one dialog must differ.
constexpr int kIdSubtitleShown = 1645, kIdSubtitleText = 1646, kIdSubtitleFont = 1647, kIdSubtitleAlign = 1648;
constexpr int kIdTitlesApply = 1649;
// Control ids of the other-areas dialog.
constexpr int kIdAwardShown = 1661, kIdAwardFont = 1662, kIdAwardAlign = 1663;
constexpr int kIdPrizeShown = 1664, kIdPrizeFont = 1665, kIdPrizeAlign = 1666;
constexpr int kIdProgressShown = 1667, kIdProgressFont = 1668, kIdProgressAlign = 1669, kIdProgressFormat = 1670;
constexpr int kIdPictureShown = 1671, kIdPictureBorder = 1672, kIdPictureAlign = 1673, kIdPictureLink = 1674;
constexpr int kIdButtonShown = 1675, kIdButtonFont = 1676, kIdButtonBorder = 1677, kIdButtonColor = 1678;
constexpr int kIdResultsLink = 1679, kIdOtherApply = 1680;

// The record keeps 63 characters and the terminator.
constexpr int kTitleLength = 63;

}  // namespace

// Any screen value other than kMainScreen or kPlayWinnersScreen selects the play participants
// screen, for both the base record and the shown flags.
bool RunTitlesDialog(QWidget* owner, int screen, std::function<void()> applied) {
    Application& app = App();
    ScreenBase& base = screen == kMainScreen           ? app.mainScreen.base
                       : screen == kPlayWinnersScreen ? app.playWinnersScreen.base
                                                      : app.playParticipantsScreen.base;
    int32_t* shownFlags = screen == kMainScreen           ? app.mainScreen.shown
                          : screen == kPlayWinnersScreen ? app.playWinnersScreen.shown
                                                         : app.playParticipantsScreen.shown;
    // The main screen keeps its titles at kAreaTitle and kAreaSubtitle of its shown array. Both
    // play screens use kAreaPlayTitle and kAreaPlaySubtitle.
    const int titleArea = screen == kMainScreen ? int(kAreaTitle) : int(kAreaPlayTitle);
    const int subtitleArea = screen == kMainScreen ? int(kAreaSubtitle) : int(kAreaPlaySubtitle);

    // The copies the dialog edits until OK or Apply.
    FontStyle titleStyle = base.titleStyle, subtitleStyle = base.subtitleStyle;
    // The sub-dialogs edit these locals through captured references. That works because every
    // callback ends with the dialog inside this function.
    TextAlign titleAlign = base.titleAlign, subtitleAlign = base.subtitleAlign;

    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("dialog265"));
    dialog.setWindowTitle(QStringLiteral("主副标题"));
    auto* grid = new QGridLayout;
    // Places one entry on two grid rows: the check across three columns on row r, then the edit,
    // the font button and the alignment button on row r + 1. It returns the check and the edit so
    // apply can read them.
    auto row = [&](int r, int shownId, const QString& caption, bool shown, int textId, const QString& text,
                   int fontId, FontStyle& style, int alignId, TextAlign& align) {
        QCheckBox* check = DialogCheck(&dialog, shownId, caption, shown);
        auto* edit = new QLineEdit(text, &dialog);
        edit->setObjectName(ControlId(textId));
        edit->setMaxLength(kTitleLength);
        // The accessible name is the caption without blanks and without "显示 ". For example, " 显示
        // {主标题}" becomes "{主标题}".
        edit->setAccessibleName(caption.trimmed().remove(QLatin1String("显示 ")));
        // The edit is at least as wide as 24 copies of the character U+4E2D.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(24, QChar(0x4E2D))));
        grid->addWidget(check, r, 0, 1, 3);
        grid->addWidget(edit, r + 1, 0);
        grid->addWidget(DialogButton(&dialog, fontId, QStringLiteral("字体+颜色"),
                               [&dialog, &style] { FontDialog(&dialog, style); }),
                        r + 1, 1);
        grid->addWidget(DialogButton(&dialog, alignId, QStringLiteral("对齐"),
                               [&dialog, &align] { AlignmentDialog(&dialog, kAlignTitlesDialog, align); }),
                        r + 1, 2);
        return std::pair{check, edit};
    };
    // The title takes rows 0 and 1. Row 2 is an empty gap half a line high, and the subtitle takes
    // rows 3 and 4.
    auto [titleShown, titleText] = row(0, kIdTitleShown, QStringLiteral(" 显示 {主标题}"), shownFlags[titleArea] != 0,
                                       kIdTitleText, FixedText(base.titleText), kIdTitleFont, titleStyle,
                                       kIdTitleAlign, titleAlign);
    grid->setRowMinimumHeight(2, dialog.fontMetrics().height() / 2);
    auto [subtitleShown, subtitleText] =
        row(3, kIdSubtitleShown, QStringLiteral(" 显示 {副标题}"), shownFlags[subtitleArea] != 0, kIdSubtitleText,
            FixedText(base.subtitleText), kIdSubtitleFont, subtitleStyle, kIdSubtitleAlign, subtitleAlign);

    // Writes every edited value into the live record. Running it twice, once for Apply and once
    // for OK, writes the same values again. SetFixedText stores into the record's fixed buffer,
    // which the edit already limits to kTitleLength characters.
    auto apply = [&] {
        shownFlags[titleArea] = titleShown->isChecked() ? 1 : 0;
        shownFlags[subtitleArea] = subtitleShown->isChecked() ? 1 : 0;
        SetFixedText(base.titleText, titleText->text());
        SetFixedText(base.subtitleText, subtitleText->text());
        base.titleStyle = titleStyle;
        base.subtitleStyle = subtitleStyle;
        base.titleAlign = titleAlign;
        base.subtitleAlign = subtitleAlign;
        if (applied) applied();
    };
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(grid);
    AddDialogButtons(&dialog, layout, kIdTitlesApply, apply);
    // Any result other than Accepted returns false without a final apply.
    if (dialog.exec() != QDialog::Accepted) return false;
    apply();
    return true;
}

// The whole main-screen record is copied, but apply writes back only the fields this dialog shows.
bool RunOtherAreasDialog(QWidget* owner, std::function<void()> applied) {
    MainScreenSettings& live = App().mainScreen;
    MainScreenSettings copy = live;  // edited until OK or Apply

    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("dialog338"));
    dialog.setWindowTitle(QStringLiteral("其它区"));
    // Factories for button callbacks that open a sub-dialog on one field of copy. The field is
    // captured by reference, so changes land in copy and not in live.
    auto font = [&dialog](FontStyle& style) { return [&dialog, &style] { FontDialog(&dialog, style); }; };
    auto align = [&dialog](TextAlign& a) { return [&dialog, &a] { AlignmentDialog(&dialog, kAlignOtherDialog, a); }; };
    auto border = [&dialog](RoundedBorder& b, int low, int high) {
        return [&dialog, &b, low, high] { RoundedBorderDialog(&dialog, kBorderOtherDialog, b, low, high); };
    };

    // Award name, prize name and progress: shown, font, alignment.
    auto* texts = new QGroupBox(QStringLiteral("文字"), &dialog);
    auto* textGrid = new QGridLayout(texts);
    QCheckBox* awardShown = DialogCheck(texts, kIdAwardShown, QStringLiteral("显示 {奖项名}"), copy.shown[kAreaAwardName]);
    QCheckBox* prizeShown = DialogCheck(texts, kIdPrizeShown, QStringLiteral("显示 {奖品名}"), copy.shown[kAreaPrizeName]);
    QCheckBox* progressShown =
        DialogCheck(texts, kIdProgressShown, QStringLiteral("显示 {抽取进度}"), copy.shown[kAreaProgress]);
    // One table row for each text area. It drives the loop that lays the check, font button and
    // alignment button onto grid rows 0 to 2.
    const struct {
        QCheckBox* check;
        int fontId, alignId;
        FontStyle* style;
        TextAlign* align;
    } textRows[] = {{awardShown, kIdAwardFont, kIdAwardAlign, &copy.awardStyle, &copy.awardAlign},
                    {prizeShown, kIdPrizeFont, kIdPrizeAlign, &copy.prizeStyle, &copy.prizeAlign},
                    {progressShown, kIdProgressFont, kIdProgressAlign, &copy.progressStyle, &copy.progressAlign}};
    int r = 0;
    for (const auto& row : textRows) {
        textGrid->addWidget(row.check, r, 0);
        textGrid->addWidget(DialogButton(texts, row.fontId, QStringLiteral("字体及颜色…"), font(*row.style)), r, 1);
        textGrid->addWidget(DialogButton(texts, row.alignId, QStringLiteral("对齐…"), align(*row.align)), r, 2);
        ++r;
    }
    auto* format = new QComboBox(texts);
    format->setObjectName(ControlId(kIdProgressFormat));
    format->setAccessibleName(QStringLiteral("进度样式"));
    format->addItems({QStringLiteral("样式: 已抽取1名,共5名"), QStringLiteral("样式:(已抽取1名,共5名)"),
                      QStringLiteral("样式: 已抽取5名"), QStringLiteral("样式:(已抽取5名)"),
                      QStringLiteral("样式: 1/5"), QStringLiteral("样式:(1/5)")});
    // A stored format outside 0..kProgressStyleCount - 1 is shown as the nearest end of that
    // range, so a negative value selects the first entry.
    format->setCurrentIndex(std::clamp<int>(copy.progressFormat, 0, kProgressStyleCount - 1));
    textGrid->addWidget(format, r, 0, 1, 3);

    // The prize picture: shown, border, alignment.
    auto* picture = new QGroupBox(QStringLiteral("奖品图"), &dialog);
    auto* pictureRow = new QHBoxLayout(picture);
    QCheckBox* pictureShown =
        DialogCheck(picture, kIdPictureShown, QStringLiteral("显示 {奖品图}"), copy.shown[kAreaPrizePicture]);
    pictureRow->addWidget(pictureShown);
    pictureRow->addWidget(
        DialogButton(picture, kIdPictureBorder, QStringLiteral("圆角边框…"), border(copy.prizePictureBorder, 1, 50)));
    pictureRow->addWidget(DialogButton(picture, kIdPictureAlign, QStringLiteral("对齐…"), align(copy.prizePictureAlign)));
    pictureRow->addStretch();
    pictureRow->addWidget(NoteLink(&dialog, kIdPictureLink, QStringLiteral("改奖品图"), kPrizePictureNote));

    // The draw button: shown, font, border and its colour.
    auto* button = new QGroupBox(QStringLiteral("抽奖按钮"), &dialog);
    auto* buttonRow = new QHBoxLayout(button);
    QCheckBox* buttonShown = DialogCheck(button, kIdButtonShown, QStringLiteral("显示 {抽奖按钮}"), copy.shown[kAreaButton]);
    buttonRow->addWidget(buttonShown);
    buttonRow->addWidget(DialogButton(button, kIdButtonFont, QStringLiteral("字体及颜色"), font(copy.buttonStyle)));
    buttonRow->addWidget(
        DialogButton(button, kIdButtonBorder, QStringLiteral("圆角边框"), border(copy.buttonBorder, 0, 100)));
    auto* colorLabel = new QLabel(QStringLiteral("按钮颜色:"), button);
    auto* color = new ColorSwatch(button, kIdButtonColor, QStringLiteral("按钮颜色"), copy.buttonColor);
    colorLabel->setBuddy(color);
    // Each colour change goes straight into copy. It reaches the live record only through apply.
    QObject::connect(color, &ColorSwatch::colorChanged, &dialog, [&copy](uint32_t c) { copy.buttonColor = c; });
    buttonRow->addWidget(colorLabel);
    buttonRow->addWidget(color);
    buttonRow->addStretch();
    // No button on the stage, no colour to choose.
    auto showColor = [colorLabel, color](bool on) {
        colorLabel->setVisible(on);
        color->setVisible(on);
    };
    QObject::connect(buttonShown, &QCheckBox::toggled, &dialog, showColor);
    showColor(buttonShown->isChecked());

    auto apply = [&] {
        copy.shown[kAreaAwardName] = awardShown->isChecked() ? 1 : 0;
        copy.shown[kAreaPrizeName] = prizeShown->isChecked() ? 1 : 0;
        copy.shown[kAreaProgress] = progressShown->isChecked() ? 1 : 0;
        copy.shown[kAreaPrizePicture] = pictureShown->isChecked() ? 1 : 0;
        copy.shown[kAreaButton] = buttonShown->isChecked() ? 1 : 0;
        // currentIndex is -1 when the combo has no current item. That case is stored as 0.
        copy.progressFormat = std::max(format->currentIndex(), 0);
        // Only what this dialog shows goes back; the rest of the record is the live one's.
        for (int area : {kAreaAwardName, kAreaPrizeName, kAreaProgress, kAreaPrizePicture, kAreaButton})
            live.shown[area] = copy.shown[area];
        live.awardStyle = copy.awardStyle;
        live.awardAlign = copy.awardAlign;
        live.prizeStyle = copy.prizeStyle;
        live.prizeAlign = copy.prizeAlign;
        live.progressStyle = copy.progressStyle;
        live.progressAlign = copy.progressAlign;
        live.progressFormat = copy.progressFormat;
        live.prizePictureBorder = copy.prizePictureBorder;
        live.prizePictureAlign = copy.prizePictureAlign;
        live.buttonStyle = copy.buttonStyle;
        live.buttonBorder = copy.buttonBorder;
        live.buttonColor = copy.buttonColor;
        if (applied) applied();
    };

    auto* links = new QHBoxLayout;
    links->addStretch();
    links->addWidget(NoteLink(&dialog, kIdResultsLink, QStringLiteral("中奖公示区?"), kResultsAreaNote));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(texts);
    layout->addWidget(picture);
    layout->addWidget(button);
    layout->addLayout(links);
    AddDialogButtons(&dialog, layout, kIdOtherApply, apply);
    // Cancel, or closing the window, returns false. Values written by an earlier Apply stay in the
    // live record.
    if (dialog.exec() != QDialog::Accepted) return false;
    apply();
    return true;
}
