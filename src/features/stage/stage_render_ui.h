// The screen renderer behind the stage window: paints the screen on the
// stage, reacts to the mouse on its buttons, and installs the stage hooks.
#pragma once

#include <QPainter>
#include <QPoint>

class QMouseEvent;
class QWidget;

void InstallStageRenderer(QWidget& window);
void PaintStage(QWidget& window, QPainter& painter);
// The window's size changed (or, with displayChanged, its display or DPI):
// the screens are laid out for the new canvas and their layers rebuilt.
void StageResized(QWidget& window, bool displayChanged = false);
// Whether pos (window pixels) is on a button of the screen on the stage (in
// the edit mode: on an area), where a press does not move a windowed stage.
bool StageButtonAt(QWidget& window, QPoint pos);
// Mouse on the stage; true when handled. A click on the draw button leaves
// the command it stands for in *command; in the edit mode the areas are
// dragged.
bool HandleStageMouse(QWidget& window, QMouseEvent* event, int* command);
