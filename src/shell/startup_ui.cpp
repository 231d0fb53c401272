#include "shell/startup_ui.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iterator>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QCoreApplication>
#include <QScreen>
#include <QWidget>

#include "files/data_folder.h"
#include "model/application.h"
#include "platform/messagebox_ui.h"
#include "platform/messages.h"
#include "platform/open_external_ui.h"
#include "platform/paste_filter_ui.h"
#include "platform/permissions.h"
#include "platform/single_instance.h"
#include "platform/toolkit_language_ui.h"
#include "engine/stage_hooks.h"
#include "shell/stage_window_ui.h"
#include "shell/command_line.h"
#include "shell/termination.h"
#include "shell/watchdog.h"
#include "shell/window_modes_ui.h"
#include "model/projection_settings.h"
#include "engine/event_session.h"
#include "model/anti_mis_press.h"
#include "model/core_file.h"
#include "features/stage/draw_dialogs_ui.h"
#include "engine/engine.h"
#include "engine/record_log.h"
#include "engine/record_verify.h"
#include "platform/hotkey_ui.h"
#include "media/fonts.h"
#include "media/picture.h"
#include "features/stage/font_dialog_ui.h"
#include "features/awards/award_dialog_ui.h"
#include "features/results/winners_dialog_ui.h"
#include "features/results/print_dialog_ui.h"
#include "model/screen_settings.h"
#include "model/sound_settings.h"
#include "features/sound/channels_ui.h"
#include "features/kit/file_messages.h"
#include "features/stage/session_messages.h"

namespace {

QWidget* g_loadingWindow = nullptr;
bool g_shutDown = false;
bool g_exceptionReported = false;

// The crash guard for fatal signals. After one nothing in the process can be
// trusted (the heap, Qt, our own records), so the handler does only
// async-signal-safe work: it leaves the code in the marker file, whose path
// was prepared beforehand, and ends the process. It never writes a data or
// settings file; every change was saved when it was made. The sanitizer build
// keeps no guard, so the sanitizers report the fault themselves.
char g_markerFolder[4096];
char g_markerPath[4096];

[[maybe_unused]] void OnFatalSignal(int signal) {
    const unsigned code = CrashCodeForSignal(signal);
    char text[] = "0x00000000\n";
    for (int i = 0; i < 8; ++i) text[9 - i] = "0123456789ABCDEF"[(code >> (4 * i)) & 0xFu];
    if (g_markerPath[0]) {
        ::mkdir(g_markerFolder, 0777);  // a fresh program folder has no data folder yet
        const int fd = ::open(g_markerPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(fd, text, sizeof text - 1);
            ::close(fd);
        }
    }
    ::_exit(128 + signal);
}

bool CopyPath(char (&target)[4096], const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || native.size() >= qsizetype(sizeof target)) return false;
    std::memcpy(target, native.constData(), native.size() + 1);
    return true;
}

// Installed for the life of the message loop; the previous handlers come back after.
class CrashGuard {
public:
    explicit CrashGuard([[maybe_unused]] const QString& dataFolder) {
#ifndef LOTIX_ASAN
        g_markerPath[0] = g_markerFolder[0] = '\0';
        if (!dataFolder.isEmpty() && !(CopyPath(g_markerFolder, dataFolder) &&
                                       CopyPath(g_markerPath, CrashMarkerPath(dataFolder))))
            g_markerPath[0] = '\0';
        static char alternateStack[64 * 1024];  // so a stack overflow still leaves its code
        stack_t ss{};
        ss.ss_sp = alternateStack;
        ss.ss_size = sizeof alternateStack;
        sigaltstack(&ss, nullptr);
        struct sigaction sa {};
        sa.sa_handler = OnFatalSignal;
        sa.sa_flags = SA_ONSTACK | SA_RESETHAND;  // a fault inside the handler ends the process
        sigfillset(&sa.sa_mask);
        for (std::size_t i = 0; i < std::size(kCrashGuardSignals); ++i)
            sigaction(kCrashGuardSignals[i], &sa, &previous_[i]);
#endif
    }
    ~CrashGuard() {
#ifndef LOTIX_ASAN
        for (std::size_t i = 0; i < std::size(kCrashGuardSignals); ++i) sigaction(kCrashGuardSignals[i], &previous_[i], nullptr);
#endif
    }
    CrashGuard(const CrashGuard&) = delete;
    CrashGuard& operator=(const CrashGuard&) = delete;

private:
    [[maybe_unused]] struct sigaction previous_[std::size(kCrashGuardSignals)] {};
};

}  // namespace

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportException();
        return false;
    }
}

