// How participant entries read in a list row and sort, wherever a list of
// them is shown.
#pragma once

#include "model/records.h"

// The text a list row shows for an entry.
QString EntryRowText(const ListSettings& settings, const ParticipantEntry& entry);

// Stable sort by the user's locale collation, ignoring case.
void SortEntries(EntryList& entries, bool descending);
