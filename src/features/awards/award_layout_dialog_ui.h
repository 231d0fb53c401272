// "改列数、字号": the columns and font size of one award, changed while the
// event runs.
#pragma once

#include <QDialog>

#include "model/records.h"

class AwardLayoutDialog : public QDialog {
    Q_OBJECT
public:
    AwardLayoutDialog(QWidget* owner, const Award& award);
    void accept() override;
    int columns = 0;
    int fontSize = 0;

private:
    int perDraw_;
};
