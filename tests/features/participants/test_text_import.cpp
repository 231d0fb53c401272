/*
 * Tests the text import of participant lists, where tab-separated lines are trimmed, split into at
 * most eight columns, checked, padded to align and joined with the settings' separator into
 * entries. RunTextImport takes a TextImportJob (lines, settings, an append flag and the existing
 * list) and an ImportProgress whose cancel flag stops it. It returns a TextImportResult whose code
 * is 1 on success, -1 on a refusal with error text, or 0 when cancelled. ApplyTextImport then
 * writes a result into the list and its settings, and ChooseNameSizing pads an imported list again
 * when the column sizing choice changes. The helpers for cell width, padding, header detection,
 * line splitting and limits are tested on their own.
 */
#include <QtTest>

#include "features/participants/list_realign.h"
#include "features/participants/text_import.h"
#include "media/fonts.h"
#include "model/list_sizing.h"

namespace {

// Builds settings with alignment on or off, alignment modes given per column starting at column 0,
// and the text that replaces a tab between columns.
ListSettings Settings(bool align, std::initializer_list<int> modes = {}, const QString& separator = " ") {
    ListSettings s;
    s.alignColumns = align ? 1 : 0;
    int i = 0;
    for (int m : modes) s.columnAlign[i++] = m;
    SetFixedText(s.tabReplacement, separator);
    return s;
}

// Runs one import synchronously with fresh progress that is not cancelled; append is off and the
// existing list empty unless given.
TextImportResult Run(const QStringList& lines, const ListSettings& settings, bool append = false,
                     const EntryList& existing = {}) {
    TextImportJob job;
    job.lines = lines;
    job.settings = settings;
    job.append = append;
    job.existing = existing;
    ImportProgress progress;
    return RunTextImport(job, progress);
}

// Turns entries into their display texts for whole-list comparisons.
QStringList Texts(const EntryList& entries) {
    QStringList out;
    for (const ParticipantEntry& e : entries) out << EntryText(e);
    return out;
}

// Works on a copy, leaving the caller's settings with their own sizing choice.
ListSettings ByOthers(ListSettings s) {
    SetSizesNamesByOthers(s, true);
    return s;
}

// A spreadsheet's department and name columns, with one department far
// longer than the rest on the fourth line.
const QStringList kOneLongDepartment{"销售部\t张三", "研发中心\t李四", "市场部\t王五",
                                     "集团战略发展与投资管理委员会\t赵六", "财务部\t欧阳小明"};

}  // namespace

// Registers ListSettings with Qt's meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(ListSettings)

class TestTextImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterEmbeddedFont(); }

    void cellWidth_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cells");
        // Empty text measures 0 cells.
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("latin") << "Ab1" << 3;
        // Han, fullwidth Latin, hangul and the ideographic space take two cells per character;
        // Latin and halfwidth katakana take one.
        QTest::newRow("han") << "销售部" << 6;
        QTest::newRow("mixed") << "研发A" << 5;
        QTest::newRow("fullwidth latin") << "ＡＢ" << 4;
        QTest::newRow("halfwidth katakana") << "ｱｲ" << 2;
        QTest::newRow("ideographic space") << QString(QChar(0x3000)) << 2;
        QTest::newRow("hangul") << "한국" << 4;
        // A supplementary character stored as a surrogate pair is measured once, as two cells, not
        // per code unit.
        QTest::newRow("extension B pair") << QString::fromUcs4(U"\U00020000") << 2;
        // A combining accent adds nothing to its base letter.
        QTest::newRow("combining accent") << QString("e") + QChar(0x0301) << 1;
        // Text made only of marks is not left at zero: 20 marks measure 3 cells and 10 measure 2.
        QTest::newRow("marks only: floor") << QString(20, QChar(0x0301)) << 3;
        QTest::newRow("marks only: floor rounds half up") << QString(10, QChar(0x0301)) << 2;
    }
    void cellWidth() {
        QFETCH(QString, text);
        QFETCH(int, cells);
        QCOMPARE(ColumnCellWidth(text), cells);
    }

    void padColumn_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("spaces");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("padded");
        // Left mode puts the spaces after the text, right mode before it.
        QTest::newRow("left") << "销售部" << 2 << int(kColumnLeft) << "销售部  ";
        QTest::newRow("right") << "销售部" << 2 << int(kColumnRight) << "  销售部";
        QTest::newRow("both, one gap") << "王五" << 2 << int(kColumnBothEnds) << "王  五";
        // Both-ends mode spreads the spaces over the gaps between characters. 5 spaces over the 3
        // gaps of "abcd" give 2, 2 and 1, with the remainder going to the first gaps.
        QTest::newRow("both, remainder to the first gaps") << "abcd" << 5 << int(kColumnBothEnds) << "a  b  c d";
        // One character has no gap, so its spaces follow it.
        QTest::newRow("both, one character") << "王" << 2 << int(kColumnBothEnds) << "王  ";
        // A surrogate pair counts as one character, so the only gap lies after both halves.
        QTest::newRow("both, pair kept whole") << QString::fromUcs4(U"\U00020000x") << 1 << int(kColumnBothEnds)
                                               << QString::fromUcs4(U"\U00020000 x");
        QTest::newRow("none") << "abc" << 0 << int(kColumnRight) << "abc";
    }
    void padColumn() {
        QFETCH(QString, text);
        QFETCH(int, spaces);
        QFETCH(int, mode);
        QFETCH(QString, padded);
        QCOMPARE(PadColumn(text, spaces, mode), padded);
    }

    void firstImport_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<ListSettings>("settings");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("columns");
        const QStringList staff{"销售部\t张三", "研发中心\t李四"};
        // 销售部 is 6 cells against 8 for 研发中心, so it gets 2 spaces before the one-space separator,
        // three spaces in all.
        QTest::newRow("left") << staff << Settings(true) << QStringList{"销售部   张三", "研发中心 李四"} << 2;
        // Right alignment puts those 2 spaces in front instead.
        QTest::newRow("right first column") << staff << Settings(true, {kColumnRight})
                                            << QStringList{"  销售部 张三", "研发中心 李四"} << 2;
        // 王五 is 4 cells against 6 for 赵钱孙, so its one gap takes both spaces.
        QTest::newRow("both ends") << QStringList{"王五\tx", "赵钱孙\ty"} << Settings(true, {kColumnBothEnds})
                                   << QStringList{"王  五 x", "赵钱孙 y"} << 2;
        // Without alignment, cells are only joined by the separator.
        QTest::newRow("alignment off") << staff << Settings(false) << QStringList{"销售部 张三", "研发中心 李四"} << 2;
        QTest::newRow("separator") << staff << Settings(false, {}, "-") << QStringList{"销售部-张三", "研发中心-李四"} << 2;
        QTest::newRow("two-space separator") << staff << Settings(true, {}, "  ")
                                             << QStringList{"销售部    张三", "研发中心  李四"} << 2;
        // The last column is padded as well: "b" gets 2 trailing spaces to match the 3 cells of
        // "bbb".
        QTest::newRow("last column padded too") << QStringList{"a\tb", "a\tbbb"} << Settings(true)
                                                << QStringList{"a b  ", "a bbb"} << 2;
        // A lone left-aligned column is not padded.
        QTest::newRow("single left column unchanged") << QStringList{"a", "bbb"} << Settings(true) << QStringList{"a", "bbb"} << 1;
        // A lone right-aligned column is padded: "1" gets 2 spaces to match "100".
        QTest::newRow("single right column") << QStringList{"1", "100"} << Settings(true, {kColumnRight})
                                             << QStringList{"  1", "100"} << 1;
        // A column empty on every line is dropped.
        QTest::newRow("empty middle column removed") << QStringList{"A\t\tB"} << Settings(true) << QStringList{"A B"} << 2;
        // A column empty on only some lines stays and shows there as two separators, "A  B".
        QTest::newRow("column empty in one line kept") << QStringList{"A\t\tB", "C\tx\tD"} << Settings(false)
                                                       << QStringList{"A  B", "C x D"} << 3;
        // A trailing tab adds no column.
        QTest::newRow("trailing tab opens nothing") << QStringList{"A\tB\t"} << Settings(false) << QStringList{"A B"} << 2;
        // Cells are trimmed of plain and ideographic spaces.
        QTest::newRow("columns trimmed") << QStringList{QString(" a ") + QChar(0x3000) + "\t b"} << Settings(false)
                                         << QStringList{"a b"} << 2;
        // Lines that are empty or hold only spaces or a tab are skipped, not kept as blank
        // entries.
        QTest::newRow("empty lines skipped") << QStringList{"", "a", "  ", "\t", "b"} << Settings(true)
                                             << QStringList{"a", "b"} << 1;
        // Zero-width characters measure 0 cells but are not empty: such a
        // column stays, and such a line is an entry of its own, never a blank one.
        const QString marks = QString(QChar(0x200E)) + QChar(0x0301);
        // "b" gets the separator and an empty second column, giving "b ".
        QTest::newRow("zero-width column kept") << QStringList{"a\t" + marks, "b"} << Settings(false)
                                                << QStringList{"a " + marks, "b "} << 2;
        QTest::newRow("zero-width line") << QStringList{QString(QChar(0xFEFF)), "a"} << Settings(true)
                                         << QStringList{QString(QChar(0xFEFF)), "a"} << 1;
        // Characters that file names refuse are accepted in list text.
        QTest::newRow("file-name characters allowed") << QStringList{"a:b/c?"} << Settings(true) << QStringList{"a:b/c?"} << 1;
        // Eight columns is the most a line may have; the trailing tab adds none.
        QTest::newRow("eight columns") << QStringList{"1\t2\t3\t4\t5\t6\t7\t8\t"} << Settings(false)
                                       << QStringList{"1 2 3 4 5 6 7 8"} << 8;
        // No lines at all is still a success, with no entries and no columns.
        QTest::newRow("nothing") << QStringList{} << Settings(true) << QStringList{} << 0;
        // The longest entry there can be: 47 + the separator + 47 characters, kept whole.
        const QString a(47, u'a'), b(46, u'b');
        // 47 + 1 + 47 = 95 characters, exactly the limit, is kept whole.
        QTest::newRow("joined 95") << QStringList{a + "\t" + b + "z"} << Settings(false)
                                   << QStringList{a + " " + b + "z"} << 2;
    }
    void firstImport() {
        QFETCH(QStringList, lines);
        QFETCH(ListSettings, settings);
        QFETCH(QStringList, entries);
        QFETCH(int, columns);
        const TextImportResult r = Run(lines, settings);
        QCOMPARE(r.code, 1);
        QCOMPARE(Texts(r.entries), entries);
        QCOMPARE(r.columnCount, columns);
        // Distinct lines leave the duplicate list empty.
        QVERIFY(r.duplicates.isEmpty());
    }

    void failures_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("append");
        QTest::addColumn<QString>("message");
        const QString nine = "1\t2\t3\t4\t5\t6\t7\t8\t9";
        QTest::newRow("nine columns") << QStringList{"ok", nine} << false
                                      << "导入失败，未导入任何名单　　　　　   \n\n一行最多 8 列 (含空列)，第 2 行超出：  \"" + nine + "\"\n ";
        // Empty cells count toward the eight, so eight tabs make nine columns.
        QTest::newRow("nine with empties") << QStringList{"a\t\t\t\t\t\t\t\tb"} << false << "一行最多 8 列 (含空列)，第 1 行";
        const QString bell = QString("张") + QChar(0x07) + "三";
        QTest::newRow("control character") << QStringList{"a", "", bell} << false
                                           << "导入失败，未导入任何名单　　　　　   \n\n第 3 行，含不可打印字符：\n\"" + bell + "\"\n ";
        // When appending, the message says that nothing was appended.
        QTest::newRow("control character appending") << QStringList{bell} << true << "导入失败，未追加任何名单　　　　　   \n\n第 1 行，含不可打印";
        // File-name characters are allowed in a column; one before the control
        // character must not let it through (a NUL would cut the stored name).
        QTest::newRow("control character after a colon") << QStringList{"a", QString("08:30") + QChar(0x07)} << false
                                                         << "第 2 行，含不可打印字符";
        QTest::newRow("NUL after a slash") << QStringList{QString("A/B") + QChar(0) + "C\tx"} << false
                                           << "第 1 行，含不可打印字符";
        // Lines are cut to 95 before they are joined: a joined line grows past
        // that only by a wider separator (two spaces here) or by padding.
        const QString half(47, u'x');
        QTest::newRow("joined over 95") << QStringList{"", half + "\t" + half} << false
                                        << "导入失败，未导入任何名单\n\n每行限 95 个字，第 2 行，列处理后超出：\n\"" + half + "  " + half + "\"";
        QTest::newRow("padding pushes over 95") << QStringList{QString(90, u'x') + "\tb", "c\tbbbbbb"} << false << "第 1 行，列处理后超出";
    }
    void failures() {
        QFETCH(QStringList, lines);
        QFETCH(bool, append);
        QFETCH(QString, message);
        // Every row runs with alignment on and a two-space separator, which the "joined over 95"
        // row needs to reach 96 characters.
        ListSettings s = Settings(true, {}, "  ");
        s.columnCount = 1;
        s.columnMaxWidths[0] = 4;
        const TextImportResult r = Run(lines, s, append);
        QCOMPARE(r.code, -1);
        QVERIFY2(r.error.startsWith(message) || r.error.contains(message), qPrintable(r.error));
        QVERIFY(r.entries.empty());
    }

    void binaryJunkIsRefusedWithoutHarm() {
        QByteArray bytes;  // a binary file pasted as text: every byte value shows up
        for (int i = 0; i < 900; ++i) bytes += char((i * 37 + 11) % 256);
        QString junk = QString::fromLatin1(bytes);
        for (int i = 0; i < 300; ++i) junk += QChar(char16_t((i * 7919 + 13) % 0xFFFF));
        QStringList lines;
        // Lines are split as the text box does and cut to 95 characters, as the import receives
        // them.
        for (const QString& line : SplitBoxLines(junk)) lines << line.left(95);
        TextImportResult r = Run(lines, Settings(true, {kColumnBothEnds, kColumnRight}));
        QCOMPARE(r.code, -1);
        // Which check fires first depends on the junk, so either refusal is accepted.
        QVERIFY(r.error.contains("含不可打印字符") || r.error.contains("一行最多 8 列"));
        // Lone surrogate halves are not control characters: they import, padded whole.
        const QString lone = QString(QChar(0xD800)) + "a" + QChar(0xDC00);
        // Two both-ends columns of lone surrogates must pad without splitting anything.
        r = Run({lone + "\t" + lone, "x\ty"}, Settings(true, {kColumnBothEnds, kColumnBothEnds}));
        QCOMPARE(r.code, 1);
        QCOMPARE(int(r.entries.size()), 2);
    }

    void duplicatesDroppedAndListed() {
        // Duplicates are compared after trimming and without regard to case. The first occurrence
        // is kept, and each later one is listed as typed, tab and trailing space included.
        const TextImportResult r = Run({"Abc", "x", "abc", "ABC ", "X\t"}, Settings(true));
        QCOMPARE(r.code, 1);
        QCOMPARE(Texts(r.entries), (QStringList{"Abc", "x"}));
        QCOMPARE(r.duplicates, (QStringList{"abc", "ABC ", "X\t"}));
    }

    void entryFields() {
        const TextImportResult r = Run({"销售部\t张三", "研发中心\t李四"}, Settings(true));
        QCOMPARE(r.code, 1);
        const ParticipantEntry& e = r.entries[0];
        // The hash is taken from the padded text as stored.
        QCOMPARE(e.textHash, EntryHash(QString("销售部   张三")));
        // Widths are in cells of the unpadded cell: 6 for 销售部, 4 for 张三, and 0 for an unused
        // column.
        QCOMPARE(e.columnWidths[0], 6);
        QCOMPARE(e.columnWidths[1], 4);
        QCOMPARE(e.columnWidths[2], 0);
        // Spans are character positions with exclusive ends: column 0 covers 0 to 4, the separator
        // sits at 5, and 张三 covers 6 and 7.
        QCOMPARE(e.columnSpans[0].start, 0);
        QCOMPARE(e.columnSpans[0].end, 5);  // three characters plus two of padding
        QCOMPARE(e.columnSpans[1].start, 6);
        QCOMPARE(e.columnSpans[1].end, 8);
        // The widest cell of each column: 8 cells for 研发中心 and 4 for the names.
        QCOMPARE(r.columnMaxWidths[0], 8);
        QCOMPARE(r.columnMaxWidths[1], 4);
        QCOMPARE(r.widestText, QString("销售部   张三"));  // the padded lines are equally wide; the first wins
    }

    void appendPadsWithinBudget_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("entry");
        // The stored layout of 8 and 4 cells plus a one-cell separator gives a line budget of 13
        // cells; 市场部 is padded from 6 to 8.
        QTest::newRow("short first column") << "市场部\t王五" << "市场部   王五";
        // 研发中心A is 9 cells, one over its column. The line is 9 + 1 + 1 = 11 cells, so "b" gets 2
        // spaces to reach 13 instead of 3.
        QTest::newRow("wide first column, short second") << "研发中心A\tb" << "研发中心A b  ";
        // 10 + 1 + 1 = 12 cells leaves room for 1 space.
        QTest::newRow("one cell short") << "研发中心AB\tb" << "研发中心AB b ";
        // 10 + 1 + 3 = 14 cells is already over 13, so nothing is added.
        QTest::newRow("wider than the layout") << "研发中心AB\tbbb" << "研发中心AB bbb";
        // A missing second column is padded as an empty cell: 7 spaces after "a", the separator,
        // then 4 more, 12 in all.
        QTest::newRow("second column missing") << "a" << "a" + QString(12, u' ');
    }
    void appendPadsWithinBudget() {
        QFETCH(QString, line);
        QFETCH(QString, entry);
        ListSettings s = Settings(true);
        // The stored layout this append pads against.
        s.columnCount = 2;
        s.columnMaxWidths[0] = 8;
        s.columnMaxWidths[1] = 4;
        const TextImportResult r = Run({line}, s, true);
        QCOMPARE(r.code, 1);
        QCOMPARE(Texts(r.entries), QStringList{entry});
        QCOMPARE(r.columnCount, 2);
    }

    void appendSingleLeftColumnUnpadded() {
        ListSettings s = Settings(true);
        s.columnCount = 1;
        s.columnMaxWidths[0] = 10;
        // As in a first import, a lone left column keeps its text unpadded.
        QCOMPARE(Texts(Run({"ab"}, s, true).entries), QStringList{"ab"});
        s.columnAlign[0] = kColumnRight;
        // Right alignment pads "ab" to the stored 10 cells with 8 leading spaces.
        QCOMPARE(Texts(Run({"ab"}, s, true).entries), QStringList{QString(8, u' ') + "ab"});
    }

    void appendChecksTheListAndTheLayout() {
        ListSettings s = Settings(true);
        s.columnCount = 2;
        s.columnMaxWidths[0] = 8;
        s.columnMaxWidths[1] = 4;
        const EntryList existing{MakeEntry("销售部   张三")};
        // "销售部\t张三" pads to the same text as the existing entry, so it is dropped as a duplicate
        // and listed as typed.
        TextImportResult r = Run({"销售部\t张三", "市场部\t王五"}, s, true, existing);
        QCOMPARE(Texts(r.entries), QStringList{"市场部   王五"});
        QCOMPARE(r.duplicates, QStringList{"销售部\t张三"});

        // The stored layout has two columns. Lines with three are listed and the whole append
        // fails, "a\tb" included. "x\t\ty\t" counts three columns: x, an empty cell and y, since
        // its trailing tab opens none.
        r = Run({"a\tb", "a\tb\tc", "x\t\ty\t"}, s, true, existing);
        QCOMPARE(r.code, -1);
        QVERIFY(r.error.startsWith("导入失败，未追加任何名单：　"));
        // The message names the stored column count.
        QVERIFY(r.error.contains("(2列)"));
        QCOMPARE(r.tooManyColumns, (QStringList{"a\tb\tc", "x\t\ty\t"}));
    }

    void cancelledRunKeepsNothing() {
        TextImportJob job;
        job.lines = {"a", "b"};
        ImportProgress progress;
        // Set before the run starts, so it stops with code 0 and no entries.
        progress.cancel = true;
        const TextImportResult r = RunTextImport(job, progress);
        QCOMPARE(r.code, 0);
        QVERIFY(r.entries.empty());
    }

    void workerRunsOnItsOwnThread() {
        TextImportJob job;
        // 2000 lines spread over 7 departments.
        for (int i = 0; i < 2000; ++i) job.lines << QString("员工%1\t部门%2").arg(i).arg(i % 7);
        ImportWorker<TextImportResult> worker;
        // The job is copied into the lambda, so the worker thread reads its own copy of the lines.
        worker.Start([job](ImportProgress& p) { return RunTextImport(job, p); }, TextImportSteps(2000));
        // Polls with events processed for up to 20 seconds until the worker reports it has
        // finished.
        QTRY_VERIFY_WITH_TIMEOUT(worker.Finished(), 20000);
        QCOMPARE(worker.Percent(), 100);
        // Hands over the finished result from the worker.
        const TextImportResult r = worker.Take();
        QCOMPARE(r.code, 1);
        QCOMPARE(int(r.entries.size()), 2000);
    }

    void applyFirstImportAndAppend() {
        // numberList and lineWidthRatio are set so that their reset after a first import shows.
        ListSettings settings = Settings(true, {kColumnRight});
        settings.numberList = 1;
        settings.lineWidthRatio = 1.5;
        EntryList list{MakeEntry("old")};
        TextImportJob job;
        job.lines = {"销售部\t张三", "研发中心\t李四五六"};
        job.settings = settings;
        ImportProgress progress;
        TextImportResult r = RunTextImport(job, progress);
        ApplyTextImport(job, r, settings, list);
        // The old entry is replaced, not kept. 研发中心 is 8 cells, so 销售部 gets 2 leading spaces; 李四五六
        // is 8, so 张三 gets 4 trailing ones.
        QCOMPARE(Texts(list), (QStringList{"  销售部 张三    ", "研发中心 李四五六"}));
        QCOMPARE(settings.columnCount, 2);
        QCOMPARE(settings.columnMaxWidths[1], 8);
        // A first import turns numbering off and clears the line width ratio.
        QCOMPARE(settings.numberList, 0);
        QCOMPARE(settings.lineWidthRatio, 0.0);
        // Both lines are 8 + 1 + 8 cells wide, so the first stays the longest.
        QCOMPARE(FixedText(settings.longestLine), QString("  销售部 张三    "));

        job.append = true;
        settings.alignColumns = 0;  // padded lines would all be equally wide
        job.settings = settings;
        job.existing = list;
        job.lines = {"短\t名"};
        r = RunTextImport(job, progress);
        ApplyTextImport(job, r, settings, list);
        QCOMPARE(list.size(), std::size_t(3));
        // "短 名" is narrower, so the longest line stays.
        QCOMPARE(FixedText(settings.longestLine), QString("  销售部 张三    "));  // nothing wider came
        job.settings = settings;
        job.existing = list;
        job.lines = {"国际业务发展部\t欧阳四五六七"};
        r = RunTextImport(job, progress);
        ApplyTextImport(job, r, settings, list);
        // 14 + 1 + 12 = 27 cells is wider than 17, so this line becomes the longest.
        QCOMPARE(FixedText(settings.longestLine), QString("国际业务发展部 欧阳四五六七"));
        QCOMPARE(settings.columnMaxWidths[0], 8);  // an append never changes the layout
    }

    // The spreadsheet of the report: 200 people in two columns and one line
    // of 150 characters, cut to 95 after asking. The columns are measured on
    // the cut line, so the padding of the others stays within 95.
    void cutFirstThenAlign() {
        QStringList lines;
        for (int i = 0; i < 200; ++i) lines << QString("销售部\t员工%1").arg(i);
        const QString longLine = "市场部\t" + QString(146, u'x');
        // Inserted at index 57, the 150-character line becomes entry 57.
        lines.insert(57, longLine);
        const TextImportResult r = Run(lines, Settings(true));
        QVERIFY2(r.code == 1, qPrintable(r.error));
        QCOMPARE(int(r.entries.size()), 201);
        // The cut line keeps 3 + 1 + 91 = 95 characters, so column 1 holds 91 x's.
        QCOMPARE(r.columnMaxWidths[1], 91);
        QCOMPARE(EntryText(r.entries[57]), "市场部 " + QString(91, u'x'));
        // 员工0 is 5 cells, so it gets 91 − 5 = 86 spaces; 3 + 1 + 3 + 86 = 93 characters stays
        // within 95.
        QCOMPARE(EntryText(r.entries[0]), "销售部 员工0" + QString(86, u' '));
        for (const ParticipantEntry& e : r.entries) QVERIFY(EntryText(e).size() <= 95);
    }

    void paddingOverTheLimitNamesAlignment_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("align");
        QTest::addColumn<bool>("append");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QStringList>("notSaid");
        QTest::addColumn<QString>("separator");
        // Sixty characters of Chinese are 120 cells: every other line is padded past 95.
        const QString longName = QString(60, QChar(0x540D));
        QTest::newRow("aligned: the cause and the way out")
            << QStringList{"销售部\t张三", "市场部\t" + longName} << true << false
            << QStringList{"第 1 行，列处理后超出", "不对齐时这一行只有 6 个字", "第 2 列都补齐到第 2 行那么宽",
                           "取消 \"启用列对齐\"", "简化第 2 行"}
            << QStringList{} << " ";
        const QString full = QString(47, u'a') + "\t" + QString(47, u'b');  // 96 with the two-space separator
        QTest::newRow("too long without alignment: no such advice")
            << QStringList{full} << false << false << QStringList{"第 1 行，列处理后超出"} << QStringList{"对齐"} << "  ";
        QTest::newRow("too long even unpadded: no such advice")
            << QStringList{full, "a\tb"} << true << false << QStringList{"第 1 行，列处理后超出"} << QStringList{"对齐"}
            << "  ";
        // Appending pads to the stored 10 and 190 cells. "x y" is 3 characters unpadded, and the
        // advice points at the stored widths rather than at the alignment switch.
        QTest::newRow("appending: the stored widths")
            << QStringList{"x\ty"} << true << true
            << QStringList{"导入失败，未追加任何名单", "不对齐时这一行只有 3 个字", "原有的列宽"}
            << QStringList{"启用列对齐"} << " ";
    }
    void paddingOverTheLimitNamesAlignment() {
        QFETCH(QStringList, lines);
        QFETCH(bool, align);
        QFETCH(bool, append);
        QFETCH(QStringList, said);
        QFETCH(QStringList, notSaid);
        QFETCH(QString, separator);
        ListSettings s = Settings(align, {}, separator);
        s.columnCount = 2;
        s.columnMaxWidths[0] = 10;
        s.columnMaxWidths[1] = 190;  // a column of 95 Chinese characters
        const TextImportResult r = Run(lines, s, append);
        QCOMPARE(r.code, -1);
        for (const QString& fragment : said) QVERIFY2(r.error.contains(fragment), qPrintable(r.error));
        for (const QString& fragment : notSaid) QVERIFY2(!r.error.contains(fragment), qPrintable(r.error));
    }

    // Sized by the others, a column is padded to its widest ordinary value:
    // the one long department sticks out instead of widening every line.
    void byOthersPadsToTheOrdinaryWidths() {
        // The fourth department is 14 Han characters, 28 cells, against 6 or 8 for the others.
        TextImportResult r = Run(kOneLongDepartment, ByOthers(Settings(true)));
        QCOMPARE(r.code, 1);
        // The ordinary departments set column 0 to 8 cells. The 28-cell one keeps its width,
        // followed by one space and 赵六 padded to the 8 cells of 欧阳小明.
        QCOMPARE(Texts(r.entries), (QStringList{"销售部   张三    ", "研发中心 李四    ", "市场部   王五    ",
                                                 "集团战略发展与投资管理委员会 赵六    ", "财务部   欧阳小明"}));
        QCOMPARE(r.columnMaxWidths[0], 8);  // what appends pad to
        QCOMPARE(r.columnMaxWidths[1], 8);
        r = Run(kOneLongDepartment, Settings(true));
        // Sized by the widest value, 销售部 at 6 cells takes 22 spaces to reach 28.
        QCOMPARE(EntryText(r.entries[0]), "销售部" + QString(22, u' ') + " 张三    ");
        QCOMPARE(r.columnMaxWidths[0], 28);
    }

    // Changing the choice on an imported list pads it as an import with that
    // choice would have, and changing it back gives the list back.
    void choiceChangedPadsTheListAgain_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<ListSettings>("settings");
        QTest::newRow("left") << kOneLongDepartment << Settings(true);
        QTest::newRow("right, both ends") << kOneLongDepartment << Settings(true, {kColumnRight, kColumnBothEnds});
        QTest::newRow("both ends, spaces inside, pairs, an empty cell")
            << QStringList{"a b\tJohn  Smith\tx", "cd\t" + QString::fromUcs4(U"\U00020000\U00020001") + "\t",
                           QString(30, u'w') + "\tz\ty", "e\tf\tg", "h\ti\tj"}
            << Settings(true, {kColumnBothEnds, kColumnBothEnds, kColumnRight}, "-");
        QTest::newRow("one right column") << QStringList{"1", "22", "333", QString(40, u'9'), "4444"}
                                          << Settings(true, {kColumnRight});
    }
    void choiceChangedPadsTheListAgain() {
        QFETCH(QStringList, lines);
        QFETCH(ListSettings, settings);
        // The same lines imported both ways give the two lists a new padding must reach.
        const TextImportResult widest = Run(lines, settings);
        const TextImportResult byOthers = Run(lines, ByOthers(settings));
        QCOMPARE(widest.code, 1);
        QCOMPARE(byOthers.code, 1);
        // The rows are chosen so the two sizings differ; otherwise the comparisons below would
        // show nothing.
        QVERIFY(Texts(widest.entries) != Texts(byOthers.entries));

        ListSettings s = settings;
        s.columnCount = widest.columnCount;
        EntryList list = widest.entries;
        // true asks for sizing by the others; the call pads the list in place and updates the
        // settings.
        RealignOutcome outcome = ChooseNameSizing(s, list, true);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QVERIFY(outcome.textsChanged);
        QVERIFY(SizesNamesByOthers(s));
        QCOMPARE(Texts(list), Texts(byOthers.entries));
        for (std::size_t k = 0; k < list.size(); ++k) {
            QCOMPARE(list[k].textHash, byOthers.entries[k].textHash);
            // The first 16 bytes of each entry's span array are compared byte for byte.
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(list[k].columnSpans), 16),
                     QByteArray(reinterpret_cast<const char*>(byOthers.entries[k].columnSpans), 16));
        }
        QCOMPARE(s.columnMaxWidths[0], byOthers.columnMaxWidths[0]);
        QCOMPARE(FixedText(s.longestLine), byOthers.widestText);

        // Switching back must give the widest-value padding again.
        outcome = ChooseNameSizing(s, list, false);
        QVERIFY(outcome.ok);
        QVERIFY(!SizesNamesByOthers(s));
        QCOMPARE(Texts(list), Texts(widest.entries));
        QCOMPARE(s.columnMaxWidths[0], widest.columnMaxWidths[0]);
    }

    void choiceRefusedLeavesTheList_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("said");
        QTest::newRow("span past the text") << "span" << "读不出各列";
        QTest::newRow("width not the column's") << "width" << "读不出各列";
        QTest::newRow("padded back over 95") << "long" << "超出 95 个字";
    }
    void choiceRefusedLeavesTheList() {
        QFETCH(QString, damage);
        QFETCH(QString, said);
        QStringList lines = kOneLongDepartment;
        // With a 120-cell department, padding column 0 of every other line to it would exceed 95
        // characters, so switching to widest sizing must fail.
        if (damage == "long") lines[3] = QString(60, QChar(0x540D)) + "\t赵六";  // 120 cells
        const TextImportResult r = Run(lines, damage == "long" ? ByOthers(Settings(true)) : Settings(true));
        QCOMPARE(r.code, 1);
        ListSettings s = damage == "long" ? ByOthers(Settings(true)) : Settings(true);
        s.columnCount = r.columnCount;
        EntryList list = r.entries;
        // A span ending at 90 lies past the text of entry 2; the width row instead gives column 0
        // a width its text does not have.
        if (damage == "span") list[2].columnSpans[1].end = 90;
        if (damage == "width") list[2].columnWidths[0] = 5;
        const EntryList before = list;
        // The long row switches back to widest sizing; the damaged rows try to switch to sizing by
        // the others.
        const RealignOutcome outcome = ChooseNameSizing(s, list, damage != "long");
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.error.contains(said), qPrintable(outcome.error));
        // A refusal leaves the list and the sizing choice as they were.
        QCOMPARE(Texts(list), Texts(before));
        QCOMPARE(SizesNamesByOthers(s), damage == "long");
    }

    void headerLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("header");
        QTest::newRow("部门 姓名") << "部门\t姓名" << true;
        QTest::newRow("序号 姓名 工号 手机") << "序号\t姓名\t工号\t手机" << true;
        QTest::newRow("compounds") << "员工姓名\t所属部门\t手机号码" << true;
        QTest::newRow("with a colon") << "姓名：" << true;
        // Most cells naming kinds of column is enough: 编号, 姓名 and 入职日期.
        QTest::newRow("most cells name columns") << "编号\t姓名\t入职日期" << true;
        QTest::newRow("English") << "Name\tDept" << true;
        QTest::newRow("English words") << "Staff ID\tEmployee Name\tDepartment" << true;
        QTest::newRow("a person") << "销售部\t张三" << false;
        // A heading word inside a longer cell, such as a department or a title, does not make the
        // line a header.
        QTest::newRow("a department called 部门 beside a name") << "研发部门\t李四" << false;
        QTest::newRow("prize numbers") << "手机01" << false;
        QTest::newRow("a long title holding a word") << "集团战略发展部门经理办公室\t王五" << false;
        QTest::newRow("English person") << "John Smith\tSales" << false;
        // A line of empty cells is no header.
        QTest::newRow("empty") << "\t" << false;
    }
    void headerLine() {
        QFETCH(QString, line);
        QFETCH(bool, header);
        QCOMPARE(LooksLikeHeaderLine(line), header);
    }

    void boxLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // CR LF, a lone CR and a lone LF each end a line, and a final break opens no empty line.
        QTest::newRow("mixed breaks") << "a\r\nb\rc\nd\r\n" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("blank line kept") << "a\n\nb" << QStringList{"a", "", "b"};
        QTest::newRow("empty") << "" << QStringList{};
        // A lone break still gives one empty line.
        QTest::newRow("only a break") << "\r\n" << QStringList{""};
    }
    void boxLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(SplitBoxLines(text), lines);
    }

    void lineLimits() {
        // A first import ignores the existing count and allows 80000 lines; an append to 79990
        // existing entries leaves room for 10.
        QCOMPARE(ImportLineLimit(false, 500), 80000);
        QCOMPARE(ImportLineLimit(true, 79990), 10);
        // Returns the index of the first line over the limit: 95 characters pass, and the
        // 96-character line at index 2 is reported. It returns -1 when there is none.
        QCOMPARE(FirstLongLine({"a", QString(95, u'x'), QString(96, u'x')}, 95), 2);
        QCOMPARE(FirstLongLine({"a"}, 95), -1);
    }

    void displayWidth() {
        // Empty text still measures 2.0.
        QCOMPARE(EntryDisplayWidth(""), 2.0);
        const double one = EntryDisplayWidth("张");
        const double four = EntryDisplayWidth("张三李四");
        QVERIFY(one > 0.1 && one <= 1.0);
        // Four Han characters measure more than three times one and at most 4.0.
        QVERIFY(four > 3 * one && four <= 4.0);
        QVERIFY(EntryDisplayWidth("iiii") <= 4.0);
        QVERIFY(EntryDisplayWidth(QString(90, u' ')) >= 9.0);  // never below a tenth of the length
    }
};


QTEST_MAIN(TestTextImport)
#include "test_text_import.moc"
