// Withdrawing and abandoning winners on a working copy, saving it, and
// participants joining a running event. The random sequences mix stops,
// take-backs, saves, failed saves and cancels and check after every step
// that each participant is in exactly one place and the file on disk is the
// last saved state.
#include <QtTest>

#include <memory>

#include "engine/winners.h"
#include "features/results/winner_save.h"
#include "engine/winners_texts.h"
#include "model/random.h"
#include "support/core_fixture.h"
#include "support/engine_fixture.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

using namespace drawfix;

namespace {

const QString kFirst = QStringLiteral("一等奖");
const QString kSecond = QStringLiteral("二等奖");
const QString kThird = QStringLiteral("三等奖");

AwardNode Node(const QString& award, const QStringList& texts) {
    AwardNode node;
    SetFixedText(node.awardName, award);
    for (const QString& t : texts) node.entries.push_back(MakeEntry(t));
    return node;
}

QStringList NodeNames(const AwardList& list) {
    QStringList out;
    for (const AwardNode& node : list) out << FixedText(node.awardName);
    return out;
}

QStringList Range(int from, int to) {
    QStringList out;
    for (int i = from; i < to; ++i) out << Name(i);
    return out;
}

EntryList Entries(const QStringList& texts) {
    EntryList out;
    for (const QString& t : texts) out.push_back(MakeEntry(t));
    return out;
}

QByteArray DiskFingerprint() {
    bool loaded = false;
    const CoreData disk = ReadDisk(&loaded);
    return loaded ? corefix::Fingerprint(disk) : QByteArray("absent");
}

QByteArray StateFingerprint(const DrawState& draw) {
    const Application& app = App();
    return corefix::Fingerprint(app.listSettings, app.participants, app.awards, draw);
}

// The invariants of a running event, checked on any draw state: every
// participant in exactly one of the pool, a winners node or an abandoned
// node and nobody else there; the pool in list order; no award above its
// quota; the record lists in award order; the candidates the pool's people.
QString BrokenInvariant(const DrawState& d, bool rolling) {
    const Application& app = App();
    QHash<QString, int> places;
    for (const ParticipantEntry& e : app.participants) places.insert(EntryText(e).toLower(), 0);
    auto count = [&](const EntryList& list, const QString& where) -> QString {
        for (const ParticipantEntry& e : list) {
            auto it = places.find(EntryText(e).toLower());
            if (it == places.end()) return where + " holds a non-participant " + EntryText(e);
            ++*it;
        }
        return {};
    };
    if (QString e = count(d.pool, "pool"); !e.isEmpty()) return e;
    for (const AwardNode& n : d.winners)
        if (QString e = count(n.entries, "winners"); !e.isEmpty()) return e;
    for (const AwardNode& n : d.abandoned)
        if (QString e = count(n.entries, "abandoned"); !e.isEmpty()) return e;
    for (auto it = places.cbegin(); it != places.cend(); ++it)
        if (it.value() != 1) return QString("%1 is in %2 places").arg(it.key()).arg(it.value());

    int listAt = 0;
    for (const ParticipantEntry& e : d.pool) {
        while (listAt < int(app.participants.size()) && !SameEntry(app.participants[std::size_t(listAt)], e)) ++listAt;
        if (listAt == int(app.participants.size())) return "pool out of list order at " + EntryText(e);
    }
    for (const Award& a : app.awards)
        if (CountInList(d.winners, FixedText(a.name)) > a.quota) return "above quota: " + FixedText(a.name);
    for (const AwardList* list : {&d.withdrawn, &d.abandoned}) {
        int last = -1;
        for (const AwardNode& n : *list) {
            const int rank = FindAward(app.awards, FixedText(n.awardName));
            if (rank <= last) return "record nodes out of award order";
            last = rank;
        }
    }
    QStringList pool = Texts(d.pool), candidates = Texts(d.candidates);
    pool.sort();
    candidates.sort();
    if (pool != candidates) return "candidates differ from the pool";
    if (!rolling) {
        const Award& current = app.awards[std::size_t(d.currentAward)];
        if (d.batchCount > current.perDraw) return "batch above perDraw";
    }
    return {};
}

}  // namespace

