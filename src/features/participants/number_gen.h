// Numbers and seats as participants: a range written with a prefix, a suffix
// and an optional fixed width, lines removed by an unlucky substring, and the
// lines turned into single-column entries on the import worker.
#pragma once

#include <QString>
#include <QStringList>

#include "model/records.h"
#include "features/kit/field_check.h"
#include "features/kit/import_worker.h"

// The generation fields' object names: a refusal names the field that gets the focus.
inline const QString kNumberSmallest = QStringLiteral("smallestNumberEdit");
inline const QString kNumberLargest = QStringLiteral("largestNumberEdit");
inline const QString kNumberStep = QStringLiteral("numberStepEdit");
inline const QString kNumberPrefix = QStringLiteral("numberPrefixEdit");
inline const QString kNumberSuffix = QStringLiteral("numberSuffixEdit");
inline const QString kNumberWidth = QStringLiteral("numberWidthEdit");

constexpr int kMaxAffix = 47;

struct NumberFields {
    QString smallest = QStringLiteral("1");
    QString largest = QStringLiteral("30");
    QString step = QStringLiteral("1");
    QString prefix;
    QString suffix;
    bool fixedWidth = true;
    QString width = QStringLiteral("3");
};

struct NumberRange {
    qint64 smallest = 0;
    qint64 largest = 0;
    qint64 step = 1;
    QString prefix;  // trimmed
    QString suffix;  // trimmed
    int width = 1;   // minimum digits
};

// Checks the fields in the dialog's order; on success fills the range.
FieldError CheckNumberFields(const NumberFields& fields, NumberRange* range);

// One line: prefix, the number with at least `width` digits, suffix.
QString NumberLine(const NumberRange& range, qint64 n);

struct NumberRun {
    QStringList lines;
    bool limitReached = false;  // stopped because the box would exceed the limit
};

// The lines of one run, given how many the box already holds.
NumberRun GenerateNumbers(const NumberRange& range, int linesInBox, int limit = kMaxParticipants);

// Removes, from last to first, the lines that end with (or, with anywhere,
// contain) the text, ignoring letter case. Returns how many went.
int FilterUnlucky(QStringList& lines, const QString& text, bool anywhere);

// The message of the filter; empty text when the filter text is blank.
QString FilterResultText(int removed, const QString& text, bool anywhere);

struct NumberImportJob {
    QStringList lines;
    bool append = false;
    EntryList existing;  // append mode: the list
    QString storedLongest;  // append mode: the list's widest line
};

struct NumberImportResult {
    int code = 0;  // 1 success, -1 failure (error set), 0 cancelled
    QString error;
    QString notice;  // shown after a success that stopped at the limit
    EntryList entries;
    QStringList duplicates;
    int maxCellWidth = 0;
    QString widestText;
    double widestWidth = 0;
};

NumberImportResult RunNumberImport(const NumberImportJob& job, ImportProgress& progress);

// Stores a successful result: replaces the list (first import) or appends.
void ApplyNumberImport(const NumberImportJob& job, const NumberImportResult& result, ListSettings& settings,
                       EntryList& participants);
