/*
 * Drives the number dialog, dialog137, through ShowNumberDialog, using a ModalScript whose
 * handlers act on its controls by id in the order they are listed. The tests check what the dialog
 * shows and what reaches the caller's ListSettings and EntryList, which stay untouched when the
 * dialog is cancelled. MessageResponder answers the expected message boxes by matching a piece of
 * their text, and each test starts from a fresh TempProgram.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>

#include "support/modal_script.h"
#include "features/lists/number_dialog_ui.h"
#include "features/stage/fonts.h"
#include "features/lists/number_gen.h"
#include "support/controls.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

namespace {
// Collects each entry's text in list order, so comparisons see both content and order.
QStringList Texts(const EntryList& entries) {
    QStringList out;
    for (const ParticipantEntry& e : entries) out << EntryText(e);
    return out;
}

void Set(QDialog* d, int id, const QString& text) { ControlById<QLineEdit>(d, id)->setText(text); }
void Press(QDialog* d, int id) { ControlById<QPushButton>(d, id)->click(); }
}  // namespace

class TestNumberDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterEmbeddedFont(); }

    void generateDefaultsAndImport() {
        TempProgram program;
        MessageResponder messages;
        ListSettings settings;
        EntryList list;
        ModalScript script;
        script.on("dialog137", [](QDialog* d) {
            Press(d, kNumberGenerateButton);
            auto* box = ControlById<QListWidget>(d, kNumberList);
            // The defaults make 30 numbers, all of them selected and zero-padded to three digits,
            // so the last is "030".
            QCOMPARE(box->count(), 30);
            QCOMPARE(box->selectedItems().size(), 30);
            QCOMPARE(box->item(29)->text(), QString("030"));
            Press(d, IDOK);
        });
        QVERIFY(ShowNumberDialog(nullptr, settings, list));
        QCOMPARE(int(list.size()), 30);
        QCOMPARE(EntryText(list.front()), QString("001"));
        // Accepting marks the list as a number list with one column, 3 cells wide to match "001".
        QCOMPARE(settings.numberList, 1);
        QCOMPARE(settings.columnCount, 1);
        QCOMPARE(settings.columnMaxWidths[0], 3);
    }

    void refusedFieldGetsTheFocus() {
        TempProgram program;
        MessageResponder messages;
        messages.answer(IDOK, "要求：\n最大号码 ≥ 最小号码");
        ListSettings settings;
        EntryList list;
        ModalScript script;
        script.on("dialog137", [](QDialog* d) {
            // Smallest 6 with largest 5 is refused: nothing is generated, and the focus moves to
            // the largest field with its text selected so it can be typed over.
            Set(d, kNumberSmallest, "6");
            Set(d, kNumberLargest, "5");
            Press(d, kNumberGenerateButton);
            QCOMPARE(ControlById<QListWidget>(d, kNumberList)->count(), 0);
            auto* largest = ControlById<QLineEdit>(d, kNumberLargest);
            QCOMPARE(d->focusWidget(), largest);
            QCOMPARE(largest->selectedText(), QString("5"));
            Press(d, IDCANCEL);
        });
        // Cancel makes ShowNumberDialog return false and leaves the list empty.
        QVERIFY(!ShowNumberDialog(nullptr, settings, list));
        QVERIFY(list.empty());
    }

    void twiceGeneratedLinesAreDroppedAsDuplicates() {
        TempProgram program;
        MessageResponder messages;
        ListSettings settings;
        EntryList list;
        ModalScript script;
        script.on("dialog137", [](QDialog* d) {
            Set(d, kNumberPrefix, "手机");
            // With the fixed width turned off the numbers are not zero-padded, giving "手机1" rather
            // than "手机001".
            ControlById<QAbstractButton>(d, kNumberFixedWidth)->click();  // no fixed width
            Set(d, kNumberLargest, "3");
            // Generating twice puts every line in the box twice; on OK the second copies are
            // listed in dialog469 and dropped.
            Press(d, kNumberGenerateButton);
            Press(d, kNumberGenerateButton);
            Press(d, IDOK);
        });
        script.on("dialog469", [](QDialog* d) {
            QCOMPARE(d->findChild<QPlainTextEdit*>("lines")->toPlainText(), QString("手机1\n手机2\n手机3"));
            Press(d, IDCANCEL);
        });
        QVERIFY(ShowNumberDialog(nullptr, settings, list));
        // Only one copy of each line reaches the list.
        QCOMPARE(Texts(list), (QStringList{"手机1", "手机2", "手机3"}));
    }

    void filterAndDelete() {
        TempProgram program;
        MessageResponder messages;
        messages.answer(IDOK, "共删除 3 行");
        messages.answer(IDYES, "删除选中的 1 行");
        ListSettings settings;
        EntryList list;
        ModalScript script;
        script.on("dialog137", [](QDialog* d) {
            Press(d, kNumberGenerateButton);
            // The filter button opens dialog256 modally over this dialog.
            Press(d, kNumberFilterButton);
        });
        script.on("dialog256", [](QDialog* d) {
            // The spaces around 4 are ignored. Among 001 to 030 the lines with a 4 are 004, 014
            // and 024, so 3 are deleted and 27 stay.
            Set(d, kNumberFilterText, " 4 ");
            Press(d, IDOK);
        });
        script.on("dialog137", [](QDialog* d) {
            auto* box = ControlById<QListWidget>(d, kNumberList);
            QCOMPARE(box->count(), 27);
            QVERIFY(box->findItems("014", Qt::MatchExactly).isEmpty());
            box->clearSelection();
            // Only the first line is selected, so deleting leaves 26 lines with "002" at the top.
            box->item(0)->setSelected(true);
            Press(d, kNumberDeleteButton);
            QCOMPARE(box->count(), 26);
            QCOMPARE(box->item(0)->text(), QString("002"));
            Press(d, IDCANCEL);
        });
        QVERIFY(!ShowNumberDialog(nullptr, settings, list));
        QVERIFY(list.empty());  // cancelled: nothing reaches the list
        QVERIFY(script.finished());
    }

    void overlongLineRefusesTheImport() {
        TempProgram program;
        MessageResponder messages;
        messages.answer(IDOK, "第 1 行，不可超出 95 个字");
        ListSettings settings;
        EntryList list;
        ModalScript script;
        script.on("dialog137", [](QDialog* d) {
            // Prefix 47 + 10 digits + suffix 47 make a 104-character line, over the 95 limit, so
            // OK is refused with the message and the dialog stays open.
            Set(d, kNumberPrefix, QString(47, u'p'));
            Set(d, kNumberSuffix, QString(47, u's'));
            Set(d, kNumberSmallest, "1000000000");
            Set(d, kNumberLargest, "1000000000");
            Set(d, kNumberWidth, "10");
            Press(d, kNumberGenerateButton);
            Press(d, IDOK);
            QCOMPARE(ControlById<QListWidget>(d, kNumberList)->count(), 1);  // the lines stay
            Press(d, IDCANCEL);
        });
        QVERIFY(!ShowNumberDialog(nullptr, settings, list));
        QVERIFY(list.empty());
    }

    void generationStopsAtEightyThousand() {
        TempProgram program;
        MessageResponder messages;
        messages.answer(IDOK, "只生成了前 80000 条");
        messages.answer(IDOK, "最多生成 8 万条, 已达 8 万条");
        ListSettings settings;
        EntryList list;
        ModalScript script;
        script.on("dialog137", [](QDialog* d) {
            // 1 to 100000 would make 100000 lines, but generation stops at 80000 with a message. A
            // second press is refused because the limit is already reached.
            Set(d, kNumberLargest, "100000");
            Press(d, kNumberGenerateButton);
            QCOMPARE(ControlById<QListWidget>(d, kNumberList)->count(), 80000);
            Press(d, kNumberGenerateButton);
            Press(d, IDCANCEL);
        });
        // The return value is not checked; the test only needs the script to have run to its end.
        ShowNumberDialog(nullptr, settings, list);
        QVERIFY(script.finished());
    }
};

QTEST_MAIN(TestNumberDialog)
#include "test_number_dialog.moc"
