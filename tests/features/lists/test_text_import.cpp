/*
 * Tests the text-import core. It covers cell widths, column padding, splitting pasted text into
 * lines, and RunTextImport, which turns tab-separated lines into padded entries with column counts
 * and widths, refuses a whole batch on any bad line, and lists duplicates. Run builds a
 * TextImportJob from lines, settings and, when appending, the existing list, and runs it with a
 * fresh ImportProgress. ApplyTextImport then writes a result into the settings and the list: a
 * first import measures its own column widths, while an append pads to the widths already in the
 * settings.
 */
#include <QtTest>

#include "features/lists/text_import.h"
#include "features/stage/fonts.h"

namespace {

// Alignment modes are assigned from column 0 in order; columns not given keep the default. The
// separator replaces each tab between columns and is one space unless given.
ListSettings Settings(bool align, std::initializer_list<int> modes = {}, const QString& separator = " ") {
    ListSettings s;
    s.alignColumns = align ? 1 : 0;
    int i = 0;
    for (int m : modes) s.columnAlign[i++] = m;
    SetFixedText(s.tabReplacement, separator);
    return s;
}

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

QStringList Texts(const EntryList& entries) {
    QStringList out;
    for (const ParticipantEntry& e : entries) out << EntryText(e);
    return out;
}

}  // namespace

Q_DECLARE_METATYPE(ListSettings)

class TestTextImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterEmbeddedFont(); }

    void cellWidth_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cells");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("latin") << "Ab1" << 3;
        // Han and full-width forms take 2 cells each, and Latin and half-width katakana take 1.
        QTest::newRow("han") << "销售部" << 6;
        QTest::newRow("mixed") << "研发A" << 5;
        QTest::newRow("fullwidth latin") << "ＡＢ" << 4;
        QTest::newRow("halfwidth katakana") << "ｱｲ" << 2;
        QTest::newRow("ideographic space") << QString(QChar(0x3000)) << 2;
        QTest::newRow("hangul") << "한국" << 4;
        // A surrogate pair is two UTF-16 units but one character of 2 cells.
        QTest::newRow("extension B pair") << QString::fromUcs4(U"\U00020000") << 2;
        QTest::newRow("combining accent") << QString("e") + QChar(0x0301) << 1;
        // Text made only of zero-width marks still gets a minimum width that grows with its
        // length: 10 marks give 2 cells and 20 give 3.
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
        QTest::newRow("left") << "销售部" << 2 << int(kColumnLeft) << "销售部  ";
        QTest::newRow("right") << "销售部" << 2 << int(kColumnRight) << "  销售部";
        QTest::newRow("both, one gap") << "王五" << 2 << int(kColumnBothEnds) << "王  五";
        // Both-ends spreads the spaces over the gaps between characters. For "abcd", 5 spaces over
        // 3 gaps give 2, 2 and 1, with the remainder going to the first gaps.
        QTest::newRow("both, remainder to the first gaps") << "abcd" << 5 << int(kColumnBothEnds) << "a  b  c d";
        // With no gap to fill, all the spaces go after the only character.
        QTest::newRow("both, one character") << "王" << 2 << int(kColumnBothEnds) << "王  ";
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
        // "销售部" is 6 cells and "研发中心" 8, so the shorter one gets 2 pad spaces before the one-space
        // separator.
        QTest::newRow("left") << staff << Settings(true) << QStringList{"销售部   张三", "研发中心 李四"} << 2;
        QTest::newRow("right first column") << staff << Settings(true, {kColumnRight})
                                            << QStringList{"  销售部 张三", "研发中心 李四"} << 2;
        QTest::newRow("both ends") << QStringList{"王五\tx", "赵钱孙\ty"} << Settings(true, {kColumnBothEnds})
                                   << QStringList{"王  五 x", "赵钱孙 y"} << 2;
        QTest::newRow("alignment off") << staff << Settings(false) << QStringList{"销售部 张三", "研发中心 李四"} << 2;
        QTest::newRow("separator") << staff << Settings(false, {}, "-") << QStringList{"销售部-张三", "研发中心-李四"} << 2;
        QTest::newRow("two-space separator") << staff << Settings(true, {}, "  ")
                                             << QStringList{"销售部    张三", "研发中心  李四"} << 2;
        QTest::newRow("last column padded too") << QStringList{"a\tb", "a\tbbb"} << Settings(true)
                                                << QStringList{"a b  ", "a bbb"} << 2;
        // A single left-aligned column gets no padding, while a single right-aligned one is padded
        // to the widest line.
        QTest::newRow("single left column unchanged") << QStringList{"a", "bbb"} << Settings(true) << QStringList{"a", "bbb"} << 1;
        QTest::newRow("single right column") << QStringList{"1", "100"} << Settings(true, {kColumnRight})
                                             << QStringList{"  1", "100"} << 1;
        // A column that is empty in every line is removed; if any line has text in it, it stays,
        // and an empty cell leaves two separators side by side.
        QTest::newRow("empty middle column removed") << QStringList{"A\t\tB"} << Settings(true) << QStringList{"A B"} << 2;
        QTest::newRow("column empty in one line kept") << QStringList{"A\t\tB", "C\tx\tD"} << Settings(false)
                                                       << QStringList{"A  B", "C x D"} << 3;
        QTest::newRow("trailing tab opens nothing") << QStringList{"A\tB\t"} << Settings(false) << QStringList{"A B"} << 2;
        QTest::newRow("columns trimmed") << QStringList{QString(" a ") + QChar(0x3000) + "\t b"} << Settings(false)
                                         << QStringList{"a b"} << 2;
        QTest::newRow("empty lines skipped") << QStringList{"", "a", "  ", "\t", "b"} << Settings(true)
                                             << QStringList{"a", "b"} << 1;
        // Zero-width characters measure 0 cells but are not empty: such a
        // column stays, and such a line is an entry of its own, never a blank one.
        const QString marks = QString(QChar(0x200E)) + QChar(0x0301);
        QTest::newRow("zero-width column kept") << QStringList{"a\t" + marks, "b"} << Settings(false)
                                                << QStringList{"a " + marks, "b "} << 2;
        QTest::newRow("zero-width line") << QStringList{QString(QChar(0xFEFF)), "a"} << Settings(true)
                                         << QStringList{QString(QChar(0xFEFF)), "a"} << 1;
        QTest::newRow("file-name characters allowed") << QStringList{"a:b/c?"} << Settings(true) << QStringList{"a:b/c?"} << 1;
        // A trailing tab opens no ninth column, so this line stays within the limit at exactly 8.
        QTest::newRow("eight columns") << QStringList{"1\t2\t3\t4\t5\t6\t7\t8\t"} << Settings(false)
                                       << QStringList{"1 2 3 4 5 6 7 8"} << 8;
        QTest::newRow("nothing") << QStringList{} << Settings(true) << QStringList{} << 0;
        // The longest entry there can be: 47 + the separator + 47 characters, kept whole.
        const QString a(47, u'a'), b(46, u'b');
        // 47 + 1 + 47 = 95, exactly the limit, so the entry is kept whole.
        QTest::newRow("joined 95") << QStringList{a + "\t" + b + "z"} << Settings(false)
                                   << QStringList{a + " " + b + "z"} << 2;
    }
    void firstImport() {
        QFETCH(QStringList, lines);
        QFETCH(ListSettings, settings);
        QFETCH(QStringList, entries);
        QFETCH(int, columns);
        const TextImportResult r = Run(lines, settings);
        // A code of 1 means success, -1 a refused batch and 0 a cancelled run.
        QCOMPARE(r.code, 1);
        QCOMPARE(Texts(r.entries), entries);
        QCOMPARE(r.columnCount, columns);
        QVERIFY(r.duplicates.isEmpty());
    }

    void failures_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("append");
        QTest::addColumn<QString>("message");
        const QString nine = "1\t2\t3\t4\t5\t6\t7\t8\t9";
        QTest::newRow("nine columns") << QStringList{"ok", nine} << false
                                      << "导入失败，未导入任何名单　　　　　   \n\n一行最多 8 列 (含空列)，第 2 行超出：  \"" + nine + "\"\n ";
        // Empty columns count towards the 8-column limit.
        QTest::newRow("nine with empties") << QStringList{"a\t\t\t\t\t\t\t\tb"} << false << "一行最多 8 列 (含空列)，第 1 行";
        const QString bell = QString("张") + QChar(0x07) + "三";
        QTest::newRow("control character") << QStringList{"a", "", bell} << false
                                           << "导入失败，未导入任何名单　　　　　   \n\n第 3 行，含不可打印字符：\n\"" + bell + "\"\n ";
        QTest::newRow("control character appending") << QStringList{bell} << true << "导入失败，未追加任何名单　　　　　   \n\n第 1 行，含不可打印";
        // File-name characters are allowed in a column; one before the control
        // character must not let it through (a NUL would cut the stored name).
        QTest::newRow("control character after a colon") << QStringList{"a", QString("08:30") + QChar(0x07)} << false
                                                         << "第 2 行，含不可打印字符";
        QTest::newRow("NUL after a slash") << QStringList{QString("A/B") + QChar(0) + "C\tx"} << false
                                           << "第 1 行，含不可打印字符";
        const QString half(48, u'x');
        QTest::newRow("joined over 95") << QStringList{"", half + "\t" + half} << false
                                        << "导入失败，未导入任何名单\n\n每行限 95 个字，第 2 行，列处理后超出：\n\"" + half + " " + half + "\"";
        // 48 + 1 + 47 = 96, one over the limit.
        const QString joined96 = QString(48, u'a') + " " + QString(46, u'b') + "z";
        QTest::newRow("joined 96") << QStringList{QString(48, u'a') + "\t" + QString(46, u'b') + "z"} << false
                                   << "导入失败，未导入任何名单\n\n每行限 95 个字，第 1 行，列处理后超出：\n\"" + joined96 + "\"";
        // The 90 x's plus the separator plus "b" padded to the 6 cells of "bbbbbb" make 97, so
        // only the padding pushes it over.
        QTest::newRow("padding pushes over 95") << QStringList{QString(90, u'x') + "\tb", "c\tbbbbbb"} << false << "第 1 行，列处理后超出";
    }
    void failures() {
        QFETCH(QStringList, lines);
        QFETCH(bool, append);
        QFETCH(QString, message);
        // A one-column layout of width 4 is given; it only matters for the appending row.
        ListSettings s = Settings(true);
        s.columnCount = 1;
        s.columnMaxWidths[0] = 4;
        const TextImportResult r = Run(lines, s, append);
        QCOMPARE(r.code, -1);
        // Some rows give the whole start of the message, others only a fragment, so either a
        // prefix match or a substring match passes.
        QVERIFY2(r.error.startsWith(message) || r.error.contains(message), qPrintable(r.error));
        QVERIFY(r.entries.empty());
    }

    void binaryJunkIsRefusedWithoutHarm() {
        QByteArray bytes;  // a binary file pasted as text: every byte value shows up
        // 37 is odd, so i * 37 mod 256 takes every value once in each run of 256 steps; 900 steps
        // cover all byte values.
        for (int i = 0; i < 900; ++i) bytes += char((i * 37 + 11) % 256);
        QString junk = QString::fromLatin1(bytes);
        for (int i = 0; i < 300; ++i) junk += QChar(char16_t((i * 7919 + 13) % 0xFFFF));
        QStringList lines;
        // Each line is cut to 95 characters, so the refusal must come from control characters or
        // too many columns, not from length.
        for (const QString& line : SplitBoxLines(junk)) lines << line.left(95);
        TextImportResult r = Run(lines, Settings(true, {kColumnBothEnds, kColumnRight}));
        QCOMPARE(r.code, -1);
        QVERIFY(r.error.contains("含不可打印字符") || r.error.contains("一行最多 8 列"));
        // Lone surrogate halves are not control characters: they import, padded whole.
        const QString lone = QString(QChar(0xD800)) + "a" + QChar(0xDC00);
        r = Run({lone + "\t" + lone, "x\ty"}, Settings(true, {kColumnBothEnds, kColumnBothEnds}));
        QCOMPARE(r.code, 1);
        QCOMPARE(int(r.entries.size()), 2);
    }

    void duplicatesDroppedAndListed() {
        // Duplicates are matched ignoring case, trailing space and a trailing tab. The first line
        // of each kind is kept, and the later ones are listed as they were given.
        const TextImportResult r = Run({"Abc", "x", "abc", "ABC ", "X\t"}, Settings(true));
        QCOMPARE(r.code, 1);
        QCOMPARE(Texts(r.entries), (QStringList{"Abc", "x"}));
        QCOMPARE(r.duplicates, (QStringList{"abc", "ABC ", "X\t"}));
    }

    void entryFields() {
        const TextImportResult r = Run({"销售部\t张三", "研发中心\t李四"}, Settings(true));
        QCOMPARE(r.code, 1);
        const ParticipantEntry& e = r.entries[0];
        // The hash is taken over the padded text, not the raw line.
        QCOMPARE(e.textHash, EntryHash(QString("销售部   张三")));
        QCOMPARE(e.columnWidths[0], 6);
        QCOMPARE(e.columnWidths[1], 4);
        QCOMPARE(e.columnWidths[2], 0);
        QCOMPARE(e.columnSpans[0].start, 0);
        // "销售部" is 6 cells and padded to 8, so its span runs from character 0 to 5: three
        // characters plus two spaces. The second column starts at 6, after the separator.
        QCOMPARE(e.columnSpans[0].end, 5);  // three characters plus two of padding
        QCOMPARE(e.columnSpans[1].start, 6);
        QCOMPARE(e.columnSpans[1].end, 8);
        // The widest first column is "研发中心" at 8 cells.
        QCOMPARE(r.columnMaxWidths[0], 8);
        QCOMPARE(r.columnMaxWidths[1], 4);
        QCOMPARE(r.widestText, QString("销售部   张三"));  // the padded lines are equally wide; the first wins
    }

    void appendPadsWithinBudget_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("entry");
        QTest::newRow("short first column") << "市场部\t王五" << "市场部   王五";
        // The budget is 8 + 1 + 4 = 13 cells. "研发中心A" is 9 cells, one over its column, so the
        // second column gives up a cell: "b" gets 2 pad spaces instead of 3.
        QTest::newRow("wide first column, short second") << "研发中心A\tb" << "研发中心A b  ";
        QTest::newRow("one cell short") << "研发中心AB\tb" << "研发中心AB b ";
        // 10 + 1 + 3 = 14 cells is over the budget, but the entry is kept unpadded rather than
        // cut.
        QTest::newRow("wider than the layout") << "研发中心AB\tbbb" << "研发中心AB bbb";
        // A missing second column is filled with spaces: 7 pad + 1 separator + 4 make 12.
        QTest::newRow("second column missing") << "a" << "a" + QString(12, u' ');
    }
    void appendPadsWithinBudget() {
        QFETCH(QString, line);
        QFETCH(QString, entry);
        ListSettings s = Settings(true);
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
        // On append, a single left column stays unpadded; right-aligned, "ab" is padded to the
        // layout's 10 cells with 8 spaces.
        QCOMPARE(Texts(Run({"ab"}, s, true).entries), QStringList{"ab"});
        s.columnAlign[0] = kColumnRight;
        QCOMPARE(Texts(Run({"ab"}, s, true).entries), QStringList{QString(8, u' ') + "ab"});
    }

    void appendChecksTheListAndTheLayout() {
        ListSettings s = Settings(true);
        s.columnCount = 2;
        s.columnMaxWidths[0] = 8;
        s.columnMaxWidths[1] = 4;
        const EntryList existing{MakeEntry("销售部   张三")};
        // The new line is matched against the existing entry in its padded form; it is listed as a
        // duplicate under its raw text.
        TextImportResult r = Run({"销售部\t张三", "市场部\t王五"}, s, true, existing);
        QCOMPARE(Texts(r.entries), QStringList{"市场部   王五"});
        QCOMPARE(r.duplicates, QStringList{"销售部\t张三"});

        // Any line with more columns than the layout's 2 refuses the whole append, and every such
        // line is listed. "x\t\ty\t" counts 3, since the empty middle column counts and the
        // trailing tab does not.
        r = Run({"a\tb", "a\tb\tc", "x\t\ty\t"}, s, true, existing);
        QCOMPARE(r.code, -1);
        QVERIFY(r.error.startsWith("导入失败，未追加任何名单：　"));
        QVERIFY(r.error.contains("(2列)"));
        QCOMPARE(r.tooManyColumns, (QStringList{"a\tb\tc", "x\t\ty\t"}));
    }

    void cancelledRunKeepsNothing() {
        TextImportJob job;
        job.lines = {"a", "b"};
        ImportProgress progress;
        // Cancelling before the run starts gives code 0 and no entries.
        progress.cancel = true;
        const TextImportResult r = RunTextImport(job, progress);
        QCOMPARE(r.code, 0);
        QVERIFY(r.entries.empty());
    }

    void workerRunsOnItsOwnThread() {
        TextImportJob job;
        for (int i = 0; i < 2000; ++i) job.lines << QString("员工%1\t部门%2").arg(i).arg(i % 7);
        ImportWorker<TextImportResult> worker;
        // TextImportSteps(2000) sets the number of steps the worker's percentage counts towards,
        // so it reads 100 when the job is done.
        worker.Start([job](ImportProgress& p) { return RunTextImport(job, p); }, TextImportSteps(2000));
        QTRY_VERIFY_WITH_TIMEOUT(worker.Finished(), 20000);
        QCOMPARE(worker.Percent(), 100);
        const TextImportResult r = worker.Take();
        QCOMPARE(r.code, 1);
        QCOMPARE(int(r.entries.size()), 2000);
    }

    void applyFirstImportAndAppend() {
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
        // With the first column right-aligned it is padded to 8 cells in front, and "张三" is padded
        // behind to the 8 cells of "李四五六".
        QCOMPARE(Texts(list), (QStringList{"  销售部 张三    ", "研发中心 李四五六"}));
        QCOMPARE(settings.columnCount, 2);
        QCOMPARE(settings.columnMaxWidths[1], 8);
        // A text import clears the number-list mark and resets the width ratio to 0.
        QCOMPARE(settings.numberList, 0);
        QCOMPARE(settings.lineWidthRatio, 0.0);
        QCOMPARE(FixedText(settings.longestLine), QString("  销售部 张三    "));

        job.append = true;
        settings.alignColumns = 0;  // padded lines would all be equally wide
        job.settings = settings;
        job.existing = list;
        job.lines = {"短\t名"};
        r = RunTextImport(job, progress);
        ApplyTextImport(job, r, settings, list);
        QCOMPARE(list.size(), std::size_t(3));
        QCOMPARE(FixedText(settings.longestLine), QString("  销售部 张三    "));  // nothing wider came
        job.settings = settings;
        job.existing = list;
        // 14 + 1 + 12 cells is wider than the stored longest line, so this one replaces it.
        job.lines = {"国际业务发展部\t欧阳四五六七"};
        r = RunTextImport(job, progress);
        ApplyTextImport(job, r, settings, list);
        QCOMPARE(FixedText(settings.longestLine), QString("国际业务发展部 欧阳四五六七"));
        QCOMPARE(settings.columnMaxWidths[0], 8);  // an append never changes the layout
    }

    void boxLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // \r\n, a lone \r and a lone \n each end a line, and a break at the very end adds no empty
        // line.
        QTest::newRow("mixed breaks") << "a\r\nb\rc\nd\r\n" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("blank line kept") << "a\n\nb" << QStringList{"a", "", "b"};
        QTest::newRow("empty") << "" << QStringList{};
        // A text that is only a break still gives one empty line.
        QTest::newRow("only a break") << "\r\n" << QStringList{""};
    }
    void boxLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(SplitBoxLines(text), lines);
    }

    void lineLimits() {
        // A first import may have up to 80000 lines whatever the existing count; an append to
        // 79990 lines leaves room for only 10.
        QCOMPARE(ImportLineLimit(false, 500), 80000);
        QCOMPARE(ImportLineLimit(true, 79990), 10);
        // The 95-character line is allowed, so the index returned is that of the 96-character
        // line, 2; -1 means no line is too long.
        QCOMPARE(FirstLongLine({"a", QString(95, u'x'), QString(96, u'x')}, 95), 2);
        QCOMPARE(FirstLongLine({"a"}, 95), -1);
    }

    void displayWidth() {
        // Empty text measures 2.0, and the check on 90 spaces sets a floor at a tenth of the
        // text's length.
        QCOMPARE(EntryDisplayWidth(""), 2.0);
        const double one = EntryDisplayWidth("张");
        const double four = EntryDisplayWidth("张三李四");
        QVERIFY(one > 0.1 && one <= 1.0);
        QVERIFY(four > 3 * one && four <= 4.0);
        QVERIFY(EntryDisplayWidth("iiii") <= 4.0);
        QVERIFY(EntryDisplayWidth(QString(90, u' ')) >= 9.0);  // never below a tenth of the length
    }
};


QTEST_MAIN(TestTextImport)
#include "test_text_import.moc"
