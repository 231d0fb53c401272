// Dialog 168 "Lotix抽奖 - 中奖名单管理": withdrawing and abandoning winners
// on a working copy of the draw state, saved as a whole; and the lists it
// opens, the remaining pool (409) and the abandoned winners (415).
#pragma once

#include <QDialog>
#include <QLabel>

#include <functional>
#include <vector>

#include "engine/winners.h"
#include "model/records.h"
#include "features/kit/list_rows_model_ui.h"

class QComboBox;
class QPushButton;
class QTableView;

void ShowWinnersDialog(QWidget* owner);
// What "打印…" (2124) opens with the dialog's working copy (installed by the shell).
void SetWinnersPrintHandler(std::function<void(QWidget*, const DrawState&)> handler);
void ShowRemainingPoolDialog(QWidget* owner, const DrawState& state);  // 409
void ShowAbandonedDialog(QWidget* owner, const DrawState& state);      // 415

// Milliseconds of a steady clock, used to space the photo reloads of clicks
// (tests replace it; empty = the system's steady clock).
void SetWinnersPreviewClock(std::function<qint64()> clock);

// The stored photo of the selected participant, fitted into a box; clicks
// reload it (the file may have changed) at most every 250 ms.
class PhotoPreview : public QLabel {
public:
    explicit PhotoPreview(QWidget* parent);
    void Show(const QString& photoFile);
    void Clicked();

private:
    QString shown_;
    qint64 lastLoadMs_ = 0;
};

class WinnersDialog : public QDialog {
    Q_OBJECT
public:
    explicit WinnersDialog(QWidget* owner);

    const DrawState& working() const { return working_; }
    const WinnerEdits& edits() const { return edits_; }

    void TakeBack(TakeBackKind kind);  // 2222, 2204
    void Save();                       // 1
    void reject() override;            // 2 and closing

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Refill();
    void Renumber();
    void UpdateCounts();
    void ShowSelectedPhoto();
    void PlaceOnPrimaryScreen();

    DrawState working_;
    WinnerEdits edits_;
    QString awardFilter_;
    bool photoMode_;
    bool shownOnce_ = false;
    QComboBox* filter_;
    ListRowsModel* model_;
    QTableView* view_;
    PhotoPreview* preview_;
    QPushButton* pool_;
    QPushButton* abandoned_;
    QPushButton* save_;
};
