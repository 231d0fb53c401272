// The outcome of checking a dialog's fields: the first refusal with its
// message and the control that gets the focus, or nothing.
#pragma once

#include <QString>

struct FieldError {
    QString control;  // the refused control's objectName; empty = every field passed
    QString message;
    explicit operator bool() const { return !control.isEmpty(); }
};

inline FieldError Refuse(const QString& control, const QString& message) { return FieldError{control, message}; }

// The trimmed text read as a 32-bit integer by the rule of IsValidIntText
// (app/field_text.h): valid only when the text is exactly the value's decimal
// form (no sign for unsigned, no '+', no leading zeros, no inner spaces).
// value is written only when valid.
bool ReadIntField(const QString& text, bool isSigned, qint64* value);
// ReadIntField plus an inclusive range.
bool ReadIntInRange(const QString& text, qint64 min, qint64 max, qint64* value);

// 1 = usable as a file name, 0 = empty or a character Windows refuses in file
// names (or a leading space, or a trailing space or full stop), -1 = a control
// character. The first offending character decides.
int CheckNameChars(const QString& text);

// True for a control character (the C0 and C1 ranges and DEL).
bool IsControlChar(QChar c);
bool HasControlChar(const QString& text);
