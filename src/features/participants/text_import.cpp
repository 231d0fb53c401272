/*
 * Turns lines of Tab-separated text into participant entries. RunTextImport first splits each line
 * into trimmed cells and measures their widths in character cells. It then removes column
 * positions that are empty in every line. Finally it pads and joins each line's cells with the
 * settings' Tab replacement, rejects lines that end up too long, and skips duplicates through an
 * EntryIndex. A first import derives the column widths from the text; an append must fit the
 * stored column count and pads against the stored widths. Failure returns code -1 with no entries
 * and cancellation returns code 0; ApplyTextImport writes a code-1 result into the list and
 * settings.
 */
#include "features/participants/text_import.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/trim_text.h"
#include "features/kit/field_check.h"
#include "features/participants/entry_index.h"
#include "media/fonts.h"
#include "model/list_sizing.h"

namespace {

constexpr const char* kTooManyColumns = "导入失败，未导入任何名单　　　　　   \n\n一行最多 %d 列 (含空列)，第 %d 行超出：  \"%s\"\n ";
constexpr const char* kUnprintable = "导入失败，未导入任何名单　　　　　   \n\n第 %d 行，含不可打印字符：\n\"%s\"\n ";
constexpr const char* kWiderThanLayout = "导入失败，未追加任何名单：　　　　　　　 \n不可超出之前的列数 (%d列)，包括空列在内\n\n( 点确定后，查看详情 )\n ";
constexpr const char* kJoinedTooLong = "导入失败，未导入任何名单\n\n每行限 %d 个字，第 %d 行，列处理后超出：\n\"%s\"";
// Said after kJoinedTooLong when the line fits without the alignment's spaces.
constexpr const char* kAlignmentPushedOver =
    "\n\n不对齐时这一行只有 %d 个字，是列对齐补的空格使它超出：第 %d 列都补齐到第 %d 行那么宽。\n"
    "建议关闭列对齐 ({下一步} > 取消 \"启用列对齐\")，或简化第 %d 行。";
constexpr const char* kStoredAlignmentPushedOver =
    "\n\n不对齐时这一行只有 %d 个字，是按名单原有的列宽补的空格使它超出。\n建议简化这一行。";

// The append form of a failure names what failed: nothing was appended.
QString FailureText(const QString& text, bool append) {
    // The replaced phrase occurs in kTooManyColumns, kUnprintable and kJoinedTooLong;
    // kWiderThanLayout already uses the append wording.
    if (!append) return text;
    QString t = text;
    return t.replace(QStringLiteral("导入失败，未导入任何名单"), QStringLiteral("导入失败，未追加任何名单"));
}

// Binary search over sorted, disjoint ranges; a code point inside any range counts as two cells.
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
    // Everything below the first range is narrow, so no search is needed.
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

// Width in monospace cells. Combining and enclosing marks and format characters take none, wide
// characters take two, and all others take one. For example, 'A' is 1, 中 is 2, and U+0301 is 0.
int CellsOf(char32_t c) {
    if (c < 0x300) return 1;  // Latin fast path (controls never reach here)
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return 0;
    default:
        return IsWide(c) ? 2 : 1;
    }
}

// One input line after phase 1. Columns and widths are indexed by position and later compacted.
// rawColumns counts cells before empty positions are removed, and empty stays true only if every
// cell trims to nothing.
struct Line {
    QString raw;
    std::array<QString, kMaxColumns> columns;
    std::array<int, kMaxColumns> widths{};
    int rawColumns = 0;
    bool empty = true;
};

}  // namespace

// Spans record each column's start and end offsets in the joined text, capped at 255 to fit a
// byte. For example, with a one-character separator and no pads, "Li" and "Sales" join to "Li
// Sales" with spans {0,2} and {3,8}.
JoinedLine JoinColumns(const std::array<QString, kMaxColumns>& columns, const std::array<int, kMaxColumns>& pads,
                       int count, const ListSettings& settings) {
    const QString separator = FixedText(settings.tabReplacement);
    JoinedLine joined;
    for (int i = 0; i < count; ++i) {
        if (i > 0) joined.text += separator;
        const qsizetype start = joined.text.size();
        joined.text += PadColumn(columns[size_t(i)], pads[size_t(i)], settings.columnAlign[i]);
        joined.spans[size_t(i)] = ColumnSpan{static_cast<uint8_t>(std::min<qsizetype>(start, 255)),
                                             static_cast<uint8_t>(std::min<qsizetype>(joined.text.size(), 255))};
    }
    return joined;
}

