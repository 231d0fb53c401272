// Number fields of the dialogs read straight from their edit controls (the
// rules themselves are those of platform/field_text.h), and the names their
// controls are spoken by.
#pragma once

#include <QString>

#include "platform/field_text.h"

class QLabel;
class QWidget;

// Names control after label for screen readers: the label becomes its buddy,
// which is where Qt reads a control's name from (on Linux a combo box takes
// its name only so: its accessibleName is ignored there). Lists and tables
// read no buddy, so they get the label's text as their accessible name too.
// A hint is read after the name, as the control's description. Label and
// control must have the same parent.
void LabelControl(QLabel* label, QWidget* control, const QString& hint = {});

// The same as IsValidIntText / IsValidRealText on the QLineEdit named
// name inside dialog (false when it is missing).
bool ValidateIntField(QWidget* dialog, const QString& name, bool isSigned, bool checkMin, long long min,
                      bool checkMax, long long max, long long* value = nullptr);
bool ValidateRealField(QWidget* dialog, const QString& name, int decimals, bool checkMin, double min,
                       bool checkMax, double max, double* value = nullptr);
