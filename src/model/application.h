// The one process-wide record: the lists, the draw state, the settings, the
// paths and the windows. Free functions named as verbs work on it.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>
#include <random>

#include "files/folders.h"
#include "model/projection_settings.h"
#include "model/records.h"
#include "model/screen_settings.h"
#include "model/sound_settings.h"

// Every path the program uses, built once from the program folder.
struct ProgramPaths {
    QString programFolder;     // folder of the running executable
    QString program;           // lx82
    QString tools;             // Lotix_8x_tools
    QString res;               // Lotix_8x_res
    QString demoPhotos;        // Lotix_8x_res/演示照片
    QString data;              // Lotix_8x_data, beside the program or per user
    bool perUserData = false;  // data under $XDG_DATA_HOME/lotix (an installed program)
    QString printFile;         // Lotix_8x_data/打印.lx8
    QString antiMisPressFile;  // Lotix_8x_data/防误按.lx8
    QString windowFile;        // Lotix_8x_data/窗口投影.lx8
    QString core;              // Lotix_8x_data/核心
    QString coreFile;          // Lotix_8x_data/核心/核心数据.lx8
    QString prizePictures;     // Lotix_8x_data/核心/奖品图
    QString photos;            // Lotix_8x_data/核心/照片
    // The three screens: main draw screen, play-winners, play-participants.
    QString screenFolder[3];
    QString screenFile[3];
    QString screenLogos[3];
    QString screenBackgrounds[3];
    QString sound;        // Lotix_8x_data/音效
    QString soundFile;    // 音效设置.lx8
    QString rollSounds;   // 滚动音效
    QString stopSounds;   // 停止音效
    QString music;        // 背景音乐
};

// dataHome: the folder that holds Lotix_8x_data (empty: the program folder).
ProgramPaths BuildPaths(const QString& programFolder, const QString& dataHome = {}, bool perUserData = false);

// Anti-mis-press (防误按) settings.
struct AntiMisPress {
    int32_t minRollOn = 1;
    int32_t minRollSeconds = 5;
    int32_t unlockFirst = 0;
};

struct Application {
    Application();
    explicit Application(const QString& programFolder);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Lists and the draw.
    ListSettings listSettings;
    EntryList participants;
    std::vector<Award> awards;
    DrawState draw;
    int32_t eventStarted = 0;
    int32_t rolling = 0;
    int32_t rollLocked = 1;  // armed from the start
    // When the roll began, on the monotonic clock (milliseconds): setting the
    // system clock must not shorten or lengthen the minimum roll time.
    qint64 rollStartMs = 0;
    int32_t coreReadFailed = 0;
    QImage prizePicture;  // of the current award, longest side at most 700 pixels

    // Settings of their subsystems.
    AntiMisPress antiMisPress;
    ProjectionSettings projection{};
    // The mode the second screen returns to (full screen or windowed).
    int32_t modeBeforeSecondScreen = kFullScreen;
    // The looks of the three stage screens (filled with defaults by the constructor).
    MainScreenSettings mainScreen{};
    PlayWinnersSettings playWinnersScreen{};
    PlayParticipantsSettings playParticipantsScreen{};
    SoundSettings sound = DefaultSoundSettings();

    // Screen state of the stage.
    int32_t playWinnersShown = 0;
    int32_t playParticipantsShown = 0;
    int32_t editMode = 0;
    int32_t menuLoop = 0;

    // The random engine: seeded once, lives until shutdown.
    std::unique_ptr<std::mt19937> rng;

    ProgramPaths paths;
    QString title = QStringLiteral("Lotix抽奖软件 8.2");

    // Windows (QObject so the core can read their titles without widgets).
    QObject* mainWindow = nullptr;
    QObject* loadingWindow = nullptr;
    double dpiScale = 1.0;
    double dialogDpiScale = 1.0;
    // Device pixels per window pixel of the stage's screen: the stage draws in device pixels.
    double stageRatio = 1.0;
    int hotKeyRegistered = 0;
    QString hotKeyError;

    // The running event's session (an EventSession of engine/), made on first
    // use; last, so it goes first and nothing it holds outlives the record.
    std::unique_ptr<QObject> session;
};

// The process-wide record. Tests create their own and install it.
Application& App();
bool HasApp();
// Installs app as the process-wide record (nullptr removes it); returns the previous one.
Application* SetApp(Application* app);

// Installs app as the process-wide record for the life of the guard, and puts
// the previous one back however the scope ends (a failed test check included).
class ScopedApp {
public:
    explicit ScopedApp(Application* app) : previous_(SetApp(app)) {}
    ~ScopedApp() { SetApp(previous_); }
    ScopedApp(const ScopedApp&) = delete;
    ScopedApp& operator=(const ScopedApp&) = delete;

private:
    Application* previous_;
};
