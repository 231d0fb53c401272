/*
 * Connects the stage window to the program's commands. DispatchCommand tries the edit, playback,
 * window-mode and help handlers in that order, then runs the remaining commands itself, reading
 * and changing the shared Application state from App(). Keys go through DecideStageKey and menu
 * choices through BuildContextMenu, and both end in window.Dispatch with a command id.
 * StageCommandEnabled is the predicate the menus use to grey out items, and ConfirmClose decides
 * whether closing the window needs a question first.
 */
#include "shell/dispatch_ui.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>

#include "model/application.h"
#include "model/commands.h"
#include "shell/context_menus_ui.h"
#include "shell/help_ui.h"
#include "shell/keymap.h"
#include "platform/messages.h"
#include "engine/stage_hooks.h"
#include "shell/stage_window_ui.h"
#include "shell/startup_ui.h"
#include "features/stage/anti_mis_press_ui.h"
#include "engine/engine.h"
#include "features/awards/award_dialog_ui.h"
#include "features/participants/participant_dialog_ui.h"
#include "features/results/results_export_ui.h"
#include "features/results/winners_dialog_ui.h"
#include "features/results/print_dialog_ui.h"
#include "features/stage/edit_mode_ui.h"
#include "features/stage/play_screen_ui.h"
#include "features/sound/channels_ui.h"
#include "features/sound/sound_dialog_ui.h"
#include "platform/hotkey_ui.h"
#include "shell/window_modes_ui.h"

