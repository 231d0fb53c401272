/*
 * Runs the sound-settings dialog: four combo lists of sound files (roll, stop, and two music lists
 * that share one folder), each with an add button that copies a chosen file into its folder and a
 * listen button that plays a preview. The single preview player lives in preview_, with its path
 * in previewPath_. previewTimer_ updates the time label and position slider, and every stop goes
 * through StopPreview, which lets the player fade out on its own. Volume and output device are
 * working copies until accept saves them, and only then is App().sound written. DeviceDialog picks
 * the output device, and ShowSoundSettingsDialog stops the channels around the modal run.
 */
#include "features/sound/sound_dialog_ui.h"

#include <QAudioDecoder>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QMediaDevices>
#include <QAudioDevice>

#include <fcntl.h>
#include <unistd.h>

#include "features/sound/channels_ui.h"
#include "features/sound/player_ui.h"
#include "features/sound/sound_logic.h"
#include "features/sound/sound_texts.h"
#include "features/kit/file_messages.h"
#include "model/application.h"
#include "model/records.h"
#include "platform/error_codes.h"
#include "platform/fields_ui.h"
#include "platform/hyperlink_ui.h"
#include "platform/messages.h"
#include "platform/permissions.h"

using namespace sound_texts;

namespace {

// Lists holding more than this many names get a note when the dialog starts.
constexpr int kManyEntries = 20;
// Start messages wait on a single-shot timer, which can fire only once the dialog's event loop is
// running.
constexpr int kStartDelayMs = 250;
// Preview refresh period in ms; with PreviewTimeText marking every fifth tick, the mark shows
// about once a second.
constexpr int kPreviewTickMs = 200;
// Longest wait, in ms, for the preview file to be decoded before it counts as failed.
constexpr int kDecodeWaitMs = 15000;

// Function-local static holding the test hook; it is empty until SetSoundFileChooser sets it.
std::function<QString(QWidget*)>& Chooser() {
    static std::function<QString(QWidget*)> chooser;
    return chooser;
}

QString ChooseSoundFile(QWidget* parent) {
    // A set hook replaces the file dialog entirely, and its empty result means Cancel.
    if (Chooser()) return Chooser()(parent);
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setDefaultSuffix(QStringLiteral("mp3"));
    dialog.setNameFilter(kFilterText + QStringLiteral(" (") + kFilterPattern + u')');
    // Cancel, or no selected file, gives an empty path, which AddFile treats as nothing to do.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

// The object name is the numeric id; the click handler uses parent as context, so the connection
// ends when parent is destroyed.
QLabel* Link(QWidget* parent, const QString& text, int id, std::function<void()> onClick) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::number(id));
    auto* link = new CHyperLink(label);
    link->Attach(label, true);
    QObject::connect(link, &CHyperLink::clicked, parent, std::move(onClick));
    return label;
}

QPushButton* Button(QWidget* parent, const QString& text, int id, const QString& accessibleName = {}) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::number(id));
    // Without auto-default, a focused button does not take Enter; only the button given setDefault
    // (OK) does.
    b->setAutoDefault(false);
    if (!accessibleName.isEmpty()) b->setAccessibleName(accessibleName);
    return b;
}

// Puts name into a list kept in alphabetical order (if not there yet); returns its row.
int AddSorted(QComboBox* list, const QString& name) {
    // An exact, case-sensitive match is reused, so adding the same name twice gives no duplicate;
    // names that differ only in case become separate entries.
    int at = list->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (at >= 0) return at;
    // Inserts before the first entry that is not less than name, ignoring case, which matches
    // ListSoundFolder's case-insensitive sort: adding "Beta" to ["alpha", "delta"] lands at row 1.
    at = 0;
    while (at < list->count() && QString::compare(list->itemText(at), name, Qt::CaseInsensitive) < 0) ++at;
    list->insertItem(at, name);
    return at;
}

// Returns empty when nothing is selected (index -1).
QString Selected(const QComboBox* list) { return list->currentIndex() < 0 ? QString() : list->currentText(); }

