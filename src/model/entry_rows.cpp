#include "model/entry_rows.h"

#include <QCollator>
#include <QFileInfo>

#include <algorithm>
#include <numeric>

QString EntryRowText(const ListSettings& settings, const ParticipantEntry& entry) {
    if (settings.photoMode == 0) return EntryText(entry);
    return QFileInfo(FixedText(entry.photoFile)).completeBaseName();
}

void SortEntries(EntryList& entries, bool descending) {
    QCollator collator;  // the user's default locale
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(entries.size());
    // Folded first: under the C locale the collator compares code points and
    // would not ignore case by itself.
    for (const ParticipantEntry& e : entries) keys.push_back(collator.sortKey(EntryText(e).toCaseFolded()));
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return descending ? keys[b].compare(keys[a]) < 0 : keys[a].compare(keys[b]) < 0;
    });
    EntryList sorted;
    sorted.reserve(entries.size());
    for (std::size_t i : order) sorted.push_back(entries[i]);
    entries.swap(sorted);
}
