/*
 * Qt Test cases that drive ShowTextImportDialog and RunWithProgress end to end without a user. A
 * ModalScript lists, by object name, what to do in each modal dialog as it opens, and `finished()`
 * confirms every step was reached. A MessageResponder gives the reply for any message containing a
 * given phrase and records the messages shown. Each test pastes text, goes through the
 * column-align dialog and any follow-up dialogs, then checks the resulting EntryList and
 * ListSettings.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <thread>
#include <QtTest>

#include "features/kit/list_dialogs_ui.h"
#include "support/modal_script.h"
#include "features/participants/text_import_ui.h"
#include "media/fonts.h"
#include "support/controls.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

namespace {

// Clicks the push button with this object name inside the dialog.
void Press(QDialog* d, const QString& name) { ControlNamed<QPushButton>(d, name)->click(); }

// Pastes text into the box and presses "下一步…".
std::function<void(QDialog*)> PasteAndNext(const QString& text) {
    // The text is captured by value because the lambda runs later, when the dialog opens, after
    // the caller's argument is gone.
    return [text](QDialog* d) {
        ControlNamed<QPlainTextEdit>(d, "pasteBox")->setPlainText(text);
        ControlNamed<QPushButton>(d, "nextButton")->click();
    };
}

QStringList Texts(const EntryList& entries) {
    QStringList out;
    for (const ParticipantEntry& e : entries) out << EntryText(e);
    return out;
}

// Joins `count` tab-separated lines with CRLF and adds no final line break. For example, from=0
// and count=2 give "员工0\t0\r\n员工1\t1". The second column is i % 10, so it is always one character
// wide.
QString NumberedLines(int from, int count) {
    QStringList lines;
    for (int i = from; i < from + count; ++i) lines << QString("员工%1\t%2").arg(i).arg(i % 10);
    return lines.join("\r\n");
}

}  // namespace

class TestTextImportDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterEmbeddedFont(); }

    // The bar follows the worker; Cancel only asks the worker to stop, and the
    // dialog ends once it has.
    void progressDialogCancelsTheWorker() {
        // This is atomic because the worker thread writes it and the test thread reads it.
        std::atomic<bool> stopped{false};
        ModalScript script;
        script.on("textImportProgressDialog", [](QDialog* d) {
            auto* bar = d->findChild<QProgressBar*>();
            // QTRY_VERIFY keeps the event loop running until the worker has reported a step, so
            // Cancel is pressed only after the bar has moved.
            QTRY_VERIFY(bar->value() >= 1);
            Press(d, "cancelButton");
        });
        // The total of 1000000 is never reached; the worker loops until it sees the cancel flag.
        const int steps = RunWithProgress<int>(
            nullptr, "textImportProgressDialog",
            [&stopped](ImportProgress& p) {
                int n = 0;
                // Pressing Cancel only sets `p.cancel`; the worker checks it once per step and
                // exits on its own.
                while (!p.cancel) {
                    ++p.done;
                    ++n;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                stopped = true;
                return n;
            },
            1000000);
        // Because this holds once RunWithProgress returns, the dialog waited for the worker to
        // finish, not just for the click.
        QVERIFY(stopped);
        QVERIFY(steps > 0);
        QVERIFY(script.finished());
    }

    void pasteAlignAndImport() {
        TempProgram program;
        MessageResponder messages;
        ListSettings settings;
        EntryList list;
        ModalScript script;
        // The CRLF endings and the trailing blank line must not produce extra entries.
        script.on("textImportDialog", PasteAndNext("销售部\t张三\r\n研发中心\t李四\r\n"))
            .on("columnAlignDialog", [](QDialog* d) {
                QCOMPARE(ControlNamed<QCheckBox>(d, "alignColumnsCheck")->isChecked(), true);
                QCOMPARE(ControlNamed<QComboBox>(d, "separatorCombo")->currentText(), QString("一个空格"));
                ControlNamed<QPushButton>(d, "okButton")->click();
            });
        QVERIFY(ShowTextImportDialog(nullptr, settings, list));
        QVERIFY(script.finished());
        // Wide characters count as two columns. "研发中心" is 8 wide, giving column width 8. "销售部" is
        // 6 wide, so it gets 2 spaces of padding plus the one-space separator, which makes 3
        // spaces.
        QCOMPARE(Texts(list), (QStringList{"销售部   张三", "研发中心 李四"}));
        QCOMPARE(settings.columnCount, 2);
        QCOMPARE(settings.columnMaxWidths[0], 8);
        QCOMPARE(messages.count(), 0);
    }

    void alignmentChoicesAreStored() {
        TempProgram program;
        MessageResponder messages;
        ListSettings settings;
        EntryList list;
        ModalScript script;
        script.on("textImportDialog", PasteAndNext("销售部\t张三\n研发中心\t李四"))
            .on("columnAlignDialog", [](QDialog* d) {
                ControlNamed<QCheckBox>(d, "alignColumnsCheck")->setChecked(false);
                // Index 2 of the separator list is "-", as the stored tabReplacement below shows.
                ControlNamed<QComboBox>(d, "separatorCombo")->setCurrentIndex(2);
                ControlNamed<QPushButton>(d, "okButton")->click();
            });
        QVERIFY(ShowTextImportDialog(nullptr, settings, list));
        // With alignment off, each tab becomes the separator and no padding is added.
        QCOMPARE(Texts(list), (QStringList{"销售部-张三", "研发中心-李四"}));
        QCOMPARE(settings.alignColumns, 0);
        QCOMPARE(FixedText(settings.tabReplacement), QString("-"));
    }

    void refusedImportKeepsTextAndList() {
        TempProgram program;
        MessageResponder messages;
        // This answers the message about unprintable characters, raised here for the U+0001 on the
        // second line.
        messages.answer(IDOK, "含不可打印字符");
        ListSettings settings;
        EntryList list;
        const QString junk = QString("张三\r\n李") + QChar(0x01) + "四";
        ModalScript script;
        script.on("textImportDialog", PasteAndNext(junk))
            .click("columnAlignDialog", "okButton")
            .on("textImportDialog", [junk](QDialog* d) {
                // Still open, with what was pasted.
                QCOMPARE(ControlNamed<QPlainTextEdit>(d, "pasteBox")->toPlainText(), QString(junk).replace("\r\n", "\n"));
                ControlNamed<QPushButton>(d, "cancelButton")->click();
            });
        // Cancelling the reopened paste dialog makes the call return false and leaves the list
        // untouched.
        QVERIFY(!ShowTextImportDialog(nullptr, settings, list));
        QVERIFY(list.empty());
        QVERIFY(messages.last().text.contains("第 2 行"));
    }

    void duplicatesAreShown() {
        TempProgram program;
        MessageResponder messages;
        ListSettings settings;
        EntryList list;
        ModalScript script;
        // "abc" is dropped as a duplicate of "Abc", so the comparison ignores case and keeps the
        // first occurrence.
        script.on("textImportDialog", PasteAndNext("Abc\nabc\nx"))
            .click("columnAlignDialog", "okButton")
            .on("droppedDuplicatesDialog", [](QDialog* d) {
                QCOMPARE(d->findChild<QPlainTextEdit*>("linesText")->toPlainText(), QString("abc"));
                ControlNamed<QPushButton>(d, "closeButton")->click();
            });
        QVERIFY(ShowTextImportDialog(nullptr, settings, list));
        QCOMPARE(Texts(list), (QStringList{"Abc", "x"}));
    }

    void longLineIsCutAfterAsking() {
        TempProgram program;
        MessageResponder messages;
        messages.answer(IDYES, "第 2 行超出 95 个字");
        ListSettings settings;
        EntryList list;
        ModalScript script;
        // Answering Yes cuts the 100-character second line to 95 characters.
        script.on("textImportDialog", PasteAndNext("a\n" + QString(100, u'x'))).click("columnAlignDialog", "okButton");
        QVERIFY(ShowTextImportDialog(nullptr, settings, list));
        QCOMPARE(Texts(list), (QStringList{"a", QString(95, u'x')}));
    }

    // A first line of column names is asked about; Yes leaves it out and the
    // other lines keep their numbers.
    void headerLineIsAskedAbout_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("left out") << int(IDYES) << QStringList{"销售部   张三", "研发中心 李四"};
        QTest::newRow("kept") << int(IDNO) << QStringList{"部门     姓名", "销售部   张三", "研发中心 李四"};
    }
    void headerLineIsAskedAbout() {
        QFETCH(int, answer);
        QFETCH(QStringList, entries);
        TempProgram program;
        MessageResponder messages;
        messages.answer(answer, "第 2 行像是表头 (列名)，不是参选的人：\n\"部门 姓名\"\n\n不导入这一行？");
        ListSettings settings;
        EntryList list;
        ModalScript script;
        script.on("textImportDialog", PasteAndNext("\r\n部门\t姓名\r\n销售部\t张三\r\n研发中心\t李四")).click("columnAlignDialog", "okButton");
        QVERIFY(ShowTextImportDialog(nullptr, settings, list));
        QCOMPARE(Texts(list), entries);
    }

    // Cut after asking, the long line no longer sets the width the others are padded to.
    void longLineCutThenAligned() {
        TempProgram program;
        MessageResponder messages;
        messages.answer(IDYES, "第 2 行超出 95 个字");
        ListSettings settings;
        EntryList list;
        ModalScript script;
        script.on("textImportDialog", PasteAndNext("销售部\t张三\n市场部\t" + QString(146, u'x'))).click("columnAlignDialog", "okButton");
        QVERIFY(ShowTextImportDialog(nullptr, settings, list));
        QCOMPARE(Texts(list), (QStringList{"销售部 张三" + QString(87, u' '), "市场部 " + QString(91, u'x')}));
    }

    void emptyPasteImportsNothing() {
        TempProgram program;
        MessageResponder messages;
        messages.answer(IDOK, "没有导入任何名单");
        ListSettings settings;
        EntryList list;
        ModalScript script;
        // Lines holding only whitespace count as empty. Nothing is imported, and the call returns
        // false after the message.
        script.on("textImportDialog", PasteAndNext("\n \n\t\n")).click("columnAlignDialog", "okButton");
        QVERIFY(!ShowTextImportDialog(nullptr, settings, list));
        QVERIFY(list.empty());
    }

    void overTheLimitAsksToTakeWhatFits_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("imported");
        QTest::newRow("no") << IDNO << 0;
        // The trailing CRLF adds no line, so 80001 lines are counted. Yes keeps the first 80000.
        QTest::newRow("yes") << IDYES << 80000;
    }
    void overTheLimitAsksToTakeWhatFits() {
        QFETCH(int, answer);
        QFETCH(int, imported);
        TempProgram program;
        MessageResponder messages;
        messages.answer(answer, "共粘贴了 80001 行");
        ListSettings settings;
        EntryList list;
        ModalScript script;
        script.on("textImportDialog", PasteAndNext(NumberedLines(0, 80001) + "\r\n")).click("columnAlignDialog", "okButton");
        // Answering No reopens the paste dialog, which then has to be cancelled.
        if (answer == IDNO) script.click("textImportDialog", "cancelButton");
        ShowTextImportDialog(nullptr, settings, list);
        QCOMPARE(int(list.size()), imported);
        QVERIFY(script.finished());
    }

    void appendDuringAnEventTakesTheRoom() {
        TempProgram program;
        // A started event switches to the mid-event dialogs and keeps the stored column layout.
        program.app().eventStarted = 1;
        MessageResponder messages;
        messages.answer(IDYES, "还可追加 10 条");
        ListSettings settings;
        settings.columnCount = 2;
        settings.columnMaxWidths[0] = 12;
        settings.columnMaxWidths[1] = 1;
        EntryList list;
        // 79990 existing entries leave room for 10. Yes takes the first 10 of the 20 pasted lines.
        for (int i = 0; i < 79990; ++i) list.push_back(MakeEntry(QString::number(i)));
        ModalScript script;
        script.on("midEventTextImportDialog", PasteAndNext(NumberedLines(100000, 20)))
            .on("midEventColumnAlignDialog", [](QDialog* d) {
                // During an event the layout is fixed, so alignment cannot be turned off.
                QVERIFY(!ControlNamed<QCheckBox>(d, "alignColumnsCheck")->isEnabled());
                ControlNamed<QPushButton>(d, "okButton")->click();
            });
        QVERIFY(ShowTextImportDialog(nullptr, settings, list));
        QCOMPARE(int(list.size()), 80000);
        // "员工100009" is 10 wide and the stored width is 12. That gives 2 spaces of padding plus
        // the separator, which makes 3 spaces.
        QCOMPARE(EntryText(list.back()), QString("员工100009   9"));  // padded within the stored layout
        QCOMPARE(settings.columnMaxWidths[0], 12);  // the layout stays
    }

    void appendWiderThanTheListShowsTheLines() {
        TempProgram program;
        program.app().eventStarted = 1;
        MessageResponder messages;
        // "王五\t销售" has two columns, but the stored layout has only one.
        messages.answer(IDOK, "不可超出之前的列数 (1列)");
        ListSettings settings;
        settings.columnCount = 1;
        settings.columnMaxWidths[0] = 4;
        EntryList list{MakeEntry("张三")};
        ModalScript script;
        script.on("midEventTextImportDialog", PasteAndNext("李四\n王五\t销售"))
            .click("midEventColumnAlignDialog", "okButton")
            .on("rejectedLinesDialog", [](QDialog* d) {
                QCOMPARE(d->findChild<QPlainTextEdit*>("linesText")->toPlainText(), QString("王五\t销售"));
                ControlNamed<QPushButton>(d, "closeButton")->click();
            })
            .click("midEventTextImportDialog", "cancelButton");
        ShowTextImportDialog(nullptr, settings, list);
        // Nothing is appended, not even "李四", because the reopened paste dialog is cancelled.
        QCOMPARE(Texts(list), QStringList{"张三"});
        QVERIFY(script.finished());
    }
};

// QTEST_MAIN supplies main(), creates the application object and runs every private slot above as
// a test.
QTEST_MAIN(TestTextImportDialog)
#include "test_text_import_dialog.moc"
