// The draw's own dialogs: 446 (more places than participants) and the
// self-closing prompts 440, 441 and 447.
#pragma once

#include <QDialog>

class QLabel;

// A prompt that counts down from 6 and closes itself; optionally with the
// "改设置" link to dialog 418, during which it stays open.
class CountdownPrompt : public QDialog {
    Q_OBJECT
public:
    static constexpr int kStartCount = 6;
    static constexpr int kTickMs = 980;

    CountdownPrompt(QWidget* parent, int id, const QString& caption, const QString& line1,
                    const QString& line2, bool settingsLink, int tickMs = kTickMs);
    int count() const { return count_; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void OpenSettings();

    QLabel* countdown_;
    int count_ = kStartCount;
    int timerId_ = 0;
    bool settingsOpen_ = false;
};

// Dialog 446; true when the operator chose "继续抽奖".
bool AskQuotaDialog(QWidget* parent);

// Replaces the plain prompts of the draw with these dialogs.
void InstallDrawDialogs();
