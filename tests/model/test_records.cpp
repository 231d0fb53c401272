/*
 * Unit tests for the record helpers and the random-number helpers: entry hashing and case-blind
 * matching, fixed-array text limits, entry and award list operations, draw-state reset, bounded
 * uniform draws and engine seeding. Each slot builds its own values and shares no state with the
 * others; every random check uses a fixed seed except the one that reads system entropy.
 */
#include <QtTest>

#include <cmath>
#include <vector>

#include "model/random.h"
#include "model/records.h"

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void entryHash_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("hash");
        // Upper and lower case must give the same value, so the hash ignores case; empty text must
        // hash to zero.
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
        // The hash differs from that of "a" alone, so the U+FEFF unit takes part in hashing.
        QVERIFY(e.textHash != EntryHash(QStringLiteral("a")));
    }

    void sameEntryIgnoresCaseOnly() {
        QVERIFY(SameEntry(MakeEntry("abc"), MakeEntry("ABC")));
        // Only case is ignored: a trailing space makes a different entry.
        QVERIFY(!SameEntry(MakeEntry("abc"), MakeEntry("abc ")));
        QVERIFY(SameEntry(MakeEntry("张三 Sales"), MakeEntry("张三 SALES")));
    }

    // The in-memory key: equal for whatever SameEntry finds equal, and far
    // apart where the stored hash is not (numbered names differ only at
    // the end, which the stored hash mostly forgets).
    void candidateKeyFollowsSameEntry() {
        // The pairs cover Greek with a final sigma and a letter outside the basic plane, which is
        // stored as a surrogate pair, in capital and small forms.
        const std::vector<std::pair<QString, QString>> same{
            {"abc", "ABC"}, {"张三 Sales", "张三 SALES"}, {"ΣΑΣ", "σασ"}, {"\U00010400x", "\U00010428X"}};
        for (const auto& [a, b] : same) {
            QVERIFY2(SameEntry(MakeEntry(a), MakeEntry(b)), qPrintable(a));
            QCOMPARE(CandidateKey(MakeEntry(a)), CandidateKey(MakeEntry(b)));
        }
        QVERIFY(CandidateKey(MakeEntry("abc")) != CandidateKey(MakeEntry("abc ")));
        QSet<uint32_t> keys, hashes;
        // 80,000 names that differ only in their numbers, the part the stored hash mostly loses.
        for (int i = 0; i < 80000; ++i) {
            const ParticipantEntry e = MakeEntry(QStringLiteral("技术部  员工%1  %2").arg(i).arg(100000 + i));
            keys.insert(CandidateKey(e));
            hashes.insert(e.textHash);
        }
        // Fails on purpose if the stored hash starts telling these names apart.
        QVERIFY2(hashes.size() < 1000, "the stored hash got better: the key may no longer be needed");
        // At most nine of the 80,000 keys may collide.
        QVERIFY(keys.size() > 79990);
    }

    void makeEntryTruncatesAndZeroes() {
        // 120 characters are cut to the 95 that fit before the terminator at index 95; the other
        // fields stay zeroed.
        const ParticipantEntry e = MakeEntry(QString(120, u'x'));
        QCOMPARE(EntryText(e).size(), 95);
        QCOMPARE(e.text[95], u'\0');
        QCOMPARE(e.photoFile[0], u'\0');
        QCOMPARE(e.winOrder, 0);
    }

    void removeEntryRemovesFirstMatchKeepingOrder() {
        // "B" at index 1 is the first case-blind match for "b", so it goes and the later "b"
        // stays; after that "c" sits at index 1.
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
        // AddWinner groups by award name: three calls give only two nodes.
        AddWinner(winners, "一等奖", MakeEntry("a"));
        AddWinner(winners, "二等奖", MakeEntry("b"));
        AddWinner(winners, "一等奖", MakeEntry("c"));
        QCOMPARE(winners.size(), size_t(2));
        QCOMPARE(CountInList(winners, "一等奖"), 2);
        // An empty name counts the entries of every node: 2 + 1 = 3.
        QCOMPARE(CountInList(winners, ""), 3);
        QCOMPARE(CountInList(winners, "三等奖"), 0);
        // Both quotas (2 and 1) are now met, so no award is open.
        QCOMPARE(NextOpenAward(awards, winners), -1);
        QCOMPARE(FindAward(awards, "二等奖"), 1);
        // With a default-built node added, the plain count is 3 and the flagged count 2, so the
        // flag leaves that node out.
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
        // The window mode resets to 1, not to zero like the other recorded values.
        QCOMPARE(d.windowModeRecorded, 1u);
        QCOMPARE(d.canvasWidthRecorded, 0u);
    }

    void uniformBelowStaysInRangeAndCoversIt() {
        std::mt19937 engine(12345);
        std::vector<int> seen(7, 0);
        for (int i = 0; i < 7000; ++i) {
            // About 1000 draws per value are expected; the check allows 800 to 1200.
            const uint32_t v = UniformBelow(engine, 7);
            QVERIFY(v < 7);
            ++seen[v];
        }
        for (int count : seen) QVERIFY(count > 800 && count < 1200);
        // A bound of 1 can only give 0.
        QCOMPARE(UniformBelow(engine, 1), 0u);
        // Bounds near 2^32 must still stay in range.
        for (int i = 0; i < 100; ++i) QVERIFY(UniformBelow(engine, 0x80000001u) < 0x80000001u);
    }

    // A plain modulo folds the top of the 32-bit range onto the low results:
    // below 3·2^30 the lower third would come up half the time, not a third.
    // The sampling noise of 30,000 draws is about 0.3 %.
    void uniformBelowHasNoModuloBias_data() {
        QTest::addColumn<uint>("bound");
        QTest::addColumn<uint>("cut");
        QTest::newRow("3 * 2^30, lower third") << 0xC0000000u << 0x40000000u;
        QTest::newRow("2/3 * 2^32, lower half") << 0xAAAAAAAAu << 0x55555555u;
    }
    void uniformBelowHasNoModuloBias() {
        QFETCH(uint, bound);
        QFETCH(uint, cut);
        std::mt19937 engine(20261213u);
        constexpr int kDraws = 30000;
        int below = 0;
        for (int i = 0; i < kDraws; ++i) {
            const uint32_t v = UniformBelow(engine, bound);
            QVERIFY(v < bound);
            below += v < cut;
        }
        // Row two worked: expected is 0x55555555 / 0xAAAAAAAA = 0.5; a plain modulo would fold the
        // top third of 2^32 onto the lower half, giving 2/3. The 0.02 margin sits well between.
        const double expected = double(cut) / double(bound), seen = double(below) / kDraws;
        QVERIFY2(std::abs(seen - expected) < 0.02,
                 qPrintable(QStringLiteral("%1 below the cut, expected %2").arg(seen).arg(expected)));
    }

    // Seeding reads a whole state's worth of entropy, and every word of it
    // matters: two sources differing only in their last word give different draws.
    void seedingUsesAWholeState() {
        std::size_t read = 0;
        auto source = [&read](uint32_t lastWord) {
            // The source writes each word's index, then replaces the last word, and adds the count
            // it was asked for to read.
            return [&read, lastWord](uint32_t* words, std::size_t count) {
                for (std::size_t i = 0; i < count; ++i) words[i] = uint32_t(i);
                words[count - 1] = lastWord;
                read += count;
            };
        };
        std::mt19937 a = MakeSeededEngine(source(1));
        // One call asked for exactly the engine's whole state, 624 words.
        QCOMPARE(read, std::size_t(std::mt19937::state_size));
        std::mt19937 b = MakeSeededEngine(source(2));
        // Only the last seed word differs, yet the first outputs differ.
        QVERIFY(a() != b());
    }

    // The system's entropy fills every word, and two engines made one after
    // the other start differently.
    void systemEntropyFillsEveryWord() {
        constexpr std::size_t kWords = std::mt19937::state_size;
        std::vector<uint32_t> first(kWords, 0), second(kWords, 0);
        ReadSystemEntropy(first.data(), kWords);
        ReadSystemEntropy(second.data(), kWords);
        int differing = 0;
        for (std::size_t i = 0; i < kWords; ++i) differing += first[i] != second[i];
        // Up to three words may match by chance.
        QVERIFY2(differing > int(kWords) - 4, qPrintable(QString::number(differing)));

        std::mt19937 a = MakeSeededEngine(), b = MakeSeededEngine();
        int same = 0;
        for (int i = 0; i < 8; ++i) same += a() == b();
        // The two engines may share some of the first eight outputs, but not all of them.
        QVERIFY(same < 8);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
