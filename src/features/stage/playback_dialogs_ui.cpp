/*
 * Builds the playback dialogs: dialog 328, which picks the award whose winners play, and the
 * play-area settings dialog for either screen, named and titled per screen. The settings dialog
 * reaches the chosen screen's record through PlayFields, a set of pointers into either settings
 * struct, so one constructor and one Apply serve both screens; only the winners record has a
 * reverse-order field. Controls start from the record and the fonts are edited on copies. Apply
 * writes every control back and then calls the applied callback; OK applies and closes, while
 * Cancel closes leaving whatever an earlier Apply already wrote.
 */
#include "features/stage/playback_dialogs_ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "features/stage/font_dialog_ui.h"
#include "features/kit/dialog_parts_ui.h"
#include "model/application.h"
#include "platform/messages.h"

namespace playback_dialog_texts {
const QString kChooseAwardTitle = QStringLiteral("播放中奖名单 - 指定奖项");
const QString kJerkyHelp = QStringLiteral(
    "卡抖，可尝试： 1. 关闭其它大型软件\n"
    "　　　　　　　 2. 播放速度调慢一些\n"
    "　　　　　　　 3. {播放区} 的字体取消描边/渐变\n"
    "　　　　　　　 4. {播放区} 与其它区域不要有重叠  \n"
    "　　　　　　　 5. 以更小尺寸导入照片 (照片抽奖)\n ");
const QString kMoreHelp = QStringLiteral("更多设置：\n同于主界面的 {滚动区}　　　　\n\n\n\n ");
}  // namespace playback_dialog_texts

using namespace playback_dialog_texts;

namespace {

// Control ids of the dialogs.
constexpr int kIdAwardList = 1401;
// Each control's object name is its id turned into text by Id.
constexpr int kIdSpeed = 1501, kIdHeadingStyle = 1502, kIdHeadingFont = 1503, kIdListFont = 1504;
constexpr int kIdColumns = 1505, kIdLineSpacing = 1506, kIdColumnSpacing = 1507;
constexpr int kIdPhotoAndName = 1508, kIdNameOnly = 1509, kIdPhotoOnly = 1510;
constexpr int kIdSequence = 1511, kIdReverse = 1512, kIdNoScroll = 1513;
constexpr int kIdJerkyLink = 1514, kIdMoreLink = 1515, kIdApply = 1516;

QString Id(int id) { return QString::number(id); }

// Either play record's fields, written through one set of pointers.
struct PlayFields {
    // Every pointer points into the record FieldsOf picked; reverseOrder stays null for the
    // participants record, which has no such field.
    int32_t *speed, *headingStyle, *columns, *lineSpacing, *columnSpacing, *photoMode,
        *sequenceShown, *noScrollWhenFits;
    int32_t* reverseOrder = nullptr;
    FontStyle *headingFont, *listFont;
};

// Any screen id other than the winners one yields the participants record.
PlayFields FieldsOf(Application& app, int screen) {
    if (screen == kPlayWinnersScreen) {
        PlayWinnersSettings& s = app.playWinnersScreen;
        return {&s.playSpeed,     &s.headingStyle,     &s.columns,
                &s.lineSpacing,   &s.columnSpacing,    &s.photoMode,
                &s.sequenceShown, &s.noScrollWhenFits, &s.reverseOrder,
                &s.headingFont,   &s.listFont};
    }
    PlayParticipantsSettings& s = app.playParticipantsScreen;
    return {&s.playSpeed, &s.headingStyle,  &s.columns,          &s.lineSpacing, &s.columnSpacing,
            &s.photoMode, &s.sequenceShown, &s.noScrollWhenFits, nullptr,
            &s.headingFont, &s.listFont};
}

}  // namespace

bool RunChooseAwardDialog(QWidget* parent, const QStringList& awards, int current,
                          QString* chosen) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog328"));
    dialog.setWindowTitle(kChooseAwardTitle);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(Id(kIdAwardList));
    list->setAccessibleName(QStringLiteral("奖项"));
    list->addItems(awards);
    // An out-of-range current index, such as -1 with no award chosen, selects the first row
    // instead.
    list->setCurrentRow(current >= 0 && current < awards.size() ? current : 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    // With no awards OK is disabled, and an empty list offers nothing to double-click, so only
    // Cancel can close it.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!awards.isEmpty());
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    // False on Cancel or with no current item; the name is written only on success and only when a
    // target pointer is given.
    if (dialog.exec() != QDialog::Accepted || !list->currentItem()) return false;
    if (chosen) *chosen = list->currentItem()->text();
    return true;
}

