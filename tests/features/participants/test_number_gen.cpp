/*
 * Unit-tests the number-list logic without dialogs. CheckNumberFields validates the text fields
 * into a NumberRange, GenerateNumbers turns a range into lines, and FilterUnlucky removes lines by
 * pattern. RunNumberImport turns lines into entries, and ApplyNumberImport writes that result into
 * the list and its settings. Generation tests go through the field check first, and import results
 * are applied only after RunNumberImport has produced them.
 */
#include <QtTest>

#include "features/participants/number_gen.h"
#include "media/fonts.h"

namespace {
// Prints any refusal as a warning, so a generate row with bad fields shows why it produced nothing
// instead of failing only on its counts.
NumberRange Range(const NumberFields& f) {
    NumberRange r;
    const FieldError e = CheckNumberFields(f, &r);
    if (e) qWarning("unexpected refusal: %s", qPrintable(e.message));
    return r;
}

// Builds a job with a fresh progress object; existing holds the list that an append is checked
// against.
NumberImportResult Import(const QStringList& lines, bool append = false, const EntryList& existing = {}) {
    NumberImportJob job;
    job.lines = lines;
    job.append = append;
    job.existing = existing;
    ImportProgress progress;
    return RunNumberImport(job, progress);
}
}  // namespace

Q_DECLARE_METATYPE(NumberFields)

