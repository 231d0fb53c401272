/*
 * Maps stage key presses to commands through four fixed accelerator tables, one per screen plus
 * one shared by edit mode, each row a key, an exact modifier set and a command. AcceleratorCommand
 * masks the modifiers and scans the table for the current screen or mode. DecideStageKey tries
 * that first and only then treats Space, Page Down, Down and F5 as presenter keys, whose command
 * depends on the screen and on whether the event has started. AcceleratorBindings exposes the same
 * tables row by row, so the shortcut table is built from them. No state is kept between calls.
 */
#include "shell/keymap.h"


#include "model/commands.h"

namespace {

// Plain ints so they can be or-ed inside constexpr rows and compared with the masked value that
// Significant returns.
constexpr int kCtrl = Qt::ControlModifier;
constexpr int kAlt = Qt::AltModifier;
constexpr int kShift = Qt::ShiftModifier;

// One accelerator row; mods must equal the pressed modifiers exactly, so Ctrl+Alt+C never also
// matches Ctrl+C.
struct Accel {
    int key;
    int mods;
    int command;
};

// Lookup returns the first matching row, so if a key and modifier pair were listed twice, the
// later row would never fire.
constexpr Accel kMainTable[] = {
    {Qt::Key_2, kAlt, kCmdSecondScreen},        {Qt::Key_J, kCtrl, kCmdAwards},
    {Qt::Key_R, kCtrl, kCmdEndEvent},           {Qt::Key_C, kCtrl | kAlt, kCmdClearAwardLists},
    {Qt::Key_M, kCtrl, kCmdParticipants},       {Qt::Key_Escape, 0, kCmdCancelRoll},
    {Qt::Key_Q, kCtrl, kCmdQuit},               {Qt::Key_D, kCtrl, kCmdOneKeyExport},
    {Qt::Key_F, kAlt, kCmdFullScreen},          {Qt::Key_F1, 0, kCmdHelpCenter},
    {Qt::Key_U, kCtrl, kCmdEditMain},           {Qt::Key_N, kAlt, kCmdMinimize},
    {Qt::Key_Tab, 0, kCmdToggleMusic1},         {Qt::Key_2, kCtrl, kCmdToggleMusic2},
    {Qt::Key_Home, 0, kCmdPlayAllWinners},      {Qt::Key_PageUp, 0, kCmdPlayCurrentWinners},
    {Qt::Key_Up, 0, kCmdPlayCurrentWinners},    {Qt::Key_Asterisk, 0, kCmdPlayChosenWinners},
    {Qt::Key_P, kCtrl, kCmdOneKeyPrint},        {Qt::Key_Z, kCtrl, kCmdWinnersManagement},
    {Qt::Key_M, kAlt, kCmdPlayParticipants},    {Qt::Key_G, kCtrl, kCmdUnlock},
    {Qt::Key_W, kAlt, kCmdWindowed},
};

// On the winners playback screen, Esc, Page Up and Up leave the screen instead of cancelling a
// roll or playing the current winners. Ctrl+R, Ctrl+U, Home, "*" and Alt+M are absent.
constexpr Accel kPlayWinnersTable[] = {
    {Qt::Key_2, kAlt, kCmdSecondScreen},     {Qt::Key_J, kCtrl, kCmdAwards},
    {Qt::Key_C, kCtrl | kAlt, kCmdClearAwardLists},
    {Qt::Key_M, kCtrl, kCmdParticipants},    {Qt::Key_Escape, 0, kCmdLeaveWinners},
    {Qt::Key_PageUp, 0, kCmdLeaveWinners},   {Qt::Key_Up, 0, kCmdLeaveWinners},
    {Qt::Key_Q, kCtrl, kCmdQuit},            {Qt::Key_D, kCtrl, kCmdOneKeyExport},
    {Qt::Key_F, kAlt, kCmdFullScreen},       {Qt::Key_N, kAlt, kCmdMinimize},
    {Qt::Key_Tab, 0, kCmdToggleMusic1},      {Qt::Key_2, kCtrl, kCmdToggleMusic2},
    {Qt::Key_P, kCtrl, kCmdOneKeyPrint},     {Qt::Key_Z, kCtrl, kCmdWinnersManagement},
    {Qt::Key_G, kCtrl, kCmdUnlock},          {Qt::Key_W, kAlt, kCmdWindowed},
    {Qt::Key_F1, 0, kCmdHelpCenter},
};

// Participants playback also drops Ctrl+J, Ctrl+M, Ctrl+D, Ctrl+P and Ctrl+Z, so awards, lists,
// export, print and winners management are unreachable from it.
constexpr Accel kPlayParticipantsTable[] = {
    {Qt::Key_2, kAlt, kCmdSecondScreen},        {Qt::Key_C, kCtrl | kAlt, kCmdClearAwardLists},
    {Qt::Key_Escape, 0, kCmdLeaveParticipants}, {Qt::Key_PageUp, 0, kCmdLeaveParticipants},
    {Qt::Key_Up, 0, kCmdLeaveParticipants},     {Qt::Key_Q, kCtrl, kCmdQuit},
    {Qt::Key_F, kAlt, kCmdFullScreen},          {Qt::Key_N, kAlt, kCmdMinimize},
    {Qt::Key_Tab, 0, kCmdToggleMusic1},         {Qt::Key_2, kCtrl, kCmdToggleMusic2},
    {Qt::Key_G, kCtrl, kCmdUnlock},             {Qt::Key_W, kAlt, kCmdWindowed},
    {Qt::Key_F1, 0, kCmdHelpCenter},
};

// The same table serves the edit mode of all three screens.
constexpr Accel kEditTable[] = {
    {Qt::Key_C, kCtrl | kAlt, kCmdClearAwardLists}, {Qt::Key_D, kCtrl, kCmdOneKeyExport},
    {Qt::Key_N, kAlt, kCmdMinimize},                {Qt::Key_Tab, 0, kCmdToggleMusic1},
    {Qt::Key_2, kCtrl, kCmdToggleMusic2},           {Qt::Key_P, kCtrl, kCmdOneKeyPrint},
    {Qt::Key_S, kCtrl, kCmdEditSave},               {Qt::Key_G, kCtrl, kCmdUnlock},
};

// Linear scan that returns the command of the first row with the same key and modifiers, or 0,
// which means no command everywhere in this file. Example: Shift+* arrives as Key_Asterisk with m
// = Shift, masks to 0 and matches the main table's row, while Shift+2 keeps Shift and matches
// neither Key_2 row.
template <std::size_t N>
int Lookup(const Accel (&table)[N], int key, int mods) {
    for (const Accel& a : table) {
        if (a.key != key) continue;
        // "*" sits on a shifted key on most keyboards: Shift does not matter there.
        const int m = key == Qt::Key_Asterisk ? (mods & ~kShift) : mods;
        if (a.mods == m) return a.command;
    }
    return 0;
}

// Copies a table into KeyBinding values in table order, turning the int modifiers back into Qt's
// flag type.
template <std::size_t N>
std::vector<KeyBinding> Bindings(const Accel (&table)[N]) {
    std::vector<KeyBinding> out;
    for (const Accel& a : table) out.push_back({a.key, Qt::KeyboardModifiers(a.mods), a.command});
    return out;
}

// Keeps only Ctrl, Alt, Shift and Meta, so other flags such as Qt::KeypadModifier cannot stop a
// row from matching. A keypad press carrying only KeypadModifier yields 0.
int Significant(Qt::KeyboardModifiers mods) {
    return static_cast<int>(mods) & (kCtrl | kAlt | kShift | Qt::MetaModifier);
}

}  // namespace