PlayAreaDialog::PlayAreaDialog(QWidget* parent, int screen, std::function<void()> applied)
    : QDialog(parent), screen_(screen), applied_(std::move(applied)) {
    const bool winners = screen == kPlayWinnersScreen;
    setObjectName(winners ? QStringLiteral("dialog269") : QStringLiteral("dialog273"));
    setWindowTitle(winners ? QStringLiteral("播放中奖名单") : QStringLiteral("播放参选名单"));
    const PlayFields f = FieldsOf(App(), screen);

    auto* grid = new QGridLayout;
    // The speed slider takes row 0 of the top grid, starting from the stored speed.
    speed_ = DialogTrackbar(this, grid, 0, kIdSpeed, QStringLiteral("播 速"), 5, 50, 5, *f.speed);

    headingStyle_ = new QComboBox(this);
    headingStyle_->setObjectName(Id(kIdHeadingStyle));
    headingStyle_->setAccessibleName(QStringLiteral("标题样式"));
    if (winners)
        headingStyle_->addItems(
            {QStringLiteral("标题:大奖(5名,电脑)"), QStringLiteral("标题: 一等奖(5名)"),
             QStringLiteral("标题: 一等奖(电脑)"), QStringLiteral("标题: 一等奖")});
    else
        headingStyle_->addItems(
            {QStringLiteral("标题:参选名单(N名)"), QStringLiteral("标题:无标题")});
    // The stored style is clamped into the list: winners offers 4 entries and participants 2, so a
    // stored 3 on participants shows entry 1.
    headingStyle_->setCurrentIndex(std::clamp<int>(*f.headingStyle, 0, headingStyle_->count() - 1));
    grid->addWidget(headingStyle_, 1, 0, 1, 2);

    // The fonts are edited on copies, stored with the rest by OK or Apply.
    headingFont_ = *f.headingFont;
    listFont_ = *f.listFont;
    auto* headingFont = new QPushButton(QStringLiteral(" 标题字体"), this);
    headingFont->setObjectName(Id(kIdHeadingFont));
    // FontDialog edits the copy in place; the record changes only when Apply runs.
    connect(headingFont, &QPushButton::clicked, this, [this] { FontDialog(this, headingFont_); });
    auto* listFont = new QPushButton(QStringLiteral("名单字体 "), this);
    listFont->setObjectName(Id(kIdListFont));
    connect(listFont, &QPushButton::clicked, this, [this] { FontDialog(this, listFont_); });
    auto* fonts = new QHBoxLayout;
    fonts->addWidget(headingFont);
    fonts->addWidget(listFont);
    fonts->addStretch();

    auto* columnsLabel = new QLabel(QStringLiteral("列 数"), this);
    columns_ = new QLineEdit(QString::number(*f.columns), this);
    columns_->setObjectName(Id(kIdColumns));
    // Four characters at most, and the width fits four digits plus a 12 pixel margin.
    columns_->setMaxLength(4);
    columns_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    columnsLabel->setBuddy(columns_);
    auto* columnsRow = new QHBoxLayout;
    columnsRow->addWidget(columnsLabel);
    columnsRow->addWidget(columns_);
    columnsRow->addWidget(new QLabel(QStringLiteral("(1-15)"), this));
    columnsRow->addStretch();

    auto* spacing = new QGridLayout;
    lineSpacing_ = DialogTrackbar(this, spacing, 0, kIdLineSpacing, QStringLiteral("行间距"), 1, 10, 1,
                            *f.lineSpacing);
    columnSpacing_ = DialogTrackbar(this, spacing, 1, kIdColumnSpacing, QStringLiteral("列间距"), 1, 10,
                              1, *f.columnSpacing);

    photoMode_ = new QButtonGroup(this);
    auto* photoRow = new QHBoxLayout;
    const QString photoTexts[] = {QStringLiteral("照片+文件名"), QStringLiteral("只文件名"),
                                  QStringLiteral("只照片")};
    const int photoIds[] = {kIdPhotoAndName, kIdNameOnly, kIdPhotoOnly};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(photoTexts[i], this);
        radio->setObjectName(Id(photoIds[i]));
        // Button ids 0 to 2 in the group equal the stored photo mode values, so the mode is read
        // back with checkedId.
        photoMode_->addButton(radio, i);
        photoRow->addWidget(radio);
    }
    photoRow->addStretch();
    // A stored mode out of range is clamped, so -1 checks the first button and 7 the third.
    photoMode_->button(std::clamp<int>(*f.photoMode, 0, 2))->setChecked(true);

    sequence_ = new QCheckBox(QStringLiteral("显示序号"), this);
    sequence_->setObjectName(Id(kIdSequence));
    sequence_->setChecked(*f.sequenceShown != 0);
    auto* checks = new QHBoxLayout;
    checks->addWidget(sequence_);
    if (winners) {
        reverse_ = new QCheckBox(QStringLiteral("奖项反序播"), this);
        reverse_->setObjectName(Id(kIdReverse));
        // reverse_ exists only for winners, where reverseOrder is not null.
        reverse_->setChecked(*f.reverseOrder != 0);
        checks->addWidget(reverse_);
    }
    checks->addStretch();
    // A short list (one award of a few winners) may stand still instead.
    noScroll_ = new QCheckBox(QStringLiteral("如一屏显示得下\n则不需滚动播放"), this);
    noScroll_->setObjectName(Id(kIdNoScroll));
    noScroll_->setChecked(*f.noScrollWhenFits != 0);

    auto* links = new QHBoxLayout;
    links->addWidget(DialogLink(this, kIdJerkyLink, QStringLiteral("卡/抖?"), [this] {
        ShowMessage(this, kJerkyHelp, windowTitle(), MB_ICONINFORMATION);
    }));
    links->addStretch();
    links->addWidget(DialogLink(this, kIdMoreLink, QStringLiteral("更多…"), [this] {
        ShowMessage(this, kMoreHelp, windowTitle(), MB_ICONINFORMATION);
    }));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* apply =
        buttons->addButton(QStringLiteral("应用(&A)"), QDialogButtonBox::ApplyRole);
    apply->setObjectName(Id(kIdApply));
    // Apply writes the record without closing, and can be pressed any number of times.
    connect(apply, &QPushButton::clicked, this, &PlayAreaDialog::Apply);
    // OK goes through the accept override, which applies before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &PlayAreaDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(fonts);
    layout->addLayout(columnsRow);
    layout->addLayout(spacing);
    layout->addLayout(photoRow);
    layout->addLayout(checks);
    layout->addWidget(noScroll_);
    layout->addLayout(links);
    layout->addWidget(buttons);
}