void ReportException() {
    // An exception thrown while the message is up is the same crash.
    static bool reporting = false;
    if (!reporting) {
        reporting = true;
        QObject* owner = HasApp() ? App().mainWindow : nullptr;
        ShowMessage(owner, CrashMessage(kCppExceptionCode), HasApp() ? App().title : QString(),
                    MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
        reporting = false;
    }
    g_exceptionReported = true;
    ShutDown();
    QCoreApplication::exit(kExceptionExitCode);
}

int RunMessageLoop(QApplication& qapp, const std::function<bool()>& startUp) {
    const CrashGuard guard(HasApp() ? App().paths.data : QString());
    g_shutDown = false;
    g_exceptionReported = false;
    int rc = 0;
    // SIGTERM closes as Ctrl+Q does, whatever loop runs (a message, a dialog).
    bool terminated = false;
    const TerminationWatch termination;
    QObject::connect(&termination, &TerminationWatch::requested, &qapp, [&terminated] {
        terminated = true;
        QCoreApplication::exit(0);
    });
    try {
        const bool started = startUp();
        if (!started && !g_exceptionReported) rc = terminated ? 0 : kRefusedStartExitCode;
        if (started && !g_exceptionReported && !terminated) {
            // Queued: the stage is not deleted from inside its own close.
            QObject::connect(
                &qapp, &QApplication::lastWindowClosed, &qapp,
                [] {
                    ShutDown();
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
            rc = qapp.exec();
        }
    } catch (...) {
        ReportException();  // thrown by the start-up itself, outside any event
    }
    if (g_exceptionReported) rc = kExceptionExitCode;
    ShutDown();
    return rc;
}

QString UnwritableDataFolder(const QString& programFolder) {
    const DataFolderChoice choice = ChooseDataFolder(programFolder);
    const ProgramPaths paths = BuildPaths(programFolder, choice.home, choice.perUser);
    auto writable = [](const QString& folder) {
        const QByteArray native = QFile::encodeName(folder);
        if (::access(native.constData(), W_OK | X_OK) == 0) return true;
        RepairAccess(folder);  // our own folder with its bits taken away
        return ::access(native.constData(), W_OK | X_OK) == 0;
    };
    for (const QString& folder : {paths.data, paths.core}) {
        if (!QFileInfo(folder).isDir()) {
            // Made on the first save, in the folder above.
            const QString parent = folder == paths.data ? QFileInfo(paths.data).absolutePath() : QString();
            if (!parent.isEmpty() && !writable(parent)) return parent;
            break;
        }
        if (!writable(folder)) return folder;
    }
    return {};
}

QString ReadOnlyInstallText(const QString& folder) {
    const QString user = qEnvironmentVariable("USER", QStringLiteral("用户名"));
    return QStringLiteral("无法写入数据文件夹：\n%1\n\n"
                          "本软件把名单、奖项和抽奖结果保存在自己的文件夹中，当前用户没有写入权限，"
                          "抽奖结果将无法保存，软件即将关闭。\n\n"
                          "您可：\n1. 请管理员把该文件夹交给您使用：\n    sudo chown -R %2 \"%1\"\n"
                          "2. 或把整个软件文件夹复制到您有写入权限的位置后再运行")
        .arg(QDir::toNativeSeparators(folder), user);
}

QString PerUserDataFailedText(const QString& path, int error) {
    return QStringLiteral("无法创建数据文件夹：\n%1\n\n%2\n\n软件即将关闭。")
        .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error)));
}

QString AlreadyRunningText() {
    return QStringLiteral("Lotix抽奖软件已经在运行中。\n\n请在任务栏中找到它，不要重复打开。");
}
QString AlreadyRunningCaption() { return QStringLiteral("Lotix抽奖软件 - 提示"); }

namespace {
// A loader's failure is shown over the loading window.
auto Read(QWidget* owner) {
    return [owner](const FileError& error) { ShowFileReadFailure(owner, error); };
}
}  // namespace

std::vector<StartupLoader> StartupLoaders() {
    return {
        {"core data", [](QWidget* owner) { Reported(LoadCoreData(), Read(owner)); }},
        {"main screen", [](QWidget* owner) { Reported(LoadScreenSettings(0), Read(owner)); }},
        {"play-winners screen", [](QWidget* owner) { Reported(LoadScreenSettings(1), Read(owner)); }},
        {"play-participants screen", [](QWidget* owner) { Reported(LoadScreenSettings(2), Read(owner)); }},
        {"sound", [](QWidget* owner) { Reported(LoadSoundSettings(), Read(owner)); }},
        {"anti-mis-press", [](QWidget* owner) { Reported(LoadAntiMisPress(), Read(owner)); }},
        {"window", [](QWidget* owner) { Reported(LoadProjectionSettings(), Read(owner)); }},
    };
}

