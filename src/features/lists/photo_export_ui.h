// The parts the two photo exports share: the progress dialog over the copy
// worker (227, 350) and the list of photos that could not be read (425, 429).
#pragma once

#include <QDialog>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "engine/results_export.h"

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
    struct Ids {
        int dialog;
        int label;
    };
    PhotoCopyDialog(QWidget* owner, Ids ids, const QString& title, const QString& heading,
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

// Dialog 425 (grouped results) or 429 (participant list).
struct UnreadableDialogIds {
    int dialog, list, count, openSource, openTarget, howTo, minimize;
    bool withGroup;  // 425: a group column first
};
inline constexpr UnreadableDialogIds kResultsUnreadableIds{425,  2126, 2287, 2231,
                                                           2232, 2233, 2236, true};
inline constexpr UnreadableDialogIds kListUnreadableIds{429,  2254, 2428, 2255,
                                                        2256, 2257, 2259, false};

class UnreadablePhotosDialog : public QDialog {
    Q_OBJECT
  public:
    UnreadablePhotosDialog(QWidget* owner, const UnreadableDialogIds& ids,
                           std::vector<UnreadablePhoto> rows, QString photoFolder);

    void OpenFolderOf(bool source);  // 2231/2255, 2232/2256

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void SizeColumns();

    UnreadableDialogIds ids_;
    std::vector<UnreadablePhoto> rows_;
    QString photoFolder_;
    ListRowsModel* model_;
    QTableView* view_;
};

void ShowUnreadablePhotos(QWidget* owner, const UnreadableDialogIds& ids,
                          std::vector<UnreadablePhoto> rows, const QString& photoFolder);
