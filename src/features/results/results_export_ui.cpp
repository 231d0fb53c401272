/*
 * Builds the results export dialog and runs the export behind it. The dialog offers the list boxes
 * (winners always on and fixed; abandoned and pool enabled only when they have entries) and an
 * xlsx/txt choice, and it rewires the export button so the dialog stays open until Export
 * finishes. Export stores the choices in the process-wide ExportChoices, counts what will be
 * written, asks for a path, creates the folder through MakeExportFolder and writes the files with
 * ExportResultFiles. In photo mode the dialog only sets photosPending_ and accepts.
 * ShowExportDialog then reads job() and used() and runs the photo copy in RunResultsPhotoExport.
 */
#include "features/results/results_export_ui.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "features/output/export_texts.h"
#include "features/kit/list_dialogs_ui.h"
#include "features/kit/photo_export_ui.h"
#include "files/export_files.h"
#include "model/application.h"
#include "platform/error_codes.h"
#include "platform/messages.h"
#include "platform/save_dialog_ui.h"

using namespace export_texts;

namespace {

// Warnings here carry a folder path and system error text, so they use the wide message box under
// the application title.
void WarnWide(QWidget* owner, const QString& text) {
    ShowWideMessage(owner, text, App().title, MB_ICONWARNING, 260);
}

QCheckBox* MakeCheck(QWidget* parent, const QString& name, const QString& text) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

}  // namespace

ResultsExportDialog::ResultsExportDialog(QWidget* owner, const DrawState& state)
    : QDialog(owner), state_(state) {
    setObjectName(QStringLiteral("resultsExportDialog"));
    setWindowTitle(kExportCaption);
    const ExportChoices& choices = CurrentExportChoices();

    auto* lists = new QGroupBox(QStringLiteral("导出哪些名单"), this);
    QCheckBox* winners = MakeCheck(lists, QStringLiteral("winnersCheck"), kHeadWinners);
    winners->setChecked(true);
    winners->setEnabled(false);
    abandoned_ = MakeCheck(lists, QStringLiteral("abandonedCheck"), kHeadAbandoned);
    // The stored preference is applied only when the abandoned list has entries. Otherwise the box
    // starts disabled and unchecked, and Export leaves the preference untouched.
    const bool anyAbandoned = CountEntries(state.abandoned) > 0;
    abandoned_->setEnabled(anyAbandoned);
    abandoned_->setChecked(anyAbandoned && choices.includeAbandoned);
    pool_ = MakeCheck(lists, QStringLiteral("poolCheck"), kHeadPool);
    pool_->setEnabled(!state.pool.empty());
    pool_->setChecked(!state.pool.empty() && choices.includeRemaining);
    auto* listsLayout = new QVBoxLayout(lists);
    listsLayout->addWidget(winners);
    listsLayout->addWidget(abandoned_);
    listsLayout->addWidget(pool_);

    auto* format = new QGroupBox(QStringLiteral("格式"), this);
    xlsx_ = new QRadioButton(QStringLiteral(" xlsx"), format);
    xlsx_->setObjectName(QStringLiteral("xlsxOption"));
    txt_ = new QRadioButton(QStringLiteral(" txt"), format);
    txt_->setObjectName(QStringLiteral("txtOption"));
    (choices.asXlsx ? xlsx_ : txt_)->setChecked(true);
    auto* formatLayout = new QVBoxLayout(format);
    formatLayout->addWidget(xlsx_);
    formatLayout->addWidget(txt_);
    formatLayout->addWidget(MakeInfoLink(format, QStringLiteral("multiColumnLink"), kMultiColumnLink, kMultiColumn));
    formatLayout->addStretch(1);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(lists, 1);
    boxes->addWidget(format, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(MakeLabel(this, kExportIntro1));
    layout->addWidget(MakeLabel(this, kExportIntro2));
    auto* row = MakeOkCancelRow(this, QStringLiteral("导出"));
    layout->addLayout(row);
    // "导出" runs the export; the dialog closes only when it is done.
    QPushButton* ok = findChild<QPushButton*>(QStringLiteral("okButton"));
    // Without the disconnect the same click would also accept the dialog, so it could close even
    // when the path is cancelled or the export fails.
    disconnect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ok, &QPushButton::clicked, this, &ResultsExportDialog::Export);

    // state_ refers to the caller's DrawState, and job_ keeps pointers to it and to App().awards.
    // The job is only valid while that state lives, which holds because ShowExportDialog uses the
    // dialog within its own scope.
    job_.state = &state_;
    job_.awards = &App().awards;
    job_.layout = LayoutOf(App().listSettings);
}

