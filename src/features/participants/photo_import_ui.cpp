/*
 * Runs a photo import from the user's side. A dialog reads the photo size and lets the user pick
 * photo files or the bundled demo folder. It refuses selections inside the program folder or ones
 * PhotoSelectionRefusal rejects. It then runs RunPhotoImport on an ImportWorker behind a modal
 * progress dialog, which polls the worker every 250 ms and closes once the worker reports it has
 * finished. Only a result with code 1 is applied to the settings and participant list; other
 * results, on a first import, empty the photo folder. In append mode the size always comes from
 * the stored settings.
 */
#include "features/participants/photo_import_ui.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "model/application.h"
#include "platform/drives.h"
#include "platform/error_codes.h"
#include "platform/fields_ui.h"
#include "platform/messages.h"
#include "platform/permissions.h"
#include "engine/stage_hooks.h"
#include "files/folder_listing.h"
#include "features/kit/list_dialogs_ui.h"
#include "media/picture.h"

namespace {

const QString kSizeRefused = QStringLiteral("照片导入尺寸：请输入 100 - 700 之间的整数。");
const QString kInsideProgramFolder = QStringLiteral(
    "不能从软件自己的文件夹中导入照片：\n%1\n\n请把照片放到别的文件夹 (如桌面)，再导入。");
const QString kDemoQuestion = QStringLiteral("导入软件自带的演示照片？\n\n(照片在软件文件夹中：%1)");
const QString kDemoEmpty = QStringLiteral("演示照片文件夹中没有照片：\n%1");
const QString kRemovableDrive = QStringLiteral(
    "软件正在U盘、移动硬盘等可移动磁盘上运行。\n\n导入照片、抽奖时读照片都会比较慢，"
    "建议把软件文件夹复制到电脑硬盘 (如桌面) 后再用。");
const QString kHelpSelectAll = QStringLiteral(
    "选全部：  点击 {选照片导入} 按钮，在弹出的\n选取窗口中，用鼠标点中任意一个照片，然后\n按 Ctrl+A 键。\n\n ");
const QString kHelpSelectSome = QStringLiteral(
    "间隔选：  点击 {选照片导入} 按钮，在弹出的\n选取窗口中，按住 Ctrl 键，再用鼠标逐个点\n选要导入的照片。\n\n ");
const QString kHelpSelectRange = QStringLiteral(
    "连续选：  点击 {选照片导入} 按钮，在弹出的\n选取窗口中，用鼠标点中第一个照片，然后按\n住 Shift 键，再点中最后一个照片。\n\n ");
const QString kChooserTitle = QStringLiteral("选照片导入");

// The files chosen in the system's chooser, as full paths.
QStringList ChoosePhotoFiles(QWidget* owner) {
    QFileDialog dialog(owner, kChooserTitle);
    dialog.setObjectName(QStringLiteral("photoChooser"));
    // ExistingFiles allows a multiple selection, which the help texts' Ctrl+A, Ctrl-click and
    // Shift-click instructions rely on.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(kPictureFilter);
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    // A cancelled chooser yields an empty list, which ChooseAndImport treats as nothing to do.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

// Both paths are cleaned, so "C:/App/" and "C:/App" compare equal. Appending '/' before startsWith
// keeps a sibling from matching: for the folder C:/App, the path C:/App/photos is inside but
// C:/AppData is not. An empty folder contains nothing.
bool InsideFolder(const QString& path, const QString& folder) {
    const QString p = QDir::cleanPath(path), f = QDir::cleanPath(folder);
    return !f.isEmpty() && (p == f || p.startsWith(f + u'/'));
}

}  // namespace

// --- progress -------------------------------------------------------------------

PhotoProgressDialog::PhotoProgressDialog(QWidget* owner, ImportWorker<PhotoImportResult>& worker, int total)
    : QDialog(owner), worker_(worker), total_(total) {
    setObjectName(QStringLiteral("photoImportProgressDialog"));
    setWindowTitle(QStringLiteral("导入..."));
    // Without a close button, the Cancel button and Esc are the only ways out, and both go through
    // the overridden reject, so the dialog stays up until the worker ends.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeLabel(this, QStringLiteral("导入，正在分析")));
    count_ = MakeLabel(this, QStringLiteral("0 / %1").arg(total_), QStringLiteral("photoCountLabel"));
    count_->setAccessibleName(QStringLiteral("已处理的照片 / 选中的照片"));
    count_->setMinimumWidth(260);
    layout->addWidget(count_);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton* cancel = MakeButton(this, QStringLiteral("cancelButton"), QStringLiteral("取消"));
    connect(cancel, &QPushButton::clicked, this, &PhotoProgressDialog::reject);
    row->addWidget(cancel);
    layout->addLayout(row);
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("progressTimer"));
    timer_->setInterval(250);
    connect(timer_, &QTimer::timeout, this, &PhotoProgressDialog::Poll);
    timer_->start();
}

