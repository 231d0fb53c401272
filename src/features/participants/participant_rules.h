// Decisions about the participant list made without a window: the
// uneven-length test and what survives clearing.
#pragma once

#include <QStringList>

#include "model/entry_rows.h"
#include "model/records.h"
#include "features/rendering/roll_layout.h"

// Entries much wider than their column's average (at least 15 cells and more
// than 1.85 x the average of the nonzero widths), each listed once, in list
// order: the text, or the photo's name without extension in photo mode.
bool FindOverlongEntries(const ListSettings& settings, const EntryList& entries, QStringList* lines);

// The settings an emptied list keeps: its mode, alignment, separator and
// photo size; everything else back to zero.
ListSettings ClearedListSettings(const ListSettings& settings);

// How big the names roll on the stage as it is set up now, for the award
// drawn fewest at a time (the biggest names; 1 without awards): sized by
// the widest entry, and sized by the others with the long entries shrunk
// alone (each computed on the list as that choice would pad it).
struct NameSizePreview {
    int batch = 1;
    RollNameSizes widest, byOthers;
};
NameSizePreview PreviewNameSizes(const MainScreenSettings& screen, const std::vector<Award>& awards,
                                 const ListSettings& settings, const EntryList& entries);
QString NameSizeText(const NameSizePreview& preview);
