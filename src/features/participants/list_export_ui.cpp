/*
 * Runs the participant list's export from the UI. For text participants the operator picks xlsx or
 * txt, then a save path; an existing file is deleted only after a Yes, and one file is written by
 * the list-export writers. For photo participants the chosen name becomes a new folder: the name
 * files are written first, then the photos are copied through PhotoCopyDialog, which shows
 * progress and lists unreadable photos. ExportParticipants picks the route from
 * settings.photoMode, and every failure is shown as a warning that ends the export.
 */
#include "features/participants/list_export_ui.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "features/output/export_texts.h"
#include "features/output/list_export.h"
#include "features/kit/list_dialogs_ui.h"
#include "features/kit/photo_export_ui.h"
#include "files/export_files.h"
#include "model/application.h"
#include "platform/error_codes.h"
#include "platform/messages.h"
#include "platform/save_dialog_ui.h"

using namespace export_texts;

namespace {

// xlsx (checked on every opening) or txt. Returns false on cancel.
bool ChooseListFormat(QWidget* owner, bool& asXlsx) {
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("listExportDialog"));
    dialog.setWindowTitle(kListExportCaption);
    auto* format = new QGroupBox(QStringLiteral("格式"), &dialog);
    auto* xlsx = new QRadioButton(QStringLiteral("xlsx"), format);
    xlsx->setObjectName(QStringLiteral("xlsxOption"));
    xlsx->setChecked(true);
    auto* txt = new QRadioButton(QStringLiteral("txt"), format);
    txt->setObjectName(QStringLiteral("txtOption"));
    auto* formatLayout = new QVBoxLayout(format);
    formatLayout->addWidget(xlsx);
    formatLayout->addWidget(txt);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(format);
    layout->addWidget(MakeInfoLink(&dialog, QStringLiteral("multiColumnLink"), kMultiColumnLink, kListMultiColumn), 0,
                      Qt::AlignLeft);
    layout->addLayout(MakeOkCancelRow(&dialog, QStringLiteral("导出")));
    // On cancel asXlsx keeps the caller's value and the caller returns at once.
    if (dialog.exec() != QDialog::Accepted) return false;
    // txt is the only other button in the group, so an unchecked xlsx means txt.
    asXlsx = xlsx->isChecked();
    return true;
}

// Asks before a file is replaced and deletes it; false when it stays.
bool ReplaceExistingFile(QWidget* owner, const ListTarget& target) {
    const QString folder = QDir::toNativeSeparators(target.folder);
    // Any answer but Yes keeps the file and stops the export.
    if (ShowMessage(owner, ListOverwrite(folder, target.name), App().title,
                    MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    // A nonzero code means the delete failed; it is turned into the system's text for the warning.
    if (const int code = RemoveAgreedFile(target.Path())) {
        Warn(owner, kListOverwriteFailed.arg(folder, target.name, SystemErrorText(code)));
        return false;
    }
    return true;
}

void ExportTextList(QWidget* owner, const ListSettings& settings, const EntryList& entries) {
    bool asXlsx = true;
    // The format is asked before the empty check, so an empty list still shows the format dialog
    // first.
    if (!ChooseListFormat(owner, asXlsx)) return;
    if (entries.empty()) {
        Inform(owner, kListEmpty);
        return;
    }
    // Both the default name and the filter follow the chosen format.
    const SaveDialogOptions options =
        asXlsx ? SaveDialogOptions{QStringLiteral("xxx.xlsx"), QStringLiteral("xlsx"),
                                   QStringLiteral("xlsx (*.xlsx)")}
               : SaveDialogOptions{QStringLiteral("xxx.txt"), QStringLiteral("txt"),
                                   QStringLiteral("txt (*.txt)")};
    QString path;
    if (!ChooseSavePath(owner, options, path)) return;
    const QFileInfo info(path);
    const ListTarget target{info.absolutePath(), info.fileName()};
    // A declined or failed delete ends the export before anything is written.
    if (info.exists() && !ReplaceExistingFile(owner, target)) return;
    const ExportLayout layout = LayoutOf(settings);
    QString errorText;
    // On failure each writer leaves the whole message in errorText.
    const bool ok = asXlsx ? ExportParticipantsXlsx(target, layout, entries, errorText)
                           : ExportParticipantsText(target, layout, entries, errorText);
    if (!ok) {
        Warn(owner, errorText);
        return;
    }
    Inform(owner, kListDone);
}

void ExportPhotoList(QWidget* owner, const ListSettings& settings, const EntryList& entries) {
    if (entries.empty()) {
        Inform(owner, kListEmpty);
        return;
    }
    Inform(owner, kListPhotoIntro);
    QString path;
    // No extension and no filter: the chosen name is used as a folder name.
    if (!ChooseSavePath(owner, {QStringLiteral("xxx"), QString(), QString()}, path)) return;
    const QFileInfo info(path);
    const QString place = QDir::toNativeSeparators(info.absolutePath());
    const QString folderName = info.fileName();
    // Only a plain file of that name is offered for deletion; an existing folder goes on to
    // CreateExportFolder.
    if (info.exists() && !info.isDir()) {
        if (ShowMessage(owner, ListReplaceFileQuestion(place, folderName), App().title,
                        MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
        if (const int code = RemoveAgreedFile(path)) {
            Warn(owner, kListFrame.arg(kDeleteFailed, place, folderName, SystemErrorText(code)));
            return;
        }
    }
    // A nonzero code means the folder could not be made; nothing has been written yet.
    if (const int code = CreateExportFolder(path, false)) {
        Warn(owner, kListFrame.arg(kListFolderStep, place, folderName, SystemErrorText(code)));
        return;
    }
    const ExportLayout layout = LayoutOf(settings);
    QString errorText;
    // The name files come before the photo plan, so a failure here ends the export before any
    // photo is copied.
    if (!ExportPhotoListFiles(place, folderName, layout, entries, errorText)) {
        Warn(owner, errorText);
        return;
    }
    const ListPhotoPlan plan =
        PlanListPhotos(layout, entries, App().paths.photos, place, folderName);
    // total is captured by value for the progress text; plan is captured by reference, and it
    // outlives dialog.exec().
    const int total = int(plan.photos.size());
    PhotoCopyDialog dialog(
        owner, QStringLiteral("listPhotoCopyDialog"), kListPhotosCaption, kListPhotosLabel,
        [&plan](PhotoExportState& state) { RunListPhotoExport(plan, state); },
        [total](int counter) { return ListProgress(counter, total); },
        [&plan](QDialog* self, PhotoExportState& state) {
            // Runs when the copy has ended; a message is shown whether or not the run reached its
            // end.
            if (!state.message.isEmpty()) Warn(self, state.message);
            // A run that did not reach its end shows only its message, with no summary.
            if (!state.ranToEnd) return;
            if (!state.unreadable.empty()) {
                // anyCopied picks between the text for some photos missing and the one for none
                // copied.
                Warn(self, state.anyCopied ? kSomeUnreadable : kNoneReadable);
                // The unreadable list is moved out of the state into the list dialog.
                ShowUnreadablePhotos(self, kListUnreadable, std::move(state.unreadable),
                                     plan.photoFolder);
            } else {
                Inform(self, ListPhotosDone(QDir::toNativeSeparators(
                                 QDir(plan.place).filePath(plan.folderName))));
            }
        });
    dialog.exec();
}

}  // namespace

void ExportParticipants(QWidget* owner, const ListSettings& settings, const EntryList& entries) {
    if (settings.photoMode)
        ExportPhotoList(owner, settings, entries);
    else
        ExportTextList(owner, settings, entries);
}
