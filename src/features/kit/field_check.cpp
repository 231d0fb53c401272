/*
 * Reads integer fields by the rule of IsValidIntText and checks names for characters refused in
 * file names and for control characters.
 */
#include "features/kit/field_check.h"

#include "platform/field_text.h"

bool ReadIntField(const QString& text, bool isSigned, qint64* value) {
    long long v = 0;
    if (!IsValidIntText(text, isSigned, false, 0, false, 0, &v)) return false;
    *value = v;
    return true;
}

bool ReadIntInRange(const QString& text, qint64 min, qint64 max, qint64* value) {
    long long v = 0;
    // A sign is accepted only when min is below zero, so with min 0 the text "-1" fails on its
    // sign before any range check.
    if (!IsValidIntText(text, min < 0, true, min, true, max, &v)) return false;
    *value = v;
    return true;
}

namespace {

bool IsFileNameReserved(QChar c) {
    switch (c.unicode()) {
    case u'"': case u'*': case u'/': case u':': case u'<':
    case u'>': case u'?': case u'\\': case u'|':
        return true;
    default:
        return false;
    }
}

}  // namespace

bool IsControlChar(QChar c) { return c.category() == QChar::Other_Control; }

bool HasControlChar(const QString& text) {
    for (QChar c : text)
        if (IsControlChar(c)) return true;
    return false;
}

int CheckNameChars(const QString& text) {
    if (text.isEmpty()) return 0;
    for (QChar c : text) {
        // Each character is tested as reserved before as control, so "a:\tb" gives 0 and "a\t:"
        // gives -1; the ends are checked only after the scan.
        if (IsFileNameReserved(c)) return 0;
        if (IsControlChar(c)) return -1;
    }
    const QChar last = text.back();
    if (last == u'.' || last == u' ' || text.front() == u' ') return 0;
    return 1;
}