// Splits the chosen path into place (with native separators) and folderName, which both messages
// and the job use. When a plain file occupies the path, it asks before deleting it. A declined
// question returns false with the dialog still open. A failed delete or a failed folder creation
// warns and rejects the whole dialog. Returns true only when the folder was created.
bool ResultsExportDialog::MakeExportFolder(const QString& path) {
    const QFileInfo info(path);
    job_.place = QDir::toNativeSeparators(info.absolutePath());
    job_.folderName = info.fileName();
    if (info.exists() && !info.isDir()) {
        if (ShowMessage(this, ReplaceFileQuestion(job_.place, job_.folderName), App().title,
                        MB_YESNO | MB_ICONWARNING) != IDYES)
            return false;
        // A nonzero result is a system error code, turned into text for the warning.
        if (const int code = RemoveAgreedFile(path)) {
            WarnWide(this, kResultsFolderFrame.arg(kDeleteFailed, job_.place, job_.folderName,
                                                   SystemErrorText(code)));
            reject();
            return false;
        }
    }
    if (const int code = CreateExportFolder(path, false)) {
        WarnWide(this, kResultsFolderFrame.arg(kFolderFailed, job_.place, job_.folderName,
                                               SystemErrorText(code)));
        reject();
        return false;
    }
    return true;
}

void ResultsExportDialog::Export() {
    ExportChoices& choices = CurrentExportChoices();
    // A box disabled for want of entries is no choice: the preference stays for next time.
    if (abandoned_->isEnabled()) choices.includeAbandoned = abandoned_->isChecked();
    if (pool_->isEnabled()) choices.includeRemaining = pool_->isChecked();
    choices.asXlsx = xlsx_->isChecked();
    // What is actually written follows the boxes, not the stored preference; a disabled box is
    // always unchecked here.
    const bool withAbandoned = abandoned_->isChecked();
    const bool withPool = pool_->isChecked();

    // With 5 winners, 2 abandoned (checked) and 10 in the pool (unchecked), count is 7 and what
    // joins the two headings with '、'. A total of 0 stops before any path is asked for.
    int count = CountEntries(state_.winners);
    QStringList what{kHeadWinners};
    if (withAbandoned) {
        count += CountEntries(state_.abandoned);
        what << kHeadAbandoned;
    }
    if (withPool) {
        count += int(state_.pool.size());
        what << kHeadPool;
    }
    if (count == 0) {
        Inform(this, kNothingToExport);
        return;
    }
    Inform(this, AboutToExport(count, what.join(u'、'), choices.asXlsx));
    QString path;
    // Cancelling the save dialog keeps the export dialog open; the choices stored above stay
    // stored.
    if (!ChooseSavePath(this, {QStringLiteral("xxx"), QString(), QString()}, path)) return;
    if (!MakeExportFolder(path)) return;

    job_.asXlsx = choices.asXlsx;
    // used_ records what this export really included, which can differ from the preference when a
    // box was disabled; PlanPhotoExport reads it later.
    used_ = choices;
    used_.includeAbandoned = withAbandoned;
    used_.includeRemaining = withPool;
    QString errorText;
    if (!ExportResultFiles(job_, used_, errorText)) {
        WarnWide(this, errorText);
        reject();
        return;
    }
    // In photo mode the completion message waits: the photo copy runs after exec returns, and its
    // closing handler reports the folder.
    if (job_.layout.photoMode) {
        photosPending_ = true;
        accept();
        return;
    }
    Inform(this, ExportDone(QDir::toNativeSeparators(job_.Folder())));
    accept();
}

// Runs the photo copy in PhotoCopyDialog with three callbacks: the work, a progress text for each
// counter value, and the closing handler. plan is captured by reference, which holds because exec
// is synchronous. The closing handler shows any error message first and stops there unless the
// copy ran to the end. It then reports either the unreadable photos or the finished folder.
void RunResultsPhotoExport(QWidget* owner, const PhotoExportPlan& plan) {
    PhotoCopyDialog dialog(
        owner, QStringLiteral("resultsPhotoCopyDialog"), QStringLiteral("导出..."), QString(),
        [&plan](PhotoExportState& state) { RunPhotoExport(plan, state); },
        [&plan](int counter) { return PhotoProgressText(plan, counter); },
        [&plan](QDialog* self, PhotoExportState& state) {
            if (!state.message.isEmpty()) WarnWide(self, state.message);
            if (!state.ranToEnd) return;
            if (!state.unreadable.empty()) {
                ShowMessage(self, state.anyCopied ? kSomeUnreadable : kNoneReadable, App().title,
                            MB_ICONWARNING);
                // state.unreadable is moved into the list dialog; the state is not read after
                // this.
                ShowUnreadablePhotos(self, kResultsUnreadable, std::move(state.unreadable),
                                     plan.photoFolder);
            } else {
                Inform(self, PhotosDone(QDir::toNativeSeparators(
                                 QDir(plan.place).filePath(plan.folderName))));
            }
        });
    dialog.exec();
}

void ShowExportDialog(QWidget* owner, const DrawState& state) {
    ResultsExportDialog dialog(owner, state);
    // The photo copy follows only an accepted export that set photosPending; the dialog is still
    // in scope, so job() and used() are valid for PlanPhotoExport.
    if (dialog.exec() != QDialog::Accepted || !dialog.photosPending()) return;
    RunResultsPhotoExport(owner, PlanPhotoExport(dialog.job(), dialog.used(), App().paths.photos));
}
