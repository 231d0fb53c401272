// The trimming every edit-control text goes through before it is checked.
#pragma once

#include <QString>
#include <QStringView>

// CR, LF, ideographic space, space, Tab, VT, FF, no-break space, zero-width space.
inline constexpr QStringView TrimChars = u"\r\n\u3000 \t\v\f\u00A0\u200B";

// The text without TrimChars at either end.
QString TrimText(const QString& text);
