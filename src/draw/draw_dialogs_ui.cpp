/*
 * Builds the draw's modal prompts and hands them to the draw through DrawEnv().prompts.
 * CountdownPrompt shows two lines and a countdown, and rejects itself when the countdown runs out;
 * it can also carry a link to the anti-mis-press settings. AskQuotaDialog asks whether to go on
 * when the award places outnumber the participants. InstallDrawDialogs points the prompt callbacks
 * at these dialogs, each parented to the main window when that is a widget.
 */
#include "draw/draw_dialogs_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "app/application.h"
#include "app/hyperlink_ui.h"
#include "app/messages.h"
#include "draw/anti_mis_press_ui.h"
#include "draw/draw_texts.h"
#include "draw/engine.h"

using namespace draw_texts;

namespace {

// This is null when the main window is not a QWidget, which leaves the prompts without a parent.
QWidget* StageWidget() { return qobject_cast<QWidget*>(App().mainWindow); }

// The label owns the CHyperLink. The click handler runs in receiver's context, so the connection
// goes away when receiver is destroyed.
QLabel* Link(QWidget* parent, const QString& text, QObject* receiver, std::function<void()> onClick) {
    auto* label = new QLabel(text, parent);
    auto* link = new CHyperLink(label);
    link->Attach(label, true);
    QObject::connect(link, &CHyperLink::clicked, receiver, std::move(onClick));
    return label;
}

}  // namespace

CountdownPrompt::CountdownPrompt(QWidget* parent, int id, const QString& caption, const QString& line1,
                                 const QString& line2, bool settingsLink, int tickMs)
    : QDialog(parent) {
    setObjectName(QStringLiteral("dialog%1").arg(id));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(line1, this));
    auto* second = new QLabel(line2, this);
    second->setIndent(16);
    layout->addWidget(second);
    layout->addSpacing(10);
    auto* bottom = new QHBoxLayout;
    countdown_ = new QLabel(CountdownText(count_), this);
    countdown_->setObjectName(QStringLiteral("countdown"));
    bottom->addWidget(countdown_);
    bottom->addStretch();
    if (settingsLink) bottom->addWidget(Link(this, kChangeSettingsLink, this, [this] { OpenSettings(); }));
    layout->addLayout(bottom);
    // Each tick counts down by one, and the prompt closes on the tick that finds count_ at 1 or
    // below.
    timerId_ = startTimer(tickMs);
}

void CountdownPrompt::timerEvent(QTimerEvent* event) {
    // Timers other than the countdown go to QDialog unchanged.
    if (event->timerId() != timerId_) return QDialog::timerEvent(event);
    // While the settings dialog is open, the prompt never closes: count_ keeps falling but the
    // label stays at 1. The first tick after the settings dialog closes then rejects the prompt.
    if (count_ <= 1 && !settingsOpen_) {
        killTimer(timerId_);
        reject();
        return;
    }
    --count_;
    countdown_->setText(CountdownText(std::max(count_, 1)));
}

void CountdownPrompt::OpenSettings() {
    // RunAntiMisPressDialog runs modally while this prompt's timer keeps firing, so the flag
    // covers exactly the time the settings dialog is open.
    settingsOpen_ = true;
    RunAntiMisPressDialog(this);
    settingsOpen_ = false;
}

bool AskQuotaDialog(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog446"));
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
        // The ending of the help text depends on whether an event has started. The message opens
        // over this dialog, which stays open behind it.
        ShowWideMessage(&dialog, RepeatWinningHelpText(App().eventStarted != 0), kQuotaCaption,
                        MB_ICONINFORMATION, 260);
    }));
    buttons->addStretch();
    auto* go = new QPushButton(kQuotaContinue, &dialog);
    go->setObjectName(QStringLiteral("1"));
    // Continue never becomes the default through focus. Cancel is both default and focused, so
    // Enter or a careless press cancels.
    go->setAutoDefault(false);
    auto* cancel = new QPushButton(kQuotaCancel, &dialog);
    cancel->setObjectName(QStringLiteral("2"));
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
    DrawPrompts& prompts = DrawEnv().prompts;
    // The two counts are ignored; the answer is true only when Continue was pressed.
    prompts.quotaAboveParticipants = [](int, int) { return AskQuotaDialog(StageWidget()); };
    prompts.allAwardsDrawn = [] {
        // Only prompts 441 and 440 carry the settings link; 447 is a plain notice that closes
        // itself.
        CountdownPrompt(StageWidget(), 447, kAllDrawnCaption, kAllDrawnLine1, kAllDrawnLine2, false).exec();
    };
    prompts.unlockFirst = [] {
        CountdownPrompt(StageWidget(), 441, kAntiMisPressCaption, kUnlockLine1, kUnlockLine2, true).exec();
    };
    prompts.rollTooShort = [](int seconds) {
        CountdownPrompt(StageWidget(), 440, kAntiMisPressCaption, kTooShortLine1, TooShortLine2(seconds), true)
            .exec();
    };
}
