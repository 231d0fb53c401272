// The rules of the per-award lists without a window: change detection, what
// the picker offers, winning-order clashes and the two sorts.
#include <QtTest>

#include "features/awards/award_lists.h"

namespace {

// Builds an entry from its text through MakeEntry, then overwrites the winning order and the
// chance factor, so one call can fill any of the three lists with the values under test.
ParticipantEntry E(const QString& text, int order = 0, int factor = 0) {
    ParticipantEntry e = MakeEntry(text);
    e.winOrder = order;
    e.chanceFactor = factor;
    return e;
}

QStringList Texts(const EntryList& list) {
    QStringList out;
    for (const ParticipantEntry& e : list) out << EntryText(e);
    return out;
}

// The starting award that every differ row changes a copy of: one white entry with order 1 and one
// with order 0, one black entry, and one chance entry with factor 3.
Award Base() {
    Award a;
    SetFixedText(a.name, QStringLiteral("一等奖"));
    a.whiteList = {E("张三", 1), E("李四")};
    a.blackList = {E("Ann")};
    a.chanceList = {E("赵六", 0, 3)};
    return a;
}

}  // namespace

class TestAwardLists : public QObject {
    Q_OBJECT
private slots:
    void differ_data() {
        QTest::addColumn<std::function<void(Award&)>>("change");
        QTest::addColumn<bool>("differs");
        using F = std::function<void(Award&)>;
        // Each row changes only the second award. Fields outside the three lists and the
        // white-only flag must not count as a difference.
        QTest::newRow("nothing") << F([](Award&) {}) << false;
        QTest::newRow("other fields of the award") << F([](Award& a) { a.quota = 9; a.columns = 2; }) << false;
        QTest::newRow("white only") << F([](Award& a) { a.whiteOnly = 1; }) << true;
        QTest::newRow("length") << F([](Award& a) { a.blackList.push_back(E("钱七")); }) << true;
        QTest::newRow("order of entries") << F([](Award& a) { std::swap(a.whiteList[0], a.whiteList[1]); }) << true;
        // Replacing "Ann" with "ANN" counts as no change, so entry text is compared without regard
        // to letter case.
        QTest::newRow("same entry in another case") << F([](Award& a) { a.blackList = {E("ANN")}; }) << false;
        QTest::newRow("text") << F([](Award& a) { a.blackList[0] = E("Anne"); }) << true;
        QTest::newRow("white order") << F([](Award& a) { a.whiteList[1].winOrder = 2; }) << true;
        // A field counts only where its list has a column for it: the order for white entries and
        // the factor for chance entries.
        QTest::newRow("white factor is not shown") << F([](Award& a) { a.whiteList[1].chanceFactor = 2; }) << false;
        QTest::newRow("chance factor") << F([](Award& a) { a.chanceList[0].chanceFactor = 4; }) << true;
        QTest::newRow("chance order is not shown") << F([](Award& a) { a.chanceList[0].winOrder = 4; }) << false;
        QTest::newRow("black order is not shown") << F([](Award& a) { a.blackList[0].winOrder = 4; }) << false;
        QTest::newRow("withdraw count") << F([](Award& a) { a.blackList[0].withdrawCount = 1; }) << false;
        // Flipping one bit of the stored hash, with the text untouched, is enough to count as a
        // change.
        QTest::newRow("hash alone") << F([](Award& a) { a.blackList[0].textHash ^= 1; }) << true;
    }
    void differ() {
        QFETCH(std::function<void(Award&)>, change);
        QFETCH(bool, differs);
        Award a = Base();
        Award b = Base();
        change(b);
        // Checked both ways round, because the answer must not depend on which award is passed
        // first.
        QCOMPARE(AwardListsDiffer(a, b), differs);
        QCOMPARE(AwardListsDiffer(b, a), differs);
    }

    void pickerOffersOnlyUnlistedEntries() {
        EntryList participants;
        for (const char* t : {"ann", "张三", "Bob", "李四", "carl", "Dora", "赵六"}) participants.push_back(E(t, 5, 5));
        Award a = Base();  // 张三, 李四 white; Ann black; 赵六 chance
        a.blackList.push_back(E("CARL"));
        // "ann" is left out because "Ann" is black, and "carl" is left out because "CARL" is
        // black. Only Bob and Dora are on none of the three lists.
        QCOMPARE(Texts(PickerCandidates(participants, a)), (QStringList{"Bob", "Dora"}));
        QCOMPARE(Texts(PickerCandidates(participants, Award{})), Texts(participants));
        // A picked entry keeps its text but starts with order 0 and factor 0, whatever values the
        // participant carried.
        const ParticipantEntry picked = PickedEntry(participants[0]);
        QCOMPARE(picked.winOrder, 0);
        QCOMPARE(picked.chanceFactor, 0);
        QCOMPARE(EntryText(picked), QString("ann"));
    }

    void winOrderClash_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("taken");
        // Orders in the list: 0, 0, 7.
        QTest::newRow("zero beside zeros") << 1 << 0 << false;
        QTest::newRow("another row's order") << 0 << 7 << true;
        QTest::newRow("its own order") << 2 << 7 << false;
        QTest::newRow("a free order") << 1 << 8 << false;
    }
    void winOrderClash() {
        QFETCH(int, row);
        QFETCH(int, order);
        QFETCH(bool, taken);
        const EntryList white{E("a"), E("b"), E("c", 7)};
        QCOMPARE(WinOrderTaken(white, row, order), taken);
    }

    void sortsAreStable() {
        EntryList white{E("b", 3), E("a", 0), E("B", 1), E("c", 0), E("A", 3)};
        // A stable sort by order turns b3 a0 B1 c0 A3 into a0 c0 B1 b3 A3. Rows with the same
        // order keep their input order.
        SortBySecondColumn(white, AwardListKind::White);
        QCOMPARE(Texts(white), (QStringList{"a", "c", "B", "b", "A"}));
        SortByEntry(white);  // case ignored, ties keep their order
        QCOMPARE(Texts(white), (QStringList{"a", "A", "B", "b", "c"}));
        EntryList chance{E("x", 0, 5), E("y", 0, 2), E("z", 0, 5), E("w", 0, 2)};
        // Factors 5 2 5 2 sort to 2 2 5 5, with y still before w and x still before z.
        SortBySecondColumn(chance, AwardListKind::Chance);
        QCOMPARE(Texts(chance), (QStringList{"y", "w", "x", "z"}));
    }
};

QTEST_MAIN(TestAwardLists)
#include "test_award_lists.moc"
