// Shared by the draw engine tests: a program folder with participants and
// awards, a clock the test moves, a recorder of what the session tells the
// stage, and the core data file read back from disk.
#pragma once

#include <QDateTime>
#include <QTest>
#include <QMap>
#include <QSet>

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "model/application.h"
#include "engine/stage_hooks.h"
#include "model/core_file.h"
#include "engine/engine.h"
#include "engine/event_session.h"
#include "engine/winners.h"
#include "files/envelope.h"
#include "features/stage/session_messages.h"
#include "features/results/winner_save.h"

namespace drawfix {

inline QString Name(int i) { return QStringLiteral("参选者%1").arg(i, 3, 10, QChar(u'0')); }

struct AwardRow {
    QString name;
    int quota;
    int perDraw;
};

// Fills App() with participants Name(0)… and the awards; the minimum roll
// time is off so tests choose it where it matters.
inline void Fill(int participants, const std::vector<AwardRow>& awards) {
    Application& app = App();
    app.participants.clear();
    for (int i = 0; i < participants; ++i) app.participants.push_back(MakeEntry(Name(i)));
    app.awards.clear();
    for (const AwardRow& row : awards) {
        Award a;
        SetFixedText(a.name, row.name);
        a.quota = row.quota;
        a.perDraw = row.perDraw;
        app.awards.push_back(a);
    }
    app.antiMisPress = AntiMisPress{};
    app.antiMisPress.minRollOn = 0;
}

// The two clocks the session reads, moved by hand: the local time it keeps in
// files and the monotonic one it measures durations with. Made, it gives
// App() a fresh session that reads them (make it before anything subscribes).
struct FakeClock {
    QDateTime now{QDate(2026, 12, 13), QTime(19, 30, 0)};
    qint64 monotonicMs = 1'000'000;
    FakeClock() {
        EventSession& session = InstallSession(Services());
        ReportSessionMessages(session);  // as the stage does
    }
    // This clock's services, for a test that adds its own to them.
    SessionServices Services() {
        SessionServices services;
        services.now = [this] { return Time(); };
        services.monotonicMs = [this] { return monotonicMs; };
        return services;
    }
    SystemTime Time() const {
        SystemTime t;
        t.year = uint16_t(now.date().year());
        t.month = uint16_t(now.date().month());
        t.dayOfWeek = uint16_t(now.date().dayOfWeek() % 7);
        t.day = uint16_t(now.date().day());
        t.hour = uint16_t(now.time().hour());
        t.minute = uint16_t(now.time().minute());
        t.second = uint16_t(now.time().second());
        t.milliseconds = uint16_t(now.time().msec());
        return t;
    }
    // Time passes: both clocks move.
    void Advance(qint64 ms) {
        now = now.addMSecs(ms);
        monotonicMs += ms;
    }
    // Someone (or NTP) sets the system clock: only the local time jumps.
    void SetClockBy(qint64 ms) { now = now.addMSecs(ms); }
};

// Records what the session tells the stage.
struct StageRecorder {
    QStringList events;  // the session's signals, in order
    QObject context;
    StageRecorder() {
        EventSession* session = &Session();
        auto note = [this, session](auto signal, const char* name) {
            QObject::connect(session, signal, &context, [this, name] { events << QString::fromLatin1(name); });
        };
        note(&EventSession::eventStarted, "eventStarted");
        note(&EventSession::eventResumed, "eventResumed");
        note(&EventSession::awardChanged, "awardChanged");
        note(&EventSession::rollStarted, "rollStarted");
        note(&EventSession::batchChanged, "batchChanged");
        note(&EventSession::stopped, "stopped");
        note(&EventSession::stopTakenBack, "stopTakenBack");
        note(&EventSession::rollCancelled, "rollCancelled");
        note(&EventSession::rollAreaChanged, "rollAreaChanged");
        note(&EventSession::listChanged, "listChanged");
        note(&EventSession::eventEnded, "eventEnded");
        note(&EventSession::saveFailed, "saveFailed");
        QObject::connect(session, &EventSession::takeBackSaved, &context, [this](bool awardChanged) {
            events << (awardChanged ? QStringLiteral("takeBackSaved(award changed)") : QStringLiteral("takeBackSaved"));
        });
    }
    ~StageRecorder() { Stage() = StageHooks{}; }
};

// The roll's timer period, 0 when it is not running.
inline int RollTimerPeriod() { return Session().rollTimerActive() ? Session().rollTimerInterval() : 0; }

inline QStringList Texts(const EntryList& list) {
    QStringList out;
    for (const ParticipantEntry& e : list) out << EntryText(e);
    return out;
}

inline QStringList BatchTexts() {
    const DrawState& d = App().draw;
    QStringList out;
    for (int i = 0; i < d.batchCount; ++i) out << EntryText(d.batch[std::size_t(i)]);
    return out;
}

inline QStringList WinnersOf(const DrawState& d, const QString& award) {
    const int node = FindNode(d.winners, award);
    return node < 0 ? QStringList() : Texts(d.winners[std::size_t(node)].entries);
}

inline QStringList AllWinners(const DrawState& d) {
    QStringList out;
    for (const AwardNode& node : d.winners) out << Texts(node.entries);
    return out;
}

// What the participant list does when it saves names added during the event.
inline void SaveAddedDuringEvent(const QStringList& texts) {
    Application& app = App();
    EntryList list = app.participants;
    for (const QString& t : texts) list.push_back(MakeEntry(t));
    QVERIFY(Session().SaveGrownList(app.listSettings, list));
}

// What the winners management does when it saves one withdrawal or abandonment.
inline void TakeBackAndSave(TakeBackKind kind, const QString& award, const QString& who) {
    Application& app = App();
    DrawState working = app.draw;
    QCOMPARE(TakeBackWinner(working, app.participants, app.awards, kind, award, who, false), TakeBackResult::Done);
    const WinnerEdits edits{kind == TakeBackKind::Withdraw, kind == TakeBackKind::Abandon};
    QCOMPARE(SaveWinnerChanges(nullptr, working, edits), WinnerSaveResult::Saved);
}

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The core data file as it is on disk; loaded is false when it is absent or unreadable.
inline CoreData ReadDisk(bool* loaded = nullptr) {
    CoreData data;
    int err = 0;
    const EnvelopeRead r = ReadEnvelopeFile(
        App().paths.coreFile, EnvelopeVariant::A, CoreFileMaxBytes(),
        [&](PayloadReader& in) { return ReadCorePayload(in, data); },
        &err, nullptr);
    if (loaded) *loaded = r == EnvelopeRead::Loaded;
    return data;
}

// One roll and stop; ticks extra ticks before the stop.
inline void RollAndStop(int ticks = 0) {
    RollOrNext();
    for (int i = 0; i < ticks; ++i) RollTick();
    StopAndDraw();
}

// Presses on, roll then stop, until every award has its winners; whileRolling
// runs between the two presses. False when maxPresses were not enough, so an
// engine that never finishes an award fails at once instead of spinning until
// the test runner gives up.
inline bool DrawEverything(int maxPresses, const std::function<void()>& whileRolling = {}) {
    for (int press = 0; press < maxPresses; ++press) {
        if (NextOpenAward(App().awards, App().draw.winners) < 0) return true;
        RollOrNext();
        if (!App().rolling) continue;
        if (whileRolling) whileRolling();
        StopAndDraw();
    }
    return NextOpenAward(App().awards, App().draw.winners) < 0;
}

// Upper tail probability of a chi-square statistic with df degrees of
// freedom (Wilson–Hilferty), good to well below the thresholds used here.
inline double ChiSquareTail(double statistic, int df) {
    const double k = df;
    const double z = (std::cbrt(statistic / k) - (1.0 - 2.0 / (9.0 * k))) / std::sqrt(2.0 / (9.0 * k));
    return 0.5 * std::erfc(z / std::sqrt(2.0));
}

// Whether observed counts fit equal expected frequencies; p below 1e-6 fails.
inline bool LooksUniform(const std::vector<int>& counts, double* pOut = nullptr) {
    double total = 0;
    for (int c : counts) total += c;
    const double expected = total / double(counts.size());
    double statistic = 0;
    for (int c : counts) statistic += (c - expected) * (c - expected) / expected;
    const double p = ChiSquareTail(statistic, int(counts.size()) - 1);
    if (pOut) *pOut = p;
    return p >= 1e-6;
}

}  // namespace drawfix
