/*
 * Drives the draw engine and its EventSession under QtTest. Each test builds participants and
 * award rows, then presses start, roll, tick, stop, cancel, switch and end, and checks the draw
 * state in memory against the core file read back from disk. init gives every test a fixed-seed
 * engine, a counter-driven record seed source, a fake clock and a stage recorder. cleanup clears
 * the global save hook and seed source and resets the record session, then frees those objects in
 * the reverse of init's order. Message boxes are answered by MessageResponder scripts, and failed
 * saves come from a save-step hook. The last tests feed the batch draw and the shuffle from fair
 * and biased pickers and check the counts with a uniformity test.
 */
#include <QtTest>

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/record_log.h"
#include "support/engine_fixture.h"
#include "model/random.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

using namespace drawfix;

namespace {
// Award names passed to Fill and looked up with WinnersOf. The tests only compare them for
// equality, so each side must use the same constant.
const QString kFirst = QStringLiteral("一等奖");
const QString kSecond = QStringLiteral("二等奖");

// True when no text repeats. The set drops duplicates, so {"a","b","a"} gives a set of 2 against a
// list of 3. An empty list counts as unique.
bool Unique(const QStringList& list) { return QSet<QString>(list.begin(), list.end()).size() == list.size(); }

// Raw bytes of a block, so QCOMPARE sees every byte of the entries and not only the texts. A
// mismatch in a field the texts do not show still fails.
QByteArray Bytes(const void* data, std::size_t size) {
    return QByteArray(static_cast<const char*>(data), qsizetype(size));
}
// Byte view of a whole list: its count times sizeof(ParticipantEntry). A list of 3 entries
// compares 3 × sizeof(ParticipantEntry) bytes, read from data() onward.
QByteArray Bytes(const EntryList& list) { return Bytes(list.data(), list.size() * sizeof(ParticipantEntry)); }

// Compares award lists node by node: the name, then the entry texts, which are readable on
// failure, then the entry bytes, which catch what the texts miss. A failing QCOMPARE returns from
// this helper, not from the test, so callers must check QTest::currentTestFailed().
void CompareAwardLists(const AwardList& got, const AwardList& want) {
    // The size check comes first. When it fails QCOMPARE returns, so the loop never indexes want
    // past its end.
    QCOMPARE(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        QCOMPARE(FixedText(got[i].awardName), FixedText(want[i].awardName));
        QCOMPARE(Texts(got[i].entries), Texts(want[i].entries));
        QCOMPARE(Bytes(got[i].entries), Bytes(want[i].entries));
    }
}

// Every field of the draw state, the unsaved candidates included; the
// caller checks QTest::currentTestFailed() afterwards.
void CompareDrawStates(const DrawState& got, const DrawState& want) {
    // Scalar fields come first. Any failing check returns from this helper at once.
    QCOMPARE(got.currentAward, want.currentAward);
    QCOMPARE(got.batchCount, want.batchCount);
    // sizeof of the member covers the whole batch storage, slots beyond batchCount included, so
    // unused slots must match byte for byte too.
    QCOMPARE(Bytes(got.batch.data(), sizeof got.batch), Bytes(want.batch.data(), sizeof want.batch));
    QVERIFY(got.slotAbandoned == want.slotAbandoned);
    QVERIFY(got.slotWithdrawn == want.slotWithdrawn);
    // Texts are compared before bytes, so a wrong person is reported by name before the opaque
    // byte difference.
    QCOMPARE(Texts(got.pool), Texts(want.pool));
    QCOMPARE(Bytes(got.pool), Bytes(want.pool));
    QCOMPARE(Texts(got.candidates), Texts(want.candidates));
    QCOMPARE(Bytes(got.candidates), Bytes(want.candidates));
    CompareAwardLists(got.winners, want.winners);
    // The award-list helper fails without stopping this function, so it returns here rather than
    // pile further failures on top.
    if (QTest::currentTestFailed()) return;
    CompareAwardLists(got.abandoned, want.abandoned);
    if (QTest::currentTestFailed()) return;
    CompareAwardLists(got.withdrawn, want.withdrawn);
    if (QTest::currentTestFailed()) return;
    // The recorded start data and screen values must also survive untouched. CompareDrawStates is
    // used to show that a failed stop changes nothing but batchCount.
    QVERIFY(got.startTime == want.startTime);
    QCOMPARE(got.participantsAtStart, want.participantsAtStart);
    QCOMPARE(got.listChanges, want.listChanges);
    QCOMPARE(got.windowModeRecorded, want.windowModeRecorded);
    QCOMPARE(got.canvasWidthRecorded, want.canvasWidthRecorded);
    QCOMPARE(got.canvasHeightRecorded, want.canvasHeightRecorded);
}
}  // namespace

// Test object run by QTEST_GUILESS_MAIN. The private slots run in declaration order, each framed
// by init and cleanup. A slot ending in _data supplies the rows for the slot of the same name.
class TestEngine : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgram> program_;
    // The tests use Advance to move the elapsed time a roll is measured on, and SetClockBy to move
    // the system clock. Its Services() and Time() feed the sessions and the recorded start time.
    std::unique_ptr<FakeClock> clock_;
    // Collects the names of what the session announces, in order.
    // sessionAnnouncesStopBeforeItsSave reads the list back.
    std::unique_ptr<StageRecorder> stage_;

