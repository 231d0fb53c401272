// The dialogs of the playback screens: choosing the award to play (328) and
// the play-area settings of each screen (269 winners, 273 participants).
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include "model/paint_types.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;

// The texts of the dialogs.
namespace playback_dialog_texts {
extern const QString kChooseAwardTitle;  // "播放中奖名单 - 指定奖项"
extern const QString kJerkyHelp;         // behind "卡/抖?"
extern const QString kMoreHelp;          // behind "更多…"
}  // namespace playback_dialog_texts

// Dialog 328: the awards in list order, current preselected. False on Cancel.
bool RunChooseAwardDialog(QWidget* parent, const QStringList& awards, int current, QString* chosen);

// Dialogs 269 and 273. OK and Apply write the values into the live record
// of the screen and call applied; Cancel leaves the record alone.
class PlayAreaDialog : public QDialog {
    Q_OBJECT
  public:
    PlayAreaDialog(QWidget* parent, int screen, std::function<void()> applied);

    // Stores the values (columns clamped to 1..15 and written back).
    void Apply();
    void accept() override;

  private:
    int screen_;
    std::function<void()> applied_;
    QSlider* speed_ = nullptr;
    QComboBox* headingStyle_ = nullptr;
    QLineEdit* columns_ = nullptr;
    QSlider* lineSpacing_ = nullptr;
    QSlider* columnSpacing_ = nullptr;
    QButtonGroup* photoMode_ = nullptr;
    QCheckBox* sequence_ = nullptr;
    QCheckBox* reverse_ = nullptr;  // winners only
    QCheckBox* noScroll_ = nullptr;
    FontStyle headingFont_{};
    FontStyle listFont_{};
};

bool RunPlayAreaDialog(QWidget* parent, int screen, std::function<void()> applied);
