/*
 * Each stage hook does nothing: keys go unhandled and every close is confirmed.
 */
#include "app/dispatch_ui.h"

#include <QKeyEvent>

void DispatchCommand(StageWindow&, int) {}

bool HandleStageKey(StageWindow&, QKeyEvent*) { return false; }

void HandleStageTimer(StageWindow&, int) {}

void ShowContextMenu(StageWindow&, QPoint) {}

bool ConfirmClose(StageWindow&) { return true; }
