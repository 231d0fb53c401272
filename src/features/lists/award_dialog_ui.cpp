/*
 * Builds the award settings dialogs and the prize picture helpers they share. AwardSettingsDialog
 * edits awards_, a working copy of App().awards. AwardEditDialog adds, modifies or adds one award
 * mid-event, and AwardLayoutDialog changes only the columns and font size. Every edit in the
 * settings dialog changes only the copy, marks it changed and calls Refill, which redraws the
 * table and the preview. Save passes the copy to SaveAwardList, which writes the core data and
 * replaces App().awards only if that write succeeds. Two process-wide hooks, Chooser and
 * PreviewClock, replace the file dialog and the steady clock when they are set.
 */
#include "features/lists/award_dialog_ui.h"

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
#include "files/file_errors.h"
#include "platform/messages.h"
#include "engine/event_session.h"
#include "engine/stage_hooks.h"
#include "model/core_file.h"
#include "engine/engine.h"
#include "engine/record_log.h"
#include "features/lists/award_lists_ui.h"
#include "features/lists/award_rules.h"
#include "features/lists/award_workbook_ui.h"
#include "files/folder_listing.h"
#include "features/lists/list_dialogs_ui.h"
#include "features/lists/participant_dialog_ui.h"
#include "features/lists/prize_pictures.h"
#include "platform/error_codes.h"
#include "platform/permissions.h"
#include "features/stage/picture.h"

