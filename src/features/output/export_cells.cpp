/*
 * Turns a list's settings into an ExportLayout, then uses that layout to render one participant
 * entry as a single name or as cells split by column. LayoutOf runs first. CellCount, ExportedName
 * and ExportedCells then read only the layout and the entry. Photo mode and whole-line lists give
 * exactly one cell. Otherwise the entry's text is cut by its stored column spans, and each cell is
 * trimmed or kept padded according to its column kind.
 */
#include "features/output/export_cells.h"

#include <algorithm>

#include "platform/trim_text.h"

namespace {
constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kBothEnds = 2;
}  // namespace

ExportLayout LayoutOf(const ListSettings& settings) {
    ExportLayout layout;
    layout.photoMode = settings.photoMode != 0;
    layout.align = settings.alignColumns != 0;
    layout.wholeLine = settings.numberList != 0;
    // A stored count of 0 becomes 1, and a count above kMaxColumns becomes kMaxColumns, so later
    // indexing of kinds and columnSpans by column stays in range.
    layout.columns = std::clamp(int(settings.columnCount), 1, kMaxColumns);
    for (int i = 0; i < kMaxColumns; ++i) layout.kinds[i] = settings.columnAlign[i];
    return layout;
}

int CellCount(const ExportLayout& layout) {
    return layout.photoMode || layout.wholeLine ? 1 : layout.columns;
}

bool NeedsAlignmentNote(const ExportLayout& layout) {
    // The note is needed only when the columns are padded into something other than one
    // left-aligned column. Photo and whole-line output is never padded, so it never needs the
    // note.
    return layout.align && (layout.columns > 1 || layout.kinds[0] != kLeft) && !layout.wholeLine &&
           !layout.photoMode;
}

QString ExportedName(const ExportLayout& layout, const ParticipantEntry& entry) {
    if (!layout.photoMode) return EntryText(entry);
    QString name = FixedText(entry.photoFile);
    const qsizetype dot = name.lastIndexOf(u'.');
    // The name is cut at the last dot only, so "a.b.lx" becomes "a.b". A name without a dot is
    // kept whole.
    if (dot >= 0) name.truncate(dot);
    return name;
}

void ExportedCells(const ExportLayout& layout, const ParticipantEntry& entry,
                   std::vector<ExportCell>& cells) {
    const int n = CellCount(layout);
    cells.resize(std::size_t(n));
    if (layout.photoMode || layout.wholeLine) {
        cells[0].text = ExportedName(layout, entry);
        cells[0].right = false;
        return;
    }
    const QString text = EntryText(entry);
    for (int i = 0; i < n; ++i) {
        QString cell;
        if (n == 1) {
            // One column spans the whole line; lists made before spans were kept have none.
            cell = text;
        } else {
            // Each span is clamped to the text. A start past the end gives an empty cell, and an
            // end below the start is raised to the start. For example, with text of length 10 and
            // a span of 8..20, the cell is characters 8..9.
            const int start = std::min<int>(entry.columnSpans[i].start, int(text.size()));
            const int end = std::clamp<int>(entry.columnSpans[i].end, start, int(text.size()));
            cell = text.mid(start, end - start);
        }
        // Both-ends columns keep their inner padding, and the padding at the
        // ends is part of the alignment too.
        const bool keepSpaces = layout.align && layout.kinds[i] == kBothEnds;
        cells[std::size_t(i)].text = keepSpaces ? cell : TrimText(cell);
        cells[std::size_t(i)].right = layout.align && layout.kinds[i] == kRight;
    }
}
