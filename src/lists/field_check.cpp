/*
 * Parses trimmed decimal text into a signed or unsigned 32-bit range and rejects non-canonical
 * forms such as "+5" or "007".
 */
#include "lists/field_check.h"

#include "app/stored_text.h"

bool ReadIntField(const QString& text, bool isSigned, qint64* value) {
    const QString t = TrimText(text.left(255));
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok) return false;
    if (isSigned ? (v < INT32_MIN || v > INT32_MAX) : (v < 0 || v > UINT32_MAX)) return false;
    if (t != QString::number(v)) return false;
    *value = v;
    return true;
}

bool ReadIntInRange(const QString& text, qint64 min, qint64 max, qint64* value) {
    qint64 v = 0;
    // A negative min selects the signed range. The value must then also lie within min and max.
    if (!ReadIntField(text, min < 0, &v) || v < min || v > max) return false;
    *value = v;
    return true;
}
