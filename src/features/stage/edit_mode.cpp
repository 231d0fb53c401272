/*
 * Works out, without widgets, which area and grip a press lands on and how a drag reshapes that
 * area, and runs the edit session on the Application record of the screen on show. A session
 * starts with EnterEditMode, which sets the edit flag and copies the raw bytes of that screen's
 * record into one static backup tagged with the Application and the screen. EditHasChanges
 * compares the record against those bytes, CancelEditMode copies them back, and FinishEditMode
 * clears both the flag and the backup. A drag runs as BeginAreaDrag, then DraggedRect on each
 * move, then ReleasedRect, which clamps the final rectangle before it is written.
 */
#include "features/stage/edit_mode.h"

#include <algorithm>
#include <cstring>

#include "model/application.h"

// Scales the band and truncates it, with a floor of 1 so a grip always exists: 0.05 gives int(0.5)
// = 0, which is raised to 1, and 1.5 gives 15.
int GripBand(double dpiScale) { return std::max(1, int(10 * dpiScale)); }

Grip GripAt(const StageArea& r, QPoint p, int g) {
    const int x = p.x(), y = p.y();
    // The rectangle is half-open, so a point with x equal to r.right or y equal to r.bottom counts
    // as outside.
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return Grip::None;
    const bool inTop = y < r.top + g, inBottom = y >= r.bottom - g;
    const bool inLeft = x < r.left + g, inRight = x >= r.right - g;
    // Each edge band lies between its two corner squares.
    const bool midX = x >= r.left + g && x < r.right - g;
    const bool midY = y >= r.top + g && y < r.bottom - g;
    // The edge tests come before the corner tests. A point in an outer band that lies in no edge's
    // middle stretch falls through to the corner tests below.
    if (inTop && midX) return Grip::Top;
    if (inRight && midY) return Grip::Right;
    if (inBottom && midX) return Grip::Bottom;
    if (inLeft && midY) return Grip::Left;
    if (inTop && inLeft) return Grip::TopLeft;
    if (inTop && inRight) return Grip::TopRight;
    if (inBottom && inRight) return Grip::BottomRight;
    if (inBottom && inLeft) return Grip::BottomLeft;
    // A point inside the rectangle but in no band grabs the whole area for moving.
    return Grip::Move;
}

// The returned pointers point into the record itself, so writes through EditAreas change the
// Application directly. Any screen other than the two play screens maps to the main screen.
EditAreas EditAreasOf(Application& app, int screen) {
    switch (screen) {
        case kPlayWinnersScreen:
            return {app.playWinnersScreen.areas, app.playWinnersScreen.shown, kPlayAreaCount};
        case kPlayParticipantsScreen:
            return {app.playParticipantsScreen.areas, app.playParticipantsScreen.shown, kPlayAreaCount};
        default: return {app.mainScreen.areas, app.mainScreen.shown, kMainAreaCount};
    }
}

// Areas are checked in index order, so where shown areas overlap the lower index wins. When
// nothing is hit the default AreaHit is returned: area -1 and Grip::None.
AreaHit HitTestAreas(const StageArea* areas, const int32_t* shown, int count, QPoint point, int band) {
    for (int i = 0; i < count; ++i) {
        // A hidden area (shown 0) cannot be grabbed even when it lies under the point.
        if (!shown[i]) continue;
        const Grip grip = GripAt(areas[i], point, band);
        if (grip != Grip::None) return {i, grip};
    }
    return {};
}

// The minimum is taken from ClampAreaRect, so the drag limit follows the same rule the clamping
// applies.
QSize AreaMinimumSize(int screen, int area, QSize canvas) {
    // Clamping an empty rectangle grows it to exactly the minimum.
    StageArea r{0, 0, 0, 0};
    ClampAreaRect(screen, area, canvas.width(), canvas.height(), r);
    return QSize(r.width(), r.height());
}

// current starts equal to start, so the outline shows the untouched rectangle until the first
// move.
AreaDrag BeginAreaDrag(int screen, int area, Grip grip, QPoint press, const StageArea& rect) {
    AreaDrag d;
    d.active = true;
    d.screen = screen;
    d.area = area;
    d.grip = grip;
    d.press = press;
    d.start = d.current = rect;
    return d;
}

// Each call works from the rectangle at the press and the total offset since the press, not from
// the previous move, so nothing builds up across moves.
StageArea DraggedRect(const AreaDrag& d, QPoint pointer, QSize minimum) {
    const int dx = pointer.x() - d.press.x(), dy = pointer.y() - d.press.y();
    StageArea r = d.start;
    // A move shifts all four sides and is not held to the canvas here; ReleasedRect clamps it on
    // release.
    if (d.grip == Grip::Move) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
        return r;
    }
    const bool left = d.grip == Grip::Left || d.grip == Grip::TopLeft || d.grip == Grip::BottomLeft;
    const bool right = d.grip == Grip::Right || d.grip == Grip::TopRight || d.grip == Grip::BottomRight;
    const bool top = d.grip == Grip::Top || d.grip == Grip::TopLeft || d.grip == Grip::TopRight;
    const bool bottom = d.grip == Grip::Bottom || d.grip == Grip::BottomLeft || d.grip == Grip::BottomRight;
    // A dragged side stops at the opposite side minus the minimum. For example, with left 100,
    // right 300, minimum width 50 and dx +220, left becomes min(320, 250) = 250, so the width
    // stays 50. A corner grip sets two flags and moves two sides.
    if (left) r.left = std::min(d.start.left + dx, d.start.right - minimum.width());
    if (right) r.right = std::max(d.start.right + dx, d.start.left + minimum.width());
    if (top) r.top = std::min(d.start.top + dy, d.start.bottom - minimum.height());
    if (bottom) r.bottom = std::max(d.start.bottom + dy, d.start.top + minimum.height());
    return r;
}

