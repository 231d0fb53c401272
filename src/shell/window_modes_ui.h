// The stage's window modes: full screen, windowed, the second screen, and the
// window's answer to moves, resizes, screen changes, DPI changes, activation
// and the global hot key.
#pragma once

#include "shell/window_modes.h"

class QWidget;
class StageWindow;

// The primary screen and the first other one, as Qt sees them now.
StageScreens CurrentStageScreens();

// Places a new stage for its mode (the second screen only when started again
// after a crash) and connects it to the screens, the activation and the hot key.
void InstallWindowModes(StageWindow& stage, bool restartedAfterCrash = false);

void EnterFullScreen(StageWindow& stage);
void EnterWindowed(StageWindow& stage);
// Alt+2: the help first (unless switched off), then the stage covers the
// second screen. Without one, a message and nothing moves.
void EnterSecondScreen(StageWindow& stage);
// Shift+Alt+2: back to the mode before the second screen (only from there).
void LeaveSecondScreen(StageWindow& stage);

// Moves, resizes, display and DPI changes: the window stays in its mode and
// the screens follow the canvas.
enum class SizeMoveCause { Move, Resize, DisplayChange, DpiChange };
void OnSizeOrMove(StageWindow& stage, SizeMoveCause cause);

// Topmost while the program is active; when another program takes over the
// stage steps back (private message 32981 then lifts the foreground window).
void SetStageTopmost(StageWindow& stage, bool topmost);
constexpr int kMsgRaiseForeground = 32981;

// The window-mode commands (33636, 33791, 33640, 33792, 33649); false for others.
bool RunWindowModeCommand(StageWindow& stage, int command);
bool IsWindowModeCommand(int command);
