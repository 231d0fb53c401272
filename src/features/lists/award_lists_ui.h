// Dialog 427, the editor of one award's white, black and increased-chance
// lists (白几黑, BJH), with its picker (260), winning order (220), chance
// factor (279) and the two help texts (251, 379).
//
// The lists are a record kept with the award; the draw does not read them,
// and the dialog tells the operator so.
#pragma once

#include <QDialog>

#include <vector>

#include "features/lists/award_lists.h"
#include "model/records.h"

class QCheckBox;
class QListWidget;
class QTableWidget;

enum AwardListsControl : int {
    kBjhWhiteList = 1294,
    kBjhBlackList = 1295,
    kBjhChanceList = 1296,
    kBjhWhitePick = 1325,
    kBjhWhiteOrder = 1330,
    kBjhWhiteDelete = 1561,
    kBjhWhiteClear = 1319,
    kBjhBlackPick = 1457,
    kBjhBlackDelete = 1562,
    kBjhBlackClear = 1456,
    kBjhChancePick = 1326,
    kBjhChanceFactor = 1331,
    kBjhChanceDelete = 1563,
    kBjhChanceClear = 1320,
    kBjhWhiteOnly = 1708,
    kBjhTutorialLink = 1835,
    kBjhWhiteTutorialLink = 1838,
    kBjhBlackTutorialLink = 1836,
    kBjhChanceTutorialLink = 1837,
    kBjhClearAllLink = 1839,
    kBjhMultiSelectLink = 1842,
    kBjhMinimizeLink = 2435,
    kBjhNote = 1843,  // what the lists do and do not do
    // Dialog 260.
    kPickerAvailable = 2601,
    kPickerChosen = 2602,
    kPickerAdd = 2603,
    kPickerRemove = 2604,
    kPickerQuickLink = 2605,
    kPickerIntervalLink = 2606,
    kPickerMinimizeLink = 2607,
    // Dialogs 220 and 279.
    kWinOrderField = 1455,
    kChanceFactorField = 1710,
};

// Dialog 427 on workingAwards[index] (dialog 130's working list). True when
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

// Dialog 260: chooses participants out of candidates (shown in list order).
class BjhPickerDialog : public QDialog {
    Q_OBJECT
public:
    BjhPickerDialog(QWidget* owner, EntryList candidates);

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

// Dialog 220: the winning order of white-list entry row.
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

// Dialog 279: the factor of the selected increased-chance entries.
class ChanceFactorDialog : public QDialog {
    Q_OBJECT
public:
    ChanceFactorDialog(QWidget* owner, int factor);
    int factor = kMinChanceFactor;
    void accept() override;
};

// Dialog 251, the tutorial, and dialog 379, the quick-pick method.
void ShowBjhTutorial(QWidget* owner);
void ShowQuickPickHelp(QWidget* owner);
