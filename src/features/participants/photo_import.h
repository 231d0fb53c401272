// Photo participants without a window: which chosen files may be imported,
// the import worker (each photo checked, reduced and copied into the photo
// folder as "<name>.lx"), storing its result in the list, and emptying the
// photo folder.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "features/kit/file_messages.h"
#include "model/records.h"
#include "features/kit/import_worker.h"

inline constexpr int kMinPhotoSize = 100;
inline constexpr int kMaxPhotoSize = 700;
inline constexpr int kDefaultPhotoSize = 300;
// So that name + ".lx" fits photoFile with its terminator.
inline constexpr int kMaxPhotoNameChars = 92;

// Suffixes the chooser lists but no decoder here reads.
bool IsUndecodablePhotoSuffix(const QString& name);
bool HasPhotoSuffix(const QString& name);

// The message refusing a chosen selection, or empty when every name may be
// imported: a .heic/.heif/.webp name, or one without an accepted suffix.
QString PhotoSelectionRefusal(const QStringList& names, bool append);
// The message for a .heic/.heif/.webp file among the demonstration photos.
QString UndecodableDemoPhotoText(const QString& name);

// The participant a photo file becomes: its name without the last suffix,
// trimmed; the file kept as the name plus ".lx".
ParticipantEntry PhotoEntry(const QString& fileName);
QString PhotoBaseName(const QString& fileName);

// Aspect sums of imported photos: a wide photo adds its width/height (at
// most 2) to a and 1 to b, a tall one the other way round.
struct AspectSums {
    double a = 0;
    double b = 0;
    void Add(int width, int height);
};
// The list's width-to-height ratio after adding sums to a list of n entries
// whose stored ratio is r.
double MergedLineWidthRatio(std::size_t n, double r, const AspectSums& added);

struct PhotoImportJob {
    QString sourceFolder;
    QStringList names;  // file names inside sourceFolder, in the order to import
    QString photoFolder;
    int size = kDefaultPhotoSize;
    bool append = false;
    ListSettings settings;  // append: the stored list settings
    EntryList existing;     // append: the list being appended to
    int threads = 0;        // decoding workers; 0 = one per core, at most 4
};

struct PhotoImportResult {
    int code = 0;  // 1 success, -1 failure (message set), 0 cancelled
    QString message;  // a failure, or on success the note that the 80000 limit was reached
    bool limitReached = false;
    EntryList entries;
    AspectSums sums;
    QString widestText;
    double widestWidth = 0;
    int maxCellWidth = 0;
};

// Steps counted on the progress: one per chosen photo.
PhotoImportResult RunPhotoImport(const PhotoImportJob& job, ImportProgress& progress);

// Stores a successful result: replaces the list (first import) or appends.
void ApplyPhotoImport(const PhotoImportJob& job, const PhotoImportResult& result, ListSettings& settings,
                      EntryList& participants);

// Emptying the photo folder: it is renamed to "<folder>(Del<n>)" at once and
// that folder deleted on a background thread. Returns 0 when the folder is
// gone or was never there, else the Windows-style code of the failure (the
// folder then stays as it was).
int MovePhotoFolderAway(const QString& folder, QString* movedTo = nullptr);
QString ClearPhotoFolderFailureText(const QString& folder, int code, Advice advice);
// MovePhotoFolderAway with its warning over owner. True when emptied.
bool ClearPhotoFolder(QObject* owner, const QString& folder);
// Blocks until every background deletion has ended (tests, shutdown).
void WaitForPhotoFolderDeletions();
