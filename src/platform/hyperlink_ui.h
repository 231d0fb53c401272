// Turns a dialog's label into a link: blue text, optionally underlined, a
// hand cursor, and a click that opens its target and tells the dialog. The
// label also takes the keyboard focus (Enter or Space activates it) and is
// told to screen readers as a link with a press action.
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
    // Gives the label back its own font, cursor and focus policy.
    void Detach();
    // An empty text shows the label's own text; an empty target opens nothing.
    void SetText(const QString& text, const QString& target, bool redraw);
    // What a click does: opens the target (if any) and emits clicked. Enter,
    // Space and a screen reader's press action come here too.
    void Activate();

    QLabel* label() const { return alive_ ? label_ : nullptr; }
    QString shownText() const;
    QString target() const { return target_; }
    QFont linkFont() const { return linkFont_; }

    // The link attached to label, if any.
    static CHyperLink* Of(const QObject* label);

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
    Qt::FocusPolicy oldFocusPolicy_ = Qt::NoFocus;
};