namespace {

const QString kRoundFrameHelp = QStringLiteral("圆角边框 (奖品图)：\n进入主界面设置状态 > 点右键 > 选其它区 \n\n\n ");
const QString kAutoLayoutHelp = QStringLiteral("自动布局：\n最大化滚动区中文字、照片的显示　　　   \n\n\n ");
const QString kDefaultSizeHelp = QStringLiteral("滚动区缺省字号：\n进入主界面设置状态 > 点右键 > 选滚动区 \n\n\n ");
const QString kFontNameHelp = QStringLiteral("滚动区字体名：\n进入主界面设置状态 > 点右键 > 选滚动区 \n\n\n ");
// kRepeatIdle below keeps everything before the first "3. " in this text and appends its own third
// point, so points 1 and 2 must stay ahead of that marker.
const QString kRepeatRunning = QStringLiteral("1. 不会重复中奖：  类似抽奖箱的概念，里面的名单抽一个少一个，所以不会重复中奖。\n\n2. 想重复中奖呢：  例如，最后的大奖想所有人都可以抽。 复制软件文件夹一份，就变成又一个独立的软件，大奖单独用一个软件抽。\n\n3. 新复制的软件：  与原来的软件是完全独立的，仅初始状态相同。 可结束抽奖，删除原有奖项，添加大奖等。");
// The same text without the event: the copy need not end anything.
const QString kRepeatIdle = kRepeatRunning.left(kRepeatRunning.indexOf(QStringLiteral("3. "))) +
                             QStringLiteral("3. 新复制的软件：  与原软件是完全独立的，仅初始状态相同。 可删除原有奖项，添加大奖等。");
const QString kInterleaveHelp = QStringLiteral("奖项穿插的方法：\n把一个奖项拆分成多个奖项，奖项之间就可以相互穿插了。   \n例如：一等奖A轮、二等奖A轮、一等奖B轮、二等奖B轮…\n\n\n ");
const QString kGreyButtons = QStringLiteral("1. 按钮灰色的 ?\n    需要先结束抽奖： 主菜单 > 抽奖 > 结束抽奖活动　　　　\n\n2. 中途加奖项\n    参看父窗口右侧： 中途加奖项、中途其它修改\n\n3. 改列数、字号\n    参看父窗口右侧： 中途改列数、字号");
const QString kAdvancedHelp = QStringLiteral("高级功能、高级用法：\n主菜单 > 帮助 > 高级用法，里面有各种功能的用法说明。");
const QString kMidEventOther = QStringLiteral(
    "奖项 - 中途其它修改\n\n"
    "1. 奖项设错了：中途加上更正后的奖项，设错的奖项不抽即可。\n"
    "2. 抽错了：可在中奖名单中撤消 (撤消的人回到奖池)。\n"
    "3. 误按开始：滚动时按 Esc 键取消本次滚动，名单保持不变。");
// Formatted once with kMaxAwards; Add, Import and AddMidEvent all show it when the list is already
// at the limit.
const QString kLimitReached = QStringLiteral("最多 %1 个奖项，已达上限。").arg(kMaxAwards);

// Background of the sequence-number column; Cell uses it for grey cells and plain white for all
// other cells.
constexpr QRgb kSequenceGrey = qRgb(245, 245, 245);

// A function-local static, so the hook exists on first use whatever the initialization order.
// While it is empty, ChoosePicture falls back to QFileDialog.
std::function<QString(QWidget*)>& Chooser() {
    static std::function<QString(QWidget*)> chooser;
    return chooser;
}

// Read from App() on every call, so a changed path takes effect on the next listing, preview or
// add.
QString PrizeFolder() { return App().paths.prizePictures; }

// While empty, NowMs reads the steady clock; SetPreviewClock can install another source of
// milliseconds.
std::function<qint64()>& PreviewClock() {
    static std::function<qint64()> clock;
    return clock;
}

// Only differences between two results matter: eventFilter compares the result with
// lastPreviewMs_, so the clock's epoch is irrelevant.
qint64 NowMs() {
    if (PreviewClock()) return PreviewClock()();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A click reloads the preview (the file may have been replaced meanwhile),
// but not more often than this.
constexpr qint64 kClickPreviewGapMs = 250;

// The 200×180 minimum size is also the floor that ShowPrizePreview uses when it computes the room
// for the scaled picture.
QLabel* PreviewBox(QWidget* parent) {
    QLabel* box = MakeLabel(parent, QString(), QStringLiteral("prizePicturePreview"));
    box->setFrameShape(QFrame::StyledPanel);
    box->setAlignment(Qt::AlignCenter);
    box->setWordWrap(true);
    box->setMinimumSize(200, 180);
    return box;
}

// Loads a prize picture into a preview box: the picture scaled to fit, or a
// note; returns the loaded picture (empty on failure or without a name).
Picture ShowPrizePreview(QLabel* box, QLabel* caption, const QString& name) {
    // Box and caption are cleared first, so an empty name leaves both blank, and a failed load
    // shows only the caption note.
    Picture picture;
    box->clear();
    caption->clear();
    if (name.isEmpty()) return picture;
    if (!picture.LoadFile(PrizeFolder() + u'/' + name, false)) {
        caption->setText(QStringLiteral("%1\n无法加载：%2").arg(name, picture.lastError));
        return picture;
    }
    // The room is the box size raised to at least 200×180, less an 8-pixel margin. For example, a
    // 150×100 box gives 192×172, and an 800×400 picture scaled into that with its aspect kept
    // becomes 192×96.
    const QSize room = box->size().expandedTo(QSize(200, 180)) - QSize(8, 8);
    box->setPixmap(QPixmap::fromImage(picture.image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // The caption gives the name and the pixel size. When PrizePictureWarning, given the size, the
    // file's byte size and transparency, returns text, that text is added on a third line.
    QString text = QStringLiteral("%1\n%2×%3").arg(name).arg(picture.width).arg(picture.height);
    const QString warning =
        PrizePictureWarning(picture.width, picture.height, QFileInfo(picture.path).size(), picture.HasTransparency());
    if (!warning.isEmpty()) text += u'\n' + warning;
    caption->setText(text);
    return picture;
}

// The item has no owner until setItem hands it to the table. Numbers are right-aligned and text is
// left-aligned, both vertically centred.
QTableWidgetItem* Cell(const QString& text, bool number, bool grey = false) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    item->setBackground(grey ? QColor(kSequenceGrey) : QColor(Qt::white));
    return item;
}

}  // namespace

// Passing an empty function brings back the default file dialog.
void SetPrizePictureChooser(std::function<QString(QWidget*)> chooser) { Chooser() = std::move(chooser); }

// Passing an empty function brings back the steady clock.
void SetPreviewClock(std::function<qint64()> clock) { PreviewClock() = std::move(clock); }

// Lists the picture files in the prize folder, sorted case-insensitively. When access is denied,
// RepairAccess runs and the listing is retried once. If the code is still not ERROR_SUCCESS after
// that, the result is empty and, when error is non-null, it receives the message text. An empty
// result with no error text means the folder holds no matching files.
QStringList PrizePictureFiles(QString* error) {
    const QString folder = PrizeFolder();
    int code = ERROR_SUCCESS;
    QStringList names = ListFolderFiles(folder, kFolderPictureSuffixes, &code);
    if (ClassifyFileError(code) == FileErrorKind::AccessDenied) {
        RepairAccess(folder);
        names = ListFolderFiles(folder, kFolderPictureSuffixes, &code);
    }
    if (code != ERROR_SUCCESS) {
        if (error) *error = PrizeFileErrorText(QStringLiteral("奖品图枚举报错"), folder, code);
        return {};
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

// Checks the source, loads it, and writes a re-encoded copy into the prize folder. Returns the
// bare file name, as the combo box and the award store it, or an empty string after a message has
// been shown.
QString AddPrizePicture(QWidget* owner, const QString& source) {
    const QFileInfo info(source);
    const QString programFolder = QDir::cleanPath(App().paths.programFolder);
    // Both paths are cleaned, and '/' is appended to the program folder, so a sibling folder with
    // the same prefix is not matched. For example, "/app" does not match "/app2/x.png".
    if (QDir::cleanPath(info.absoluteFilePath()).startsWith(programFolder + u'/')) {
        Warn(owner, QStringLiteral("不可从软件自己的文件夹中添加图片：\n%1\n\n请从别的文件夹选择。").arg(programFolder));
        return {};
    }
    const QString suffix = info.suffix().toLower();
    // These three suffixes get a message that suggests re-saving the picture, before the general
    // suffix check runs.
    if (suffix == "heic" || suffix == "heif" || suffix == "webp") {
        Warn(owner, QStringLiteral("不支持此格式：\n%1\n%2\n\n请先用看图软件或画图工具把图片另存为 jpg 或 png 等常见格式，再添加。")
                        .arg(info.absolutePath(), info.fileName()));
        return {};
    }
    // Adding the dot before the lookup lets the bare suffix from QFileInfo match the dotted
    // entries of kFolderPictureSuffixes.
    if (suffix.isEmpty() || !kFolderPictureSuffixes.contains(u'.' + suffix)) {
        Warn(owner, QStringLiteral("不支持此类文件：\n%1\n%2").arg(info.absolutePath(), info.fileName()));
        return {};
    }
    Picture picture;
    // The picture is loaded before the folder is created, so an unreadable source leaves nothing
    // behind in the prize folder.
    if (!picture.LoadFile(source, false)) {
        Warn(owner, QStringLiteral("无法加载图片：\n%1\n%2\n\n%3").arg(info.absolutePath(), info.fileName(), picture.lastError));
        return {};
    }
    const QString folder = PrizeFolder();
    if (MakeFolderChain(folder) != 0) {
        Warn(owner, QStringLiteral("无法创建文件夹：\n%1").arg(RelativeToProgramFolder(folder)));
        return {};
    }
    RepairAccess(folder);
    // Applied to the copy in memory before encoding; the source file is not written.
    picture.LimitSize(700);
    const QString target = folder + u'/' + info.fileName();
    struct stat st {};
    // If stat succeeds, a file with that name exists and the user must agree to replace it. Any
    // other error code ends the add, as the existing comment explains.
    if (::stat(QFile::encodeName(target).constData(), &st) == 0) {
        if (!AskYesNo(owner, QStringLiteral("奖品图文件夹中已有同名文件：\n%1\n\n替换它吗？").arg(info.fileName()), false, true))
            return {};
    } else if (const int code = LastErrorCode(); code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
        // Neither there nor plainly absent: writing would fail the same way.
        ShowMessage(owner, PrizeFileErrorText(QStringLiteral("添加奖品图失败，无法检查同名文件"), target, code), App().title,
                    MB_ICONERROR);
        return {};
    }
    // Runs on the target path before writing, both for a new name and for a file that is being
    // replaced.
    RepairAccess(target);
    QByteArray bytes, format;
    QString encoderError;
    // format is filled even when encoding fails, so the error message can name the format that was
    // refused.
    if (!EncodePicture(picture, &bytes, &format, &encoderError)) {
        ShowMessage(owner,
                    QStringLiteral("添加奖品图失败，图片无法存为 %1 格式：\n%2\n( %3 )")
                        .arg(QString::fromLatin1(format.toUpper()), RelativeToProgramFolder(target), encoderError),
                    App().title, MB_ICONERROR);
        return {};
    }
    // The write happens only after every check has passed, so a refusal at any earlier step leaves
    // the prize folder as it was.
    if (const int code = WritePictureFile(target, bytes); code != ERROR_SUCCESS) {
        ShowMessage(owner, PrizeFileErrorText(QStringLiteral("添加奖品图失败"), target, code), App().title, MB_ICONERROR);
        return {};
    }
    return info.fileName();
}

// --- add, modify, mid-event -------------------------------------------------------

AwardEditDialog::AwardEditDialog(QWidget* owner, Kind kind, const std::vector<Award>& awards, int editedIndex)
    : QDialog(owner), kind_(kind), awards_(awards), editedIndex_(editedIndex) {
    // The object name and title are chosen from the three kinds: Add, Modify and MidEvent.
    setObjectName(kind == Add ? QStringLiteral("addAwardDialog") : kind == Modify ? QStringLiteral("modifyAwardDialog") : QStringLiteral("midEventAwardDialog"));
    setWindowTitle(kind == Add ? QStringLiteral("添加奖项") : kind == Modify ? QStringLiteral("修改奖项") : QStringLiteral("中途加奖项"));
    // Only Modify copies an existing award, and editedIndex must then be a valid index into
    // awards. For Add and MidEvent, award_ keeps its default value, which supplies the default
    // column and font-size texts below.
    if (kind == Modify) award_ = awards[static_cast<std::size_t>(editedIndex)];

    auto* grid = new QGridLayout;
    int row = 0;
    // row is captured by reference and post-incremented, so each call puts its field on the next
    // grid row.
    auto field = [&](const QString& label, const QString& name, const QString& text, const QString& hint = {}) {
        QLineEdit* edit = MakeEdit(this, name, text);
        AddFormRow(grid, row++, label, edit, hint);
        return edit;
    };
    const bool modify = kind == Modify;
    field(QStringLiteral("奖项名："), kAwardName, FixedText(award_.name));
    // New awards start with empty quota and per-draw fields instead of showing a default number.
    field(QStringLiteral("名额："), kAwardQuota, modify ? QString::number(award_.quota) : QString());
    field(QStringLiteral("每次抽取数："), kAwardPerDraw, modify ? QString::number(award_.perDraw) : QString(), QStringLiteral("1-500"));
    field(QStringLiteral("奖品名："), kAwardPrizeName, FixedText(award_.prizeName), QStringLiteral("可不填"));

    // Editable, so a name that is not in the folder can still be typed or kept. The alphabetical
    // insert policy matches the sorted list from PrizePictureFiles.
    picture_ = new QComboBox(this);
    picture_->setObjectName(kAwardPicture);
    picture_->setEditable(true);
    picture_->setInsertPolicy(QComboBox::InsertAlphabetically);
    QString listError;
    picture_->addItems(PrizePictureFiles(&listError));
    const QString current = FixedText(award_.prizePicture);
    // A listed name is selected. An unlisted name, such as a file since removed, stays as edit
    // text, and the preview then shows the load note.
    const int found = picture_->findText(current);
    if (found >= 0) picture_->setCurrentIndex(found);
    else picture_->setEditText(current);
    AddFormRow(grid, row, QStringLiteral("奖品图："), picture_);
    QPushButton* addPicture = MakeButton(this, QStringLiteral("addPrizePictureButton"), QStringLiteral("添加"));
    addPicture->setAccessibleName(QStringLiteral("添加奖品图"));  // "添加" alone is the dialog's own title
    grid->addWidget(addPicture, row++, 2);

    // Columns and font size are filled in even for new awards, from award_'s values.
    field(QStringLiteral("分几列显示："), kAwardColumns, QString::number(award_.columns), QStringLiteral("1-15,0"));
    field(QStringLiteral("字号："), kAwardFontSize, QString::number(award_.fontSize), QStringLiteral("16-200,0"));

    auto* links = new QHBoxLayout;
    links->addWidget(MakeInfoLink(this, QStringLiteral("autoLayoutHelpLink"), QStringLiteral("0=自动布局"), kAutoLayoutHelp));
    links->addWidget(MakeInfoLink(this, QStringLiteral("defaultFontSizeHelpLink"), QStringLiteral("0=缺省字号"), kDefaultSizeHelp));
    links->addWidget(MakeInfoLink(this, QStringLiteral("fontHelpLink"), QStringLiteral("字体"), kFontNameHelp));
    links->addWidget(MakeInfoLink(this, QStringLiteral("roundFrameHelpLink"), QStringLiteral("圆角边框"), kRoundFrameHelp));
    links->addStretch(1);

    preview_ = PreviewBox(this);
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
    // The signal is connected before the explicit LoadPreview, so the first preview appears
    // without any text change.
    connect(picture_, &QComboBox::currentTextChanged, this, &AwardEditDialog::LoadPreview);
    LoadPreview();
    // Delayed by 250 ms with this as context, so the message appears once the dialog is running,
    // and is dropped if the dialog is destroyed first.
    if (!listError.isEmpty())
        QTimer::singleShot(250, this, [this, listError] { ShowMessage(this, listError, App().title, MB_ICONERROR); });
}

// Only the local name is shortened. The combo text keeps its full length, so accept validates what
// was typed, and the warning appears again on each further change while the text is still too
// long.
void AwardEditDialog::LoadPreview() {
    QString name = picture_->currentText();
    if (name.size() > kMaxPrizePicture) {
        name.truncate(kMaxPrizePicture);
        Warn(this, QStringLiteral("奖品图的文件名不可超出 %1 个字。").arg(kMaxPrizePicture));
    }
    // Both the edit dialog and the settings dialog create one label named "prizePictureCaption";
    // the lookup relies on that name.
    ShowPrizePreview(preview_, findChild<QLabel*>("prizePictureCaption"), name);
}

// An empty source means the chooser or the file dialog was cancelled.
void AwardEditDialog::ChoosePicture() {
    const QString source = Chooser() ? Chooser()(this)
                                     : QFileDialog::getOpenFileName(this, QString(), QString(), kPictureFilter);
    if (source.isEmpty()) return;
    const QString name = AddPrizePicture(this, source);
    if (name.isEmpty()) return;
    // setCurrentIndex raises currentTextChanged only when the text changes. The explicit
    // LoadPreview below therefore also refreshes the preview when a file with the same name was
    // replaced.
    if (picture_->findText(name) < 0) picture_->addItem(name);
    picture_->setCurrentIndex(picture_->findText(name));
    LoadPreview();
}

// The seven texts go into AwardFields in the order its initializer lists them, with the combo text
// in the picture's place.
void AwardEditDialog::accept() {
    AwardFields fields{Control<QLineEdit>(this, kAwardName)->text(),     Control<QLineEdit>(this, kAwardQuota)->text(),
                       Control<QLineEdit>(this, kAwardPerDraw)->text(),  Control<QLineEdit>(this, kAwardPrizeName)->text(),
                       picture_->currentText(),                          Control<QLineEdit>(this, kAwardColumns)->text(),
                       Control<QLineEdit>(this, kAwardFontSize)->text()};
    Award checked = award_;
    // CheckAwardFields checks the texts against the whole list, gets the edited index for Modify
    // and -1 otherwise, and fills checked when they pass. On an error the dialog stays open.
    if (FieldError e = CheckAwardFields(fields, awards_, kind_ == Modify ? editedIndex_ : -1, &checked)) {
        ShowFieldError(this, e);
        return;
    }
    // Only a named picture that loads is checked for warnings. A load failure here is silent, and
    // accepting goes on.
    Picture picture;
    if (!FixedText(checked.prizePicture).isEmpty() &&
        picture.LoadFile(PrizeFolder() + u'/' + FixedText(checked.prizePicture), false))
        WarnAboutPrizePicture(this, picture);
    // New awards, added normally or mid-event, start with empty white, black and chance lists and
    // whiteOnly off. createdFlag is 1 only for mid-event awards. Modify keeps the lists from the
    // copied award.
    if (kind_ != Modify) {
        checked.whiteList.clear();
        checked.blackList.clear();
        checked.chanceList.clear();
        checked.whiteOnly = 0;
        checked.createdFlag = kind_ == MidEvent ? 1 : 0;
    }
    // award_ is replaced only after every check has passed, so a rejected dialog leaves it as it
    // was at construction.
    award_ = checked;
    QDialog::accept();
}

// --- columns and font size -------------------------------------------------------------------

AwardLayoutDialog::AwardLayoutDialog(QWidget* owner, const Award& award)
    : QDialog(owner), columns(award.columns), fontSize(award.fontSize), perDraw_(award.perDraw) {
    setObjectName(QStringLiteral("awardLayoutDialog"));
    setWindowTitle(QStringLiteral("改列数、字号"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(MakeLabel(this, QStringLiteral("奖项：")), 0, 0);
    grid->addWidget(MakeLabel(this, FixedText(award.name)), 0, 1);
    AddFormRow(grid, 1, QStringLiteral("分几列显示："), MakeEdit(this, kAwardColumns, QString::number(award.columns)));
    grid->addWidget(MakeInfoLink(this, QStringLiteral("autoLayoutHelpLink"), QStringLiteral("0=自动布局"), kAutoLayoutHelp), 1, 2);
    AddFormRow(grid, 2, QStringLiteral("字号："), MakeEdit(this, kAwardFontSize, QString::number(award.fontSize)));
    grid->addWidget(MakeInfoLink(this, QStringLiteral("defaultFontSizeHelpLink"), QStringLiteral("0=缺省字号"), kDefaultSizeHelp), 2, 2);
    grid->addWidget(MakeInfoLink(this, QStringLiteral("fontHelpLink"), QStringLiteral("字体"), kFontNameHelp), 3, 2);
    grid->addLayout(MakeOkCancelRow(this, QStringLiteral("确定")), 4, 0, 1, 3);
}

// CheckColumnsAndFontSize also needs perDraw_ and writes the public columns and fontSize that
// ChangeLayout reads after exec.
void AwardLayoutDialog::accept() {
    if (FieldError e = CheckColumnsAndFontSize(Control<QLineEdit>(this, kAwardColumns)->text(),
                                               Control<QLineEdit>(this, kAwardFontSize)->text(), perDraw_, &columns,
                                               &fontSize)) {
        ShowFieldError(this, e);
        return;
    }
    QDialog::accept();
}

// --- award settings -------------------------------------------------------------------

AwardSettingsDialog::AwardSettingsDialog(QWidget* owner) : QDialog(owner), awards_(App().awards) {
    // Nothing in App() changes until Save succeeds; every button works on awards_.
    setObjectName(QStringLiteral("awardSettingsDialog"));
    setWindowTitle(QStringLiteral("Lotix抽奖 - 奖项设置"));
    Application& app = App();
    const bool event = app.eventStarted != 0;
    // During an event, both indexes start at MidEventInsertIndex. firstInsert_ stays fixed and
    // becomes the draw's current award on save, while nextInsert_ advances with each mid-event
    // add.
    if (event) firstInsert_ = nextInsert_ = MidEventInsertIndex(awards_, app.draw);

    // The 8 columns match the 8 header labels and the 8 widths below.
    table_ = new QTableWidget(0, 8, this);
    table_->setObjectName(QStringLiteral("awardTable"));
    table_->setAccessibleName(QStringLiteral("奖项"));
    table_->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("奖项名"), QStringLiteral("名额"),
                                       QStringLiteral("每次抽"), QStringLiteral("奖品名"), QStringLiteral("奖品图"),
                                       QStringLiteral("列数"), QStringLiteral("字号")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setShowGrid(true);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    const int widths[] = {44, 120, 60, 60, 130, 120, 44, 44};
    for (int i = 0; i < 8; ++i) table_->setColumnWidth(i, widths[i]);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setMinimumSize(660, 300);

    auto* previewCaption = MakeLabel(this, QString(), QStringLiteral("prizePictureCaption"));
    previewCaption->setWordWrap(true);
    preview_ = PreviewBox(this);

    auto* side = new QVBoxLayout;
    auto add = [&](const QString& name, const QString& text) {
        QPushButton* b = MakeButton(this, name, text);
        side->addWidget(b);
        return b;
    };
    QPushButton* addButton = add(QStringLiteral("addAwardButton"), QStringLiteral("添加(&A)"));
    QPushButton* modify = add(QStringLiteral("modifyAwardButton"), QStringLiteral("修改"));
    QPushButton* remove = add(QStringLiteral("removeAwardButton"), QStringLiteral("删除…"));
    QPushButton* up = add(QStringLiteral("moveAwardUpButton"), QStringLiteral("上移"));
    QPushButton* down = add(QStringLiteral("moveAwardDownButton"), QStringLiteral("下移"));
    QPushButton* reverse = add(QStringLiteral("reverseAwardsButton"), QStringLiteral("反序"));
    QPushButton* clear = add(QStringLiteral("clearAwardsButton"), QStringLiteral("清空…"));
    QPushButton* import = add(QStringLiteral("importAwardsButton"), QStringLiteral("导入"));
    QPushButton* exportButton = add(QStringLiteral("exportAwardsButton"), QStringLiteral("导出"));
    QPushButton* advanced = add(QStringLiteral("advancedButton"), QStringLiteral("高级"));
    side->addSpacing(8);
    QPushButton* lists = add(QStringLiteral("awardListsButton"), QStringLiteral("白几黑(BJH)…"));
    lists->setToolTip(QStringLiteral("选中奖项的白名单、黑名单、提高几率名单 (只作记录，抽奖始终完全随机)"));
    side->addSpacing(8);
    QPushButton* midAdd = add(QStringLiteral("addAwardMidEventButton"), QStringLiteral("中途加奖项"));
    QPushButton* layoutButton = add(QStringLiteral("columnsAndFontSizeButton"), QStringLiteral("改列数、字号"));
    QPushButton* midOther = add(QStringLiteral("midEventOtherChangesButton"), QStringLiteral("中途其它修改"));
    QLabel* grey = MakeInfoLink(this, QStringLiteral("greyButtonsLink"), QStringLiteral("按钮灰色的 ?!"), kGreyButtons);
    side->addWidget(grey);
    // The text is chosen when the link is clicked, from the event state at that moment.
    side->addWidget(MakeActionLink(this, QStringLiteral("repeatWinsHelpLink"), QStringLiteral("可否重复中奖"), [this] {
        Inform(this, App().eventStarted ? kRepeatRunning : kRepeatIdle);
    }));
    side->addStretch(1);
    side->addWidget(MakeActionLink(this, QStringLiteral("minimizeLink"), QStringLiteral("最小化软件"), [this] { MinimizeProgramWith(this); }));

    auto* left = new QVBoxLayout;
    left->addWidget(table_, 1);
    auto* previewRow = new QHBoxLayout;
    previewRow->addWidget(preview_);
    previewRow->addWidget(previewCaption, 1);
    left->addLayout(previewRow);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(side);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Disabled until SetChanged or AddMidEvent enables it.
    save_ = MakeButton(this, QStringLiteral("okButton"), QStringLiteral("保 存"));
    save_->setEnabled(false);
    QPushButton* cancel = MakeButton(this, QStringLiteral("cancelButton"), QStringLiteral("取消 "));
    buttons->addWidget(save_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(addButton, &QPushButton::clicked, this, &AwardSettingsDialog::Add);
    connect(modify, &QPushButton::clicked, this, &AwardSettingsDialog::Modify);
    connect(remove, &QPushButton::clicked, this, &AwardSettingsDialog::Delete);
    connect(up, &QPushButton::clicked, this, [this] { Move(true); });
    connect(down, &QPushButton::clicked, this, [this] { Move(false); });
    connect(reverse, &QPushButton::clicked, this, &AwardSettingsDialog::Reverse);
    connect(clear, &QPushButton::clicked, this, &AwardSettingsDialog::ClearAll);
    connect(import, &QPushButton::clicked, this, &AwardSettingsDialog::Import);
    connect(exportButton, &QPushButton::clicked, this, [this] { ExportAwards(this, awards_); });
    connect(lists, &QPushButton::clicked, this, &AwardSettingsDialog::EditLists);
    connect(midAdd, &QPushButton::clicked, this, &AwardSettingsDialog::AddMidEvent);
    connect(layoutButton, &QPushButton::clicked, this, &AwardSettingsDialog::ChangeLayout);
    connect(midOther, &QPushButton::clicked, this, [this] {
        ShowExplanation(this, QStringLiteral("awardMidEventChangesDialog"), QStringLiteral("奖项 - 中途其它修改"), kMidEventOther);
    });
    connect(save_, &QPushButton::clicked, this, &AwardSettingsDialog::Save);
    connect(cancel, &QPushButton::clicked, this, &AwardSettingsDialog::reject);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &AwardSettingsDialog::ShowPreview);
    // Clicks on the viewport are watched so that a click on a row that is already selected still
    // reloads the preview.
    table_->viewport()->installEventFilter(this);
    ShowHintOnRowDrag(table_->viewport(), this,
                      QStringLiteral("选多行：按住 Ctrl 键逐个点选，或按住 Shift 键点选一段。\n\n"
                                     "不能拖动行来排序，请用 {上移}、{下移}。"));
    // During an event, the Modify button is disabled, so a double-click opens the layout dialog
    // instead.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] {
        if (App().eventStarted) ChangeLayout();
        else Modify();
    });

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("awardAdvancedMenu"));
    menu->addAction(QStringLiteral("可否重复中奖..."), this, [this] {
        Inform(this, App().eventStarted ? kRepeatRunning : kRepeatIdle);
    })->setObjectName("repeatWinsHelpAction");
    menu->addAction(QStringLiteral("奖项穿插的方法..."), this, [this] { Inform(this, kInterleaveHelp); })->setObjectName("interleaveHelpAction");
    menu->addAction(QStringLiteral("高级功能、高级用法..."), this, [this] { Inform(this, kAdvancedHelp); })->setObjectName("advancedHelpAction");
    // The menu opens just below the advanced button.
    connect(advanced, &QPushButton::clicked, this, [menu, advanced] { menu->popup(advanced->mapToGlobal(QPoint(0, advanced->height()))); });

    // During an event, the list can only grow through mid-event adds, and the layout can change.
    // Outside an event, the mid-event controls are hidden.
    if (event) {
        for (QPushButton* b : {clear, reverse, up, down, addButton, remove, modify, import}) b->setEnabled(false);
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{grey, layoutButton, midAdd, midOther}) w->hide();
    }
    // Selects the first row. With an empty list, row 0 is out of range and Refill skips it.
    Refill({0});
}

// A left or right release reloads the preview, unless a reload happened within kClickPreviewGapMs.
// For example, a press at 1000 ms changes the selection and reloads; the release at 1120 ms is
// only 120 ms later and is skipped. A later click at 5000 ms on the same row reloads again. The
// event is always passed on.
bool AwardSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            // Released, so a press that changed the selection has already
            // reloaded and the gap keeps this click from loading twice.
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            if ((button == Qt::LeftButton || button == Qt::RightButton) &&
                NowMs() - lastPreviewMs_ >= kClickPreviewGapMs)
                ShowPreview();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Signals are blocked while rows are rebuilt and reselected, so itemSelectionChanged does not
// reload the preview once per row. One ShowPreview runs at the end, after unblocking.
void AwardSettingsDialog::Refill(const QList<int>& selectRows) {
    QSignalBlocker block(table_);
    table_->clearContents();
    table_->setRowCount(static_cast<int>(awards_.size()));
    for (int r = 0; r < static_cast<int>(awards_.size()); ++r) {
        const Award& a = awards_[static_cast<std::size_t>(r)];
        table_->setItem(r, 0, Cell(QString::number(r + 1), false, true));
        table_->setItem(r, 1, Cell(FixedText(a.name), false));
        table_->setItem(r, 2, Cell(QString::number(a.quota), true));
        table_->setItem(r, 3, Cell(QStringLiteral("%1").arg(a.perDraw), true));
        table_->setItem(r, 4, Cell(FixedText(a.prizeName), false));
        table_->setItem(r, 5, Cell(FixedText(a.prizePicture), false));
        table_->setItem(r, 6, Cell(QString::number(a.columns), true));
        table_->setItem(r, 7, Cell(QString::number(a.fontSize), true));
    }
    table_->clearSelection();
    // Rows outside the table are ignored, such as the -1 that Delete passes after deleting every
    // award.
    for (int r : selectRows)
        if (r >= 0 && r < table_->rowCount()) table_->selectionModel()->select(
            table_->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!selectRows.isEmpty() && selectRows.front() < table_->rowCount() && selectRows.front() >= 0)
        table_->scrollToItem(table_->item(selectRows.front(), 0));
    block.unblock();
    ShowPreview();
}

// Sorted ascending; Delete, Move and the first-row lookups rely on that order.
QList<int> AwardSettingsDialog::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : table_->selectionModel()->selectedRows()) rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The flag drives the save prompts and the unsaved-change question in reject.
void AwardSettingsDialog::SetChanged() {
    listChanged_ = true;
    save_->setEnabled(true);
}

// Shows the picture of the first selected row, and records the time that eventFilter's click gap
// is measured from.
void AwardSettingsDialog::ShowPreview() {
    lastPreviewMs_ = NowMs();
    const QList<int> rows = SelectedRows();
    const QString name = rows.isEmpty() ? QString() : FixedText(awards_[static_cast<std::size_t>(rows.front())].prizePicture);
    ShowPrizePreview(preview_, findChild<QLabel*>("prizePictureCaption"), name);
}

// The new award is appended and selected. The edit dialog receives awards_ so its checks see the
// current working list.
void AwardSettingsDialog::Add() {
    if (awards_.size() >= static_cast<std::size_t>(kMaxAwards)) {
        Warn(this, kLimitReached);
        return;
    }
    AwardEditDialog dialog(this, AwardEditDialog::Add, awards_, -1);
    if (dialog.exec() != QDialog::Accepted) return;
    awards_.push_back(dialog.award());
    SetChanged();
    Refill({static_cast<int>(awards_.size()) - 1});
}

// Only the first selected row is edited. The lists are not compared because the edit dialog keeps
// them. An unchanged result marks nothing as changed.
void AwardSettingsDialog::Modify() {
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        Inform(this, QStringLiteral("请先选中要修改的奖项。"));
        return;
    }
    const int row = rows.front();
    AwardEditDialog dialog(this, AwardEditDialog::Modify, awards_, row);
    if (dialog.exec() != QDialog::Accepted) return;
    Award& current = awards_[static_cast<std::size_t>(row)];
    const Award& edited = dialog.award();
    const bool same = FixedText(current.name) == FixedText(edited.name) && current.quota == edited.quota &&
                      current.perDraw == edited.perDraw && FixedText(current.prizeName) == FixedText(edited.prizeName) &&
                      FixedText(current.prizePicture) == FixedText(edited.prizePicture) &&
                      current.columns == edited.columns && current.fontSize == edited.fontSize;
    if (same) return;
    current = edited;
    SetChanged();
    Refill({row});
}

