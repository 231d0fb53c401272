/*
 * Drives the appearance edit mode on the stage window. Menu commands enter it for the screen on
 * show, save, cancel, restore the defaults, show the backup note or open the area dialogs, while
 * mouse events drag areas. The state shared across calls is the window installed by
 * InstallEditMode and the single drag in g_drag. A press starts a drag from HitAt, each move
 * repaints only the outline strips, and the release clamps the rectangle, writes it into the
 * record and rebuilds the layers through Refresh. Save, defaults, the area dialogs and cancel all
 * abort a running drag before touching the record.
 */
#include "features/stage/edit_mode_ui.h"

#include <QCursor>
#include <QDir>
#include <QMouseEvent>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "features/stage/area_dialogs_ui.h"
#include "features/stage/edit_mode.h"
#include "features/stage/frame_dialog_ui.h"
#include "features/rendering/main_screen.h"
#include "features/stage/main_screen_ui.h"
#include "features/stage/picture_dialogs_ui.h"
#include "features/rendering/play_screen.h"
#include "features/stage/play_screen_ui.h"
#include "features/stage/rolling_dialog_ui.h"
#include "features/stage/stage_pixels_ui.h"
#include "model/application.h"
#include "model/commands.h"
#include "model/projection_settings.h"
#include "model/screen_settings.h"
#include "platform/messages.h"
#include "features/kit/file_messages.h"

