// Where the choice "size the names by the others" is kept (a free unit of
// the separator array) and the uneven-length rule the stage and the list
// dialog share.
#include <QtTest>

#include "model/list_sizing.h"
#include "support/core_fixture.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

using namespace corefix;

namespace {
ParticipantEntry Wide(const QString& text, std::initializer_list<int> widths) {
    ParticipantEntry e = MakeEntry(text);
    int i = 0;
    for (int w : widths) e.columnWidths[i++] = static_cast<uint16_t>(w);
    return e;
}
}  // namespace

class TestListSizing : public QObject {
    Q_OBJECT
private slots:
    // The separator reads the same with the choice on, and a new separator
    // keeps the choice; the file keeps its size and layout.
    void choiceSharesTheSeparatorArray() {
        ListSettings s;
        QVERIFY(!SizesNamesByOthers(s));
        SetSeparator(s, QStringLiteral("  "));
        SetSizesNamesByOthers(s, true);
        QVERIFY(SizesNamesByOthers(s));
        QCOMPARE(FixedText(s.tabReplacement), QStringLiteral("  "));
        SetSeparator(s, QStringLiteral("-"));
        QVERIFY(SizesNamesByOthers(s));
        QCOMPARE(FixedText(s.tabReplacement), QStringLiteral("-"));
        SetSizesNamesByOthers(s, false);
        QVERIFY(!SizesNamesByOthers(s));
        QCOMPARE(FixedText(s.tabReplacement), QStringLiteral("-"));
    }

    // A separator long enough to reach the unit (no dialog offers one) is
    // text: it is never read as the choice, and the choice never overwrites it.
    void longSeparatorIsNotTheChoice() {
        ListSettings s;
        SetFixedText(s.tabReplacement, QString(QStringLiteral("abcdef")) + QChar(1));
        QVERIFY(!SizesNamesByOthers(s));
        SetSizesNamesByOthers(s, false);
        QCOMPARE(FixedText(s.tabReplacement), QString(QStringLiteral("abcdef")) + QChar(1));
    }

    void choiceSurvivesTheCoreFile() {
        TempProgram program;
        MessageResponder messages;
        CoreData d;
        SetSeparator(d.listSettings, QStringLiteral("/"));
        SetSizesNamesByOthers(d.listSettings, true);
        QVERIFY(Save(d));
        const QByteArray file = ReadAll(program.app().paths.coreFile);
        QCOMPARE(file.size(), 220372);
        // tabReplacement starts at byte 40: "/", the terminator, ..., unit 6 = 1, unit 7 = 0.
        QCOMPARE(file.mid(40, 16), QByteArray("/\0\0\0\0\0\0\0\0\0\0\0\1\0\0\0", 16));
        QVERIFY(LoadCoreData());
        QVERIFY(SizesNamesByOthers(program.app().listSettings));
        QCOMPARE(FixedText(program.app().listSettings.tabReplacement), QStringLiteral("/"));
    }

    void widestOrdinaryLeavesTheLongOnesOut() {
        ListSettings s;
        s.columnCount = 2;
        const EntryList entries{Wide("a", {6, 4}), Wide("b", {8, 4}), Wide("c", {6, 6}),
                                Wide("long", {40, 4}), Wide("d", {2, 2})};
        const ColumnAverages a = AverageColumnWidths(s, entries);
        QCOMPARE(a.average[0], 12);  // (6 + 8 + 6 + 40 + 2) / 5
        QVERIFY(IsLongEntry(entries[3], a));
        QVERIFY(!IsLongEntry(entries[1], a));
        QCOMPARE(WidestOrdinaryEntry(entries, a), 1);  // 12 cells, first of the two
        QCOMPARE(WidestOrdinaryEntry(EntryList{MakeEntry("no widths")}, a), -1);
    }
};

QTEST_GUILESS_MAIN(TestListSizing)
#include "test_list_sizing.moc"
