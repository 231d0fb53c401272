// The parts the two photo exports share: the progress dialog over the copy
// worker and the list of photos that could not be read.
#pragma once

#include <QDialog>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "features/output/results_export.h"

class QLabel;
class QTableView;
class QTimer;
class ListRowsModel;

// A modal dialog that runs one copy worker: it polls every 250 ms, "取消"
// raises the cancel flag, and when the worker has ended `finished` runs on
// the dialog (for its messages) before the dialog closes.
class PhotoCopyDialog : public QDialog {
    Q_OBJECT
  public:
    PhotoCopyDialog(QWidget* owner, const QString& name, const QString& title, const QString& heading,
                    std::function<void(PhotoExportState&)> work,
                    std::function<QString(int counter)> progress,
                    std::function<void(QDialog*, PhotoExportState&)> finished);
    ~PhotoCopyDialog() override;

    void reject() override;  // cancels; the dialog ends when the worker has

  private:
    void Poll();

    PhotoExportState state_;
    std::atomic<bool> done_{false};
    std::thread worker_;
    std::function<QString(int)> progress_;
    std::function<void(QDialog*, PhotoExportState&)> finished_;
    QLabel* label_;
    QTimer* timer_;
    bool ending_ = false;
};

// Of the grouped results or of the participant list.
struct UnreadablePhotosKind {
    const char* dialog;  // its object name
    bool withGroup;      // the results: a group column first
};
inline constexpr UnreadablePhotosKind kResultsUnreadable{"resultsUnreadablePhotosDialog", true};
inline constexpr UnreadablePhotosKind kListUnreadable{"listUnreadablePhotosDialog", false};

class UnreadablePhotosDialog : public QDialog {
    Q_OBJECT
  public:
    UnreadablePhotosDialog(QWidget* owner, const UnreadablePhotosKind& ids,
                           std::vector<UnreadablePhoto> rows, QString photoFolder);

    void OpenFolderOf(bool source);  // 2231/2255, 2232/2256

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void SizeColumns();

    UnreadablePhotosKind ids_;
    std::vector<UnreadablePhoto> rows_;
    QString photoFolder_;
    ListRowsModel* model_;
    QTableView* view_;
};

void ShowUnreadablePhotos(QWidget* owner, const UnreadablePhotosKind& ids,
                          std::vector<UnreadablePhoto> rows, const QString& photoFolder);