// Awards are erased from the highest index down, so earlier indexes stay valid. For example, rows
// {1,3} erase 3 and then 1. Deleting rows {3,4} of 5 leaves 3 awards and selects row 2.
void AwardSettingsDialog::Delete() {
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        Inform(this, QStringLiteral("请先选中要删除的奖项。"));
        return;
    }
    if (!AskYesNo(this, QStringLiteral("确定删除选中的 %1 个奖项？").arg(rows.size()))) return;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) awards_.erase(awards_.begin() + *it);
    SetChanged();
    Refill({std::min(rows.front(), static_cast<int>(awards_.size()) - 1)});
}

// The selection moves as one block, and nothing moves when its first row is at the top for up, or
// its last row is at the bottom for down. Down swaps from the bottom row first: rows {1,2} in 4
// awards swap 2↔3 and then 1↔2, leaving the block at {2,3}. A gapped selection such as {0,2} does
// not move up, because row 0 is already at the top.
void AwardSettingsDialog::Move(bool up) {
    QList<int> rows = SelectedRows();
    if (rows.isEmpty()) return;
    const int last = static_cast<int>(awards_.size()) - 1;
    if (up ? rows.front() == 0 : rows.back() == last) return;
    if (!up) std::reverse(rows.begin(), rows.end());
    QList<int> moved;
    for (int r : rows) {
        const int to = up ? r - 1 : r + 1;
        std::swap(awards_[static_cast<std::size_t>(r)], awards_[static_cast<std::size_t>(to)]);
        moved << to;
    }
    SetChanged();
    std::sort(moved.begin(), moved.end());
    Refill(moved);
}

