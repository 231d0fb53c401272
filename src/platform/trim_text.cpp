/*
 * Strips TrimChars from both ends by moving two indices inward, then copies only the middle once.
 */
#include "platform/trim_text.h"

QString TrimText(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && TrimChars.contains(text[begin])) ++begin;
    while (end > begin && TrimChars.contains(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}
