// Decisions about the participant list made without a window: the
// uneven-length test, sorting, and what survives clearing.
#pragma once

#include <QStringList>

#include "model/records.h"

// Entries much wider than their column's average (at least 15 cells and more
// than 1.85 x the average of the nonzero widths), each listed once, in list
// order: the text, or the photo's name without extension in photo mode.
bool FindOverlongEntries(const ListSettings& settings, const EntryList& entries, QStringList* lines);

// Stable sort by the user's locale collation, ignoring case.
void SortEntries(EntryList& entries, bool descending);

// The settings an emptied list keeps: its mode, alignment, separator and
// photo size; everything else back to zero.
ListSettings ClearedListSettings(const ListSettings& settings);

// The text a list row shows for an entry.
QString EntryRowText(const ListSettings& settings, const ParticipantEntry& entry);
