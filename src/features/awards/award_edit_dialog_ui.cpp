/*
 * Runs one award's form in three kinds (add, modify, add while the event runs) and returns the
 * result through award(). The constructor fills the fields from award_, which is a copy of the
 * edited award for Modify and a default Award otherwise, and keeps the picture preview in step
 * with the combo text. accept() gathers the seven texts, has CheckAwardFields validate them
 * against the whole list, and closes only when they pass. awards_ is a reference to the caller's
 * vector, so that vector must outlive the dialog.
 */
#include "features/awards/award_edit_dialog_ui.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

#include "model/application.h"
#include "files/envelope.h"
#include "features/kit/file_messages.h"
#include "platform/messages.h"
#include "engine/event_session.h"
#include "engine/stage_hooks.h"
#include "model/core_file.h"
#include "engine/engine.h"
#include "engine/record_log.h"
#include "features/awards/award_lists_ui.h"
#include "features/awards/award_rules.h"
#include "features/awards/award_workbook_ui.h"
#include "files/folder_listing.h"
#include "features/kit/list_dialogs_ui.h"
#include "features/awards/prize_pictures.h"
#include "platform/error_codes.h"
#include "platform/permissions.h"
#include "media/picture.h"
#include "features/awards/prize_picture_ui.h"
#include "features/awards/award_texts.h"

// --- add, modify, mid-event -------------------------------------------------------

AwardEditDialog::AwardEditDialog(QWidget* owner, Kind kind, const std::vector<Award>& awards, int editedIndex)
    : QDialog(owner), kind_(kind), awards_(awards), editedIndex_(editedIndex) {
    setObjectName(kind == Add ? QStringLiteral("addAwardDialog") : kind == Modify ? QStringLiteral("modifyAwardDialog") : QStringLiteral("midEventAwardDialog"));
    setWindowTitle(kind == Add ? QStringLiteral("添加奖项") : kind == Modify ? QStringLiteral("修改奖项") : QStringLiteral("中途加奖项"));
    // Only Modify copies an existing award, and editedIndex is used without a range check. For Add
    // and MidEvent the columns and font size fields show the default Award's values.
    if (kind == Modify) award_ = awards[static_cast<std::size_t>(editedIndex)];

    auto* grid = new QGridLayout;
    int row = 0;
    // The lambda captures row by reference and advances it once per call, so the rows appear in
    // call order. The returned edit is not kept; accept() finds each edit again by its object
    // name.
    auto field = [&](const QString& label, const QString& name, const QString& text, const QString& hint = {}) {
        QLineEdit* edit = MakeEdit(this, name, text);
        AddFormRow(grid, row++, label, edit, hint);
        return edit;
    };
    const bool modify = kind == Modify;
    field(QStringLiteral("奖项名："), kAwardName, FixedText(award_.name));
    // New awards start with blank quota and winners per press rather than a number the operator
    // might pass over.
    field(QStringLiteral("名额："), kAwardQuota, modify ? QString::number(award_.quota) : QString());
    field(QStringLiteral("每次抽取数："), kAwardPerDraw, modify ? QString::number(award_.perDraw) : QString(), QStringLiteral("1-500"));
    field(QStringLiteral("奖品名："), kAwardPrizeName, FixedText(award_.prizeName), QStringLiteral("可不填"));

    picture_ = new QComboBox(this);
    picture_->setObjectName(kAwardPicture);
    picture_->setEditable(true);
    picture_->setInsertPolicy(QComboBox::InsertAlphabetically);
    QString listError;
    // listError is filled when the folder cannot be listed. It is reported only after the dialog
    // is up (see below).
    picture_->addItems(PrizePictureFiles(&listError));
    const QString current = FixedText(award_.prizePicture);
    // A saved picture name that is not among the folder's files is still shown as edit text, so
    // reopening an award does not silently drop it.
    const int found = picture_->findText(current);
    if (found >= 0) picture_->setCurrentIndex(found);
    else picture_->setEditText(current);
    AddFormRow(grid, row, QStringLiteral("奖品图："), picture_);
    QPushButton* addPicture = MakeButton(this, QStringLiteral("addPrizePictureButton"), QStringLiteral("添加"));
    addPicture->setAccessibleName(QStringLiteral("添加奖品图"));  // "添加" alone is the dialog's own title
    grid->addWidget(addPicture, row++, 2);

    field(QStringLiteral("分几列显示："), kAwardColumns, QString::number(award_.columns), QStringLiteral("1-15,0"));
    field(QStringLiteral("字号："), kAwardFontSize, QString::number(award_.fontSize), QStringLiteral("16-200,0"));

    auto* links = new QHBoxLayout;
    links->addWidget(MakeInfoLink(this, QStringLiteral("autoLayoutHelpLink"), QStringLiteral("0=自动布局"), kAutoLayoutHelp));
    links->addWidget(MakeInfoLink(this, QStringLiteral("defaultFontSizeHelpLink"), QStringLiteral("0=缺省字号"), kDefaultSizeHelp));
    links->addWidget(MakeInfoLink(this, QStringLiteral("fontHelpLink"), QStringLiteral("字体"), kFontNameHelp));
    links->addWidget(MakeInfoLink(this, QStringLiteral("roundFrameHelpLink"), QStringLiteral("圆角边框"), kRoundFrameHelp));
    links->addStretch(1);

    preview_ = PrizePreviewBox(this);
    auto* previewCaption = MakeLabel(this, QString(), QStringLiteral("prizePictureCaption"));
    previewCaption->setWordWrap(true);

    auto* right = new QVBoxLayout;
    right->addWidget(preview_, 1);
    right->addWidget(previewCaption);

    auto* left = new QVBoxLayout;
    if (kind == MidEvent)
        left->addWidget(MakeLabel(this, QStringLiteral("如当前奖项未抽完,加到其前\n如当前奖项已抽完,加到其后")));
    left->addLayout(grid);
    left->addWidget(MakeLabel(this, QStringLiteral("显示不下时,自动缩小字号!")));
    left->addLayout(links);
    if (kind == MidEvent)
        left->addWidget(MakeInfoLink(this, QStringLiteral("repeatWinsHelpLink"), QStringLiteral("可否重复中奖"),
                                     QStringLiteral("中途加的奖项也从奖池中抽取：\n\n") + kRepeatRunning));
    left->addStretch(1);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 3);
    body->addLayout(right, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(MakeOkCancelRow(this, QStringLiteral("确定")));

    connect(addPicture, &QPushButton::clicked, this, &AwardEditDialog::ChoosePicture);
    // An editable combo emits currentTextChanged on every keystroke, so the preview follows typing
    // as well as list picks.
    connect(picture_, &QComboBox::currentTextChanged, this, &AwardEditDialog::LoadPreview);
    LoadPreview();
    if (!listError.isEmpty())
        QTimer::singleShot(250, this, [this, listError] { ShowMessage(this, listError, App().title, MB_ICONERROR); });
}

