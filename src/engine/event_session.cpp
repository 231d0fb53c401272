#include "engine/event_session.h"

#include <array>
#include <chrono>
#include <unordered_map>

#include "engine/draw_texts.h"
#include "engine/engine.h"
#include "engine/record_log.h"
#include "model/application.h"
#include "model/core_file.h"
#include "model/random.h"
#include "model/record_settings.h"
#include "model/screen_settings.h"
#include "platform/drives.h"

using namespace draw_texts;

namespace {

QString AwardName(const Application& app, int index) {
    return FixedText(app.awards[static_cast<std::size_t>(index)].name);
}

bool ValidAward(const Application& app, int index) {
    return index >= 0 && index < static_cast<int>(app.awards.size());
}

// Whether the current award has all its winners (an award that no longer
// exists counts as complete, so the next press moves on).
bool CurrentAwardComplete(const Application& app) {
    const int index = app.draw.currentAward;
    if (!ValidAward(app, index)) return true;
    return CountInList(app.draw.winners, AwardName(app, index)) >= app.awards[std::size_t(index)].quota;
}

// What a stop changed in the draw state, so that a stop whose save fails is
// taken back exactly without a copy of the whole state (the pool and the
// candidates alone are 69 MB at 80,000 participants). The candidates are left
// alone until the save has succeeded, since the file does not hold them.
struct StopUndo {
    std::size_t winnersNode = 0;
    bool nodeAdded = false;
    std::size_t winnersBefore = 0;
    std::vector<PoolRemoval> leftPool;
    uint32_t windowModeRecorded = 0;
    uint32_t canvasWidthRecorded = 0;
    uint32_t canvasHeightRecorded = 0;
};

// The batch wins: it joins the award's winners (cheap, and all the stage
// needs to show the stop); the first stop of the first award records the
// window mode and canvas size.
StopUndo AddBatchToWinners(const Application& app, DrawState& draw) {
    StopUndo undo;
    undo.windowModeRecorded = draw.windowModeRecorded;
    undo.canvasWidthRecorded = draw.canvasWidthRecorded;
    undo.canvasHeightRecorded = draw.canvasHeightRecorded;

    const QString name = AwardName(app, draw.currentAward);
    const int found = FindNode(draw.winners, name);
    if (draw.currentAward == 0 && CountInList(draw.winners, name) == 0) {
        draw.windowModeRecorded = static_cast<uint32_t>(app.projection.mode);
        draw.canvasWidthRecorded = static_cast<uint32_t>(app.mainScreen.canvasWidth);
        draw.canvasHeightRecorded = static_cast<uint32_t>(app.mainScreen.canvasHeight);
    }
    const int count = std::clamp(draw.batchCount, 0, kMaxBatch);
    if (count == 0) return undo;

    if (found < 0) {
        AwardNode node;
        SetFixedText(node.awardName, name);
        draw.winners.push_back(std::move(node));
        undo.nodeAdded = true;
    }
    undo.winnersNode = found < 0 ? draw.winners.size() - 1 : std::size_t(found);
    EntryList& winners = draw.winners[undo.winnersNode].entries;
    undo.winnersBefore = winners.size();
    // Room for the award's whole quota at once (also after a start that
    // loaded the list at its exact size): growing by doubling would now and
    // then copy every earlier winner in the middle of a stop.
    const std::size_t quota = std::size_t(std::clamp(app.awards[std::size_t(draw.currentAward)].quota, 0,
                                                     kMaxParticipants));
    if (winners.capacity() < winners.size() + std::size_t(count))
        winners.reserve(std::max(quota, winners.size() + std::size_t(count)));
    winners.insert(winners.end(), draw.batch.begin(), draw.batch.begin() + count);
    return undo;
}

// The batch leaves the pool: a pass over the whole pool, so it runs after
// the winners are on screen.
void RemoveBatchFromPool(DrawState& draw, StopUndo& undo) {
    const int count = std::clamp(draw.batchCount, 0, kMaxBatch);
    undo.leftPool.reserve(std::size_t(count));
    RemoveWinnersFromPool(draw.pool, draw.batch.data(), count, &undo.leftPool);
}

void UndoStop(DrawState& draw, const StopUndo& undo) {
    RestoreToPool(draw.pool, undo.leftPool);
    if (undo.nodeAdded)
        draw.winners.erase(draw.winners.begin() + std::ptrdiff_t(undo.winnersNode));
    else
        draw.winners[undo.winnersNode].entries.resize(undo.winnersBefore);
    draw.windowModeRecorded = undo.windowModeRecorded;
    draw.canvasWidthRecorded = undo.canvasWidthRecorded;
    draw.canvasHeightRecorded = undo.canvasHeightRecorded;
}

// Takes count winners out of the candidates wherever they stand: the ones
// left in the last count places fill the winners' holes and the tail goes,
// so only count records move (compacting would move every record behind the
// first winner: tens of megabytes at 80,000). The order changes a little;
// the candidates are shuffled anyway. The winners are looked for by their
// keys, and every place found is checked against the record itself. False
// when a winner is missing (or the keys are out of step).
bool DropScatteredBatch(DrawState& draw, std::size_t count) {
    EntryList& candidates = draw.candidates;
    std::vector<uint32_t>& keys = draw.candidateKeys;
    const std::size_t n = candidates.size();
    if (count > n || keys.size() != n) return false;
    std::array<uint64_t, 1024> seen{};  // a bit per winner in 65,536: most places stop here
    std::unordered_multimap<uint32_t, std::size_t> pending;
    pending.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t k = CandidateKey(draw.batch[i]);
        seen[(k & 0xFFFFu) >> 6] |= uint64_t(1) << (k & 63u);
        pending.emplace(k, i);
    }
    std::vector<char> isWinner(count, 0);  // by place in the tail
    std::vector<std::size_t> holes;         // winners' places before the tail
    holes.reserve(count);
    const std::size_t tail = n - count;
    for (std::size_t at = 0; at < n && !pending.empty(); ++at) {
        const uint32_t k = keys[at];
        if (!(seen[(k & 0xFFFFu) >> 6] & (uint64_t(1) << (k & 63u)))) continue;
        auto [first, last] = pending.equal_range(k);
        for (auto p = first; p != last; ++p) {
            if (!SameEntry(candidates[at], draw.batch[p->second])) continue;
            pending.erase(p);
            if (at >= tail) isWinner[at - tail] = 1;
            else holes.push_back(at);
            break;
        }
    }
    if (!pending.empty()) return false;
    std::size_t hole = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (isWinner[k]) continue;
        candidates[holes[hole]] = candidates[tail + k];
        keys[holes[hole++]] = keys[tail + k];
    }
    candidates.resize(tail);
    keys.resize(tail);
    return true;
}

