// The stage draws in device pixels, so it stays sharp on a scaled screen or
// projector: its canvas is the window's size times the window's device pixel
// ratio. Pointer positions come in window pixels and repaint rectangles go
// out in them; these convert at that edge.
#pragma once

#include <QRegion>
#include <QWidget>
#include <cmath>

inline qreal StageRatio(const QWidget& window) {
    const qreal ratio = window.devicePixelRatioF();
    return ratio > 0 ? ratio : 1.0;
}

// The window's size in device pixels (before the canvas limits).
inline QSize StageDeviceSize(const QWidget& window) {
    const qreal ratio = StageRatio(window);
    return {int(std::lround(window.width() * ratio)), int(std::lround(window.height() * ratio))};
}

inline QPoint ToCanvas(const QWidget& window, QPointF windowPos) {
    return (windowPos * StageRatio(window)).toPoint();
}

// The window pixels covering a canvas rectangle (rounded outwards).
inline QRect ToWindow(const QWidget& window, const QRect& canvasRect) {
    const qreal ratio = StageRatio(window);
    if (ratio == 1.0) return canvasRect;
    return QRectF(canvasRect.x() / ratio, canvasRect.y() / ratio, canvasRect.width() / ratio,
                  canvasRect.height() / ratio)
        .toAlignedRect();
}

inline QRegion ToWindow(const QWidget& window, const QRegion& canvasRegion) {
    if (StageRatio(window) == 1.0) return canvasRegion;
    QRegion out;
    for (const QRect& r : canvasRegion) out += ToWindow(window, r);
    return out;
}
