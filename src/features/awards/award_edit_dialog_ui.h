// The dialog that edits one award: add, modify and add during the event
// (name, places, winners per press, prize and its picture).
#pragma once

#include <QDialog>

#include <vector>

#include "model/records.h"

class QComboBox;
class QLabel;

class AwardEditDialog : public QDialog {
    Q_OBJECT
public:
    enum Kind { Add, Modify, MidEvent };
    AwardEditDialog(QWidget* owner, Kind kind, const std::vector<Award>& awards, int editedIndex);

    const Award& award() const { return award_; }
    void accept() override;

private:
    void LoadPreview();
    void ChoosePicture();

    Kind kind_;
    const std::vector<Award>& awards_;
    int editedIndex_;
    Award award_;
    QComboBox* picture_;
    QLabel* preview_;
};
