// The appearance edit mode on the stage window: entering it for the screen
// on show, dragging and resizing that screen's areas with the mouse (only
// an outline follows the pointer; the layers are rebuilt on release), and
// Save, Cancel, the defaults and the backup note.
#pragma once

#include <QPainter>

class QMouseEvent;
class QWidget;

// The window the edit mode works on (installed by the stage renderer).
void InstallEditMode(QWidget& window);

// Commands 33180-33182 (enter), 33170 (save), 33252 (cancel), 33136
// (defaults), 33169 (backup note), 33298 and 33778 (the background and
// logo dialogs); false for any other command.
bool IsEditCommand(int command);
bool RunEditCommand(QWidget& owner, int command);

// Mouse on the stage in the edit mode; true when handled.
bool HandleEditMouse(QWidget& window, QMouseEvent* event);
// Whether a press at pos lands on an area of the screen being edited.
bool EditAreaAt(QPoint pos);
// The outline of the area being dragged, over the presented layers.
void PaintEditOverlay(QPainter& painter);
// Ends a drag without writing it (the window changed size or lost the mouse).
void AbortEditDrag();
// The rectangle a drag currently shows (empty when none runs).
QRect EditDragRect();

// Leaves the edit mode restoring the record as it was on entry, its
// pictures and layers (leaving a play screen, cancel).
void CancelEditing();
// Before leaving a play screen or quitting: asks whether to drop unsaved
// changes (nothing is asked without changes). False when the user says no.
bool ConfirmDropEdit(QWidget* owner, bool quitting);
