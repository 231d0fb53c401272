/*
 * The anti-mis-press dialog edits the stored AntiMisPress record: the minimum roll switch with its
 * seconds, and the unlock-first switch. The constructor fills the controls from
 * App().antiMisPress. accept() validates the seconds, writes the settings file, and copies the new
 * values into the application only after that write succeeds. RunAntiMisPressDialog shows the
 * dialog modally and reports whether the settings were saved.
 */
#include "features/stage/anti_mis_press_ui.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/application.h"
#include "platform/fields_ui.h"
#include "platform/messages.h"
#include "engine/stage_hooks.h"
#include "model/anti_mis_press.h"
#include "engine/draw_texts.h"
#include "features/kit/file_messages.h"

using namespace draw_texts;

AntiMisPressDialog::AntiMisPressDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("antiMisPressDialog"));
    setWindowTitle(kAntiMisPressCaption);
    const AntiMisPress& now = App().antiMisPress;

    minRollOn_ = new QCheckBox(kMinRollCheck, this);
    minRollOn_->setObjectName(QStringLiteral("minRollCheck"));
    minRollOn_->setChecked(now.minRollOn != 0);
    seconds_ = new QLineEdit(QString::number(now.minRollSeconds), this);
    // ValidateIntField in accept() finds the edit by this object name, so the two names must stay
    // equal.
    seconds_->setObjectName(QStringLiteral("minRollSecondsEdit"));
    seconds_->setMaxLength(8);
    // Wide enough for four digits plus 12 pixels of margin, even though up to eight characters may
    // be typed.
    seconds_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    seconds_->setEnabled(minRollOn_->isChecked());
    // The seconds can only be edited while the minimum roll is switched on.
    connect(minRollOn_, &QCheckBox::toggled, seconds_, &QWidget::setEnabled);

    unlockFirst_ = new QCheckBox(kUnlockFirstCheck, this);
    unlockFirst_->setObjectName(QStringLiteral("unlockFirstCheck"));
    unlockFirst_->setChecked(now.unlockFirst != 0);

    auto* secondsRow = new QHBoxLayout;
    secondsRow->addSpacing(20);
    auto* before = new QLabel(kMinRollBefore, this);
    LabelControl(before, seconds_, kMinRollAfter);
    secondsRow->addWidget(before);
    secondsRow->addWidget(seconds_);
    secondsRow->addWidget(new QLabel(kMinRollAfter, this));
    secondsRow->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* unlockHint = new QLabel(kUnlockFirstHint, this);
    unlockHint->setIndent(20);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(minRollOn_);
    layout->addLayout(secondsRow);
    layout->addSpacing(8);
    layout->addWidget(unlockFirst_);
    layout->addWidget(unlockHint);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(kCancelRollHint, this));
    layout->addWidget(buttons);
}

void AntiMisPressDialog::accept() {
    Application& app = App();
    AntiMisPress settings = app.antiMisPress;
    settings.minRollOn = minRollOn_->isChecked() ? 1 : 0;
    settings.unlockFirst = unlockFirst_->isChecked() ? 1 : 0;
    long long seconds = 0;
    // Checks the text against kMinRollSecondsLow..kMinRollSecondsHigh and returns the number
    // through seconds.
    const bool valid = ValidateIntField(this, QStringLiteral("minRollSecondsEdit"), false, true, kMinRollSecondsLow, true, kMinRollSecondsHigh,
                                        &seconds);
    // An out-of-range number blocks OK only when the minimum is switched on. The edit is then
    // focused and selected so the user can type over it.
    if (settings.minRollOn && !valid) {
        ShowMessage(this, kSecondsRange, windowTitle(), MB_ICONWARNING);
        seconds_->setFocus();
        seconds_->selectAll();
        return;
    }
    // With the minimum off, an unusable number leaves the stored seconds as they were.
    if (valid) settings.minRollSeconds = static_cast<int32_t>(seconds);
    // The file is written first. On failure the message is shown, the dialog stays open and
    // App().antiMisPress is not changed.
    if (!Reported(SaveAntiMisPress(settings), [this](const FileError& e) { ShowSettingsWriteFailure(this, e); }))
        return;
    app.antiMisPress = settings;
    // The stage is repainted only when neither play screen is showing.
    if (!app.playWinnersShown && !app.playParticipantsShown) RepaintAll();
    QDialog::accept();
}

bool RunAntiMisPressDialog(QWidget* parent) {
    AntiMisPressDialog dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}