// Asks only when there are at least two awards to reorder.
void AwardSettingsDialog::Reverse() {
    if (awards_.size() < 2) return;
    if (!AskYesNo(this, QStringLiteral("把全部奖项的顺序倒过来？"))) return;
    std::reverse(awards_.begin(), awards_.end());
    SetChanged();
    Refill({0});
}

// The confirmation shows the current count; the table ends with no selection.
void AwardSettingsDialog::ClearAll() {
    if (awards_.empty()) return;
    if (!AskYesNo(this, QStringLiteral("确定清空全部 %1 个奖项？").arg(awards_.size()))) return;
    awards_.clear();
    SetChanged();
    Refill({});
}

// The limit is checked only before importing. ImportAwards reports the first new index and the
// count through the callback, which selects those rows.
void AwardSettingsDialog::Import() {
    if (awards_.size() >= static_cast<std::size_t>(kMaxAwards)) {
        Warn(this, kLimitReached);
        return;
    }
    ImportAwards(this, awards_, [this](int first, int count) {
        SetChanged();
        QList<int> rows;
        for (int r = first; r < first + count; ++r) rows << r;
        Refill(rows);
        // The last new row, then the first with a few rows above it in view.
        table_->scrollToItem(table_->item(first + count - 1, 0));
        table_->scrollToItem(table_->item(std::max(0, first - 5), 0));
    });
}

