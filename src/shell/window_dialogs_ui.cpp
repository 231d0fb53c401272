/*
 * Builds the two modal dialogs of the stage's window modes and keeps their visible texts in one
 * namespace, which the header exports to other files. SecondScreenHelpDialog shows the projector
 * help. When asked for, it adds a "不再弹出" box, and a tick on that box must be confirmed in a
 * message box; callers read noMorePopup() once exec() has returned. WindowPositionDialog fills
 * four line edits from a rectangle through Refresh() and shows the primary screen's size beside
 * the size fields. Its accept() closes only after every field passes ValidateIntField, and it
 * stores the typed values in rect_ for rect() to return.
 */
#include "shell/window_dialogs_ui.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/application.h"
#include "platform/fields_ui.h"
#include "platform/messages.h"

namespace window_texts {
const QString kSecondScreenHelpCaption = QStringLiteral(" 第二屏说明");
const QString kSecondScreenHelpText = QStringLiteral(
    "移到第二屏后，抽奖画面在投影仪 (第二屏) 上全屏显示，\n"
    "电脑屏留给后台操作 (奖项、名单、中奖名单管理等)。\n\n"
    "电脑须设为扩展模式，第二屏才能显示不同的内容：");
const QString kProjectionModes = QStringLiteral(
    "复制模式  -  第二屏与电脑屏显示内容相同\n扩展模式  -  第二屏与电脑屏显示内容不同\n\n"
    "( 电脑改投影模式：Win+P )\n\n\n ");
const QString kLeaveHint = QStringLiteral("移出第二屏：在任何窗口按 Shift+Alt+2 (全局热键)。");
const QString kNoMorePopup = QStringLiteral("不再弹出");
const QString kConfirmNoMorePopup =
    QStringLiteral("以后移到第二屏时不再显示本说明？\n\n(可在右键菜单 \"第二屏说明...\" 中再次查看。)");
const QString kNoSecondScreen = QStringLiteral(
    "没有检测到第二屏。\n\n请先接好投影仪 (第二屏)，并把电脑设为扩展模式 (Win+P)，再移到第二屏。");
const QString kWindowPositionCaption = QStringLiteral("窗口位置 (窗口化时)");
const QString kPrimaryWidth = QStringLiteral("主屏宽: %1");
const QString kPrimaryHeight = QStringLiteral("主屏高: %1");
const QString kNotANumber = QStringLiteral("请输入整数。");
}  // namespace window_texts

using namespace window_texts;

SecondScreenHelpDialog::SecondScreenHelpDialog(QWidget* parent, bool withNoMorePopup) : QDialog(parent) {
    setObjectName(QStringLiteral("dialog451"));
    setWindowTitle(kSecondScreenHelpCaption);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(kSecondScreenHelpText, this);
    // trimmed() drops the trailing blank lines and space of kProjectionModes, so the label ends at
    // its last line of text.
    auto* modes = new QLabel(kProjectionModes.trimmed(), this);
    modes->setIndent(20);
    modes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);
    layout->addWidget(modes);
    layout->addWidget(new QLabel(kLeaveHint, this));
    if (withNoMorePopup) {
        // The box exists only with withNoMorePopup; otherwise noMore_ stays nullptr, and
        // noMorePopup() checks for that.
        noMore_ = new QCheckBox(kNoMorePopup, this);
        noMore_->setObjectName(QStringLiteral("noMorePopup"));
        // A tick hides the help for good: ask before keeping it.
        connect(noMore_, &QCheckBox::toggled, this, [this](bool on) {
            // Unticking asks nothing. A tick answered with anything but OK is undone, and the
            // setChecked(false) fires toggled again with on false, so no second question appears.
            if (on && ShowMessage(this, kConfirmNoMorePopup, App().title, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
                noMore_->setChecked(false);
        });
        layout->addWidget(noMore_);
    }
    // Only OK is offered. Escape still rejects through QDialog, which leaves result() at Rejected
    // and makes noMorePopup() false.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

// All three must hold: the box exists, it is ticked, and the dialog ended through OK. Closing any
// other way keeps the help switched on.
bool SecondScreenHelpDialog::noMorePopup() const { return noMore_ && noMore_->isChecked() && result() == Accepted; }

namespace {
// The fields: x, y, width, height.
const char* const kFieldNames[4] = {"xEdit", "yEdit", "widthEdit", "heightEdit"};
// Labels run in the same order as kFieldNames and fields_, so index i names, labels and finds the
// same edit in the constructor, Refresh() and accept().
const char* const kFieldLabels[4] = {"x:", "y:", "宽:", "高:"};
}  // namespace

WindowPositionDialog::WindowPositionDialog(QWidget* parent, const QRect& windowed, QSize primary)
    : QDialog(parent) {
    setObjectName(QStringLiteral("dialog193"));
    setWindowTitle(kWindowPositionCaption);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        fields_[i] = new QLineEdit(this);
        fields_[i]->setObjectName(QString::fromLatin1(kFieldNames[i]));
        // Six characters are enough for 100000 or -99999.
        fields_[i]->setMaxLength(6);
        auto* label = new QLabel(QString::fromUtf8(kFieldLabels[i]), this);
        LabelControl(label, fields_[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(fields_[i], i, 1);
    }
    primaryWidth_ = new QLabel(this);
    primaryHeight_ = new QLabel(this);
    // The primary width and height go in column 2 of rows 2 and 3, beside the width and height
    // fields they bound.
    grid->addWidget(primaryWidth_, 2, 2);
    grid->addWidget(primaryHeight_, 3, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // Refresh() also sets rect_, so rect() returns the starting rectangle until an OK passes
    // validation.
    Refresh(windowed, primary);
}

void WindowPositionDialog::Refresh(const QRect& windowed, QSize primary) {
    // Same order as the fields: x, y, width, height.
    const int values[4] = {windowed.left(), windowed.top(), windowed.width(), windowed.height()};
    for (int i = 0; i < 4; ++i) fields_[i]->setText(QString::number(values[i]));
    primaryWidth_->setText(kPrimaryWidth.arg(primary.width()));
    primaryHeight_->setText(kPrimaryHeight.arg(primary.height()));
    // A Refresh() while the dialog is open also overwrites whatever the user had typed.
    rect_ = windowed;
}

void WindowPositionDialog::accept() {
    long long v[4] = {};
    for (int i = 0; i < 4; ++i) {
        const bool isSize = i >= 2;
        // Fields are checked in order; the third argument is true for x and y (i 0 and 1) and
        // false for width and height.
        if (!ValidateIntField(this, QString::fromLatin1(kFieldNames[i]), !isSize, false, 0, true, 100000, &v[i])) {
            // The first failing field stops the check, gets focus with its text selected, and the
            // dialog stays open.
            ShowMessage(this, kNotANumber, App().title, MB_ICONWARNING);
            fields_[i]->setFocus();
            fields_[i]->selectAll();
            return;
        }
    }
    // rect_ changes only after all four fields passed, so a failed OK leaves the previous
    // rectangle in place.
    rect_ = QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
    QDialog::accept();
}