void PlayAreaDialog::Apply() {
    bool ok = false;
    const int typed = columns_->text().trimmed().toInt(&ok);
    // Text that is not a number becomes 1, then the value is clamped to 1..15: "20" gives 15,
    // "abc" gives 1; writing it back shows the user the stored value.
    const int columns = std::clamp(ok ? typed : 1, 1, 15);
    columns_->setText(QString::number(columns));
    const PlayFields f = FieldsOf(App(), screen_);
    *f.speed = speed_->value();
    *f.headingStyle = headingStyle_->currentIndex();
    *f.columns = columns;
    *f.lineSpacing = lineSpacing_->value();
    *f.columnSpacing = columnSpacing_->value();
    *f.photoMode = std::max(photoMode_->checkedId(), 0);
    *f.sequenceShown = sequence_->isChecked() ? 1 : 0;
    *f.noScrollWhenFits = noScroll_->isChecked() ? 1 : 0;
    // Both checks are needed: the participants record has no field and its dialog no check box.
    if (f.reverseOrder && reverse_) *f.reverseOrder = reverse_->isChecked() ? 1 : 0;
    *f.headingFont = headingFont_;
    *f.listFont = listFont_;
    // The callback runs only after every field is written, so it sees the new settings.
    if (applied_) applied_();
}

void PlayAreaDialog::accept() {
    Apply();
    QDialog::accept();
}

// True only for OK; a cancelled dialog may already have applied changes through the Apply button.
bool RunPlayAreaDialog(QWidget* parent, int screen, std::function<void()> applied) {
    PlayAreaDialog dialog(parent, screen, std::move(applied));
    return dialog.exec() == QDialog::Accepted;
}