// nextInsert_ is clamped to the list size before inserting. For example, with nextInsert_ 3, the
// first add goes to index 3 and the second to 4, so the added awards keep the order they were
// added in. listChanged_ is not set; addedMidEvent_ alone enables saving.
void AwardSettingsDialog::AddMidEvent() {
    if (awards_.size() >= static_cast<std::size_t>(kMaxAwards)) {
        Warn(this, kLimitReached);
        return;
    }
    AwardEditDialog dialog(this, AwardEditDialog::MidEvent, awards_, -1);
    if (dialog.exec() != QDialog::Accepted) return;
    const int at = std::clamp(nextInsert_, 0, static_cast<int>(awards_.size()));
    awards_.insert(awards_.begin() + at, dialog.award());
    ++nextInsert_;
    addedMidEvent_ = true;
    save_->setEnabled(true);
    Refill({at});
    Inform(this, QStringLiteral("已加为第 %1 个奖项。\n\n按 {保 存} 后，从中途加的第一个奖项继续抽奖。").arg(at + 1));
}

// Only columns and font size of the first selected award change; equal values leave the list
// unmarked.
void AwardSettingsDialog::ChangeLayout() {
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        Inform(this, QStringLiteral("请先选中要修改的奖项。"));
        return;
    }
    Award& award = awards_[static_cast<std::size_t>(rows.front())];
    AwardLayoutDialog dialog(this, award);
    if (dialog.exec() != QDialog::Accepted) return;
    if (dialog.columns == award.columns && dialog.fontSize == award.fontSize) return;
    award.columns = dialog.columns;
    award.fontSize = dialog.fontSize;
    SetChanged();
    Refill({rows.front()});
    Inform(this, QStringLiteral("已修改，按 {保 存} 后生效。"));
}

