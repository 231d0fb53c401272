/*
 * Turns the number-generation fields into a checked range, writes that range out as text lines,
 * removes lines that hold an unlucky substring, and converts lines into single-column participant
 * entries. CheckNumberFields produces the NumberRange that NumberLine and GenerateNumbers use.
 * RunNumberImport reads only its job copy and a progress record, and ApplyNumberImport is the step
 * that writes a successful result into the settings and the list. A cancelled run returns a
 * default result with code 0, and an overlong line returns code -1 with only the error set.
 */
#include "features/participants/number_gen.h"

#include "platform/trim_text.h"
#include "features/kit/field_check.h"
#include "features/participants/entry_index.h"
#include "features/participants/text_import.h"

namespace {

constexpr const char* kSmallestInvalid = "{最小号码} 输入无效\n ";
constexpr const char* kLargestInvalid = "{最大号码} 输入无效\n ";
constexpr const char* kLargestBelowSmallest = "要求：\n最大号码 ≥ 最小号码";
constexpr const char* kStepInvalid = "{号码间隔} 输入无效\n ";
constexpr const char* kPrefixUnprintable = "{号码前缀} 无效：\n含不可打印字符";
constexpr const char* kSuffixUnprintable = "{号码后缀} 无效：\n含不可打印字符";
constexpr const char* kPrefixTooLong = "{号码前缀} 不可超出47个字\n ";
constexpr const char* kSuffixTooLong = "{号码后缀} 不可超出47个字\n ";
constexpr const char* kWidthInvalid = "{号码宽度} 输入无效\n ";
// The %d and %s slots are filled by QString::asprintf, and every %s argument is passed as UTF-8
// bytes.
constexpr const char* kRemovedAtEnd = "共删除 %d 行　　　　　　  \n号码末尾：\"%s\"";
constexpr const char* kRemovedAnywhere = "共删除 %d 行　　　　　　  \n任意位置：\"%s\"";
constexpr const char* kLineTooLong = "导入失败，未导入任何名单\n\n第 %d 行，不可超出 95 个字： \"%s\"";
constexpr const char* kLineTooLongAppend = "导入失败，未追加任何名单\n\n第 %d 行，不可超出 95 个字： \"%s\"";
constexpr const char* kStoppedAtLimit = "名单已达 8 万条上限，只导入了前 %d 行。\n ";

// The templates hold non-ASCII text, so they are decoded as UTF-8 rather than as Latin-1.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// The checks stop at the first bad field and return its refusal, leaving *range untouched; only a
// full pass writes *range. Largest is compared with smallest before step is read, so with smallest
// 10 and largest 5 the refusal names the largest field even if step is also bad.
FieldError CheckNumberFields(const NumberFields& fields, NumberRange* range) {
    NumberRange r;
    if (!ReadIntField(fields.smallest, false, &r.smallest)) return Refuse(kNumberSmallest, Text(kSmallestInvalid));
    if (!ReadIntField(fields.largest, false, &r.largest)) return Refuse(kNumberLargest, Text(kLargestInvalid));
    if (r.largest < r.smallest) return Refuse(kNumberLargest, Text(kLargestBelowSmallest));
    // Step must be at least 1, or the generation loop would not advance.
    if (!ReadIntField(fields.step, false, &r.step) || r.step < 1) return Refuse(kNumberStep, Text(kStepInvalid));
    // Trimming happens before the checks, so the 47 limit counts only the text that is kept,
    // measured in UTF-16 units.
    r.prefix = TrimText(fields.prefix);
    r.suffix = TrimText(fields.suffix);
    if (HasControlChar(r.prefix)) return Refuse(kNumberPrefix, Text(kPrefixUnprintable));
    if (HasControlChar(r.suffix)) return Refuse(kNumberSuffix, Text(kSuffixUnprintable));
    if (r.prefix.size() > kMaxAffix) return Refuse(kNumberPrefix, Text(kPrefixTooLong));
    if (r.suffix.size() > kMaxAffix) return Refuse(kNumberSuffix, Text(kSuffixTooLong));
    // Without a fixed width the width is 1, which pads nothing, so 7 prints as 7.
    r.width = 1;
    if (fields.fixedWidth) {
        qint64 w = 0;
        // A width of 1 to 18 is accepted; with width 3, the number 7 becomes 007.
        if (!ReadIntInRange(fields.width, 1, 18, &w)) return Refuse(kNumberWidth, Text(kWidthInvalid));
        r.width = static_cast<int>(w);
    }
    *range = r;
    return {};
}

// A negative number keeps its sign in front of the padding, so -5 at width 3 gives -005.
QString NumberLine(const NumberRange& range, qint64 n) {
    // The precision form zero-pads to at least `width` digits.
    return range.prefix + QString::asprintf("%.*lld", range.width, static_cast<long long>(n)) + range.suffix;
}

// The box's existing lines are counted against the limit before each number. With 79998 lines
// already in the box and a limit of 80000, two lines are made, and limitReached is set when a
// third number is still due.
NumberRun GenerateNumbers(const NumberRange& range, int linesInBox, int limit) {
    NumberRun run;
    // The last number may fall short of largest: smallest 1, largest 10 and step 4 give 1, 5 and
    // 9.
    for (qint64 n = range.smallest; n <= range.largest; n += range.step) {
        if (linesInBox + run.lines.size() >= limit) {
            run.limitReached = true;
            break;
        }
        run.lines.append(NumberLine(range, n));
    }
    return run;
}

int FilterUnlucky(QStringList& lines, const QString& text, bool anywhere) {
    int removed = 0;
    // The loop walks backwards so that removeAt does not shift the indices still to be visited.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString& line = lines[i];
        // An empty text matches every line in both modes.
        const bool hit = anywhere ? line.contains(text, Qt::CaseInsensitive) : line.endsWith(text, Qt::CaseInsensitive);
        if (hit) {
            lines.removeAt(i);
            ++removed;
        }
    }
    return removed;
}

