// Padding an imported list again when the operator changes how its names
// are sized: by the widest entry (every column padded to its widest value)
// or by the others (long values stick out instead of widening every line).
#pragma once

#include <QString>

#include <array>
#include <optional>

#include "model/records.h"

// A column's own text inside a joined entry: the entry's span with the
// padding taken off again. Empty when the entry does not read back to its
// own text (a damaged span).
std::optional<std::array<QString, kMaxColumns>> EntryColumns(const ParticipantEntry& entry,
                                                             const ListSettings& settings);

// Switches between sizing the names by the widest entry and by the others.
// An aligned text list is padded again: by the others, long values no longer
// widen every line. Nothing changes when an entry cannot be padded again;
// the error then says why.
struct RealignOutcome {
    bool ok = true;
    bool textsChanged = false;
    QString error;
};
RealignOutcome ChooseNameSizing(ListSettings& settings, EntryList& entries, bool byOthers);

