/*
 * Replaces pasting in QLineEdit, QPlainTextEdit and QTextEdit across the application with a
 * plain-text paste. One application-wide PasteFilter intercepts the Paste key sequence and
 * context-menu requests, finds the text box behind the watched object, and routes both through
 * PasteInto, which shapes the clipboard text with PastedText. The context menu is the box's
 * standard one with its Paste action rewired, so the other entries behave normally.
 */
#include "platform/paste_filter_ui.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

// The text box a watched object belongs to: the box itself, or the viewport
// of a multi-line box (which receives its mouse and context-menu events).
QWidget* EditOf(QObject* watched, bool viewportToo) {
    if (qobject_cast<QLineEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched) ||
        qobject_cast<QTextEdit*>(watched))
        return static_cast<QWidget*>(watched);
    // Only context-menu events look at the viewport; key presses go to the box itself.
    if (!viewportToo || !watched->parent()) return nullptr;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(watched->parent()))
        return plain->viewport() == watched ? plain : nullptr;
    if (auto* rich = qobject_cast<QTextEdit*>(watched->parent()))
        return rich->viewport() == watched ? rich : nullptr;
    return nullptr;
}

// The Paste entry of a standard edit menu: named in the text boxes' menus,
// known only by its (translated) text in a line edit's.
QAction* PasteAction(QMenu* menu) {
    if (auto* named = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) return named;
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions())
        if (action->text().section(u'\t', 0, 0) == paste) return action;
    return nullptr;
}

bool IsReadOnly(QWidget* edit) {
    if (auto* line = qobject_cast<QLineEdit*>(edit)) return line->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(edit)) return plain->isReadOnly();
    if (auto* rich = qobject_cast<QTextEdit*>(edit)) return rich->isReadOnly();
    // Any other widget counts as read-only, so PasteInto refuses it.
    return true;
}

}  // namespace

QString PastedText(const QString& clipboardText, bool multiLine) {
    if (!multiLine) {
        qsizetype end = 0;
        while (end < clipboardText.size() && clipboardText[end] != u'\r' &&
               clipboardText[end] != u'\n')
            ++end;
        // A single-line box stops at the first break: "a\r\nb" pastes as "a".
        return clipboardText.left(end);
    }
    QString text = clipboardText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

bool PasteFilter::PasteInto(QWidget* edit) {
    // Returning false leaves the event to the widget itself, which then handles a paste into a
    // read-only box its own way.
    if (!edit || IsReadOnly(edit)) return false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Returning true with no text still consumes the event, so clipboard content without text is
    // not inserted at all.
    if (!data || !data->hasText()) return true;  // nothing a text box can take
    auto* line = qobject_cast<QLineEdit*>(edit);
    const QString text = PastedText(data->text(), line == nullptr);
    if (line) {
        line->insert(text);
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        plain->insertPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(edit))
        rich->insertPlainText(text);
    if (edit->property(kTextImportBoxProperty).toBool() && text.contains(u'\t')) {
        QPointer<QWidget> box(edit);
        // The signal is posted rather than emitted, so receivers run after the paste has finished;
        // the QPointer drops the signal if the box is deleted before then.
        QMetaObject::invokeMethod(
            this,
            [this, box] {
                if (box) emit multiColumnPasted(box);
            },
            Qt::QueuedConnection);
    }
    return true;
}

QMenu* PasteFilter::CreateContextMenu(QWidget* edit, const QPoint& viewportPos) {
    QMenu* menu = nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        menu = line->createStandardContextMenu();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        menu = plain->createStandardContextMenu(viewportPos);
    else if (auto* rich = qobject_cast<QTextEdit*>(edit))
        menu = rich->createStandardContextMenu(viewportPos);
    if (!menu) return nullptr;
    if (QAction* paste = PasteAction(menu)) {
        // Removing every existing triggered connection stops the box's built-in paste from running
        // alongside PasteInto.
        QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
        QPointer<QWidget> target(edit);
        connect(paste, &QAction::triggered, this, [this, target] { PasteInto(target); });
    }
    return menu;
}

bool PasteFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->matches(QKeySequence::Paste)) return false;
        QWidget* edit = EditOf(watched, false);
        return edit && PasteInto(edit);
    }
    if (event->type() == QEvent::ContextMenu) {
        QWidget* edit = EditOf(watched, true);
        // A box with a custom or disabled context-menu policy keeps its own handling.
        if (!edit || edit->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
        auto* request = static_cast<QContextMenuEvent*>(event);
        // The event's pos is relative to the watched object, which for multi-line boxes is the
        // viewport that the standard menu expects.
        QMenu* menu = CreateContextMenu(edit, request->pos());
        if (!menu) return false;
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(request->globalPos());
        return true;
    }
    return false;
}

PasteFilter* InstallPasteFilter() {
    // The QPointer lets a later call install a new filter if the first one was destroyed with the
    // application object.
    static QPointer<PasteFilter> installed;
    if (!installed) {
        installed = new PasteFilter(qApp);
        qApp->installEventFilter(installed);
    }
    return installed;
}
