// What every stage screen composes alike: the background layer (colour,
// picture, semi-transparent frame), the logo and the two titles, the
// placeholders and outlines of the edit mode, and the pictures loaded from
// the screen's own folders.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include "media/picture.h"
#include "model/paint_types.h"

struct Application;
struct ScreenBase;

// Copies a layer into another of the same size (allocating it when needed).
void CopyLayer(const QImage& from, QImage& to);
// Copies one rectangle of a layer into another of the same size.
void CopyLayerRect(const QImage& from, QImage& to, const QRect& rect);

// A text fitted to its area and drawn by its style (nothing for an empty text).
void DrawAreaText(QPainter& painter, const QString& text, const FontStyle& style, const QRect& box,
                  TextAlign align);
// The thin outline the edit mode draws around an area.
void DrawEditOutline(QPainter& painter, const QRect& rect, QSize canvas);

// Fills layer (of size) with the background colour, the picture stretched
// over it and the frame.
void PaintBackgroundLayer(QImage& layer, QSize size, const ScreenBase& base,
                          const Picture& picture);

// The logo and the titles of a screen, each only where its area is shown.
struct ScreenHeader {
    const ScreenBase* base = nullptr;
    QRect logo, title, subtitle;
    bool logoShown = true, titleShown = true, subtitleShown = true;
    const Picture* logoPicture = nullptr;           // the loaded logo, else the built-in one
    QString titlePlaceholder, subtitlePlaceholder;  // edit mode, empty texts
};
// In the edit mode each area first gets its background back from
// background, so overlapping areas stay legible while they are placed.
void DrawScreenHeader(QPainter& painter, const ScreenHeader& header, bool editMode, QSize canvas,
                      const QImage& background);

// The background and logo named by a screen's record, from that screen's
// folders (missing files leave them empty).
void LoadScreenPictures(const Application& app, int screen, const ScreenBase& base,
                        Picture& background, Picture& logo);
