// Small pieces the stage's settings dialogs share: control names by id, the
// links that show a note, the OK / Cancel / Apply row and a colour swatch.
#pragma once

#include <QAbstractButton>
#include <QString>

#include <cstdint>
#include <functional>

class QBoxLayout;
class QCheckBox;
class QDialog;
class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;

// A control's objectName is its numeric id.
QString ControlId(int id);

// A check box and a push button named by their ids.
QCheckBox* DialogCheck(QWidget* parent, int id, const QString& text, bool checked);
QPushButton* DialogButton(QWidget* parent, int id, const QString& text, std::function<void()> onClick);

// A trackbar in a grid row: its caption (the buddy), the bar (named id) and
// its value beside it (named id + "v"), shown by text (default: the number).
QSlider* DialogTrackbar(QWidget* parent, QGridLayout* grid, int row, int id, const QString& caption, int low, int high,
                        int page, int value, std::function<QString(int)> text = {});

// A label turned link; a click runs onClick (usually a note in a message box).
QLabel* DialogLink(QWidget* parent, int id, const QString& text, std::function<void()> onClick);
// A link that shows note in an information box captioned with the dialog's title.
QLabel* NoteLink(QDialog* dialog, int id, const QString& text, const QString& note);

// OK ("okButton") and Cancel ("cancelButton") wired to accept/reject, and with applyId an
// "应用(&A)" button (named applyId) that runs apply. Returns the Apply button.
QPushButton* AddDialogButtons(QDialog* dialog, QBoxLayout* layout, int applyId = 0,
                              std::function<void()> apply = {});

// A colour shown as a filled rectangle with a dark frame; a click opens the
// colour chooser (Qt's own dialog, object name "colorChooser"). While
// disabled it shows no colour.
class ColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    ColorSwatch(QWidget* parent, int id, const QString& accessibleName, uint32_t colorRef);
    uint32_t color() const { return color_; }
    void setColor(uint32_t colorRef);
    QSize sizeHint() const override;

signals:
    void colorChanged(uint32_t colorRef);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Choose();
    uint32_t color_;
};