class TestNumberGen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterEmbeddedFont(); }

    void fieldChecks_data() {
        QTest::addColumn<NumberFields>("fields");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("message");
        // Each row starts from the default fields and changes only what its tag names. Rows that
        // pass expect an empty control name.
        auto row = [](const char* tag, auto change, const QString& control, const QString& message) {
            NumberFields f;
            change(f);
            QTest::newRow(tag) << f << control << message;
        };
        row("defaults", [](NumberFields&) {}, QString(), "");
        // These rows fix the check order: smallest is checked before largest, the order of the two
        // before the step, and a bad suffix character before the prefix length. Only the first
        // failure is reported.
        row("smallest negative", [](NumberFields& f) { f.smallest = "-1"; }, "smallestNumberEdit", "{最小号码} 输入无效\n ");
        row("smallest empty before largest", [](NumberFields& f) { f.smallest = ""; f.largest = "x"; }, "smallestNumberEdit", "{最小号码} 输入无效\n ");
        // A leading zero is refused, so "030" is invalid even though it reads as 30.
        row("largest leading zero", [](NumberFields& f) { f.largest = "030"; }, "largestNumberEdit", "{最大号码} 输入无效\n ");
        row("largest below smallest", [](NumberFields& f) { f.smallest = "6"; f.largest = "5"; }, "largestNumberEdit", "要求：\n最大号码 ≥ 最小号码");
        row("order before step", [](NumberFields& f) { f.smallest = "6"; f.largest = "5"; f.step = "0"; }, "largestNumberEdit", "要求：\n最大号码 ≥ 最小号码");
        row("step 0", [](NumberFields& f) { f.step = "0"; }, "numberStepEdit", "{号码间隔} 输入无效\n ");
        row("prefix control", [](NumberFields& f) { f.prefix = QString("a") + QChar(0x1F); }, "numberPrefixEdit", "{号码前缀} 无效：\n含不可打印字符");
        row("suffix control before prefix length", [](NumberFields& f) { f.prefix = QString(48, u'p'); f.suffix = QString(QChar(0x7F)) + "x"; }, "numberSuffixEdit", "{号码后缀} 无效：\n含不可打印字符");
        row("prefix 48", [](NumberFields& f) { f.prefix = QString(48, u'p'); }, "numberPrefixEdit", "{号码前缀} 不可超出47个字\n ");
        // 47 p plus two spaces is 49 characters but passes, so lengths are counted after trimming.
        row("prefix 47 after trimming", [](NumberFields& f) { f.prefix = QString(47, u'p') + "  "; }, QString(), "");
        row("suffix 48", [](NumberFields& f) { f.suffix = QString(48, u's'); }, "numberSuffixEdit", "{号码后缀} 不可超出47个字\n ");
        // Widths 0 and 19 are refused, while the generate rows show that 1 and 18 work.
        row("width 19", [](NumberFields& f) { f.width = "19"; }, "numberWidthEdit", "{号码宽度} 输入无效\n ");
        row("width 0", [](NumberFields& f) { f.width = "0"; }, "numberWidthEdit", "{号码宽度} 输入无效\n ");
        // With fixed width unticked, the width field is not checked at all.
        row("width ignored unticked", [](NumberFields& f) { f.width = "junk"; f.fixedWidth = false; }, QString(), "");
    }
    void fieldChecks() {
        QFETCH(NumberFields, fields);
        QFETCH(QString, control);
        QFETCH(QString, message);
        NumberRange r;
        const FieldError e = CheckNumberFields(fields, &r);
        QCOMPARE(e.control, control);
        // An accepted row must also leave the message empty.
        QCOMPARE(e.message, control.isEmpty() ? QString() : message);
    }

    void generate_data() {
        QTest::addColumn<NumberFields>("fields");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("last");
        auto row = [](const char* tag, auto change, const QStringList& first, int count, const QString& last) {
            NumberFields f;
            change(f);
            QTest::newRow(tag) << f << first << count << last;
        };
        row("defaults", [](NumberFields&) {}, {"001", "002"}, 30, "030");
        row("one number", [](NumberFields& f) { f.smallest = "5"; f.largest = "5"; }, {"005"}, 1, "005");
        // Width 1 still prints 10 in full, because the width pads but never cuts.
        row("width 1", [](NumberFields& f) { f.width = "1"; f.largest = "10"; }, {"1", "2"}, 10, "10");
        row("unticked", [](NumberFields& f) { f.fixedWidth = false; f.largest = "10"; }, {"1", "2"}, 10, "10");
        // The spaces around the prefix are trimmed, giving 手机1 rather than " 手机 1".
        row("prefix, no width", [](NumberFields& f) { f.prefix = " 手机 "; f.fixedWidth = false; f.largest = "3"; }, {"手机1", "手机2"}, 3, "手机3");
        row("seats", [](NumberFields& f) { f.prefix = "01排"; f.suffix = "列"; f.width = "2"; f.largest = "12"; }, {"01排01列"}, 12, "01排12列");
        // Step 4 from 0 gives 0, 4 and 8. The next value, 12, is past 10, so generation ends after
        // 3 lines without reaching the limit.
        row("step past the end", [](NumberFields& f) { f.smallest = "0"; f.largest = "10"; f.step = "4"; }, {"000", "004", "008"}, 3, "008");
        // Values up to 4294967295 generate and are zero-padded to 12 digits.
        row("wide numbers", [](NumberFields& f) { f.smallest = "4294967294"; f.largest = "4294967295"; f.width = "12"; }, {"004294967294"}, 2, "004294967295");
        row("width 18", [](NumberFields& f) { f.smallest = "7"; f.largest = "7"; f.width = "18"; }, {"000000000000000007"}, 1, "000000000000000007");
    }
    void generate() {
        QFETCH(NumberFields, fields);
        QFETCH(QStringList, first);
        QFETCH(int, count);
        QFETCH(QString, last);
        const NumberRun run = GenerateNumbers(Range(fields), 0);
        QCOMPARE(run.lines.size(), count);
        QCOMPARE(run.lines.mid(0, first.size()), first);
        QCOMPARE(run.lines.last(), last);
        QVERIFY(!run.limitReached);
    }

    void generationStopsAtTheLimit() {
        NumberFields f;
        f.smallest = "0";
        f.largest = "4294967295";
        const NumberRange r = Range(f);
        // The second argument is the number of lines already in the box. With 79990 there is room
        // for only 10 more, and the range goes further, so limitReached is set.
        NumberRun run = GenerateNumbers(r, 79990);
        QCOMPARE(run.lines.size(), 10);
        QVERIFY(run.limitReached);
        run = GenerateNumbers(r, 0);
        // From 0 the cap stops generation at 80000 lines. The last line, 79999, is wider than the
        // default width 3 and is printed in full.
        QCOMPARE(run.lines.size(), 80000);
        QCOMPARE(run.lines.last(), QString("79999"));
        f.largest = "9";
        // 0 to 9 is exactly the 10 lines left. The range ends there, so the limit is not reported.
        run = GenerateNumbers(Range(f), 79990);  // exactly fills the box
        QCOMPARE(run.lines.size(), 10);
        QVERIFY(!run.limitReached);
    }

    void filter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("anywhere");
        QTest::addColumn<QStringList>("kept");
        // Against 14, 41, 104, 044, A4 and x4y, "at the end" removes the four lines ending in 4
        // and keeps 41 and x4y. "Anywhere" removes all six.
        QTest::newRow("4 at the end") << "4" << false << QStringList{"41", "x4y"};
        QTest::newRow("4 anywhere") << "4" << true << QStringList{};
        // Matching ignores case: "a4" at the end removes only A4, and "X4" anywhere removes only
        // x4y.
        QTest::newRow("case-insensitive end") << "a4" << false << QStringList{"14", "41", "104", "044", "x4y"};
        QTest::newRow("case-insensitive anywhere") << "X4" << true << QStringList{"14", "41", "104", "044", "A4"};
        QTest::newRow("no hit") << "7" << true << QStringList{"14", "41", "104", "044", "A4", "x4y"};
    }
    void filter() {
        QFETCH(QString, text);
        QFETCH(bool, anywhere);
        QFETCH(QStringList, kept);
        QStringList lines{"14", "41", "104", "044", "A4", "x4y"};
        const int removed = FilterUnlucky(lines, text, anywhere);
        QCOMPARE(lines, kept);
        // The return value is the number removed, which is 6 minus the lines kept.
        QCOMPARE(removed, 6 - int(kept.size()));
    }

    void filterMessage() {
        // Only the count, the mode words for end or anywhere, and the quoted pattern change
        // between the two texts.
        QCOMPARE(FilterResultText(3, "4", false), QString("共删除 3 行　　　　　　  \n号码末尾：\"4\""));
        QCOMPARE(FilterResultText(1, "13", true), QString("共删除 1 行　　　　　　  \n任意位置：\"13\""));
    }

    void importDropsDuplicatesAndMeasures() {
        // Repeats are dropped after the first occurrence and listed once per repeat, in input
        // order. 手机1 is 5 cells, two for each Chinese character plus one for the digit. It is the
        // widest, so it sets column 0, and column 1 stays 0.
        const NumberImportResult r = Import({"001", "手机1", "001", "002", "手机1"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.entries.size(), std::size_t(3));
        QCOMPARE(r.duplicates, (QStringList{"001", "手机1"}));
        QCOMPARE(r.maxCellWidth, 5);
        QCOMPARE(r.entries[1].columnWidths[0], 5);
        QCOMPARE(r.entries[1].columnWidths[1], 0);
        QCOMPARE(r.entries[1].textHash, EntryHash(QString("手机1")));
        QCOMPARE(r.widestText, QString("手机1"));
    }

    void importRefusesLongLines() {
        // The line is 47 + 10 + 47 = 104 characters, over 95. One bad line refuses the whole
        // import, including the valid first line, and the error quotes the line's number and text.
        const QString line = QString(47, u'p') + "1234567890" + QString(47, u's');
        NumberImportResult r = Import({"1", line});
        QCOMPARE(r.code, -1);
        QCOMPARE(r.error, "导入失败，未导入任何名单\n\n第 2 行，不可超出 95 个字： \"" + line + "\"");
        QVERIFY(r.entries.empty());
        r = Import({line}, true);
        // The append failure uses its own wording but still names the line.
        QVERIFY(r.error.startsWith("导入失败，未追加任何名单\n\n第 1 行"));
    }

    void appendStopsAtTheListLimit() {
        EntryList existing;
        // The existing list holds 0 to 79994. Adding 79990 to 80009 drops five repeats, and there
        // is room for only 5 more, 79995 to 79999. The rest are refused with a notice, while the
        // code stays 1.
        for (int i = 0; i < 79995; ++i) existing.push_back(MakeEntry(QString::number(i)));
        QStringList lines;
        for (int i = 79990; i < 80010; ++i) lines << QString::number(i);
        const NumberImportResult r = Import(lines, true, existing);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.duplicates.size(), 5);  // 79990..79994 are already in the list
        QCOMPARE(int(r.entries.size()), 5);
        QCOMPARE(EntryText(r.entries.back()), QString("79999"));
        QVERIFY(!r.notice.isEmpty());
    }

    void applyReplacesOrAppends() {
        ListSettings s;
        s.alignColumns = 0;
        s.columnCount = 3;
        s.columnMaxWidths[2] = 9;
        s.lineWidthRatio = 2;
        EntryList list{MakeEntry("old")};
        NumberImportJob job;
        job.lines = {"01", "02"};
        ImportProgress progress;
        NumberImportResult r = RunNumberImport(job, progress);
        // A replace drops the old list. The settings become a one-column number list sized by "01"
        // at width 2, the other column widths and the line width ratio reset to 0, and
        // alignColumns keeps its value.
        ApplyNumberImport(job, r, s, list);
        QCOMPARE(list.size(), std::size_t(2));
        QCOMPARE(s.numberList, 1);
        QCOMPARE(s.columnCount, 1);
        QCOMPARE(s.columnMaxWidths[0], 2);
        QCOMPARE(s.columnMaxWidths[2], 0);
        QCOMPARE(s.lineWidthRatio, 0.0);
        QCOMPARE(s.alignColumns, 0);

        job.append = true;
        job.existing = list;
        // The append is given the stored longest line so the new lines can be measured against it.
        // "02" repeats, while "103" is added and becomes the longest line at width 3.
        job.storedLongest = FixedText(s.longestLine);
        job.lines = {"02", "103"};
        r = RunNumberImport(job, progress);
        ApplyNumberImport(job, r, s, list);
        QCOMPARE(list.size(), std::size_t(3));
        QCOMPARE(s.columnMaxWidths[0], 3);
        QCOMPARE(FixedText(s.longestLine), QString("103"));
    }
};

QTEST_MAIN(TestNumberGen)
#include "test_number_gen.moc"
