/*
 * Runs export and import of the award workbook from windows. Export asks for a name and makes a
 * new folder of that name, replacing a same-named file only after the user agrees. It writes the
 * workbook into that folder and, when some award has a picture, copies the pictures through an
 * ImportWorker while a small counter dialog polls its progress. Import refuses workbooks inside
 * the program folder, reads the sheet, runs the row checks under a progress dialog and appends the
 * result to the caller's list. It then reports limits, empty imports and picture failures. The
 * failure table can open the folder a picture came from.
 */
#include "features/awards/award_workbook_ui.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/stage_hooks.h"
#include "features/kit/list_dialogs_ui.h"
#include "files/xlsx_book.h"
#include "files/xlsx_reader.h"
#include "model/application.h"
#include "platform/error_codes.h"
#include "platform/messages.h"
#include "platform/open_external_ui.h"
#include "platform/permissions.h"

namespace {

const QString kExportHead = QStringLiteral("- - -  导出奖项设置  - - -\n\n");
const QString kTryElsewhere = QStringLiteral("\n\n尝试导出到其它位置: 例如电脑桌面；");
const QString kNothingToExport = QStringLiteral("奖项列表是空的，没有可导出的奖项。");
const QString kBeforeExport = QStringLiteral(
    "导出奖项设置：\n\n下一步选择位置并输入一个名称，将新建该名称的文件夹，\n"
    "里面有 %1 和 %2 文件夹 (奖品图)。");
const QString kReplaceFile = QStringLiteral("%1\n已有同名的文件：%2\n\n删除这个文件，再新建同名的文件夹？");
const QString kExportedWithFailures = QStringLiteral("有 %1 个奖品图未能导出，其余已导出。");
const QString kExportDone = QStringLiteral("奖项设置已导出到：\n%1");
const QString kImportIntro = QStringLiteral(
    "从 xlsx 导入：   ( Xls 格式的话，另存为 xlsx 即可 )\n\n1. 列头 - 首行是列头\n2. 模板 - "
    "可先导出，参考导出的 xlsx 文件的格式\n3. 七列 - 奖项名、名额、每次抽取数、奖品名、奖品图、列数、字号　   \n ");
const QString kOwnFolder = QStringLiteral("不可从软件自己的文件夹中导入：\n%1\n\n请先把文件复制到别的位置，例如电脑桌面。");
const QString kInvalidWorkbook = QStringLiteral(
    "导入失败：\n%1\n%2\n\n1. 无效的文件或不支持的格式\n2. xls 伪装成 xlsx (不支持 xls)  -  可用 Excel "
    "等打开，另存为 xlsx，再导入");
const QString kUnreadableWorkbook = QStringLiteral("导入失败，文件无法读取：\n%1\n%2\n( %3 )");
const QString kLimitStopped = QStringLiteral("奖项最多 %1 个，已达上限：\n\nXlsx 中有 %2 个奖项，只导入了 %3 个。");
const QString kLimitStoppedEmpty = QStringLiteral("奖项最多 %1 个：\n\nXlsx 中有 %2 个奖项，只导入了前 %3 个。");
const QString kNothingImported = QStringLiteral("Xlsx 中没有奖项 (首行是列头)，未导入任何奖项。");
const QString kImportedWithFailures = QStringLiteral("有 %1 个奖品图未能导入 (奖项已导入)。");
const QString kSelectRowFirst = QStringLiteral("请先选中一行。");
const QString kFileAt = QStringLiteral("文件位置：\n%1");
const QString kFileMissingOpenFolder = QStringLiteral("文件不存在：\n%1\n\n打开其所在的文件夹。");
const QString kFolderMissing = QStringLiteral("文件夹不存在：\n%1");
const QString kRemedy = QStringLiteral(
    "1. 拒绝访问：\n    尝试管理员身份重新运行：\n    用鼠标右键点击软件图标 > 弹出菜单 > 选以管理员身份运行\n\n"
    "2. 被别的程序占用： 关闭相关程序，或重启下电脑再试");

// A function-local static: a chooser set through SetAwardWorkbookChooser replaces both file
// dialogs, and an empty one leaves the real dialogs in use.
AwardWorkbookChooser& Chooser() {
    static AwardWorkbookChooser chooser;
    return chooser;
}

// The save dialog suggests a name and does not prompt about overwriting, because the name becomes
// a folder and ExportAwards deals with an existing file itself.
QString Choose(QWidget* owner, bool save) {
    if (Chooser()) return Chooser()(owner, save);
    if (save)
        return QFileDialog::getSaveFileName(owner, QStringLiteral("导出奖项设置"), QStringLiteral("xxx"), QString(),
                                            nullptr, QFileDialog::DontConfirmOverwrite);
    return QFileDialog::getOpenFileName(owner, QStringLiteral("导入奖项设置"), QString(),
                                        QStringLiteral("表格(xlsx) (*.xlsx)"));
}

// isFolder is written only when the path exists. stat follows links, so a link to a folder counts
// as a folder.
bool Exists(const QString& path, bool* isFolder) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    *isFolder = S_ISDIR(st.st_mode);
    return true;
}

