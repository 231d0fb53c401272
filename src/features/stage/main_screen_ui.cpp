// The stage window's main screen: layers kept by MainScreen, the draw
// session's signals, and the mouse on the draw button.
#include "features/stage/main_screen_ui.h"

#include <QMouseEvent>
#include <QWidget>

#include "model/application.h"
#include "model/commands.h"
#include "engine/event_session.h"
#include "engine/stage_hooks.h"
#include "features/stage/edit_mode_ui.h"
#include "features/rendering/main_screen.h"
#include "features/rendering/play_screen.h"
#include "features/stage/play_screen_ui.h"
#include "model/screen_settings.h"
#include "features/stage/stage_pixels_ui.h"
#include "features/stage/stage_render_ui.h"
#include "features/stage/session_messages.h"

MainScreen& StageMainScreen() {
    static MainScreen screen;
    return screen;
}

static bool MainScreenOnShow() {
    return HasApp() && !App().playWinnersShown && !App().playParticipantsShown;
}

void InstallStageRenderer(QWidget& window) {
    QWidget* w = &window;
    MainScreen& screen = StageMainScreen();
    if (HasApp()) LoadMainScreenPictures(App(), screen.pictures());
    StageHooks& hooks = Stage();
    auto repaintAll = [w, &screen] {
        if (!HasApp()) return;
        screen.SetSize(CanvasSize(StageDeviceSize(*w)));
        screen.RebuildAll(App());
        w->update();
    };
    // A rolling tick repaints only what it changed on the main screen.
    auto present = [w, &screen] {
        const QRect dirty = screen.TakeDirty();
        if (PlayScreenOnShow() || !HasApp())
            w->update();
        else if (!dirty.isEmpty())
            w->update(ToWindow(*w, dirty));
    };
    auto repaintRollArea = [&screen, present] {
        screen.RebuildStatic(App());
        screen.RebuildDynamic(App());
        present();
    };
    // A stop: painted and flushed here, so the frame is out before the save.
    auto showStopNow = [w, &screen] {
        if (PlayScreenOnShow()) {
            w->repaint();
            return;
        }
        screen.RefreshProgress(App());
        screen.RebuildDynamic(App());
        if (const QRect dirty = screen.TakeDirty(); !dirty.isEmpty()) w->repaint(ToWindow(*w, dirty));
    };
    auto preparePhotoCache = [&screen] {
        if (App().listSettings.photoMode) screen.photoCache().Prepare(App().participants, App().listSettings.photoSize);
    };
    hooks.repaintAll = repaintAll;
    hooks.discardRollLayout = [&screen] { screen.DiscardRollLayout(); };
    if (HasApp()) {
        EventSession* session = &Session();
        ReportSessionMessages(*session);
        QObject::connect(session, &EventSession::eventStarted, w, [&screen, repaintAll, preparePhotoCache] {
            preparePhotoCache();
            screen.DiscardRollLayout();
            repaintAll();
        });
        QObject::connect(session, &EventSession::eventResumed, w, [&screen, preparePhotoCache] {
            screen.DiscardRollLayout();
            preparePhotoCache();
        });
        QObject::connect(session, &EventSession::awardChanged, w, [&screen, repaintAll] {
            screen.DiscardRollLayout();
            repaintAll();
        });
        QObject::connect(session, &EventSession::rollStarted, w, [&screen] {
            screen.DiscardRollLayout();
            screen.RebuildStatic(App());
        });
        QObject::connect(session, &EventSession::batchChanged, w, [&screen, present] {
            screen.RebuildDynamic(App());
            present();
        });
        QObject::connect(session, &EventSession::stopped, w, showStopNow);
        QObject::connect(session, &EventSession::stopTakenBack, w, showStopNow);
        QObject::connect(session, &EventSession::rollCancelled, w, repaintRollArea);
        // The lock or the record's fingerprint: off screen while a play screen is shown.
        QObject::connect(session, &EventSession::rollAreaChanged, w, [repaintRollArea] {
            if (MainScreenOnShow()) repaintRollArea();
        });
        QObject::connect(session, &EventSession::takeBackSaved, w, [&screen, repaintAll](bool awardChanged) {
            if (App().playWinnersShown) RefreshPlayWinnersScreen();
            if (awardChanged) screen.DiscardRollLayout();
            if (MainScreenOnShow()) repaintAll();
        });
        // A roll going on draws its next batch from the new pool itself.
        QObject::connect(session, &EventSession::listChanged, w, [&screen, repaintAll] {
            screen.DiscardRollLayout();
            const Application& app = App();
            if (app.rolling) return;
            if (app.playWinnersShown) RefreshPlayWinnersScreen();
            else if (app.playParticipantsShown) RefreshPlayParticipantsScreen();
            else repaintAll();
        });
        QObject::connect(session, &EventSession::eventEnded, w, [&screen, repaintAll] {
            screen.photoCache().Clear();
            screen.DiscardRollLayout();
            repaintAll();
        });
    }
    InstallPlayScreens(window);
    InstallEditMode(window);
}

