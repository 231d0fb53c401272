// "Lotix抽奖 - 参选名单": the participant list's working copy,
// its importers, sorting, clearing, mid-event additions and saving.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>

#include "model/records.h"

class QPushButton;
class QRadioButton;
class QTableView;
class QLabel;

void ShowParticipantListDialog(QWidget* owner);


// Saves a list that grew during the event (the entries past the stored list
// are new): its draw-record entry, then the list together with a pool that
// already holds the new people, in one save, so a crash right after it
// cannot leave them listed but out of the draw. Then they join the draw.
// False when the save failed (shown over owner); nothing changed then.
bool SaveListGrownDuringEvent(QObject* owner, const ListSettings& settings, const EntryList& entries);

// The two columns of the list view over the working entries.
class ParticipantModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ParticipantModel(const ListSettings& settings, const EntryList& entries, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void Reset();

private:
    const ListSettings& settings_;
    const EntryList& entries_;
};

class ParticipantDialog : public QDialog {
    Q_OBJECT
public:
    explicit ParticipantDialog(QWidget* owner);

    const ListSettings& settings() const { return settings_; }
    const EntryList& entries() const { return entries_; }
    bool listChanged() const { return listChanged_; }

    void Reimport();
    void GenerateNumbers();
    void Sort(bool descending);
    void Shuffle();
    void Clear();
    void AddMidEvent();
    void Save();
    void reject() override;  // cancel and closing

private:
    void Refill();
    void ListArrived();
    void ModeChanged(bool photo);
    void ShowOverlongIfAny();
    void ShowPreview();  // the selected entry's photo
    void SetChanged();

    ListSettings settings_;
    EntryList entries_;
    bool listChanged_ = false;
    bool addedMidEvent_ = false;
    ParticipantModel* model_;
    QTableView* view_;
    QRadioButton* textMode_;
    QRadioButton* photoMode_;
    QPushButton* save_;
    QLabel* preview_;
};