class TestWinners : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<StageRecorder> stage_;

private slots:
    void init() {
        program_ = std::make_unique<TempProgram>();
        App().rng = std::make_unique<std::mt19937>(20261213u);
        stage_ = std::make_unique<StageRecorder>();
    }
    void cleanup() {
        SetSaveStepHook(nullptr);
        stage_.reset();
        program_.reset();
    }

    // A withdrawn winner goes back before the first later participant still
    // in the pool, or to the end when none is left.
    void withdrawReturnsToListPosition_data() {
        QTest::addColumn<QStringList>("pool");
        QTest::addColumn<int>("winner");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first of the list") << QStringList{Name(1), Name(3), Name(4)} << 0
                                           << QStringList{Name(0), Name(1), Name(3), Name(4)};
        QTest::newRow("between") << QStringList{Name(0), Name(1), Name(4)} << 2
                                 << QStringList{Name(0), Name(1), Name(2), Name(4)};
        QTest::newRow("later ones won") << QStringList{Name(0), Name(1)} << 3
                                        << QStringList{Name(0), Name(1), Name(3)};
        QTest::newRow("empty pool") << QStringList{} << 4 << QStringList{Name(4)};
    }
    void withdrawReturnsToListPosition() {
        QFETCH(QStringList, pool);
        QFETCH(int, winner);
        QFETCH(QStringList, expected);
        Fill(5, {{kFirst, 5, 5}});
        Application& app = App();
        DrawState state;
        state.currentAward = 0;
        state.pool = Entries(pool);
        QStringList won;
        for (const QString& n : Range(0, 5))
            if (!pool.contains(n)) won << n;
        state.winners.push_back(Node(kFirst, won));
        const int sizeBefore = int(state.pool.size());
        QCOMPARE(Withdraw(state, app.participants, app.awards, kFirst, Name(winner).toUpper()), TakeBackResult::Done);
        QCOMPARE(Texts(state.pool), expected);
        QCOMPARE(int(state.pool.size()), sizeBefore + 1);
        QVERIFY(!WinnersOf(state, kFirst).contains(Name(winner)));
        QCOMPARE(Texts(state.withdrawn[0].entries), QStringList{Name(winner)});
    }

    // Won, withdrawn, won again, withdrawn again: one record, its count one
    // higher; the first record starts from the count stored in the list.
    void withdrawingTwiceRaisesTheCount() {
        Fill(4, {{kFirst, 2, 1}});
        Application& app = App();
        app.participants[1].withdrawCount = 3;
        DrawState state;
        state.pool = Entries({Name(0), Name(2), Name(3)});
        AddWinner(state.winners, kFirst, app.participants[1]);
        QCOMPARE(Withdraw(state, app.participants, app.awards, kFirst, Name(1)), TakeBackResult::Done);
        QCOMPARE(state.withdrawn[0].entries[0].withdrawCount, 3);
        AddWinner(state.winners, kFirst, state.pool[1]);
        RemoveEntry(state.pool, MakeEntry(Name(1)));
        QCOMPARE(Withdraw(state, app.participants, app.awards, kFirst, Name(1)), TakeBackResult::Done);
        QCOMPARE(int(state.withdrawn.size()), 1);
        QCOMPARE(int(state.withdrawn[0].entries.size()), 1);
        QCOMPARE(state.withdrawn[0].entries[0].withdrawCount, 4);
        QCOMPARE(Texts(state.pool), Range(0, 4));
        // Not a winner (any more): nothing changes.
        QCOMPARE(Withdraw(state, app.participants, app.awards, kFirst, Name(1)), TakeBackResult::NotAWinner);
        QCOMPARE(Texts(state.pool), Range(0, 4));
    }

    // New record nodes are put into award order; a node of an award that is
    // gone is dropped by that sorting. Abandoning leaves the pool alone.
    void recordNodesFollowAwardOrder() {
        Fill(6, {{kFirst, 2, 1}, {kSecond, 2, 1}, {kThird, 2, 1}});
        Application& app = App();
        DrawState state;
        state.winners = {Node(kThird, {Name(0), Name(1)}), Node(kFirst, {Name(2), Name(3)}),
                         Node(kSecond, {Name(4)})};
        state.withdrawn = {Node(QStringLiteral("已删除的奖项"), {Name(5)})};
        QCOMPARE(Abandon(state, app.participants, app.awards, kThird, Name(0)), TakeBackResult::Done);
        QCOMPARE(Abandon(state, app.participants, app.awards, kFirst, Name(2)), TakeBackResult::Done);
        QCOMPARE(NodeNames(state.abandoned), (QStringList{kFirst, kThird}));
        QVERIFY(state.pool.empty());
        QCOMPARE(Withdraw(state, app.participants, app.awards, kSecond, Name(4)), TakeBackResult::Done);
        QCOMPARE(Withdraw(state, app.participants, app.awards, kFirst, Name(3)), TakeBackResult::Done);
        QCOMPARE(NodeNames(state.withdrawn), (QStringList{kFirst, kSecond}));
        QCOMPARE(NodeNames(state.winners), (QStringList{kThird, kFirst, kSecond}));  // in first-win order still
        QCOMPARE(Texts(state.pool), (QStringList{Name(3), Name(4)}));
    }

    // The batch still on the stage marks the slots of the taken-back winner
    // of the current award, outside a roll only.
    void batchSlotMarks_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("award");
        QTest::addColumn<bool>("rolling");
        QTest::addColumn<QList<int>>("withdrawnSlots");
        QTest::addColumn<QList<int>>("abandonedSlots");
        QTest::newRow("withdraw") << int(TakeBackKind::Withdraw) << kSecond << false << QList<int>{1} << QList<int>{};
        QTest::newRow("abandon") << int(TakeBackKind::Abandon) << kSecond << false << QList<int>{} << QList<int>{1};
        QTest::newRow("during a roll") << int(TakeBackKind::Withdraw) << kSecond << true << QList<int>{} << QList<int>{};
        QTest::newRow("earlier award") << int(TakeBackKind::Withdraw) << kFirst << false << QList<int>{} << QList<int>{};
    }
    void batchSlotMarks() {
        QFETCH(int, kind);
        QFETCH(QString, award);
        QFETCH(bool, rolling);
        QFETCH(QList<int>, withdrawnSlots);
        QFETCH(QList<int>, abandonedSlots);
        Fill(6, {{kFirst, 1, 1}, {kSecond, 3, 3}});
        Application& app = App();
        DrawState state;
        state.currentAward = 1;
        state.winners = {Node(kFirst, {Name(1)}), Node(kSecond, {Name(3), Name(4), Name(5)})};
        state.batchCount = 3;
        for (int i = 0; i < 3; ++i) state.batch[std::size_t(i)] = MakeEntry(Name(3 + i));
        // The same person as the slot-1 winner in the earlier award's case.
        const QString who = award == kFirst ? Name(1) : Name(4);
        if (award == kFirst) state.batch[1] = MakeEntry(Name(1));
        QVERIFY(TakeBackWinner(state, app.participants, app.awards, TakeBackKind(kind), award, who.toUpper(), rolling) ==
                TakeBackResult::Done);
        QList<int> withdrawn, abandoned;
        for (int i = 0; i < kMaxBatch; ++i) {
            if (state.slotWithdrawn[std::size_t(i)]) withdrawn << i;
            if (state.slotAbandoned[std::size_t(i)]) abandoned << i;
        }
        QCOMPARE(withdrawn, withdrawnSlots);
        QCOMPARE(abandoned, abandonedSlots);
    }

    // A winner whose text left the participant list still frees the place;
    // its own record is kept, and a withdrawn one does not go into the pool
    // (it is no participant now).
    void winnerNoLongerInTheList() {
        Fill(3, {{kFirst, 2, 2}});
        Application& app = App();
        DrawState state;
        state.pool = Entries({Name(0)});
        ParticipantEntry gone = MakeEntry(QStringLiteral("已删除"));
        gone.columnWidths[0] = 6;
        state.winners = {Node(kFirst, {Name(1)})};
        state.winners[0].entries.push_back(gone);
        DrawState abandoning = state;
        QCOMPARE(Withdraw(state, app.participants, app.awards, kFirst, QStringLiteral("已删除")),
                 TakeBackResult::LeftTheList);
        QCOMPARE(WinnersOf(state, kFirst), QStringList{Name(1)});
        QCOMPARE(Texts(state.pool), QStringList{Name(0)});
        QCOMPARE(state.withdrawn[0].entries[0].columnWidths[0], uint16_t(6));
        QCOMPARE(Abandon(abandoning, app.participants, app.awards, kFirst, QStringLiteral("已删除")),
                 TakeBackResult::LeftTheList);
        QCOMPARE(Texts(abandoning.abandoned[0].entries), QStringList{QStringLiteral("已删除")});
        QCOMPARE(NextOpenAward(app.awards, state.winners), 0);  // the place is free either way
    }

    void saveQuestionAndPosition_data() {
        QTest::addColumn<bool>("withdrew");
        QTest::addColumn<bool>("abandoned");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("award");
        QTest::newRow("nothing") << false << false << QString() << 1;
        QTest::newRow("withdrawn") << true << false << winners_texts::kSaveWithdrawn << 0;
        QTest::newRow("abandoned") << false << true << winners_texts::kSaveAbandoned << 0;
        QTest::newRow("both") << true << true << winners_texts::kSaveBoth << 0;
    }
    void saveQuestionAndPosition() {
        QFETCH(bool, withdrew);
        QFETCH(bool, abandoned);
        QFETCH(QString, question);
        QFETCH(int, award);
        Fill(6, {{kFirst, 2, 2}, {kSecond, 3, 3}});
        const WinnerEdits edits{withdrew, abandoned};
        QCOMPARE(SaveQuestion(edits), question);
        DrawState state;
        state.currentAward = 1;
        state.batchCount = 3;
        state.winners = {Node(kFirst, {Name(0)}), Node(kSecond, {Name(1), Name(2), Name(3)})};
        const SavePosition at = PlanWinnerSave(state, App().awards, edits);
        QCOMPARE(at.currentAward, award);
        QCOMPARE(at.batchCount, award == 1 ? 3 : 0);
        QCOMPARE(at.awardChanged, award != 1);
        // Every award complete: nowhere to go, the event stays put.
        state.winners[0].entries.push_back(MakeEntry(Name(4)));
        QCOMPARE(PlanWinnerSave(state, App().awards, edits).currentAward, 1);
    }

    // Withdrawing a winner of an earlier, complete award: after the save the
    // next press draws that one place, then the draw goes on with the later award.
    void savedWithdrawalIsDrawnNext() {
        Fill(12, {{kFirst, 2, 2}, {kSecond, 4, 2}});
        Application& app = App();
        MessageResponder messages(MessageResponder::AnswerDefault);
        StartEvent();
        RollAndStop();
        RollOrNext();  // to the second award
        RollAndStop();
        QCOMPARE(app.draw.currentAward, 1);
        const QString taken = WinnersOf(app.draw, kFirst).at(1);
        const QStringList secondBefore = WinnersOf(app.draw, kSecond);

        DrawState working = CopyDrawState(app.draw);
        QVERIFY(TakeBackWinner(working, app.participants, app.awards, TakeBackKind::Withdraw, kFirst, taken, false) ==
                TakeBackResult::Done);
        QCOMPARE(int(app.draw.pool.size()), 8);  // the copy only
        messages.answer(IDYES, QStringLiteral("\"撤消\" 正式生效"));
        stage_->events.clear();
        app.rollLocked = 0;
        QCOMPARE(SaveWinnerChanges(nullptr, working, WinnerEdits{true, false}), WinnerSaveResult::Saved);
        QCOMPARE(messages.last().flags, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
        QCOMPARE(app.draw.currentAward, 0);
        QCOMPARE(app.draw.batchCount, 0);
        QCOMPARE(app.rollLocked, 1);
        QCOMPARE(stage_->events, QStringList{"takeBackSaved(award changed)"});  // the stage lays the roll out anew
        QCOMPARE(int(app.draw.pool.size()), 9);
        QCOMPARE(int(app.draw.candidates.size()), 9);
        QCOMPARE(DiskFingerprint(), corefix::AppFingerprint());
        QCOMPARE(ReadDisk().draw.currentAward, 0);

        RollOrNext();
        QCOMPARE(app.draw.batchCount, 1);
        StopAndDraw();
        QCOMPARE(WinnersOf(app.draw, kFirst).size(), 2);
        QCOMPARE(WinnersOf(app.draw, kSecond), secondBefore);
        RollOrNext();
        QCOMPARE(app.draw.currentAward, 1);
        RollAndStop();
        QCOMPARE(WinnersOf(app.draw, kSecond).size(), 4);
    }

    // A failed write shows the error and leaves the copy, the draw and the
    // file as they were; a declined question writes nothing.
    void failedOrDeclinedSaveKeepsEverything() {
        Fill(8, {{kFirst, 2, 2}, {kSecond, 2, 2}});
        Application& app = App();
        MessageResponder messages(MessageResponder::AnswerDefault);
        StartEvent();
        RollAndStop();
        RollOrNext();
        RollAndStop();
        DrawState working = CopyDrawState(app.draw);
        TakeBackWinner(working, app.participants, app.awards, TakeBackKind::Abandon, kFirst,
                       WinnersOf(working, kFirst).at(0), false);
        const QByteArray copy = StateFingerprint(working), drawn = corefix::AppFingerprint(), disk = DiskFingerprint();
        const WinnerEdits edits{false, true};

        messages.answer(IDNO, QStringLiteral("\"弃奖\" 正式生效"));
        QCOMPARE(SaveWinnerChanges(nullptr, working, edits), WinnerSaveResult::Declined);
        SetSaveStepHook([](SaveStep step) {
            return step == SaveStep::Rename ? SaveStepOutcome{SaveStepOutcome::Fail, 5} : SaveStepOutcome{};
        });
        messages.answer(IDYES, QStringLiteral("\"弃奖\" 正式生效"));
        messages.answer(IDOK, QStringLiteral("无法写入文件"));
        QCOMPARE(SaveWinnerChanges(nullptr, working, edits), WinnerSaveResult::Failed);
        QCOMPARE(messages.last().flags & MB_ICONERROR, MB_ICONERROR);
        QCOMPARE(StateFingerprint(working), copy);
        QCOMPARE(corefix::AppFingerprint(), drawn);
        QCOMPARE(DiskFingerprint(), disk);
        SetSaveStepHook(nullptr);
        messages.answer(IDYES, QStringLiteral("\"弃奖\" 正式生效"));
        QCOMPARE(SaveWinnerChanges(nullptr, working, edits), WinnerSaveResult::Saved);
        QCOMPARE(CountInList(app.draw.abandoned, kFirst), 1);
        QCOMPARE(app.draw.currentAward, 0);
        QCOMPARE(DiskFingerprint(), corefix::AppFingerprint());
    }

    // A roll in progress is cancelled before the save; nothing of its batch counts.
    void saveDuringARollCancelsIt() {
        Fill(8, {{kFirst, 4, 2}});
        Application& app = App();
        MessageResponder messages(MessageResponder::AnswerDefault);
        StartEvent();
        RollAndStop();
        RollOrNext();
        QVERIFY(app.rolling);
        DrawState working = CopyDrawState(app.draw);
        const QString taken = WinnersOf(working, kFirst).at(0);
        TakeBackWinner(working, app.participants, app.awards, TakeBackKind::Withdraw, kFirst, taken, true);
        QCOMPARE(working.slotWithdrawn[0] + working.slotWithdrawn[1], 0);
        messages.answer(IDYES, QStringLiteral("正式生效"));
        QCOMPARE(SaveWinnerChanges(nullptr, working, WinnerEdits{true, false}), WinnerSaveResult::Saved);
        QVERIFY(!app.rolling);
        QVERIFY(!Session().rollTimerActive());
        QCOMPARE(app.draw.batchCount, 0);
        QCOMPARE(int(app.draw.pool.size()), 7);
        QCOMPARE(ReadDisk().draw.batchCount, 0);
    }

    // The participants from firstNew on join the pool in list order and the
    // draw at once: fresh candidates, a new layout, a new batch when rolling.
    void participantsAddedDuringTheEvent() {
        Fill(4, {{kFirst, 4, 2}});
        Application& app = App();
        MessageResponder messages;
        AddParticipantsDuringEvent(2);  // no event: nothing
        QVERIFY(app.draw.pool.empty());
        StartEvent();
        RollAndStop();
        const QStringList pool = Texts(app.draw.pool);
        for (int i = 4; i < 7; ++i) app.participants.push_back(MakeEntry(Name(i)));
        RollOrNext();
        stage_->events.clear();
        AddParticipantsDuringEvent(4);
        QCOMPARE(Texts(app.draw.pool), pool + Range(4, 7));
        QCOMPARE(int(app.draw.candidates.size()), 5);
        // A new layout, and a tick drew a batch from the new pool.
        QCOMPARE(stage_->events, (QStringList{"listChanged", "batchChanged"}));
        QVERIFY(app.rolling);
        QString broken = BrokenInvariant(app.draw, true);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        StopAndDraw();
        stage_->events.clear();
        app.participants.push_back(MakeEntry(Name(7)));
        AddParticipantsDuringEvent(7);
        QCOMPARE(stage_->events, QStringList{"listChanged"});  // no roll: the stage shows the list anew
        QCOMPARE(Texts(app.draw.pool).last(), Name(7));
    }

    // Hundreds of seeded sequences of presses, take-backs, saves, failed
    // saves, declined saves and cancels.
    void randomSequencesKeepTheInvariants() {
        MessageResponder messages(MessageResponder::AnswerDefault);
        messages.setDefaultAnswer(IDYES);
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            RunSequence(seed, messages);
            if (QTest::currentTestFailed()) {
                qWarning("seed %u", seed);
                return;
            }
        }
    }