// Participants playback wins when both flags are set; with neither set, the stage is on the main
// screen.
StageScreen CurrentScreen(bool playWinnersShown, bool playParticipantsShown) {
    if (playParticipantsShown) return StageScreen::PlayParticipants;
    if (playWinnersShown) return StageScreen::PlayWinners;
    return StageScreen::Main;
}

// In edit mode only kEditTable is consulted, whatever the screen. Example: Esc in edit mode
// returns 0 on Main but kCmdLeaveWinners on the winners playback screen.
int AcceleratorCommand(StageScreen screen, bool editMode, int key, Qt::KeyboardModifiers mods) {
    const int m = Significant(mods);
    if (editMode) {
        if (const int command = Lookup(kEditTable, key, m)) return command;
        // The leave keys of a play screen still leave it (cancelling the edit).
        const bool leaveKey = m == 0 && (key == Qt::Key_Escape || key == Qt::Key_PageUp || key == Qt::Key_Up);
        if (leaveKey && screen == StageScreen::PlayWinners) return kCmdLeaveWinners;
        if (leaveKey && screen == StageScreen::PlayParticipants) return kCmdLeaveParticipants;
        return 0;
    }
    switch (screen) {
        case StageScreen::Main: return Lookup(kMainTable, key, m);
        case StageScreen::PlayWinners: return Lookup(kPlayWinnersTable, key, m);
        case StageScreen::PlayParticipants: return Lookup(kPlayParticipantsTable, key, m);
    }
    // Reached only for a value outside the three enumerators.
    return 0;
}

