/*
 * Writes a draw's results into an export folder, either as UTF-16 text files with a byte order
 * mark or as xlsx workbooks, and copies entry photos into per-group subfolders. ExportResultFiles
 * writes the all-awards file, then one file per award, then the abandoned and remaining lists as
 * the choices allow, and stops at the first failure with its message in errorText. Photo export
 * has two steps: PlanPhotoExport builds the groups and totals, then RunPhotoExport copies them.
 * Both fill a PhotoExportState whose cancel flag, counter, message and list of unreadable photos
 * the caller reads. The counter jumps to a fixed base at the start of each phase, which lets
 * PhotoProgressText tell the phases apart.
 */
#include "features/output/results_export.h"

#include <QDir>

#include "features/output/export_texts.h"
#include "engine/record_log.h"
#include "engine/record_verify.h"
#include "files/export_files.h"
#include "files/xlsx_book.h"
#include "platform/error_codes.h"
#include "platform/permissions.h"

using namespace export_texts;

namespace {

// The native separator is used only in paths shown in messages; files are opened with '/'.
const QChar kSep = QDir::separator();

// Returns the prize name of the award in the job's award list, or empty when the award is not
// found.
QString PrizeOf(const ResultsExport& job, const QString& awardName) {
    const int i = FindAward(*job.awards, awardName);
    return i < 0 ? QString() : FixedText((*job.awards)[std::size_t(i)].prizeName);
}

// Header line, note, separator and one line per entry of one award.
void AppendAward(QString& out, const ResultsExport& job, const AwardNode& node,
                 const QString& prefix) {
    const QString name = FixedText(node.awardName);
    const QString prize = PrizeOf(job, name);
    // The header reads name, count and 名, with ，prize added only when a prize exists. Lines end
    // with CRLF.
    out += prefix + name + QStringLiteral("： ") + QString::number(node.entries.size()) + u'名';
    if (!prize.isEmpty()) out += u'，' + prize;
    out += QStringLiteral("\r\n");
    if (NeedsAlignmentNote(job.layout)) out += kAlignmentNote;
    out += kSeparator;
    for (const ParticipantEntry& e : node.entries) {
        out += ExportedName(job.layout, e);
        out += QStringLiteral("\r\n");
    }
}

QString AwardsText(const ResultsExport& job, const AwardList& list, const QString& prefix) {
    QString out;
    for (const AwardNode& node : list) {
        AppendAward(out, job, node, prefix);
        // Awards are separated by a blank line.
        out += QStringLiteral("\r\n\r\n");
    }
    return out;
}

QString ShownFile(const ResultsExport& job, const QString& fileName) {
    return job.folderName + kSep + fileName;
}

// Writes the text as a whole file. On failure the message names the step that failed: a failed
// create reads as a first-file failure only when first is set, and a failure after the create
// reads as broken writing.
bool WriteText(const ResultsExport& job, const QString& fileName, const QString& text, bool first,
               QString& errorText) {
    const FileWriteResult r = WriteWholeFile(job.Folder() + u'/' + fileName, Utf16WithBom(text));
    if (r.step == FileWriteResult::kDone) return true;
    const QString caption = r.step == FileWriteResult::kCreate
                                ? (first ? kWriteFailed : kLaterWriteFailed)
                                : kWriteBroke;
    errorText =
        kResultsFrame.arg(caption, job.place, ShownFile(job, fileName), SystemErrorText(r.code));
    return false;
}

bool CloseBook(const ResultsExport& job, XlsxBook& book, const QString& fileName,
               QString& errorText) {
    const int code = book.Close();
    if (code == 0) return true;
    errorText = kResultsXlsxFrame.arg(job.place, ShownFile(job, fileName), XlsxErrorText(code, book.SystemErrno()));
    return false;
}

// Cells marked right-aligned are written in the number format, and all others as text.
XlsxBook::Format FormatOf(const ExportCell& cell) {
    return cell.right ? XlsxBook::kNumber : XlsxBook::kText;
}

// A header cell that spans `width` columns from `column`.
void WriteHeader(XlsxBook& book, int column, int width, const QString& text) {
    // A width above 1 merges the header over columns column to column + width - 1; otherwise one
    // cell is written.
    if (width > 1)
        book.Merge(0, column, column + width - 1, text, XlsxBook::kHeader);
    else
        book.Write(0, column, text, XlsxBook::kHeader);
}

// Winners: award, prize, number within the award, then the entry's cells.
bool WriteWinnersBook(const ResultsExport& job, const AwardNode* only, const QString& fileName,
                      QString& errorText) {
    // Row 0 is the header. Columns 0 to 2 hold award, prize and number, and the entry's cells
    // start at column 3. only limits the book to one award node, matched by address.
    XlsxBook book(job.Folder() + u'/' + fileName);
    const int n = CellCount(job.layout);
    book.Write(0, 0, kHeadAward, XlsxBook::kHeader);
    book.Write(0, 1, kHeadPrize, XlsxBook::kHeader);
    book.Write(0, 2, kHeadNumber, XlsxBook::kHeader);
    WriteHeader(book, 3, n, kHeadWinners);
    std::vector<ExportCell> cells;
    int row = 1;
    for (const AwardNode& node : job.state->winners) {
        if (only && &node != only) continue;
        const QString name = FixedText(node.awardName);
        const QString prize = PrizeOf(job, name);
        int number = 0;
        for (const ParticipantEntry& e : node.entries) {
            book.Write(row, 0, name, XlsxBook::kText);
            book.Write(row, 1, prize, XlsxBook::kText);
            // Numbers restart at 1 for each award.
            book.WriteNumber(row, 2, ++number, XlsxBook::kNumber);
            ExportedCells(job.layout, e, cells);
            for (int c = 0; c < n; ++c)
                book.Write(row, 3 + c, cells[std::size_t(c)].text, FormatOf(cells[std::size_t(c)]));
            ++row;
        }
    }
    // The fingerprint goes only into the all-awards book, two rows below the last entry so that
    // one row stays blank.
    if (const QString fingerprint = RecordFingerprint(); !only && !fingerprint.isEmpty()) {
        book.Write(row + 1, 0, FingerprintLabel(), XlsxBook::kText);
        book.Write(row + 1, 1, fingerprint, XlsxBook::kText);
    }
    return CloseBook(job, book, fileName, errorText);
}

}  // namespace