bool PadsColumns(const ListSettings& settings, int columns) {
    // Padding needs alignment switched on, and either several columns or a single column that is
    // not left-aligned.
    return settings.alignColumns != 0 && (columns > 1 || settings.columnAlign[0] != kColumnLeft);
}

// For each column, the target is the largest width among the rows. The average is taken only over
// nonzero widths, so empty cells do not lower it. With byOthers, any width that IsLongWidth judges
// long against that average is skipped, so it does not set the target.
std::array<int, kMaxColumns> ColumnTargets(const std::vector<std::array<int, kMaxColumns>>& widths, int columns,
                                           bool byOthers) {
    std::array<int, kMaxColumns> targets{};
    for (int i = 0; i < columns; ++i) {
        long long sum = 0, count = 0;
        for (const auto& w : widths)
            if (w[size_t(i)] > 0) {
                sum += w[size_t(i)];
                ++count;
            }
        const int average = count > 0 ? int(sum / count) : 0;
        for (const auto& w : widths) {
            const int width = w[size_t(i)];
            if (byOthers && IsLongWidth(width, average)) continue;
            targets[size_t(i)] = std::max(targets[size_t(i)], width);
        }
    }
    return targets;
}

// Counts cells per code point, treating a surrogate pair as one. The total is capped at two per
// UTF-16 unit. A floor of 0.15 per unit, rounded, keeps mostly zero-width text from measuring 0.
// For example, ten zero-width units give a floor of 1.5, so the result is 2, and "中文AB" gives 6.
int ColumnCellWidth(const QString& text) {
    const qsizetype length = text.size();
    if (length == 0) return 0;
    long long cells = 0;
    for (qsizetype i = 0; i < length; ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < length && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
            ++i;
        }
        cells += CellsOf(c);
    }
    cells = std::min<long long>(cells, 2 * length);
    const double floor = 0.15 * static_cast<double>(length);
    if (floor > static_cast<double>(cells)) return static_cast<int>(std::floor(floor + 0.5));
    return static_cast<int>(cells);
}

// metrics_ is rebuilt after the font is made bold at 16 pt, because QFontMetricsF keeps the font
// it was given. The line spacing becomes the unit of every measurement.
EntryWidthMeter::EntryWidthMeter() : font_(kEmbeddedFixedFamily), metrics_(font_) {
    font_.setBold(true);
    font_.setPointSizeF(16);
    font_.setStyleStrategy(QFont::PreferAntialias);
    metrics_ = QFontMetricsF(font_);
    height_ = metrics_.lineSpacing();
}

