/*
 * Holds window-free helpers for the white, black and chance lists of an award. ListOf maps a kind
 * to its member, and the other functions build on it to compare two awards, filter participants
 * for the picker, reset picked entries, detect winning-order clashes and sort.
 */
#include "features/awards/award_lists.h"

#include <QMultiHash>

#include <algorithm>

#include "model/entry_rows.h"

EntryList& ListOf(Award& award, AwardListKind kind) {
    switch (kind) {
        case AwardListKind::White: return award.whiteList;
        case AwardListKind::Black: return award.blackList;
        // Chance leaves the switch so the function always ends in a return; a kind value outside
        // the enum also maps to the chance list.
        case AwardListKind::Chance: break;
    }
    return award.chanceList;
}

// The const overload reuses the mutable mapping and hands back a const reference, so the award
// cannot be changed through it.
const EntryList& ListOf(const Award& award, AwardListKind kind) { return ListOf(const_cast<Award&>(award), kind); }

bool AwardListsDiffer(const Award& a, const Award& b) {
    // whiteOnly is compared as a boolean: 1 and 2 count as equal.
    if ((a.whiteOnly != 0) != (b.whiteOnly != 0)) return true;
    for (AwardListKind kind : {AwardListKind::White, AwardListKind::Black, AwardListKind::Chance}) {
        const EntryList& x = ListOf(a, kind);
        const EntryList& y = ListOf(b, kind);
        if (x.size() != y.size()) return true;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!SameEntry(x[i], y[i])) return true;
            // Entries are compared by position, so the same entries in another order count as a
            // difference.
            if (kind == AwardListKind::White && x[i].winOrder != y[i].winOrder) return true;
            if (kind == AwardListKind::Chance && x[i].chanceFactor != y[i].chanceFactor) return true;
        }
    }
    return false;
}

EntryList PickerCandidates(const EntryList& participants, const Award& award) {
    // By hash first: the participant list may hold 80,000 entries.
    QMultiHash<uint32_t, const ParticipantEntry*> listed;
    for (AwardListKind kind : {AwardListKind::White, AwardListKind::Black, AwardListKind::Chance})
        for (const ParticipantEntry& e : ListOf(award, kind)) listed.insert(e.textHash, &e);
    EntryList out;
    out.reserve(participants.size());
    for (const ParticipantEntry& p : participants) {
        bool found = false;
        // Only entries with the same hash are visited, and the loop stops at the first match.
        // SameEntry settles it because different texts can share a hash.
        for (auto it = listed.constFind(p.textHash); it != listed.cend() && it.key() == p.textHash && !found; ++it)
            found = SameEntry(**it, p);
        if (!found) out.push_back(p);
    }
    return out;
}

ParticipantEntry PickedEntry(const ParticipantEntry& participant) {
    ParticipantEntry e = participant;
    e.winOrder = 0;
    e.chanceFactor = 0;
    e.withdrawCount = 0;
    return e;
}

// Order 0 means no order and never clashes, and row is skipped so an entry does not clash with
// itself. With orders {3,0,5}: row 0 asking for 5 is taken; row 2 asking for 5 is not.
bool WinOrderTaken(const EntryList& white, int row, int order) {
    if (order == 0) return false;
    for (std::size_t i = 0; i < white.size(); ++i)
        if (static_cast<int>(i) != row && white[i].winOrder == order) return true;
    return false;
}

void SortByEntry(EntryList& list) { SortEntries(list, false); }

void SortBySecondColumn(EntryList& list, AwardListKind kind) {
    if (kind == AwardListKind::Black) return;
    const bool byOrder = kind == AwardListKind::White;
    // The stable sort keeps the earlier order among equal values, so running SortByEntry first
    // leaves equal orders or factors in entry order.
    std::stable_sort(list.begin(), list.end(), [byOrder](const ParticipantEntry& a, const ParticipantEntry& b) {
        return byOrder ? a.winOrder < b.winOrder : a.chanceFactor < b.chanceFactor;
    });
}
