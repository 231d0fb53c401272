// Rules of the per-award lists (white, black, increased chance) decided
// without a window: when an edited copy differs from its award, which
// participants the picker offers, winning-order clashes and the sorts.
//
// The draw never reads these lists: they are kept with the award as a record
// of the operator's intentions and nothing here feeds the engine.
#pragma once

#include "model/records.h"

enum class AwardListKind { White = 0, Black = 1, Chance = 2 };

constexpr int kMaxWinOrder = 80000;
constexpr int kMinChanceFactor = 2;
constexpr int kMaxChanceFactor = 30;

EntryList& ListOf(Award& award, AwardListKind kind);
const EntryList& ListOf(const Award& award, AwardListKind kind);

// True when the lists or the white-only switch of the two awards differ:
// lengths, or at some position the entry (hash, text ignoring case), the
// white list's winning order or the chance list's factor. Nothing else of
// the award counts.
bool AwardListsDiffer(const Award& a, const Award& b);

// The participants in none of the award's three lists, in list order.
EntryList PickerCandidates(const EntryList& participants, const Award& award);

// A participant as it enters one of the lists: order, factor and withdrawal
// count back to 0.
ParticipantEntry PickedEntry(const ParticipantEntry& participant);

// True when order is nonzero and a white-list entry other than row has it.
bool WinOrderTaken(const EntryList& white, int row, int order);

// Stable ascending sorts: the entry column (locale collation, ignoring case)
// and the second column of the white (winning order) or chance (factor) list.
void SortByEntry(EntryList& list);
void SortBySecondColumn(EntryList& list, AwardListKind kind);
