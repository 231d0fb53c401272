// The editor of one award's white, black and increased-chance lists (白几黑,
// BJH), with its picker, winning order, chance factor and the two help texts.
//
// The lists are a record kept with the award; the draw does not read them,
// and the dialog tells the operator so.
#pragma once

#include <QDialog>

#include <vector>

#include "features/awards/award_lists.h"
#include "model/records.h"

class QCheckBox;
class QListWidget;
class QTableWidget;

// The list editor on workingAwards[index] (the award settings' working list). True when
// it wrote a change back into that award.
bool ShowListEditor(QWidget* owner, std::vector<Award>& workingAwards, int index);

class AwardListsDialog : public QDialog {
    Q_OBJECT
public:
    AwardListsDialog(QWidget* owner, std::vector<Award>& workingAwards, int index);

    const Award& copy() const { return copy_; }

    void Pick(AwardListKind kind);
    void ChangeOrder();
    void ChangeFactor();
    void DeleteRows(AwardListKind kind);
    void ClearList(AwardListKind kind);
    void SortList(AwardListKind kind, int column);
    void accept() override;
    void reject() override;

protected:

private:
    void Refill(AwardListKind kind, const QList<int>& selectRows = {});
    QList<int> SelectedRows(AwardListKind kind) const;
    QTableWidget* View(AwardListKind kind) const { return views_[static_cast<int>(kind)]; }

    std::vector<Award>& awards_;
    int index_;
    Award copy_;
    QTableWidget* views_[3] = {};
    QCheckBox* whiteOnly_;
};

// Chooses participants out of candidates (shown in list order).
class AwardListPickerDialog : public QDialog {
    Q_OBJECT
public:
    AwardListPickerDialog(QWidget* owner, EntryList candidates);

    // The chosen entries in the order of the right list, reset for a list.
    EntryList chosen() const;
    void Add();
    void Remove();
    void accept() override;

private:
    void Refill();

    EntryList candidates_;
    std::vector<int> left_, right_;  // indexes into candidates_
    QListWidget* available_;
    QListWidget* picked_;
};

// The winning order of white-list entry row.
class WinOrderDialog : public QDialog {
    Q_OBJECT
public:
    WinOrderDialog(QWidget* owner, const EntryList& white, int row);
    int order = 0;
    void accept() override;

private:
    const EntryList& white_;
    int row_;
};

// The factor of the selected increased-chance entries.
class ChanceFactorDialog : public QDialog {
    Q_OBJECT
public:
    ChanceFactorDialog(QWidget* owner, int factor);
    int factor = kMinChanceFactor;
    void accept() override;
};

// The tutorial and the quick-pick method.
void ShowAwardListsTutorial(QWidget* owner);
void ShowQuickPickHelp(QWidget* owner);