void PhotoProgressDialog::Poll() {
    // The done count is clamped to total, so the label never reads above the number of chosen
    // photos.
    count_->setText(QStringLiteral("%1 / %2").arg(std::min<int>(worker_.progress().done, total_)).arg(total_));
    // Finished covers both a completed run and a honoured cancel. Import reads the outcome from
    // the worker's result, not from this dialog's return value.
    if (worker_.Finished()) {
        timer_->stop();
        accept();
    }
}

void PhotoProgressDialog::reject() {
    // The workers stop before their next photo; the timer closes the dialog then.
    worker_.Cancel();
}

// --- choosing the photos -------------------------------------------------------------

PhotoImportDialog::PhotoImportDialog(QWidget* owner, ListSettings& settings, EntryList& participants, bool append)
    : QDialog(owner), settings_(settings), participants_(participants), append_(append) {
    setObjectName(append ? QStringLiteral("midEventPhotoImportDialog") : QStringLiteral("photoImportDialog"));
    setWindowTitle(append ? QStringLiteral("中途加名单") : QStringLiteral("导入照片"));

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // In append mode Import uses settings_.photoSize whatever the field holds, so the field shows
    // that value and is read-only.
    size_ = MakeEdit(this, QStringLiteral("photoSizeEdit"),
                     QString::number(append ? settings.photoSize : kDefaultPhotoSize));
    // Three digits are enough for the accepted 100-700 range.
    size_->setMaxLength(3);
    size_->setMaximumWidth(80);
    size_->setReadOnly(append);
    AddFormRow(grid, 0, QStringLiteral("照片导入尺寸:"), size_, QStringLiteral("100-700"));
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    if (!append) layout->addWidget(MakeLabel(this, QStringLiteral("缩小大图, 防止卡顿, 一般不用调.")));
    layout->addWidget(MakeLabel(this, QStringLiteral("显示时自动缩放, 最多可放大2.5倍")));

    QPushButton* choose = MakeButton(this, QStringLiteral("choosePhotosButton"), QStringLiteral("选照片导入\n…"));
    choose->setAccessibleName(QStringLiteral("选照片导入"));
    choose->setDefault(true);
    choose->setMinimumHeight(56);
    layout->addWidget(choose);

    auto* links = new QHBoxLayout;
    links->addWidget(MakeInfoLink(this, QStringLiteral("selectAllHelpLink"), QStringLiteral("选全部:Ctrl+A"), kHelpSelectAll));
    links->addWidget(MakeInfoLink(this, QStringLiteral("selectSomeHelpLink"), QStringLiteral("间隔选"), kHelpSelectSome));
    links->addWidget(MakeInfoLink(this, QStringLiteral("selectRangeHelpLink"), QStringLiteral("连续选"), kHelpSelectRange));
    links->addStretch(1);
    layout->addLayout(links);

    auto* bottom = new QHBoxLayout;
    if (!append)
        bottom->addWidget(MakeActionLink(this, QStringLiteral("demoPhotosLink"), QStringLiteral("导入演示照片"), [this] { ImportDemoPhotos(); }));
    bottom->addStretch(1);
    QPushButton* cancel = MakeButton(this, QStringLiteral("cancelButton"), QStringLiteral("取消"));
    bottom->addWidget(cancel);
    layout->addLayout(bottom);

    connect(choose, &QPushButton::clicked, this, &PhotoImportDialog::ChooseAndImport);
    connect(cancel, &QPushButton::clicked, this, &PhotoImportDialog::reject);
    // The check is deferred so that its notice appears over this dialog once exec has shown it,
    // rather than during construction.
    QTimer::singleShot(250, this, &PhotoImportDialog::NoteRemovableDrive);
}

void PhotoImportDialog::NoteRemovableDrive() {
    if (IsOnRemovableDrive(App().paths.programFolder)) Inform(this, kRemovableDrive);
}

// Accepts only an integer between kMinPhotoSize and kMaxPhotoSize. On refusal it marks the field
// and leaves *size unchanged.
bool PhotoImportDialog::ReadSize(int* size) {
    long long value = 0;
    if (!ValidateIntField(this, QStringLiteral("photoSizeEdit"), false, true, kMinPhotoSize, true, kMaxPhotoSize, &value)) {
        ShowFieldError(this, Refuse(QStringLiteral("photoSizeEdit"), kSizeRefused));
        return false;
    }
    *size = static_cast<int>(value);
    return true;
}

