/*
 * Unit-tests the participant rules without a GUI: which entries are long enough compared with the
 * rest of the list to be reported, how sorting orders texts, and which list settings survive
 * clearing.
 */
#include <QtTest>

#include "features/participants/participant_rules.h"

namespace {
// Sets the widths column by column from column 0 and keeps the text as given.
ParticipantEntry Wide(const QString& text, std::initializer_list<int> widths) {
    ParticipantEntry e = MakeEntry(text);
    int i = 0;
    for (int w : widths) e.columnWidths[i++] = static_cast<uint16_t>(w);
    return e;
}

QStringList Texts(const EntryList& entries) {
    QStringList out;
    for (const ParticipantEntry& e : entries) out << EntryText(e);
    return out;
}
}  // namespace

class TestParticipantRules : public QObject {
    Q_OBJECT
private slots:
    void overlong_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("reported");
        // The others are 8, 8, 7 and 0 wide; the zero is left out of the average.
        QTest::newRow("16 over an average of 9") << 16 << false;
        QTest::newRow("18 over an average of 10") << 18 << false;
        // The averages in the tags include the entry's own width and drop the fraction. For
        // example, with 40 the widths are 8 + 8 + 7 + 40 = 63, and 63 / 4 gives 15.
        QTest::newRow("40 over an average of 15") << 40 << true;
        QTest::newRow("14 never") << 14 << false;
    }
    void overlong() {
        QFETCH(int, width);
        QFETCH(bool, reported);
        ListSettings s;
        s.columnCount = 2;
        const EntryList entries{Wide("a", {1, 8}), Wide("b", {1, 8}), Wide("c", {1, 7}), Wide("d", {1, 0}),
                                Wide("long", {1, width})};
        QStringList lines;
        // Column 0 is 1 in every entry, so only column 1 decides.
        QCOMPARE(FindOverlongEntries(s, entries, &lines), reported);
        QCOMPARE(lines, reported ? QStringList{"long"} : QStringList{});
    }

    void overlongAgainstAnAverageOfEight() {
        ListSettings s;
        s.columnCount = 1;
        EntryList entries(9, Wide("x", {7}));
        entries.push_back(Wide("sixteen", {16}));  // average (63 + 16) / 10 = 7: 16 > 12.95
        // The 14-wide entry is not reported, while the 16-wide one is.
        entries.push_back(Wide("fourteen", {14}));
        QStringList lines;
        QVERIFY(FindOverlongEntries(s, entries, &lines));
        QCOMPARE(lines, QStringList{"sixteen"});
    }

    void overlongReportsOnceAndPhotosByName() {
        ListSettings s;
        s.columnCount = 2;
        s.photoMode = 1;
        EntryList entries(5, Wide("x", {2, 2}));
        ParticipantEntry both = Wide("both", {30, 30});
        SetFixedText(both.photoFile, "张三.v2.jpg");
        entries.push_back(both);
        QStringList lines;
        QVERIFY(FindOverlongEntries(s, entries, &lines));
        // The entry is reported once even though both columns are long. In photo mode it is named
        // by its photo file with only the last extension removed.
        QCOMPARE(lines, QStringList{"张三.v2"});
        s.columnCount = 0;  // columns beyond the count are not looked at
        // lines may be null when only the yes or no answer is needed.
        QVERIFY(!FindOverlongEntries(s, entries, nullptr));
    }

    void sortIsStableAndIgnoresCase() {
        EntryList entries{MakeEntry("b"), MakeEntry("A"), MakeEntry("a"), MakeEntry("B2"), MakeEntry("b1")};
        SortEntries(entries, false);
        QCOMPARE(Texts(entries), (QStringList{"A", "a", "b", "b1", "B2"}));
        // Descending keeps the equal A and a in input order rather than reversing them, and B2
        // sorts after b1 as text.
        SortEntries(entries, true);
        QCOMPARE(Texts(entries), (QStringList{"B2", "b1", "b", "A", "a"}));
    }

    void clearingKeepsTheChoices() {
        ListSettings s;
        s.photoMode = 1;
        s.alignColumns = 0;
        s.columnAlign[3] = 2;
        SetFixedText(s.tabReplacement, "-");
        s.photoSize = 500;
        s.numberList = 1;
        SetFixedText(s.longestLine, "long");
        s.columnCount = 3;
        s.columnMaxWidths[1] = 9;
        s.lineWidthRatio = 1.2;
        // Display choices carry over, while everything that describes the old list's contents is
        // reset to zero or empty.
        const ListSettings c = ClearedListSettings(s);
        QCOMPARE(c.photoMode, 1);
        QCOMPARE(c.alignColumns, 0);
        QCOMPARE(c.columnAlign[3], 2);
        QCOMPARE(FixedText(c.tabReplacement), QString("-"));
        QCOMPARE(c.photoSize, 500);
        QCOMPARE(c.numberList, 0);
        QCOMPARE(FixedText(c.longestLine), QString());
        QCOMPARE(c.columnCount, 0);
        QCOMPARE(c.columnMaxWidths[1], 0);
        QCOMPARE(c.lineWidthRatio, 0.0);
    }
};

QTEST_GUILESS_MAIN(TestParticipantRules)
#include "test_participant_rules.moc"