namespace {

const QString kRestoreDefaultsQuestion = QStringLiteral(
    "确定恢复当前界面的默认设置？\n\n颜色、文字、字体、位置和图片都将恢复为默认值。\n"
    "(保存后才写入文件；点 “取消” 可回到进入界面设置时的样子。)");
const QString kBackupNoteMain = QStringLiteral(
    "┄┄  主界面设置  ┄┄\n\n存放于：\n%1\n\n备份： 复制该文件夹一份到别处\n还原： 将备份的文件夹覆盖回来\n"
    "兼容性： 软件主版本号相同即可");
const QString kBackupNoteWinners = QStringLiteral(
    "┄┄  播放中奖名单  ┄┄\n\n设置存放于：\n%1\n\n备份： 复制该文件夹一份到别处\n还原： 将备份的文件夹覆盖回来\n"
    "兼容性： 软件主版本号相同即可");
const QString kBackupNoteParticipants = QStringLiteral(
    "┄┄  播放参选名单  ┄┄\n\n设置存放于：\n%1\n\n备份： 复制该文件夹一份到别处\n还原： 将备份的文件夹覆盖回来\n"
    "兼容性： 软件主版本号相同即可");
const QString kDropChangesQuestion =
    QStringLiteral("界面设置还没有保存。\n\n放弃这些修改吗？(选 “否” 可继续设置，再按 Ctrl+S 保存)");
const QString kQuitWithChangesQuestion =
    QStringLiteral("界面设置还没有保存，确定退出软件？\n\n(选 “是” 将放弃这些修改。)");
const QString kNoEditWhileRolling =
    QStringLiteral("正在滚动抽奖，不能设置界面。\n\n请先停止滚动 (空格键)，或取消滚动 (Esc 键)。");

// A QPointer becomes null once the window is destroyed, so each use checks it, and Canvas then
// falls back to the record's stored size.
QPointer<QWidget> g_window;
// The one drag in progress. active false means none runs, and assigning {} ends it.
AreaDrag g_drag;

// Uses the same order as EditedScreen but ignores the edit flag, so it can be called before the
// edit mode is entered.
int ScreenOnShow(const Application& app) {
    if (app.playWinnersShown) return kPlayWinnersScreen;
    if (app.playParticipantsShown) return kPlayParticipantsScreen;
    return kMainScreen;
}

// The canvas of the stage window; without one, the record's own.
QSize Canvas() {
    if (g_window) return CanvasSize(StageDeviceSize(*g_window));
    const Application& app = App();
    switch (ScreenOnShow(app)) {
        case kPlayWinnersScreen: return {app.playWinnersScreen.canvasWidth, app.playWinnersScreen.canvasHeight};
        case kPlayParticipantsScreen:
            return {app.playParticipantsScreen.canvasWidth, app.playParticipantsScreen.canvasHeight};
        default: return {app.mainScreen.canvasWidth, app.mainScreen.canvasHeight};
    }
}

// Falls back to the stage window when no owner is given; the result is still null when no window
// is installed.
QWidget* Owner(QWidget* owner) { return owner ? owner : g_window.data(); }

// Rebuilds the layers of a screen; with layout also the rolling layout or
// the play page, which follow the area's size.
void Refresh(int screen, bool layout) {
    Application& app = App();
    if (screen == kMainScreen) {
        MainScreen& main = StageMainScreen();
        // The rolling layout is dropped only when a layout rebuild is asked for, that is, after
        // the rolling area's size may have changed.
        if (layout) main.DiscardRollLayout();
        if (g_window) main.SetSize(Canvas());
        main.RebuildAll(app);
    } else {
        PlayScreen& play = StagePlayScreen(screen);
        if (g_window) play.SetSize(Canvas());
        // The play page is rebuilt only while it is open; the layers are rebuilt in every case.
        if (layout && play.isOpen()) play.Rebuild(app, true);
        play.RebuildAll(app);
    }
    if (g_window) {
        if (!app.editMode) g_window->unsetCursor();  // the grips' cursors end with the edit mode
        g_window->update();
    }
}

// Where the outline's pen falls: four strips along the edges. Only these
// are repainted while dragging, the inside of the rectangle never changes.
QRegion OverlayBounds(const StageArea& area) {
    // Each strip reaches 3 pixels to either side of an edge. The bottom and right strips get one
    // extra pixel because QRect::right() and bottom() lie one short of the exclusive edge. For
    // example, a rect with left 100 and width 100 has right() 199, so its right strip spans x 196
    // to 202.
    const QRect r = area.rect();
    constexpr int m = 3;
    QRegion region;
    region += QRect(r.left() - m, r.top() - m, r.width() + 2 * m, 2 * m);
    region += QRect(r.left() - m, r.bottom() - m, r.width() + 2 * m, 2 * m + 1);
    region += QRect(r.left() - m, r.top() - m, 2 * m, r.height() + 2 * m);
    region += QRect(r.right() - m, r.top() - m, 2 * m + 1, r.height() + 2 * m);
    return region;
}

// Returns false when editing is already on, when a draw is rolling (with a warning), or when the
// requested screen is not the one on show.
bool StartEditing(QWidget& owner, int screen) {
    Application& app = App();
    if (app.editMode) return false;
    if (app.rolling) {
        ShowMessage(&owner, kNoEditWhileRolling, app.title, MB_ICONWARNING);
        return false;
    }
    if (ScreenOnShow(app) != screen) return false;
    StageMainScreen().SetButtonMouse(false, false);
    // This cannot be refused, since the edit flag was checked above.
    EnterEditMode(app);
    // Any drag left over from an earlier session is discarded.
    g_drag = {};
    Refresh(screen, false);
    return true;
}

void Save(QWidget& owner) {
    Application& app = App();
    const int screen = EditedScreen(app);
    if (screen < 0) return;
    // A pending outline is dropped rather than written; only the record as it stands is saved.
    AbortEditDrag();
    // A failed save has shown its error; the changes stay for another try.
    if (!Reported(SaveScreenSettings(screen), [&owner](const FileError& e) { ShowSettingsWriteFailure(&owner, e); }))
        return;
    // Reached only after a successful save. Clearing the backup here also makes EditHasChanges
    // false, so leaving afterwards asks nothing.
    FinishEditMode(app);
    Refresh(screen, false);
}

void RestoreDefaults(QWidget& owner) {
    Application& app = App();
    const int screen = EditedScreen(app);
    if (screen < 0) return;
    // No is the default button, so pressing Enter does not reset anything.
    if (ShowMessage(&owner, kRestoreDefaultsQuestion, app.title, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
        IDYES)
        return;
    AbortEditDrag();
    // The defaults go into the record first, then its pictures are reloaded, then the layers are
    // rebuilt with layout, because the areas' sizes may have changed.
    RestoreEditDefaults(app, Canvas());
    ReloadScreenPictures(screen);
    Refresh(screen, true);
}

void BackupNote(QWidget& owner) {
    const Application& app = App();
    const int screen = EditedScreen(app);
    if (screen < 0) return;
    // Main and winners get their own notes; every other screen gets the participants note.
    const QString& text = screen == kMainScreen ? kBackupNoteMain
                          : screen == kPlayWinnersScreen ? kBackupNoteWinners
                                                         : kBackupNoteParticipants;
    // The screen's settings folder fills %1, written with native separators.
    ShowWideMessage(&owner, text.arg(QDir::toNativeSeparators(app.paths.screenFolder[screen])), app.title,
                    MB_ICONINFORMATION, 320);
}

// The area dialogs of the edited screen; each repaints what it changed.
void OpenAreaDialog(QWidget& owner, int command) {
    Application& app = App();
    const int screen = EditedScreen(app);
    if (screen < 0) return;
    AbortEditDrag();
    // Each dialog gets a callback that rebuilds the edited screen without a layout pass.
    const auto refresh = [screen] { Refresh(screen, false); };
    switch (command) {
        case kCmdEditTitles: RunTitlesDialog(&owner, screen, refresh); break;
        case kCmdEditFrame: {
            // The frame dialog edits the base of whichever record belongs to the edited screen.
            ScreenBase& base = screen == kMainScreen           ? app.mainScreen.base
                               : screen == kPlayWinnersScreen ? app.playWinnersScreen.base
                                                              : app.playParticipantsScreen.base;
            RunFrameDialog(&owner, base, Canvas(), refresh);
            break;
        }
        // The rolling area and the other areas belong to the main screen alone.
        case kCmdEditRollingArea:
            // This callback rebuilds with layout, because the rolling area's size decides the
            // rolling layout.
            if (screen == kMainScreen) RunRollingAreaDialog(&owner, [] { Refresh(kMainScreen, true); });
            break;
        case kCmdEditOtherAreas:
            if (screen == kMainScreen) RunOtherAreasDialog(&owner, refresh);
            break;
        default: break;
    }
}

Qt::CursorShape CursorOf(Grip grip) {
    switch (grip) {
        case Grip::Move: return Qt::SizeAllCursor;
        case Grip::Left:
        case Grip::Right: return Qt::SizeHorCursor;
        case Grip::Top:
        case Grip::Bottom: return Qt::SizeVerCursor;
        case Grip::TopLeft:
        case Grip::BottomRight: return Qt::SizeFDiagCursor;
        case Grip::TopRight:
        case Grip::BottomLeft: return Qt::SizeBDiagCursor;
        case Grip::None: break;
    }
    // Grip::None gets the arrow cursor.
    return Qt::ArrowCursor;
}

AreaHit HitAt(QPoint pos) {
    Application& app = App();
    const EditAreas areas = EditAreasOf(app, EditedScreen(app));
    // The band is scaled by both the dpi scale and the stage ratio, so the grip width follows the
    // stage's scaling as well as the screen's dpi.
    return HitTestAreas(areas.areas, areas.shown, areas.count, pos, GripBand(app.dpiScale * app.stageRatio));
}

}  // namespace

void InstallEditMode(QWidget& window) { g_window = &window; }

bool IsEditCommand(int command) {
    switch (command) {
        case kCmdEditMain:
        case kCmdEditWinners:
        case kCmdEditParticipants:
        case kCmdEditSave:
        case kCmdEditCancel:
        case kCmdEditDefaults:
        case kCmdEditBackup:
        case kCmdEditTitles:
        case kCmdEditRollingArea:
        case kCmdEditOtherAreas:
        case kCmdEditFrame:
        case kCmdEditBackground:
        case kCmdEditLogo:
            return true;
        default:
            return false;
    }
}

// Returns true for every edit command once an Application exists, whether or not anything
// happened, so the caller treats the command as consumed.
bool RunEditCommand(QWidget& owner, int command) {
    if (!IsEditCommand(command) || !HasApp()) return false;
    switch (command) {
        case kCmdEditMain: StartEditing(owner, kMainScreen); break;
        case kCmdEditWinners: StartEditing(owner, kPlayWinnersScreen); break;
        case kCmdEditParticipants: StartEditing(owner, kPlayParticipantsScreen); break;
        case kCmdEditSave: Save(owner); break;
        case kCmdEditCancel: CancelEditing(); break;
        case kCmdEditDefaults: RestoreDefaults(owner); break;
        case kCmdEditBackup: BackupNote(owner); break;
        case kCmdEditTitles:
        case kCmdEditRollingArea:
        case kCmdEditOtherAreas:
        case kCmdEditFrame: OpenAreaDialog(owner, command); break;
        // The background and logo dialogs open only while editing, for the edited screen.
        case kCmdEditBackground: if (App().editMode) RunBackgroundDialog(&owner, EditedScreen(App())); break;
        case kCmdEditLogo: if (App().editMode) RunLogoDialog(&owner, EditedScreen(App())); break;
        default: break;
    }
    return true;
}

// False when no Application exists or the edit mode is off, so callers can use it before anything
// else.
bool EditAreaAt(QPoint pos) { return HasApp() && App().editMode && HitAt(pos).area >= 0; }

bool HandleEditMouse(QWidget& window, QMouseEvent* event) {
    if (!HasApp() || !App().editMode) return false;
    Application& app = App();
    const int screen = EditedScreen(app);
    // The pointer counts only inside the window, as if confined to it.
    const QPoint pos = ToCanvas(window, event->position());
    // The device size limits the clamp below. std::max(0, ...) keeps the upper bound from dropping
    // below 0 when the window has no size, which would make the clamp bounds invalid.
    const QSize device = StageDeviceSize(window);
    const QPoint inside(std::clamp(pos.x(), 0, std::max(0, device.width() - 1)),
                        std::clamp(pos.y(), 0, std::max(0, device.height() - 1)));
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // Other buttons are not consumed, so the window's own handling still sees them.
            if (event->button() != Qt::LeftButton) return false;
            // The press uses the unclamped position; only moves and the release use the clamped
            // one.
            const AreaHit hit = HitAt(pos);
            // A press off every area is passed on.
            if (hit.area < 0) return false;
            const EditAreas areas = EditAreasOf(app, screen);
            // The drag keeps the area's rectangle as it stands in the record at the press.
            g_drag = BeginAreaDrag(screen, hit.area, hit.grip, pos, areas.areas[hit.area]);
            window.setCursor(CursorOf(hit.grip));
            // Repaints the strips so the outline appears at the area's starting rectangle.
            window.update(ToWindow(window, OverlayBounds(g_drag.current)));
            return true;
        }
        case QEvent::MouseMove: {
            if (!g_drag.active) {
                // Without a drag, a move only updates the hover cursor, and it is always consumed.
                window.setCursor(CursorOf(HitAt(pos).grip));
                return true;
            }
            // The minimum is recomputed on every move from the current canvas.
            const StageArea next =
                DraggedRect(g_drag, inside, AreaMinimumSize(screen, g_drag.area, Canvas()));
            // Only the outline moves: the old and the new one are repainted.
            window.update(ToWindow(window, OverlayBounds(g_drag.current)));
            window.update(ToWindow(window, OverlayBounds(next)));
            g_drag.current = next;
            return true;
        }
        case QEvent::MouseButtonRelease: {
            // A release of another button is consumed only while a drag runs; a left release
            // without a drag is passed on.
            if (event->button() != Qt::LeftButton || !g_drag.active) return g_drag.active;
            // The final rectangle is recomputed from the release point rather than taken from the
            // last move.
            g_drag.current = DraggedRect(g_drag, inside, AreaMinimumSize(screen, g_drag.area, Canvas()));
            const StageArea placed = ReleasedRect(g_drag, Canvas());
            EditAreas areas = EditAreasOf(app, screen);
            StageArea& target = areas.areas[g_drag.area];
            // moved is true only when the clamped rectangle differs byte for byte from the one in
            // the record.
            const bool moved = std::memcmp(&target, &placed, sizeof placed) != 0;
            // Only the rolling area on the main screen, or the play area on a play screen, needs a
            // layout rebuild.
            const bool layout = g_drag.area == (screen == kMainScreen ? int(kAreaRolling) : int(kAreaPlay));
            target = placed;
            // The drag is cleared before Refresh, so the repaint it asks for draws no outline.
            g_drag = {};
            Refresh(screen, moved && layout);
            return true;
        }
        default:
            return false;
    }
}

