/*
 * Ties a StageWindow to the arithmetic of window_modes.h and to Qt's screens. InstallWindowModes
 * must run first: it records the starting DPI factor, picks the starting mode, places the stage,
 * and subscribes to screen, DPI, activation and hot-key changes. Each handler is guarded so that a
 * destroyed or replaced stage is ignored. The Enter and Leave functions set app.projection.mode
 * and then call PlaceForMode, while OnSizeOrMove answers moves, resizes and display changes. Both
 * paths end in NotePlacement, so the watchdog holds the latest placement.
 */
#include "shell/window_modes_ui.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include "features/rendering/painting.h"
#include "features/stage/stage_render_ui.h"
#include "model/application.h"
#include "model/commands.h"
#include "platform/hotkey_ui.h"
#include "platform/messages.h"
#include "platform/foreground_ui.h"
#include "shell/stage_window_ui.h"
#include "shell/watchdog.h"
#include "shell/window_dialogs_ui.h"
#include "features/kit/file_messages.h"

using namespace window_texts;

namespace {

// Set while the position dialog runs, so a DPI change can refresh its figures; QPointer turns null
// when the dialog is deleted.
QPointer<WindowPositionDialog> g_positionDialog;
// The base of the font scale; set once in InstallWindowModes.
double g_startDpiScale = 1.0;

// The stage, while it is still the program's stage (not after shutdown).
bool Live(const QPointer<StageWindow>& stage) { return stage && MainStage() == stage.data(); }

// A stored factor of zero or below counts as 1.0, keeping the font scale positive.
double DpiScale() { return App().dpiScale > 0 ? App().dpiScale : 1.0; }

// The watchdog puts a stage that crashed back where it stood.
void NotePlacement() {
    const Application& app = App();
    const ProjectionSettings& p = app.projection;
    NoteStagePlacement({p.mode, app.modeBeforeSecondScreen, p.left, p.top, p.width, p.height});
}

void MoveStage(StageWindow& stage, const QRect& rect) {
    // setGeometry only on a real change, but raise() always, so the stage comes to the front.
    if (stage.geometry() != rect) stage.setGeometry(rect);
    stage.raise();
}

void PlaceForMode(StageWindow& stage) {
    Application& app = App();
    // With no target (second screen gone) the window stays where it is, but the placement is still
    // noted.
    if (const std::optional<QRect> target = ModeGeometry(app.projection.mode, app.projection, CurrentStageScreens(), DpiScale())) {
        // The windowed target is the clamped rectangle; storing it keeps the settings equal to the
        // window.
        if (app.projection.mode == kWindowed) app.projection.setWindowedRect(*target);
        MoveStage(stage, *target);
    }
    NotePlacement();
}

// The stage draws in device pixels: text follows the DPI relative to the one
// the program started with, times the device pixel ratio of the stage's screen.
// True when the ratio changed.
bool UpdateStageScale(StageWindow& stage) {
    Application& app = App();
    const double ratio = stage.devicePixelRatioF() > 0 ? stage.devicePixelRatioF() : 1.0;
    const bool changed = ratio != app.stageRatio;
    app.stageRatio = ratio;
    // Example: started at 1.0, now 1.5, screen ratio 2: font scale 3.0.
    SetFontScale(DpiScale() / g_startDpiScale * ratio);
    return changed;
}

void OnDpiChanged(StageWindow& stage, QScreen* screen) {
    Application& app = App();
    // Only DPI changes of the stage's own screen count.
    if (!screen || stage.screen() != screen) return;
    // 96 logical DPI is factor 1.0; 144 gives 1.5.
    const double dpi = screen->logicalDotsPerInch() / 96.0;
    if (dpi <= 0 || dpi == app.dpiScale) return;
    app.dpiScale = dpi;
    UpdateStageScale(stage);
    if (g_positionDialog) {
        const QScreen* primary = QGuiApplication::primaryScreen();
        // Without a primary screen the dialog gets an empty size.
        g_positionDialog->Refresh(app.projection.windowedRect(), primary ? primary->size() : QSize());
    }
    // Treated as a DPI change, so the window is clamped again to the new minimums and the canvas
    // rescales.
    OnSizeOrMove(stage, SizeMoveCause::DpiChange);
}

void WatchScreen(StageWindow& stage, QScreen* screen) {
    QPointer<StageWindow> alive(&stage);
    // The lambdas hold a QPointer, never the reference; Live also rejects a stage that is no
    // longer MainStage().
    auto display = [alive] {
        if (Live(alive)) OnSizeOrMove(*alive, SizeMoveCause::DisplayChange);
    };
    // With &stage as context, the connections end when either the stage or the screen is
    // destroyed.
    QObject::connect(screen, &QScreen::geometryChanged, &stage, display);
    QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, &stage,
                     [alive, screen] {
                         if (Live(alive)) OnDpiChanged(*alive, screen);
                     });
}