// Only the local copy is cut to kMaxPrizePicture; the combo keeps the longer text. Since this runs
// on every change, each further keystroke warns again.
void AwardEditDialog::LoadPreview() {
    QString name = picture_->currentText();
    if (name.size() > kMaxPrizePicture) {
        name.truncate(kMaxPrizePicture);
        Warn(this, QStringLiteral("奖品图的文件名不可超出 %1 个字。").arg(kMaxPrizePicture));
    }
    ShowPrizePreview(preview_, findChild<QLabel*>("prizePictureCaption"), name);
}

void AwardEditDialog::ChoosePicture() {
    const QString source = ChoosePrizePictureSource(this);
    if (source.isEmpty()) return;
    const QString name = AddPrizePicture(this, source);
    if (name.isEmpty()) return;
    if (picture_->findText(name) < 0) picture_->addItem(name);
    // Reloading explicitly refreshes the preview even when the name was already current and no
    // change signal fires.
    picture_->setCurrentIndex(picture_->findText(name));
    LoadPreview();
}

void AwardEditDialog::accept() {
    AwardFields fields{Control<QLineEdit>(this, kAwardName)->text(),     Control<QLineEdit>(this, kAwardQuota)->text(),
                       Control<QLineEdit>(this, kAwardPerDraw)->text(),  Control<QLineEdit>(this, kAwardPrizeName)->text(),
                       picture_->currentText(),                          Control<QLineEdit>(this, kAwardColumns)->text(),
                       Control<QLineEdit>(this, kAwardFontSize)->text()};
    Award checked = award_;
    // When modifying, the edited award's own index is excluded from the list checks so it is not
    // compared with itself. New awards pass -1 instead. On an error the dialog stays open for
    // correction.
    if (FieldError e = CheckAwardFields(fields, awards_, kind_ == Modify ? editedIndex_ : -1, &checked)) {
        ShowFieldError(this, e);
        return;
    }
    Picture picture;
    // The picture warning is advisory: it is shown only for a file that loads, and it never blocks
    // the save.
    if (!FixedText(checked.prizePicture).isEmpty() &&
        picture.LoadFile(PrizeFolder() + u'/' + FixedText(checked.prizePicture), false))
        WarnAboutPrizePicture(this, picture);
    // Added awards start with empty lists and white-only off. createdFlag marks those added while
    // the event runs, and Modify keeps whatever the copied award already had.
    if (kind_ != Modify) {
        checked.whiteList.clear();
        checked.blackList.clear();
        checked.chanceList.clear();
        checked.whiteOnly = 0;
        checked.createdFlag = kind_ == MidEvent ? 1 : 0;
    }
    award_ = checked;
    QDialog::accept();
}
