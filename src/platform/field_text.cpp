/*
 * Reads the number in a field's text and checks it against bounds, and reports the number read
 * even when the text fails. An integer must come back from QString::number exactly as it was
 * typed. A real must be a prefix of the same number written with the given decimals.
 */
#include "platform/field_text.h"

#include <QLocale>
#include <limits>

#include "platform/trim_text.h"

namespace {
constexpr qsizetype kMaxFieldText = 255;
}  // namespace

bool IsValidIntText(const QString& text, bool isSigned, bool checkMin, long long min, bool checkMax,
                    long long max, long long* value) {
    const QString trimmed = TrimText(text.left(kMaxFieldText));
    bool ok = false;
    long long number = trimmed.toLongLong(&ok);
    // Unsigned fields span 0 to the unsigned maximum and signed ones the int range; the caller's
    // min and max can only narrow this.
    const long long lowest = isSigned ? std::numeric_limits<int>::min() : 0;
    const long long highest =
        isSigned ? std::numeric_limits<int>::max() : std::numeric_limits<unsigned>::max();
    if (!ok || number < lowest || number > highest) number = 0;  // an unreadable field reads as 0
    if (value) *value = number;
    // "07" reads as 7 but is written "7", so it fails; "99999999999" on a signed field was turned
    // into 0 above and fails the same way.
    if (trimmed != QString::number(number)) return false;
    return (!checkMin || number >= min) && (!checkMax || number <= max);
}

bool IsValidRealText(const QString& text, int decimals, bool checkMin, double min, bool checkMax,
                     double max, double* value) {
    const QString trimmed = TrimText(text.left(kMaxFieldText));
    // Read the longest leading number, as the C library would.
    qsizetype end = 0;
    // Takes a sign, ASCII digits, one dot and more ASCII digits, so "1.5x" stops at "1.5".
    if (end < trimmed.size() && (trimmed[end] == u'-' || trimmed[end] == u'+')) ++end;
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 128) ++end;
    if (end < trimmed.size() && trimmed[end] == u'.') ++end;
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 128) ++end;
    QString leading = trimmed.left(end);
    // A trailing dot is dropped, so "1." parses as 1.
    if (leading.endsWith(u'.')) leading.chop(1);
    bool ok = false;
    double number = QLocale::c().toDouble(leading, &ok);
    if (!ok) number = 0;
    if (value) *value = number;
    // An empty field fails, though value has already been set to 0.
    if (trimmed.isEmpty()) return false;
    const QString written = QString::number(number, 'f', decimals);
    // With 2 decimals, 1.5 is written "1.50", which starts with both "1.5" and "1.". ".5" fails
    // because it is written "0.50". "1.505" fails because it is longer than the 4 characters
    // written.
    if (!written.startsWith(trimmed)) return false;
    return (!checkMin || number >= min) && (!checkMax || number <= max);
}
