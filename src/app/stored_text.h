// Texts kept in the program in an encoded ASCII form, and the trimming every
// edit-control text goes through before it is checked.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Each GBK byte is written as "F" and three decimal digits (F032..F126,
// F128..F255, F009, F010, F013); the letters A to E stand for themselves.
// Anything else, or a code out of range, ends the text.
QString DecodeStoredText(QByteArrayView encoded);

// GBK (code page 936) bytes to UTF-16.
QString FromCodePage936(QByteArrayView bytes);
// The same through iconv, for a Qt built without the GBK codec.
QString IconvFrom936(QByteArrayView bytes);

// CR, LF, ideographic space, space, Tab, VT, FF, no-break space, zero-width space.
inline constexpr QStringView TrimChars = u"\r\n\u3000 \t\v\f\u00A0\u200B";

// The text without TrimChars at either end.
QString TrimText(const QString& text);
