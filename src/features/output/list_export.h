// The participant list written out of the program: one text or xlsx file
// for text participants; for photo participants a new folder with a text
// file and an xlsx of the names and the photos copied into "照片".
#pragma once

#include <QString>

#include "features/output/export_cells.h"
#include "features/output/results_export.h"
#include "model/records.h"

// The text file's content: heading, then one line per entry.
QString ParticipantListText(const ExportLayout& layout, const EntryList& entries);
// The photo list's text file: one photo name per line, no heading.
QString PhotoListText(const ExportLayout& layout, const EntryList& entries);

// Where a file goes: its folder and name as the messages show them.
struct ListTarget {
    QString folder;
    QString name;
    QString Path() const;
};

// One file each for text participants; on failure errorText is the message.
bool ExportParticipantsText(const ListTarget& target, const ExportLayout& layout,
                            const EntryList& entries, QString& errorText);
bool ExportParticipantsXlsx(const ListTarget& target, const ExportLayout& layout,
                            const EntryList& entries, QString& errorText);

// The photo branch's two name files inside the new folder (place/folderName).
bool ExportPhotoListFiles(const QString& place, const QString& folderName,
                          const ExportLayout& layout, const EntryList& entries, QString& errorText);

struct ListPhotoPlan {
    QString photoFolder;
    QString place;
    QString folderName;
    std::vector<PhotoCopy> photos;
};
ListPhotoPlan PlanListPhotos(const ExportLayout& layout, const EntryList& entries,
                             const QString& photoFolder, const QString& place,
                             const QString& folderName);
// The worker's whole run: "照片" made, then every photo in list order.
void RunListPhotoExport(const ListPhotoPlan& plan, PhotoExportState& state);
// One photo; false stops the copy (errorText set).
bool CopyListPhoto(const ListPhotoPlan& plan, int rowNumber, const QString& source,
                   const QString& target, PhotoExportState& state, QString& errorText);
