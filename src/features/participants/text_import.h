// Pasted text to participant entries: lines split at Tabs into at most eight
// columns, columns trimmed and checked, empty column positions removed,
// columns padded with spaces so they line up, joined with the separator, and
// duplicates dropped. Runs on the import worker; every input is owned by the
// job so the dialog's data is untouched until the result is applied.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

#include "model/records.h"
#include "features/kit/import_worker.h"

enum ColumnAlignMode : int { kColumnLeft = 0, kColumnRight = 1, kColumnBothEnds = 2 };

// Width of a text in half-width cells of a fixed-pitch font: East Asian wide
// and fullwidth characters take two cells, combining and zero-width marks
// none, everything else one; never less than 0.15 x length (rounded).
int ColumnCellWidth(const QString& text);

// Width of an entry as the stage draws it, in multiples of the font height
// (bold fixed-pitch embedded face); 2 for an empty text.
double EntryDisplayWidth(const QString& text);

// EntryDisplayWidth with a cache of character advances, for measuring many
// entries on one thread.
class EntryWidthMeter {
public:
    EntryWidthMeter();
    double Measure(const QString& text);

private:
    QFont font_;
    QFontMetricsF metrics_;
    double height_ = 0;
    // Per UTF-16 unit, in blocks of 256 made when a unit of the block is first
    // met (a name uses a few blocks; all 65,536 would be 256 KB to fill per
    // import); negative = not measured yet.
    std::array<std::unique_ptr<float[]>, 256> advances_;
};

// Pads a column with `spaces` U+0020: after it (left), before it (right), or
// spread over the gaps between its characters (both ends).
QString PadColumn(const QString& text, int spaces, int align);

// A line's columns padded and joined with the list's separator, and where
// each column lies in the joined text.
struct JoinedLine {
    QString text;
    std::array<ColumnSpan, kMaxColumns> spans{};
};
JoinedLine JoinColumns(const std::array<QString, kMaxColumns>& columns, const std::array<int, kMaxColumns>& pads,
                       int count, const ListSettings& settings);
// Whether an import pads the columns of a list with that many columns.
bool PadsColumns(const ListSettings& settings, int columns);
// The width each column is padded to: its widest value, or with byOthers the
// widest value that is not long by the uneven-length rule.
std::array<int, kMaxColumns> ColumnTargets(const std::vector<std::array<int, kMaxColumns>>& widths, int columns,
                                           bool byOthers);

// A first line that holds column names (姓名, 部门, Name, ...) rather than a participant.
bool LooksLikeHeaderLine(const QString& line);
// The first line that is not blank, or -1.
int FirstFilledLine(const QStringList& lines);

// The lines of the paste box, split at CR LF, CR or LF. A line break at the
// very end does not start another line.
QStringList SplitBoxLines(const QString& text);
// Index of the first line longer than maxChars, or -1.
int FirstLongLine(const QStringList& lines, int maxChars);

// How many lines an import may take: 80000 for a first import, the room left
// in the list when appending.
int ImportLineLimit(bool append, int currentEntries);

struct TextImportJob {
    QStringList lines;  // as pasted: each is cut to 95 characters before its columns are measured
    bool append = false;
    ListSettings settings;  // alignment, separator; in append mode also the stored layout
    EntryList existing;     // append mode: the list being appended to
};

struct TextImportResult {
    int code = 0;  // 1 success, -1 failure (error set), 0 cancelled
    QString error;
    EntryList entries;
    QStringList duplicates;      // raw lines dropped as the same participant
    QStringList tooManyColumns;  // append mode: raw lines wider than the stored layout
    int columnCount = 0;
    std::array<uint16_t, kMaxColumns> columnMaxWidths{};
    // The widest line: of this run, or in append mode the stored one unless
    // a new entry is wider.
    QString widestText;
    double widestWidth = 0;
};

// Steps the progress counter counts for a job of n lines.
inline int TextImportSteps(int lines) { return 2 * lines; }

TextImportResult RunTextImport(const TextImportJob& job, ImportProgress& progress);

// Stores a successful result in the list: replaces it (first import) or
// appends to it, as the job was run.
void ApplyTextImport(const TextImportJob& job, const TextImportResult& result, ListSettings& settings,
                     EntryList& participants);
