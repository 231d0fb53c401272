/*
 * Replaces the default message boxes for four of the draw's prompts. InstallDrawDialogs puts a
 * presenter in front of the one installed before it. The quota prompt becomes the AskQuotaDialog
 * question. The three others become a CountdownPrompt, which closes itself when its count runs out
 * unless its settings dialog is open. All other message requests go to the earlier presenter.
 */
#include "features/stage/draw_dialogs_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "model/application.h"
#include "platform/hyperlink_ui.h"
#include "platform/messages.h"
#include "features/stage/anti_mis_press_ui.h"
#include "engine/draw_texts.h"
#include "engine/engine.h"

using namespace draw_texts;

namespace {

// The label is the visible text, and CHyperLink turns it into a clickable link. The click handler
// is connected with receiver as context, so it stops firing once receiver is destroyed.
QLabel* Link(QWidget* parent, const QString& text, QObject* receiver, std::function<void()> onClick) {
    auto* label = new QLabel(text, parent);
    auto* link = new CHyperLink(label);
    link->Attach(label, true);
    QObject::connect(link, &CHyperLink::clicked, receiver, std::move(onClick));
    return label;
}

// The object name of the prompt a draw message id shows.
QString PromptName(int id) {
    // Any id not listed here gets "countdownDialog".
    switch (id) {
    case kDialogRollTooShort: return QStringLiteral("rollTooShortDialog");
    case kDialogUnlockFirst: return QStringLiteral("unlockFirstDialog");
    case kDialogAllAwardsDrawn: return QStringLiteral("allAwardsDrawnDialog");
    default: return QStringLiteral("countdownDialog");
    }
}

}  // namespace

CountdownPrompt::CountdownPrompt(QWidget* parent, int id, const QString& caption, const QString& line1,
                                 const QString& line2, bool settingsLink, int tickMs)
    : QDialog(parent) {
    // Both the object name and the settings link depend on which draw message opened the prompt.
    setObjectName(PromptName(id));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(line1, this));
    auto* second = new QLabel(line2, this);
    second->setIndent(16);
    layout->addWidget(second);
    layout->addSpacing(10);
    auto* bottom = new QHBoxLayout;
    countdown_ = new QLabel(CountdownText(count_), this);
    countdown_->setObjectName(QStringLiteral("countdownLabel"));
    bottom->addWidget(countdown_);
    bottom->addStretch();
    if (settingsLink) bottom->addWidget(Link(this, kChangeSettingsLink, this, [this] { OpenSettings(); }));
    layout->addLayout(bottom);
    // The keys go to the prompt, not to its link (Tab reaches that): the next
    // press of a presenter's clicker must not open the settings.
    setFocus();
    // One tick every tickMs. Each tick lowers the count shown.
    timerId_ = startTimer(tickMs);
}

void CountdownPrompt::timerEvent(QTimerEvent* event) {
    // Ticks from other timers go on to QDialog.
    if (event->timerId() != timerId_) return QDialog::timerEvent(event);
    // While the settings dialog is open the prompt does not close. The count keeps falling, but
    // the label never shows less than 1. For example, at count 1 with settings open the count
    // becomes 0 and the label shows 1. The first tick after the settings close then rejects the
    // prompt.
    if (count_ <= 1 && !settingsOpen_) {
        killTimer(timerId_);
        reject();
        return;
    }
    --count_;
    countdown_->setText(CountdownText(std::max(count_, 1)));
}

void CountdownPrompt::OpenSettings() {
    // This flag stops timerEvent from rejecting the prompt while the nested anti-mis-press dialog
    // runs on top of it.
    settingsOpen_ = true;
    RunAntiMisPressDialog(this);
    settingsOpen_ = false;
}

// Returns true only when the continue button is clicked. Escape, closing the window or the cancel
// button all return false.
bool AskQuotaDialog(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("quotaAboveParticipantsDialog"));
    dialog.setWindowTitle(kQuotaCaption);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(kQuotaLine1, &dialog));
    auto* line2 = new QLabel(kQuotaLine2, &dialog);
    line2->setIndent(16);
    layout->addWidget(line2);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(kQuotaLine3, &dialog));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Link(&dialog, kRepeatWinLink, &dialog, [&dialog] {
        // The help text depends on whether App().eventStarted is set.
        ShowWideMessage(&dialog, RepeatWinningHelpText(App().eventStarted != 0), kQuotaCaption,
                        MB_ICONINFORMATION, 260);
    }));
    buttons->addStretch();
    auto* go = new QPushButton(kQuotaContinue, &dialog);
    go->setObjectName(QStringLiteral("okButton"));
    // Cancel is the default and has the focus, while continue is not an auto-default. A stray
    // Enter press therefore cancels instead of continuing.
    go->setAutoDefault(false);
    auto* cancel = new QPushButton(kQuotaCancel, &dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setDefault(true);
    QObject::connect(go, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    buttons->addWidget(go);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    cancel->setFocus();
    return dialog.exec() == QDialog::Accepted;
}

void InstallDrawDialogs() {
    // The draw's prompts arrive as messages naming their dialog; everything
    // else goes on to the presenter installed before.
    auto previous = std::make_shared<MessagePresenter>();
    *previous = SetMessagePresenter([previous](const MessageRequest& request) -> int {
        QWidget* parent = qobject_cast<QWidget*>(request.owner);
        const int id = request.dialogId;
        // The answer is turned into IDOK or IDCANCEL for the caller.
        if (id == kDialogQuotaAboveParticipants) return AskQuotaDialog(parent) ? IDOK : IDCANCEL;
        if (id == kDialogAllAwardsDrawn || id == kDialogUnlockFirst || id == kDialogRollTooShort) {
            // The text is split at its first line break. For example, "A\nB\nC" gives line1 "A"
            // and line2 "B\nC". A text with no break becomes line1, and line2 is empty.
            const qsizetype cut = request.text.indexOf(u'\n');
            const QString line1 = cut < 0 ? request.text : request.text.left(cut);
            const QString line2 = cut < 0 ? QString() : request.text.mid(cut + 1);
            // All-awards-drawn is the only one of the three with no settings link. The prompt's
            // result is ignored, and IDOK is returned every time.
            CountdownPrompt(parent, id, request.caption, line1, line2, id != kDialogAllAwardsDrawn).exec();
            return IDOK;
        }
        // Other ids go to the earlier presenter. If there is none, the request is not shown and
        // IDOK is returned.
        return *previous ? (*previous)(request) : IDOK;
    });
}
