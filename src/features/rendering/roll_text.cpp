/*
 * Implements GlyphSprites. The constructor decides whether the look is composed from characters
 * and measures one gradient band shared by every glyph. GlyphFor renders a character's shadow,
 * outline and fill images on first use and keeps them by code unit. Draw places a whole name from
 * the summed advances, then blits those images in three passes. A false result from Draw means the
 * caller must draw the line itself.
 */
#include "features/rendering/roll_text.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>

#include <cmath>

namespace {

// Every glyph's shadow image is filled with this colour.
const QColor kShadow(0x24, 0x24, 0x24);

// A transparent premultiplied canvas, so the pixels a glyph leaves unpainted blend to nothing when
// blitted.
QImage Blank(QSize size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

}  // namespace

// Inactive looks stop here with ascent and band left at zero, and Draw then returns false.
GlyphSprites::GlyphSprites(const TextLook& look) : active_(Suits(look)), look_(look) {
    if (!active_) return;
    const QFontMetricsF m(look_.font.font);
    // Glyph paths sit on this baseline, so image offsets are measured from the line top and not
    // from the baseline.
    ascent_ = m.ascent();
    // One gradient band for every character: the ink of a full-height
    // ideograph, so the colours run alike through a whole name.
    QPainterPath ref;
    ref.addText(QPointF(0, ascent_), look_.font.font, QStringLiteral("国"));
    const QRectF band = ref.boundingRect();
    bandTop_ = band.isEmpty() ? 0 : band.top();
    // An empty band, when the font has no ink for the reference character, falls back to the whole
    // line, 0 to lineHeight.
    bandBottom_ = band.isEmpty() ? look_.font.lineHeight : band.bottom();
}

bool GlyphSprites::Suits(const TextLook& look) {
    const FontStyle& s = look.style;
    // True for an outline, a top-to-bottom gradient, or both; a shadow alone or a gradient in
    // another direction gives false.
    return (s.outline || s.gradient) && (!s.gradient || s.gradientDirection == kGradientTopToBottom);
}

const GlyphSprites::Glyph& GlyphSprites::GlyphFor(QChar c) {
    auto it = glyphs_.find(c.unicode());
    if (it != glyphs_.end()) return *it;
    // Metrics are kept even for a character without ink, such as a space, so its advance still
    // moves the pen.
    Glyph g;
    const QFont& font = look_.font.font;
    const QFontMetricsF m(font);
    g.advance = m.horizontalAdvance(c);
    g.leftBearing = m.leftBearing(c);
    g.rightBearing = m.rightBearing(c);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addText(QPointF(0, ascent_), font, QString(c));
    const QRectF ink = path.boundingRect();
    if (!ink.isEmpty()) {
        const FontStyle& st = look_.style;
        // Half the stroke reaches outside the path, plus one pixel for antialiasing. With an
        // outline width of 6 that is 4, and the area grows by 5 on each side.
        const double pen = st.outline ? look_.outlineWidth / 2.0 + 1 : 1;
        const QRect area = ink.adjusted(-pen - 1, -pen - 1, pen + 1, pen + 1).toAlignedRect();
        g.offset = area.topLeft();
        // The path moves into image coordinates, so the image's top left lies at offset from (pen
        // x, line top).
        const QPainterPath local = path.translated(-area.topLeft());
        auto paint = [&](QImage& img, auto&& draw) {
            img = Blank(area.size());
            QPainter p(&img);
            SetStageRenderHints(p);
            draw(p);
        };
        if (st.shadow) {
            // The shadow image is the plain glyph shape, and Draw shifts it by this offset.
            g.shadowOffset = QPoint(look_.shadowOffset, look_.shadowOffset);
            paint(g.shadow, [&](QPainter& p) { p.fillPath(local, kShadow); });
        }
        if (st.outline) {
            paint(g.outline, [&](QPainter& p) {
                p.strokePath(local, QPen(ToQColor(st.outlineColor), look_.outlineWidth, Qt::SolidLine,
                                         Qt::RoundCap, Qt::RoundJoin));
            });
        }
        paint(g.fill, [&](QPainter& p) {
            if (st.gradient) {
                // The band is measured from the line top, and subtracting the area's top puts it
                // into this image's coordinates. Every character therefore samples the same colour
                // at the same height.
                QLinearGradient grad(0, bandTop_ - area.top(), 0, bandBottom_ - area.top());
                grad.setColorAt(0, ToQColor(st.gradientStart));
                grad.setColorAt(1, ToQColor(st.gradientEnd));
                p.fillPath(local, grad);
            } else {
                p.fillPath(local, ToQColor(st.color));
            }
        });
    }
    // The returned reference should be used before the next GlyphFor call, since a later insert
    // may rehash the table.
    return *glyphs_.insert(c.unicode(), std::move(g));
}

bool GlyphSprites::Draw(QPainter& painter, const QString& text, const QRect& box, TextAlign align) {
    if (!active_) return false;
    // True here tells the caller there is nothing to draw, so it does not fall back.
    if (text.isEmpty() || box.width() <= 1 || box.height() <= 1) return true;
    for (QChar c : text)
        if (c.isSurrogate()) return false;
    double advance = 0;
    // The width is the sum of per-character advances with no kerning, and this loop also fills the
    // cache for the passes below.
    for (QChar c : text) advance += GlyphFor(c).advance;
    double x;
    switch (align.horizontal) {
    case kAlignLeft:
        // The outer glyph's bearing is taken back so its ink, not its advance box, touches the
        // edge. With box left 100 and a bearing of 3 the pen starts at 97; spaces keep their
        // advance.
        x = box.left() - (text.front().isSpace() ? 0 : GlyphFor(text.front()).leftBearing);
        break;
    case kAlignRight:
        x = box.left() + box.width() - advance + (text.back().isSpace() ? 0 : GlyphFor(text.back()).rightBearing);
        break;
    default:
        // Centred: for a 200-wide box and a name of 150 advance, x is left + 25.
        x = box.left() + (box.width() - advance) / 2.0;
    }
    const double lh = look_.font.lineHeight;
    const double top = align.vertical == kAlignMiddle   ? box.top() + (box.height() - lh) / 2.0
                       : align.vertical == kAlignBottom ? box.top() + box.height() - lh
                                                        : box.top();
    // Rounded once, so all three passes land on the same pixel row.
    const int y = int(std::lround(top));
    // Shadows, then outlines, then fills, each across the whole name.
    for (int pass = 0; pass < 3; ++pass) {
        // The pen restarts at x in each pass so the layers line up. Rounding each glyph from the
        // fractional pen keeps errors from adding up along the name.
        double pen = x;
        for (QChar c : text) {
            const Glyph& g = GlyphFor(c);
            const QImage& img = pass == 0 ? g.shadow : pass == 1 ? g.outline : g.fill;
            if (!img.isNull()) {
                const QPoint at(int(std::lround(pen)) + g.offset.x(), y + g.offset.y());
                painter.drawImage(pass == 0 ? at + g.shadowOffset : at, img);
            }
            pen += g.advance;
        }
    }
    return true;
}
