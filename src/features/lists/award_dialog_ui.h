// "Lotix抽奖 - 奖项设置" with its working award list, the add, modify and
// mid-event dialogs, the column and font-size change and the adding of prize
// pictures.
#pragma once

#include <QDialog>

#include <functional>
#include <vector>

#include "model/records.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

void ShowAwardSettingsDialog(QWidget* owner);

// The award dialog's save once its questions are answered: the award list
// (changed: edited while the event runs, noted in the draw record; with
// firstAdded >= 0 awards were added from that index on, and the draw goes on
// from the first of them). False when the save failed (shown over owner);
// the running draw is as before then.
bool SaveAwardList(QObject* owner, const std::vector<Award>& awards, bool changed, int firstAdded);

// The file chooser of "添加" (tests replace it; empty = the system dialog).
void SetPrizePictureChooser(std::function<QString(QWidget*)> chooser);

// Milliseconds of a steady clock, used to space the preview reloads of
// clicks (tests replace it; empty = the system's steady clock).
void SetPreviewClock(std::function<qint64()> clock);


// Copies a picture into the prize-picture folder (reduced to 700 pixels,
// PNG when transparent); returns the file name, or empty after a refusal or
// failure that has been shown.
QString AddPrizePicture(QWidget* owner, const QString& source);

// The candidate pictures of the prize-picture folder, sorted. A missing
// folder has none; when the folder cannot be read even after its access is
// repaired, *error receives the text to show.
QStringList PrizePictureFiles(QString* error);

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

class AwardSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit AwardSettingsDialog(QWidget* owner);

    const std::vector<Award>& awards() const { return awards_; }

    void Add();
    void Modify();
    void Delete();
    void Move(bool up);
    void Reverse();
    void ClearAll();
    void Import();
    void AddMidEvent();
    void ChangeLayout();
    void EditLists();
    void Save();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refill(const QList<int>& selectRows);
    QList<int> SelectedRows() const;
    void SetChanged();
    void ShowPreview();

    std::vector<Award> awards_;
    bool listChanged_ = false;
    bool addedMidEvent_ = false;
    int firstInsert_ = 0;
    int nextInsert_ = 0;
    qint64 lastPreviewMs_ = 0;  // when the preview was last loaded
    QTableWidget* table_;
    QLabel* preview_;
    QPushButton* save_;
};
