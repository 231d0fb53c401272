// "防误按": the minimum roll time and the unlock-first switch.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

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

// Opens the dialog; true when new settings were saved and applied.
bool RunAntiMisPressDialog(QWidget* parent);
