/*
 * Takes winners back on a draw state and saves the result. A winner is found by award name and
 * text, removed from that award's winners node, and filed under the same award in the withdrawn or
 * abandoned list; a withdrawn winner still in the participant list also goes back into the pool at
 * its place in list order. TakeBackWinner adds the marks on the current batch's slots, and
 * CommitWinnerChanges repositions the draw, records the take-backs, saves through the session, and
 * only after a successful write moves the working copy into App().draw. Node lists stay in award
 * order through SortNodesByAward.
 */
#include "engine/winners.h"

#include <algorithm>
#include <unordered_map>

#include "engine/engine.h"
#include "engine/record_log.h"
#include "engine/event_session.h"
#include "engine/winners_texts.h"
#include "model/application.h"
#include "model/core_file.h"

namespace {

// Indices of the winners node and of the entry within it; both stay -1 when either lookup fails.
struct WinnerAt {
    int node = -1;
    int entry = -1;
};

// A miss on the award or on the entry gives the default, so callers need only test node.
WinnerAt FindWinner(const AwardList& winners, const QString& awardName, const ParticipantEntry& probe) {
    const int node = FindNode(winners, awardName);
    if (node < 0) return {};
    const int entry = FindEntry(winners[std::size_t(node)].entries, probe);
    return entry < 0 ? WinnerAt{} : WinnerAt{node, entry};
}

// Appends to the award's node, creating it (and re-sorting the list) when
// the award has none yet. Returns the node's index.
int NodeFor(AwardList& list, const QString& awardName, const std::vector<Award>& awards) {
    int node = FindNode(list, awardName);
    if (node >= 0) return node;
    // The new node is appended and the whole list re-sorted, so its index has to be looked up
    // again afterwards.
    AwardNode added;
    SetFixedText(added.awardName, awardName);
    list.push_back(std::move(added));
    SortNodesByAward(list, awards);
    return FindNode(list, awardName);  // -1 when its award is gone
}

// Where a participant goes back into the pool: before the first participant
// that follows it in the list and is itself in the pool, else at the end.
// Returns -1 when it is in the pool already.
int PoolPosition(const EntryList& pool, const EntryList& participants, int listIndex) {
    // Pool entries are indexed by text hash; equal hashes can belong to different entries, so each
    // candidate is confirmed with SameEntry.
    std::unordered_multimap<uint32_t, int> inPool;
    inPool.reserve(pool.size());
    for (std::size_t i = 0; i < pool.size(); ++i) inPool.emplace(pool[i].textHash, int(i));
    auto find = [&](const ParticipantEntry& e) {
        auto [first, last] = inPool.equal_range(e.textHash);
        for (auto it = first; it != last; ++it)
            if (SameEntry(pool[std::size_t(it->second)], e)) return it->second;
        return -1;
    };
    if (find(participants[std::size_t(listIndex)]) >= 0) return -1;
    // With participants A, B, C, D and only B in the pool, A goes in before B at 0, while C finds
    // nothing later in the pool and goes to the end at 1.
    for (std::size_t i = std::size_t(listIndex) + 1; i < participants.size(); ++i)
        if (const int at = find(participants[i]); at >= 0) return at;
    return int(pool.size());
}

}  // namespace

