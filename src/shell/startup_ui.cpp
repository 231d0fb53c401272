#include "shell/startup_ui.h"

#include <csetjmp>
#include <csignal>
#include <clocale>
#include <exception>

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "model/application.h"
#include "platform/messagebox_ui.h"
#include "platform/messages.h"
#include "platform/open_external_ui.h"
#include "platform/paste_filter_ui.h"
#include "platform/single_instance.h"
#include "engine/stage_hooks.h"
#include "shell/stage_window_ui.h"
#include "engine/sound_hooks.h"
#include "model/anti_mis_press.h"
#include "model/core_file.h"
#include "engine/draw_dialogs_ui.h"
#include "engine/engine.h"
#include "platform/hotkey_ui.h"
#include "features/stage/fonts.h"
#include "model/screen_settings.h"

namespace {

QWidget* g_loadingWindow = nullptr;
bool g_shutDown = false;

// The crash guard. A fatal signal jumps back to the message loop's frame so
// the crash message can be shown and the program shut down in order. Saves
// go through a temporary file and an atomic rename, so a crash in the middle
// of one leaves the old file (or the complete new one) in place.
sigjmp_buf g_crashJump;
volatile sig_atomic_t g_crashArmed = 0;
volatile sig_atomic_t g_crashSignal = 0;
constexpr int kFatalSignals[] = {SIGSEGV, SIGFPE, SIGILL, SIGBUS, SIGABRT};

void OnFatalSignal(int signal) {
    if (!g_crashArmed) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    g_crashArmed = 0;  // a second fault during the report ends the process
    g_crashSignal = signal;
    siglongjmp(g_crashJump, 1);
}

void InstallCrashGuard() {
    static char alternateStack[64 * 1024];  // so a stack overflow can still be reported
    stack_t ss{};
    ss.ss_sp = alternateStack;
    ss.ss_size = sizeof alternateStack;
    sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_handler = OnFatalSignal;
    sa.sa_flags = SA_ONSTACK | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    for (int s : kFatalSignals) sigaction(s, &sa, nullptr);
}

}  // namespace

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCrash(0xE06D7363u, true);  // the code Windows gives a C++ exception
        return false;
    }
}

void ReportCrash(unsigned code, bool loopIntact) {
    QObject* owner = HasApp() ? App().mainWindow : nullptr;
    ShowMessage(owner, CrashMessage(code), HasApp() ? App().title : QString(),
                MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
    ShutDown();
    // After a fatal signal the loop's frame is gone; only an intact loop is told to end.
    if (loopIntact) QCoreApplication::exit(0);
}

int RunMessageLoop(QApplication& qapp, const std::function<bool()>& startUp) {
    int rc = 0;
    InstallCrashGuard();
    g_shutDown = false;
    if (sigsetjmp(g_crashJump, 1) == 0) {
        g_crashArmed = 1;
        if (startUp()) {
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
        g_crashArmed = 0;
    } else {
        ReportCrash(CrashCodeForSignal(g_crashSignal), false);
        rc = kCrashedExitCode;
    }
    ShutDown();
    return rc;
}

QString AlreadyRunningText() {
    return QStringLiteral("Lotix抽奖软件已经在运行中。\n\n请在任务栏中找到它，不要重复打开。");
}
QString AlreadyRunningCaption() { return QStringLiteral("Lotix抽奖软件 - 提示"); }

unsigned CrashCodeForSignal(int signal) {
    switch (signal) {
        case SIGSEGV: return 0xC0000005u;  // access violation
        case SIGFPE: return 0xC0000094u;   // integer divide by zero
        case SIGILL: return 0xC000001Du;   // illegal instruction
        case SIGBUS: return 0xC0000006u;   // in-page error
        case SIGABRT: return 0xC0000409u;  // fail-fast
        default: return 0xC0000000u | static_cast<unsigned>(signal);
    }
}

QString CrashMessage(unsigned code) {
    return QStringLiteral("软件遇到严重错误，需要关闭。\n\n错误代码：0x%1\n\n已保存的数据不受影响，重新打开软件即可继续。")
        .arg(code, 8, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QStringLiteral("0X"), QStringLiteral("0x"));
}

std::vector<StartupLoader> StartupLoaders() {
    return {
        {"core data", [](QWidget* owner) { LoadCoreData(owner); }},
        {"main screen", [](QWidget* owner) { LoadScreenSettings(0, owner); }},
        {"play-winners screen", [](QWidget* owner) { LoadScreenSettings(1, owner); }},
        {"play-participants screen", [](QWidget* owner) { LoadScreenSettings(2, owner); }},
        {"anti-mis-press", [](QWidget* owner) { LoadAntiMisPress(owner); }},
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
    // The hidden loading window owns every message shown while loading.
    g_loadingWindow = new QWidget(nullptr, Qt::Window);
    g_loadingWindow->setObjectName(QStringLiteral("dialog365"));
    g_loadingWindow->setWindowTitle(app.title);
    app.loadingWindow = g_loadingWindow;

    InstallPasteFilter();
    InstallDrawDialogs();
    SetBeforeOpenExternalHook(&MinimizeFullScreenStage);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        app.dpiScale = screen->logicalDotsPerInch() / 96.0;
        app.dialogDpiScale = app.dpiScale;
    }

    RegisterEmbeddedFont();
    for (const StartupLoader& loader : StartupLoaders()) loader.load(g_loadingWindow);

    // An event interrupted by a crash or a power cut carries on where it stopped.
    ResumeEvent();

    auto* stage = new StageWindow;  // keeps itself in App().mainWindow
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) stage->setGeometry(primary->geometry());
    stage->show();
    stage->raise();
    stage->activateWindow();
    stage->StartTimer(kTimerSoundHousekeeping, 500);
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
    if (stage) {
        stage->hide();
        if (QWidget::mouseGrabber() == stage) stage->releaseMouse();
    }
    for (Channel c : {Channel::Roll, Channel::Stop, Channel::Music1, Channel::Music2}) StopChannel(c);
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

int ProgramEntry(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    GuardedApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lx82"));
    QApplication::setQuitOnLastWindowClosed(false);

    InstallMessageBoxPresenter();
    SingleInstance instance;
    if (instance.alreadyRunning()) {
        ShowMessage(nullptr, AlreadyRunningText(), AlreadyRunningCaption(),
                    MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST);
        return 0;
    }

    Application app;
    SetApp(&app);
    const int rc = RunMessageLoop(qapp, StartUp);
    if (rc == kCrashedExitCode) std::_Exit(0);  // Qt's state is not to be trusted any more
    SetApp(nullptr);
    return rc;
}
