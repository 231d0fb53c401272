/*
 * Writes the participant list out of the program in two forms. For text participants it writes one
 * text or xlsx file. For photo participants it writes a new folder holding two name files and
 * copies of the photos. Text files are built whole in memory and written as UTF-16 with a BOM.
 * Xlsx files go through XlsxBook, whose Close reports success as 0. The photo branch runs in three
 * steps: ExportPhotoListFiles, then PlanListPhotos, then RunListPhotoExport, which copies each
 * photo through CopyListPhoto and records progress, cancellation, unreadable sources and the
 * stopping message in the shared PhotoExportState. A failure never throws; it becomes a formatted
 * message in errorText or state.message.
 */
#include "features/output/list_export.h"

#include <QDir>

#include "features/output/export_texts.h"
#include "files/export_files.h"
#include "files/xlsx_book.h"
#include "platform/error_codes.h"
#include "platform/permissions.h"

using namespace export_texts;

namespace {

// The native separator is used only in the paths shown in messages. The paths actually opened are
// joined with '/'.
const QChar kSep = QDir::separator();

// Takes the heading by value and appends to it. Every entry gets a CRLF, the last one included, so
// an empty list gives just the heading.
QString Lines(const ExportLayout& layout, const EntryList& entries, QString out) {
    for (const ParticipantEntry& e : entries) {
        out += ExportedName(layout, e);
        out += QStringLiteral("\r\n");
    }
    return out;
}

// The create-step frame is chosen when the file could not be created, and the write-step frame for
// any later failure. Both take the folder, the name and the system error text.
bool WriteTextFile(const QString& path, const QString& text, const QString& createFrame,
                   const QString& writeFrame, const QString& folder, const QString& name,
                   QString& errorText) {
    const FileWriteResult r = WriteWholeFile(path, Utf16WithBom(text));
    if (r.step == FileWriteResult::kDone) return true;
    errorText = (r.step == FileWriteResult::kCreate ? createFrame : writeFrame)
                    .arg(folder, name, SystemErrorText(r.code));
    return false;
}

}  // namespace

QString ParticipantListText(const ExportLayout& layout, const EntryList& entries) {
    return Lines(layout, entries,
                 NeedsAlignmentNote(layout) ? kListAlignedHeading : kListPlainHeading);
}

// In photo mode ExportedName gives the photo's file name up to its last dot, so each line is one
// photo name.
QString PhotoListText(const ExportLayout& layout, const EntryList& entries) {
    return Lines(layout, entries, QString());
}

QString ListTarget::Path() const { return QDir(folder).filePath(name); }

bool ExportParticipantsText(const ListTarget& target, const ExportLayout& layout,
                            const EntryList& entries, QString& errorText) {
    return WriteTextFile(target.Path(), ParticipantListText(layout, entries), kListCreateFailed,
                         kListWriteBroke, QDir::toNativeSeparators(target.folder), target.name,
                         errorText);
}

// Row 0 holds the heading, merged across all cells when there is more than one. For example, three
// columns merge columns 0 to 2. Entries start at row 1. Right-aligned cells are written as
// kNumber, and the rest as kText.
bool ExportParticipantsXlsx(const ListTarget& target, const ExportLayout& layout,
                            const EntryList& entries, QString& errorText) {
    XlsxBook book(target.Path());
    const int n = CellCount(layout);
    if (n > 1)
        book.Merge(0, 0, n - 1, kListHeading, XlsxBook::kHeader);
    else
        book.Write(0, 0, kListHeading, XlsxBook::kHeader);
    // Reused for every entry, since ExportedCells resizes it to n each time.
    std::vector<ExportCell> cells;
    int row = 1;
    for (const ParticipantEntry& e : entries) {
        ExportedCells(layout, e, cells);
        for (int c = 0; c < n; ++c)
            book.Write(row, c, cells[std::size_t(c)].text,
                       cells[std::size_t(c)].right ? XlsxBook::kNumber : XlsxBook::kText);
        ++row;
    }
    const int code = book.Close();
    if (code == 0) return true;
    errorText = kListXlsxFailed.arg(QDir::toNativeSeparators(target.folder), target.name,
                                    XlsxErrorText(code, book.SystemErrno()));
    return false;
}