void StageResized(QWidget& window, bool displayChanged) {
    if (!HasApp()) return;
    // The layout follows the canvas, not the window: a window below the
    // smallest canvas shows part of the layout rather than squeezing it.
    const QSize size = CanvasSize(StageDeviceSize(window));
    AbortEditDrag();  // its rectangle belongs to the old canvas
    for (int screen : {kMainScreen, kPlayWinnersScreen, kPlayParticipantsScreen})
        RescaleAreas(screen, size.width(), size.height());
    // A new display or DPI keeps the canvas but not what the layers were drawn for.
    if (displayChanged) {
        StageMainScreen().SetSize(QSize());
        for (int screen : {kPlayWinnersScreen, kPlayParticipantsScreen}) StagePlayScreen(screen).SetSize(QSize());
    }
    StageMainScreen().SetSize(size);
    for (int screen : {kPlayWinnersScreen, kPlayParticipantsScreen}) StagePlayScreen(screen).SetSize(size);
    window.update();
}

void PaintStage(QWidget& window, QPainter& painter) {
    if (!HasApp()) {
        painter.fillRect(window.rect(), window.palette().window());
        return;
    }
    // The layers are in device pixels: undo the window's scaling so they land 1:1.
    if (const qreal ratio = StageRatio(window); ratio != 1.0) painter.scale(1 / ratio, 1 / ratio);
    if (PlayScreen* play = PlayScreenOnShow()) {
        play->SetSize(CanvasSize(StageDeviceSize(window)));
        play->Present(painter, App());
        PaintEditOverlay(painter);
        return;
    }
    MainScreen& screen = StageMainScreen();
    screen.SetSize(CanvasSize(StageDeviceSize(window)));
    screen.Present(painter, App());
    PaintEditOverlay(painter);
}

bool StageButtonAt(QWidget& window, QPoint windowPos) {
    if (!HasApp()) return false;
    const QPoint pos = ToCanvas(window, windowPos);
    // In the edit mode the areas take their presses; the rest moves the window.
    if (App().editMode) return EditAreaAt(pos);
    // Only the main screen moves the window; the playback screens keep their presses.
    if (!MainScreenOnShow()) return true;
    return StageMainScreen().ButtonRect(App()).contains(pos);
}

bool HandleStageMouse(QWidget& window, QMouseEvent* event, int* command) {
    if (HasApp() && App().editMode) return HandleEditMouse(window, event);
    if (!MainScreenOnShow()) return false;
    MainScreen& screen = StageMainScreen();
    const QRect button = screen.ButtonRect(App());
    const bool inside = button.contains(ToCanvas(window, event->position()));
    bool pressed = screen.pressed();
    bool clicked = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (event->button() != Qt::LeftButton) return false;
        pressed = inside;
        break;
    case QEvent::MouseButtonRelease:
        if (event->button() != Qt::LeftButton) return false;
        clicked = pressed && inside;
        pressed = false;
        break;
    case QEvent::MouseMove:
        break;
    default:
        return false;
    }
    if (screen.SetButtonMouse(inside, pressed)) {
        screen.RefreshButton(App());
        window.update();
    }
    // The button acts like the space bar: roll, stop or next while an
    // event runs, else start the event.
    if (clicked && command) *command = App().eventStarted ? kCmdRollStopNext : kCmdStartEvent;
    return true;
}
