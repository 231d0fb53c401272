/*
 * Looks up a named line edit inside a dialog and runs the text rules of field_text on it, and ties
 * labels to the controls they name.
 */
#include "platform/fields_ui.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace {

QString FieldText(QWidget* dialog, const QString& name, bool* found) {
    auto* edit = dialog ? dialog->findChild<QLineEdit*>(name) : nullptr;
    *found = edit != nullptr;
    return edit ? edit->text() : QString();
}

}  // namespace

bool ValidateIntField(QWidget* dialog, const QString& name, bool isSigned, bool checkMin, long long min,
                      bool checkMax, long long max, long long* value) {
    bool found = false;
    const QString text = FieldText(dialog, name, &found);
    // A missing edit fails without writing to *value.
    return found && IsValidIntText(text, isSigned, checkMin, min, checkMax, max, value);
}

bool ValidateRealField(QWidget* dialog, const QString& name, int decimals, bool checkMin, double min,
                       bool checkMax, double max, double* value) {
    bool found = false;
    const QString text = FieldText(dialog, name, &found);
    return found && IsValidRealText(text, decimals, checkMin, min, checkMax, max, value);
}

void LabelControl(QLabel* label, QWidget* control, const QString& hint) {
    if (!label || !control) return;
    label->setBuddy(control);
    // Only item views get a name taken from the label, and only when none is set; every other
    // control relies on the buddy alone.
    if (qobject_cast<QAbstractItemView*>(control) && control->accessibleName().isEmpty()) {
        QString name = label->text().trimmed();
        while (name.endsWith(u'：') || name.endsWith(u':')) name.chop(1);
        control->setAccessibleName(name.remove(u'&'));
    }
    if (!hint.isEmpty()) control->setAccessibleDescription(hint);
}
