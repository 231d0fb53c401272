// The running event: its commands (start, roll, stop, take back, end), the
// roll's timer, and the clock, random source and store it works with. It
// changes the draw state of its Application and says what changed through
// signals; the stage and the sound subscribe to them, so the draw never
// reaches into a window.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

#include "files/file_error.h"
#include "model/records.h"

struct Application;

// What the session reads from the world. Empty members take the real thing.
struct SessionServices {
    std::function<SystemTime()> now;      // the local time (times kept in files)
    std::function<qint64()> monotonicMs;  // the steady clock (durations)
    // Uniform in 0 … bound−1; empty: the program's seeded engine.
    std::function<uint32_t(uint32_t bound)> randomBelow;
    std::function<bool(const QString& folder)> onRemovableDrive;
    // Writes the core data file.
    std::function<FileResult(const ListSettings&, const EntryList&, const std::vector<Award>&, const DrawState&)>
        saveCore;
};

// What the session tells the operator instead of going on; the stage words it.
enum class SessionNotice {
    EmptyParticipants,
    NoAwards,
    AllAwardsDrawn,
    UnlockFirst,    // the anti-mis-press lock is on
    NobodyLeft,
    WhiteListEmpty,
    RollTooShort,   // under the anti-mis-press minimum roll time
};
// What it asks before going on.
enum class SessionQuestion {
    RemovableDrive,          // a heavy event on a removable drive
    QuotaAboveParticipants,
    EndEvent,
    EndEventAgain,
};

class EventSession : public QObject {
    Q_OBJECT
public:
    EventSession(Application& app, SessionServices services, QObject* parent = nullptr);

    // The operator's commands.
    void Start();
    void RollOrNext();
    void Stop();
    void CancelRoll();
    void End();
    // A start-up found an unfinished event in the core data file.
    void Resume();
    // Clears the anti-mis-press lock while an event runs. True when cleared.
    bool Unlock();
    // Empties every award's white, black and increased-chance list.
    void ClearAwardLists();
    // The last stop's result leaves the screen or gives way to the next
    // press: its sound fades.
    void EndStopMoment();
    // The rolling speed changed: a running roll goes on at the new period.
    void RestartRollTimer();

    // One rolling frame: a fresh batch from the candidates.
    void Tick();
    // candidates = pool, shuffled.
    void RebuildCandidates();

    // The winners management saved its working copy (now the draw state).
    void TakeBackSaved(bool awardChanged, bool withdrewAny);
    // The participant list saved; firstNew is where the names added during
    // the event begin (the list's size when nothing was added).
    void ListSaved(std::size_t firstNew);
    // Saves the participant list grown by names added during the event: the
    // record's list entry, the list and the pool with the newcomers in one
    // save, so a crash right after it cannot leave them listed but never
    // drawable. They draw from the next stop. Nothing has changed when the
    // save failed; the caller words its error.
    FileResult SaveGrownList(const ListSettings& settings, const EntryList& entries);

    SystemTime Now() const;
    qint64 MonotonicMs() const;
    uint32_t RandomBelow(uint32_t bound) const;
    FileResult Save(const std::vector<Award>& awards, const DrawState& draw) const;
    Application& app() const { return app_; }

    bool rollTimerActive() const { return rollTimer_.isActive(); }
    int rollTimerInterval() const { return rollTimer_.interval(); }

signals:
    // An event started or was picked up at start-up: the stage shows it from scratch.
    void eventStarted();
    void eventResumed();
    // The draw moved on to another award (its batch is empty).
    void awardChanged(int award);
    // A roll began; batchChanged follows with its first batch.
    void rollStarted();
    void batchChanged();
    // The stop's winners are in the draw state: they must be on screen
    // before this returns, since the save comes after.
    void stopped();
    // The stop's save failed and the stop is undone: its frame goes.
    void stopTakenBack();
    void rollCancelled();
    // The lock cleared, or the record's fingerprint changed: the roll area is redrawn.
    void rollAreaChanged();
    // The winners management saved; with another award the stop's moment is over too.
    void takeBackSaved(bool awardChanged);
    void stopMomentOver();
    // The participant list changed while the event runs (or the pool did).
    void listChanged();
    void eventEnded();
    // The command was refused; nothing changed.
    void refused(SessionNotice notice);
    // Asks before going on: *yes stays false unless a subscriber agrees.
    void asked(SessionQuestion question, bool* yes);
    // The picked-up event's draw record has a problem (text: what it is).
    void recordProblem(const QString& text);
    // The draw record could not be written (told once per event); the draw
    // goes on without it.
    void recordFailed(const QString& recordPath, const QString& error);
    // A save of the session's own failed (kind: a CoreSaveKind); the stage
    // words and shows it.
    void saveFailed(int kind, const FileError& error);

private:
    void StartRollTimer();
    void StopRollTimer();
    bool Ask(SessionQuestion question);
    bool OnRemovableDrive() const;

    Application& app_;
    SessionServices services_;
    QTimer rollTimer_;  // one rolling frame per tick
};

// The session of App(), made with the real services on first use.
EventSession& Session();
// Gives App() a session of its own making (tests pass their clock and random
// source); the one before goes, and with it whatever subscribed to it.
EventSession& InstallSession(SessionServices services);
