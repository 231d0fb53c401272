/*
 * Keeps one PlayScreen object per playback screen and puts at most one of them on the stage
 * window, recorded in the application record's two shown flags. Opening stops any screen already
 * shown, sizes the new one to the window's canvas, opens it with an award filter and starts one
 * shared 10 ms precise timer. Each timeout measures the real time since the previous tick and
 * moves the page by that many periods, at most five. StopPlayback cancels an edit belonging to the
 * screen, stops the timer, closes both screens and clears both flags. RunPlaybackCommand maps the
 * menu commands onto these steps and refuses them while rolling or in edit mode.
 */
#include "features/stage/stage_pixels_ui.h"
#include "features/stage/play_screen_ui.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "engine/event_session.h"
#include "engine/stage_hooks.h"
#include "features/stage/edit_mode_ui.h"
#include "features/rendering/main_screen.h"
#include "features/stage/main_screen_ui.h"
#include "features/rendering/play_screen.h"
#include "features/stage/playback_dialogs_ui.h"
#include "model/application.h"
#include "model/commands.h"
#include "platform/messages.h"

using namespace playback_texts;

namespace {

// Set by InstallPlayScreens; a QPointer reads null once the window is destroyed, which is why
// every repaint checks it first.
QPointer<QWidget> g_window;
// Restarted on opening, on each tick and on each pause toggle, so the next tick counts only the
// time since then.
QElapsedTimer g_lastTick;

// A stalled tick (a dialog, a busy machine) moves the page at most this
// many periods at once, so it never jumps.
constexpr double kMaxTicksAtOnce = 5;
// Both the timer interval and the unit a tick's elapsed time is divided by.
constexpr int kPlayTimerPeriodMs = 10;

// Moves the page of the screen on show; runs only while one is shown.
QTimer& PlayTimer() {
    // Built once on first use and parented to the application object; the precise timer type keeps
    // most ticks near one 10 ms period.
    static QTimer* timer = [] {
        auto* t = new QTimer(qApp);
        t->setTimerType(Qt::PreciseTimer);
        t->setInterval(kPlayTimerPeriodMs);
        QObject::connect(t, &QTimer::timeout, [] { PlayTick(); });
        return t;
    }();
    return *timer;
}

// Message boxes fall back to the stage window when the caller passes no owner.
QWidget* Owner(QWidget* owner) { return owner ? owner : g_window.data(); }

// Dropping any mouse grab before the stage changes keeps a drag in progress from holding the mouse
// afterwards.
void ReleaseCapture() {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

// A null rect repaints the whole window; otherwise the canvas rect is first mapped to window
// coordinates.
void UpdateWindow(const QRect& rect = QRect()) {
    if (!g_window) return;
    if (rect.isNull())
        g_window->update();
    else
        g_window->update(ToWindow(*g_window, rect));
}

// Any screen id other than the winners one is read as the participants screen.
bool ScreenShown(const Application& app, int screen) {
    return screen == kPlayWinnersScreen ? app.playWinnersShown != 0
                                        : app.playParticipantsShown != 0;
}

// Shows the warning and returns true while a draw is rolling; callers then stop without opening
// anything.
bool RefuseWhileRolling(QWidget* owner) {
    if (!App().rolling) return false;
    ShowMessage(Owner(owner), kRollInProgress, App().title, MB_ICONWARNING);
    return true;
}

// Puts a screen on the stage with its page from the top.
void Open(int screen, const QString& filter) {
    Application& app = App();
    // Stopping the shown screen first also cancels an edit tied to it, so only one screen is ever
    // open.
    if (PlayScreenOnShow()) StopPlayback();
    PlayScreen& play = StagePlayScreen(screen);
    app.playWinnersShown = screen == kPlayWinnersScreen ? 1 : 0;
    app.playParticipantsShown = screen == kPlayParticipantsScreen ? 1 : 0;
    // Without a window the screen keeps the size it already had.
    if (g_window) play.SetSize(CanvasSize(StageDeviceSize(*g_window)));
    play.Open(app, filter);
    PlayTimer().start();
    // Restarting here makes the first tick measure from the opening, not from an earlier playback.
    g_lastTick.start();
    play.RebuildAll(app);
    UpdateWindow();
}

// The award dialog 328 picks; false on Cancel.
bool ChooseAward(QWidget* owner, QString* award) {
    const Application& app = App();
    QStringList names;
    for (const Award& a : app.awards) names << FixedText(a.name);
    // The current award index preselects a row; the dialog falls back to the first row when it is
    // out of range.
    int current = app.draw.currentAward;
    return RunChooseAwardDialog(Owner(owner), names, current, award);
}

void RefreshWinners() {
    Application& app = App();
    if (!app.playWinnersShown) return;
    PlayScreen& play = StagePlayScreen(kPlayWinnersScreen);
    // When the filtered award has no winners left, the stage goes back to the main screen instead
    // of showing an empty page.
    if (CountInList(app.draw.winners, play.list().filter) == 0) {
        StopPlayback();
        return;
    }
    play.Rebuild(app, false);
    play.RebuildDynamic(app);
    UpdateWindow();
}

// Participants added during the event join the page; the scroll goes on.
void RefreshParticipants() {
    Application& app = App();
    if (!app.playParticipantsShown) return;
    PlayScreen& play = StagePlayScreen(kPlayParticipantsScreen);
    play.Rebuild(app, false);
    play.RebuildDynamic(app);
    UpdateWindow();
}

}  // namespace

PlayScreen& StagePlayScreen(int screen) {
    // Both screens are built on the first call and live for the rest of the program.
    static PlayScreen winners(kPlayWinnersScreen), participants(kPlayParticipantsScreen);
    return screen == kPlayWinnersScreen ? winners : participants;
}

PlayScreen* PlayScreenOnShow() {
    // Without an application record nothing is on show; the winners flag is checked before the
    // participants flag.
    if (!HasApp()) return nullptr;
    if (App().playWinnersShown) return &StagePlayScreen(kPlayWinnersScreen);
    if (App().playParticipantsShown) return &StagePlayScreen(kPlayParticipantsScreen);
    return nullptr;
}

void InstallPlayScreens(QWidget& window) {
    g_window = &window;
    for (int screen : {kPlayWinnersScreen, kPlayParticipantsScreen}) {
        PlayScreen& play = StagePlayScreen(screen);
        // Both screens draw photos from the main screen's cache instead of loading their own.
        play.SetPhotoCache(&StageMainScreen().photoCache());
        if (HasApp()) play.LoadPictures(App());
    }
}

void RefreshPlayWinnersScreen() {
    if (HasApp()) RefreshWinners();
}

void RefreshPlayParticipantsScreen() {
    if (HasApp()) RefreshParticipants();
}

bool StartPlayWinners(const QString& filter, QWidget* owner) {
    Application& app = App();
    if (app.editMode || RefuseWhileRolling(owner)) return false;
    // An empty filter means all awards, which picks the message that no one has won yet.
    if (CountInList(app.draw.winners, filter) == 0) {
        ShowMessage(Owner(owner), filter.isEmpty() ? kNoWinnersYet : kAwardNoWinners.arg(filter),
                    app.title, MB_ICONINFORMATION);
        return false;
    }
    Open(kPlayWinnersScreen, filter);
    return true;
}

bool StartPlayParticipants(QWidget* owner) {
    Application& app = App();
    if (app.editMode || RefuseWhileRolling(owner)) return false;
    if (app.participants.empty()) {
        ShowMessage(Owner(owner), kEmptyParticipants, app.title, MB_ICONINFORMATION);
        return false;
    }
    Open(kPlayParticipantsScreen, QString());
    return true;
}

void StopPlayback() {
    Application& app = App();
    // The edit mode belongs to the screen on show: leaving it cancels the edit.
    if (app.editMode && PlayScreenOnShow()) CancelEditing();
    PlayTimer().stop();
    for (int screen : {kPlayWinnersScreen, kPlayParticipantsScreen}) StagePlayScreen(screen).Close();
    app.playWinnersShown = app.playParticipantsShown = 0;
    RepaintAll();
    UpdateWindow();
}

void PlayTick(double ticks) {
    PlayScreen* play = PlayScreenOnShow();
    if (!play) return;
    // Repaints only the play area, grown by 2 pixels on each side, and only when Tick reports that
    // something moved.
    if (play->Tick(App(), ticks)) UpdateWindow(play->PlayArea(App()).adjusted(-2, -2, 2, 2));
}

void PlayTick() {
    // Nanoseconds over the period in nanoseconds: a tick 23 ms late gives 2.3 periods, an 80 ms
    // stall gives 8, clamped to 5; before any start it counts as one period.
    const double ticks =
        g_lastTick.isValid() ? double(g_lastTick.nsecsElapsed()) / (kPlayTimerPeriodMs * 1e6) : 1.0;
    g_lastTick.start();
    PlayTick(std::clamp(ticks, 0.0, kMaxTicksAtOnce));
}

void TogglePlayPause() {
    if (PlayScreen* play = PlayScreenOnShow()) {
        play->TogglePause();
        g_lastTick.start();  // resuming moves on from now, not from the pause
    }
}

void ApplyPlaySettings(int screen) {
    // Changes to a screen not on show wait until it is next opened.
    if (!HasApp() || !ScreenShown(App(), screen)) return;
    PlayScreen& play = StagePlayScreen(screen);
    play.Rebuild(App(), true);
    play.RebuildAll(App());
    UpdateWindow();
}

bool PlaybackTimerRunning() { return PlayTimer().isActive(); }

void StopPlaybackTimer() { PlayTimer().stop(); }

// Exactly the commands RunPlaybackCommand handles, so a caller can route a command before running
// it.
bool IsPlaybackCommand(int command) {
    switch (command) {
        case kCmdPlayAllWinners:
        case kCmdPlayCurrentWinners:
        case kCmdPlayChosenWinners:
        case kCmdPlayParticipants:
        case kCmdToggleWinnersPlay:
        case kCmdToggleParticipantsPlay:
        case kCmdLeaveWinners:
        case kCmdLeaveParticipants:
        case kCmdEditWinnersPlayArea:
        case kCmdEditParticipantsPlayArea:
            return true;
        default:
            return false;
    }
}

// Each playback command returns true even when refused, cancelled or ignored, so the caller counts
// it as handled; only other commands give false.
bool RunPlaybackCommand(QWidget& owner, int command) {
    Application& app = App();
    switch (command) {
        case kCmdPlayAllWinners:
        case kCmdPlayCurrentWinners:
        case kCmdPlayChosenWinners: {
            // Winners playback is ignored before the event starts and while editing.
            if (!app.eventStarted || app.editMode) return true;
            ReleaseCapture();
            if (RefuseWhileRolling(&owner)) return true;
            QString filter;
            if (command == kCmdPlayCurrentWinners) {
                // An out-of-range current award leaves the filter empty, so all awards play.
                const int i = app.draw.currentAward;
                if (i >= 0 && i < int(app.awards.size()))
                    filter = FixedText(app.awards[size_t(i)].name);
            } else if (command == kCmdPlayChosenWinners && !ChooseAward(&owner, &filter)) {
                return true;
            }
            // The stop moment ends only when there is something to play; otherwise
            // StartPlayWinners just shows its message.
            if (CountInList(app.draw.winners, filter) > 0) Session().EndStopMoment();
            StartPlayWinners(filter, &owner);
            return true;
        }
        case kCmdPlayParticipants:
            if (app.editMode) return true;
            ReleaseCapture();
            if (RefuseWhileRolling(&owner)) return true;
            if (!app.participants.empty()) Session().EndStopMoment();
            StartPlayParticipants(&owner);
            return true;
        case kCmdToggleWinnersPlay:
            if (app.playWinnersShown) TogglePlayPause();
            return true;
        case kCmdToggleParticipantsPlay:
            if (app.playParticipantsShown) TogglePlayPause();
            return true;
        case kCmdLeaveWinners:
        case kCmdLeaveParticipants:
            ReleaseCapture();
            // While editing, leaving needs the user to confirm dropping the edit; declining keeps
            // the screen on show.
            if (app.editMode && !ConfirmDropEdit(&owner, false)) return true;
            Session().EndStopMoment();
            StopPlayback();
            return true;
        case kCmdEditWinnersPlayArea:
            // The callback runs on OK or Apply and lays the page out again only if that screen is
            // on show.
            RunPlayAreaDialog(&owner, kPlayWinnersScreen,
                              [] { ApplyPlaySettings(kPlayWinnersScreen); });
            return true;
        case kCmdEditParticipantsPlayArea:
            RunPlayAreaDialog(&owner, kPlayParticipantsScreen,
                              [] { ApplyPlaySettings(kPlayParticipantsScreen); });
            return true;
        default:
            return false;
    }
}
