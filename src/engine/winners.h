// Winners management: taking winners back during an event, withdrawn (撤消,
// back into the pool) or abandoned (弃奖, gone for this event), on a working
// copy of the draw state that replaces App().draw only once it is saved; and
// participants added to the list while an event runs.
#pragma once

#include <QObject>
#include <QString>

#include <cstddef>
#include <vector>

#include "files/file_error.h"
#include "model/records.h"

enum class TakeBackKind { Withdraw, Abandon };

enum class TakeBackResult {
    Done,
    // Taken off the award, but the text is no longer in the participant list:
    // the winner's own record went to the withdrawn or abandoned list, and a
    // withdrawn one did not return to the pool (it is not a participant now).
    LeftTheList,
    NotAWinner,  // the award has no such winner: nothing changed
};

// Withdraw: the winner leaves the award's winners node and returns to the
// pool at its place in list order; the withdrawn list records it (a second
// withdrawal from the same award raises its withdrawCount instead).
TakeBackResult Withdraw(DrawState& state, const EntryList& participants, const std::vector<Award>& awards,
                        const QString& awardName, const QString& text);
// Abandon: the winner leaves the award's winners node for its abandoned node.
TakeBackResult Abandon(DrawState& state, const EntryList& participants, const std::vector<Award>& awards,
                       const QString& awardName, const QString& text);
// Either of the two, and, outside a roll, the marks of the batch slots on the
// stage that show this winner of the current award.
TakeBackResult TakeBackWinner(DrawState& state, const EntryList& participants, const std::vector<Award>& awards,
                              TakeBackKind kind, const QString& awardName, const QString& text, bool rolling);

// Puts the nodes into the order of the award list; nodes of awards that no
// longer exist are dropped.
void SortNodesByAward(AwardList& list, const std::vector<Award>& awards);

// The text a winner is listed by: the entry's text, or in photo mode its
// photo file without the extension.
QString WinnerRowText(bool photoMode, const ParticipantEntry& entry);

// What the working copy holds that is not saved yet.
struct WinnerEdits {
    bool withdrewAny = false;
    bool abandonedAny = false;
    bool Any() const { return withdrewAny || abandonedAny; }
};

// The question before saving; empty when nothing changed.
QString SaveQuestion(const WinnerEdits& edits);

// Where the draw goes on once the copy is saved: an award with a free place
// again before the current one is drawn next, from a fresh batch.
struct SavePosition {
    int currentAward = -1;
    int batchCount = 0;
    bool awardChanged = false;
};
SavePosition PlanWinnerSave(const DrawState& working, const std::vector<Award>& awards, const WinnerEdits& edits);

enum class WinnerSaveResult { Declined, Failed, Saved };

// The save of the winners management once the operator agreed (the
// question is SaveQuestion's): cancels a running roll, moves the copy to the
// next open award, writes it, and on success makes it App().draw (the copy
// is moved out) and brings the stage up to date. A failed write leaves the
// copy as it was; the caller words the error.
FileResult CommitWinnerChanges(DrawState& working, const WinnerEdits& edits);

// The participant list saved a list that grew while the event runs: the
// participants from firstNew on join the pool and the draw.
void AddParticipantsDuringEvent(std::size_t firstNew);
