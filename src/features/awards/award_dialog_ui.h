// "Lotix抽奖 - 奖项设置" with its working award list and its save.
#pragma once

#include <QDialog>

#include <functional>
#include <vector>

#include "model/records.h"
#include "features/awards/award_edit_dialog_ui.h"
#include "features/awards/award_layout_dialog_ui.h"
#include "features/awards/prize_picture_ui.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

void ShowAwardSettingsDialog(QWidget* owner);

// The award dialog's save once its questions are answered: the award list
// (changed: edited while the event runs, noted in the draw record; with
// firstAdded >= 0 awards were added from that index on, and the draw goes on
// from the first of them). False when the save failed (shown over owner);
// the running draw is as before then.
bool SaveAwardList(QObject* owner, const std::vector<Award>& awards, bool changed, int firstAdded);

class AwardSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit AwardSettingsDialog(QWidget* owner);

    const std::vector<Award>& awards() const { return awards_; }

    void Add();
    void Modify();
    void Delete();
    void Move(bool up);
    void Reverse();
    void ClearAll();
    void Import();
    void AddMidEvent();
    void ChangeLayout();
    void EditLists();
    void Save();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refill(const QList<int>& selectRows);
    QList<int> SelectedRows() const;
    void SetChanged();
    void ShowPreview();

    std::vector<Award> awards_;
    bool listChanged_ = false;
    bool addedMidEvent_ = false;
    int firstInsert_ = 0;
    int nextInsert_ = 0;
    qint64 lastPreviewMs_ = 0;  // when the preview was last loaded
    QTableWidget* table_;
    QLabel* preview_;
    QPushButton* save_;
};