// Returns width in line heights, clamped between length/10 and length; an empty string gives 2.
// For example, four characters spanning 2.4 heights give max(0.4, min(4, 2.4)) = 2.4.
double EntryWidthMeter::Measure(const QString& text) {
    const qsizetype length = text.size();
    if (length == 0) return 2;
    double width = 0;
    bool simple = true;
    for (QChar c : text) {
        if (c.isSurrogate()) {
            simple = false;
            break;
        }
        // Advances are cached in blocks of 256 keyed by the high byte of the code unit, and -1
        // marks a slot not yet measured.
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
    // A width or height of 1 or less falls back to 3, and the clamp below still applies.
    const double w = (width > 1 && height_ > 1) ? width / height_ : 3;
    const double len = static_cast<double>(length);
    return std::max(len / 10, std::min(len, w));
}

double EntryDisplayWidth(const QString& text) {
    // Each thread gets its own meter and cache, since Measure writes advances_ without any
    // locking.
    thread_local EntryWidthMeter meter;
    return meter.Measure(text);
}

// Right alignment puts the spaces before the text, and both-ends alignment spreads them between
// characters. Any other alignment appends them. A non-positive count returns the text as it is.
QString PadColumn(const QString& text, int spaces, int align) {
    if (spaces <= 0) return text;
    const QString pad(spaces, u' ');
    if (align == kColumnRight) return pad + text;
    if (align != kColumnBothEnds) return text + pad;
    // Spread over the gaps between characters, never inside a surrogate pair.
    std::vector<qsizetype> starts;
    // Records where each character starts, skipping a low surrogate that follows a high one.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text.at(i).isLowSurrogate() || i == 0 || !text.at(i - 1).isHighSurrogate()) starts.push_back(i);
    const int gaps = static_cast<int>(starts.size()) - 1;
    if (gaps <= 0) return text + pad;
    QString out;
    out.reserve(text.size() + spaces);
    // Each gap gets spaces/gaps spaces, and the first spaces%gaps gaps get one more. For example,
    // "ABC" with 5 spaces becomes "A   B  C".
    for (int g = 0; g <= gaps; ++g) {
        const qsizetype end = g < gaps ? starts[g + 1] : text.size();
        out += QStringView(text).mid(starts[g], end - starts[g]);
        if (g < gaps) out += QString(spaces / gaps + (g < spaces % gaps ? 1 : 0), u' ');
    }
    return out;
}

// CR, LF and CRLF each end one line. A final break adds no empty last line, but blank lines
// between breaks are kept: "a\r\n\nb\n" gives "a", "" and "b".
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

// Returns the index of the first line longer than maxChars UTF-16 units, or -1.
int FirstLongLine(const QStringList& lines, int maxChars) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].size() > maxChars) return static_cast<int>(i);
    return -1;
}

int ImportLineLimit(bool append, int currentEntries) {
    // When appending, returns the room left under kMaxParticipants, never below 0.
    return append ? std::max(0, kMaxParticipants - currentEntries) : kMaxParticipants;
}

