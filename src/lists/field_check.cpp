#include "lists/field_check.h"

namespace {
bool IsTrimChar(QChar c) {
    switch (c.unicode()) {
    case u'\r': case u'\n': case 0x3000: case u' ': case u'\t':
    case 0x000B: case 0x000C: case 0x00A0: case 0x200B:
        return true;
    default:
        return false;
    }
}
}  // namespace

QString TrimField(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsTrimChar(text.at(begin))) ++begin;
    while (end > begin && IsTrimChar(text.at(end - 1))) --end;
    return text.mid(begin, end - begin);
}

bool ReadIntField(const QString& text, bool isSigned, qint64* value) {
    const QString t = TrimField(text.left(255));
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
    if (!ReadIntField(text, min < 0, &v) || v < min || v > max) return false;
    *value = v;
    return true;
}