// Same table choice as AcceleratorCommand but without the edit-mode leave-key fallback, so those
// keys are not listed for edit mode.
std::vector<KeyBinding> AcceleratorBindings(StageScreen screen, bool editMode) {
    if (editMode) return Bindings(kEditTable);
    switch (screen) {
        case StageScreen::Main: return Bindings(kMainTable);
        case StageScreen::PlayWinners: return Bindings(kPlayWinnersTable);
        case StageScreen::PlayParticipants: return Bindings(kPlayParticipantsTable);
    }
    return {};
}

// Each command is 0 because it depends on the screen and event state. The keys and modifiers here
// must stay the ones IsPresenterKey accepts.
std::vector<KeyBinding> PresenterKeys() {
    return {{Qt::Key_Space, Qt::NoModifier, 0},
            {Qt::Key_PageDown, Qt::NoModifier, 0},
            {Qt::Key_Down, Qt::NoModifier, 0},
            {Qt::Key_F5, Qt::NoModifier, 0},
            {Qt::Key_F5, Qt::ShiftModifier, 0}};
}

bool IsPresenterKey(int key, Qt::KeyboardModifiers mods) {
    const int m = Significant(mods);
    // Alt turns a key into a system key: it never reaches the stage as a presenter key.
    if (m & kAlt) return false;
    // Space, Page Down and Down pass with any modifiers except Alt, so Ctrl+Space counts too.
    switch (key) {
        case Qt::Key_Space:
        case Qt::Key_PageDown:
        case Qt::Key_Down:
            return true;
        case Qt::Key_F5:  // clickers' "start show" button, sent as F5 or Shift+F5
            // Only Shift is tolerated on F5: Ctrl+F5 and Meta+F5 are rejected.
            return (m & ~kShift) == 0;
        default:
            return false;
    }
}

// Before the event starts, the main screen's presenter key starts it and the winners screen has
// none (0). Afterwards they roll, stop or move on, and toggle winners playback. Participants
// playback toggles in both cases.
int PresenterCommand(bool eventStarted, StageScreen screen) {
    switch (screen) {
        case StageScreen::PlayParticipants: return kCmdToggleParticipantsPlay;
        case StageScreen::PlayWinners: return eventStarted ? kCmdToggleWinnersPlay : 0;
        case StageScreen::Main: return eventStarted ? kCmdRollStopNext : kCmdStartEvent;
    }
    return 0;
}

// Auto-repeat is filtered only for presenter keys, so a held accelerator keeps sending its
// command. In edit mode a presenter key gets the notice only on its first press; repeats get None.
StageKeyDecision DecideStageKey(StageScreen screen, bool editMode, bool eventStarted, int key,
                                Qt::KeyboardModifiers mods, bool autoRepeat) {
    if (const int command = AcceleratorCommand(screen, editMode, key, mods))
        return {StageKeyDecision::Command, command};
    if (!IsPresenterKey(key, mods) || autoRepeat) return {};
    if (editMode) return {StageKeyDecision::EditModeNotice, 0};
    const int command = PresenterCommand(eventStarted, screen);
    // 0 means the screen has no presenter action right now, for example winners playback before
    // the event.
    if (command == 0) return {};
    return {StageKeyDecision::Command, command};
}

// Start is enabled only before the event, the listed commands only during it, and every other
// command always.
bool MenuCommandEnabled(int command, bool eventStarted) {
    static constexpr int kEventOnly[] = {
        kCmdRollStopNext,      kCmdWinnersManagement, kCmdPlayCurrentWinners,
        kCmdPlayAllWinners,    kCmdPlayChosenWinners, kCmdWinnersManagementMidway,
        kCmdAddAwardsMidway,   kCmdAddParticipantsMidway, kCmdEndEvent,
    };
    if (command == kCmdStartEvent) return !eventStarted;
    for (int c : kEventOnly)
        if (c == command) return eventStarted;
    return true;
}