TextImportResult RunTextImport(const TextImportJob& job, ImportProgress& progress) {
    TextImportResult result;
    // Both exits reset result, so no entries gathered before a failure or cancel are returned.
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
        // Cut first: every width below is taken from the line as it is imported.
        line.raw = job.lines[static_cast<qsizetype>(k)].left(kMaxEntryText);
        // A Tab at the very end opens no further column.
        QStringView rest(line.raw);
        if (rest.endsWith(u'\t')) rest.chop(1);
        int column = 0;
        for (;;) {
            const qsizetype tab = rest.indexOf(u'\t');
            // The check runs before a cell is stored, so the first cell beyond kMaxColumns fails
            // the whole import.
            if (column == kMaxColumns)
                return fail(QString::asprintf(kTooManyColumns, kMaxColumns, int(k + 1), line.raw.toUtf8().constData()));
            // Adjacent Tabs give an empty cell that still holds its position.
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
            line.widths[i] = ColumnCellWidth(cell);
            if (!cell.isEmpty()) line.empty = false;
        }
        // Each line is counted here and again in phase 3.
        ++progress.done;
    }

    // Phase 2: column layout. Positions empty in every line go away; emptiness
    // is the text's, not its width (a few zero-width characters measure 0).
    std::array<int, kMaxColumns> maxWidths{};
    std::array<bool, kMaxColumns> occupied{};
    for (const Line& line : lines)
        for (int i = 0; i < kMaxColumns; ++i) {
            maxWidths[i] = std::max(maxWidths[i], line.widths[i]);
            occupied[i] = occupied[i] || !line.columns[i].isEmpty();
        }
    // keep lists the surviving positions in order and c is their count. For example, if only
    // positions 0 and 2 are used, then keep is {0,2} and position 2 moves to 1.
    std::array<int, kMaxColumns> keep{};
    int c = 0;
    for (int i = 0; i < kMaxColumns; ++i)
        if (occupied[i]) keep[c++] = i;
    // Moving forward in order is sound because keep[j] >= j, so no source is overwritten before it
    // is read.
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
    // Offending lines are listed by their raw cell count, taken before empty positions were
    // removed.
    if (job.append && c > storedColumns) {
        TextImportResult r = fail(QString::asprintf(kWiderThanLayout, storedColumns));
        for (const Line& line : lines)
            if (line.rawColumns > storedColumns) r.tooManyColumns.append(line.raw);
        return r;
    }

    // Phase 3: join, check, drop duplicates.
    const int used = job.append ? storedColumns : c;
    std::array<int, kMaxColumns> targets{};
    if (job.append) {
        for (int i = 0; i < used; ++i) targets[size_t(i)] = s.columnMaxWidths[i];
    } else if (SizesNamesByOthers(s)) {
        // A few much longer values stick out instead of widening every line.
        std::vector<std::array<int, kMaxColumns>> widths;
        widths.reserve(lines.size());
        // Empty lines are left out, so they do not pull the averages down.
        for (const Line& line : lines)
            if (!line.empty) widths.push_back(line.widths);
        targets = ColumnTargets(widths, used, true);
    } else {
        for (int i = 0; i < used; ++i) targets[size_t(i)] = maxWidths[size_t(i)];
    }
    // The sum of the targets is each line's padding goal when appending.
    int total = 0;
    for (int i = 0; i < used; ++i) total += targets[size_t(i)];
    const bool padding = PadsColumns(s, used);
    result.entries.reserve(lines.size());
    // When appending, the existing entries are indexed first, so new lines that repeat them count
    // as duplicates.
    EntryIndex index(job.existing, result.entries, job.existing.size() + lines.size());
    if (job.append)
        for (std::size_t i = 0; i < job.existing.size(); ++i) index.AddExisting(i);
    EntryWidthMeter meter;
    if (job.append) {
        // Starts from the stored longest line, so an append can only replace it with a wider one.
        result.widestText = FixedText(s.longestLine);
        result.widestWidth = result.widestText.isEmpty() ? 0 : meter.Measure(result.widestText);
    }

    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (progress.cancel) return cancelled();
        ++progress.done;
        const Line& line = lines[k];
        if (line.empty) continue;

        std::array<int, kMaxColumns> pads{};
        // A cell wider than its target gets a negative pad, which PadColumn treats as none.
        if (padding && !job.append) {
            for (int i = 0; i < used; ++i)
                pads[i] = targets[i] - line.widths[i];
        } else if (padding) {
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

        const JoinedLine joined = JoinColumns(line.columns, pads, used, s);
        const QString& text = joined.text;
        if (text.size() > kMaxEntryText) {
            QString message = QString::asprintf(kJoinedTooLong, kMaxEntryText, int(k + 1), text.toUtf8().constData());
            // Rejoining without pads tells whether alignment alone pushed the line over the limit.
            const qsizetype unpadded = JoinColumns(line.columns, {}, used, s).text.size();
            if (unpadded <= kMaxEntryText) {
                if (job.append) {
                    message += QString::asprintf(kStoredAlignmentPushedOver, int(unpadded));
                } else {
                    // Name the column padded most and the line that sets its width.
                    int column = 0;
                    for (int i = 1; i < used; ++i)
                        if (pads[size_t(i)] > pads[size_t(column)]) column = i;
                    std::size_t widest = 0;
                    // Finds the first line whose width in that column equals the target.
                    while (widest < lines.size() && lines[widest].widths[size_t(column)] != targets[size_t(column)])
                        ++widest;
                    message += QString::asprintf(kAlignmentPushedOver, int(unpadded), column + 1, int(widest + 1),
                                                 int(widest + 1));
                }
            }
            return fail(message);
        }
        const std::array<ColumnSpan, kMaxColumns>& spans = joined.spans;

        ParticipantEntry entry = MakeEntry(text);
        for (int i = 0; i < used; ++i) {
            // Each entry keeps its own cell widths and spans for later layout.
            entry.columnWidths[i] = static_cast<uint16_t>(line.widths[i]);
            entry.columnSpans[i] = spans[i];
        }
        // The key is computed once and used for both the lookup and the insertion.
        const std::size_t key = EntryIndex::KeyOf(entry);
        if (index.Contains(entry, key)) {
            result.duplicates.append(line.raw);
            continue;
        }
        // The widest line is chosen by display width, not by character count.
        const double width = meter.Measure(text);
        if (width > result.widestWidth) {
            result.widestWidth = width;
            result.widestText = text;
        }
        result.entries.push_back(entry);
        index.AddAccepted(result.entries.size() - 1, key);
    }

    result.code = 1;
    result.columnCount = job.append ? storedColumns : c;
    // An append keeps the stored widths. A first import records the padded targets when it pads,
    // and the raw maximum widths otherwise.
    for (int i = 0; i < kMaxColumns; ++i)
        result.columnMaxWidths[i] = static_cast<uint16_t>(
            job.append ? s.columnMaxWidths[i] : (i < used && padding ? targets[size_t(i)] : maxWidths[size_t(i)]));
    return result;
}

