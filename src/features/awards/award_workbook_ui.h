// "导入" and "导出" of the award dialog: the workbook flows with their file
// choosers, progress dialogs (434, 435) and picture failure lists (432, 433).
#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "features/awards/award_workbook.h"
#include "model/records.h"

class QWidget;

// The file choosers (tests replace them; empty = the system dialogs). save:
// the export folder's name; otherwise the workbook to import.
using AwardWorkbookChooser = std::function<QString(QWidget* owner, bool save)>;
void SetAwardWorkbookChooser(AwardWorkbookChooser chooser);

void ExportAwards(QWidget* owner, const std::vector<Award>& awards);

// Appends the workbook's awards to awards; appended(first, count) runs right
// after they are added (the dialog refills and selects them) and before the
// closing messages. Returns how many were added.
int ImportAwards(QWidget* owner, std::vector<Award>& awards, const std::function<void(int, int)>& appended);

// After an export or an import: the pictures that did not travel.
// sourceFolder: where "打开源文件夹" looks for a row's file.
void ShowPictureFailures(QWidget* owner, bool exported, const std::vector<PictureFailure>& failures,
                         const QString& sourceFolder);