void SortNodesByAward(AwardList& list, const std::vector<Award>& awards) {
    // Nodes of awards that are gone are not moved into ranked and vanish when the list is rebuilt;
    // the stable sort keeps nodes of equal rank in their earlier order.
    std::vector<std::pair<int, AwardNode>> ranked;
    ranked.reserve(list.size());
    for (AwardNode& node : list) {
        const int rank = FindAward(awards, FixedText(node.awardName));
        if (rank >= 0) ranked.emplace_back(rank, std::move(node));
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    list.clear();
    for (auto& [rank, node] : ranked) list.push_back(std::move(node));
}

TakeBackResult Withdraw(DrawState& state, const EntryList& participants, const std::vector<Award>& awards,
                        const QString& awardName, const QString& text) {
    const ParticipantEntry probe = MakeEntry(text);
    const WinnerAt at = FindWinner(state.winners, awardName, probe);
    if (at.node < 0) return TakeBackResult::NotAWinner;
    EntryList& won = state.winners[std::size_t(at.node)].entries;
    const QString nodeName = FixedText(state.winners[std::size_t(at.node)].awardName);
    const int listIndex = FindEntry(participants, probe);
    // The participant list's current entry is preferred to the stored winner; once the text has
    // left the list, the winner's own entry is what gets filed.
    const ParticipantEntry record = listIndex >= 0 ? participants[std::size_t(listIndex)] : won[std::size_t(at.entry)];
    won.erase(won.begin() + at.entry);

    if (listIndex >= 0) {
        const int position = PoolPosition(state.pool, participants, listIndex);
        // -1 means the participant is in the pool already, so it is not inserted twice.
        if (position >= 0) state.pool.insert(state.pool.begin() + position, record);
    }

    const int node = NodeFor(state.withdrawn, nodeName, awards);
    // When the award no longer exists, NodeFor gives -1 and nothing is filed, though the winner
    // has still left the award.
    if (node >= 0) {
        EntryList& records = state.withdrawn[std::size_t(node)].entries;
        // A second withdrawal of the same entry from the same award raises its count instead of
        // listing it twice.
        const int earlier = FindEntry(records, record);
        if (earlier >= 0) ++records[std::size_t(earlier)].withdrawCount;
        else records.push_back(record);
    }
    return listIndex >= 0 ? TakeBackResult::Done : TakeBackResult::LeftTheList;
}

TakeBackResult Abandon(DrawState& state, const EntryList& participants, const std::vector<Award>& awards,
                       const QString& awardName, const QString& text) {
    const ParticipantEntry probe = MakeEntry(text);
    const WinnerAt at = FindWinner(state.winners, awardName, probe);
    if (at.node < 0) return TakeBackResult::NotAWinner;
    EntryList& won = state.winners[std::size_t(at.node)].entries;
    const QString nodeName = FixedText(state.winners[std::size_t(at.node)].awardName);
    const int listIndex = FindEntry(participants, probe);
    const ParticipantEntry record = listIndex >= 0 ? participants[std::size_t(listIndex)] : won[std::size_t(at.entry)];
    won.erase(won.begin() + at.entry);

    const int node = NodeFor(state.abandoned, nodeName, awards);
    // Unlike a withdrawal, an abandonment is appended even if the same entry is already listed,
    // and nothing returns to the pool.
    if (node >= 0) state.abandoned[std::size_t(node)].entries.push_back(record);
    return listIndex >= 0 ? TakeBackResult::Done : TakeBackResult::LeftTheList;
}

TakeBackResult TakeBackWinner(DrawState& state, const EntryList& participants, const std::vector<Award>& awards,
                              TakeBackKind kind, const QString& awardName, const QString& text, bool rolling) {
    const TakeBackResult result = kind == TakeBackKind::Withdraw
                                      ? Withdraw(state, participants, awards, awardName, text)
                                      : Abandon(state, participants, awards, awardName, text);
    // No marks when nobody was taken back or while a roll is running.
    if (result == TakeBackResult::NotAWinner || rolling) return result;
    // The batch still on the stage leaves this winner's cell empty.
    if (FindAward(awards, awardName) != state.currentAward) return result;
    auto& marks = kind == TakeBackKind::Withdraw ? state.slotWithdrawn : state.slotAbandoned;
    // batchCount is clamped to 0..kMaxBatch before indexing batch; the text is compared
    // case-insensitively, and every slot showing it is marked.
    const int count = std::clamp(state.batchCount, 0, kMaxBatch);
    for (int i = 0; i < count; ++i)
        if (EntryText(state.batch[std::size_t(i)]).compare(text, Qt::CaseInsensitive) == 0) marks[std::size_t(i)] = 1;
    return result;
}

QString WinnerRowText(bool photoMode, const ParticipantEntry& entry) {
    // A dot at position 0 keeps the whole name, so ".jpg" stays ".jpg" while "a.b.jpg" gives
    // "a.b".
    if (!photoMode) return EntryText(entry);
    const QString file = FixedText(entry.photoFile);
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot > 0 ? file.left(dot) : file;
}

QString SaveQuestion(const WinnerEdits& edits) {
    using namespace winners_texts;
    // Both flags are tested first so that mixed edits get the combined question.
    if (edits.withdrewAny && edits.abandonedAny) return kSaveBoth;
    if (edits.withdrewAny) return kSaveWithdrawn;
    if (edits.abandonedAny) return kSaveAbandoned;
    return {};
}

SavePosition PlanWinnerSave(const DrawState& working, const std::vector<Award>& awards, const WinnerEdits& edits) {
    // If NextOpenAward gives 1 while the current award is 3, the plan is {1, 0, true}; if it gives
    // 3, a negative value, or nothing was edited, the award and batch count stay.
    const int next = NextOpenAward(awards, working.winners);
    // With every award complete (nothing was freed) the event stays where it is.
    if (edits.Any() && next >= 0 && next != working.currentAward) return {next, 0, true};
    return {working.currentAward, working.batchCount, false};
}

FileResult CommitWinnerChanges(DrawState& working, const WinnerEdits& edits) {
    Application& app = App();
    // A running roll is cancelled and its batch dropped before the position is planned, so the
    // save never holds a half-drawn batch.
    if (app.rolling) {
        CancelRoll();
        working.batchCount = 0;
    }
    // The old position is kept so that a failed write leaves the working copy as it was.
    const int oldAward = working.currentAward;
    const int oldBatch = working.batchCount;
    const SavePosition position = PlanWinnerSave(working, app.awards, edits);
    working.currentAward = position.currentAward;
    working.batchCount = position.batchCount;
    // The take-backs are recorded against the current App().draw before the write, and the write's
    // outcome right after it.
    RecordTakeBacks(app.draw, working);
    const FileResult saved = Session().Save(app.awards, working);
    RecordOutcome(saved.ok());
    if (!saved) {
        working.currentAward = oldAward;
        working.batchCount = oldBatch;
        return saved;
    }

    // Only now does the copy replace App().draw; the stage is then told whether the award changed
    // and whether anything was withdrawn.
    app.draw = std::move(working);
    if (edits.Any()) Session().TakeBackSaved(position.awardChanged, edits.withdrewAny);
    return saved;
}

void AddParticipantsDuringEvent(std::size_t firstNew) {
    // Only a running event hears of the new participants.
    if (App().eventStarted) Session().ListSaved(firstNew);
}
