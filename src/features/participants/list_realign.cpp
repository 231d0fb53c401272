/*
 * Pads an aligned text list again when name sizing switches between the widest entry and the
 * others. EntryColumns takes the padding back off each column of an entry and accepts the result
 * only if joining it again with the same padding gives the entry's text. ChooseNameSizing reads
 * every entry that way, gets new column targets and joins each entry again with the new padding.
 * It rejects a line over kMaxEntryText or a duplicate found through EntryIndex. Only when every
 * entry passes are the entries swapped in and the settings updated; any failure returns an error
 * and changes neither.
 */
#include "features/participants/list_realign.h"

#include <algorithm>
#include <vector>

#include "features/participants/entry_index.h"
#include "features/participants/text_import.h"
#include "model/list_sizing.h"

namespace {

int CodePoints(QStringView text) {
    int n = 0;
    // A low surrogate right after a high one is the second half of the same character, so a pair
    // counts once: "a😀" gives 2.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate())) ++n;
    return n;
}

// PadColumn taken back. Columns are trimmed on import, so a left or right
// column's padding is every space at its open end; a both-ends column's
// spaces sit between its characters, as many in each gap as PadColumn put.
QString Unpad(const QString& padded, int width, int align) {
    // A right-aligned column's padding is all the spaces at its start.
    if (align == kColumnRight) {
        qsizetype n = 0;
        while (n < padded.size() && padded.at(n) == u' ') ++n;
        return padded.mid(n);
    }
    qsizetype end = padded.size();
    while (end > 0 && padded.at(end - 1) == u' ') --end;
    // Any other alignment that is not both-ends keeps its padding at the end, which the trim above
    // removed.
    if (align != kColumnBothEnds) return padded.left(end);
    // spaces is the padding count, the cell width less the column's own width; none means nothing
    // to take off.
    const int spaces = ColumnCellWidth(padded) - width;
    if (spaces <= 0) return padded;
    // n own characters leave n - 1 gaps; with 5 code points and 2 spaces, the own text has 3
    // characters and 2 gaps.
    const int gaps = CodePoints(padded) - spaces - 1;
    // A single own character has no gaps, so all its padding is at the end.
    if (gaps <= 0) return padded.left(end);
    QString own;
    qsizetype at = 0;
    for (int g = 0; g <= gaps && at < padded.size(); ++g) {
        // A surrogate pair is copied whole so it is never split.
        const qsizetype step = padded.at(at).isHighSurrogate() && at + 1 < padded.size() ? 2 : 1;
        own += QStringView(padded).mid(at, step);
        at += step;
        if (g == gaps) break;
        // Each gap gets spaces / gaps, and the first spaces % gaps gaps get one more: 5 spaces
        // over 2 gaps gives 3, then 2.
        int skip = spaces / gaps + (g < spaces % gaps ? 1 : 0);
        for (; skip > 0 && at < padded.size() && padded.at(at) == u' '; --skip) ++at;
    }
    return own;  // checked by the caller, which joins it again
}

}  // namespace

std::optional<std::array<QString, kMaxColumns>> EntryColumns(const ParticipantEntry& entry,
                                                             const ListSettings& settings) {
    // The clamp keeps a bad column count from indexing past the span and width arrays.
    const int columns = std::clamp(settings.columnCount, 0, kMaxColumns);
    const QString text = EntryText(entry);
    std::array<QString, kMaxColumns> own;
    std::array<int, kMaxColumns> pads{};
    for (int i = 0; i < columns; ++i) {
        const ColumnSpan span = entry.columnSpans[i];
        // A span that runs backwards or past the text means the entry cannot be read back.
        if (span.start > span.end || span.end > text.size()) return std::nullopt;
        const QString padded = text.mid(span.start, span.end - span.start);
        own[size_t(i)] = Unpad(padded, entry.columnWidths[i], settings.columnAlign[i]);
        // The count of spaces removed lets JoinColumns rebuild the entry exactly for the check
        // below.
        pads[size_t(i)] = int(padded.size() - own[size_t(i)].size());
        // The unpadded text must have exactly the width recorded for this column.
        if (ColumnCellWidth(own[size_t(i)]) != entry.columnWidths[i]) return std::nullopt;
    }
    // Joined again with the same padding, the columns must give the entry back.
    if (JoinColumns(own, pads, columns, settings).text != text) return std::nullopt;
    return own;
}

