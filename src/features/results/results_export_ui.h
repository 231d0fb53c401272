// Dialog 424 "Lotix抽奖 - 导出": what to export and in which format, the
// new export folder, the files, and in photo mode the photos (227, 425).
#pragma once

#include <QDialog>

#include "features/output/results_export.h"
#include "model/records.h"

class QCheckBox;
class QRadioButton;

// Returns when the export and the photo copy have finished or were cancelled.
void ShowExportDialog(QWidget* owner, const DrawState& state);

class ResultsExportDialog : public QDialog {
    Q_OBJECT
  public:
    ResultsExportDialog(QWidget* owner, const DrawState& state);

    void Export();  // "导出"
    // Photo mode: the plan of the photo copy that follows the files.
    bool photosPending() const { return photosPending_; }
    const ResultsExport& job() const { return job_; }
    const ExportChoices& used() const { return used_; }  // what this export included

  private:
    bool MakeExportFolder(const QString& path);

    const DrawState& state_;
    ResultsExport job_;
    ExportChoices used_;
    bool photosPending_ = false;
    QCheckBox* abandoned_;
    QCheckBox* pool_;
    QRadioButton* xlsx_;
    QRadioButton* txt_;
};

// Dialog 227: the photo copy of a finished export, with its closing messages.
void RunResultsPhotoExport(QWidget* owner, const PhotoExportPlan& plan);
