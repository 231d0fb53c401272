// The screen renderer behind the stage window: paints the screen on the
// stage, reacts to the mouse on its buttons, and installs the stage hooks.
#pragma once

#include <QPainter>

class StageWindow;
class QMouseEvent;

void InstallStageRenderer(StageWindow& window);
void PaintStage(StageWindow& window, QPainter& painter);
void StageResized(StageWindow& window);
// Mouse on the stage outside the edit mode; true when handled.
bool HandleStageMouse(StageWindow& window, QMouseEvent* event);
