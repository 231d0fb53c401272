// Styled rolling names composed from per-character sprites. A roll over a
// large list shows mostly names never rendered before, and stroking every
// outline anew costs far more than a tick may take; the characters of those
// names, though, repeat all the time. Each character is rendered once per
// batch layout in three passes (shadow, outline, fill) and a name is drawn
// by blitting its characters pass by pass, so shadows stay under every
// outline and outlines under every fill, as when the whole line is drawn.
#pragma once

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRect>

#include "features/rendering/painting.h"

class GlyphSprites {
public:
    GlyphSprites() = default;
    explicit GlyphSprites(const TextLook& look);

    // Whether this look is drawn by composing characters: an outline or a
    // top-to-bottom gradient (a gradient across the line needs the whole
    // line), and nothing else would be cheaper.
    static bool Suits(const TextLook& look);
    bool active() const { return active_; }

    // Draws text like DrawStyledText would (same box and alignment rules).
    // False when it cannot (characters outside the basic plane), so the
    // caller draws the line itself.
    bool Draw(QPainter& painter, const QString& text, const QRect& box, TextAlign align);
    int cachedCharacters() const { return int(glyphs_.size()); }

private:
    struct Glyph {
        QImage shadow, outline, fill;
        QPoint offset;          // of the images from (pen x, line top)
        QPoint shadowOffset;
        double advance = 0, leftBearing = 0, rightBearing = 0;
    };
    const Glyph& GlyphFor(QChar c);

    bool active_ = false;
    TextLook look_;
    double ascent_ = 0;
    double bandTop_ = 0, bandBottom_ = 0;  // gradient band, from the line top
    QHash<char16_t, Glyph> glyphs_;
};