void OnApplicationState(StageWindow& stage, Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) {
        SetStageTopmost(stage, true);
        return;
    }
    // States other than active and inactive leave the topmost flag unchanged.
    if (state != Qt::ApplicationInactive) return;
    SetStageTopmost(stage, false);
    // Stepping back leaves the stage above the window that took over; lift that one (32981).
    QMetaObject::invokeMethod(&stage, [] { RaiseForegroundWindow(); }, Qt::QueuedConnection);
}

}  // namespace

StageScreens CurrentStageScreens() {
    StageScreens screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    // Without a primary screen, primary stays an empty QRect.
    if (primary) screens.primary = primary->geometry();
    // With three or more screens, the order of QGuiApplication::screens() decides which other
    // screen is used.
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary) {
            screens.secondary = screen->geometry();
            break;
        }
    return screens;
}

void InstallWindowModes(StageWindow& stage, bool restartedAfterCrash) {
    Application& app = App();
    // Must come before UpdateStageScale, so the first font scale is just the pixel ratio.
    g_startDpiScale = DpiScale();
    UpdateStageScale(stage);
    // Example: a stored second-screen mode without a crash starts full screen.
    app.projection.mode = StartingMode(app.projection.mode, app.modeBeforeSecondScreen, restartedAfterCrash,
                                       CurrentStageScreens().secondary.has_value());
    PlaceForMode(stage);

    QPointer<StageWindow> alive(&stage);
    // Screens added later are watched through screenAdded below.
    for (QScreen* screen : QGuiApplication::screens()) WatchScreen(stage, screen);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &stage, [alive](QScreen* screen) {
        if (!Live(alive)) return;
        WatchScreen(*alive, screen);
        OnSizeOrMove(*alive, SizeMoveCause::DisplayChange);
    });
    // Queued: the screen is still listed while the signal runs.
    QObject::connect(
        qGuiApp, &QGuiApplication::screenRemoved, &stage,
        [alive] {
            if (Live(alive)) OnSizeOrMove(*alive, SizeMoveCause::DisplayChange);
        },
        Qt::QueuedConnection);
    // A new primary screen changes the bounds of the windowed clamp.
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, &stage, [alive] {
        if (Live(alive)) OnSizeOrMove(*alive, SizeMoveCause::DisplayChange);
    });
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &stage,
                     [alive](Qt::ApplicationState state) {
                         if (Live(alive)) OnApplicationState(*alive, state);
                     });
    // The hot key acts on MainStage() at the time of the key press, not on this stage.
    SetStageHotKeyHandler([] {
        if (StageWindow* s = MainStage()) LeaveSecondScreen(*s);
    });
}

void EnterFullScreen(StageWindow& stage) {
    App().projection.mode = kFullScreen;
    PlaceForMode(stage);
}

void EnterWindowed(StageWindow& stage) {
    App().projection.mode = kWindowed;
    PlaceForMode(stage);
}

void EnterSecondScreen(StageWindow& stage) {
    Application& app = App();
    const StageScreens screens = CurrentStageScreens();
    if (!screens.secondary) {
        ShowMessage(&stage, kNoSecondScreen, app.title, MB_ICONINFORMATION);
        return;
    }
    // Already on the second screen: no help and no move.
    if (app.projection.mode == kSecondScreen && stage.geometry() == *screens.secondary) return;
    if (app.projection.secondScreenHelp) {
        QPointer<StageWindow> alive(&stage);
        SecondScreenHelpDialog help(&stage, true);
        // exec() runs its own event loop, and the stage may be destroyed meanwhile; hence the
        // alive check.
        help.exec();
        if (!alive) return;
        if (help.noMorePopup()) {
            // Zero switches the help off for good, and it is saved at once; a failed write is
            // shown to the user.
            app.projection.secondScreenHelp = 0;
            Reported(SaveProjectionSettings(), [&stage](const FileError& e) { ShowSettingsWriteFailure(&stage, e); });
        }
    }
    // Recorded only when coming from another mode, so entering again from the second screen keeps
    // the earlier mode to return to.
    if (app.projection.mode != kSecondScreen) app.modeBeforeSecondScreen = app.projection.mode;
    app.projection.mode = kSecondScreen;
    PlaceForMode(stage);
}