private:
    void RunSequence(uint32_t seed, MessageResponder& messages) {
        program_.reset();  // the old folder's record goes before the new one is installed
        program_ = std::make_unique<TempProgram>();
        Application& app = App();
        std::mt19937 rng(seed);
        app.rng = std::make_unique<std::mt19937>(seed);
        auto below = [&rng](int n) { return int(UniformBelow(rng, uint32_t(std::max(n, 1)))); };

        const int participants = 4 + below(20);
        std::vector<AwardRow> awards;
        int places = participants;
        const QString names[] = {kFirst, kSecond, kThird, QStringLiteral("幸运奖")};
        for (int a = 0; a < 1 + below(4) && places > 0; ++a) {
            const int quota = 1 + below(std::min(places, 6));
            places -= quota;
            awards.push_back({names[a], quota, 1 + below(quota)});
        }
        Fill(participants, awards);
        StartEvent();
        QVERIFY(app.eventStarted);
        QByteArray saved = DiskFingerprint();

        auto check = [&](const char* step) {
            const QString broken = BrokenInvariant(app.draw, app.rolling != 0);
            QVERIFY2(broken.isEmpty(), qPrintable(QString("%1: %2").arg(step, broken)));
            QVERIFY2(DiskFingerprint() == saved, qPrintable(QString("%1: the file is not the last save").arg(step)));
        };

        for (int step = 0; step < 16; ++step) {
            if (below(3) != 0) {  // a press of the presenter key
                const bool stopping = app.rolling;
                if (stopping) StopAndDraw();
                else RollOrNext();
                if (stopping) saved = corefix::AppFingerprint();
                check("press");
                continue;
            }
            // A visit to the winners management.
            DrawState working = CopyDrawState(app.draw);
            WinnerEdits edits;
            QHash<QString, int> withdrawCounts;  // "award|text" -> expected record count
            for (int k = below(4); k >= 0; --k) {
                std::vector<std::pair<QString, QString>> all;
                for (const AwardNode& n : working.winners)
                    for (const ParticipantEntry& e : n.entries) all.emplace_back(FixedText(n.awardName), EntryText(e));
                if (all.empty()) break;
                const auto& [award, text] = all[std::size_t(below(int(all.size())))];
                const TakeBackKind kind = below(2) ? TakeBackKind::Withdraw : TakeBackKind::Abandon;
                const int node = FindNode(working.withdrawn, award);
                const int earlier = node < 0 ? -1 : FindEntry(working.withdrawn[std::size_t(node)].entries, MakeEntry(text));
                const int before = earlier < 0 ? -1 : working.withdrawn[std::size_t(node)].entries[std::size_t(earlier)].withdrawCount;
                const int poolBefore = int(working.pool.size());
                QCOMPARE(TakeBackWinner(working, app.participants, app.awards, kind, award, text, app.rolling != 0),
                         TakeBackResult::Done);
                if (kind == TakeBackKind::Withdraw) {
                    edits.withdrewAny = true;
                    QCOMPARE(int(working.pool.size()), poolBefore + 1);
                    const int n = FindNode(working.withdrawn, award);
                    const int at = FindEntry(working.withdrawn[std::size_t(n)].entries, MakeEntry(text));
                    QCOMPARE(working.withdrawn[std::size_t(n)].entries[std::size_t(at)].withdrawCount, earlier < 0 ? 0 : before + 1);
                } else {
                    edits.abandonedAny = true;
                    QCOMPARE(int(working.pool.size()), poolBefore);
                }
                const QString broken = BrokenInvariant(working, true);  // candidates wait for the save
                if (!broken.isEmpty() && !broken.startsWith("candidates")) QFAIL(qPrintable("working copy: " + broken));
            }
            const QByteArray drawn = corefix::AppFingerprint();
            switch (below(4)) {
                case 0: {  // a failed write keeps the copy and the draw
                    // The roll is cancelled before the write, whatever the write does.
                    DrawState expected = working, expectedDraw = app.draw;
                    if (app.rolling) expected.batchCount = expectedDraw.batchCount = 0;
                    const int failAt = below(int(SaveStep::Rename) + 1);  // the steps before the swap can fail
                    SetSaveStepHook([failAt](SaveStep s) {
                        return int(s) == failAt ? SaveStepOutcome{SaveStepOutcome::Fail, 5} : SaveStepOutcome{};
                    });
                    QCOMPARE(SaveWinnerChanges(nullptr, working, edits), WinnerSaveResult::Failed);
                    SetSaveStepHook(nullptr);
                    QCOMPARE(StateFingerprint(working), StateFingerprint(expected));
                    QCOMPARE(corefix::AppFingerprint(), StateFingerprint(expectedDraw));
                    check("failed save");
                    break;
                }
                case 1:  // declined, or the dialog cancelled: the copy is dropped
                    if (edits.Any() && below(2)) {
                        messages.answer(IDNO, QStringLiteral("正式生效"));
                        QCOMPARE(SaveWinnerChanges(nullptr, working, edits), WinnerSaveResult::Declined);
                    }
                    QCOMPARE(corefix::AppFingerprint(), drawn);
                    check("cancel");
                    break;
                default: {
                    const WinnerSaveResult r = SaveWinnerChanges(nullptr, working, edits);
                    QCOMPARE(r, WinnerSaveResult::Saved);
                    saved = corefix::AppFingerprint();
                    check("save");
                    // A freed place before the current award is drawn next.
                    const int next = NextOpenAward(app.awards, app.draw.winners);
                    if (edits.Any() && next >= 0) QCOMPARE(app.draw.currentAward, next);
                    break;
                }
            }
            if (QTest::currentTestFailed()) return;
        }
    }
};

QTEST_GUILESS_MAIN(TestWinners)
#include "test_winners.moc"
