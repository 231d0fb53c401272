// The draw's algorithms (pool removal, shuffles, batches), and the stage's
// commands as calls on App()'s event session (engine/event_session.h).
#pragma once

#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "model/records.h"

// The prompts of the draw go through ShowDialogMessage with these dialog
// ids; the shell's presenter shows them as the draw's own dialogs.
constexpr int kDialogQuotaAboveParticipants = 446;
constexpr int kDialogAllAwardsDrawn = 447;
constexpr int kDialogRollTooShort = 440;
constexpr int kDialogUnlockFirst = 441;

// Commands of the stage.
void StartEvent();
void RollOrNext();
void StopAndDraw();
void CancelRoll();
void EndEvent();
// One rolling frame.
void RollTick();
// candidates = pool, shuffled.
void RebuildCandidates();
// Start-up found an unfinished event in the core data file.
void ResumeEvent();
// Ctrl+G: clears the anti-mis-press lock while an event runs. True when cleared.
bool UnlockRoll();
// Ctrl+Alt+C: empties every award's white, black and increased-chance list.
void ClearAwardLists();
// The rolling speed changed during a roll: the roll goes on at the new period.
void RestartRollTimer();

constexpr int kSoundTimerPeriod = 5;
// Whole seconds between two readings of the monotonic clock (milliseconds).
int ElapsedWholeSeconds(qint64 fromMs, qint64 toMs);
// The current award's prize picture, longest side at most 700 pixels.
void LoadPrizePicture(int awardIndex);
// The help text behind the "想重复中奖?" link.
QString RepeatWinningHelpText(bool eventRunning);
// The message shown for dialog 446 when no dialog is installed.
QString QuotaAboveParticipantsText();

// An entry taken out of the pool and the place it had there.
struct PoolRemoval {
    std::size_t position;
    ParticipantEntry entry;
};

// Removes the first match of each of count entries from the pool, in one
// pass that keeps the pool's order (removing them one by one would shift the
// records behind each of them: seconds at 80,000 entries and 500 winners).
// With removed, records what left and from where, in pool order.
void RemoveWinnersFromPool(EntryList& pool, const ParticipantEntry* winners, int count,
                           std::vector<PoolRemoval>* removed = nullptr);
// Puts what RemoveWinnersFromPool removed back where it was, in one pass.
void RestoreToPool(EntryList& pool, const std::vector<PoolRemoval>& removed);

// Fisher–Yates: for i = 1 … n−1 swap element i with element j, j uniform in 0 … i.
template <class Pick>
void ShuffleEntries(EntryList& list, Pick&& pick) {
    for (std::size_t i = 1; i < list.size(); ++i) {
        const std::size_t j = pick(static_cast<uint32_t>(i + 1));
        if (j != i) std::swap(list[i], list[j]);
    }
}

// One fresh draw of count distinct candidates (count ≤ candidates.size()).
// Each pick is swapped to the back instead of shifted there, so a draw costs
// O(count) whatever the size of the pool. Picks fill the batch from its last
// slot down, which leaves the tail of candidates equal to batch[0 … count−1]
// in order; the batch is still a uniformly random ordered sample.
// keys, when given, is permuted along with the candidates.
template <class Pick>
void DrawBatch(EntryList& candidates, int count, ParticipantEntry* batch, Pick&& pick,
               std::vector<uint32_t>* keys = nullptr) {
    const std::size_t n = candidates.size();
    for (int i = 0; i < count; ++i) {
        const std::size_t last = n - 1 - static_cast<std::size_t>(i);
        const std::size_t k = pick(static_cast<uint32_t>(last + 1));
        if (k != last) {
            std::swap(candidates[k], candidates[last]);
            if (keys) std::swap((*keys)[k], (*keys)[last]);
        }
        batch[count - 1 - i] = candidates[last];
    }
}

// After the list or the awards changed during an event: fresh candidates and
// a stage that shows them.
void RefreshStageAfterListChange();
