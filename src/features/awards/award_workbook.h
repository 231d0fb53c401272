// The award list as a seven-column workbook, decided without a window:
// writing it, copying its prize pictures beside it, and turning the rows of
// a workbook back into awards with every row test and the pictures from the
// "奖品图" folder next to it.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "files/xlsx_reader.h"
#include "features/kit/import_worker.h"
#include "model/records.h"

// The workbook's file name and the picture folder beside it (export and
// import use the same name, so an exported folder imports as it is).
extern const QString kAwardWorkbookName;    // "奖项设置.xlsx"
extern const QString kAwardPictureFolder;   // "奖品图"
extern const QStringList kAwardWorkbookHeaders;  // the seven column headers

// Writes the header row and one row per award, every value as text.
// Returns libxlsxwriter's error code (0 = written).
// *systemErrno (when given): the system cause of a failed close, or 0.
int WriteAwardWorkbook(const QString& path, const std::vector<Award>& awards, int* systemErrno = nullptr);

// One prize picture that could not travel.
struct PictureFailure {
    int row = 0;       // the award's row in the workbook (2 = the first award)
    QString file;      // the picture's file name
    QString reason;    // the loader's text, a system text or "图片后缀名无效"
};

// The result of a worker: 1 done, -1 stopped with message, 0 cancelled.
struct AwardWorkerResult {
    int code = 1;
    QString message;
    std::vector<PictureFailure> failures;
    std::vector<Award> awards;  // import: the awards collected, in row order
    bool limitReached = false;  // import: the 256-award limit stopped it
    int offeredRows = 0;        // import: award rows the workbook holds
};

// Copies each award's prize picture from prizeFolder into
// exportFolder/奖品图 (one step per award). Unreadable sources are listed
// and skipped; a target that cannot be written stops the copy.
AwardWorkerResult CopyAwardPictures(const std::vector<Award>& awards, const QString& prizeFolder,
                                    const QString& exportFolder, ImportProgress& progress);

// The seven texts of a row by column (A..G); cells further right are ignored
// and missing cells are empty, so a blank cell keeps its column's place.
QStringList AwardRowTexts(const XlsxRow& row);

// Checks the workbook's rows (the first row is the header) against the
// working list and collects them as awards; loads each named picture from
// workbookFolder/奖品图, reduces it and writes it into prizeFolder. The first
// failing test ends the import with its message and no awards.
AwardWorkerResult ImportAwardRows(const std::vector<XlsxRow>& rows, const std::vector<Award>& working,
                                  const QString& workbookFolder, const QString& prizeFolder,
                                  ImportProgress& progress);

// The font size of a cell: its leading integer (0 for anything else), a
// nonzero value clamped into 16..200.
int AwardFontSizeFromText(const QString& text);