QString FilterResultText(int removed, const QString& text, bool anywhere) {
    return QString::asprintf(anywhere ? kRemovedAnywhere : kRemovedAtEnd, removed, text.toUtf8().constData());
}

// In append mode the existing entries are indexed first, so a line equal to one already in the
// list counts as a duplicate. Each accepted entry is also added to the index, which catches lines
// repeated within the job.
NumberImportResult RunNumberImport(const NumberImportJob& job, ImportProgress& progress) {
    NumberImportResult result;
    const std::size_t already = job.append ? job.existing.size() : 0;
    result.entries.reserve(static_cast<std::size_t>(job.lines.size()));
    EntryIndex index(job.existing, result.entries, already + static_cast<std::size_t>(job.lines.size()));
    if (job.append)
        for (std::size_t i = 0; i < job.existing.size(); ++i) index.AddExisting(i);
    EntryWidthMeter meter;
    // The widest line is seeded with the stored one, so an appended line replaces it only when it
    // measures wider.
    if (job.append && !job.storedLongest.isEmpty()) {
        result.widestText = job.storedLongest;
        result.widestWidth = meter.Measure(job.storedLongest);
    }

    for (qsizetype k = 0; k < job.lines.size(); ++k) {
        // Cancelling discards everything made so far.
        if (progress.cancel) return NumberImportResult{};
        // In append mode the cap also counts the existing list. The notice reports k, the number
        // of lines read, duplicates included.
        if (already + result.entries.size() >= static_cast<std::size_t>(kMaxParticipants)) {
            result.notice = QString::asprintf(kStoppedAtLimit, static_cast<int>(k));
            break;
        }
        const QString& line = job.lines[k];
        // A single overlong line fails the whole import and is reported by its 1-based line
        // number, so nothing partial is returned.
        if (line.size() > kMaxEntryText) {
            NumberImportResult failed;
            failed.code = -1;
            failed.error = QString::asprintf(job.append ? kLineTooLongAppend : kLineTooLong, static_cast<int>(k + 1),
                                             line.toUtf8().constData());
            return failed;
        }
        ParticipantEntry entry = MakeEntry(line);
        const std::size_t key = EntryIndex::KeyOf(entry);
        if (index.Contains(entry, key)) {
            result.duplicates.append(line);
        } else {
            // The cell width goes into column 0 of the entry and into the running maximum, which
            // ApplyNumberImport later writes into the settings.
            const int cells = ColumnCellWidth(line);
            entry.columnWidths[0] = static_cast<uint16_t>(cells);
            result.maxCellWidth = std::max(result.maxCellWidth, cells);
            const double width = meter.Measure(line);
            if (width > result.widestWidth) {
                result.widestWidth = width;
                result.widestText = line;
            }
            result.entries.push_back(entry);
            index.AddAccepted(result.entries.size() - 1, key);
        }
        // Duplicates advance the progress as well.
        ++progress.done;
    }
    result.code = 1;
    return result;
}

void ApplyNumberImport(const NumberImportJob& job, const NumberImportResult& result, ListSettings& settings,
                       EntryList& participants) {
    // Appending keeps the other settings and can only raise the column-0 width.
    if (job.append) {
        participants.insert(participants.end(), result.entries.begin(), result.entries.end());
        if (result.maxCellWidth > settings.columnMaxWidths[0])
            settings.columnMaxWidths[0] = static_cast<uint16_t>(result.maxCellWidth);
        SetFixedText(settings.longestLine, result.widestText);
        return;
    }
    participants = result.entries;
    settings.numberList = 1;
    settings.columnCount = 1;
    // All column widths are zeroed before column 0 is set, so widths left over from an earlier
    // multi-column list do not survive.
    std::fill(std::begin(settings.columnMaxWidths), std::end(settings.columnMaxWidths), uint16_t{0});
    settings.columnMaxWidths[0] = static_cast<uint16_t>(result.maxCellWidth);
    SetFixedText(settings.longestLine, result.widestText);
    settings.lineWidthRatio = 0;
}
