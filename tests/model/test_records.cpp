#include <QtTest>

#include "model/random.h"
#include "model/records.h"

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void entryHash_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("hash");
        QTest::newRow("lower") << "abc" << 0x06162630u;
        QTest::newRow("upper") << "ABC" << 0x06162630u;
        QTest::newRow("empty") << "" << 0u;
    }
    void entryHash() {
        QFETCH(QString, text);
        QFETCH(uint, hash);
        QCOMPARE(EntryHash(text), hash);
    }

    void leadingByteOrderMarkIsText() {
        // A fixed array holds UTF-16 units, not an encoded stream: a leading
        // U+FEFF is part of the name, read back and hashed like any other.
        const QString text = QString(QChar(0xFEFF)) + "a";
        const ParticipantEntry e = MakeEntry(text);
        QCOMPARE(EntryText(e), text);
        QVERIFY(e.textHash != EntryHash(QStringLiteral("a")));
    }

    void sameEntryIgnoresCaseOnly() {
        QVERIFY(SameEntry(MakeEntry("abc"), MakeEntry("ABC")));
        QVERIFY(!SameEntry(MakeEntry("abc"), MakeEntry("abc ")));
        QVERIFY(SameEntry(MakeEntry("张三 Sales"), MakeEntry("张三 SALES")));
    }

    void makeEntryTruncatesAndZeroes() {
        const ParticipantEntry e = MakeEntry(QString(120, u'x'));
        QCOMPARE(EntryText(e).size(), 95);
        QCOMPARE(e.text[95], u'\0');
        QCOMPARE(e.photoFile[0], u'\0');
        QCOMPARE(e.winOrder, 0);
    }

    void removeEntryRemovesFirstMatchKeepingOrder() {
        EntryList list{MakeEntry("a"), MakeEntry("B"), MakeEntry("c"), MakeEntry("b")};
        QVERIFY(RemoveEntry(list, MakeEntry("b")));
        QCOMPARE(list.size(), size_t(3));
        QCOMPARE(EntryText(list[0]), QString("a"));
        QCOMPARE(EntryText(list[1]), QString("c"));
        QCOMPARE(EntryText(list[2]), QString("b"));
        QVERIFY(!RemoveEntry(list, MakeEntry("zz")));
        QCOMPARE(FindEntry(list, MakeEntry("C")), 1);
    }

    void awardListsCountAndOpenAward() {
        std::vector<Award> awards(2);
        SetFixedText(awards[0].name, "一等奖");
        awards[0].quota = 2;
        SetFixedText(awards[1].name, "二等奖");
        awards[1].quota = 1;
        AwardList winners;
        QCOMPARE(NextOpenAward(awards, winners), 0);
        AddWinner(winners, "一等奖", MakeEntry("a"));
        AddWinner(winners, "二等奖", MakeEntry("b"));
        AddWinner(winners, "一等奖", MakeEntry("c"));
        QCOMPARE(winners.size(), size_t(2));
        QCOMPARE(CountInList(winners, "一等奖"), 2);
        QCOMPARE(CountInList(winners, ""), 3);
        QCOMPARE(CountInList(winners, "三等奖"), 0);
        QCOMPARE(NextOpenAward(awards, winners), -1);
        QCOMPARE(FindAward(awards, "二等奖"), 1);
        winners.push_back(AwardNode{});
        QCOMPARE(CountAwardsWithWinners(winners), 3);
        QCOMPARE(CountAwardsWithWinners(winners, true), 2);
    }

    void resetDrawState() {
        DrawState d;
        d.currentAward = 3;
        d.batchCount = 2;
        d.batch[1] = MakeEntry("x");
        d.slotAbandoned[4] = 1;
        d.pool.push_back(MakeEntry("y"));
        d.windowModeRecorded = 7;
        d.canvasWidthRecorded = 1920;
        ResetDrawState(d);
        QCOMPARE(d.currentAward, -1);
        QCOMPARE(d.batchCount, 0);
        QCOMPARE(d.batch[1].text[0], u'\0');
        QCOMPARE(d.slotAbandoned[4], 0);
        QVERIFY(d.pool.empty());
        QCOMPARE(d.windowModeRecorded, 1u);
        QCOMPARE(d.canvasWidthRecorded, 0u);
    }

    void uniformBelowStaysInRangeAndCoversIt() {
        std::mt19937 engine(12345);
        std::vector<int> seen(7, 0);
        for (int i = 0; i < 7000; ++i) {
            const uint32_t v = UniformBelow(engine, 7);
            QVERIFY(v < 7);
            ++seen[v];
        }
        for (int count : seen) QVERIFY(count > 800 && count < 1200);
        QCOMPARE(UniformBelow(engine, 1), 0u);
        // Bounds near 2^32 must still stay in range.
        for (int i = 0; i < 100; ++i) QVERIFY(UniformBelow(engine, 0x80000001u) < 0x80000001u);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