// One set of choices per process, created on the first call and shared by every caller.
ExportChoices& CurrentExportChoices() {
    static ExportChoices choices;
    return choices;
}

QString ResultsExport::Folder() const { return QDir(place).filePath(folderName); }

// Total entries across all nodes of a list.
int CountEntries(const AwardList& list) {
    int n = 0;
    for (const AwardNode& node : list) n += int(node.entries.size());
    return n;
}

QString AllAwardsText(const ResultsExport& job) {
    QString out = AwardsText(job, job.state->winners, QString());
    // Pins the export to the draw record's entry it was taken at.
    if (const QString fingerprint = RecordFingerprint(); !fingerprint.isEmpty())
        out += FingerprintLabel() + QStringLiteral("： ") + fingerprint + QStringLiteral("\r\n");
    return out;
}

// node indexes job.state->winners and must be in range.
QString AwardText(const ResultsExport& job, int node) {
    QString out;
    AppendAward(out, job, job.state->winners[std::size_t(node)], QString());
    return out;
}

QString AbandonedText(const ResultsExport& job) {
    return AwardsText(job, job.state->abandoned, QStringLiteral("[弃奖]"));
}

// Count header, optional alignment note, separator, then one line per remaining entry. No
// fingerprint is added.
QString PoolText(const ResultsExport& job) {
    QString out = kPoolFile + QStringLiteral("： ") + QString::number(job.state->pool.size()) +
                  QStringLiteral("名\r\n");
    if (NeedsAlignmentNote(job.layout)) out += kAlignmentNote;
    out += kSeparator;
    for (const ParticipantEntry& e : job.state->pool) {
        out += ExportedName(job.layout, e);
        out += QStringLiteral("\r\n");
    }
    return out;
}

bool ExportAllAwards(const ResultsExport& job, QString& errorText) {
    if (!job.asXlsx)
        return WriteText(job, kAllAwardsFile + QStringLiteral(".txt"), AllAwardsText(job), true,
                         errorText);
    return WriteWinnersBook(job, nullptr, kAllAwardsFile + QStringLiteral(".xlsx"), errorText);
}

bool ExportAward(const ResultsExport& job, const QString& awardName, QString& errorText) {
    const int node = FindNode(job.state->winners, awardName);
    // An award with no node in the winners list writes nothing and counts as success.
    if (node < 0) return true;
    // The file is named after the node's own award name, not after the name passed in.
    const QString name = FixedText(job.state->winners[std::size_t(node)].awardName);
    if (!job.asXlsx)
        return WriteText(job, name + QStringLiteral(".txt"), AwardText(job, node), false,
                         errorText);
    return WriteWinnersBook(job, &job.state->winners[std::size_t(node)],
                            name + QStringLiteral(".xlsx"), errorText);
}

