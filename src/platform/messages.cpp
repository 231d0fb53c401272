/*
 * Routes every prompt through one replaceable presenter function. The Show functions build a
 * MessageRequest with normalized text and hand it to the presenter. With no presenter installed,
 * the text is logged and an answer that takes no action is returned.
 */
#include "platform/messages.h"

#include <QStringList>

namespace {
MessagePresenter& Presenter() {
    static MessagePresenter presenter;
    return presenter;
}

bool IsPadding(QChar c) { return c == u' ' || c == QChar(0x3000); }
}  // namespace

MessagePresenter SetMessagePresenter(MessagePresenter presenter) {
    // Moving the old presenter out first hands it back to the caller, so a test can install a
    // responder and restore the previous one afterwards.
    MessagePresenter previous = std::move(Presenter());
    Presenter() = std::move(presenter);
    return previous;
}

QString NormalizeMessageText(const QString& text) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    // The loop also runs when i equals the size, so text ending in a break still yields its final
    // empty segment. Example: "ab  \r\n" trims to "ab", keeps "\r", leaves the empty segment
    // between CR and LF untouched, then keeps "\n".
    while (i <= text.size()) {
        qsizetype end = i;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
        QString line = text.mid(i, end - i);
        if (line.size() >= 2) {
            qsizetype keep = line.size();
            while (keep > 0 && IsPadding(line[keep - 1])) --keep;
            line = keep == 0 ? QStringLiteral(" ") : line.left(keep);
        }
        out += line;
        if (end >= text.size()) break;
        out += text[end];  // keep the break character itself
        i = end + 1;
    }
    return out;
}

static int Present(QObject* owner, const QString& text, const QString& caption, unsigned flags,
                   int width, int dialogId = 0, bool modeless = false) {
    MessageRequest request{owner, NormalizeMessageText(text), caption, flags, width, dialogId, modeless};
    if (!Presenter()) {
        // No window system: log the text and take the answer that changes nothing.
        qWarning("%s: %s", qUtf8Printable(caption), qUtf8Printable(request.text));
        // These answers match the Esc answers of LayoutForFlags: Cancel where it is offered, else
        // No, else OK.
        switch (flags & 0xF) {
            case MB_OKCANCEL: return IDCANCEL;
            case MB_YESNO: return IDNO;
            case MB_YESNOCANCEL: return IDCANCEL;
            default: return IDOK;
        }
    }
    return Presenter()(request);
}

int ShowMessage(QObject* owner, const QString& text, const QString& caption, unsigned flags) {
    return Present(owner, text, caption, flags, 0);
}

int ShowWideMessage(QObject* owner, const QString& text, const QString& caption, unsigned flags,
                    int width) {
    return Present(owner, text, caption, flags, width);
}

int ShowDialogMessage(QObject* owner, int dialogId, const QString& text, const QString& caption,
                      unsigned flags) {
    return Present(owner, text, caption, flags, 0, dialogId);
}

void ShowNotice(QObject* owner, const QString& text, const QString& caption, unsigned flags) {
    Present(owner, text, caption, flags, 0, 0, true);
}
