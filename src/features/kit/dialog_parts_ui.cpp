/*
 * Builds the controls the settings dialogs share, each with its numeric id as its objectName,
 * through ControlId. Each helper creates the widget, names it and connects its handler with the
 * parent or dialog as the connection's context, so the handler is dropped along with that object.
 * ColorSwatch keeps its own colour value and paints it. A click opens Qt's colour dialog, and
 * colorChanged is emitted only when the value really changes.
 */
#include "features/kit/dialog_parts_ui.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <algorithm>

#include "model/paint_types.h"
#include "platform/hyperlink_ui.h"
#include "platform/messages.h"

QString ControlId(int id) { return QString::number(id); }

QCheckBox* DialogCheck(QWidget* parent, int id, const QString& text, bool checked) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(ControlId(id));
    box->setChecked(checked);
    return box;
}

QPushButton* DialogButton(QWidget* parent, int id, const QString& text, std::function<void()> onClick) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(ControlId(id));
    QObject::connect(button, &QPushButton::clicked, parent, std::move(onClick));
    return button;
}

QSlider* DialogTrackbar(QWidget* parent, QGridLayout* grid, int row, int id, const QString& caption, int low, int high,
                        int page, int value, std::function<QString(int)> text) {
    auto* label = new QLabel(caption, parent);
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(ControlId(id));
    slider->setRange(low, high);
    slider->setPageStep(page);
    // The start value is clamped so the bar and the shown text agree: 150 on a 0 to 100 bar starts
    // at 100.
    slider->setValue(std::clamp(value, low, high));
    slider->setMinimumWidth(160);
    label->setBuddy(slider);
    if (!text) text = [](int v) { return QString::number(v); };
    auto* shown = new QLabel(text(slider->value()), parent);
    shown->setObjectName(ControlId(id) + QStringLiteral("v"));
    // Sized for "000%" so the value label does not resize the grid as the value grows, for example
    // from 9 to 100%.
    shown->setMinimumWidth(shown->fontMetrics().horizontalAdvance(QStringLiteral("000%")));
    // The lambda holds its own copy of text, so the formatter lives on after this call returns.
    QObject::connect(slider, &QSlider::valueChanged, shown, [shown, text](int v) { shown->setText(text(v)); });
    grid->addWidget(label, row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(shown, row, 2);
    return slider;
}

QLabel* DialogLink(QWidget* parent, int id, const QString& text, std::function<void()> onClick) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(ControlId(id));
    label->setAccessibleName(text);
    auto* link = new CHyperLink(label);
    link->Attach(label, true);
    QObject::connect(link, &CHyperLink::clicked, parent, std::move(onClick));
    return label;
}

QLabel* NoteLink(QDialog* dialog, int id, const QString& text, const QString& note) {
    return DialogLink(dialog, id, text,
                      [dialog, note] { ShowMessage(dialog, note, dialog->windowTitle(), MB_ICONINFORMATION); });
}

QPushButton* AddDialogButtons(QDialog* dialog, QBoxLayout* layout, int applyId, std::function<void()> apply) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* applyButton = nullptr;
    // With applyId 0 no Apply button is made, apply is ignored and nullptr is returned.
    if (applyId) {
        applyButton = buttons->addButton(QStringLiteral("应用(&A)"), QDialogButtonBox::ApplyRole);
        applyButton->setObjectName(ControlId(applyId));
        QObject::connect(applyButton, &QPushButton::clicked, dialog, std::move(apply));
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return applyButton;
}

ColorSwatch::ColorSwatch(QWidget* parent, int id, const QString& accessibleName, uint32_t colorRef)
    : QAbstractButton(parent), color_(colorRef) {
    setObjectName(ControlId(id));
    setAccessibleName(accessibleName);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, &ColorSwatch::Choose);
}

void ColorSwatch::setColor(uint32_t colorRef) {
    // Setting the colour it already has returns at once: no repaint and no colorChanged, so
    // accepting the current colour in the chooser emits nothing.
    if (colorRef == color_) return;
    color_ = colorRef;
    update();
    emit colorChanged(color_);
}

QSize ColorSwatch::sizeHint() const {
    // Twice as wide as high: a font 14 pixels high gives 20 by 40.
    const int h = fontMetrics().height() + 6;
    return {h * 2, h};
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // One pixel off the right and bottom, so the one-pixel frame drawn by drawRect stays inside
    // the widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    if (isEnabled()) {
        painter.setPen(QColor(64, 64, 64));
        painter.setBrush(ToQColor(color_));
    } else {
        // Disabled: the frame takes the palette's disabled text colour and the inside stays
        // unfilled.
        painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawRect(r);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // The focus mark is a dotted rectangle two pixels inside the frame.
        painter.drawRect(r.adjusted(2, 2, -2, -2));
    }
}

void ColorSwatch::Choose() {
    QColorDialog chooser(ToQColor(color_), this);
    chooser.setObjectName(QStringLiteral("colorChooser"));
    // Qt's own chooser keeps the 16 custom colours for the whole run, shared by every swatch.
    chooser.setOption(QColorDialog::DontUseNativeDialog);
    // Cancel leaves the colour unchanged; an accepted colour goes through setColor, so the signal
    // fires only on a real change.
    if (chooser.exec() != QDialog::Accepted) return;
    setColor(FromQColor(chooser.selectedColor()));
}