// The xlsx is written only after the text file succeeds. It has no heading, so names start at row
// 0. Messages show the place as given and the file as folderName, the native separator and the
// file name.
bool ExportPhotoListFiles(const QString& place, const QString& folderName,
                          const ExportLayout& layout, const EntryList& entries,
                          QString& errorText) {
    const QString folder = QDir(place).filePath(folderName);
    const FileWriteResult r =
        WriteWholeFile(folder + u'/' + kListTextFile, Utf16WithBom(PhotoListText(layout, entries)));
    if (r.step != FileWriteResult::kDone) {
        errorText =
            kListFrame.arg(r.step == FileWriteResult::kCreate ? kListTextStep : kListTextBroke,
                           place, folderName + kSep + kListTextFile, SystemErrorText(r.code));
        return false;
    }
    XlsxBook book(folder + u'/' + kListXlsxFile);
    int row = 0;
    for (const ParticipantEntry& e : entries)
        book.Write(row++, 0, ExportedName(layout, e), XlsxBook::kText);
    const int code = book.Close();
    if (code == 0) return true;
    errorText = kListXlsxFrame.arg(place, folderName + kSep + kListXlsxFile, XlsxErrorText(code, book.SystemErrno()));
    return false;
}

// Each copy pairs the stored photo file name, used as the source, with its exported name, used as
// the target. For example, "a.b.lx" is copied to "a.b".
ListPhotoPlan PlanListPhotos(const ExportLayout& layout, const EntryList& entries,
                             const QString& photoFolder, const QString& place,
                             const QString& folderName) {
    ListPhotoPlan plan{photoFolder, place, folderName, {}};
    plan.photos.reserve(entries.size());
    for (const ParticipantEntry& e : entries)
        plan.photos.push_back({FixedText(e.photoFile), ExportedName(layout, e)});
    return plan;
}

void RunListPhotoExport(const ListPhotoPlan& plan, PhotoExportState& state) {
    RepairAccess(plan.photoFolder);
    // The photo sub-folder sits inside place/folderName.
    const QString photos = QDir(plan.place).filePath(plan.folderName) + u'/' + kListPhotoFolder;
    // A nonzero return is the error code. In that case nothing is copied and ranToEnd stays false.
    if (const int code = CreateExportFolder(photos, true)) {
        state.message = kListPhotoFolderFrame.arg(
            plan.place, plan.folderName + kSep + kListPhotoFolder, SystemErrorText(code));
        return;
    }
    for (const PhotoCopy& photo : plan.photos) {
        // Cancellation is checked before each photo, so the export stops between copies and leaves
        // ranToEnd false.
        if (state.cancel) return;
        // The row number is the shared counter after its increment. With the counter starting at
        // 0, the first photo is row 1.
        const int row = ++state.counter;
        QString errorText;
        if (!CopyListPhoto(plan, row, plan.photoFolder + u'/' + photo.source,
                           photos + u'/' + photo.name, state, errorText)) {
            state.message = errorText;
            return;
        }
    }
    // Set only when every photo was either copied or recorded as unreadable.
    state.ranToEnd = true;
}

bool CopyListPhoto(const ListPhotoPlan& plan, int rowNumber, const QString& source,
                   const QString& target, PhotoExportState& state, QString& errorText) {
    // If the target has no '/', lastIndexOf gives -1, so the whole target is used.
    const QString photoName = target.mid(target.lastIndexOf(u'/') + 1);
    const QString shown = plan.folderName + kSep + kListPhotoFolder + kSep + photoName;
    const FileCopyResult r = CopyIntoNewFile(source, target);
    switch (r.outcome) {
        case FileCopyResult::kCopied:
            state.anyCopied = true;
            return true;
        // A missing or unreadable source is recorded and the run goes on. Only a failure on the
        // target side stops the export.
        case FileCopyResult::kSourceMissing:
            state.unreadable.push_back(
                {photoName, kSourceMissing, QString(), rowNumber, source, target});
            return true;
        case FileCopyResult::kSourceUnreadable:
        case FileCopyResult::kReadFailed:
            state.unreadable.push_back(
                {photoName, SystemErrorText(r.code), QString(), rowNumber, source, target});
            return true;
        case FileCopyResult::kCreateFailed:
            errorText = kListRowCreateFrame.arg(QString::number(rowNumber), plan.place, shown,
                                                SystemErrorText(r.code));
            return false;
        case FileCopyResult::kWriteFailed:
            errorText = kListRowWriteFrame.arg(QString::number(rowNumber), plan.place, shown,
                                               SystemErrorText(r.code));
            return false;
    }
    // Reached only for an outcome outside the cases above, which stops the copy without setting
    // errorText.
    return false;
}