void SelectName(QComboBox* list, const QString& name) {
    // An empty name, or one not in the list (findText gives -1), leaves the list with no
    // selection.
    list->setCurrentIndex(name.isEmpty() ? -1 : list->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

}  // namespace

// Passing an empty function brings back the file dialog.
void SetSoundFileChooser(std::function<QString(QWidget*)> chooser) { Chooser() = std::move(chooser); }

// Settings are read once here; volume_ and device_ are working copies, and App().sound changes
// only in accept.
SoundSettingsDialog::SoundSettingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dialog147"));
    setWindowTitle(kDialogTitle);
    const SoundSettings& now = App().sound;
    volume_ = now.volume;
    device_ = FixedText(now.outputDevice);

    auto* grid = new QGridLayout;
    // Each row holds the object-name ids of one list, its add button and its listen button, in
    // List order.
    const int ids[4][3] = {{1090, 1431, 1095}, {1092, 1433, 1099}, {1117, 1434, 1118}, {1119, 1436, 1120}};
    const QString names[4] = {kRollCheck, kStopCheck, QStringLiteral("背景音乐1"), QStringLiteral("背景音乐2")};
    for (int i = 0; i < 4; ++i) {
        lists_[i] = new QComboBox(this);
        lists_[i]->setObjectName(QString::number(ids[i][0]));
        lists_[i]->setMinimumWidth(220);
        lists_[i]->setAccessibleName(names[i]);
        addButtons_[i] = Button(this, kAdd, ids[i][1], kAdd + names[i]);
        listenButtons_[i] = Button(this, kListen, ids[i][2], kListen + names[i]);
        // i is captured by value, so each button acts on its own row.
        connect(addButtons_[i], &QPushButton::clicked, this, [this, i] { AddFile(List(i)); });
        connect(listenButtons_[i], &QPushButton::clicked, this, [this, i] { StartPreview(List(i)); });
    }
    rollOn_ = new QCheckBox(kRollCheck, this);
    rollOn_->setObjectName(QStringLiteral("1114"));
    stopOn_ = new QCheckBox(kStopCheck, this);
    stopOn_->setObjectName(QStringLiteral("1116"));
    grid->addWidget(rollOn_, 0, 0);
    grid->addWidget(stopOn_, 1, 0);
    auto* musicCaption = new QLabel(kMusicCaption, this);
    grid->addWidget(musicCaption, 2, 0, 1, 4);
    auto* music1 = new QLabel(kMusic1Label, this);
    auto* music2 = new QLabel(kMusic2Label, this);
    LabelControl(music1, lists_[Music1List], kMusic1Keys);
    LabelControl(music2, lists_[Music2List], kMusic2Keys);
    grid->addWidget(music1, 3, 0, Qt::AlignRight);
    grid->addWidget(music2, 4, 0, Qt::AlignRight);
    for (int i = 0; i < 4; ++i) {
        // Row 2 holds the music caption, so the four lists go to rows 0, 1, 3 and 4: i=2 gives row
        // 3.
        const int row = i < 2 ? i : i + 1;
        grid->addWidget(lists_[i], row, 1);
        grid->addWidget(addButtons_[i], row, 2);
        grid->addWidget(listenButtons_[i], row, 3);
    }
    grid->addWidget(new QLabel(kStopNote, this), 1, 4);
    grid->addWidget(new QLabel(kMusic1Keys, this), 3, 4);
    grid->addWidget(new QLabel(kMusic2Keys, this), 4, 4);
    grid->addWidget(new QLabel(kMainWindowKeysNote, this), 5, 1, 1, 3);

    // Ties a row's list and buttons to a checkbox, and applies the current state right away
    // because toggled does not replay earlier changes.
    auto bindCheck = [this](QCheckBox* check, int i) {
        auto apply = [this, i](bool on) {
            lists_[i]->setEnabled(on);
            addButtons_[i]->setEnabled(on);
            listenButtons_[i]->setEnabled(on);
        };
        connect(check, &QCheckBox::toggled, this, apply);
        apply(check->isChecked());
    };
    // Checked states are set before bindCheck so that its immediate apply sees the stored
    // settings; only the roll and stop rows have checkboxes, so the music rows stay enabled.
    rollOn_->setChecked(now.rollSoundEnabled != 0);
    stopOn_->setChecked(now.stopSoundEnabled != 0);
    bindCheck(rollOn_, RollList);
    bindCheck(stopOn_, StopList);

    // Volume and device.
    auto* volumeLabel = new QLabel(kVolume, this);
    volumeSlider_ = new QSlider(Qt::Horizontal, this);
    volumeSlider_->setObjectName(QStringLiteral("1096"));
    // The slider is clamped into the allowed range, while volume_ and the label keep the stored
    // value until the slider moves; the valueChanged handler is connected only afterwards, so this
    // setValue does not reach it.
    volumeSlider_->setRange(kSoundVolumeLow, kSoundVolumeHigh);
    volumeSlider_->setPageStep(10);
    volumeSlider_->setValue(std::clamp<int>(volume_, kSoundVolumeLow, kSoundVolumeHigh));
    LabelControl(volumeLabel, volumeSlider_);
    volumeValue_ = new QLabel(QString::number(volume_), this);
    volumeValue_->setObjectName(QStringLiteral("1097"));
    volumeValue_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    // A running preview follows the slider one percent per step from the old value to the new one,
    // e.g. 80 to 83 in three steps. While another fade runs, no ramp is queued, but volume_ is
    // still updated so later fades use it.
    connect(volumeSlider_, &QSlider::valueChanged, this, [this](int value) {
        const int old = volume_;
        volume_ = value;
        volumeValue_->setText(QString::number(value));
        if (preview_ && preview_->IsRunning() && !preview_->fading()) preview_->Fade(VolumeRampSteps(old, value));
    });
    auto* deviceLabel = new QLabel(kDevice, this);
    deviceBox_ = new QLineEdit(this);
    deviceBox_->setObjectName(QStringLiteral("1997"));
    deviceBox_->setReadOnly(true);
    LabelControl(deviceLabel, deviceBox_);
    auto* deviceButton = Button(this, kDeviceButton, 2355, kDeviceDialogTitle);
    connect(deviceButton, &QPushButton::clicked, this, &SoundSettingsDialog::ChooseDevice);
    // Fills the read-only box from device_, showing the readable default text in place of the
    // default marker.
    ShowDevice();

    auto* volumeRow = new QHBoxLayout;
    volumeRow->addWidget(volumeLabel);
    volumeRow->addWidget(volumeSlider_, 1);
    volumeRow->addWidget(volumeValue_);
    auto* deviceRow = new QHBoxLayout;
    deviceRow->addWidget(deviceLabel);
    deviceRow->addWidget(deviceBox_, 1);
    deviceRow->addWidget(deviceButton);

    // The preview's controls, shown while it plays.
    timeLabel_ = new QLabel(this);
    timeLabel_->setObjectName(QStringLiteral("1448"));
    positionSlider_ = new QSlider(Qt::Horizontal, this);
    positionSlider_->setObjectName(QStringLiteral("1715"));
    // The position is in percent of the preview's length.
    positionSlider_->setRange(0, 100);
    positionSlider_->setPageStep(10);
    positionSlider_->setSingleStep(2);
    positionSlider_->setAccessibleName(QStringLiteral("试听进度"));
    LabelControl(timeLabel_, positionSlider_);
    stopListening_ = Button(this, kStopListening, 1086);
    connect(stopListening_, &QPushButton::clicked, this, &SoundSettingsDialog::StopPreview);
    seekLink_ = Link(this, kSeekLink, 1722, [this] { Inform(kSeekHelp, MB_ICONINFORMATION); });
    silentLink_ = Link(this, kSilentLink, 2362,
                       [this] { ShowWideMessage(this, kSilentHelp, windowTitle(), MB_ICONINFORMATION, 260); });
    // actionTriggered is emitted before the slider's value changes, so the flag is already set
    // when valueChanged arrives.
    connect(positionSlider_, &QSlider::actionTriggered, this, [this](int action) {
        // Clicks, pages and arrow keys seek; dragging seeks on release.
        seekByAction_ = action != QAbstractSlider::SliderMove && action != QAbstractSlider::SliderNoAction;
    });
    // The flag is cleared on use, so one action seeks once; values set by code while the flag is
    // off, as in StopPreview, never seek.
    connect(positionSlider_, &QSlider::valueChanged, this, [this](int value) {
        if (!seekByAction_) return;
        seekByAction_ = false;
        SeekPreview(value);
    });
    // Seeks to the value the drag ended on.
    connect(positionSlider_, &QSlider::sliderReleased, this, [this] { SeekPreview(positionSlider_->value()); });
    auto* previewRow = new QHBoxLayout;
    previewRow->addWidget(timeLabel_);
    previewRow->addWidget(positionSlider_, 1);
    previewRow->addWidget(stopListening_);
    previewRow->addWidget(seekLink_);
    previewRow->addWidget(silentLink_);
    // The preview controls stay hidden until StartPreview succeeds.
    SetPreviewControlsVisible(false);

    auto* backup = Link(this, kBackupLink, 1718, [this] {
        // Shows the sound folder relative to the program folder, with native separators.
        Inform(kBackupInfo.arg(QDir::toNativeSeparators(RelativeToProgramFolder(App().paths.sound))),
               MB_ICONINFORMATION);
    });
    auto* download = Link(this, kDownloadLink, 1237, [this] {
        Inform(kDownloadInfo, MB_ICONINFORMATION);  // no page of the maker is known: the note only
    });
    auto* ok = Button(this, kOk, 1);
    // OK is the default button, so Enter goes through the overridden accept.
    ok->setDefault(true);
    auto* cancel = Button(this, kCancel, 2);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(backup);
    bottom->addWidget(download);
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(volumeRow);
    layout->addLayout(deviceRow);
    layout->addLayout(previewRow);
    layout->addLayout(bottom);

    // Lists are filled before the stored names are selected; a stored name missing from its folder
    // leaves its list with no selection.
    FillLists();
    SelectName(lists_[RollList], FixedText(now.rollSoundFile));
    SelectName(lists_[StopList], FixedText(now.stopSoundFile));
    // Both music lists hold the same music-folder names, each with its own selection.
    SelectName(lists_[Music1List], FixedText(now.music1File));
    SelectName(lists_[Music2List], FixedText(now.music2File));

    // The preview timer repeats every 200 ms and runs only while a preview plays; the start timer
    // fires once.
    previewTimer_.setInterval(kPreviewTickMs);
    connect(&previewTimer_, &QTimer::timeout, this, &SoundSettingsDialog::PreviewTick);
    startTimer_.setSingleShot(true);
    connect(&startTimer_, &QTimer::timeout, this, &SoundSettingsDialog::ShowStartMessages);
    startTimer_.start(kStartDelayMs);
}

