/*
 * Turns Tab-separated text lines into participant entries, either for a new list or appended to
 * the current one, then writes an accepted result into the list. RunTextImport makes three passes:
 * it splits, trims, checks and measures every line; drops column positions that are empty in every
 * line; then pads, joins and removes duplicates. Any failure discards all entries so nothing is
 * imported in part, and cancelling returns code 0 with an empty result. Cell widths come from an
 * East Asian width count, while EntryWidthMeter measures rendered width to find the widest entry.
 */
#include "features/lists/text_import.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/trim_text.h"
#include "features/lists/award_rules.h"
#include "features/lists/entry_index.h"
#include "features/stage/fonts.h"

namespace {

// printf-style templates for QString::asprintf, which reads each %s argument as UTF-8 bytes.
constexpr const char* kTooManyColumns = "导入失败，未导入任何名单　　　　　   \n\n一行最多 %d 列 (含空列)，第 %d 行超出：  \"%s\"\n ";
constexpr const char* kUnprintable = "导入失败，未导入任何名单　　　　　   \n\n第 %d 行，含不可打印字符：\n\"%s\"\n ";
constexpr const char* kWiderThanLayout = "导入失败，未追加任何名单：　　　　　　　 \n不可超出之前的列数 (%d列)，包括空列在内\n\n( 点确定后，查看详情 )\n ";
constexpr const char* kJoinedTooLong = "导入失败，未导入任何名单\n\n每行限 %d 个字，第 %d 行，列处理后超出：\n\"%s\"";

// The append form of a failure names what failed: nothing was appended.
QString FailureText(const QString& text, bool append) {
    // Only the leading phrase changes; a text without it, such as kWiderThanLayout, passes through
    // unchanged.
    if (!append) return text;
    QString t = text;
    return t.replace(QStringLiteral("导入失败，未导入任何名单"), QStringLiteral("导入失败，未追加任何名单"));
}

bool IsWide(char32_t c) {
    // East Asian Width W and F ranges (Unicode 15), merged where adjacent.
    static const std::pair<char32_t, char32_t> kWide[] = {
        {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
        {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
        {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
        {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
        {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
        {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
        {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
        {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
        {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
        {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0xA4CF},   {0xA960, 0xA97F},
        {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
        {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x16FF0, 0x16FF1},
        {0x17000, 0x18CD5}, {0x18D00, 0x18D08}, {0x1AFF0, 0x1B2FB}, {0x1F004, 0x1F004},
        {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251},
        {0x1F260, 0x1F265}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB},
        {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
    };
    // Code points below the first range are never wide; the rest are found by binary search over
    // the sorted, non-overlapping ranges.
    if (c < 0x1100) return false;
    std::size_t lo = 0, hi = std::size(kWide);
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (c < kWide[mid].first) hi = mid;
        else if (c > kWide[mid].second) lo = mid + 1;
        else return true;
    }
    return false;
}

int CellsOf(char32_t c) {
    if (c < 0x300) return 1;  // Latin fast path (controls never reach here)
    // Non-spacing and enclosing marks and format characters take no cell, wide characters two, all
    // others one.
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return 0;
    default:
        return IsWide(c) ? 2 : 1;
    }
}

// One input line during the import: raw text, trimmed cells and their cell widths, the number of
// cells the split made, and whether every cell is empty.
struct Line {
    QString raw;
    std::array<QString, kMaxColumns> columns;
    std::array<int, kMaxColumns> widths{};
    int rawColumns = 0;
    bool empty = true;
};

}  // namespace

int ColumnCellWidth(const QString& text) {
    const qsizetype length = text.size();
    if (length == 0) return 0;
    long long cells = 0;
    // A surrogate pair counts as one code point; an unpaired surrogate is counted on its own.
    for (qsizetype i = 0; i < length; ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < length && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
            ++i;
        }
        cells += CellsOf(c);
    }
    // Capped at twice the UTF-16 length, then raised to 15% of the length, rounded: 10 combining
    // marks count 0 cells, the floor is 1.5, and the result is 2.
    cells = std::min<long long>(cells, 2 * length);
    const double floor = 0.15 * static_cast<double>(length);
    if (floor > static_cast<double>(cells)) return static_cast<int>(std::floor(floor + 0.5));
    return static_cast<int>(cells);
}

// metrics_ is first built from the font before it is set up, so it is rebuilt once the font is
// bold and 16 pt; height_ is the line spacing that widths are divided by.
EntryWidthMeter::EntryWidthMeter() : font_(kEmbeddedFixedFamily), metrics_(font_) {
    font_.setBold(true);
    font_.setPointSizeF(16);
    font_.setStyleStrategy(QFont::PreferAntialias);
    metrics_ = QFontMetricsF(font_);
    height_ = metrics_.lineSpacing();
}

double EntryWidthMeter::Measure(const QString& text) {
    const qsizetype length = text.size();
    // The width is in line heights, held between a tenth of the length and the length. Example: 10
    // characters, 50 px wide at 20 px spacing, give 2.5; empty text gives 2, and a width or height
    // of 1 or less gives 3 before the clamp.
    if (length == 0) return 2;
    double width = 0;
    bool simple = true;
    for (QChar c : text) {
        if (c.isSurrogate()) {
            simple = false;
            break;
        }
        // Advances are cached per character in 256-entry blocks keyed by the high byte and filled
        // on demand; -1 marks a character not yet measured.
        std::unique_ptr<float[]>& block = advances_[c.unicode() >> 8];
        if (!block) {
            block = std::make_unique<float[]>(256);
            std::fill_n(block.get(), 256, -1.0f);
        }
        float& a = block[c.unicode() & 0xFF];
        if (a < 0) a = static_cast<float>(metrics_.horizontalAdvance(c));
        width += a;
    }
    // Pairs are measured as a whole string: their advance is not the sum of halves.
    if (!simple) width = metrics_.horizontalAdvance(text);
    const double w = (width > 1 && height_ > 1) ? width / height_ : 3;
    const double len = static_cast<double>(length);
    return std::max(len / 10, std::min(len, w));
}

double EntryDisplayWidth(const QString& text) {
    // thread_local gives each thread its own meter and cache.
    thread_local EntryWidthMeter meter;
    return meter.Measure(text);
}

QString PadColumn(const QString& text, int spaces, int align) {
    // Zero or negative spaces return the text unchanged; any alignment other than right or both
    // ends pads behind.
    if (spaces <= 0) return text;
    const QString pad(spaces, u' ');
    if (align == kColumnRight) return pad + text;
    if (align != kColumnBothEnds) return text + pad;
    // Spread over the gaps between characters, never inside a surrogate pair.
    std::vector<qsizetype> starts;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text.at(i).isLowSurrogate() || i == 0 || !text.at(i - 1).isHighSurrogate()) starts.push_back(i);
    // Both ends spreads the spaces over the gaps between characters, earlier gaps taking the
    // remainder: abcd with 5 spaces has 3 gaps of 2, 2 and 1. A single character has no gap and is
    // padded behind.
    const int gaps = static_cast<int>(starts.size()) - 1;
    if (gaps <= 0) return text + pad;
    QString out;
    out.reserve(text.size() + spaces);
    for (int g = 0; g <= gaps; ++g) {
        const qsizetype end = g < gaps ? starts[g + 1] : text.size();
        out += QStringView(text).mid(starts[g], end - starts[g]);
        if (g < gaps) out += QString(spaces / gaps + (g < spaces % gaps ? 1 : 0), u' ');
    }
    return out;
}

// CR, LF and CRLF each end one line, so a\r\n\nb gives a, an empty line and b; a break at the very
// end adds no empty line.
QStringList SplitBoxLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

// Lengths are counted in UTF-16 units; -1 when no line is longer than maxChars.
int FirstLongLine(const QStringList& lines, int maxChars) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].size() > maxChars) return static_cast<int>(i);
    return -1;
}

int ImportLineLimit(bool append, int currentEntries) {
    // An append may take only the room left under kMaxParticipants, never less than 0; a new list
    // may take the whole limit.
    return append ? std::max(0, kMaxParticipants - currentEntries) : kMaxParticipants;
}

TextImportResult RunTextImport(const TextImportJob& job, ImportProgress& progress) {
    TextImportResult result;
    // Both exits reset result, so no entries from an interrupted run are returned; a failure
    // carries code -1 and the wording for append or new list.
    auto fail = [&](const QString& text) {
        result = TextImportResult{};
        result.code = -1;
        result.error = FailureText(text, job.append);
        return result;
    };
    auto cancelled = [&] {
        result = TextImportResult{};
        result.code = 0;
        return result;
    };

    // Phase 1: split, trim, check, measure.
    std::vector<Line> lines(static_cast<std::size_t>(job.lines.size()));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (progress.cancel) return cancelled();
        Line& line = lines[k];
        line.raw = job.lines[static_cast<qsizetype>(k)];
        // A Tab at the very end opens no further column.
        QStringView rest(line.raw);
        if (rest.endsWith(u'\t')) rest.chop(1);
        int column = 0;
        for (;;) {
            const qsizetype tab = rest.indexOf(u'\t');
            // A line fails as soon as it needs a cell past kMaxColumns; empty cells count, and
            // only one trailing Tab is ignored.
            if (column == kMaxColumns)
                return fail(QString::asprintf(kTooManyColumns, kMaxColumns, int(k + 1), line.raw.toUtf8().constData()));
            const QStringView cell = tab < 0 ? rest : rest.left(tab);
            line.columns[column] = TrimText(cell.toString());
            ++column;
            if (tab < 0) break;
            rest = rest.mid(tab + 1);
        }
        line.rawColumns = column;
        for (int i = 0; i < column; ++i) {
            const QString& cell = line.columns[i];
            // Any control character fails, also after a file-name character
            // (allowed here), which would end CheckNameChars' scan first.
            if (HasControlChar(cell))
                return fail(QString::asprintf(kUnprintable, int(k + 1), line.raw.toUtf8().constData()));
            // Widths are measured after trimming, so surrounding blanks never widen a column.
            line.widths[i] = ColumnCellWidth(cell);
            // A line counts as empty only if every trimmed cell is empty; phase 3 skips it and
            // makes no entry.
            if (!cell.isEmpty()) line.empty = false;
        }
        ++progress.done;
    }

    // Phase 2: column layout. Positions empty in every line go away; emptiness
    // is the text's, not its width (a few zero-width characters measure 0).
    std::array<int, kMaxColumns> maxWidths{};
    std::array<bool, kMaxColumns> occupied{};
    // Example: if position 1 is empty in every line, cells at positions 2 and 3 move to 1 and 2,
    // and c counts the occupied positions.
    for (const Line& line : lines)
        for (int i = 0; i < kMaxColumns; ++i) {
            maxWidths[i] = std::max(maxWidths[i], line.widths[i]);
            occupied[i] = occupied[i] || !line.columns[i].isEmpty();
        }
    std::array<int, kMaxColumns> keep{};
    int c = 0;
    for (int i = 0; i < kMaxColumns; ++i)
        if (occupied[i]) keep[c++] = i;
    // keep is increasing with keep[j] >= j, so cells only move left and none is overwritten before
    // it is read.
    if (c < kMaxColumns) {
        for (Line& line : lines) {
            for (int j = 0; j < c; ++j) {
                const int from = keep[j];
                if (from == j) continue;
                line.columns[j] = std::move(line.columns[from]);
                line.widths[j] = line.widths[from];
            }
            for (int j = c; j < kMaxColumns; ++j) {
                line.columns[j].clear();
                line.widths[j] = 0;
            }
        }
        for (int j = 0; j < kMaxColumns; ++j)
            maxWidths[j] = j < c ? maxWidths[keep[j]] : 0;
    }

    const ListSettings& s = job.settings;
    const int storedColumns = std::clamp(s.columnCount, 0, kMaxColumns);
    // An append may not bring more occupied columns than the list already has; every raw line
    // whose split made more cells than that count is returned for the details view.
    if (job.append && c > storedColumns) {
        TextImportResult r = fail(QString::asprintf(kWiderThanLayout, storedColumns));
        for (const Line& line : lines)
            if (line.rawColumns > storedColumns) r.tooManyColumns.append(line.raw);
        return r;
    }

    // Phase 3: join, check, drop duplicates.
    const int used = job.append ? storedColumns : c;
    const QString separator = FixedText(s.tabReplacement);
    std::array<int, kMaxColumns> targets{};
    int total = 0;
    for (int i = 0; i < used; ++i) {
        targets[i] = job.append ? s.columnMaxWidths[i] : maxWidths[i];
        total += targets[i];
    }
    // Padding applies only with alignment switched on and when it can matter: more than one
    // column, or one column not aligned left.
    const bool padding = s.alignColumns != 0 && (used > 1 || s.columnAlign[0] != kColumnLeft);

    result.entries.reserve(lines.size());
    EntryIndex index(job.existing, result.entries, job.existing.size() + lines.size());
    if (job.append)
        for (std::size_t i = 0; i < job.existing.size(); ++i) index.AddExisting(i);
    EntryWidthMeter meter;
    if (job.append) {
        result.widestText = FixedText(s.longestLine);
        result.widestWidth = result.widestText.isEmpty() ? 0 : meter.Measure(result.widestText);
    }

    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (progress.cancel) return cancelled();
        ++progress.done;
        const Line& line = lines[k];
        if (line.empty) continue;

        std::array<int, kMaxColumns> pads{};
        if (padding && !job.append) {
            // For a new list every cell is padded to its column's maximum, so the pad is never
            // negative.
            for (int i = 0; i < used; ++i)
                pads[i] = targets[i] - line.widths[i];
        } else if (padding) {
            // When appending, a cell may be wider than its stored target, so padding follows the
            // running shortfall out of a budget of total minus line width. Example: targets 4 and
            // 4, widths 6 and 1, budget 1; the first cell is already ahead, and the second trails
            // 8 by 1 and gets 1 space.
            int lineWidth = 0;
            for (int i = 0; i < used; ++i) lineWidth += line.widths[i];
            if (lineWidth < total) {
                int budget = total - lineWidth;
                int d = 0, e = 0;
                for (int i = 0; i < used && budget > 0; ++i) {
                    d += targets[i];
                    e += line.widths[i];
                    if (e < d) {
                        const int give = std::min(budget, d - e);
                        pads[i] = give;
                        e += give;
                        budget -= give;
                    }
                }
            }
        }

        QString text;
        std::array<ColumnSpan, kMaxColumns> spans{};
        for (int i = 0; i < used; ++i) {
            if (i > 0) text += separator;
            const qsizetype start = text.size();
            text += PadColumn(line.columns[i], pads[i], s.columnAlign[i]);
            // Each span holds the cell's start and end in the joined text, clamped to 255 to fit a
            // byte.
            spans[i] = ColumnSpan{static_cast<uint8_t>(std::min<qsizetype>(start, 255)),
                                                            static_cast<uint8_t>(std::min<qsizetype>(text.size(), 255))};
        }
        // The limit applies to the padded, joined text, so padding and separators can make a short
        // line fail the whole import.
        if (text.size() > kMaxEntryText)
            return fail(QString::asprintf(kJoinedTooLong, kMaxEntryText, int(k + 1), text.toUtf8().constData()));

        ParticipantEntry entry = MakeEntry(text);
        for (int i = 0; i < used; ++i) {
            entry.columnWidths[i] = static_cast<uint16_t>(line.widths[i]);
            entry.columnSpans[i] = spans[i];
        }
        // Duplicates are checked against entries accepted earlier in this import and, when
        // appending, against the existing list added to the index above; a duplicate's raw line is
        // reported and no entry is made.
        const std::size_t key = EntryIndex::KeyOf(entry);
        if (index.Contains(entry, key)) {
            result.duplicates.append(line.raw);
            continue;
        }
        // When appending, the widest text starts from the stored longest line, so it changes only
        // if a new entry measures wider.
        const double width = meter.Measure(text);
        if (width > result.widestWidth) {
            result.widestWidth = width;
            result.widestText = text;
        }
        result.entries.push_back(entry);
        index.AddAccepted(result.entries.size() - 1, key);
    }

    result.code = 1;
    // A new list reports its compacted count and maxima; an append reports the stored ones
    // unchanged.
    result.columnCount = job.append ? storedColumns : c;
    for (int i = 0; i < kMaxColumns; ++i)
        result.columnMaxWidths[i] =
            static_cast<uint16_t>(job.append ? s.columnMaxWidths[i] : maxWidths[i]);
    return result;
}

void ApplyTextImport(const TextImportJob& job, const TextImportResult& result, ListSettings& settings,
                     EntryList& participants) {
    if (job.append) {
        // An append adds the new entries after the existing ones and changes only the longest line
        // among the settings.
        participants.insert(participants.end(), result.entries.begin(), result.entries.end());
        SetFixedText(settings.longestLine, result.widestText);
        return;
    }
    // The alignment choices made for this import are kept with the list.
    settings.alignColumns = job.settings.alignColumns;
    std::copy(std::begin(job.settings.columnAlign), std::end(job.settings.columnAlign), settings.columnAlign);
    std::copy(std::begin(job.settings.tabReplacement), std::end(job.settings.tabReplacement), settings.tabReplacement);
    // A replacing import also takes the new entries and column layout, and resets numberList and
    // lineWidthRatio to 0.
    participants = result.entries;
    settings.columnCount = result.columnCount;
    for (int i = 0; i < kMaxColumns; ++i) settings.columnMaxWidths[i] = result.columnMaxWidths[i];
    SetFixedText(settings.longestLine, result.widestText);
    settings.numberList = 0;
    settings.lineWidthRatio = 0;
}
