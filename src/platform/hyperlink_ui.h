// Turns a dialog's label into a link: blue text, optionally underlined, a
// hand cursor, and a click that opens its target and tells the dialog.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;

class CHyperLink : public QObject {
    Q_OBJECT
public:
    static constexpr QRgb kLinkColor = 0xFF261CDC;  // RGB(38, 28, 220)

    explicit CHyperLink(QObject* parent = nullptr);
    ~CHyperLink() override;

    // Attaching a link that is already attached does nothing (returns false).
    bool Attach(QLabel* label, bool underline);
    // Gives the label back its own font and cursor.
    void Detach();
    // An empty text shows the label's own text; an empty target opens nothing.
    void SetText(const QString& text, const QString& target, bool redraw);

    QLabel* label() const { return alive_ ? label_ : nullptr; }
    QString shownText() const;
    QString target() const { return target_; }
    QFont linkFont() const { return linkFont_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // Every left-button press on the link, target or not: dialogs treat it as a command.
    void clicked();

private:
    void RebuildFont();
    void Paint();

    // The label, and a guard that empties when it is destroyed (the label is
    // not cast while it is being torn down).
    QLabel* label_ = nullptr;
    QPointer<QObject> alive_;
    bool underline_ = false;
    QFont linkFont_;
    QString text_;
    QString target_;
    bool hadCursor_ = false;
    Qt::CursorShape oldCursor_ = Qt::ArrowCursor;
};