bool ExportAbandoned(const ResultsExport& job, QString& errorText) {
    if (!job.asXlsx)
        return WriteText(job, kAbandonedFile + QStringLiteral(".txt"), AbandonedText(job), false,
                         errorText);
    const QString fileName = kAbandonedFile + QStringLiteral(".xlsx");
    XlsxBook book(job.Folder() + u'/' + fileName);
    const int n = CellCount(job.layout);
    book.Write(0, 0, kHeadAbandonedAward, XlsxBook::kHeader);
    WriteHeader(book, 1, n, kHeadAbandoned);
    // A header-styled empty cell above the column that holds the abandoned mark.
    book.Write(0, n + 1, QString(), XlsxBook::kHeader);
    std::vector<ExportCell> cells;
    int row = 1;
    for (const AwardNode& node : job.state->abandoned) {
        const QString name = FixedText(node.awardName);
        for (const ParticipantEntry& e : node.entries) {
            book.Write(row, 0, name, XlsxBook::kText);
            ExportedCells(job.layout, e, cells);
            for (int c = 0; c < n; ++c)
                book.Write(row, 1 + c, cells[std::size_t(c)].text, FormatOf(cells[std::size_t(c)]));
            book.Write(row, n + 1, kAbandonedMark, XlsxBook::kText);
            ++row;
        }
    }
    return CloseBook(job, book, fileName, errorText);
}

bool ExportPool(const ResultsExport& job, QString& errorText) {
    if (!job.asXlsx)
        return WriteText(job, kPoolFile + QStringLiteral(".txt"), PoolText(job), false, errorText);
    const QString fileName = kPoolFile + QStringLiteral(".xlsx");
    XlsxBook book(job.Folder() + u'/' + fileName);
    const int n = CellCount(job.layout);
    WriteHeader(book, 0, n, kHeadPool);
    std::vector<ExportCell> cells;
    int row = 1;
    for (const ParticipantEntry& e : job.state->pool) {
        ExportedCells(job.layout, e, cells);
        for (int c = 0; c < n; ++c)
            book.Write(row, c, cells[std::size_t(c)].text, FormatOf(cells[std::size_t(c)]));
        ++row;
    }
    return CloseBook(job, book, fileName, errorText);
}

// The winners files are written only when there are winners, the abandoned file only when some
// node has entries, and the pool file only when the pool is not empty.
bool ExportResultFiles(const ResultsExport& job, const ExportChoices& choices, QString& errorText) {
    const DrawState& s = *job.state;
    if (!s.winners.empty()) {
        if (!ExportAllAwards(job, errorText)) return false;
        for (const AwardNode& node : s.winners)
            if (!ExportAward(job, FixedText(node.awardName), errorText)) return false;
    }
    if (choices.includeAbandoned && CountEntries(s.abandoned) > 0 &&
        !ExportAbandoned(job, errorText))
        return false;
    if (choices.includeRemaining && !s.pool.empty() && !ExportPool(job, errorText)) return false;
    return true;
}

// --- photos -----------------------------------------------------------------------

namespace {

// Each photo is copied from its stored file name to a target named after the entry's exported
// name.
PhotoGroup MakeGroup(const ResultsExport& job, const QString& folder, const QString& label,
                     const EntryList& entries) {
    PhotoGroup group{folder, label, {}};
    group.photos.reserve(entries.size());
    for (const ParticipantEntry& e : entries)
        group.photos.push_back({FixedText(e.photoFile), ExportedName(job.layout, e)});
    return group;
}

// Creates place/folderName/folder. On failure the message shows that folder relative to the place,
// with native separators.
bool MakeGroupFolder(const PhotoExportPlan& plan, const QString& folder, PhotoExportState& state) {
    const int code =
        CreateExportFolder(QDir(plan.place).filePath(plan.folderName) + u'/' + folder, true);
    if (code == 0) return true;
    state.message = kResultsGroupFolderFrame.arg(
        kGroupFolderFailed, plan.place, plan.folderName + kSep + QDir::toNativeSeparators(folder),
        SystemErrorText(code));
    return false;
}

// false: stopped (cancelled, or a failure with its message).
bool RunGroups(const PhotoExportPlan& plan, const std::vector<PhotoGroup>& groups,
               PhotoExportState& state) {
    const QString exportFolder = QDir(plan.place).filePath(plan.folderName);
    // Each group's folder is created before its photos. cancel is checked before every copy, and
    // the counter rises after each copy that returns true, including photos listed as unreadable.
    for (const PhotoGroup& group : groups) {
        if (!MakeGroupFolder(plan, group.folder, state)) return false;
        for (const PhotoCopy& photo : group.photos) {
            if (state.cancel) return false;
            QString errorText;
            if (!CopyPhoto(plan, group, plan.photoFolder + u'/' + photo.source,
                           exportFolder + u'/' + group.folder + u'/' + photo.name, state,
                           errorText)) {
                state.message = errorText;
                return false;
            }
            ++state.counter;
        }
    }
    return true;
}

}  // namespace