void AwardSettingsDialog::EditLists() {
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        Inform(this, QStringLiteral("请先选中一个奖项。"));
        return;
    }
    // A change written back is part of the working list like any other edit:
    // it reaches the file through Save.
    if (ShowListEditor(this, awards_, rows.front())) SetChanged();
}

// While a roll is running, two cases need it cancelled before saving: a mid-event add, or the
// current award, found by name in the working copy, newly set to whiteOnly. The name lookup
// matters because mid-event inserts shift indexes.
void AwardSettingsDialog::Save() {
    Application& app = App();
    const bool event = app.eventStarted != 0;
    if (event && app.rolling) {
        bool ask = false;
        QString question;
        if (addedMidEvent_) {
            ask = true;
            question = QStringLiteral("正在滚动。保存中途加的奖项会取消本次滚动 (不抽取任何人)。\n\n继续保存？");
        } else if (app.draw.currentAward >= 0 && app.draw.currentAward < static_cast<int>(app.awards.size())) {
            const Award& before = app.awards[static_cast<std::size_t>(app.draw.currentAward)];
            const int i = FindAward(awards_, FixedText(before.name));
            if (i >= 0 && awards_[static_cast<std::size_t>(i)].whiteOnly && !before.whiteOnly) {
                ask = true;
                question = QStringLiteral("正在滚动。当前奖项改为只滚动白名单，需取消本次滚动 (不抽取任何人)。\n\n继续保存？");
            }
        }
        if (ask) {
            if (!AskYesNo(this, question)) return;
            CancelRoll();
        }
    }
    // During an event, any change needs confirmation. Outside an event, a failed core read at
    // startup gets its own warning, because saving overwrites that file.
    if (event && (listChanged_ || addedMidEvent_)) {
        if (!AskYesNo(this, QStringLiteral("抽奖活动进行中，确定保存对奖项的修改？"), true, true)) return;
    } else if (!event && app.coreReadFailed) {
        if (!AskYesNo(this,
                      QStringLiteral("启动时读取 %1 失败。\n\n保存会覆盖这个文件中原有的名单和抽奖结果，确定保存？")
                          .arg(RelativeToProgramFolder(app.paths.coreFile)),
                      true, true))
            return;
    }
    // The dialog closes only when the save succeeds; firstAdded is -1 unless awards were added
    // mid-event.
    if (SaveAwardList(this, awards_, listChanged_ || addedMidEvent_, addedMidEvent_ ? firstInsert_ : -1)) accept();
}

