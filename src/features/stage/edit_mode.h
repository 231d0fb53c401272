// The appearance edit mode without widgets: which area and which grip a
// press lands on, how a drag moves or resizes the area, and the session
// (backup, cancel, defaults) on the records of the running program.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>

#include "model/screen_settings.h"

struct Application;

// Where a press lands on an area. Edges first, then corners: a thin area
// whose bands overlap takes the edge.
enum class Grip { None, Move, Left, Top, Right, Bottom, TopLeft, TopRight, BottomRight, BottomLeft };

// The grip band: 10 pixels at 96 dpi, truncated to whole pixels.
int GripBand(double dpiScale);
// The grip of a point on one rectangle (None outside it).
Grip GripAt(const StageArea& rect, QPoint point, int band);

// The areas of one screen's record.
struct EditAreas {
    StageArea* areas = nullptr;
    int32_t* shown = nullptr;
    int count = 0;
};
EditAreas EditAreasOf(Application& app, int screen);

// The first shown area (in index order) under the point, and its grip.
struct AreaHit {
    int area = -1;
    Grip grip = Grip::None;
};
AreaHit HitTestAreas(const StageArea* areas, const int32_t* shown, int count, QPoint point, int band);

// One drag: the area's rectangle at the press, moved or resized by the
// pointer's offset. A resized edge stops where the area would fall below
// its minimum size.
struct AreaDrag {
    bool active = false;
    int screen = 0;
    int area = -1;
    Grip grip = Grip::None;
    QPoint press;
    StageArea start{}, current{};
};
// The smallest size an area may be dragged to on a canvas.
QSize AreaMinimumSize(int screen, int area, QSize canvas);
AreaDrag BeginAreaDrag(int screen, int area, Grip grip, QPoint press, const StageArea& rect);
StageArea DraggedRect(const AreaDrag& drag, QPoint pointer, QSize minimum);
// The drag's rectangle kept inside the area's limits on the canvas, as it
// is written into the record on release.
StageArea ReleasedRect(const AreaDrag& drag, QSize canvas);

// --- the session on the running program's records ---------------------------

// The screen being edited (always the one on show), or -1 outside the edit mode.
int EditedScreen(const Application& app);
// Sets the edit flag and keeps a copy of the record of the screen on show.
// False when the edit mode is already on.
bool EnterEditMode(Application& app);
// The record differs from the copy taken on entry.
bool EditHasChanges(const Application& app);
// Puts the copy back, brings it to the canvas and leaves the edit mode.
void CancelEditMode(Application& app, QSize canvas);
// Leaves the edit mode keeping the record (after it was saved).
void FinishEditMode(Application& app);
// The edited screen's defaults, brought to the canvas; the edit mode stays.
void RestoreEditDefaults(Application& app, QSize canvas);
