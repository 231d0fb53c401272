// The stage window's main screen: layers kept by MainScreen, the draw
// engine's hooks, and the mouse on the draw button.
#include "stage/main_screen_ui.h"

#include <QMouseEvent>

#include "app/application.h"
#include "app/commands.h"
#include "app/stage_hooks.h"
#include "app/stage_window_ui.h"
#include "stage/main_screen.h"
#include "stage/screen_settings.h"
#include "stage/stage_render_ui.h"

// A function-local static: one MainScreen for the program, built on first call and shared by every
// hook below.
MainScreen& StageMainScreen() {
    static MainScreen screen;
    return screen;
}

// The main screen is showing only when neither the winners nor the participants play screen is
// shown.
static bool MainScreenOnShow() {
    return HasApp() && !App().playWinnersShown && !App().playParticipantsShown;
}

// New pictures need a full rebuild before the repaint shows them.
void ReloadMainScreenPictures() {
    if (!HasApp()) return;
    LoadMainScreenPictures(App(), StageMainScreen().pictures());
    StageMainScreen().RebuildAll(App());
    if (StageWindow* w = MainStage()) w->update();
}

void InstallStageRenderer(StageWindow& window) {
    // The hooks keep a raw pointer to the window and a reference to the static screen, so the
    // window must outlive them.
    StageWindow* w = &window;
    MainScreen& screen = StageMainScreen();
    if (HasApp()) LoadMainScreenPictures(App(), screen.pictures());
    StageHooks& hooks = Stage();
    // The size is set before the rebuild, so the layers match the window's current size.
    hooks.repaintAll = [w, &screen] {
        if (!HasApp()) return;
        screen.SetSize(w->size());
        screen.RebuildAll(App());
        w->update();
    };
    hooks.rebuildStatic = [&screen] {
        if (HasApp()) screen.RebuildStatic(App());
    };
    hooks.rebuildDynamic = [&screen] {
        if (HasApp()) screen.RebuildDynamic(App());
    };
    hooks.present = [w] { w->update(); };
    hooks.discardRollLayout = [&screen] { screen.DiscardRollLayout(); };
    // The photo cache is filled only in photo mode.
    hooks.preparePhotoCache = [&screen] {
        if (HasApp() && App().listSettings.photoMode)
            screen.photoCache().Prepare(App().participants, App().listSettings.photoSize);
    };
    hooks.releasePhotoCache = [&screen] { screen.photoCache().Clear(); };
}

void StageResized(StageWindow& window) {
    if (!HasApp()) return;
    const QSize size = window.size();
    // The areas of all three screens follow the new size, then the main screen's layers do too.
    for (int screen : {kMainScreen, kPlayWinnersScreen, kPlayParticipantsScreen})
        RescaleAreas(screen, size.width(), size.height());
    StageMainScreen().SetSize(size);
}

void PaintStage(StageWindow& window, QPainter& painter) {
    if (!HasApp()) {
        // Without an application only the palette's window colour is painted.
        painter.fillRect(window.rect(), window.palette().window());
        return;
    }
    MainScreen& screen = StageMainScreen();
    // The size is set on every paint, keeping the layers equal to the window before they are
    // presented.
    screen.SetSize(window.size());
    screen.Present(painter, App());
}

bool HandleStageMouse(StageWindow& window, QMouseEvent* event) {
    // Returns false (not handled) while another screen shows or in edit mode.
    if (!MainScreenOnShow() || App().editMode) return false;
    MainScreen& screen = StageMainScreen();
    const QRect button = screen.ButtonRect(App());
    const bool inside = button.contains(event->position().toPoint());
    bool pressed = screen.pressed();
    bool command = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (event->button() != Qt::LeftButton) return false;
        // A left press anywhere counts as pressed only when it lands inside the button.
        pressed = inside;
        break;
    case QEvent::MouseButtonRelease:
        if (event->button() != Qt::LeftButton) return false;
        // A command needs both the press and the release inside the button.
        command = pressed && inside;
        pressed = false;
        break;
    // A move changes only the hover state.
    case QEvent::MouseMove:
        break;
    default:
        return false;
    }
    // Repaints only when SetButtonMouse reports a change of hover or pressed state.
    if (screen.SetButtonMouse(inside, pressed)) {
        screen.RefreshButton(App());
        window.update();
    }
    // The button acts like the space bar: roll, stop or next while an
    // event runs, else start the event.
    if (command) window.Dispatch(App().eventStarted ? kCmdRollStopNext : kCmdStartEvent);
    return true;
}
