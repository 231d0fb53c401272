// Shapes on the stage: rounded rectangles and borders, pictures fitted into
// a box, the semi-transparent frame, and the painter settings they share.
#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <cstdint>

#include "model/paint_types.h"

struct Picture;

// Rounded rectangles. Radius: 0 when disabled, else short x percent,
// at least 4, at most short / 2. Width: 0 when disabled, else the per-mille
// of short rounded, 1 when that rounds to 0 but the per-mille is not 0.
int CornerRadius(const RoundedBorder& border, int shortSide);
int BorderWidth(const RoundedBorder& border, int shortSide);
void AddRoundedRect(QPainterPath& path, const QRectF& rect, double radius);

// The rectangle a picture of that size takes inside box: fitted, aspect
// kept, enlarged at most maxMagnification times (0: unlimited), placed by
// hAlign/vAlign. The box itself for a tiny box or an empty picture.
QRect FitPictureRect(QSize picture, const QRect& box, double maxMagnification, int hAlign,
                     int vAlign);
QRect FitPictureRect(const Picture& picture, const QRect& box, double maxMagnification, int hAlign,
                     int vAlign);

// Draws picture into box (stretched, or fitted by FitPictureRect), clipped
// to the rounded outline of border (nullptr or disabled: square) and with
// its border stroked. fast: the per-tick route for rolling photos (no
// smoothing of scaled pixels).
void DrawPicture(QPainter& painter, const Picture& picture, const QRect& box,
                 double maxMagnification, TextAlign align, bool stretch,
                 const RoundedBorder* border, bool fast = false);

// The semi-transparent frame: colour with alpha 0..255, rounded by border.
void FillFrame(QPainter& painter, const QRect& rect, uint32_t color, int alpha,
               const RoundedBorder& border);

// Painter settings every stage surface uses: anti-aliased shapes and text,
// smooth picture scaling.
void SetStageRenderHints(QPainter& painter);