void ApplyTextImport(const TextImportJob& job, const TextImportResult& result, ListSettings& settings,
                     EntryList& participants) {
    // An append only adds entries and the longest line. A first import replaces the list and takes
    // alignment from the job's settings and the column layout from the result.
    if (job.append) {
        participants.insert(participants.end(), result.entries.begin(), result.entries.end());
        SetFixedText(settings.longestLine, result.widestText);
        return;
    }
    // The alignment choices made for this import are kept with the list.
    settings.alignColumns = job.settings.alignColumns;
    std::copy(std::begin(job.settings.columnAlign), std::end(job.settings.columnAlign), settings.columnAlign);
    std::copy(std::begin(job.settings.tabReplacement), std::end(job.settings.tabReplacement), settings.tabReplacement);
    participants = result.entries;
    settings.columnCount = result.columnCount;
    for (int i = 0; i < kMaxColumns; ++i) settings.columnMaxWidths[i] = result.columnMaxWidths[i];
    SetFixedText(settings.longestLine, result.widestText);
    settings.numberList = 0;
    settings.lineWidthRatio = 0;
}

namespace {

// Column names a spreadsheet's first row holds. A cell is a column name when
// it is one of these, or one with a short word before or after it (员工姓名,
// 手机号码, Staff ID).
const char16_t* const kHeaderWords[] = {
    u"姓名", u"名字", u"部门", u"工号", u"序号", u"编号", u"手机", u"电话", u"号码", u"职务", u"职位",
    u"岗位", u"单位", u"公司", u"组别", u"分组", u"座号", u"座位", u"桌号", u"备注", u"性别", u"邮箱",
    u"name", u"dept", u"dept.", u"department", u"no", u"no.", u"id", u"phone", u"mobile", u"tel",
    u"title", u"email", u"company", u"team", u"group", u"seat",
};

// Case-folds the cell and drops trailing ASCII or full-width colons. Any digit rejects the cell. A
// cell starting with a Latin character is split into at most three words, one of which must equal
// a header word. Other cells must start or end with a non-Latin header word and be at most two
// characters longer: 员工姓名 ends with 姓名, and 4 ≤ 2+2.
bool IsHeaderCell(const QString& cell) {
    QString c = cell.toCaseFolded();
    while (!c.isEmpty() && (c.back() == u':' || c.back() == u'：')) c.chop(1);
    if (c.isEmpty()) return false;
    // 手机01, 手机02: prizes rolled in a supermarket draw, not a header.
    for (QChar ch : c)
        if (ch.isDigit()) return false;
    const bool latin = c.at(0).unicode() < 0x80;
    if (latin) {
        // Word by word: "Staff ID", "Employee Name"; at most three words.
        const QStringList words = c.split(u' ', Qt::SkipEmptyParts);
        if (words.size() > 3) return false;
        for (const QString& w : words)
            for (const char16_t* header : kHeaderWords)
                if (w == QStringView(header)) return true;
        return false;
    }
    for (const char16_t* header : kHeaderWords) {
        const QStringView h(header);
        // Latin header words are matched word by word above, never by prefix or suffix.
        if (h.at(0).unicode() < 0x80) continue;
        if (c.size() <= h.size() + 2 && (c.startsWith(h) || c.endsWith(h))) return true;
    }
    return false;
}

}  // namespace

bool LooksLikeHeaderLine(const QString& line) {
    int cells = 0, headers = 0;
    for (const QString& column : line.split(u'\t')) {
        const QString cell = TrimText(column);
        if (cell.isEmpty()) continue;
        ++cells;
        if (IsHeaderCell(cell)) ++headers;
    }
    // Most of its cells name columns: one department called 研发部门 beside a
    // person's name is still a participant.
    return headers > 0 && 2 * headers > cells;
}

int FirstFilledLine(const QStringList& lines) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!TrimText(QString(lines[i]).replace(u'\t', u' ')).isEmpty()) return int(i);
    return -1;
}