namespace {

const QString kEditModeNotice =
    QStringLiteral("界面设置状态下不能抽奖。\n\n请先保存或取消界面设置 (点右键，弹出菜单)。");
const QString kEventNotStarted = QStringLiteral("抽奖活动还没有开始。");
const QString kMusicKeys = QStringLiteral(
    "主窗口上按下列快捷键：  ( 手动控制 )\n\n{背景音乐1} 播放/停止 - Tab\n{背景音乐2} 播放/停止 - Ctrl+2          ");
const QString kPrintKey = QStringLiteral("一键打印： 主窗口上按 Ctrl+P \n\n\n\n ");
const QString kExportKey = QStringLiteral("一键导出： 主窗口上按 Ctrl+D \n\n\n\n ");
const QString kInterleave = QStringLiteral(
    "奖项穿插的方法：\n\n把一个奖项拆分成多个奖项，奖项之间就可以相互穿插了。\n"
    "例如：一等奖A轮、二等奖A轮、一等奖B轮、二等奖B轮…");
const QString kEscHelp = QStringLiteral("滚动时，按 Esc 键可取消滚动：\n本次滚动不抽取任何人，名单保持不变。");
const QString kHotKeyFailed = QStringLiteral("全局热键 Shift+Alt+2 注册失败：\n%1");
const QString kQuitUnfinished = QStringLiteral(
    "抽奖活动还没有结束，确定退出软件？\n\n(已抽取的结果都已保存，重新打开软件后可继续抽奖。)");

// Information box titled with the program title, used for the fixed notices above.
void Inform(QWidget& owner, const QString& text) {
    ShowMessage(&owner, text, App().title, MB_ICONINFORMATION);
}

// Commands whose work exists. The others stay in the menus, disabled, until
// their dialogs and screens are built.
bool CommandBuilt(int command) {
    // The listed ids are run by the switch in DispatchCommand. Any other id is enabled only if one
    // of the four feature handlers claims it.
    switch (command) {
        case kCmdStartEvent:
        case kCmdRollStopNext:
        case kCmdCancelRoll:
        case kCmdUnlock:
        case kCmdEndEvent:
        case kCmdWinnersManagement:
        case kCmdWinnersManagementMidway:
        case kCmdAntiMisPress:
        case kCmdAwards:
        case kCmdAddAwardsMidway:
        case kCmdParticipants:
        case kCmdAddParticipantsMidway:
        case kCmdClearAwardLists:
        case kCmdOneKeyPrint:
        case kCmdOneKeyExport:
        case kCmdSound:
        case kCmdToggleMusic1:
        case kCmdToggleMusic2:
        case kCmdMusicKeysInfo:
        case kCmdPrintKeyInfo:
        case kCmdExportKeyInfo:
        case kCmdInterleaveInfo:
        case kCmdEscInfo:
        case kCmdLeaveSecondScreenKey:
        case kCmdHeadingWinners:
        case kCmdHeadingParticipants:
        case kCmdHeadingOther:
        case kCmdHeadingEdit:
        case kCmdMinimize:
        case kCmdQuit:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool StageCommandEnabled(int command) {
    // An item is enabled only when something runs it and MenuCommandEnabled allows it for the
    // current event state, passed as simply started or not started.
    return (CommandBuilt(command) || IsEditCommand(command) || IsPlaybackCommand(command) || IsWindowModeCommand(command) ||
            IsHelpCommand(command)) && MenuCommandEnabled(command, App().eventStarted != 0);
}

void DispatchCommand(StageWindow& window, int command) {
    Application& app = App();
    // Each handler returns true when it ran the command, and the first one that claims it ends the
    // dispatch, so an id claimed by two handlers goes to the earlier one.
    if (RunEditCommand(window, command)) return;
    if (RunPlaybackCommand(window, command)) return;
    if (RunWindowModeCommand(window, command)) return;
    if (RunHelpCommand(&window, command)) return;
    switch (command) {
        case kCmdStartEvent: StartEvent(); break;
        case kCmdRollStopNext:
            // Before the event starts this command does nothing, because starting is
            // kCmdStartEvent's job. While rolling it stops and draws; otherwise it starts rolling
            // or moves on to the next award.
            if (!app.eventStarted) break;
            if (app.rolling)
                StopAndDraw();
            else
                RollOrNext();
            break;
        case kCmdCancelRoll: CancelRoll(); break;
        case kCmdUnlock: UnlockRoll(); break;
        case kCmdEndEvent: EndEvent(); break;
        case kCmdWinnersManagement:
        case kCmdWinnersManagementMidway:
            if (app.eventStarted) ShowWinnersDialog(&window);
            break;
        case kCmdAntiMisPress: RunAntiMisPressDialog(&window); break;
        case kCmdClearAwardLists: ClearAwardLists(); break;
        case kCmdAwards:
        case kCmdAddAwardsMidway: ShowAwardSettingsDialog(&window); break;
        case kCmdParticipants:
        case kCmdAddParticipantsMidway: ShowParticipantListDialog(&window); break;
        case kCmdOneKeyExport:
            // Export and print both need a started event; otherwise a notice is shown instead.
            if (!app.eventStarted)
                Inform(window, kEventNotStarted);
            else
                ShowExportDialog(&window, app.draw);
            break;
        case kCmdOneKeyPrint:
            if (!app.eventStarted)
                Inform(window, kEventNotStarted);
            else
                ShowPrintDialog(&window, app.draw);
            break;
        case kCmdSound: ShowSoundSettingsDialog(&window); break;
        case kCmdToggleMusic1: ToggleMusic(1); break;
        case kCmdToggleMusic2: ToggleMusic(2); break;
        case kCmdMusicKeysInfo: Inform(window, kMusicKeys); break;
        case kCmdPrintKeyInfo: Inform(window, kPrintKey); break;
        case kCmdExportKeyInfo: Inform(window, kExportKey); break;
        case kCmdInterleaveInfo: ShowWideMessage(&window, kInterleave, app.title, MB_ICONINFORMATION, 260); break;
        case kCmdEscInfo: Inform(window, kEscHelp); break;
        case kCmdLeaveSecondScreenKey:
            // If registering the hotkey failed, the stored error text is shown instead of posting
            // the hotkey.
            if (app.hotKeyRegistered)
                PostStageHotKey();
            else
                ShowMessage(&window, kHotKeyFailed.arg(app.hotKeyError), app.title, MB_ICONWARNING);
            break;
        case kCmdMinimize: MinimizeProgram(); break;
        case kCmdQuit:
            // Queued so the close happens after the current handler, and any menu, has returned;
            // Qt drops the call if the window is destroyed first.
            QMetaObject::invokeMethod(&window, [&window] { window.close(); }, Qt::QueuedConnection);
            break;
        default: break;  // headings, and work that is not built yet
    }
}

bool HandleStageKey(StageWindow& window, QKeyEvent* event) {
    const Application& app = App();
    // The screen is derived from which play screen is shown, and the decision is made without
    // touching the window.
    const StageScreen screen = CurrentScreen(app.playWinnersShown, app.playParticipantsShown);
    const StageKeyDecision decision = DecideStageKey(screen, app.editMode, app.eventStarted, event->key(),
                                                     event->modifiers(), event->isAutoRepeat());
    switch (decision.kind) {
        case StageKeyDecision::Command: window.Dispatch(decision.command); return true;
        case StageKeyDecision::EditModeNotice: Inform(window, kEditModeNotice); return true;
        case StageKeyDecision::None: break;
    }
    // Returning false lets the caller pass the key on to normal handling.
    return false;
}

void ShowContextMenu(StageWindow& window, QPoint globalPos) {
    Application& app = App();
    const StageScreen screen = CurrentScreen(app.playWinnersShown, app.playParticipantsShown);
    // The menu's loop runs everything else that is due, and the window (and
    // with it the menu, its child) may be gone when it returns.
    QPointer<StageWindow> alive(&window);
    QPointer<QMenu> menu(BuildContextMenu(&window, screen, app.editMode, StageCommandEnabled));
    // Set while the menu's event loop runs, so other code can tell that a menu is open.
    app.menuLoop = 1;
    QAction* chosen = menu->exec(globalPos);
    app.menuLoop = 0;
    // The chosen action belongs to the menu, so its data is read only while the menu still exists
    // and is copied into a QVariant first.
    const QVariant command = menu && chosen ? chosen->data() : QVariant();
    delete menu;  // before the command runs: it may close the window
    // Dispatches only if the window survived and an item was chosen; dismissing the menu leaves an
    // invalid QVariant.
    if (alive && command.isValid()) alive->Dispatch(command.toInt());
}

bool ConfirmClose(StageWindow& window) {
    const Application& app = App();
    // Pending interface edits are settled first; a refusal there keeps the window open.
    if (!ConfirmDropEdit(&window, true)) return false;
    // The event counts as unfinished when it has started and NextOpenAward still finds an award
    // with open places.
    const bool unfinished = app.eventStarted && NextOpenAward(app.awards, app.draw.winners) >= 0;
    // With nothing open, or with the projection on the second screen, the window closes without
    // asking.
    if (!unfinished || app.projection.mode == kSecondScreen) return true;
    return ShowMessage(&window, kQuitUnfinished, app.title, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
