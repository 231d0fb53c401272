#include <QtTest>

#include <cmath>

#include "features/kit/file_messages.h"
#include "support/core_fixture.h"
#include "model/random.h"
#include "support/message_responder.h"
#include "support/temp_program.h"
#include "support/file_reports.h"

using namespace corefix;

namespace {

// Stops the save at the n-th step it reaches, as a crash would.
struct CrashAt {
    int target;
    int reached = 0;
    SaveStepOutcome operator()(SaveStep) {
        return reached++ == target ? SaveStepOutcome{SaveStepOutcome::Crash, 0} : SaveStepOutcome{};
    }
};

int CountSteps(const CoreData& d) {
    int steps = 0;
    SetSaveStepHook([&steps](SaveStep) {
        ++steps;
        return SaveStepOutcome{};
    });
    const bool saved = Save(d).ok();
    SetSaveStepHook({});
    return saved ? steps : -1;
}

// The limits every other part of the program relies on, checked on what a
// load put in memory.
QString BrokenLimit(const Application& app) {
    const ListSettings& s = app.listSettings;
    if (s.columnCount < 0 || s.columnCount > kMaxColumns) return "columnCount";
    if (s.photoSize < 100 || s.photoSize > 700 || s.photoMode < 0 || s.photoMode > 1) return "photo";
    for (int32_t a : s.columnAlign)
        if (a < 0 || a > 2) return "columnAlign";
    if (!std::isfinite(s.lineWidthRatio) || s.lineWidthRatio < 0) return "lineWidthRatio";
    if (s.tabReplacement[7] != 0 || s.longestLine[95] != 0) return "list texts";
    auto entriesOk = [](const EntryList& list) {
        if (list.size() > size_t(kMaxParticipants)) return false;
        for (const ParticipantEntry& e : list) {
            if (e.text[95] != 0 || e.photoFile[95] != 0) return false;
            for (const ColumnSpan& span : e.columnSpans)
                if (span.start > span.end || span.end > kMaxEntryText) return false;
        }
        return true;
    };
    if (!entriesOk(app.participants) || !entriesOk(app.draw.pool)) return "entries";
    if (app.awards.size() > size_t(kMaxAwards)) return "award count";
    for (const Award& a : app.awards) {
        if (a.quota < 1 || a.quota > kMaxParticipants || a.perDraw < 1 || a.perDraw > kMaxBatch ||
            a.perDraw > a.quota)
            return "quota/perDraw";
        if (a.columns < 0 || a.columns > 15 || (a.columns && a.columns > a.perDraw)) return "columns";
        if (a.fontSize != 0 && (a.fontSize < 16 || a.fontSize > 200)) return "fontSize";
        if (a.name[47] || a.prizeName[47] || a.prizePicture[63]) return "award texts";
        if (!entriesOk(a.whiteList) || !entriesOk(a.blackList) || !entriesOk(a.chanceList))
            return "award lists";
        for (const ParticipantEntry& e : a.chanceList)
            if (e.chanceFactor < 2 || e.chanceFactor > 30) return "chanceFactor";
        for (const ParticipantEntry& e : a.whiteList)
            if (e.winOrder < 0 || e.winOrder > kMaxParticipants) return "winOrder";
    }
    const DrawState& d = app.draw;
    if (d.currentAward < -1 || d.currentAward >= int(app.awards.size())) return "currentAward";
    if (d.batchCount < 0 || d.batchCount > kMaxBatch) return "batchCount";
    if (d.currentAward >= 0 && d.batchCount > app.awards[d.currentAward].perDraw) return "batch/perDraw";
    for (const AwardList* list : {&d.winners, &d.abandoned, &d.withdrawn}) {
        if (list->size() > size_t(kMaxAwards)) return "node count";
        for (const AwardNode& n : *list)
            if (n.awardName[47] != 0 || !entriesOk(n.entries)) return "nodes";
    }
    if ((app.eventStarted != 0) != (d.currentAward >= 0)) return "eventStarted";
    return {};
}

}  // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT
private slots:
    // A save stopped at any step: the next start has the old state or the
    // new one, complete, and the save after it leaves only the real file.
    void everyStepLeavesOldOrNew_data() {
        QTest::addColumn<bool>("firstSave");
        QTest::newRow("over an earlier file") << false;
        QTest::newRow("first save ever") << true;
    }
    void everyStepLeavesOldOrNew() {
        QFETCH(bool, firstSave);
        TempProgram program;
        const QString core = program.app().paths.coreFile;
        const CoreData oldState = firstSave ? CoreData{} : RichState(0);
        const CoreData newState = RichState(1);
        const QByteArray oldPrint = Fingerprint(oldState), newPrint = Fingerprint(newState);
        QVERIFY(oldPrint != newPrint);

        QByteArray oldFile;
        {
            MessageResponder none;
            if (!firstSave) {
                QVERIFY(Save(oldState));
                oldFile = ReadAll(core);
            }
        }
        int steps = 0;
        {
            MessageResponder none;
            steps = CountSteps(newState);
        }
        QVERIFY(steps > 40);  // every payload item is a step

        bool sawNew = false;
        for (int k = 0; k < steps; ++k) {
            QDir(program.app().paths.data).removeRecursively();
            if (!firstSave) {
                QVERIFY(QDir().mkpath(program.app().paths.core));
                QVERIFY(WriteAll(core, oldFile));
            }
            SetSaveStepHook(CrashAt{k});
            bool saved = false;
            {
                MessageResponder none;  // a crash shows nothing
                saved = Save(newState).ok();
            }
            SetSaveStepHook({});
            QVERIFY2(!saved, qPrintable(QString("step %1").arg(k)));

            // The next start. A first save cut short leaves a partial
            // temporary file, which the load reports as damaged and ignores.
            MessageResponder start(MessageResponder::AnswerDefault);
            const bool loaded = ShownRead(LoadCoreData());
            const QByteArray now = AppFingerprint();
            QVERIFY2(now == oldPrint || now == newPrint, qPrintable(QString("step %1").arg(k)));
            if (!loaded) {
                QVERIFY(firstSave);
                QCOMPARE(start.count(), 1);
                QVERIFY(start.last().text.contains(QStringLiteral("文件内容有错误")));
            } else {
                QCOMPARE(start.count(), 0);
            }
            // Once the new state has landed it stays for every later step.
            if (now == newPrint) sawNew = true;
            QVERIFY2(!sawNew || now == newPrint, qPrintable(QString("step %1").arg(k)));

            MessageResponder none;
            QVERIFY(Save(newState));
            QVERIFY(!QFileInfo::exists(TempPathOf(core)));
            QVERIFY(LoadCoreData());
            QCOMPARE(AppFingerprint(), newPrint);
        }
        QVERIFY(sawNew);  // the step after the rename was reached
    }

    // Random damage to a real file never crashes the loader and never leaves
    // data outside the program's limits in memory.
    void randomCorruptionsAreRejectedSafely() {
        TempProgram program;
        const QString core = program.app().paths.coreFile;
        {
            MessageResponder none;
            QVERIFY(Save(RichState(1)));
        }
        const QByteArray good = ReadAll(core);
        std::mt19937 rng(20261213);
        auto below = [&rng](qsizetype n) { return qsizetype(UniformBelow(rng, uint32_t(n))); };
        // Bytes around the counts and values the loader checks are hit often.
        const qsizetype hot[] = {0, 56, 256, 284, 288, 5472, 5572, 5576, 5804, 5808, 5812, 5820};
        int loadedCount = 0, rejected = 0;
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes = good;
            const int how = int(below(4));
            if (how == 0) {
                bytes.truncate(below(bytes.size()));
            } else {
                const int flips = 1 + int(below(4));
                for (int i = 0; i < flips; ++i) {
                    const qsizetype at = below(2) ? below(bytes.size()) : hot[below(std::size(hot))] + below(8);
                    bytes[at] = char(below(256));
                }
                // Half of them with a correct digest, so only the value checks stand guard.
                if (how >= 2) bytes = Reseal(bytes);
            }
            QVERIFY(WriteAll(core, bytes));
            MessageResponder messages(MessageResponder::AnswerDefault);
            const bool loaded = ShownRead(LoadCoreData());
            const QString broken = BrokenLimit(program.app());
            QVERIFY2(broken.isEmpty(), qPrintable(QString("round %1: %2").arg(round).arg(broken)));
            if (loaded) {
                ++loadedCount;
                QCOMPARE(messages.count(), 0);
            } else {
                ++rejected;
                QCOMPARE(AppFingerprint(), EmptyFingerprint());
                QCOMPARE(messages.count(), 1);
            }
        }
        QVERIFY(rejected > 1000);
        QVERIFY(loadedCount > 0);  // resealed harmless changes (a text character) still load
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "test_crash_safety.moc"