void PaintEditOverlay(QPainter& painter) {
    if (!g_drag.active) return;
    const QRect r = g_drag.current.rect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // Bolder than the areas' own outlines, readable on light and dark backgrounds.
    painter.setPen(QPen(QColor(0, 0, 0, 220), 4));
    // The pen is centred on the rectangle's own pixels. The black 4-pixel line under the white
    // 2-pixel line gives a white outline with dark borders.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(QColor(255, 255, 255), 2));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.restore();
}

void AbortEditDrag() {
    if (!g_drag.active) return;
    // The bounds are taken before the reset, because they come from the drag's current rectangle.
    const QRegion bounds = OverlayBounds(g_drag.current);
    g_drag = {};
    if (g_window) g_window->update(ToWindow(*g_window, bounds));
}

QRect EditDragRect() { return g_drag.active ? g_drag.current.rect() : QRect(); }

void CancelEditing() {
    Application& app = App();
    const int screen = EditedScreen(app);
    if (screen < 0) return;
    AbortEditDrag();
    // Restores, rescales to the current canvas and leaves the edit mode, in that order.
    CancelEditMode(app, Canvas());
    // The pictures are reloaded after the record is restored so that they follow the restored
    // record.
    ReloadScreenPictures(screen);
    Refresh(screen, true);
}

bool ConfirmDropEdit(QWidget* owner, bool quitting) {
    const Application& app = App();
    // Without a backup for the screen on show, EditHasChanges is false and nothing is asked.
    if (!EditHasChanges(app)) return true;
    return ShowMessage(Owner(owner), quitting ? kQuitWithChangesQuestion : kDropChangesQuestion, app.title,
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}
