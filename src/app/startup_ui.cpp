#include "app/startup_ui.h"

#include <csetjmp>
#include <csignal>
#include <clocale>
#include <exception>

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "app/application.h"
#include "app/messagebox_ui.h"
#include "app/messages.h"
#include "app/open_external_ui.h"
#include "app/paste_filter_ui.h"
#include "app/single_instance.h"
#include "app/stage_hooks.h"
#include "app/stage_window_ui.h"
#include "audio/channels.h"
#include "draw/anti_mis_press.h"
#include "draw/core_file.h"
#include "draw/draw_dialogs_ui.h"
#include "draw/engine.h"
#include "platform/hotkey_ui.h"
#include "stage/fonts.h"
#include "stage/screen_settings.h"

namespace {

QWidget* g_loadingWindow = nullptr;
StageWindow* g_stage = nullptr;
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

void MinimizeProgram() {
    if (g_stage) g_stage->showMinimized();
}

namespace {
// A page or file opened from the program must not vanish behind the topmost stage.
void MinimizeFullScreenStage() {
    if (!g_stage || !g_stage->isVisible() || g_stage->isMinimized()) return;
    if (QScreen* screen = g_stage->screen(); screen && g_stage->geometry() == screen->geometry())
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

    g_stage = new StageWindow;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) g_stage->setGeometry(primary->geometry());
    g_stage->show();
    g_stage->raise();
    g_stage->activateWindow();
    g_stage->StartTimer(kTimerSoundHousekeeping, 500);
    // Without the hot key the start goes on; the reason is kept for its menu item.
    QString hotKeyError;
    app.hotKeyRegistered = RegisterStageHotKey(&hotKeyError) ? 1 : 0;
    app.hotKeyError = hotKeyError;
    return true;
}

void ShutDown() {
    if (g_shutDown) return;
    g_shutDown = true;
    if (g_stage) {
        g_stage->hide();
        if (QWidget::mouseGrabber() == g_stage) g_stage->releaseMouse();
    }
    for (Channel c : {Channel::Roll, Channel::Stop, Channel::Music1, Channel::Music2}) StopChannel(c);
    UnregisterStageHotKey();
    if (HasApp()) App().hotKeyRegistered = 0;
    if (g_stage) {
        g_stage->CloseNow();
        delete g_stage;
        g_stage = nullptr;
    }
    delete g_loadingWindow;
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
