/*
 * Keeps the size-by-others choice in a spare unit of the separator array and applies the
 * uneven-length rule to column widths. The choice counts only while the separator ends before its
 * slot. AverageColumnWidths feeds IsLongEntry and WidestOrdinaryEntry, which finds the entry to
 * fit the font to once long ones are left out.
 */
#include "model/list_sizing.h"

#include <algorithm>

namespace {

// The separator's length up to its terminator, within the array.
int SeparatorLength(const ListSettings& s) {
    // Stops at the first zero or at the array's end, so a separator with no terminator turns the
    // choice off.
    int n = 0;
    while (n < int(std::size(s.tabReplacement)) && s.tabReplacement[n] != 0) ++n;
    return n;
}

}  // namespace

bool SizesNamesByOthers(const ListSettings& settings) {
    // A separator reaching into the slot (no program writes one) is text, not the choice.
    return SeparatorLength(settings) < kSizeByOthersSlot && settings.tabReplacement[kSizeByOthersSlot] == 1;
}

void SetSizesNamesByOthers(ListSettings& settings, bool on) {
    if (SeparatorLength(settings) >= kSizeByOthersSlot) return;
    settings.tabReplacement[kSizeByOthersSlot] = on ? 1 : 0;
}

void SetSeparator(ListSettings& settings, const QString& separator) {
    const bool byOthers = SizesNamesByOthers(settings);
    // Five units at most keep the terminator before unit 6; the choice read above is written back
    // after.
    SetFixedText(settings.tabReplacement, separator.left(kSizeByOthersSlot - 1));
    SetSizesNamesByOthers(settings, byOthers);
}

ColumnAverages AverageColumnWidths(const ListSettings& settings, const EntryList& entries) {
    ColumnAverages a;
    a.columns = std::clamp(settings.columnCount, 0, kMaxColumns);
    for (int i = 0; i < a.columns; ++i) {
        long long sum = 0, count = 0;
        for (const ParticipantEntry& e : entries) {
            // Zero widths are skipped: widths 10, 10, 40 and 0 average 60 / 3 = 20, so 40 is long
            // (at least 15 and over 37).
            if (e.columnWidths[i] == 0) continue;
            sum += e.columnWidths[i];
            ++count;
        }
        a.average[size_t(i)] = count > 0 ? int(sum / count) : 0;
    }
    return a;
}

bool IsLongWidth(int width, int average) { return width >= 15 && width > 1.85 * average; }

bool IsLongEntry(const ParticipantEntry& entry, const ColumnAverages& averages) {
    for (int i = 0; i < averages.columns; ++i)
        if (IsLongWidth(entry.columnWidths[i], averages.average[size_t(i)])) return true;
    return false;
}

int WidestOrdinaryEntry(const EntryList& entries, const ColumnAverages& averages) {
    int best = -1;
    int bestWidth = 0;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const ParticipantEntry& e = entries[k];
        if (IsLongEntry(e, averages)) continue;
        int width = 0;
        for (int i = 0; i < averages.columns; ++i) width += e.columnWidths[i];
        if (width > bestWidth) {
            bestWidth = width;
            best = int(k);
        }
    }
    return best;
}
