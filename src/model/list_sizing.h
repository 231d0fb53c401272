// How the names of a list with a few much longer entries are sized on the
// stage. By default one font fits the widest entry, so a single long line
// shrinks every name. The operator may instead size the names by the others
// and shrink only the long entries; the choice is kept with the list.
//
// Where the choice is stored: ListSettings has no spare field, and the core
// data file's layout must not change. The separator array tabReplacement
// (eight UTF-16 units) never holds more than two characters and its
// terminator, and every reader of the list takes the separator up to the
// terminator, so unit 6 of it is free. It holds 1 when the choice is on
// (unit 7 is the array's last unit, which the loader forces to 0). A reader
// that does not know the choice simply sizes by the widest entry.
#pragma once

#include <QString>

#include <array>

#include "model/records.h"

constexpr int kSizeByOthersSlot = 6;

bool SizesNamesByOthers(const ListSettings& settings);
void SetSizesNamesByOthers(ListSettings& settings, bool on);
// Stores the separator without touching the choice kept beside it.
void SetSeparator(ListSettings& settings, const QString& separator);

// The uneven-length rule: per column, the average of the entries' nonzero
// widths (integer division); a width is long when it is at least 15 cells
// and more than 1.85 x its column's average.
struct ColumnAverages {
    int columns = 0;
    std::array<int, kMaxColumns> average{};
};
ColumnAverages AverageColumnWidths(const ListSettings& settings, const EntryList& entries);
bool IsLongWidth(int width, int average);
bool IsLongEntry(const ParticipantEntry& entry, const ColumnAverages& averages);

// The widest entry that is not long (by the sum of its column widths, first
// in list order among equals); -1 when there is none or no entry has widths.
int WidestOrdinaryEntry(const EntryList& entries, const ColumnAverages& averages);