void LeaveSecondScreen(StageWindow& stage) {
    Application& app = App();
    if (app.projection.mode != kSecondScreen) return;
    // Every mode other than windowed returns to full screen.
    app.projection.mode = app.modeBeforeSecondScreen == kWindowed ? kWindowed : kFullScreen;
    PlaceForMode(stage);
}

void OnSizeOrMove(StageWindow& stage, SizeMoveCause cause) {
    // A minimized window's geometry is no placement, so nothing is done.
    if (!HasApp() || stage.isMinimized()) return;
    if (cause != SizeMoveCause::Move)
        if (QWidget* grabber = QWidget::mouseGrabber(); grabber == &stage) stage.releaseMouse();
    Application& app = App();
    // A hidden stage is not moved, but its scale and canvas are still updated.
    if (stage.isVisible()) {
        if (const std::optional<QRect> target =
                KeepWindowMode(app.projection, app.modeBeforeSecondScreen, stage.geometry(), CurrentStageScreens(), DpiScale()))
            MoveStage(stage, *target);
    }
    // A screen of another pixel ratio changes the canvas and the text size.
    if (UpdateStageScale(stage) && cause == SizeMoveCause::Move) cause = SizeMoveCause::DpiChange;
    // A move keeps the size; the resize that may come with it arrives on its own.
    if (cause != SizeMoveCause::Move)
        StageResized(stage, cause == SizeMoveCause::DisplayChange || cause == SizeMoveCause::DpiChange);
    NotePlacement();
}

void SetStageTopmost(StageWindow& stage, bool topmost) {
    Qt::WindowFlags flags = stage.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
    // No change, no touching of the native window.
    if (flags == stage.windowFlags()) return;
    // Changing the flags through the widget would hide and re-create the window.
    stage.overrideWindowFlags(flags);
    // The native window gets the flags directly, once it exists; before that only the widget's
    // flags change.
    if (QWindow* window = stage.windowHandle()) window->setFlags(flags);
}

// Must list the same commands that RunWindowModeCommand handles.
bool IsWindowModeCommand(int command) {
    switch (command) {
        case kCmdFullScreen:
        case kCmdWindowed:
        case kCmdSecondScreen:
        case kCmdWindowPosition:
        case kCmdSecondScreenHelp: return true;
        default: return false;
    }
}

bool RunWindowModeCommand(StageWindow& stage, int command) {
    Application& app = App();
    switch (command) {
        case kCmdFullScreen: EnterFullScreen(stage); return true;
        case kCmdWindowed: EnterWindowed(stage); return true;
        case kCmdSecondScreen: EnterSecondScreen(stage); return true;
        case kCmdSecondScreenHelp: {
            SecondScreenHelpDialog help(&stage, false);
            help.exec();
            return true;
        }
        case kCmdWindowPosition: {
            const QScreen* primary = QGuiApplication::primaryScreen();
            QPointer<StageWindow> alive(&stage);
            // The dialog is created on the heap and deleted after its rect() was read; deleting it
            // also turns g_positionDialog null.
            auto* dialog = new WindowPositionDialog(&stage, app.projection.windowedRect(),
                                                    primary ? primary->size() : QSize());
            g_positionDialog = dialog;
            const bool ok = dialog->exec() == QDialog::Accepted;
            const QRect typed = dialog->rect();
            delete dialog;
            // Cancel, or a stage destroyed during exec(), still counts as a handled command.
            if (!ok || !alive) return true;
            // The typed rectangle is stored unclamped; EnterWindowed then clamps it through
            // ModeGeometry and stores the result.
            app.projection.setWindowedRect(typed);
            EnterWindowed(*alive);
            return true;
        }
        default: return false;
    }
}