// The picture copy's counter and its cancel.
class PictureExportDialog : public QDialog {
public:
    // There is no close button, so before the worker ends the only way out is Cancel. The dialog
    // accepts itself from the timer once the worker is Finished.
    PictureExportDialog(QWidget* owner, ImportWorker<AwardWorkerResult>& worker, const ImportProgress& progress)
        : QDialog(owner), worker_(worker), progress_(progress) {
        setObjectName(QStringLiteral("prizePictureExportDialog"));
        setWindowTitle(QStringLiteral("导出..."));
        setWindowFlag(Qt::WindowCloseButtonHint, false);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(MakeLabel(this, QStringLiteral("正在导出奖品图")));
        counter_ = MakeLabel(this, QStringLiteral("0"), QStringLiteral("progressLabel"));
        counter_->setMinimumWidth(260);
        layout->addWidget(counter_);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        QPushButton* cancel = MakeButton(this, QStringLiteral("cancelButton"), QStringLiteral("取消"));
        connect(cancel, &QPushButton::clicked, this, &PictureExportDialog::reject);
        row->addWidget(cancel);
        layout->addLayout(row);
        auto* timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("progressTimer"));
        timer->setInterval(250);
        // Every 250 ms the label shows progress.done. Once the worker has finished, accept ends
        // exec in ExportAwards.
        connect(timer, &QTimer::timeout, this, [this, timer] {
            counter_->setText(QString::number(progress_.done.load()));
            if (worker_.Finished()) {
                timer->stop();
                accept();
            }
        });
        timer->start();
    }
    // Cancel only asks the worker to stop. The dialog stays open until the timer sees Finished, so
    // exec returns after the worker is done.
    void reject() override { worker_.Cancel(); }  // ends when the worker has

private:
    // References to the worker and progress owned by ExportAwards, which outlive this dialog's
    // exec.
    ImportWorker<AwardWorkerResult>& worker_;
    const ImportProgress& progress_;
    QLabel* counter_;
};

}  // namespace

void SetAwardWorkbookChooser(AwardWorkbookChooser chooser) { Chooser() = std::move(chooser); }