// Clamps a copy with ClampArea for the drag's own screen and area; the record itself is not
// touched here.
StageArea ReleasedRect(const AreaDrag& d, QSize canvas) {
    StageArea r = d.current;
    ClampArea(d.screen, d.area, canvas.width(), canvas.height(), r);
    return r;
}

// --- the session ----------------------------------------------------------------

int EditedScreen(const Application& app) {
    // The screen comes from the show flags at the time of the call, winners checked before
    // participants.
    if (!app.editMode) return -1;
    if (app.playWinnersShown) return kPlayWinnersScreen;
    if (app.playParticipantsShown) return kPlayParticipantsScreen;
    return kMainScreen;
}

namespace {

// The copy taken on entry, with the program record it belongs to (tests
// run several records one after another).
struct Backup {
    // Identifies the Application the bytes were taken from; HasBackup rejects a copy taken from
    // another record.
    const Application* app = nullptr;
    int screen = 0;
    QByteArray bytes;
};
// A function-local static holds the one backup for the process, so only one session at a time has
// a backup.
Backup& TheBackup() {
    static Backup backup;
    return backup;
}

// Returns the address of the screen's whole settings struct and writes its byte size through size.
// Unknown screens map to the main screen.
void* RecordOf(Application& app, int screen, std::size_t* size) {
    switch (screen) {
        case kPlayWinnersScreen: *size = sizeof app.playWinnersScreen; return &app.playWinnersScreen;
        case kPlayParticipantsScreen:
            *size = sizeof app.playParticipantsScreen;
            return &app.playParticipantsScreen;
        default: *size = sizeof app.mainScreen; return &app.mainScreen;
    }
}

// Copies every byte of the struct, sizeof included, so changes are detected byte for byte.
QByteArray RecordBytes(const Application& app, int screen) {
    std::size_t size = 0;
    // The const_cast only lets RecordOf be shared; the bytes are only read.
    const void* record = RecordOf(const_cast<Application&>(app), screen, &size);
    return QByteArray(static_cast<const char*>(record), qsizetype(size));
}

// Refits the record to the canvas. The play screens pass their base, stored canvas width and areas
// to RescalePlayScreen; the main screen passes its whole record to RescaleMainScreen.
void Rescale(Application& app, int screen, QSize canvas) {
    if (screen == kPlayWinnersScreen) {
        PlayWinnersSettings& s = app.playWinnersScreen;
        RescalePlayScreen(s.base, &s.canvasWidth, s.areas, screen, canvas.width(), canvas.height());
    } else if (screen == kPlayParticipantsScreen) {
        PlayParticipantsSettings& s = app.playParticipantsScreen;
        RescalePlayScreen(s.base, &s.canvasWidth, s.areas, screen, canvas.width(), canvas.height());
    } else {
        RescaleMainScreen(app.mainScreen, canvas.width(), canvas.height());
    }
}

// A backup counts only while the edit mode is on, it came from this very Application, and the
// screen on show is still the one copied. Otherwise EditHasChanges reports false and
// CancelEditMode skips the restore.
bool HasBackup(const Application& app) {
    const Backup& b = TheBackup();
    return app.editMode && b.app == &app && b.screen == EditedScreen(app);
}

}  // namespace

// A second entry is refused, so the copy taken on the first entry is never overwritten by an
// already edited record.
bool EnterEditMode(Application& app) {
    if (app.editMode) return false;
    // The flag is set before EditedScreen is called, because EditedScreen returns -1 while the
    // flag is off.
    app.editMode = 1;
    Backup& b = TheBackup();
    b.app = &app;
    b.screen = EditedScreen(app);
    b.bytes = RecordBytes(app, b.screen);
    return true;
}

bool EditHasChanges(const Application& app) {
    return HasBackup(app) && RecordBytes(app, TheBackup().screen) != TheBackup().bytes;
}

void CancelEditMode(Application& app, QSize canvas) {
    if (!app.editMode) return;
    const int screen = EditedScreen(app);
    if (HasBackup(app)) {
        std::size_t size = 0;
        void* record = RecordOf(app, screen, &size);
        // The copy is written back only when its length equals the record's size; otherwise only
        // the rescale and the exit follow.
        if (std::size_t(TheBackup().bytes.size()) == size)
            std::memcpy(record, TheBackup().bytes.constData(), size);
    }
    // The rescale runs even after a restore, because the copy may have been taken on a different
    // canvas size.
    Rescale(app, screen, canvas);
    // Called last, because EditedScreen and HasBackup above need the flag still on.
    FinishEditMode(app);
}

void FinishEditMode(Application& app) {
    app.editMode = 0;
    // Resetting the static backup makes every later HasBackup false until the next entry.
    TheBackup() = Backup{};
}

// The backup stays in place, so a later cancel still returns the record to its state on entry, and
// EditHasChanges compares the defaults against that copy.
void RestoreEditDefaults(Application& app, QSize canvas) {
    const int screen = EditedScreen(app);
    if (screen < 0) return;
    if (screen == kPlayWinnersScreen) ResetPlayWinners(app.playWinnersScreen);
    else if (screen == kPlayParticipantsScreen) ResetPlayParticipants(app.playParticipantsScreen);
    else ResetMainScreen(app.mainScreen);
    Rescale(app, screen, canvas);
}
