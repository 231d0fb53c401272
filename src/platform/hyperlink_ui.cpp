#include "platform/hyperlink_ui.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "platform/open_external_ui.h"

CHyperLink::CHyperLink(QObject* parent) : QObject(parent) {}

CHyperLink::~CHyperLink() { Detach(); }

bool CHyperLink::Attach(QLabel* label, bool underline) {
    if (this->label() || !label) return false;
    label_ = label;
    alive_ = label;
    underline_ = underline;
    hadCursor_ = label->testAttribute(Qt::WA_SetCursor);
    oldCursor_ = label->cursor().shape();
    label->setCursor(Qt::PointingHandCursor);
    RebuildFont();
    label->installEventFilter(this);
    label->update();
    return true;
}

void CHyperLink::Detach() {
    if (!label()) {
        label_ = nullptr;
        return;
    }
    label_->removeEventFilter(this);
    if (hadCursor_)
        label_->setCursor(oldCursor_);
    else
        label_->unsetCursor();
    label_->update();
    label_ = nullptr;
}

void CHyperLink::SetText(const QString& text, const QString& target, bool redraw) {
    text_ = text;
    target_ = target;
    if (redraw && label()) label_->update();
}

QString CHyperLink::shownText() const {
    if (!text_.isEmpty() || !label()) return text_;
    return label_->text();
}

void CHyperLink::RebuildFont() {
    linkFont_ = label_->font();
    linkFont_.setUnderline(underline_);
}

void CHyperLink::Paint() {
    QPainter painter(label_);
    painter.setFont(linkFont_);
    painter.setPen(QColor::fromRgb(kLinkColor));
    const Qt::Alignment horizontal = label_->alignment() & Qt::AlignHorizontal_Mask;
    painter.drawText(label_->contentsRect(),
                     int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), shownText());
}

bool CHyperLink::eventFilter(QObject* watched, QEvent* event) {
    if (!label_ || watched != static_cast<QObject*>(label_) || !alive_) return false;
    switch (event->type()) {
        case QEvent::Paint:
            Paint();
            return true;
        case QEvent::FontChange:
            RebuildFont();
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
            if (!target_.isEmpty())
                OpenExternal(QStringLiteral("open"), target_, QString(), QString());
            emit clicked();
            return true;
        default:
            return false;
    }
}