void ExportAwards(QWidget* owner, const std::vector<Award>& awards) {
    Application& app = App();
    if (awards.empty()) {
        Inform(owner, kNothingToExport);
        return;
    }
    Inform(owner, kBeforeExport.arg(kAwardWorkbookName, kAwardPictureFolder));
    const QString chosen = Choose(owner, true);
    if (chosen.isEmpty()) return;
    const QFileInfo info(chosen);
    // The chosen path is split three ways. Choosing /data/out/xxx gives place /data/out, name xxx,
    // and the folder /data/out/xxx that gets created.
    const QString place = QDir::toNativeSeparators(info.absolutePath());
    const QString name = info.fileName();
    const QString folder = info.absoluteFilePath();
    auto folderFailure = [&](const QString& caption, int code) {
        ShowWideMessage(owner,
                        kExportHead + QStringLiteral("%1：\n%2\n%3\n( %4 )").arg(caption, place, name, SystemErrorText(code)) +
                            kTryElsewhere,
                        app.title, MB_ICONWARNING, 260);
    };
    bool isFolder = false;
    const QByteArray native = QFile::encodeName(folder);
    // Only a non-folder entry of the chosen name is offered for deletion. An existing folder falls
    // through to mkdir, which then fails because the path exists.
    if (Exists(folder, &isFolder) && !isFolder) {
        if (!AskYesNo(owner, kReplaceFile.arg(place, name), true, true)) return;
        RepairAccess(folder);
        if (::unlink(native.constData()) != 0) {
            folderFailure(QStringLiteral("删除同名文件失败"), LastErrorCode());
            return;
        }
    }
    // The folder must be new, so the export never writes into an existing folder.
    if (::mkdir(native.constData(), 0777) != 0) {
        folderFailure(QStringLiteral("文件夹创建失败"), LastErrorCode());
        return;
    }
    const QString workbook = folder + u'/' + kAwardWorkbookName;
    int systemErrno = 0;
    if (const int code = WriteAwardWorkbook(workbook, awards, &systemErrno); code != 0) {
        ::unlink(QFile::encodeName(workbook).constData());  // a failed close leaves half a file
        ShowWideMessage(owner,
                        kExportHead + QStringLiteral("写文件报错：\n%1\n%2\n( %3 )")
                                          .arg(place, name + u'/' + kAwardWorkbookName, XlsxErrorText(code, systemErrno)) +
                            kTryElsewhere,
                        app.title, MB_ICONWARNING, 260);
        return;
    }
    // A non-zero first character means the fixed text is not empty. With no picture at all, no 奖品图
    // folder is made.
    const bool anyPicture = std::any_of(awards.begin(), awards.end(),
                                        [](const Award& a) { return a.prizePicture[0] != 0; });
    if (anyPicture) {
        ImportWorker<AwardWorkerResult> worker;
        // The worker gets its own copies of the awards, the prize path and the folder. Its total
        // is awards.size(), matching one step per award.
        worker.Start([copy = awards, prizes = app.paths.prizePictures, folder](ImportProgress& p) {
            return CopyAwardPictures(copy, prizes, folder, p);
        }, static_cast<int>(awards.size()));
        PictureExportDialog dialog(owner, worker, worker.progress());
        dialog.exec();
        // exec returns only after Finished, so Take gets the complete result, including code 0
        // after a cancel.
        const AwardWorkerResult result = worker.Take();
        if (result.code == -1) ShowWideMessage(owner, result.message, app.title, MB_ICONWARNING, 260);
        // A cancel (0) or a stop (-1) ends here without the done message. The workbook and any
        // pictures already copied stay in the new folder.
        if (result.code != 1) return;
        if (!result.failures.empty()) {
            Warn(owner, kExportedWithFailures.arg(result.failures.size()));
            ShowPictureFailures(owner, true, result.failures, app.paths.prizePictures);
        }
    }
    Inform(owner, kExportDone.arg(QDir::toNativeSeparators(folder)));
}

// Returns how many awards were appended. appended(first, added) is called once, with the first new
// index and the count, and only when at least one award was added.
int ImportAwards(QWidget* owner, std::vector<Award>& awards, const std::function<void(int, int)>& appended) {
    Application& app = App();
    Inform(owner, kImportIntro);
    const QString chosen = Choose(owner, false);
    if (chosen.isEmpty()) return 0;
    const QFileInfo info(chosen);
    const QString programFolder = QDir::cleanPath(app.paths.programFolder);
    // Both paths are cleaned and compared with a trailing '/'. A sibling folder whose name merely
    // starts like the program folder is therefore not refused.
    if (QDir::cleanPath(info.absoluteFilePath()).startsWith(programFolder + u'/')) {
        Warn(owner, kOwnFolder.arg(QDir::toNativeSeparators(programFolder)));
        return 0;
    }
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    const XlsxSheet sheet = ReadXlsxFile(info.absoluteFilePath());
    // CannotOpen shows the system reason. Any other status that is not Ok is reported as an
    // invalid file or an xls renamed to xlsx.
    if (sheet.status == XlsxStatus::CannotOpen) {
        ShowWideMessage(owner, kUnreadableWorkbook.arg(folder, info.fileName(), SystemErrorText(sheet.systemError)),
                        app.title, MB_ICONWARNING, 260);
        return 0;
    }
    if (sheet.status != XlsxStatus::Ok) {
        ShowWideMessage(owner, kInvalidWorkbook.arg(folder, info.fileName()), app.title, MB_ICONWARNING, 260);
        return 0;
    }
    // The rows are checked for duplicates and the limit against this copy, not against the live
    // list.
    const std::vector<Award> working = awards;
    const QString workbookFolder = info.absolutePath();
    const QString prizes = app.paths.prizePictures;
    const std::vector<XlsxRow>& rows = sheet.rows;
    // rows is captured by reference. sheet lives to the end of this function, and RunWithProgress
    // has returned its result before then.
    const AwardWorkerResult result = RunWithProgress<AwardWorkerResult>(
        owner, QStringLiteral("awardImportProgressDialog"),
        [&rows, working, workbookFolder, prizes](ImportProgress& progress) {
            return ImportAwardRows(rows, working, workbookFolder, prizes, progress);
        },
        static_cast<int>(rows.size()));
    if (result.code == -1) ShowWideMessage(owner, result.message, app.title, MB_ICONWARNING, 260);
    if (result.code != 1) return 0;
    const int first = static_cast<int>(awards.size());
    const int added = static_cast<int>(result.awards.size());
    // Awards are appended only after the whole import succeeded, in workbook row order.
    awards.insert(awards.end(), result.awards.begin(), result.awards.end());
    if (added > 0 && appended) appended(first, added);
    // When the list was empty before, the wording says the first awards of the workbook were
    // imported.
    if (result.limitReached)
        Warn(owner, (first == 0 ? kLimitStoppedEmpty : kLimitStopped).arg(kMaxAwards).arg(result.offeredRows).arg(added));
    else if (added == 0)
        Inform(owner, kNothingImported);
    // Picture failures are shown even after the limit warning. Their folder is the workbook's 奖品图,
    // where the pictures were read from.
    if (!result.failures.empty()) {
        Warn(owner, kImportedWithFailures.arg(result.failures.size()));
        ShowPictureFailures(owner, false, result.failures, workbookFolder + u'/' + kAwardPictureFolder);
    }
    return added;
}

