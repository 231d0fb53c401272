/*
 * Window-free rules for the participant list: the text a row shows, the search for entries much
 * wider than their column's average, a case-insensitive locale sort, and the settings kept when a
 * list is emptied. The overlong search reports rows through EntryRowText, so it follows the same
 * photo-mode choice as the row text. The sort reorders the list in place, and the cleared settings
 * are built fresh from the old ones.
 */
#include "features/lists/participant_rules.h"

#include <QCollator>
#include <QFileInfo>

#include <algorithm>
#include <numeric>


QString EntryRowText(const ListSettings& settings, const ParticipantEntry& entry) {
    // Photo mode 0 shows the entry's text; any other mode shows the photo file's name without its
    // last extension, e.g. a.b.jpg gives a.b.
    if (settings.photoMode == 0) return EntryText(entry);
    return QFileInfo(FixedText(entry.photoFile)).completeBaseName();
}

bool FindOverlongEntries(const ListSettings& settings, const EntryList& entries, QStringList* lines) {
    // Clamped to 0..kMaxColumns so a stored count out of range cannot index past columnWidths or
    // averages.
    const int columns = std::clamp(settings.columnCount, 0, kMaxColumns);
    int averages[kMaxColumns] = {};
    for (int i = 0; i < columns; ++i) {
        long long sum = 0;
        long long count = 0;
        for (const ParticipantEntry& e : entries) {
            // Zero widths stay out of the average so empty cells do not pull it down; a column
            // with no nonzero width averages 0.
            if (e.columnWidths[i] == 0) continue;
            sum += e.columnWidths[i];
            ++count;
        }
        averages[i] = count > 0 ? static_cast<int>(sum / count) : 0;
    }
    bool found = false;
    for (const ParticipantEntry& e : entries) {
        for (int i = 0; i < columns; ++i) {
            const int w = e.columnWidths[i];
            // Example: widths 10, 10 and 40 in a column average 20, so the limit is 37 and 40 is
            // overlong. The break lists an entry once however many of its columns are too wide;
            // lines may be null, and then only the result is reported.
            if (w >= 15 && w > 1.85 * averages[i]) {
                if (lines) lines->append(EntryRowText(settings, e));
                found = true;
                break;
            }
        }
    }
    return found;
}

void SortEntries(EntryList& entries, bool descending) {
    QCollator collator;  // the user's default locale
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(entries.size());
    // Folded first: under the C locale the collator compares code points and
    // would not ignore case by itself.
    for (const ParticipantEntry& e : entries) keys.push_back(collator.sortKey(EntryText(e).toCaseFolded()));
    // Sorting indexes keeps each key paired with its entry; descending swaps the arguments instead
    // of negating the result, so equal keys keep list order either way.
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return descending ? keys[b].compare(keys[a]) < 0 : keys[a].compare(keys[b]) < 0;
    });
    EntryList sorted;
    sorted.reserve(entries.size());
    for (std::size_t i : order) sorted.push_back(entries[i]);
    // The list is replaced in one step only after every key has been built.
    entries.swap(sorted);
}

// Fields not copied here take the default of ListSettings; the explicit zeroing below holds
// whatever those defaults are.
ListSettings ClearedListSettings(const ListSettings& settings) {
    ListSettings cleared;
    cleared.photoMode = settings.photoMode;
    cleared.alignColumns = settings.alignColumns;
    std::copy(std::begin(settings.columnAlign), std::end(settings.columnAlign), cleared.columnAlign);
    std::copy(std::begin(settings.tabReplacement), std::end(settings.tabReplacement), cleared.tabReplacement);
    cleared.photoSize = settings.photoSize;
    cleared.numberList = 0;
    cleared.longestLine[0] = 0;
    cleared.columnCount = 0;
    std::fill(std::begin(cleared.columnMaxWidths), std::end(cleared.columnMaxWidths), uint16_t{0});
    cleared.lineWidthRatio = 0;
    return cleared;
}
