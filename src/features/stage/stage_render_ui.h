// The screen renderer behind the stage window: paints the screen on the
// stage, reacts to the mouse on its buttons, and installs the stage hooks.
#pragma once

#include <QPainter>

class QMouseEvent;
class QWidget;

void InstallStageRenderer(QWidget& window);
void PaintStage(QWidget& window, QPainter& painter);
void StageResized(QWidget& window);
// Mouse on the stage outside the edit mode; true when handled. A click on
// the draw button leaves the command it stands for in *command.
bool HandleStageMouse(QWidget& window, QMouseEvent* event, int* command);
