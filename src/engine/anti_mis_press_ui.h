// Dialog 418 "防误按": the minimum roll time and the unlock-first switch.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

constexpr int kDialogAntiMisPress = 418;
// Control ids of dialog 418.
enum AntiMisPressControl : int {
    kUnlockFirstBox = 2184,
    kMinRollOnBox = 2185,
    kMinRollSecondsEdit = 2186,
};

class AntiMisPressDialog : public QDialog {
    Q_OBJECT
public:
    explicit AntiMisPressDialog(QWidget* parent = nullptr);
    void accept() override;

private:
    QCheckBox* minRollOn_;
    QLineEdit* seconds_;
    QCheckBox* unlockFirst_;
};

// Opens dialog 418; true when new settings were saved and applied.
bool RunAntiMisPressDialog(QWidget* parent);
