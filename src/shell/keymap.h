// Which key means what on the stage: the accelerator tables of the three
// screens (and their edit modes), the presenter keys, and the menu enable
// rules. Pure functions, so every case is a row in a test table.
#pragma once

#include <Qt>

#include <vector>

enum class StageScreen { Main, PlayWinners, PlayParticipants };

StageScreen CurrentScreen(bool playWinnersShown, bool playParticipantsShown);

// The command of an accelerator, or 0. key is a Qt::Key; the keypad flag
// is ignored, Ctrl/Alt/Shift must match exactly (except for "*", which
// needs Shift on most keyboards).
int AcceleratorCommand(StageScreen screen, bool editMode, int key, Qt::KeyboardModifiers mods);

struct KeyBinding {
    int key;  // a Qt::Key
    Qt::KeyboardModifiers mods;
    int command;  // 0 where the command depends on the moment (presenter keys)
};
// The accelerator table of a screen (or of the edit mode), in table order:
// the shortcut-key table is made from these, so it cannot disagree.
std::vector<KeyBinding> AcceleratorBindings(StageScreen screen, bool editMode);
// The presenter keys IsPresenterKey accepts (command 0: see PresenterCommand).
std::vector<KeyBinding> PresenterKeys();

// Space, Page Down and Down, plus the F5 / Shift+F5 of presenter clickers.
bool IsPresenterKey(int key, Qt::KeyboardModifiers mods);
// The command a presenter key sends outside edit mode, or 0.
int PresenterCommand(bool eventStarted, StageScreen screen);

struct StageKeyDecision {
    enum Kind { None, Command, EditModeNotice } kind = None;
    int command = 0;
};
// The whole key rule of the stage: accelerators first, then presenter keys
// (auto-repeat ignored, edit mode answers with a notice).
StageKeyDecision DecideStageKey(StageScreen screen, bool editMode, bool eventStarted, int key,
                                Qt::KeyboardModifiers mods, bool autoRepeat);

// Menu items that depend on whether an event runs.
bool MenuCommandEnabled(int command, bool eventStarted);