RealignOutcome ChooseNameSizing(ListSettings& settings, EntryList& entries, bool byOthers) {
    RealignOutcome outcome;
    const int columns = std::clamp(settings.columnCount, 0, kMaxColumns);
    // Photo lists, number lists, unpadded layouts and empty lists have no padding to redo, so only
    // the sizing flag changes.
    if (settings.photoMode || settings.numberList || !PadsColumns(settings, columns) || entries.empty()) {
        SetSizesNamesByOthers(settings, byOthers);
        return outcome;
    }
    std::vector<std::array<QString, kMaxColumns>> own;
    std::vector<std::array<int, kMaxColumns>> widths(entries.size());
    own.reserve(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        std::optional<std::array<QString, kMaxColumns>> c = EntryColumns(entries[k], settings);
        if (!c) {
            outcome.ok = false;
            outcome.error = QStringLiteral("第 %1 条名单读不出各列：\n\"%2\"\n\n不能重新对齐，字号的算法不变。")
                                .arg(k + 1)
                                .arg(EntryText(entries[k]));
            return outcome;
        }
        own.push_back(std::move(*c));
        for (int i = 0; i < columns; ++i) widths[k][size_t(i)] = entries[k].columnWidths[i];
    }
    // One target per column, taken from every entry's widths and the chosen sizing.
    const std::array<int, kMaxColumns> targets = ColumnTargets(widths, columns, byOthers);

    EntryList redone;
    redone.reserve(entries.size());
    // The index's existing list is empty, so a duplicate is only looked for among the entries
    // already redone.
    const EntryList none;
    EntryIndex index(none, redone, entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        std::array<int, kMaxColumns> pads{};
        // Each column is padded from its own width up to the column's target.
        for (int i = 0; i < columns; ++i) pads[size_t(i)] = targets[size_t(i)] - widths[k][size_t(i)];
        const JoinedLine joined = JoinColumns(own[k], pads, columns, settings);
        if (joined.text.size() > kMaxEntryText) {
            outcome.ok = false;
            outcome.error = QStringLiteral("第 %1 条名单补齐到最宽的列后超出 %2 个字：\n\"%3\"\n\n字号的算法不变。")
                                .arg(k + 1)
                                .arg(kMaxEntryText)
                                .arg(joined.text);
            return outcome;
        }
        ParticipantEntry e = entries[k];
        SetFixedText(e.text, joined.text);
        e.textHash = EntryHash(e.text);
        std::copy(joined.spans.begin(), joined.spans.end(), e.columnSpans);
        // The key is taken from the redone text, so duplicates are found as the new padding makes
        // them.
        const std::size_t key = EntryIndex::KeyOf(e);
        if (index.Contains(e, key)) {
            outcome.ok = false;
            outcome.error = QStringLiteral("重新对齐后，第 %1 条名单与前面的一条相同：\n\"%2\"\n\n字号的算法不变。")
                                .arg(k + 1)
                                .arg(joined.text);
            return outcome;
        }
        // Records whether any entry's text differs from before.
        if (!outcome.textsChanged && joined.text != EntryText(entries[k])) outcome.textsChanged = true;
        redone.push_back(e);
        index.AddAccepted(redone.size() - 1, key);
    }

    // The widest redone line, as the meter measures it, becomes longestLine.
    EntryWidthMeter meter;
    QString widest;
    double widestWidth = 0;
    for (const ParticipantEntry& e : redone) {
        const QString text = EntryText(e);
        const double w = meter.Measure(text);
        if (w > widestWidth) {
            widestWidth = w;
            widest = text;
        }
    }
    // Entries and settings change only here, after every entry has passed.
    entries.swap(redone);
    for (int i = 0; i < columns; ++i) settings.columnMaxWidths[i] = static_cast<uint16_t>(targets[size_t(i)]);
    SetFixedText(settings.longestLine, widest);
    SetSizesNamesByOthers(settings, byOthers);
    return outcome;
}