// After a saved stop the batch leaves the candidates. It is their tail when
// the rolling batch won; a batch drawn from the record's seed is taken out
// where it stands. Candidates that no longer match the pool are rebuilt
// rather than drop the wrong people.
void DropBatchFromCandidates(EventSession& session, DrawState& draw) {
    const std::size_t count = std::size_t(std::clamp(draw.batchCount, 0, kMaxBatch));
    const std::size_t n = draw.candidates.size();
    bool tailIsBatch = n >= count;
    for (std::size_t i = 0; tailIsBatch && i < count; ++i)
        tailIsBatch = SameEntry(draw.candidates[n - count + i], draw.batch[i]);
    if (tailIsBatch) {
        draw.candidates.resize(n - count);
        if (draw.candidateKeys.size() == n) draw.candidateKeys.resize(n - count);
    } else if (n != draw.pool.size() + count || !DropScatteredBatch(draw, count)) {
        session.RebuildCandidates();
    }
}

}  // namespace

EventSession::EventSession(Application& app, SessionServices services, QObject* parent)
    : QObject(parent), app_(app), services_(std::move(services)) {
    rollTimer_.setTimerType(Qt::PreciseTimer);
    connect(&rollTimer_, &QTimer::timeout, this, &EventSession::Tick);
}

SystemTime EventSession::Now() const { return services_.now ? services_.now() : LocalTimeNow(); }

