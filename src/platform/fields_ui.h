// Number fields of the dialogs read straight from their edit controls; the
// rules themselves are those of app/field_text.h.
#pragma once

#include <QString>

#include "platform/field_text.h"

class QWidget;

// The same as IsValidIntText / IsValidRealText on the QLineEdit named
// controlId inside dialog (false when it is missing).
bool ValidateIntField(QWidget* dialog, int controlId, bool isSigned, bool checkMin, long long min,
                      bool checkMax, long long max, long long* value = nullptr);
bool ValidateRealField(QWidget* dialog, int controlId, int decimals, bool checkMin, double min,
                       bool checkMax, double max, double* value = nullptr);
