/*
 * Rounded shapes and fitted pictures. CornerRadius and BorderWidth turn a border's percent and
 * per-mille settings into pixels from the shorter side. AddRoundedRect traces the outline that
 * DrawPicture and FillFrame fill and then stroke with that width. FitPictureRect decides where a
 * picture lands in its box with its aspect kept, and DrawPicture either uses that rectangle or
 * stretches over the whole box.
 */
#include "features/rendering/shapes.h"

#include <algorithm>
#include <cmath>

#include "features/rendering/colour.h"
#include "media/picture.h"

int CornerRadius(const RoundedBorder& border, int shortSide) {
    if (!border.enabled) return 0;
    // A side of 200 at 10 percent gives 20. A side of 6 gives max(4, 0) = 4, then the cap of half
    // the side leaves 3.
    const int r = std::max(
        4, static_cast<int>(static_cast<double>(shortSide) * border.radiusPercent / 100.0));
    return std::min(r, shortSide / 2);
}

int BorderWidth(const RoundedBorder& border, int shortSide) {
    if (!border.enabled) return 0;
    // Rounded half up: a side of 300 at 5 per mille is 1.5, which gives 2.
    const int w = static_cast<int>(std::floor(shortSide * border.widthPermille / 1000.0 + 0.5));
    // A side of 100 at 2 per mille is 0.2, which rounds to 0 and becomes 1, so an enabled,
    // non-zero border never vanishes.
    if (w == 0 && border.widthPermille != 0) return 1;
    return w;
}

void AddRoundedRect(QPainterPath& path, const QRectF& r, double radius) {
    // A radius of zero or less traces a plain rectangle.
    if (radius <= 0) {
        path.addRect(r);
        return;
    }
    const double d = 2 * radius;
    // Clockwise from the left edge, as the borders have always been traced.
    path.moveTo(r.left(), r.bottom() - radius);
    path.lineTo(r.left(), r.top() + radius);
    // Each corner arc lies in a d by d square at that corner; negative sweeps run clockwise.
    path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    path.lineTo(r.right() - radius, r.top());
    path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    path.lineTo(r.right(), r.bottom() - radius);
    path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
    path.lineTo(r.left() + radius, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 270, -90);
    path.closeSubpath();
}

QRect FitPictureRect(QSize picture, const QRect& box, double maxMagnification, int hAlign,
                     int vAlign) {
    if (box.width() <= 1 || box.height() <= 1 || picture.isEmpty()) return box;
    // The larger ratio wins, so the picture fits both ways. A 1000x500 picture in a 400x400 box
    // gives ratios 2.5 and 1.25, so scale 2.5 and a 400x200 result.
    double scale = std::max(static_cast<double>(picture.width()) / box.width(),
                            static_cast<double>(picture.height()) / box.height());
    // Caps enlargement. A 100x100 picture in 400x400 would get scale 0.25; with a maximum of 2.5,
    // 1/2.5 = 0.4 is larger, so it comes out 250x250.
    if (maxMagnification > 0 && 1.0 / maxMagnification > scale) scale = 1.0 / maxMagnification;
    const double w = picture.width() / scale, h = picture.height() / scale;
    const double freeX = box.width() - w, freeY = box.height() - h;
    // Centred, the 150 pixels of free width split 75 on each side.
    const double x = box.left() + (hAlign == kAlignLeft    ? 0
                                   : hAlign == kAlignRight ? freeX
                                                           : freeX / 2);
    const double y = box.top() + (vAlign == kAlignTop      ? 0
                                  : vAlign == kAlignBottom ? freeY
                                                           : freeY / 2);
    const int boxRight = box.left() + box.width(), boxBottom = box.top() + box.height();
    // Rounded and clamped to the box, so the result never leaves it and its width and height are
    // never negative.
    const int l = std::clamp(static_cast<int>(std::lround(x)), box.left(), boxRight);
    const int t = std::clamp(static_cast<int>(std::lround(y)), box.top(), boxBottom);
    const int r = std::clamp(static_cast<int>(std::lround(x + w)), l, boxRight);
    const int b = std::clamp(static_cast<int>(std::lround(y + h)), t, boxBottom);
    return QRect(l, t, r - l, b - t);
}

QRect FitPictureRect(const Picture& picture, const QRect& box, double maxMagnification, int hAlign,
                     int vAlign) {
    return FitPictureRect(QSize(picture.width, picture.height), box, maxMagnification, hAlign,
                          vAlign);
}

void DrawPicture(QPainter& painter, const Picture& picture, const QRect& box,
                 double maxMagnification, TextAlign align, bool stretch,
                 const RoundedBorder* border, bool fast) {
    // A picture that is not loaded draws nothing.
    if (!picture.IsLoaded()) return;
    const QRect target =
        stretch ? box
                : FitPictureRect(picture, box, maxMagnification, align.horizontal, align.vertical);
    if (target.width() <= 0 || target.height() <= 0) return;
    // Quality route: resample once to the target size with a proper filter
    // (the painter's own smoothing is only bilinear and aliases when a large
    // picture is reduced a lot). Fast route: nearest pixels, for rolling.
    QImage pixels = picture.image;
    // On the fast route the full-size image is kept and the painter scales it by nearest pixels.
    if (!fast && pixels.size() != target.size())
        pixels = pixels.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !fast);
    if (border && border->enabled) {
        // Radius and width come from the fitted target's shorter side, not the box's, so the
        // corners follow the picture.
        const int s = std::min(target.width(), target.height());
        QPainterPath path;
        AddRoundedRect(path, QRectF(target), CornerRadius(*border, s));
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Filling the outline with the picture as the brush gives smooth
        // corners, where a clip path would leave them jagged.
        QBrush brush(pixels);
        // This maps the image's pixels exactly onto the target; an untransformed pattern brush
        // would tile from the origin at its own size.
        QTransform t;
        t.translate(target.left(), target.top());
        t.scale(static_cast<double>(target.width()) / pixels.width(),
                static_cast<double>(target.height()) / pixels.height());
        brush.setTransform(t);
        painter.fillPath(path, brush);
        const int width = BorderWidth(*border, s);
        // The stroke is centred on the outline, so half of it covers the picture's edge and half
        // lies outside.
        if (width > 0)
            painter.strokePath(path, QPen(ToQColor(border->color), width, Qt::SolidLine,
                                          Qt::FlatCap, Qt::MiterJoin));
    } else {
        painter.drawImage(QRectF(target), pixels);
    }
    painter.restore();
}

void FillFrame(QPainter& painter, const QRect& rect, uint32_t color, int alpha,
               const RoundedBorder& border) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    // Alpha is clamped again here, so any integer a caller passes is valid.
    const QColor fill = ToQColor(color, std::clamp(alpha, 0, 255));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (border.enabled) {
        const int s = std::min(rect.width(), rect.height());
        QPainterPath path;
        AddRoundedRect(path, QRectF(rect), CornerRadius(border, s));
        painter.fillPath(path, fill);
        const int width = BorderWidth(border, s);
        if (width > 0)
            painter.strokePath(path, QPen(ToQColor(border.color), width, Qt::SolidLine, Qt::FlatCap,
                                          Qt::MiterJoin));
    } else {
        // Without a border the frame is a plain square-cornered fill.
        painter.fillRect(rect, fill);
    }
    painter.restore();
}

void SetStageRenderHints(QPainter& painter) {
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
}