SoundSettingsDialog::~SoundSettingsDialog() {
    // preview_ is a QPointer, so a player that was already deleted reads as null. The player has
    // no parent, so it is scheduled for deletion here; closing through accept or reject clears it
    // first via StopPreview.
    if (preview_) preview_->deleteLater();
}

void SoundSettingsDialog::Inform(const QString& text, unsigned icon) { ShowMessage(this, text, windowTitle(), icon); }

QString SoundSettingsDialog::FolderOf(List list) const {
    // Both music lists map to the one music folder.
    return SoundFolder(list == RollList ? SoundKind::Roll : list == StopList ? SoundKind::Stop : SoundKind::Music);
}

void SoundSettingsDialog::FillLists() {
    // One listing is made per kind, and the third one feeds both music lists.
    const QString captions[3] = {kRollListFailed, kStopListFailed, kMusicListFailed};
    const SoundKind kinds[3] = {SoundKind::Roll, SoundKind::Stop, SoundKind::Music};
    for (int k = 0; k < 3; ++k) {
        int code = 0;
        const QStringList names = ListSoundFolder(SoundFolder(kinds[k]), &code);
        // A listing error is queued with its box width rather than shown, since the dialog is not
        // running yet; ShowStartMessages shows it later. Any names returned despite the error are
        // still used.
        if (code != 0)
            startMessages_.append({SoundFileErrorText(captions[k], SoundFolder(kinds[k]), code), SoundReadErrorWidth(code)});
        for (QComboBox* list : k < 2 ? QList<QComboBox*>{lists_[k]} : QList<QComboBox*>{lists_[2], lists_[3]}) {
            list->clear();
            // The names arrive sorted case-insensitively, which is the order AddSorted depends on.
            list->addItems(names);
        }
    }
}