// When firstAdded is set, the draw moves to that award with batch 0 before writing, so the saved
// draw state points at it; both values are restored if the save fails. RecordAwardsChanged and
// RecordOutcome bracket the save only during an event with changes. App().awards is replaced only
// after a successful write. Then the new current award's picture loads unless a roll is running,
// and the stage refreshes unless a play view of winners or participants is shown.
bool SaveAwardList(QObject* owner, const std::vector<Award>& awards, bool changed, int firstAdded) {
    Application& app = App();
    const bool event = app.eventStarted != 0;
    const int oldAward = app.draw.currentAward;
    const int oldBatch = app.draw.batchCount;
    if (firstAdded >= 0) {
        app.draw.currentAward = firstAdded;
        app.draw.batchCount = 0;
    }
    const bool recorded = event && changed;
    if (recorded) RecordAwardsChanged(awards);
    const bool saved = SaveCoreData(owner, app.listSettings, app.participants, awards, app.draw, kSaveAwards);
    if (recorded) RecordOutcome(saved);
    if (!saved) {
        app.draw.currentAward = oldAward;
        app.draw.batchCount = oldBatch;
        return false;
    }
    app.awards = awards;
    if (!event || !changed) return true;
    if (firstAdded >= 0 && !app.rolling) LoadPrizePicture(app.draw.currentAward);
    if (app.playWinnersShown || app.playParticipantsShown) return true;
    RefreshStageAfterListChange();
    return true;
}

// The Cancel button and the dialog's own reject path both come here, so unsaved changes always get
// the question.
void AwardSettingsDialog::reject() {
    if ((listChanged_ || addedMidEvent_) &&
        !AskYesNo(this, QStringLiteral("奖项已修改，还没有保存。\n\n不保存，直接关闭？"), true, true))
        return;
    QDialog::reject();
}

// The HasApp check keeps Session() from being reached when no application exists.
void ShowAwardSettingsDialog(QWidget* owner) {
    // The last stop's sound does not play on over the settings.
    if (HasApp()) Session().EndStopMoment();
    AwardSettingsDialog dialog(owner);
    dialog.exec();
}