private slots:
    // Runs before every test, so no state carries over from one test to the next.
    void init() {
        program_ = std::make_unique<TempProgram>();
        // A fixed seed makes every run shuffle and pick the same names, so a failure can be run
        // again and looks the same.
        App().rng = std::make_unique<std::mt19937>(20261213u);
        // Each event's record seed from a counter: the draws repeat run after run.
        SetRecordSeedSource([n = 0u]() mutable {
            // n starts at 0 and is incremented first, so the first event hashes "1" and the second
            // "2". The lambda owns its counter, so each init restarts the count.
            const QByteArray h = Sha256(QByteArray::number(++n));
            RecordSeed seed;
            // Copies the hash bytes into the seed from its first byte.
            std::copy(h.begin(), h.end(), seed.begin());
            return seed;
        });
        // The clock and stage are made new as well, so no time offset or recorded event leaks into
        // the next test.
        clock_ = std::make_unique<FakeClock>();
        stage_ = std::make_unique<StageRecorder>();
    }
    // The save hook and seed source are global settings. They are cleared here so that one test's
    // hook cannot make the next test's saves fail. The objects are released in the reverse of
    // init's order.
    void cleanup() {
        SetSaveStepHook(nullptr);
        SetRecordSeedSource(nullptr);
        ResetRecordSession();
        stage_.reset();
        clock_.reset();
        program_.reset();
    }

    // The session shows nothing itself: it asks and refuses through its
    // signals, and a question nobody answers is a no.
    void sessionAsksAndRefusesThroughSignals() {
        MessageResponder none;  // any message shown fails the test
        // This session is not passed to ReportSessionMessages, so its questions and notices reach
        // only the handlers below and never become message boxes.
        EventSession& session = InstallSession(clock_->Services());  // no stage to speak for it
        QList<SessionQuestion> asked;
        QList<SessionNotice> refused;
        bool agree = false;
        // The connections use context as receiver, so they break when it is destroyed at the end
        // of the test and never fire for a later session.
        QObject context;
        // Records every question and answers yes only while agree is set. Leaving *yes untouched
        // is the no.
        QObject::connect(&session, &EventSession::asked, &context, [&](SessionQuestion q, bool* yes) {
            asked << q;
            if (agree) *yes = true;
        });
        QObject::connect(&session, &EventSession::refused, &context, [&](SessionNotice n) { refused << n; });

        // With nobody in the list the start is refused outright, with no question asked.
        Fill(0, {{kFirst, 3, 3}});
        StartEvent();
        QCOMPARE(refused, (QList<SessionNotice>{SessionNotice::EmptyParticipants}));
        QVERIFY(!App().eventStarted);

        Fill(2, {{kFirst, 3, 3}});  // more places than people
        StartEvent();
        // Nobody agreed, so the start stops at the question.
        QCOMPARE(asked, (QList<SessionQuestion>{SessionQuestion::QuotaAboveParticipants}));
        QVERIFY(!App().eventStarted);
        agree = true;
        // The same list, now agreed: the event starts, and the single roll takes both people, 2 of
        // a quota of 3.
        StartEvent();
        QVERIFY(App().eventStarted);
        RollAndStop();
        QCOMPARE(WinnersOf(App().draw, kFirst).size(), 2);

        asked.clear();
        agree = false;
        // With results recorded, ending asks first. A no leaves the event running.
        EndEvent();
        QCOMPARE(asked, (QList<SessionQuestion>{SessionQuestion::EndEvent}));
        QVERIFY(App().eventStarted);
        agree = true;
        // Agreeing now brings the first question again and then the second, three questions in
        // all, and the event ends.
        EndEvent();
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked.last(), SessionQuestion::EndEventAgain);
        QVERIFY(!App().eventStarted);
        // Only the empty-list start was ever refused. The quota question and both end questions
        // were asks, not refusals.
        QCOMPARE(refused.size(), 1);
    }

    // Quota 10, three per stop: 3, 3, 3, 1, then the next press moves on
    // without rolling. Every stop is on disk before the press returns.
    void batchesFollowQuotaThenSwitchAward() {
        MessageResponder messages;
        // 30 people. The first award has a quota of 10 drawn 3 at a time; the second has 2, drawn
        // 2 at a time.
        Fill(30, {{kFirst, 10, 3}, {kSecond, 2, 2}});
        StartEvent();
        QVERIFY(App().eventStarted);
        QVERIFY(!QFile::exists(App().paths.coreFile));  // starting does not save

        // 10 = 3 + 3 + 3 + 1: the last batch is what is left of the quota, not the full 3.
        const int expected[] = {3, 3, 3, 1};
        for (int size : expected) {
            RollOrNext();
            QVERIFY(App().rolling);
            QCOMPARE(App().draw.batchCount, size);
            QCOMPARE(RollTimerPeriod(), 20);  // 1000 / speed 50
            // One tick before each stop, so the stop follows a batch that has rolled at least
            // once.
            RollTick();
            StopAndDraw();
            QVERIFY(!App().rolling);
            // A stop turns off both the rolling flag and the session's timer.
            QVERIFY(!Session().rollTimerActive());
            // The stage shows the winners; they come from the record's seed,
            // not from the names that were rolling.
            QCOMPARE(WinnersOf(App().draw, kFirst).mid(WinnersOf(App().draw, kFirst).size() - size), BatchTexts());
            // The file is read back after every stop, so each stop's save is complete by the time
            // StopAndDraw returns.
            bool loaded = false;
            const CoreData disk = ReadDisk(&loaded);
            QVERIFY(loaded);
            QCOMPARE(WinnersOf(disk.draw, kFirst), WinnersOf(App().draw, kFirst));
            QCOMPARE(disk.draw.batchCount, size);
            QCOMPARE(Texts(disk.draw.pool), Texts(App().draw.pool));
        }
        QCOMPARE(WinnersOf(App().draw, kFirst).size(), 10);
        // 30 people minus 10 winners leave 20 in the pool.
        QCOMPARE(App().draw.pool.size(), std::size_t(20));

        RollOrNext();  // the award is complete: switch, no roll
        QCOMPARE(App().draw.currentAward, 1);
        QVERIFY(!App().rolling);
        QCOMPARE(App().draw.batchCount, 0);
        QVERIFY(!Session().rollTimerActive());
        // The switch fills the candidates from the pool, 20 of each.
        QCOMPARE(App().draw.candidates.size(), App().draw.pool.size());

        RollOrNext();
        QCOMPARE(App().draw.batchCount, 2);
        StopAndDraw();
        // The second award fills in a single batch of 2, checked from disk.
        QCOMPARE(WinnersOf(ReadDisk().draw, kSecond).size(), 2);
    }

    // The tail of the candidates is the batch, in order, after every tick;
    // the candidates stay the same people.
    void tickLeavesBatchAtTail_data() {
        QTest::addColumn<int>("people");
        QTest::addColumn<int>("perDraw");
        // The edge rows are a batch of one and a batch that is the whole list (5 of 5). The last
        // row is half of a larger list.
        QTest::newRow("one of one") << 1 << 1;
        QTest::newRow("all of five") << 5 << 5;
        QTest::newRow("three of ten") << 10 << 3;
        QTest::newRow("fifty of a hundred") << 100 << 50;
    }
    void tickLeavesBatchAtTail() {
        QFETCH(int, people);
        QFETCH(int, perDraw);
        Fill(people, {{kFirst, perDraw, perDraw}});
        StartEvent();
        RollOrNext();
        const QStringList everybody = Texts(App().participants);
        // Each of the 20 ticks must give a batch of perDraw distinct names, equal in order to the
        // candidates' tail. Sorted, the candidates must still be every participant, so a tick only
        // reorders them.
        for (int tick = 0; tick < 20; ++tick) {
            RollTick();
            const QStringList batch = BatchTexts();
            QCOMPARE(batch.size(), perDraw);
            QVERIFY(Unique(batch));
            const QStringList all = Texts(App().draw.candidates);
            QCOMPARE(all.mid(all.size() - perDraw), batch);
            QStringList sorted = all;
            sorted.sort();
            QStringList expected = everybody;
            expected.sort();
            QCOMPARE(sorted, expected);
        }
    }

    void fewerCandidatesThanBatchTakesEverybodyLeft() {
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("不应大于"));     // quota 10 > 4 people: go on
        messages.answer(IDOK, QStringLiteral("没有可抽取"));  // the press after the pool ran dry
        // 4 people, a quota of 10, 6 per draw: the batch is capped at the 4 people left, not 6.
        Fill(4, {{kFirst, 10, 6}});
        StartEvent();
        QVERIFY(App().eventStarted);
        RollOrNext();
        QCOMPARE(App().draw.batchCount, 4);
        StopAndDraw();
        QCOMPARE(WinnersOf(App().draw, kFirst).size(), 4);
        QVERIFY(App().draw.pool.empty());
        // The pool is empty while the award is short of its quota, so the press shows the second
        // scripted message and does not roll.
        RollOrNext();
        QVERIFY(!App().rolling);
        // Exactly the two scripted messages were shown.
        QCOMPARE(messages.count(), 2);
    }

    void pressAfterEveryAwardShowsTipAndChangesNothing() {
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("请按相应快捷键"));
        // 6 people and awards of 2 and 1. Two roll-and-stops and one switch complete both awards.
        Fill(6, {{kFirst, 2, 2}, {kSecond, 1, 1}});
        StartEvent();
        RollAndStop();
        RollOrNext();  // switch
        RollAndStop();
        // The file bytes and the state are captured first, so the extra press can be shown to
        // change neither.
        const QByteArray before = ReadAll(App().paths.coreFile);
        const DrawState state = App().draw;
        RollOrNext();
        QCOMPARE(messages.count(), 1);
        // The caption is compared as the exact literal the engine passes.
        QCOMPARE(messages.last().caption, QStringLiteral("提 示"));
        QVERIFY(!App().rolling);
        QCOMPARE(App().draw.currentAward, state.currentAward);
        QCOMPARE(App().draw.batchCount, state.batchCount);
        QCOMPARE(Texts(App().draw.pool), Texts(state.pool));
        QCOMPARE(AllWinners(App().draw), AllWinners(state));
        QCOMPARE(ReadAll(App().paths.coreFile), before);
    }

    // Stopping before the minimum roll time shows the prompt and rolls on.
    // The time is measured on the monotonic clock: setting the system clock
    // during a roll changes nothing.
    void minimumRollTime_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<int>("clockSetMs");
        QTest::addColumn<bool>("stops");
        // Boundary rows: 4999 ms is short of the 5 s minimum, and 5000 ms reaches it.
        QTest::newRow("4.999 s of 5") << true << 4999 << 0 << false;
        QTest::newRow("5 s of 5") << true << 5000 << 0 << true;
        // Moving the system clock an hour either way must not count toward the roll time. At 6 s,
        // moving it back 10 s must not take the roll below 5 s.
        QTest::newRow("1 s, clock set back an hour") << true << 1000 << -3'600'000 << false;
        QTest::newRow("1 s, clock set forward an hour") << true << 1000 << 3'600'000 << false;
        QTest::newRow("6 s, clock set back 10 s") << true << 6000 << -10'000 << true;
        // With the guard off, a stop at 0 ms goes through.
        QTest::newRow("off") << false << 0 << 0 << true;
    }
    void minimumRollTime() {
        QFETCH(bool, on);
        QFETCH(int, elapsedMs);
        QFETCH(int, clockSetMs);
        QFETCH(bool, stops);
        MessageResponder messages;
        // Only a refused stop expects the prompt. A stop that goes through must show no message at
        // all.
        if (!stops) messages.answer(IDOK, QStringLiteral("每次至少滚动 5 秒"));
        Fill(10, {{kFirst, 3, 3}});
        // The first field switches the minimum roll time on and 5 is its length in seconds. The
        // third, the unlock-first switch, stays off here.
        App().antiMisPress = {on ? 1 : 0, 5, 0};
        StartEvent();
        RollOrNext();
        // Advance moves the time the roll is measured on, and SetClockBy then moves the system
        // clock, which must not change the outcome.
        clock_->Advance(elapsedMs);
        clock_->SetClockBy(clockSetMs);
        StopAndDraw();
        // A refused stop keeps rolling with its timer on and records no winners. An accepted one
        // records the full batch of 3.
        QCOMPARE(bool(App().rolling), !stops);
        QCOMPARE(WinnersOf(App().draw, kFirst).size(), stops ? 3 : 0);
        QCOMPARE(Session().rollTimerActive(), !stops);
    }

    // With unlock-first on, every roll and every award switch needs Ctrl+G;
    // the lock comes back after each stop, cancel and switch.
    void unlockNeededBeforeEveryRoll() {
        MessageResponder messages(MessageResponder::AnswerDefault);
        Fill(10, {{kFirst, 2, 2}, {kSecond, 1, 1}});
        // Minimum roll time off, unlock-first on.
        App().antiMisPress = {0, 5, 1};
        QVERIFY(!UnlockRoll());  // no event: nothing to unlock
        StartEvent();
        QVERIFY(App().rollLocked);
        // Counts messages mentioning Ctrl+G. Each locked press adds exactly one.
        auto promptsSoFar = [&] { return messages.texts().filter(QStringLiteral("Ctrl+G")).size(); };

        // While locked, a press shows the prompt and does not roll.
        RollOrNext();
        QVERIFY(!App().rolling);
        QCOMPARE(promptsSoFar(), 1);
        QVERIFY(UnlockRoll());
        RollOrNext();
        QVERIFY(App().rolling);
        // Cancelling brings the lock back.
        CancelRoll();
        QVERIFY(App().rollLocked);

        RollOrNext();
        QCOMPARE(promptsSoFar(), 2);
        UnlockRoll();
        RollOrNext();
        // Stopping brings the lock back too.
        StopAndDraw();
        QVERIFY(App().rollLocked);

        RollOrNext();  // the switch is locked too
        QCOMPARE(App().draw.currentAward, 0);
        QCOMPARE(promptsSoFar(), 3);
        UnlockRoll();
        RollOrNext();
        QCOMPARE(App().draw.currentAward, 1);
        // The switch takes the unlock and then relocks, so the second award's first roll needs
        // another unlock.
        QVERIFY(App().rollLocked);
        RollOrNext();
        QVERIFY(!App().rolling);
        QCOMPARE(promptsSoFar(), 4);
        // All four messages were unlock prompts and nothing else was shown.
        QCOMPARE(messages.count(), 4);
    }

    void cancelRecordsNothing() {
        MessageResponder messages;
        Fill(12, {{kFirst, 5, 5}});
        StartEvent();
        const QStringList pool = Texts(App().draw.pool);
        RollOrNext();
        // A tick first, so the candidates have been reordered. The cancel keeps that order rather
        // than going back to the pool's.
        RollTick();
        const QStringList candidates = Texts(App().draw.candidates);
        CancelRoll();
        QVERIFY(!App().rolling);
        QCOMPARE(App().draw.batchCount, 0);
        QVERIFY(App().draw.winners.empty());
        QCOMPARE(Texts(App().draw.pool), pool);
        QCOMPARE(Texts(App().draw.candidates), candidates);
        QVERIFY(!Session().rollTimerActive());
        // Neither the start nor the cancel wrote the core file.
        QVERIFY(!QFile::exists(App().paths.coreFile));
        StopAndDraw();  // nothing is rolling: a late stop does nothing
        QVERIFY(App().draw.winners.empty());
    }

    // A stop whose save fails is undone: the batch does not count, the
    // earlier winners stay, in memory and on disk; the next stop works.
    // What the session tells the stage, in order: a stop's winners are
    // announced before its save begins, and a failed save takes them back
    // and says so; the roll's timer runs exactly while the roll does.
    void sessionAnnouncesStopBeforeItsSave_data() {
        QTest::addColumn<bool>("saveFails");
        QTest::newRow("saved") << false;
        QTest::newRow("save fails") << true;
    }
    void sessionAnnouncesStopBeforeItsSave() {
        QFETCH(bool, saveFails);
        MessageResponder messages(MessageResponder::AnswerDefault);
        Fill(20, {{kFirst, 9, 3}});
        StartEvent();
        // Starting announces only eventStarted. The list is cleared so the checks below see only
        // the roll's events.
        QCOMPARE(stage_->events, QStringList{"eventStarted"});
        stage_->events.clear();
        RollOrNext();
        // A press announces the roll and its first batch, and starts the timer.
        QCOMPARE(stage_->events, (QStringList{"rollStarted", "batchChanged"}));
        QVERIFY(Session().rollTimerActive());
        QStringList atFirstSaveStep;
        // The hook is called at each save step. Its first call snapshots what the stage has heard
        // so far. With saveFails set, only the Rename step fails; every other step goes on as
        // normal.
        SetSaveStepHook([&](SaveStep step) {
            if (atFirstSaveStep.isEmpty()) atFirstSaveStep = stage_->events;
            return saveFails && step == SaveStep::Rename ? SaveStepOutcome{SaveStepOutcome::Fail, 5}
                                                         : SaveStepOutcome{};
        });
        StopAndDraw();
        QVERIFY(!Session().rollTimerActive());
        // The stage had heard of the stop before the save's first step began.
        QCOMPARE(atFirstSaveStep, (QStringList{"rollStarted", "batchChanged", "stopped"}));
        // Everything after the first three events comes from the save's outcome.
        const QStringList after = stage_->events.mid(3);
        if (saveFails) {
            // A failed save takes the stop back, then reports the failure, in that order, and the
            // batch no longer counts.
            QCOMPARE(after, (QStringList{"stopTakenBack", "saveFailed"}));
            QCOMPARE(App().draw.batchCount, 0);
        } else {
            QVERIFY2(!after.contains("stopTakenBack") && !after.contains("saveFailed"), qPrintable(after.join(',')));
            QCOMPARE(WinnersOf(App().draw, kFirst).size(), 3);
        }
    }

    // The rolling batches come from the random source the session was made
    // with: one that always answers its highest number leaves the shuffle and
    // every pick where they are, so the batch is the pool's last names.
    void sessionDrawsFromItsOwnRandomSource() {
        MessageResponder messages;
        Fill(10, {{kFirst, 3, 3}});
        SessionServices services = clock_->Services();
        // This source always gives the top of the range, bound - 1.
        services.randomBelow = [](uint32_t bound) { return bound - 1; };
        ReportSessionMessages(InstallSession(services));  // as the stage does
        App().rng.reset();  // the program's engine must not be touched
        StartEvent();
        RollOrNext();
        // With every pick at the top, nothing moves: the batch is the last three of the 10 pool
        // entries, Name(7) to Name(9), and the candidates keep the pool's order.
        QCOMPARE(BatchTexts(), (QStringList{Name(7), Name(8), Name(9)}));
        QCOMPARE(Texts(App().draw.candidates), Texts(App().draw.pool));
        Session().CancelRoll();
    }

    void failedSaveUndoesTheStop() {
        MessageResponder messages;
        // 20 people, a quota of 9 drawn in threes. The two saved stops below leave 6 winners.
        Fill(20, {{kFirst, 9, 3}});
        StartEvent();
        RollAndStop(2);
        RollAndStop(1);
        const QStringList earlier = WinnersOf(App().draw, kFirst);
        const QStringList pool = Texts(App().draw.pool);
        const QByteArray onDisk = ReadAll(App().paths.coreFile);

        // Only the Write step fails, so the file keeps the bytes of the last good save.
        SetSaveStepHook([](SaveStep step) {
            return step == SaveStep::Write ? SaveStepOutcome{SaveStepOutcome::Fail, 5} : SaveStepOutcome{};
        });
        messages.answer(IDOK, QStringLiteral("无法写入文件"));
        RollOrNext();
        RollTick();
        StopAndDraw();
        QCOMPARE(messages.count(), 1);
        // Masking with 0xF0 keeps the message box's icon bits. The failure shows the error icon.
        QCOMPARE(messages.last().flags & 0xF0, MB_ICONERROR);
        QVERIFY(!App().rolling);
        QCOMPARE(App().draw.batchCount, 0);
        QCOMPARE(WinnersOf(App().draw, kFirst), earlier);
        QCOMPARE(Texts(App().draw.pool), pool);
        // The candidates are refilled from the restored pool: same size as the pool.
        QCOMPARE(App().draw.candidates.size(), App().draw.pool.size());
        QCOMPARE(ReadAll(App().paths.coreFile), onDisk);

        // With the hook gone the next stop saves. 6 earlier winners + 3 new = 9, with the earlier
        // six first and in their order.
        SetSaveStepHook(nullptr);
        RollAndStop();
        const QStringList now = WinnersOf(ReadDisk().draw, kFirst);
        QCOMPARE(now.size(), 9);
        QCOMPARE(now.mid(0, 6), earlier);
        QVERIFY(Unique(now));
    }

    // A failed stop leaves the draw state exactly as it was before the stop,
    // field by field (only the batch no longer counts), however the stop
    // found it: the award's first winners or later ones, the first stop of the
    // event (which records the window mode and canvas), a batch that empties
    // the pool, candidates rebuilt after the last tick. Several failures in a
    // row, then a stop that saves and keeps every participant exactly once.
    void failedStopRestoresEveryField_data() {
        QTest::addColumn<int>("people");
        QTest::addColumn<int>("quota");
        QTest::addColumn<int>("perDraw");
        QTest::addColumn<int>("savedStops");
        QTest::addColumn<bool>("rebuiltAfterTick");
        // Columns are people, quota, perDraw and savedStops. With no saved stop, the failing
        // rounds hit the event's very first stop.
        QTest::newRow("first stop of the event") << 30 << 9 << 4 << 0 << false;
        QTest::newRow("award with winners") << 30 << 9 << 4 << 1 << false;
        // 5 of 5 in one batch would empty the pool.
        QTest::newRow("batch is the whole pool") << 5 << 5 << 5 << 0 << false;
        // 24 people with a quota of 3: one saved stop completes the first award, so the failing
        // rounds hit the second award's first stop.
        QTest::newRow("first stop of the next award") << 24 << 3 << 3 << 1 << false;
        QTest::newRow("candidates rebuilt after the tick") << 30 << 9 << 4 << 1 << true;
    }
    void failedStopRestoresEveryField() {
        QFETCH(int, people);
        QFETCH(int, quota);
        QFETCH(int, perDraw);
        QFETCH(int, savedStops);
        QFETCH(bool, rebuiltAfterTick);
        MessageResponder messages;
        std::vector<AwardRow> awards{{kFirst, quota, perDraw}};
        // A second award takes everybody left, for example 30 - 9 = 21, with its per-draw size
        // capped at that remainder. When people equal the quota, no second award is added.
        if (people > quota) awards.push_back({kSecond, people - quota, std::min(perDraw, people - quota)});
        Fill(people, awards);
        StartEvent();
        for (int i = 0; i < savedStops; ++i) RollAndStop(1);
        // The first stop of the first award records these: make them differ
        // from what the start recorded.
        App().projection.mode = 0;
        App().mainScreen.canvasWidth = 1280;
        App().mainScreen.canvasHeight = 720;
        // The lists a stop does not touch hold something, so that a stop
        // that disturbed them would show.
        AwardNode record;
        SetFixedText(record.awardName, kFirst);
        record.entries.push_back(MakeEntry(QStringLiteral("已撤消")));
        App().draw.withdrawn.push_back(record);

        // Three failures in a row. Each must leave the state as it found it, so each round starts
        // from the same place.
        const int failures = 3;
        SetSaveStepHook([](SaveStep step) {
            return step == SaveStep::Write ? SaveStepOutcome{SaveStepOutcome::Fail, 5} : SaveStepOutcome{};
        });
        for (int round = 0; round < failures; ++round) {
            messages.answer(IDOK, QStringLiteral("无法写入文件"));
            RollOrNext();
            if (!App().rolling) RollOrNext();  // the award was complete: the first press switched
            QVERIFY(App().rolling);
            RollTick();
            RollTick();
            if (rebuiltAfterTick) RebuildCandidates();
            // The expected state is taken after the ticks and any rebuild, with batchCount zeroed:
            // the only field a failed stop may change.
            DrawState before = App().draw;
            before.batchCount = 0;
            StopAndDraw();
            // Each round adds exactly one error message.
            QCOMPARE(messages.count(), round + 1);
            QVERIFY(!App().rolling);
            CompareDrawStates(App().draw, before);
            // Leave at the first round that differs, so later rounds do not repeat the same
            // failure.
            if (QTest::currentTestFailed()) return;
        }

        // Then a stop that saves. Disk and memory must agree, and winners plus pool must sort to
        // the participant list, so the failed rounds neither lost nor doubled anyone.
        SetSaveStepHook(nullptr);
        RollOrNext();
        RollTick();
        StopAndDraw();
        const QStringList won = AllWinners(App().draw);
        QVERIFY(!won.isEmpty());
        QCOMPARE(AllWinners(ReadDisk().draw), won);
        QStringList everybody = won + Texts(App().draw.pool);
        everybody.sort();
        QStringList expected = Texts(App().participants);
        expected.sort();
        QCOMPARE(everybody, expected);
    }

    // Ending asks twice only when there are results; both must be Yes.
    void endEvent_data() {
        QTest::addColumn<bool>("results");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("ends");
        // Without results the end asks nothing and always succeeds.
        QTest::newRow("no results: no question") << false << QList<int>{} << true;
        QTest::newRow("results, yes yes") << true << QList<int>{IDYES, IDYES} << true;
        QTest::newRow("results, yes no") << true << QList<int>{IDYES, IDNO} << false;
        QTest::newRow("results, no") << true << QList<int>{IDNO} << false;
    }
    // answers holds the scripted replies in order. ends says whether the event should be over
    // afterwards.
    void endEvent() {
        QFETCH(bool, results);
        QFETCH(QList<int>, answers);
        QFETCH(bool, ends);
        MessageResponder messages;
        for (int a : answers) messages.answer(a);
        Fill(8, {{kFirst, 2, 1}, {kSecond, 2, 2}});
        // The second award's createdFlag is set; a completed end clears it, in memory and on disk.
        App().awards[1].createdFlag = 1;
        StartEvent();
        // With results, one saved stop gives the first award a single winner (1 per draw).
        if (results) RollAndStop();
        RollOrNext();  // a roll in progress is cancelled by the end
        EndEvent();
        QCOMPARE(messages.count(), int(answers.size()));
        if (answers.size() == 2) {
            // The first confirmation warns and the second asks. Both have No as their default
            // button.
            QCOMPARE(messages.requests()[0].flags, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
            QCOMPARE(messages.requests()[1].flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        }
        QCOMPARE(bool(App().eventStarted), !ends);
        QCOMPARE(bool(App().rolling), !ends);
        if (ends) {
            // After the end no award is current (-1) and the winners are gone, but the list of 8
            // people stays.
            QCOMPARE(App().draw.currentAward, -1);
            QVERIFY(App().draw.winners.empty());
            QCOMPARE(App().participants.size(), std::size_t(8));
            const CoreData disk = ReadDisk();
            QCOMPARE(disk.draw.currentAward, -1);
            QVERIFY(disk.draw.winners.empty());
            QCOMPARE(disk.awards.size(), std::size_t(2));
            QCOMPARE(disk.awards[1].createdFlag, 0);
            QCOMPARE(App().awards[1].createdFlag, 0);
        } else {
            // A refused end keeps the earlier winner, and the roll started before it keeps
            // rolling.
            QCOMPARE(WinnersOf(App().draw, kFirst).size(), 1);
        }
    }

    void failedEndSaveKeepsTheEvent() {
        MessageResponder messages;
        Fill(8, {{kFirst, 2, 1}});
        StartEvent();
        // Every save step fails.
        SetSaveStepHook([](SaveStep) { return SaveStepOutcome{SaveStepOutcome::Fail, 5}; });
        messages.answer(IDOK, QStringLiteral("无法写入文件"));  // the writer's own message
        EndEvent();
        // The end is abandoned: the event is still started, award 0 is current, and all 8 people
        // are in the pool.
        QVERIFY(App().eventStarted);
        QCOMPARE(App().draw.currentAward, 0);
        QCOMPARE(App().draw.pool.size(), std::size_t(8));
    }

    // Nobody wins twice in a whole event, and winners plus pool are the list.
    void nobodyWinsTwice() {
        MessageResponder messages;
        // 40 people with quotas 7 + 12 + 15 = 34 winners, drawn 3, 5 and 4 at a time.
        Fill(40, {{kFirst, 7, 3}, {kSecond, 12, 5}, {QStringLiteral("三等奖"), 15, 4}});
        StartEvent();
        // At most 30 presses. A negative NextOpenAward means every award has reached its quota.
        for (int press = 0; press < 30 && NextOpenAward(App().awards, App().draw.winners) >= 0; ++press) {
            RollOrNext();
            // A press that only switched awards did not roll, so there is nothing to stop.
            if (!App().rolling) continue;
            // 0 to 3 ticks, cycling with the press count, so stops come after different numbers of
            // ticks.
            for (int t = 0; t < press % 4; ++t) RollTick();
            const QStringList won = AllWinners(App().draw);
            // Before each stop, no name in the rolling batch has won earlier in the event.
            for (const QString& name : BatchTexts()) QVERIFY2(!won.contains(name), qPrintable(name));
            StopAndDraw();
        }
        QVERIFY2(NextOpenAward(App().awards, App().draw.winners) < 0, "awards still open after 30 presses");
        const QStringList won = AllWinners(App().draw);
        QCOMPARE(won.size(), 34);
        QVERIFY(Unique(won));
        // Winners plus pool sort to the full list of 40: nobody lost, nobody doubled.
        QStringList everybody = won + Texts(App().draw.pool);
        everybody.sort();
        QStringList list = Texts(App().participants);
        list.sort();
        QCOMPARE(everybody, list);
    }

    void removeWinnersKeepsPoolOrder_data() {
        QTest::addColumn<QStringList>("pool");
        QTest::addColumn<QStringList>("winners");
        QTest::addColumn<QStringList>("left");
        // Removing the first, last and middle entries keeps b and d in pool order.
        QTest::newRow("middle and ends") << QStringList{"a", "b", "c", "d", "e"} << QStringList{"e", "a", "c"}
                                         << QStringList{"b", "d"};
        // Matching ignores case: ANN removes Ann.
        QTest::newRow("case ignored") << QStringList{"Ann", "bob"} << QStringList{"ANN"} << QStringList{"bob"};
        // A winner not in the pool removes nothing.
        QTest::newRow("not in the pool") << QStringList{"a", "b"} << QStringList{"z"} << QStringList{"a", "b"};
        QTest::newRow("everybody") << QStringList{"a", "b"} << QStringList{"b", "a"} << QStringList{};
        QTest::newRow("nobody") << QStringList{"a", "b"} << QStringList{} << QStringList{"a", "b"};
        // "aq" and "ša" share a hash (see sharedHashOnlyTheWinnerLeaves).
        QTest::newRow("same hash, other text") << QStringList{"aq", "ša"} << QStringList{"ša"} << QStringList{"aq"};
    }
    void removeWinnersKeepsPoolOrder() {
        QFETCH(QStringList, pool);
        QFETCH(QStringList, winners);
        QFETCH(QStringList, left);
        EntryList list, batch;
        for (const QString& t : pool) list.push_back(MakeEntry(t));
        for (const QString& t : winners) batch.push_back(MakeEntry(t));
        // The batch is passed as a pointer and a count. With no winners the count is 0.
        RemoveWinnersFromPool(list, batch.data(), int(batch.size()));
        QCOMPARE(Texts(list), left);
    }

    // Two people whose texts share a hash: whoever wins leaves the pool, the
    // other stays and wins the next award. Run over a few seeds until each
    // position in the pool has won, so both orders of the pair are covered.
    void sharedHashOnlyTheWinnerLeaves() {
        const QString a = QStringLiteral("aq"), b = QStringLiteral("ša");
        // The test relies on the two texts hashing alike; without that it would show nothing.
        QCOMPARE(EntryHash(a), EntryHash(b));
        MessageResponder messages(MessageResponder::AnswerDefault);
        messages.setDefaultAnswer(IDYES);  // both end-of-event confirmations
        QSet<int> winningPositions;
        // Up to 16 seeds, stopping as soon as both list positions have won the first award.
        for (uint32_t seed = 1; seed <= 16 && winningPositions.size() < 2; ++seed) {
            App().rng = std::make_unique<std::mt19937>(seed);
            // Filled with nobody and two one-place awards, then the pair is set as the
            // participants directly.
            Fill(0, {{kFirst, 1, 1}, {kSecond, 1, 1}});
            App().participants = {MakeEntry(a), MakeEntry(b)};
            StartEvent();
            RollAndStop();
            const QStringList first = WinnersOf(App().draw, kFirst);
            QCOMPARE(first.size(), 1);
            // The loser is whichever of the pair did not win, and it alone must remain in the
            // pool.
            const QString other = first[0] == a ? b : a;
            QCOMPARE(Texts(App().draw.pool), QStringList{other});
            // Records the winner's index in the participant list, 0 or 1.
            winningPositions << Texts(App().participants).indexOf(first[0]);
            // DrawEverything gives up after 10 presses. The second award must then go to the other
            // of the pair.
            QVERIFY2(DrawEverything(10), "awards still open after 10 presses");
            QCOMPARE(WinnersOf(App().draw, kSecond), QStringList{other});
            // Each event is ended, so the next seed starts a fresh one.
            EndEvent();
            QVERIFY(!App().eventStarted);
        }
        // Both positions won the first award under some seed. A failure means all 16 seeds picked
        // the same position.
        QCOMPARE(winningPositions.size(), 2);
    }

    // Candidates rebuilt during a roll without a fresh tick: the stop's
    // winners are the batch the stage shows after it, and the candidates
    // follow the pool.
    void stopAfterOutsideRebuildKeepsCandidatesInStep() {
        Fill(12, {{kFirst, 6, 3}});
        StartEvent();
        RollOrNext();
        // The rebuild happens during the roll, with no tick after it.
        RebuildCandidates();
        StopAndDraw();
        const QStringList batch = BatchTexts();
        QCOMPARE(batch.size(), 3);
        // The winners are exactly the batch the stage shows after the stop.
        QCOMPARE(WinnersOf(App().draw, kFirst), batch);
        QStringList candidates = Texts(App().draw.candidates), pool = Texts(App().draw.pool);
        candidates.sort();
        pool.sort();
        // Sorted, the candidates are the pool, and no winner is left in it.
        QCOMPARE(candidates, pool);
        for (const QString& name : batch) QVERIFY(!pool.contains(name));
    }

    // A restart in the middle of an event continues it: same award, and the
    // earlier winners never come back.
    void restartContinuesTheEvent() {
        MessageResponder messages;
        // 15 people and a first award of 9 drawn in threes. The two stops below leave 6 winners
        // and 9 people in the pool.
        Fill(15, {{kFirst, 9, 3}, {kSecond, 3, 3}});
        StartEvent();
        RollAndStop(1);
        RollAndStop(2);
        const QStringList earlier = WinnersOf(App().draw, kFirst);

        // A second Application on the same program folder. While installed holds it, App() returns
        // this object, which is what the engine calls below work on.
        Application restarted(program_->folder());
        std::optional<ScopedApp> installed(&restarted);
        restarted.rng = std::make_unique<std::mt19937>(7u);
        // Minimum roll time is off, so the stop straight after the press goes through.
        restarted.antiMisPress.minRollOn = 0;
        // The event comes back from the core file alone.
        QVERIFY(LoadCoreData());
        QVERIFY(restarted.eventStarted);
        ResumeEvent();
        // A resumed event starts locked, as a fresh start does in startGuards.
        QVERIFY(restarted.rollLocked);
        // 9 candidates: 15 people minus the 6 earlier winners.
        QCOMPARE(restarted.draw.candidates.size(), std::size_t(9));
        RollOrNext();
        QVERIFY(restarted.rolling);
        QCOMPARE(restarted.draw.currentAward, 0);
        for (const QString& name : BatchTexts()) QVERIFY(!earlier.contains(name));
        StopAndDraw();
        // Read while restarted is still installed.
        const QStringList now = WinnersOf(ReadDisk().draw, kFirst);
        installed.reset();
        QCOMPARE(now.size(), 9);
        QCOMPARE(now.mid(0, 6), earlier);
        QVERIFY(Unique(now));
    }

    void startGuards_data() {
        QTest::addColumn<int>("people");
        QTest::addColumn<bool>("photoMode");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<bool>("starts");
        const QString drive = QStringLiteral("移动磁盘");
        const QString quota = QStringLiteral("不应大于");
        // Zero people is refused with a message that must contain the row's text. Nothing is
        // asked.
        QTest::newRow("empty list") << 0 << false << false << QList<int>{IDOK} << QStringLiteral("参选名单") << false;
        // 500 people on a removable drive pass without a question; 501 bring the drive question.
        QTest::newRow("small list on a stick") << 500 << false << true << QList<int>{} << QString() << true;
        QTest::newRow("big list on a stick, no") << 501 << false << true << QList<int>{IDNO} << drive << false;
        QTest::newRow("big list on a stick, yes") << 501 << false << true << QList<int>{IDYES} << drive << true;
        // Photo mode brings the drive question even for 10 people.
        QTest::newRow("photos on a stick, no") << 10 << true << true << QList<int>{IDNO} << drive << false;
        // On a fixed disk even 600 people bring no question.
        QTest::newRow("big list on a disk") << 600 << false << false << QList<int>{} << QString() << true;
        // A quota of 4 against 3 people brings the quota question. Cancel stops the start and OK
        // goes on.
        QTest::newRow("quota above list, cancel") << 3 << false << false << QList<int>{IDCANCEL} << quota << false;
        QTest::newRow("quota above list, go on") << 3 << false << false << QList<int>{IDOK} << quota << true;
    }
    void startGuards() {
        QFETCH(int, people);
        QFETCH(bool, photoMode);
        QFETCH(bool, removable);
        QFETCH(QList<int>, answers);
        QFETCH(QString, firstText);
        QFETCH(bool, starts);
        MessageResponder messages;
        for (int a : answers) messages.answer(a);
        Fill(people, {{kFirst, 4, 2}});
        App().listSettings.photoMode = photoMode;
        SessionServices services = clock_->Services();
        // Reports a removable drive only for the program's own folder. A check on any other path
        // answers no.
        services.onRemovableDrive = [&](const QString& folder) {
            return removable && folder == App().paths.programFolder;
        };
        ReportSessionMessages(InstallSession(services));  // as the stage does
        StartEvent();
        QCOMPARE(bool(App().eventStarted), starts);
        QCOMPARE(App().draw.currentAward, starts ? 0 : -1);
        // The first message shown must contain the row's text.
        if (!firstText.isEmpty()) QVERIFY(messages.texts().value(0).contains(firstText));
        if (starts) {
            QCOMPARE(int(App().draw.pool.size()), people);
            // participantsAtStart and startTime are recorded when the event starts, the time
            // coming from the fake clock.
            QCOMPARE(App().draw.participantsAtStart, uint32_t(people));
            QCOMPARE(App().draw.startTime, clock_->Time());
            QVERIFY(App().rollLocked);
        }
    }

    void startWithoutAwardsTellsSo() {
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("奖项"));
        // Five people and no award rows.
        Fill(5, {});
        StartEvent();
        QVERIFY(!App().eventStarted);
    }

    // The first stop of the first award records the window mode and canvas.
    void firstStopRecordsScreen() {
        Fill(10, {{kFirst, 4, 2}});
        App().projection.mode = 2;
        App().mainScreen.canvasWidth = 1920;
        App().mainScreen.canvasHeight = 1080;
        StartEvent();
        // The start records the mode current then, 2.
        QCOMPARE(App().draw.windowModeRecorded, 2u);
        App().projection.mode = 1;
        RollAndStop();
        // The first stop records again and takes mode 1, set after the start. The canvas is still
        // 1920 × 1080.
        QCOMPARE(App().draw.windowModeRecorded, 1u);
        QCOMPARE(App().draw.canvasWidthRecorded, 1920u);
        App().projection.mode = 0;
        App().mainScreen.canvasWidth = 800;
        App().mainScreen.canvasHeight = 600;
        // Later stops leave the recorded values alone, even though mode and canvas have changed
        // again.
        RollAndStop();
        QCOMPARE(App().draw.windowModeRecorded, 1u);
        QCOMPARE(App().draw.canvasHeightRecorded, 1080u);
    }

    void clearAwardListsSavesOnlyWhenSomethingWasThere() {
        MessageResponder messages;
        Fill(10, {{kFirst, 4, 2}, {kSecond, 2, 2}});
        // With nothing to clear, no file is written.
        ClearAwardLists();
        QVERIFY(!QFile::exists(App().paths.coreFile));

        // Gives the award lists something to clear: a blacklisted name and the white-only switch.
        App().awards[1].blackList.push_back(MakeEntry(Name(3)));
        App().awards[0].whiteOnly = 1;
        StartEvent();
        // The clear happens during a roll, so the candidates are rebuilt while rolling.
        RollOrNext();
        ClearAwardLists();
        QVERIFY(App().awards[1].blackList.empty());
        QCOMPARE(App().awards[0].whiteOnly, 0);
        const QStringList all = Texts(App().draw.candidates);
        QCOMPARE(all.mid(all.size() - 2), BatchTexts());  // a fresh tick after the rebuild
        const CoreData disk = ReadDisk();
        QVERIFY(disk.awards[1].blackList.empty());
        QCOMPARE(disk.awards[0].whiteOnly, 0);

        App().awards[0].chanceList.push_back(MakeEntry(Name(1)));
        // Every save step fails. The list is still cleared in memory, and the message shows a
        // warning icon, not an error.
        SetSaveStepHook([](SaveStep) { return SaveStepOutcome{SaveStepOutcome::Fail, 5}; });
        messages.answer(IDOK, QStringLiteral("保存失败"));
        ClearAwardLists();
        QVERIFY(App().awards[0].chanceList.empty());
        QCOMPARE(messages.last().flags & 0xF0, MB_ICONWARNING);
    }

    void timerPeriodFollowsRollingSpeed_data() {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("period");
        // period = 1000 / speed, so 50 gives 20 ms.
        QTest::newRow("50") << 50 << 20;
        // 1000 / 30 = 33.3, truncated to 33.
        QTest::newRow("30 truncates") << 30 << 33;
        QTest::newRow("100") << 100 << 10;
        // Speed 1 gives 200 ms, not 1000 / 1 = 1000.
        QTest::newRow("below the range") << 1 << 200;
    }
    void timerPeriodFollowsRollingSpeed() {
        QFETCH(int, speed);
        QFETCH(int, period);
        Fill(5, {{kFirst, 1, 1}});
        StartEvent();
        // The roll starts at speed 50. The speed is then changed and the timer restarted, and only
        // the restarted period is checked.
        App().mainScreen.rollingSpeed = 50;
        RollOrNext();
        App().mainScreen.rollingSpeed = speed;
        RestartRollTimer();
        QCOMPARE(RollTimerPeriod(), period);
    }

    // Over many seeded events run through the engine, every participant
    // wins equally often and every draw position is uniform.
    void eventsAreFair() {
        // A temporary folder under /dev/shm when it exists, otherwise under the system temp
        // folder. It is removed when fast goes out of scope.
        QTemporaryDir fast(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/lotix-fair-XXXXXX")
                                                     : QDir::tempPath() + QStringLiteral("/lotix-fair-XXXXXX"));
        MessageResponder messages(MessageResponder::AnswerDefault);
        messages.setDefaultAnswer(IDYES);  // both end-of-event confirmations
        Application app(fast.path());
        std::optional<ScopedApp> installed(&app);
        ReportSessionMessages(Session());  // as the stage does
        app.rng = std::make_unique<std::mt19937>(424242u);
        // Quotas 3 + 5 = 8 winners per event out of 24 people, 600 events.
        constexpr int kPeople = 24, kEvents = 600, kWinnersPerEvent = 8;
        Fill(kPeople, {{kFirst, 3, 3}, {kSecond, 5, 2}});
        std::vector<int> wins(kPeople, 0);
        std::vector<std::vector<int>> byPosition(kWinnersPerEvent, std::vector<int>(kPeople, 0));
        for (int e = 0; e < kEvents; ++e) {
            StartEvent();
            // Before each stop, 0 to 2 ticks drawn from the same engine, so stops fall after
            // varying numbers of ticks.
            const bool done = DrawEverything(20, [&] {
                const int ticks = int(UniformBelow(*app.rng, 3));
                for (int t = 0; t < ticks; ++t) RollTick();
            });
            QVERIFY2(done, qPrintable(QStringLiteral("event %1: awards still open after 20 presses").arg(e)));
            const QStringList won = AllWinners(App().draw);
            QCOMPARE(won.size(), kWinnersPerEvent);
            for (int p = 0; p < kWinnersPerEvent; ++p) {
                // Reads the participant's index from the name's last three characters, so a name
                // ending in 017 counts for index 17.
                const int who = won[p].right(3).toInt();
                ++wins[std::size_t(who)];
                ++byPosition[std::size_t(p)][std::size_t(who)];
            }
            EndEvent();
            QVERIFY(!App().eventStarted);
        }
        // Uninstalled before the statistics. All counts have been gathered by this point.
        installed.reset();
        double p = 0;
        // LooksUniform stores its p value, which is printed on failure.
        QVERIFY2(LooksUniform(wins, &p), qPrintable(QStringLiteral("wins p=%1").arg(p)));
        // Each of the 8 winner positions must also be uniform over the 24 people.
        for (const auto& counts : byPosition)
            QVERIFY2(LooksUniform(counts, &p), qPrintable(QStringLiteral("position p=%1").arg(p)));
    }

    // The same test on the draw itself, fed from a fixed order: the fair
    // picker passes, biased pickers fail it.
    void batchDrawIsUniform_data() {
        QTest::addColumn<int>("picker");
        QTest::addColumn<bool>("uniform");
        QTest::newRow("unbiased") << 0 << true;
        QTest::newRow("modulo of 4 bits") << 1 << false;
        QTest::newRow("never the last") << 2 << false;
        QTest::newRow("low indices favoured") << 3 << false;
    }
    void batchDrawIsUniform() {
        QFETCH(int, picker);
        QFETCH(bool, uniform);
        std::mt19937 engine(99u);
        // Picker 1 keeps only 4 bits, so for bound 20 the indices 16 to 19 never come. Picker 2
        // never returns bound - 1. Picker 3 takes the smaller of two draws and so favours low
        // indices.
        auto pick = [&](uint32_t bound) -> uint32_t {
            switch (picker) {
                case 1: return uint32_t(engine() % 16u) % bound;
                // With bound 1 the only index is 0, so UniformBelow is never called with a bound
                // of 0.
                case 2: return bound > 1 ? UniformBelow(engine, bound - 1) : 0;
                case 3: return std::min(UniformBelow(engine, bound), UniformBelow(engine, bound));
                default: return UniformBelow(engine, bound);
            }
        };
        constexpr int kPeople = 20, kBatch = 5, kTrials = 20000;
        EntryList fixed;
        for (int i = 0; i < kPeople; ++i) fixed.push_back(MakeEntry(Name(i)));
        std::vector<int> wins(kPeople, 0);
        std::vector<std::vector<int>> byPosition(kBatch, std::vector<int>(kPeople, 0));
        // Five slots, filled by each DrawBatch call.
        ParticipantEntry batch[kBatch];
        for (int t = 0; t < kTrials; ++t) {
            // A fresh copy of the fixed order every trial, so only the picker differs between
            // trials.
            EntryList candidates = fixed;
            DrawBatch(candidates, kBatch, batch, pick);
            for (int s = 0; s < kBatch; ++s) {
                const int who = EntryText(batch[s]).right(3).toInt();
                ++wins[std::size_t(who)];
                ++byPosition[std::size_t(s)][std::size_t(who)];
            }
        }
        // Every person and every batch slot must look uniform for a row to count as uniform, so a
        // biased picker must fail at least one of them.
        bool allUniform = LooksUniform(wins);
        for (const auto& counts : byPosition) allUniform = allUniform && LooksUniform(counts);
        QCOMPARE(allUniform, uniform);
    }

    // Fisher–Yates puts every element at every position equally often.
    void shuffleIsUniform_data() {
        QTest::addColumn<bool>("biased");
        QTest::newRow("unbiased") << false;
        QTest::newRow("modulo of 4 bits") << true;
    }
    void shuffleIsUniform() {
        QFETCH(bool, biased);
        std::mt19937 engine(5u);
        auto pick = [&](uint32_t bound) {
            // The biased picker keeps 4 bits. For bound 7, the 16 values give indices 0 and 1
            // three times each and the rest twice, so low indices are favoured.
            return biased ? uint32_t(engine() % 16u) % bound : UniformBelow(engine, bound);
        };
        constexpr int kSize = 7, kTrials = 30000;
        // placed[i][pos] counts how often entry i landed at position pos.
        std::vector<std::vector<int>> placed(kSize, std::vector<int>(kSize, 0));
        for (int t = 0; t < kTrials; ++t) {
            EntryList list;
            for (int i = 0; i < kSize; ++i) list.push_back(MakeEntry(Name(i)));
            ShuffleEntries(list, pick);
            for (int pos = 0; pos < kSize; ++pos)
                ++placed[std::size_t(EntryText(list[std::size_t(pos)]).right(3).toInt())][std::size_t(pos)];
        }
        bool allUniform = true;
        // Each entry must be uniform over all 7 positions.
        for (const auto& counts : placed) allUniform = allUniform && LooksUniform(counts);
        QCOMPARE(allUniform, !biased);
    }
};

// QTEST_GUILESS_MAIN runs the slots with a QCoreApplication and no GUI. The moc file is included
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestEngine)
#include "test_engine.moc"
