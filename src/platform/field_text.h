// Number fields of the dialogs, read from their text: a field is valid only
// when its trimmed text is exactly the number it reads as (no "07", "+5",
// "5x" or empty field) and the number lies within the bounds asked for.
#pragma once

#include <QString>

// text is the raw control text (only its first 255 characters count); it is
// trimmed here. value receives the number read (also when it is out of
// range; 0 when unreadable).
bool IsValidIntText(const QString& text, bool isSigned, bool checkMin, long long min, bool checkMax,
                    long long max, long long* value = nullptr);
// At most `decimals` decimals, written as the number itself begins ("1.5" and
// "1." pass with 2 decimals, ".5", "1.505" and "1e2" do not).
bool IsValidRealText(const QString& text, int decimals, bool checkMin, double min, bool checkMax,
                     double max, double* value = nullptr);