void PhotoImportDialog::ChooseAndImport() {
    int size = 0;
    // The size is checked before the chooser opens, so a bad value never costs the user a file
    // selection.
    if (!ReadSize(&size)) return;
    const QStringList chosen = ChoosePhotoFiles(this);
    if (chosen.isEmpty()) return;
    // The chooser returns files from a single folder, so the first file's folder stands for all of
    // them; only bare file names go into the job.
    const QString folder = QFileInfo(chosen.first()).absolutePath();
    const QString program = App().paths.programFolder;
    if (InsideFolder(folder, program)) {
        Warn(this, kInsideProgramFolder.arg(QDir::toNativeSeparators(program)));
        return;
    }
    QStringList names;
    for (const QString& path : chosen) names << QFileInfo(path).fileName();
    // An empty string means the selection is accepted; any text is shown and nothing is imported.
    const QString refusal = PhotoSelectionRefusal(names, append_);
    if (!refusal.isEmpty()) {
        Warn(this, refusal);
        return;
    }
    Import(folder, names, size);
}

void PhotoImportDialog::ImportDemoPhotos() {
    int size = 0;
    if (!ReadSize(&size)) return;
    const QString folder = App().paths.demoPhotos;
    if (!AskYesNo(this, kDemoQuestion.arg(QDir::toNativeSeparators(RelativeToProgramFolder(folder))))) return;
    int code = 0;
    QStringList names = ListFolderFiles(folder, kPictureSuffixes, &code);
    // On access denied the folder's access is repaired and it is listed once more; a second
    // failure is not retried.
    if (code == ERROR_ACCESS_DENIED) {
        RepairAccess(folder);
        names = ListFolderFiles(folder, kPictureSuffixes, &code);
    }
    // A stable, readable order: the folder's own order is the file system's.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    // Any undecodable demo file stops the whole demo import and closes the dialog, before the
    // empty-folder check.
    for (const QString& name : names) {
        if (IsUndecodablePhotoSuffix(name)) {
            ShowWideMessage(this, UndecodableDemoPhotoText(name), App().title, MB_ICONWARNING, 260);
            reject();
            return;
        }
    }
    // An empty demo folder only informs the user; the dialog stays open for another choice.
    if (names.isEmpty()) {
        Inform(this, kDemoEmpty.arg(QDir::toNativeSeparators(RelativeToProgramFolder(folder))));
        return;
    }
    Import(folder, names, size);
}

void PhotoImportDialog::Import(const QString& folder, const QStringList& names, int size) {
    PhotoImportJob job;
    job.sourceFolder = folder;
    job.names = names;
    job.photoFolder = App().paths.photos;
    job.size = append_ ? settings_.photoSize : size;
    job.append = append_;
    job.settings = settings_;
    // Existing entries are handed to the job only when appending.
    if (append_) job.existing = participants_;

    PhotoImportResult result;
    {
        ImportWorker<PhotoImportResult> worker;
        PhotoProgressDialog progress(this, worker, static_cast<int>(names.size()));
        // The lambda copies job, so the work does not refer to this frame's variable.
        worker.Start([job](ImportProgress& p) { return RunPhotoImport(job, p); }, static_cast<int>(names.size()));
        progress.exec();
        result = worker.Take();
    }
    // Code 1 means success; only then do the settings and participants change.
    if (result.code == 1) ApplyPhotoImport(job, result, settings_, participants_);
    if (!result.message.isEmpty())
        ShowWideMessage(this, result.message, App().title, result.code == 1 ? MB_ICONINFORMATION : MB_ICONWARNING, 260);
    // A failed or cancelled first import empties the photo folder; an append never does.
    if (result.code != 1 && !append_) ClearPhotoFolder(this);
    if (result.code == 1) accept();
    else reject();
}

bool ShowPhotoImportDialog(QWidget* owner, ListSettings& settings, EntryList& participants) {
    // A nonzero eventStarted makes this an append to the running event's list.
    PhotoImportDialog dialog(owner, settings, participants, App().eventStarted != 0);
    return dialog.exec() == QDialog::Accepted;
}

// Forwards to the overload that takes the folder, using the program's photo folder.
void ClearPhotoFolder(QWidget* owner) { ClearPhotoFolder(owner, App().paths.photos); }