qint64 EventSession::MonotonicMs() const {
    if (services_.monotonicMs) return services_.monotonicMs();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

uint32_t EventSession::RandomBelow(uint32_t bound) const {
    return services_.randomBelow ? services_.randomBelow(bound) : UniformBelow(*app_.rng, bound);
}

FileResult EventSession::Save(const std::vector<Award>& awards, const DrawState& draw) const {
    if (services_.saveCore) return services_.saveCore(app_.listSettings, app_.participants, awards, draw);
    return SaveCoreData(app_.listSettings, app_.participants, awards, draw);
}

FileResult EventSession::SaveGrownList(const ListSettings& settings, const EntryList& entries) {
    Application& app = app_;
    const std::size_t before = app.participants.size();
    const bool grows = app.eventStarted && entries.size() > before;
    ++app.draw.listChanges;
    RecordListAdded(entries, before);
    const std::size_t poolBefore = app.draw.pool.size();
    if (grows) app.draw.pool.insert(app.draw.pool.end(), entries.begin() + std::ptrdiff_t(before), entries.end());
    const FileResult saved = services_.saveCore ? services_.saveCore(settings, entries, app.awards, app.draw)
                                                : SaveCoreData(settings, entries, app.awards, app.draw);
    // ListSaved adds them to the running draw for good, with its follow-ups.
    app.draw.pool.erase(app.draw.pool.begin() + std::ptrdiff_t(poolBefore), app.draw.pool.end());
    RecordOutcome(saved.ok());
    if (!saved) {
        --app.draw.listChanges;
        return saved;
    }
    app.listSettings = settings;
    app.participants = entries;
    if (grows) ListSaved(before);
    return saved;
}

bool EventSession::Ask(SessionQuestion question) {
    bool yes = false;  // nobody to answer: nothing changes
    emit asked(question, &yes);
    return yes;
}

bool EventSession::OnRemovableDrive() const {
    const QString folder = app_.paths.programFolder;
    return services_.onRemovableDrive ? services_.onRemovableDrive(folder) : IsOnRemovableDrive(folder);
}

void EventSession::StartRollTimer() { rollTimer_.start(std::max(1, RollTimerPeriodMs())); }

void EventSession::StopRollTimer() { rollTimer_.stop(); }

void EventSession::EndStopMoment() { emit stopMomentOver(); }

void EventSession::RebuildCandidates() {
    DrawState& draw = app_.draw;
    draw.candidates = draw.pool;
    ShuffleEntries(draw.candidates, [this](uint32_t bound) { return RandomBelow(bound); });
    draw.candidateKeys.resize(draw.candidates.size());
    for (std::size_t i = 0; i < draw.candidates.size(); ++i) draw.candidateKeys[i] = CandidateKey(draw.candidates[i]);
}

void EventSession::Start() {
    Application& app = app_;
    if (app.eventStarted) return;
    if (app.participants.empty()) {
        emit refused(SessionNotice::EmptyParticipants);
        return;
    }
    if (app.awards.empty()) {
        emit refused(SessionNotice::NoAwards);
        return;
    }
    const bool heavy = app.listSettings.photoMode != 0 || app.participants.size() > 500;
    if (heavy && OnRemovableDrive() &&
        !Ask(SessionQuestion::RemovableDrive))
        return;
    qint64 totalQuota = 0;
    for (const Award& award : app.awards) totalQuota += award.quota;
    const int participantCount = static_cast<int>(app.participants.size());
    if (totalQuota > participantCount &&
        !Ask(SessionQuestion::QuotaAboveParticipants))
        return;

    app.eventStarted = 1;
    app.rolling = 0;
    app.rollLocked = 1;
    LoadPrizePicture(0);

    DrawState& draw = app.draw;
    draw.currentAward = 0;
    draw.batchCount = 0;
    draw.pool = app.participants;
    draw.startTime = Now();
    draw.windowModeRecorded = static_cast<uint32_t>(app.projection.mode);
    draw.listChanges = 0;
    draw.participantsAtStart = static_cast<uint32_t>(app.participants.size());
    draw.canvasWidthRecorded = draw.canvasHeightRecorded = 0;

    RebuildCandidates();
    RecordEventStart();
    emit eventStarted();
}

void EventSession::RollOrNext() {
    Application& app = app_;
    if (!app.eventStarted || app.rolling) return;
    DrawState& draw = app.draw;
    EndStopMoment();

    const bool complete = CurrentAwardComplete(app);
    int next = -1;
    if (complete) {
        next = NextOpenAward(app.awards, draw.winners);
        if (next < 0) {
            emit refused(SessionNotice::AllAwardsDrawn);
            return;
        }
    }
    if (app.antiMisPress.unlockFirst && app.rollLocked) {
        emit refused(SessionNotice::UnlockFirst);
        return;
    }
    if (complete) {
        draw.currentAward = next;
        draw.batchCount = 0;
        app.rollLocked = 1;
        LoadPrizePicture(next);
        RebuildCandidates();
        emit awardChanged(next);
        return;
    }

    const Award& award = app.awards[std::size_t(draw.currentAward)];
    if (draw.candidates.empty()) {
        if (draw.pool.empty()) {
            emit refused(SessionNotice::NobodyLeft);
            return;
        }
        if (award.whiteOnly) {
            emit refused(SessionNotice::WhiteListEmpty);
            return;
        }
    }

    draw.batch.fill(ParticipantEntry{});
    draw.slotAbandoned.fill(0);
    draw.slotWithdrawn.fill(0);
    app.rolling = 1;
    const int open = award.quota - CountInList(draw.winners, AwardName(app, draw.currentAward));
    const int size = static_cast<int>(std::min<std::size_t>(draw.candidates.size(), kMaxBatch));
    draw.batchCount = std::clamp(std::min({open, award.perDraw, size}), 0, kMaxBatch);
    app.rollStartMs = MonotonicMs();
    PrepareStopDigest(draw.pool);
    StartRollTimer();
    emit rollStarted();
    Tick();
}

void EventSession::Tick() {
    Application& app = app_;
    if (!app.eventStarted || !app.rolling) return;
    DrawState& draw = app.draw;
    const int count = std::min<int>(draw.batchCount, static_cast<int>(draw.candidates.size()));
    // Keys out of step (the candidates set some other way) are left to the
    // stop's check, which rebuilds the candidates.
    std::vector<uint32_t>* keys = draw.candidateKeys.size() == draw.candidates.size() ? &draw.candidateKeys : nullptr;
    DrawBatch(draw.candidates, count, draw.batch.data(), [this](uint32_t bound) { return RandomBelow(bound); }, keys);
    emit batchChanged();
}

void EventSession::Stop() {
    Application& app = app_;
    if (!app.eventStarted || !app.rolling) return;
    DrawState& draw = app.draw;
    const AntiMisPress& guard = app.antiMisPress;
    if (guard.minRollOn && ElapsedWholeSeconds(app.rollStartMs, MonotonicMs()) < guard.minRollSeconds) {
        emit refused(SessionNotice::RollTooShort);
        return;
    }

    app.rolling = 0;
    app.rollLocked = 1;
    StopRollTimer();
    // With a record the winners come from its seed, this stop's number and
    // the pool; the names that rolled were only for show. The audience sees
    // the winners in the first frame after the key: they are painted now,
    // before anything touches the disk, and taken back if the save fails.
    const std::array<ParticipantEntry, kMaxBatch> rolled = draw.batch;  // for a failed save
    DeriveStopBatch(draw, draw.batchCount);
    StopUndo undo = AddBatchToWinners(app, draw);
    emit stopped();

    StopEntry entry;
    if (draw.batchCount > 0) entry = PrepareStopEntry(draw, AwardName(app, draw.currentAward));  // the pool before the stop
    RemoveBatchFromPool(draw, undo);
    RecordStopEntry(entry);  // on the disk before the save, so a save that never ends leaves a trace
    const FileResult saved = Save(app.awards, draw);
    RecordOutcome(saved.ok());
    if (saved) {
        DropBatchFromCandidates(*this, draw);
        // The corner fingerprint names the stop's entry, written after the winners were shown.
        if (ShowRecordFingerprint()) emit rollAreaChanged();
        return;
    }
    // Nothing reached the disk: nobody of this batch has won.
    UndoStop(draw, undo);
    draw.batch = rolled;
    draw.batchCount = 0;
    emit stopTakenBack();
    emit saveFailed(kSaveStop, saved.error());
}

void EventSession::CancelRoll() {
    Application& app = app_;
    if (!app.eventStarted || !app.rolling) return;
    app.rolling = 0;
    app.rollLocked = 1;
    StopRollTimer();
    app.draw.batchCount = 0;
    emit rollCancelled();
}

void EventSession::End() {
    Application& app = app_;
    if (!app.eventStarted) return;
    const bool hasResults = CountInList(app.draw.winners, QString()) > 0 ||
                            CountInList(app.draw.abandoned, QString()) > 0;
    if (hasResults) {
        if (!Ask(SessionQuestion::EndEvent)) return;
        if (!Ask(SessionQuestion::EndEventAgain)) return;
    }
    if (app.rolling) CancelRoll();
    EndStopMoment();

    std::vector<Award> awards = app.awards;
    for (Award& award : awards) award.createdFlag = 0;
    DrawState empty;
    ResetDrawState(empty);
    if (const FileResult saved = Save(awards, empty); !saved) {
        emit saveFailed(kSaveEndEvent, saved.error());
        return;
    }
    RecordEventEnd();

    app.eventStarted = 0;
    app.awards = std::move(awards);
    ResetDrawState(app.draw);
    app.prizePicture = QImage();
    emit eventEnded();
}

void EventSession::Resume() {
    Application& app = app_;
    if (!app.eventStarted) {
        CloseLeftoverRecord(app.paths.core);
        return;
    }
    app.rolling = 0;
    app.rollLocked = 1;
    LoadPrizePicture(app.draw.currentAward);
    RebuildCandidates();
    if (const QString problem = ResumeRecord(app.awards, app.participants, app.draw); !problem.isEmpty())
        emit recordProblem(problem);
    emit eventResumed();
}

bool EventSession::Unlock() {
    Application& app = app_;
    if (!app.eventStarted || !app.rollLocked) return false;
    app.rollLocked = 0;
    emit rollAreaChanged();
    return true;
}

void EventSession::ClearAwardLists() {
    Application& app = app_;
    bool changed = false;
    for (Award& award : app.awards) {
        changed = changed || !award.whiteList.empty() || !award.blackList.empty() ||
                  !award.chanceList.empty() || award.whiteOnly;
        award.whiteList.clear();
        award.blackList.clear();
        award.chanceList.clear();
        award.whiteOnly = 0;
    }
    if (!changed) return;
    if (app.eventStarted) {
        RebuildCandidates();
        if (app.rolling) Tick();
    }
    if (const FileResult saved = Save(app.awards, app.draw); !saved) emit saveFailed(kClearAwardLists, saved.error());
}

void EventSession::RestartRollTimer() {
    if (app_.eventStarted && app_.rolling) StartRollTimer();
}

void EventSession::TakeBackSaved(bool awardChanged, bool withdrewAny) {
    Application& app = app_;
    if (awardChanged) {
        app.rollLocked = 1;
        LoadPrizePicture(app.draw.currentAward);
        RebuildCandidates();
    } else if (withdrewAny) {
        RebuildCandidates();  // the withdrawn can win again from the next roll on
    }
    emit takeBackSaved(awardChanged);
}

void EventSession::ListSaved(std::size_t firstNew) {
    Application& app = app_;
    if (!app.eventStarted) {
        emit listChanged();
        return;
    }
    const EntryList& list = app.participants;
    if (firstNew < list.size())
        app.draw.pool.insert(app.draw.pool.end(), list.begin() + std::ptrdiff_t(firstNew), list.end());
    RebuildCandidates();
    emit listChanged();
    if (app.rolling) Tick();  // a fresh batch from the grown pool
}

EventSession& Session() {
    Application& app = App();
    if (auto* session = qobject_cast<EventSession*>(app.session.get())) return *session;
    return InstallSession({});
}

EventSession& InstallSession(SessionServices services) {
    Application& app = App();
    auto session = std::make_unique<EventSession>(app, std::move(services));
    EventSession& installed = *session;
    app.session = std::move(session);
    return installed;
}
