/*
 * Drives the number-generation dialog end to end. Each test registers ModalScript handlers keyed
 * by a dialog's object name, gives MessageResponder the answers for the message boxes it expects,
 * then calls ShowNumberDialog. Afterwards it checks the returned flag, the entry list and the list
 * settings. TempProgram comes first in every test, before the responder and the script. Controls
 * are reached only by object name, through the Set and Press helpers.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>

#include "support/modal_script.h"
#include "features/participants/number_dialog_ui.h"
#include "media/fonts.h"
#include "features/participants/number_gen.h"
#include "support/controls.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

namespace {
// Joins the entry texts so a whole list can be compared in one QCOMPARE.
QStringList Texts(const EntryList& entries) {
    QStringList out;
    for (const ParticipantEntry& e : entries) out << EntryText(e);
    return out;
}

// Both helpers find the control by object name, so renaming a control in the dialog breaks these
// tests.
void Set(QDialog* d, const QString& name, const QString& text) { ControlNamed<QLineEdit>(d, name)->setText(text); }
void Press(QDialog* d, const QString& name) { ControlNamed<QPushButton>(d, name)->click(); }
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
        // With the default fields the generator gives 1 to 30 at width 3: 30 rows, all selected,
        // the last one "030".
        script.on("numberDialog", [](QDialog* d) {
            Press(d, "generateNumbersButton");
            auto* box = ControlNamed<QListWidget>(d, "numberList");
            QCOMPARE(box->count(), 30);
            QCOMPARE(box->selectedItems().size(), 30);
            QCOMPARE(box->item(29)->text(), QString("030"));
            Press(d, "okButton");
        });
        // OK imports the selected rows. The list gets 30 entries and is marked as a number list
        // with one column, and that column's widest cell is 3, the width of "001".
        QVERIFY(ShowNumberDialog(nullptr, settings, list));
        QCOMPARE(int(list.size()), 30);
        QCOMPARE(EntryText(list.front()), QString("001"));
        QCOMPARE(settings.numberList, 1);
        QCOMPARE(settings.columnCount, 1);
        QCOMPARE(settings.columnMaxWidths[0], 3);
    }

    void refusedFieldGetsTheFocus() {
        TempProgram program;
        MessageResponder messages;
        // The refusal for a smallest of 6 above a largest of 5 is answered OK. Focus then lands on
        // the largest field with its text selected, so it can be retyped at once.
        messages.answer(IDOK, "要求：\n最大号码 ≥ 最小号码");
        ListSettings settings;
        EntryList list;
        ModalScript script;
        script.on("numberDialog", [](QDialog* d) {
            Set(d, "smallestNumberEdit", "6");
            Set(d, "largestNumberEdit", "5");
            Press(d, "generateNumbersButton");
            QCOMPARE(ControlNamed<QListWidget>(d, "numberList")->count(), 0);
            auto* largest = ControlNamed<QLineEdit>(d, "largestNumberEdit");
            QCOMPARE(d->focusWidget(), largest);
            QCOMPARE(largest->selectedText(), QString("5"));
            Press(d, "cancelButton");
        });
        // Cancel makes ShowNumberDialog return false and leaves the list untouched.
        QVERIFY(!ShowNumberDialog(nullptr, settings, list));
        QVERIFY(list.empty());
    }

    void twiceGeneratedLinesAreDroppedAsDuplicates() {
        TempProgram program;
        MessageResponder messages;
        ListSettings settings;
        EntryList list;
        ModalScript script;
        script.on("numberDialog", [](QDialog* d) {
            Set(d, "numberPrefixEdit", "手机");
            ControlNamed<QAbstractButton>(d, "fixedWidthCheck")->click();  // no fixed width
            Set(d, "largestNumberEdit", "3");
            Press(d, "generateNumbersButton");
            // The second press adds the same three lines again. On OK the first of each is kept,
            // and the three repeats are shown in the dropped-numbers dialog.
            Press(d, "generateNumbersButton");
            Press(d, "okButton");
        });
        script.on("droppedNumbersDialog", [](QDialog* d) {
            QCOMPARE(d->findChild<QPlainTextEdit*>("linesText")->toPlainText(), QString("手机1\n手机2\n手机3"));
            Press(d, "closeButton");
        });
        QVERIFY(ShowNumberDialog(nullptr, settings, list));
        QCOMPARE(Texts(list), (QStringList{"手机1", "手机2", "手机3"}));
    }

    void filterAndDelete() {
        TempProgram program;
        MessageResponder messages;
        // Two answers are queued: OK for the filter result, then Yes for the delete confirmation.
        messages.answer(IDOK, "共删除 3 行");
        messages.answer(IDYES, "删除选中的 1 行");
        ListSettings settings;
        EntryList list;
        ModalScript script;
        script.on("numberDialog", [](QDialog* d) {
            Press(d, "generateNumbersButton");
            Press(d, "filterNumbersButton");
        });
        script.on("numberFilterDialog", [](QDialog* d) {
            // The padded " 4 " still removes the numbers ending in 4, which are 004, 014 and 024,
            // so 27 of the 30 remain.
            Set(d, "filterTextEdit", " 4 ");
            Press(d, "okButton");
        });
        // This second numberDialog step checks the list after the filter dialog has closed.
        script.on("numberDialog", [](QDialog* d) {
            auto* box = ControlNamed<QListWidget>(d, "numberList");
            QCOMPARE(box->count(), 27);
            QVERIFY(box->findItems("014", Qt::MatchExactly).isEmpty());
            box->clearSelection();
            box->item(0)->setSelected(true);
            // Deleting the selected 001 leaves 26 rows, now starting at 002.
            Press(d, "deleteNumbersButton");
            QCOMPARE(box->count(), 26);
            QCOMPARE(box->item(0)->text(), QString("002"));
            Press(d, "cancelButton");
        });
        QVERIFY(!ShowNumberDialog(nullptr, settings, list));
        QVERIFY(list.empty());  // cancelled: nothing reaches the list
        // finished() confirms that all four scripted steps ran.
        QVERIFY(script.finished());
    }

    void overlongLineRefusesTheImport() {
        TempProgram program;
        MessageResponder messages;
        messages.answer(IDOK, "第 1 行，不可超出 95 个字");
        ListSettings settings;
        EntryList list;
        ModalScript script;
        script.on("numberDialog", [](QDialog* d) {
            // The 47-character prefix and suffix are each the most the field check allows, so
            // generating works. The single line is 47 + 10 + 47 = 104 characters, over the 95 that
            // import accepts, so OK is refused and the dialog stays open.
            Set(d, "numberPrefixEdit", QString(47, u'p'));
            Set(d, "numberSuffixEdit", QString(47, u's'));
            Set(d, "smallestNumberEdit", "1000000000");
            Set(d, "largestNumberEdit", "1000000000");
            Set(d, "numberWidthEdit", "10");
            Press(d, "generateNumbersButton");
            Press(d, "okButton");
            QCOMPARE(ControlNamed<QListWidget>(d, "numberList")->count(), 1);  // the lines stay
            Press(d, "cancelButton");
        });
        QVERIFY(!ShowNumberDialog(nullptr, settings, list));
        QVERIFY(list.empty());
    }

    void generationStopsAtEightyThousand() {
        TempProgram program;
        MessageResponder messages;
        // Answers are given in order: first the notice that only the first 80000 were generated,
        // then the refusal when the box is already full.
        messages.answer(IDOK, "只生成了前 80000 条");
        messages.answer(IDOK, "最多生成 8 万条, 已达 8 万条");
        ListSettings settings;
        EntryList list;
        ModalScript script;
        script.on("numberDialog", [](QDialog* d) {
            // The range up to 100000 holds more than 80000 numbers, so generation stops at 80000.
            Set(d, "largestNumberEdit", "100000");
            Press(d, "generateNumbersButton");
            QCOMPARE(ControlNamed<QListWidget>(d, "numberList")->count(), 80000);
            Press(d, "generateNumbersButton");
            Press(d, "cancelButton");
        });
        // The return value is not checked; the test only needs both messages and the script to
        // have run.
        ShowNumberDialog(nullptr, settings, list);
        QVERIFY(script.finished());
    }
};

QTEST_MAIN(TestNumberDialog)
#include "test_number_dialog.moc"