void SoundSettingsDialog::ShowStartMessages() {
    // started_ limits this to one run even if the timer fires again.
    if (started_) return;
    started_ = true;
    for (const auto& [text, width] : std::as_const(startMessages_)) ShowFileReadText(this, text, width);
    startMessages_.clear();
    // Music2List is not checked: it holds the same names as Music1List, so one note covers the
    // music folder.
    for (int i : {RollList, StopList, Music1List})
        if (lists_[i]->count() > kManyEntries)
            Inform(kManyFiles.arg(QDir::toNativeSeparators(RelativeToProgramFolder(FolderOf(List(i))))),
                   MB_ICONINFORMATION);
}

void SoundSettingsDialog::ShowDevice() {
    // kDefaultSoundDevice is the stored marker, and the box shows a readable text for it instead.
    deviceBox_->setText(device_ == kDefaultSoundDevice ? kDefaultDeviceShown : device_);
}

void SoundSettingsDialog::ChooseDevice() {
    DeviceDialog chooser(device_, this);
    // Cancel keeps the current device; on OK, DeviceDialog::accept has already refused an empty
    // choice.
    if (chooser.exec() != QDialog::Accepted) return;
    device_ = chooser.chosen();
    ShowDevice();
}

// Copies a chosen file into the list's folder and selects it. The checks run in order, and each
// one ends the call with a message: file inside the data folder, unsupported extension, folder
// creation, overwrite refused, copy failure.
void SoundSettingsDialog::AddFile(List list) {
    const QString source = ChooseSoundFile(this);
    if (source.isEmpty()) return;
    const QFileInfo info(source);
    const QString dataFolder = QDir::cleanPath(App().paths.data);
    // The trailing slash makes this a folder test: with data at /p/data, /p/data/a.mp3 is refused
    // but /p/data2/a.mp3 is not; case is ignored.
    if (QDir::cleanPath(info.absoluteFilePath()).startsWith(dataFolder + u'/', Qt::CaseInsensitive)) {
        Inform(kInsideDataFolder.arg(QDir::toNativeSeparators(dataFolder)), MB_ICONWARNING);
        return;
    }
    if (!AcceptedByFilter(info.fileName())) {
        Inform(kUnsupportedType.arg(QDir::toNativeSeparators(source)), MB_ICONWARNING);
        return;
    }
    const QString folder = FolderOf(list);
    const QString target = folder + u'/' + info.fileName();
    // When the preview is playing the file about to be replaced, the player is dropped at once
    // with no fade-out. StopPreview then only resets the controls, because preview_ is already
    // null.
    if (preview_ && previewPath_ == target) {
        preview_->deleteLater();  // the file is about to change under it
        preview_ = nullptr;
        StopPreview();
    }
    // Uses the same kind mapping as FolderOf.
    const SoundKind kind = list == RollList ? SoundKind::Roll : list == StopList ? SoundKind::Stop : SoundKind::Music;
    if (const int code = EnsureSoundFolder(kind); code != 0) {
        ShowFileWriteText(this, SoundFileErrorText(kCannotMakeFolder, folder, code), 0);
        return;
    }
    // Access is repaired on the folder, the source and the target before any of them is checked or
    // opened.
    RepairAccess(folder);
    RepairAccess(source);
    RepairAccess(target);
    const QFileInfo existing(target);
    // exists() follows links and is false for a dangling one, so isSymLink also catches a link
    // with no target. Either way the user must confirm, and No ends the call.
    if (existing.exists() || existing.isSymLink()) {
        if (ShowMessage(this, kOverwrite.arg(QDir::toNativeSeparators(RelativeToProgramFolder(target))), windowTitle(),
                        MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
        // A real folder under the target name is removed first, since the copy must create a file
        // there; a symlink is not removed here.
        if (existing.isDir() && !existing.isSymLink() && !QDir(target).removeRecursively()) {
            ShowFileWriteText(this, SoundFileErrorText(kCannotRemoveFolder, target, ERROR_ACCESS_DENIED), 0);
            return;
        }
    }
    CopyStep step = CopyStep::None;
    // The failed step picks both the caption and the path: the source for open and read failures,
    // the target for create and write failures.
    if (const int code = CopySoundFile(source, target, &step); code != 0) {
        const bool onSource = step == CopyStep::OpenSource || step == CopyStep::Read;
        const QString caption = step == CopyStep::OpenSource     ? kOpenSourceFailed
                                : step == CopyStep::CreateTarget ? kCreateTargetFailed
                                : step == CopyStep::Read         ? kReadFailed
                                                                 : kWriteFailed;
        ShowFileWriteText(this, SoundFileErrorText(caption, onSource ? source : target, code), 0);
        return;
    }
    // The new name is inserted in order and becomes the selection.
    lists_[list]->setCurrentIndex(AddSorted(lists_[list], info.fileName()));
    // Music files share one folder, so the other music list gains the name too. Its selection is
    // restored by name, and an empty one is cleared again, since inserting into an empty combo box
    // selects the new item.
    if (list == Music1List || list == Music2List) {
        QComboBox* other = lists_[list == Music1List ? Music2List : Music1List];
        const QString keep = Selected(other);
        AddSorted(other, info.fileName());
        SelectName(other, keep);
    }
}

void SoundSettingsDialog::SetPreviewControlsVisible(bool visible) {
    // The five preview controls always change visibility together.
    for (QWidget* w : {static_cast<QWidget*>(timeLabel_), static_cast<QWidget*>(positionSlider_),
                       static_cast<QWidget*>(stopListening_), static_cast<QWidget*>(seekLink_),
                       static_cast<QWidget*>(silentLink_)})
        w->setVisible(visible);
}

void SoundSettingsDialog::StartPreview(List list) {
    // Any earlier preview is stopped first, with its fade-out, so only one preview plays.
    StopPreview();
    const QString name = Selected(lists_[list]);
    if (name.isEmpty()) {
        Inform(kNothingSelected, MB_ICONINFORMATION);
        return;
    }
    // Names longer than kMaxSoundFileName are refused, and the message shows their first
    // kMaxSoundFileName characters.
    if (name.size() > kMaxSoundFileName) {
        Inform(kNameTooLong.arg(kMaxSoundFileName).arg(name.left(kMaxSoundFileName)), MB_ICONWARNING);
        return;
    }
    const QString folder = FolderOf(list);
    const QString path = folder + u'/' + name;
    const QString shown = QDir::toNativeSeparators(RelativeToProgramFolder(path));
    QFileInfo info(path);
    if (!info.exists()) {
        Inform(kFileMissing.arg(shown), MB_ICONWARNING);
        return;
    }
    if (info.isDir()) {
        Inform(kIsFolder.arg(shown), MB_ICONWARNING);
        return;
    }
    RepairAccess(path);
    // The file is opened only as a probe and closed at once, so the error kind can be told apart
    // before the player tries the file: access denied, in use, or another system error with its
    // text.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int code = LastErrorCode();
        switch (FileErrorKindOfCode(code)) {
            case FileError::Kind::AccessDenied:
                // The access-denied text depends on AdviceKind and uses the wide box.
                ShowWideMessage(this,
                                (AdviceKind() == Advice::LogInAsAdmin ? kPlayAccessDeniedLogIn : kPlayAccessDenied).arg(shown),
                                windowTitle(), MB_ICONWARNING, 260);
                break;
            case FileError::Kind::InUse: Inform(kPlayInUse.arg(shown), MB_ICONWARNING); break;
            default: Inform(kPlayFailedSystem.arg(shown, SystemErrorText(code)), MB_ICONWARNING); break;
        }
        return;
    }
    ::close(fd);

    auto* player = new SoundPlayer;
    // Build takes the working device_, not the saved one, so the preview plays on the device
    // chosen in this dialog; WaitDecoded waits up to kDecodeWaitMs.
    const SoundPlayer::BuildResult built = player->Build(path, device_, false);
    bool ok = built == SoundPlayer::BuildResult::Ok && player->WaitDecoded(kDecodeWaitMs);
    if (!ok) {
        // The error text is read before the player is deleted.
        const QString error = player->errorText();
        delete player;
        // The message depends on the cause: no audio hardware, a decoder the platform does not
        // support, or otherwise a format failure with the player's text.
        if (built == SoundPlayer::BuildResult::NoAudioHardware) {
            Inform(kPlayNoDevice, MB_ICONWARNING);
        } else if (!QAudioDecoder().isSupported()) {
            Inform(kPlayUnusable, MB_ICONWARNING);
        } else {
            ShowWideMessage(this, kPlayFormat.arg(shown, error.trimmed()), windowTitle(), MB_ICONWARNING, 260);
        }
        return;
    }
    preview_ = player;
    previewPath_ = path;
    // Queued, so OnPreviewFailed runs from the event loop after the player's emitting code has
    // returned, and it may delete the player there.
    connect(player, &SoundPlayer::failed, this, &SoundSettingsDialog::OnPreviewFailed, Qt::QueuedConnection);
    // Playback starts at the silent level and rises through FadeInSteps to volume_.
    player->SetVolume(kSilentHundredthsDb);
    player->Run();
    player->Fade(FadeInSteps(volume_));
    // The tick restarts; the label uses tick 1 so no mark shows, and the timer's first tick also
    // gives 1.
    tick_ = 0;
    timeLabel_->setText(PreviewTimeText(0, player->Length(), 1));
    positionSlider_->setValue(0);
    SetPreviewControlsVisible(true);
    previewTimer_.start();
}

void SoundSettingsDialog::StopPreview() {
    // preview_ is cleared first so that ticks, seeks and failure signals ignore this player from
    // now on. It fades through PreviewStopSteps, then stops its graph and deletes itself in the
    // fade callback.
    if (SoundPlayer* player = preview_) {
        preview_ = nullptr;
        // The fade-out finishes on its own after the dialog has moved on (or closed).
        player->setParent(nullptr);
        player->Fade(PreviewStopSteps(volume_), [player] {
            player->StopGraph();
            player->deleteLater();
        });
    }
    // The reset below runs even when there is no preview, so this call also serves as the
    // controls' reset.
    previewPath_.clear();
    previewTimer_.stop();
    timeLabel_->clear();
    positionSlider_->setValue(0);
    // If a drag is under way, the grab is released so the hidden slider does not keep the mouse.
    if (QWidget::mouseGrabber() == positionSlider_) positionSlider_->releaseMouse();
    SetPreviewControlsVisible(false);
}

// Every 200 ms this advances tick_, refreshes the time text and slider, and stops the preview at
// its end.
void SoundSettingsDialog::PreviewTick() {
    if (!preview_) return;
    tick_ = NextPreviewTick(tick_);
    const qint64 length = preview_->Length();
    const qint64 position = preview_->Position();
    timeLabel_->setText(PreviewTimeText(position, length, tick_));
    // The slider is left alone while the user holds it, and a zero length is skipped to avoid
    // dividing by zero. Signals are blocked so this setValue is not taken for a seek. For example,
    // 45000 of 180000 ms gives 25.
    if (!positionSlider_->isSliderDown() && length > 0) {
        const QSignalBlocker quiet(positionSlider_);
        positionSlider_->setValue(int(position * 100 / length));
    }
    if (preview_->AtEnd()) StopPreview();
}

// Fades out, seeks, then fades back in to volume_ as it was when the seek started.
void SoundSettingsDialog::SeekPreview(int percent) {
    if (!preview_) return;
    SoundPlayer* player = preview_;
    // The percent is capped at 99.9 so the target stays short of the end: 100 of 200000 ms gives
    // 199800 ms.
    const qint64 target = qint64(std::min(double(percent), 99.9) / 100.0 * double(player->Length()));
    const int volume = volume_;
    // The callback captures the raw player and runs after the fade-out completes.
    player->Fade(FadeOutSteps(volume), [player, target, volume] {
        player->SeekTo(target);
        player->Fade(FadeInSteps(volume));
    });
}

void SoundSettingsDialog::OnPreviewFailed(bool deviceLost) {
    // Returns at once when no preview is running.
    SoundPlayer* player = preview_;
    if (!player) return;
    // The text is built while the player still exists, since it reads the player's error text and
    // previewPath_, which StopPreview clears.
    const QString text = deviceLost ? kPlayDeviceLost
                                    : kPlayBroken.arg(QDir::toNativeSeparators(RelativeToProgramFolder(previewPath_)),
                                                      player->errorText().trimmed());
    // preview_ is cleared before StopPreview, so the broken player is stopped and deleted at once
    // with no fade-out.
    preview_ = nullptr;
    player->StopGraph();
    player->deleteLater();
    StopPreview();
    // The broken-playback text lists its common causes and takes the wide box.
    if (deviceLost)
        Inform(text, MB_ICONWARNING);
    else
        ShowWideMessage(this, text, windowTitle(), MB_ICONWARNING, 260);
}

void SoundSettingsDialog::accept() {
    // The preview stops before anything is checked, so it stays stopped even if the dialog then
    // remains open.
    StopPreview();
    // Starts from the current settings, so fields this dialog does not edit keep their values.
    SoundSettings next = App().sound;
    next.rollSoundEnabled = rollOn_->isChecked() ? 1 : 0;
    next.stopSoundEnabled = stopOn_->isChecked() ? 1 : 0;
    const QString names[4] = {Selected(lists_[0]), Selected(lists_[1]), Selected(lists_[2]), Selected(lists_[3])};
    // Any name over kMaxSoundFileName keeps the dialog open with nothing saved.
    for (const QString& name : names) {
        if (name.size() > kMaxSoundFileName) {
            Inform(kNameTooLong.arg(kMaxSoundFileName).arg(name.left(kMaxSoundFileName)), MB_ICONWARNING);
            return;
        }
    }
    SetFixedText(next.rollSoundFile, names[0]);
    SetFixedText(next.stopSoundFile, names[1]);
    SetFixedText(next.music1File, names[2]);
    SetFixedText(next.music2File, names[3]);
    next.volume = volume_;
    SetFixedText(next.outputDevice, device_);
    // When Reported returns false, the handler has shown the write failure and the dialog stays
    // open; App().sound is replaced only after a successful save.
    if (!Reported(SaveSoundSettings(next), [this](const FileError& e) { ShowSettingsWriteFailure(this, e); })) return;
    App().sound = next;
    QDialog::accept();
}

void SoundSettingsDialog::reject() {
    // Stops the preview with its fade; the working changes are dropped.
    StopPreview();
    QDialog::reject();
}

// Lists the system's audio outputs by description, sorted, and preselects according to
// workingDevice.
DeviceDialog::DeviceDialog(const QString& workingDevice, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dialog450"));
    setWindowTitle(kDeviceDialogTitle);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(230, 255, 255));
    setPalette(pal);

    auto* byDefault = new QRadioButton(kDefaultRadio, this);
    byDefault->setObjectName(QStringLiteral("2356"));
    auto* listed = new QRadioButton(kListedRadio, this);
    listed->setObjectName(QStringLiteral("2357"));
    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("2358"));
    list->setSortingEnabled(true);
    list->setAccessibleName(kListedRadio.trimmed());
    for (const QAudioDevice& d : QMediaDevices::audioOutputs()) list->addItem(d.description());
    list->sortItems();

    if (workingDevice != kDefaultSoundDevice) {
        listed->setChecked(true);
        // MatchFixedString without MatchCaseSensitive ignores case. A stored device that is not
        // found is remembered in missing_ and warned about once the dialog runs; an empty one
        // selects nothing.
        const QList<QListWidgetItem*> found = list->findItems(workingDevice, Qt::MatchFixedString);
        if (!found.isEmpty())
            list->setCurrentItem(found.first());
        else if (!workingDevice.isEmpty())
            missing_ = workingDevice;
    } else {
        byDefault->setChecked(true);
        // With the default marker, the first listed device is made current, but the list stays
        // disabled.
        if (list->count() > 0) list->setCurrentRow(0);
    }
    list->setEnabled(listed->isChecked());
    // The list is usable only while the listed-device choice is on.
    connect(listed, &QRadioButton::toggled, list, &QWidget::setEnabled);

    auto* ok = Button(this, kOk, 1);
    ok->setDefault(true);
    auto* cancel = Button(this, kCancel, 2);
    // The listed choice needs a current item that is also selected; otherwise chosen_ is empty and
    // accept refuses it.
    connect(ok, &QPushButton::clicked, this, [this, byDefault, list] {
        if (byDefault->isChecked())
            chosen_ = kDefaultSoundDevice;
        else
            chosen_ = list->currentItem() && list->currentItem()->isSelected() ? list->currentItem()->text() : QString();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(byDefault);
    layout->addWidget(listed);
    layout->addWidget(list);
    for (const QString& note : {kDeviceNote1, kDeviceNote2, kDeviceNote3}) layout->addWidget(new QLabel(note, this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Kept so that accept can tell whether the device changed.
    initialDevice_ = workingDevice;
    startTimer_.setSingleShot(true);
    // Fires once after kStartDelayMs and warns about a stored device that is no longer listed.
    connect(&startTimer_, &QTimer::timeout, this, [this] {
        if (!missing_.isEmpty()) ShowMessage(this, kDeviceMissing.arg(missing_), windowTitle(), MB_ICONWARNING);
    });
    startTimer_.start(kStartDelayMs);
}

void DeviceDialog::accept() {
    // An empty choice shows a note and keeps the dialog open.
    if (chosen_.isEmpty()) {
        ShowMessage(this, kNoDeviceChosen, windowTitle(), MB_ICONINFORMATION);
        return;
    }
    // A changed device gets a notice naming it, with the default marker shown as its readable
    // text, before the dialog closes.
    if (chosen_ != initialDevice_)
        ShowMessage(this, kDeviceChanged.arg(chosen_ == kDefaultSoundDevice ? kDefaultDeviceShown : chosen_),
                    windowTitle(), MB_ICONINFORMATION);
    QDialog::accept();
}

// Stops all four channels, runs the dialog modally, then prepares the enabled roll and stop sounds
// again.
void ShowSoundSettingsDialog(QWidget* owner) {
    for (Channel c : {Channel::Roll, Channel::Stop, Channel::Music1, Channel::Music2}) StopSoundChannel(c, true);
    {
        // The dialog sits in its own scope, so it and any preview it still holds are destroyed
        // before the channels are prepared.
        SoundSettingsDialog dialog(owner);
        dialog.exec();
    }
    // HasApp is checked again after the modal loop; with no application, nothing is prepared.
    if (!HasApp()) return;
    const Application& app = App();
    if (app.sound.rollSoundEnabled) PrepareSoundChannel(Channel::Roll);
    if (app.sound.stopSoundEnabled) PrepareSoundChannel(Channel::Stop);
    // The roll sound restarts only when an event has started, rolling is on and roll sounds are
    // enabled; the music channels are not restarted here.
    if (app.eventStarted && app.rolling && app.sound.rollSoundEnabled) PlaySoundChannel(Channel::Roll, true);
}