// Winners get one group per award node, whose folder and label are both the award name. Abandoned
// groups exist only when some abandoned entry does; they sit in prefixed subfolders of one parent
// folder. The pool forms a single group when it is chosen and not empty.
PhotoExportPlan PlanPhotoExport(const ResultsExport& job, const ExportChoices& choices,
                                const QString& photoFolder) {
    PhotoExportPlan plan;
    plan.photoFolder = photoFolder;
    plan.place = job.place;
    plan.folderName = job.folderName;
    const DrawState& s = *job.state;
    for (const AwardNode& node : s.winners) {
        const QString name = FixedText(node.awardName);
        plan.winners.push_back(MakeGroup(job, name, name, node.entries));
        plan.winnersTotal += int(node.entries.size());
    }
    if (choices.includeAbandoned && CountEntries(s.abandoned) > 0) {
        plan.abandonedFolder = kAbandonedPhotos;
        for (const AwardNode& node : s.abandoned) {
            const QString folder = kAbandonedAwardPrefix + FixedText(node.awardName);
            plan.abandoned.push_back(
                MakeGroup(job, kAbandonedPhotos + u'/' + folder, folder, node.entries));
            plan.abandonedTotal += int(node.entries.size());
        }
    }
    if (choices.includeRemaining && !s.pool.empty()) {
        plan.pool.push_back(MakeGroup(job, kPoolPhotos, kPoolPhotos, s.pool));
        plan.poolTotal = int(s.pool.size());
    }
    return plan;
}

// ranToEnd is set only when every phase finishes. An early return leaves it as it was, with
// state.message set on a failure.
void RunPhotoExport(const PhotoExportPlan& plan, PhotoExportState& state) {
    RepairAccess(plan.photoFolder);
    state.counter = 0;
    if (!RunGroups(plan, plan.winners, state)) return;
    if (!plan.abandonedFolder.isEmpty()) {
        // The abandoned parent folder is made before the award subfolders inside it.
        state.counter = kAbandonedPhotoBase;
        if (!MakeGroupFolder(plan, plan.abandonedFolder, state)) return;
        if (!RunGroups(plan, plan.abandoned, state)) return;
    }
    if (!plan.pool.empty()) {
        state.counter = kPoolPhotoBase;
        if (!RunGroups(plan, plan.pool, state)) return;
    }
    state.ranToEnd = true;
}

// The counter's range picks the phase, which relies on kAbandonedPhotoBase being below
// kPoolPhotoBase. At kAbandonedPhotoBase + 3, the text reports 3 of abandonedTotal.
QString PhotoProgressText(const PhotoExportPlan& plan, int counter) {
    if (counter < kAbandonedPhotoBase) return WinnersProgress(counter, plan.winnersTotal);
    if (counter < kPoolPhotoBase)
        return AbandonedProgress(counter - kAbandonedPhotoBase, plan.abandonedTotal);
    return PoolProgress(counter - kPoolPhotoBase, plan.poolTotal);
}

bool CopyPhoto(const PhotoExportPlan& plan, const PhotoGroup& group, const QString& source,
               const QString& target, PhotoExportState& state, QString& errorText) {
    // The part after the last '/' is shown together with the group folder in messages.
    const QString photoName = target.mid(target.lastIndexOf(u'/') + 1);
    const QString shown = QDir::toNativeSeparators(group.folder) + kSep + photoName;
    const FileCopyResult r = CopyIntoNewFile(source, target);
    // A missing or unreadable source is added to state.unreadable and the export goes on. A
    // failure to create or write the target stops the export with a message.
    switch (r.outcome) {
        case FileCopyResult::kCopied:
            state.anyCopied = true;
            return true;
        case FileCopyResult::kSourceMissing:
            state.unreadable.push_back({photoName, kSourceMissing, group.label, 0, source, target});
            return true;
        case FileCopyResult::kSourceUnreadable:
        case FileCopyResult::kReadFailed:
            state.unreadable.push_back(
                {photoName, SystemErrorText(r.code), group.label, 0, source, target});
            return true;
        case FileCopyResult::kCreateFailed:
            errorText =
                kResultsFrame.arg(kLaterWriteFailed, plan.place, shown, SystemErrorText(r.code));
            return false;
        case FileCopyResult::kWriteFailed:
            errorText = kResultsFrame.arg(kWriteBroke, plan.place, shown, SystemErrorText(r.code));
            return false;
    }
    // Reached only for an outcome not listed above.
    return false;
}