// A modal table with one line of row, file and reason per failure. exported only switches the
// object name and texts.
void ShowPictureFailures(QWidget* owner, bool exported, const std::vector<PictureFailure>& failures,
                         const QString& sourceFolder) {
    QDialog dialog(owner);
    dialog.setObjectName(exported ? QStringLiteral("prizePicturesNotExportedDialog") : QStringLiteral("prizePicturesNotImportedDialog"));
    dialog.setWindowTitle(exported ? QStringLiteral(" 下列奖品图未能导出") : QStringLiteral(" 下列奖品图未能导入"));
    auto* layout = new QVBoxLayout(&dialog);
    QLabel* caption =
        MakeLabel(&dialog, exported ? QStringLiteral("下列奖品图未能导出：") : QStringLiteral("下列奖品图未能导入："));
    layout->addWidget(caption);
    auto* table = new QTableWidget(static_cast<int>(failures.size()), 3, &dialog);
    table->setObjectName(QStringLiteral("failedPicturesTable"));
    table->setAccessibleName(caption->text());
    table->setHorizontalHeaderLabels({QStringLiteral("行"), QStringLiteral("奖品图"), QStringLiteral("原因")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < table->rowCount(); ++r) {
        const PictureFailure& f = failures[static_cast<std::size_t>(r)];
        table->setItem(r, 0, new QTableWidgetItem(QString::number(f.row)));
        table->setItem(r, 1, new QTableWidgetItem(f.file));
        table->setItem(r, 2, new QTableWidgetItem(f.reason));
    }
    table->setColumnWidth(0, 50);
    table->setColumnWidth(1, 200);
    table->setMinimumSize(560, 240);
    layout->addWidget(table, 1);

    auto* links = new QHBoxLayout;
    // The lambda captures table, failures and sourceFolder by reference, and all of them live
    // until exec returns.
    links->addWidget(MakeActionLink(&dialog, QStringLiteral("openSourceFolderLink"), QStringLiteral("打开源文件夹"), [&] {
        const int r = table->currentRow();
        // currentRow can stay set while nothing is selected, so both a current row and a selection
        // are required.
        if (r < 0 || table->selectedItems().isEmpty()) {
            Inform(&dialog, kSelectRowFirst);
            return;
        }
        const QString file = sourceFolder + u'/' + failures[static_cast<std::size_t>(r)].file;
        bool isFolder = false;
        // If the file exists, its path is shown and its folder opened. If only the folder exists,
        // the message says the file is missing and the folder is opened. If neither exists, only a
        // warning is shown.
        if (Exists(file, &isFolder)) {
            Inform(&dialog, kFileAt.arg(QDir::toNativeSeparators(file)));
            OpenExternal(QStringLiteral("open"), sourceFolder, QString(), QString());
        } else if (Exists(sourceFolder, &isFolder) && isFolder) {
            Inform(&dialog, kFileMissingOpenFolder.arg(QDir::toNativeSeparators(file)));
            OpenExternal(QStringLiteral("open"), sourceFolder, QString(), QString());
        } else {
            Warn(&dialog, kFolderMissing.arg(QDir::toNativeSeparators(sourceFolder)));
        }
    }));
    links->addWidget(MakeInfoLink(&dialog, QStringLiteral("howToFixLink"), QStringLiteral("解决方法"), kRemedy));
    links->addWidget(MakeActionLink(&dialog, QStringLiteral("minimizeLink"), QStringLiteral("最小化"), [&dialog] { MinimizeProgramWith(&dialog); }));
    links->addStretch(1);
    QPushButton* close = MakeButton(&dialog, QStringLiteral("cancelButton"), QStringLiteral("关闭"));
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    links->addWidget(close);
    layout->addLayout(links);
    dialog.exec();
}
