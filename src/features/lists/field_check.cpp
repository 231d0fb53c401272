/*
 * Parses integer field text through IsValidIntText into a qint64 and writes *value only when the
 * check passes; the ranged form allows a sign only when min is negative and hands min and max to
 * the check.
 */
#include "features/lists/field_check.h"

#include "platform/field_text.h"

bool ReadIntField(const QString& text, bool isSigned, qint64* value) {
    long long v = 0;
    if (!IsValidIntText(text, isSigned, false, 0, false, 0, &v)) return false;
    *value = v;
    return true;
}

bool ReadIntInRange(const QString& text, qint64 min, qint64 max, qint64* value) {
    long long v = 0;
    if (!IsValidIntText(text, min < 0, true, min, true, max, &v)) return false;
    *value = v;
    return true;
}
