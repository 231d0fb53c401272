// The stage window's commands, keys, timers, context menu and close request.
// The window forwards them here; the decisions live in the core (keymap,
// engine) so they stay testable without a window.
#pragma once

#include <QPoint>

class QKeyEvent;
class StageWindow;

// Runs one command by its numeric id (see app/commands.h).
void DispatchCommand(StageWindow& window, int command);
// Presenter keys and accelerators; returns true when the key was used.
bool HandleStageKey(StageWindow& window, QKeyEvent* event);
// Stage timers (ids in app/stage_hooks.h).
// The right-button menu of the current screen.
void ShowContextMenu(StageWindow& window, QPoint globalPos);
// Returns true when the window may close.
bool ConfirmClose(StageWindow& window);
// Whether a menu item of that command is enabled now.
bool StageCommandEnabled(int command);