namespace {
// A page or file opened from the program must not vanish behind the topmost stage.
void MinimizeFullScreenStage() {
    StageWindow* stage = MainStage();
    if (!stage || !stage->isVisible() || stage->isMinimized()) return;
    if (QScreen* screen = stage->screen(); screen && stage->geometry() == screen->geometry())
        MinimizeProgram();
}
}  // namespace

bool StartUp() {
    Application& app = App();
    g_shutDown = false;  // a new life: its end shuts down again
    // The hidden loading window owns every message shown while loading.
    g_loadingWindow = new QWidget(nullptr, Qt::Window);
    g_loadingWindow->setObjectName(QStringLiteral("dialog365"));
    g_loadingWindow->setWindowTitle(app.title);
    app.loadingWindow = g_loadingWindow;

    InstallPasteFilter();
    InstallDrawDialogs();
    SetWinnersPrintHandler(&ShowPrintDialog);
    SetAwardSettingsOpener(&ShowAwardSettingsDialog);
    SetBeforeOpenExternalHook(&MinimizeFullScreenStage);

    // An installed program: this user's data, filled from the shipped
    // defaults on the first start, for this user's eyes only.
    if (app.paths.perUserData) {
        ::umask(077);
        // GStreamer's plugin cache, made when the first sound plays, stays
        // with the user's data instead of going to ~/.cache.
        if (qEnvironmentVariableIsEmpty("GST_REGISTRY"))
            qputenv("GST_REGISTRY", QFile::encodeName(QFileInfo(app.paths.data).absolutePath() +
                                                       QStringLiteral("/gstreamer-registry.bin")));
        QString failedPath;
        int error = 0;
        const QString home = QFileInfo(app.paths.data).absolutePath();
        if (!SeedPerUserData(app.paths.programFolder + QStringLiteral("/Lotix_8x_data"), home, &failedPath, &error)) {
            ShowMessage(g_loadingWindow, PerUserDataFailedText(failedPath, error), app.title,
                        MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
            return false;
        }
    }
    // Qt's own dialogs keep their state (last folder, custom colours) with
    // our data, not in the user's configuration folder.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, app.paths.data);

    // Nothing could be saved: every stop of a draw would be undone.
    if (const QString folder = UnwritableDataFolder(app.paths.programFolder); !folder.isEmpty()) {
        ShowMessage(g_loadingWindow, ReadOnlyInstallText(folder), app.title,
                    MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
        return false;
    }

    // The last run ended in a fatal signal: its message, once. Started again
    // by the watchdog, the program says so once the stage is back, without
    // holding up the start or taking the stage's keys.
    const std::optional<CrashRestart>& restart = RestartedAfterCrash();
    const std::optional<unsigned> marked = TakeCrashMarker(CrashMarkerPath(app.paths.data));
    if (marked && !restart)
        ShowMessage(g_loadingWindow, CrashMessage(*marked), app.title, MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        app.dpiScale = screen->logicalDotsPerInch() / 96.0;
        app.dialogDpiScale = app.dpiScale;
    }

    RegisterEmbeddedFont();
    for (const StartupLoader& loader : StartupLoaders()) loader.load(g_loadingWindow);

    // An event interrupted by a crash or a power cut carries on where it stopped.
    ReportSessionMessages(Session());
    ResumeEvent();

    // After a crash the stage goes back where it stood, the second screen included.
    if (restart && restart->placement) {
        const StagePlacement& p = *restart->placement;
        app.projection.mode = p.mode;
        app.projection.setWindowedRect(QRect(p.left, p.top, p.width, p.height));
        app.modeBeforeSecondScreen = p.modeBeforeSecondScreen;
    }

    auto* stage = new StageWindow;  // keeps itself in App().mainWindow
    InstallWindowModes(*stage, restart.has_value());
    stage->show();
    stage->raise();
    stage->activateWindow();
    if (restart)
        ShowNotice(stage,
                   RestartedAfterCrashText(marked && *marked ? *marked : restart->crashCode, ResumeCancelledAStop()),
                   app.title, MB_ICONWARNING | MB_TOPMOST);
    // Made after the stage, so a stop's winners are painted before its sound starts.
    new EventSound(Session(), stage);
    // Without the hot key the start goes on; the reason is kept for its menu item.
    QString hotKeyError;
    app.hotKeyRegistered = RegisterStageHotKey(&hotKeyError) ? 1 : 0;
    app.hotKeyError = hotKeyError;
    return true;
}

void ShutDown() {
    if (g_shutDown) return;
    g_shutDown = true;
    StageWindow* stage = MainStage();
    if (stage && HasApp()) Reported(SaveProjectionSettings(), [stage](const FileError& e) { ShowSettingsWriteFailure(stage, e); });
    if (stage) {
        stage->hide();
        if (QWidget::mouseGrabber() == stage) stage->releaseMouse();
    }
    for (Channel c : {Channel::Roll, Channel::Stop, Channel::Music1, Channel::Music2}) StopSoundChannel(c, false);
    ReleaseAllChannels();
    UnregisterStageHotKey();
    if (HasApp()) App().hotKeyRegistered = 0;
    // Shutdown can run from a slot inside a nested loop (a menu, a dialog):
    // the windows go when control is back in the main loop.
    if (stage) {
        stage->CloseNow();
        if (HasApp()) App().mainWindow = nullptr;  // nothing reaches the stage any more
        stage->deleteLater();
    }
    if (g_loadingWindow) g_loadingWindow->deleteLater();
    g_loadingWindow = nullptr;
    if (HasApp()) {
        App().loadingWindow = nullptr;
        App().rng.reset();
    }
}

namespace {
// The watchdog's last word before it ends: the program keeps crashing. The
// marker of the last crash is taken, so the next start does not tell it again.
void TellCrashLoop(int argc, char** argv, const ProgramSetup& setup, unsigned code) {
    PreferChineseSystemLocale();
    QApplication qapp(argc, argv);
    InstallToolkitLanguage();
    RegisterEmbeddedFont();
    if (setup.presenter)
        SetMessagePresenter(setup.presenter);
    else
        InstallMessageBoxPresenter();
    const Application app(setup.programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                        : setup.programFolder);
    const std::optional<unsigned> marked = TakeCrashMarker(CrashMarkerPath(app.paths.data));
    ShowMessage(nullptr, CrashLoopText(marked && *marked ? *marked : code), app.title,
                MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
}
}  // namespace

int ProgramEntry(int argc, char** argv, const ProgramSetup& setup) {
    std::setlocale(LC_ALL, "");
    // What the command line asks for is answered before any window: help,
    // version, the record check, or a refusal.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const QString program = QFileInfo(QString::fromLocal8Bit(argc > 0 ? argv[0] : "lotix")).fileName();
    const CommandLine line = ReadCommandLine(arguments);
    switch (line.action) {
        case CommandLine::Action::Help:
            std::fputs(CommandLineHelp(program).toLocal8Bit().constData(), stdout);
            return 0;
        case CommandLine::Action::Version:
            std::fputs(CommandLineVersion().toLocal8Bit().constData(), stdout);
            return 0;
        case CommandLine::Action::Refuse:
            std::fputs(CommandLineRefusal(program, line.problem).toLocal8Bit().constData(), stderr);
            return 2;
        case CommandLine::Action::Verify: {
            QCoreApplication core(argc, argv);
            QString out;
            const int rc = RunVerifyCommand(line.verifyArguments, out);
            std::fputs(out.toLocal8Bit().constData(), stdout);
            return rc;
        }
        case CommandLine::Action::RunStage: break;
    }
    if (!HasDisplay(arguments)) {
        std::fputs(NoDisplayText(program).toLocal8Bit().constData(), stderr);
        return kRefusedStartExitCode;
    }
    // From here on this process is the watchdog, or the program in its child.
    WatchdogHooks hooks;
    hooks.onCrashLoop = [&](unsigned code) { TellCrashLoop(argc, argv, setup, code); };
    if (const std::optional<int> watchdogStatus = RunUnderWatchdog(hooks)) return *watchdogStatus;

    PreferChineseSystemLocale();
    GuardedApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lx82"));
    // The running window belongs to its menu entry (lotix.desktop) and wears its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("lotix"));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(RenderDefaultLogo(256, 256))));
    QApplication::setQuitOnLastWindowClosed(false);
    InstallToolkitLanguage();
    // Before any dialog: a machine without Chinese fonts shows the refusals
    // below in ours, not as boxes.
    RegisterEmbeddedFont();

    if (setup.presenter)
        SetMessagePresenter(setup.presenter);
    else
        InstallMessageBoxPresenter();
    SingleInstance instance;
    if (instance.alreadyRunning()) {
        ShowMessage(nullptr, AlreadyRunningText(), AlreadyRunningCaption(),
                    MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST);
        return kRefusedStartExitCode;
    }

    Application app(setup.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : setup.programFolder);
    SetApp(&app);
    const int rc = RunMessageLoop(qapp, StartUp);
    SetApp(nullptr);
    return rc;
}
