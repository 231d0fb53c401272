/*
 * Makes a QLabel behave as a link by filtering its events. CHyperLink paints the text itself in
 * the link colour and font, activates on a left click or an unmodified Enter or Space, and
 * restores the label's cursor and focus policy on Detach. Attach stores a dynamic property on the
 * label that points back to its link. An accessibility factory installed once checks that property
 * through CHyperLink::Of and gives such labels a LinkAccessible interface. Attach also drops any
 * interface already cached for the label, so the factory is asked again.
 */
#include "platform/hyperlink_ui.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "platform/open_external_ui.h"

namespace {

// The label's property that points back to its link, for the accessibility
// factory (a link need not be its label's child).
constexpr char kLinkProperty[] = "lotixHyperLink";

// What screen readers are told about a label with a link: a link named by the
// text it shows, with a press action. Once the link is detached the label is
// plain text again.
class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(QWidget* label) : QAccessibleWidget(label, QAccessible::Link) {}

    // Falls back to static text once the property no longer names a link, as after Detach.
    QAccessible::Role role() const override { return Link() ? QAccessible::Link : QAccessible::StaticText; }

    QString text(QAccessible::Text t) const override {
        const QString own = QAccessibleWidget::text(t);  // an accessibleName set on the label wins
        if (t != QAccessible::Name || !own.isEmpty()) return own;
        const CHyperLink* link = Link();
        // Without a link, the label's own text is read out.
        return link ? link->shownText() : static_cast<QLabel*>(widget())->text();
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (Link()) s.linked = true;
        return s;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // Press is listed first, and only while the label is enabled.
        if (Link() && widget()->isEnabled()) names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override {
        CHyperLink* link = Link();
        // Any other action, or a press on a disabled or detached label, goes to the base class.
        if (name == pressAction() && link && widget()->isEnabled())
            link->Activate();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    CHyperLink* Link() const { return CHyperLink::Of(object()); }
};

QAccessibleInterface* LinkInterface(const QString& className, QObject* object) {
    // Only QLabel widgets that carry a link property get this interface; returning nullptr lets Qt
    // use its default one.
    if (className != QLatin1String("QLabel") || !object || !object->isWidgetType() || !CHyperLink::Of(object))
        return nullptr;
    return new LinkAccessible(static_cast<QWidget*>(object));
}

void InstallLinkAccessibility(QLabel* label) {
    // The factory is installed once, on the first Attach in the process.
    static const bool installed = [] {
        QAccessible::installFactory(&LinkInterface);
        return true;
    }();
    (void)installed;
    // If this label was asked about before, its plain-text interface is
    // cached: drop it so the next question gets the link.
    QAccessibleInterface* known = QAccessible::queryAccessibleInterface(label);
    // A cached interface that already reports Link is kept.
    if (known && known->role() != QAccessible::Link)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

}  // namespace

CHyperLink::CHyperLink(QObject* parent) : QObject(parent) {}

// Detaching on destruction takes the property and the filter off a label that outlives its link.
CHyperLink::~CHyperLink() { Detach(); }

CHyperLink* CHyperLink::Of(const QObject* label) {
    // Reads back the QObject* stored by Attach; a label without the property, or with some other
    // object in it, yields nullptr.
    return label ? qobject_cast<CHyperLink*>(label->property(kLinkProperty).value<QObject*>()) : nullptr;
}

bool CHyperLink::Attach(QLabel* label, bool underline) {
    // Fails on a null label or while the first label is still alive; once that label is destroyed,
    // label() is null and Attach may bind a new one.
    if (this->label() || !label) return false;
    label_ = label;
    alive_ = label;
    underline_ = underline;
    // WA_SetCursor tells whether the label had its own cursor, so Detach can unset the cursor
    // instead of forcing the arrow.
    hadCursor_ = label->testAttribute(Qt::WA_SetCursor);
    oldCursor_ = label->cursor().shape();
    label->setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click does not take the focus from the field the
    // operator is typing in.
    oldFocusPolicy_ = label->focusPolicy();
    label->setFocusPolicy(Qt::TabFocus);
    label->setProperty(kLinkProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    InstallLinkAccessibility(label);
    // The link font copies the label's current font and is kept in step through FontChange events.
    RebuildFont();
    label->installEventFilter(this);
    label->update();
    return true;
}

void CHyperLink::Detach() {
    // Nothing is restored on a label that is already destroyed; only the pointer is cleared.
    if (!label()) {
        label_ = nullptr;
        return;
    }
    label_->removeEventFilter(this);
    if (hadCursor_)
        label_->setCursor(oldCursor_);
    else
        label_->unsetCursor();
    label_->setFocusPolicy(oldFocusPolicy_);
    // Clearing the property makes the accessible interface report plain text again.
    label_->setProperty(kLinkProperty, QVariant());
    label_->update();
    label_ = nullptr;
}

void CHyperLink::SetText(const QString& text, const QString& target, bool redraw) {
    text_ = text;
    target_ = target;
    if (redraw && label()) label_->update();
    // Screen readers are told that the name changed, since the shown text may have.
    if (label() && QAccessible::isActive()) {
        QAccessibleEvent changed(label_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void CHyperLink::Activate() {
    // The target is opened before clicked is emitted, and clicked fires even when there is no
    // target.
    if (!target_.isEmpty()) OpenExternal(QStringLiteral("open"), target_, QString(), QString());
    emit clicked();
}

QString CHyperLink::shownText() const {
    // The label's text is used only while it is attached and no text of the link's own is set.
    if (!text_.isEmpty() || !label()) return text_;
    return label_->text();
}

void CHyperLink::RebuildFont() {
    // Called from Attach and on FontChange, both while label_ is set.
    linkFont_ = label_->font();
    linkFont_.setUnderline(underline_);
}

void CHyperLink::Paint() {
    QPainter painter(label_);
    painter.setFont(linkFont_);
    painter.setPen(QColor::fromRgb(kLinkColor));
    // Draws the text on one line, centred vertically, keeping only the label's horizontal
    // alignment; drawn receives the rectangle actually covered, for the focus frame.
    const Qt::Alignment horizontal = label_->alignment() & Qt::AlignHorizontal_Mask;
    QRect drawn;
    painter.drawText(label_->contentsRect(), int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), shownText(),
                     &drawn);
    if (!label_->hasFocus()) return;
    QStyleOptionFocusRect focus;
    focus.initFrom(label_);
    // The frame reaches two pixels beyond the text on the left and right and one pixel above and
    // below, clipped to the label.
    focus.rect = drawn.adjusted(-2, -1, 2, 1) & label_->rect();
    label_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, label_);
}

bool CHyperLink::eventFilter(QObject* watched, QEvent* event) {
    // Events are ignored once the guard has emptied, so a label being torn down is never painted
    // or cast.
    if (!label_ || watched != static_cast<QObject*>(label_) || !alive_) return false;
    switch (event->type()) {
        case QEvent::Paint:
            Paint();
            // Returning true keeps QLabel from drawing its own text underneath.
            return true;
        case QEvent::FontChange:
            RebuildFont();
            return false;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            label_->update();  // the focus frame
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Other buttons pass through; a double click activates again, like a second press.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
            Activate();
            return true;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool activates = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                                   key->key() == Qt::Key_Space;
            // Any modifier other than the keypad flag, as in Ctrl+Enter, leaves the key to the
            // label.
            if (!activates || (key->modifiers() & ~Qt::KeypadModifier)) return false;
            // A held key opens one box, not one per repeat.
            if (!key->isAutoRepeat()) Activate();
            return true;
        }
        default:
            return false;
    }
}
