// Dialog 427 and its picker, order and factor dialogs driven as an operator
// would: the constraints they enforce, what the picker offers, and when the
// edited lists reach the award (and through dialog 130, the file).
#include <QtTest>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "features/awards/award_dialog_ui.h"
#include "features/awards/award_lists_ui.h"
#include "media/fonts.h"
#include "model/core_file.h"
#include "support/controls.h"
#include "support/engine_fixture.h"
#include "support/message_responder.h"
#include "support/modal_script.h"
#include "support/temp_program.h"

using namespace drawfix;

namespace {

void Press(QDialog* d, const QString& name) { ControlNamed<QPushButton>(d, name)->click(); }

QStringList Texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Reads one column of a table's rows as text. Column 1 holds the entry and column 2 its order or
// factor, as the assertions below use them.
QStringList Column(const QDialog* d, const QString& view, int column) {
    auto* table = ControlNamed<QTableWidget>(d, view);
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) out << table->item(r, column)->text();
    return out;
}

// Returns the selected rows in ascending order, so the comparison does not depend on the order in
// which rows were selected.
QList<int> Selected(const QDialog* d, const QString& view) {
    QList<int> rows;
    for (const QModelIndex& i : ControlNamed<QTableWidget>(d, view)->selectionModel()->selectedRows()) rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Clears the selection, then selects each listed row as a whole row through its column-0 index, as
// a click on the row would.
void Select(QDialog* d, const QString& view, std::initializer_list<int> rows) {
    auto* table = ControlNamed<QTableWidget>(d, view);
    table->clearSelection();
    for (int r : rows)
        table->selectionModel()->select(table->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// In the picker: selects these rows of the left list, adds them, presses OK.
std::function<void(QDialog*)> PickRows(QList<int> rows) {
    // Rows are indexes into the picker's left list as it stands when the script runs, not
    // participant numbers.
    return [rows](QDialog* d) {
        auto* left = ControlNamed<QListWidget>(d, "availableList");
        for (int r : rows) left->item(r)->setSelected(true);
        Press(d, "addChosenButton");
        Press(d, "okButton");
    };
}

// Puts text into a field and presses OK. Whether the dialog closes is left for the caller to
// check.
std::function<void(QDialog*)> Type(const QString& field, const QString& text) {
    return [field, text](QDialog* d) {
        ControlNamed<QLineEdit>(d, field)->setText(text);
        Press(d, "okButton");
    };
}

ParticipantEntry Entry(int i, int order = 0, int factor = 0) {
    ParticipantEntry e = MakeEntry(Name(i));
    e.winOrder = order;
    e.chanceFactor = factor;
    return e;
}

}  // namespace

class TestAwardListsDialog : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgram> program_;

    Award& First() { return App().awards[0]; }

private slots:
    void initTestCase() { RegisterEmbeddedFont(); }
    // Each test gets a new temporary program and two awards, so no list edits carry over from one
    // test to the next.
    void init() {
        program_ = std::make_unique<TempProgram>();
        Fill(10, {{QStringLiteral("一等奖"), 3, 1}, {QStringLiteral("二等奖"), 5, 5}});
    }
    void cleanup() { program_.reset(); }

    void whiteOnlyNeedsAWhiteList_data() {
        QTest::addColumn<bool>("withEntry");
        QTest::newRow("empty white list") << false;
        QTest::newRow("one white entry") << true;
    }
    void whiteOnlyNeedsAWhiteList() {
        QFETCH(bool, withEntry);
        // The white entry is written straight into the award before the dialog opens, so it is
        // already part of the list the dialog starts from.
        if (withEntry) First().whiteList.push_back(Entry(4));
        MessageResponder messages;
        // The warning about an empty white list is expected, and answered, only in the row with no
        // white entry.
        if (!withEntry) messages.answer(IDOK, QStringLiteral("白名单不可为空"));
        AwardListsDialog dialog(nullptr, App().awards, 0);
        dialog.show();
        ControlNamed<QCheckBox>(&dialog, "whiteListOnlyCheck")->setChecked(true);
        Press(&dialog, "okButton");
        if (withEntry) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(First().whiteOnly, 1);
            return;
        }
        // The refusal keeps the dialog open and leaves the award's flag untouched.
        QVERIFY(dialog.isVisible());
        QCOMPARE(First().whiteOnly, 0);
        ControlNamed<QCheckBox>(&dialog, "whiteListOnlyCheck")->setChecked(false);
        Press(&dialog, "okButton");
        QVERIFY(!dialog.isVisible());
        // After the box is unchecked, the edited lists equal the award again, so OK ends with
        // Rejected instead of writing anything.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));  // nothing differs any more
    }

    // Entries in any of the three lists, in any letter case, are never offered.
    void pickerOffersOnlyUnlistedEntries() {
        First().whiteList = {Entry(1)};
        First().blackList = {Entry(2)};
        First().chanceList = {Entry(3, 0, 2)};
        // Name(0) is black only for award 1, so award 0's picker still offers it.
        App().awards[1].blackList = {Entry(0)};  // another award's lists do not count
        MessageResponder messages;
        // Answers the refusal raised when OK is pressed in the second picker with nothing chosen.
        messages.answer(IDOK, QStringLiteral("{已选} 列表框为空"));
        AwardListsDialog dialog(nullptr, App().awards, 0);
        dialog.show();
        ModalScript script;
        script.on("awardListPickerDialog", [](QDialog* d) {
            QCOMPARE(Texts(ControlNamed<QListWidget>(d, "availableList")),
                     (QStringList{Name(0), Name(4), Name(5), Name(6), Name(7), Name(8), Name(9)}));
            auto* left = ControlNamed<QListWidget>(d, "availableList");
            // Rows 5 and 1 of the left list are Name(8) and Name(4). The chosen list puts them in
            // list order, not in the order they were clicked.
            left->item(5)->setSelected(true);
            left->item(1)->setSelected(true);
            Press(d, "addChosenButton");
            QCOMPARE(Texts(ControlNamed<QListWidget>(d, "chosenList")), (QStringList{Name(4), Name(8)}));
            ControlNamed<QListWidget>(d, "chosenList")->item(0)->setSelected(true);
            Press(d, "removeChosenButton");  // back to its place in list order
            QCOMPARE(Texts(left), (QStringList{Name(0), Name(4), Name(5), Name(6), Name(7), Name(9)}));
            Press(d, "okButton");
        });
        // The second script runs for the black-list pick. Name(8) is now in the working white
        // list, so it is no longer offered, even though OK has not been pressed yet.
        script.on("awardListPickerDialog", [](QDialog* d) {
            QCOMPARE(Texts(ControlNamed<QListWidget>(d, "availableList")),  // Name(8) is listed now
                     (QStringList{Name(0), Name(4), Name(5), Name(6), Name(7), Name(9)}));
            Press(d, "okButton");  // nothing chosen: refused
            QVERIFY(d->isVisible());
            Press(d, "cancelButton");
        });
        dialog.Pick(AwardListKind::White);
        // The picked entry is added at the end of the white list with order 0, and the new row is
        // left selected.
        QCOMPARE(Column(&dialog, "whiteListTable", 1), (QStringList{Name(1), Name(8)}));
        QCOMPARE(Column(&dialog, "whiteListTable", 2), (QStringList{"0", "0"}));
        QCOMPARE(Selected(&dialog, "whiteListTable"), QList<int>{1});
        dialog.Pick(AwardListKind::Black);
        QVERIFY(script.finished());
        // Cancelling the picker leaves the black list in the working copy with its single entry.
        QCOMPARE(int(dialog.copy().blackList.size()), 1);
    }

    // The second white entry's order, typed while the first one holds 7.
    void winningOrder_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");  // empty: accepted
        QTest::addColumn<int>("order");
        QTest::newRow("zero beside a zero") << "0" << "" << 0;
        QTest::newRow("taken") << "7" << "已给了" << 0;
        QTest::newRow("free") << "8" << "" << 8;
        // The accepted range ends at 80000. A leading zero or a minus sign is refused as invalid,
        // not read as a number.
        QTest::newRow("highest") << "80000" << "" << 80000;
        QTest::newRow("too high") << "80001" << "无效" << 0;
        QTest::newRow("leading zero") << "08" << "无效" << 0;
        QTest::newRow("negative") << "-1" << "无效" << 0;
    }
    void winningOrder() {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(int, order);
        First().whiteList = {Entry(1, 7), Entry(2), Entry(3)};
        MessageResponder messages;
        if (!refusal.isEmpty()) messages.answer(IDOK, refusal);
        AwardListsDialog dialog(nullptr, App().awards, 0);
        dialog.show();
        ModalScript script;
        // The order dialog opens with the selected row's current order. After a refusal it stays
        // open and puts the focus back in the edit box.
        script.on("winOrderDialog", [&](QDialog* d) {
            QCOMPARE(ControlNamed<QLineEdit>(d, "winOrderEdit")->text(), QString("0"));
            Type("winOrderEdit", typed)(d);
            if (refusal.isEmpty()) return;
            QVERIFY(d->isVisible());
            QCOMPARE(d->focusWidget(), ControlNamed<QLineEdit>(d, "winOrderEdit"));
            Press(d, "cancelButton");
        });
        // Row 2, the third entry, is the row whose order is edited. The 7 held by row 0 is the one
        // that "taken" clashes with.
        Select(&dialog, "whiteListTable", {2});
        Press(&dialog, "changeWinOrderButton");
        QVERIFY(script.finished());
        QCOMPARE(dialog.copy().whiteList[2].winOrder, order);
        QCOMPARE(Column(&dialog, "whiteListTable", 2), (QStringList{"7", "0", QString::number(order)}));
        QCOMPARE(First().whiteList[2].winOrder, 0);  // the award waits for OK
    }

    void newChanceEntriesStartAtTwoAndAskAtOnce() {
        // Name(0) is already a chance entry, so the picker's rows 0 and 2 are Name(1) and Name(3).
        First().chanceList = {Entry(0, 0, 9)};
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("倍数无效"));
        AwardListsDialog dialog(nullptr, App().awards, 0);
        dialog.show();
        ModalScript script;
        script.on("awardListPickerDialog", PickRows({0, 2}));
        // The factor dialog opens as soon as the picker closes. By then the new rows already show
        // factor 2 in the table.
        script.on("chanceFactorDialog", [&](QDialog* d) {
            QCOMPARE(ControlNamed<QLineEdit>(d, "chanceFactorEdit")->text(), QString("2"));
            QCOMPARE(Column(&dialog, "chanceListTable", 2), (QStringList{"9", "2", "2"}));
            // 31 is refused with the invalid-factor message and the dialog stays open. 5 is then
            // accepted.
            Type("chanceFactorEdit", "31")(d);
            QVERIFY(d->isVisible());
            Type("chanceFactorEdit", "5")(d);
        });
        dialog.Pick(AwardListKind::Chance);
        QVERIFY(script.finished());
        QCOMPARE(Column(&dialog, "chanceListTable", 1), (QStringList{Name(0), Name(1), Name(3)}));
        QCOMPARE(Column(&dialog, "chanceListTable", 2), (QStringList{"9", "5", "5"}));  // only the new rows
        Press(&dialog, "okButton");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // OK writes the working copy back to the award, including the factor set on the new rows.
        QCOMPARE(First().chanceList[2].chanceFactor, 5);
    }

    void changesThatCancelOutCloseWithCancel() {
        First().blackList = {Entry(5)};
        const Award before = First();
        MessageResponder messages;
        // Answers are queued in the order the questions come: Yes to deleting the row, then No and
        // Yes to discarding the changes.
        messages.answer(IDYES, QStringLiteral("删除选中的 1 行"));
        messages.answer(IDNO, QStringLiteral("放弃这些修改"));
        messages.answer(IDYES, QStringLiteral("放弃这些修改"));
        AwardListsDialog dialog(nullptr, App().awards, 0);
        dialog.show();
        ModalScript script;
        script.on("awardListPickerDialog", PickRows({0}));
        script.on("awardListPickerDialog", PickRows({0}));
        // Row 0 of the picker is Name(0), because Name(5) is already black and is not offered.
        dialog.Pick(AwardListKind::Black);
        QCOMPARE(Selected(&dialog, "blackListTable"), QList<int>{1});
        Press(&dialog, "deleteBlackButton");
        // Deleting the added row brings the list back to what it was, so the first Cancel closes
        // without asking.
        QCOMPARE(Column(&dialog, "blackListTable", 1), QStringList{Name(5)});
        Press(&dialog, "cancelButton");  // nothing differs: no question
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        dialog.show();
        // Reopening the same dialog object keeps its working copy. Picking again adds Name(0) once
        // more, and this time Cancel has a change to ask about.
        dialog.Pick(AwardListKind::Black);
        Press(&dialog, "cancelButton");  // differs: No keeps it open
        QVERIFY(dialog.isVisible());
        Press(&dialog, "cancelButton");
        QVERIFY(!dialog.isVisible());
        QVERIFY(script.finished());
        QVERIFY(!AwardListsDiffer(First(), before));
        // Three questions in total: one for the delete and one for each of the two Cancels after
        // the second pick.
        QCOMPARE(messages.count(), 3);
    }

    void headerClickSortsAfterAsking_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("answer");  // 0: no question
        QTest::addColumn<QStringList>("factors");
        // A click on the sequence column neither asks nor sorts. Answering No leaves the order as
        // it was.
        QTest::newRow("sequence column") << 0 << 0 << QStringList{"5", "2", "5", "3"};
        QTest::newRow("factor, no") << 2 << int(IDNO) << QStringList{"5", "2", "5", "3"};
        QTest::newRow("factor, yes") << 2 << int(IDYES) << QStringList{"2", "3", "5", "5"};
        // Sorting by entry gives the same factor order here as sorting by factor.
        QTest::newRow("entry, yes") << 1 << int(IDYES) << QStringList{"2", "3", "5", "5"};
    }
    void headerClickSortsAfterAsking() {
        QFETCH(int, column);
        QFETCH(int, answer);
        QFETCH(QStringList, factors);
        First().chanceList = {Entry(7, 0, 5), Entry(1, 0, 2), Entry(4, 0, 5), Entry(3, 0, 3)};
        MessageResponder messages;
        if (answer) messages.answer(answer, QStringLiteral("排序"));
        AwardListsDialog dialog(nullptr, App().awards, 0);
        dialog.show();
        // The signal is emitted directly, as a click on the header would, without needing the
        // header's geometry.
        emit ControlNamed<QTableWidget>(&dialog, "chanceListTable")->horizontalHeader()->sectionClicked(column);
        QCOMPARE(Column(&dialog, "chanceListTable", 2), factors);
        if (column == 2 && answer == IDYES)  // stable: 7 stays before 4
            QCOMPARE(Column(&dialog, "chanceListTable", 1), (QStringList{Name(1), Name(3), Name(7), Name(4)}));
    }

    // The way in from dialog 130: the selected award, and Save only after a
    // change was written back.
    void reachedFromTheAwardDialog() {
        MessageResponder messages;
        ModalScript script;
        // Selecting row 1 opens the lists for the second award, so its name ends the window title.
        script.on("awardSettingsDialog", [](QDialog* d) {
            auto* table = ControlNamed<QTableWidget>(d, "awardTable");
            table->selectRow(1);
            Press(d, "awardListsButton");
        });
        script.on("awardListsDialog", [](QDialog* d) {
            QVERIFY(d->windowTitle().endsWith(QStringLiteral("二等奖")));
            QVERIFY(ControlNamed<QLabel>(d, "awardListsNote")->text().contains(QStringLiteral("完全随机")));
            Press(d, "okButton");  // unchanged
        });
        // Closing the lists unchanged leaves the settings dialog's OK button disabled.
        script.on("awardSettingsDialog", [](QDialog* d) {
            QVERIFY(!ControlNamed<QPushButton>(d, "okButton")->isEnabled());
            Press(d, "awardListsButton");
        });
        script.on("awardListsDialog", [](QDialog* d) { Press(d, "pickBlackButton"); });
        // Award 1 has no list entries, so row 6 of the picker is Name(6).
        script.on("awardListPickerDialog", PickRows({6}));
        script.on("awardListsDialog", [](QDialog* d) { Press(d, "okButton"); });
        script.on("awardSettingsDialog", [](QDialog* d) {
            QVERIFY(ControlNamed<QPushButton>(d, "okButton")->isEnabled());
            Press(d, "okButton");
        });
        ShowAwardSettingsDialog(nullptr);
        QVERIFY(script.finished());
        // The awards are cleared before loading, so the check below can only pass on data that
        // Save wrote to the file.
        App().awards.clear();
        QVERIFY(LoadCoreData());
        QCOMPARE(int(App().awards[1].blackList.size()), 1);
        QCOMPARE(EntryText(App().awards[1].blackList[0]), Name(6));
        // The black entry was saved to the selected award only, not to the first one.
        QVERIFY(App().awards[0].blackList.empty());
    }
};

QTEST_MAIN(TestAwardListsDialog)
#include "test_award_lists_dialog.moc"
