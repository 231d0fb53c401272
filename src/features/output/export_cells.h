// How a participant looks in an exported file: its name in text files and
// photo folders, its cells in xlsx rows; both follow the list's layout.
#pragma once

#include <QString>
#include <vector>

#include "model/records.h"

struct ExportLayout {
    bool photoMode = false;
    bool align = false;           // columns padded to line up (列对齐)
    bool wholeLine = false;       // generated numbers and seats: never split
    int columns = 1;              // 1..8
    int kinds[kMaxColumns] = {};  // 0 left, 1 right, 2 both ends
};

ExportLayout LayoutOf(const ListSettings& settings);

// Cells per entry: one in photo mode and for whole lines, else the columns.
int CellCount(const ExportLayout& layout);
// Whether text files carry the note about the fonts that keep columns aligned.
bool NeedsAlignmentNote(const ExportLayout& layout);

// Photo mode: the photo's own file name (the stored one less its ".lx");
// otherwise the text as stored, padding included.
QString ExportedName(const ExportLayout& layout, const ParticipantEntry& entry);

struct ExportCell {
    QString text;
    bool right = false;
};
// Fills cells (resized to CellCount) with the entry's cells.
void ExportedCells(const ExportLayout& layout, const ParticipantEntry& entry,
                   std::vector<ExportCell>& cells);
