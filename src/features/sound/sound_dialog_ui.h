// Dialog 147 "音效设置" with its preview, and dialog 450, the output-device chooser.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

#include "model/sound_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
#include "features/sound/player_ui.h"

// The modal dialog of the menu command: stops the channels, and prepares the
// roll and stop sounds again when it closes.
void ShowSoundSettingsDialog(QWidget* owner);

// Replaces the file dialog of "添加" (tests return a path, or empty for Cancel).
void SetSoundFileChooser(std::function<QString(QWidget*)> chooser);

class SoundSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SoundSettingsDialog(QWidget* parent = nullptr);
    ~SoundSettingsDialog() override;

    QString workingDevice() const { return device_; }
    int workingVolume() const { return volume_; }
    SoundPlayer* preview() const { return preview_; }
    void accept() override;
    void reject() override;

private:
    enum List { RollList, StopList, Music1List, Music2List };
    void FillLists();
    void ShowStartMessages();
    void ShowDevice();
    void AddFile(List list);
    void StartPreview(List list);
    void StopPreview();
    void PreviewTick();
    void SeekPreview(int percent);
    void OnPreviewFailed(bool deviceLost);
    void SetPreviewControlsVisible(bool visible);
    void ChooseDevice();
    QString FolderOf(List list) const;
    void Inform(const QString& text, unsigned icon);

    QCheckBox* rollOn_ = nullptr;
    QCheckBox* stopOn_ = nullptr;
    QComboBox* lists_[4] = {};
    QPushButton* addButtons_[4] = {};
    QPushButton* listenButtons_[4] = {};
    QSlider* volumeSlider_ = nullptr;
    QLabel* volumeValue_ = nullptr;
    QLineEdit* deviceBox_ = nullptr;
    QLabel* timeLabel_ = nullptr;
    QSlider* positionSlider_ = nullptr;
    QPushButton* stopListening_ = nullptr;
    QLabel* seekLink_ = nullptr;
    QLabel* silentLink_ = nullptr;

    int volume_ = 80;
    QString device_;
    QList<QPair<QString, int>> startMessages_;  // text, box width
    bool started_ = false;
    QTimer startTimer_;    // 1010: the listing's messages, once
    QTimer previewTimer_;  // 1000: the preview's progress
    int tick_ = 0;
    QPointer<SoundPlayer> preview_;
    QString previewPath_;
    bool seekByAction_ = false;
};

class DeviceDialog : public QDialog {
    Q_OBJECT
public:
    DeviceDialog(const QString& workingDevice, QWidget* parent = nullptr);
    QString chosen() const { return chosen_; }
    void accept() override;

private:
    QString chosen_;
    QString missing_;
    QString initialDevice_;
    QTimer startTimer_;
};
