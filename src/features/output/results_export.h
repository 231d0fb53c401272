// The results export: one file with every award, one per award, the
// abandoned and the remaining pool, as UTF-16 text or xlsx, into a new
// folder; in photo mode the winners' photos follow on a worker thread.
#pragma once

#include <QString>
#include <atomic>
#include <vector>

#include "features/output/export_cells.h"
#include "model/records.h"

// What the operator chose last, for the life of the process.
struct ExportChoices {
    bool includeAbandoned = true;
    bool includeRemaining = true;
    bool asXlsx = true;
};
ExportChoices& CurrentExportChoices();

// The pieces of one export: the lists (read only) and where it goes.
struct ResultsExport {
    const DrawState* state = nullptr;
    const std::vector<Award>* awards = nullptr;
    ExportLayout layout;
    bool asXlsx = true;
    QString place;       // where the export folder was made
    QString folderName;  // the export folder itself
    QString Folder() const;
};

// File contents of the text format (UTF-16 lines ending in CR LF).
QString AllAwardsText(const ResultsExport& job);
QString AwardText(const ResultsExport& job, int node);
QString AbandonedText(const ResultsExport& job);
QString PoolText(const ResultsExport& job);

int CountEntries(const AwardList& list);

// One file each, in the format of job.asXlsx; on failure errorText holds the
// whole message and a half-written file is gone.
bool ExportAllAwards(const ResultsExport& job, QString& errorText);
bool ExportAward(const ResultsExport& job, const QString& awardName, QString& errorText);
bool ExportAbandoned(const ResultsExport& job, QString& errorText);
bool ExportPool(const ResultsExport& job, QString& errorText);
// Every file the choices ask for, in order, stopping at the first failure.
bool ExportResultFiles(const ResultsExport& job, const ExportChoices& choices, QString& errorText);

// --- the photo export ---

// Progress counter bases: the dialog tells the group from the value.
constexpr int kAbandonedPhotoBase = 80001;
constexpr int kPoolPhotoBase = 160002;

struct UnreadablePhoto {
    QString name;    // the source file name less its last extension
    QString reason;  // the system's text, or "文件不存在"
    QString group;   // the award or group folder
    int row = 0;     // participant-list export: the participant's 1-based row
    QString source;  // full paths, for the links of the list
    QString target;
};

struct PhotoCopy {
    QString source;  // stored photo file name in the photo folder
    QString name;    // the exported name
};
struct PhotoGroup {
    QString folder;  // relative to the export folder
    QString label;   // shown in the list of unreadable photos
    std::vector<PhotoCopy> photos;
};
struct PhotoExportPlan {
    QString photoFolder;
    QString place;
    QString folderName;
    std::vector<PhotoGroup> winners;    // one per award
    QString abandonedFolder;            // empty: no abandoned group
    std::vector<PhotoGroup> abandoned;  // one per award, inside abandonedFolder
    std::vector<PhotoGroup> pool;       // zero or one
    int winnersTotal = 0, abandonedTotal = 0, poolTotal = 0;
};
PhotoExportPlan PlanPhotoExport(const ResultsExport& job, const ExportChoices& choices,
                                const QString& photoFolder);

struct PhotoExportState {
    std::atomic<int> counter{0};
    std::atomic<bool> cancel{false};
    QString message;  // read after the worker has ended
    std::vector<UnreadablePhoto> unreadable;
    bool ranToEnd = false;
    bool anyCopied = false;
};
// The worker's whole run.
void RunPhotoExport(const PhotoExportPlan& plan, PhotoExportState& state);
// The progress label's text for a counter value.
QString PhotoProgressText(const PhotoExportPlan& plan, int counter);

// One photo into its group folder; false stops the export (errorText set).
bool CopyPhoto(const PhotoExportPlan& plan, const PhotoGroup& group, const QString& source,
               const QString& target, PhotoExportState& state, QString& errorText);
