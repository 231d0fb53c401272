#include "features/rendering/styled_text.h"

#include <QCache>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "media/fonts.h"
#include "media/picture.h"
#include "features/rendering/shapes.h"

namespace {

double g_fontScale = 1.0;

// ---------------------------------------------------------------------------
// Sprites of styled texts. Outlines and gradients are expensive to rasterise
// (a stroked path per glyph), and the rolling display shows the same names
// again and again, so each (text, look) is rendered once and then blitted.

struct Sprite {
    QImage image;
    QPoint offset;  // of the image from the pen origin (x, line top)
    double advance = 0;
    double leftBearing = 0;   // of the first character
    double rightBearing = 0;  // of the last character
};

struct SpriteCache {
    QCache<QByteArray, Sprite> cache{128 * 1024 * 1024};
    qint64 hits = 0, misses = 0;
};
SpriteCache& Sprites() {
    static SpriteCache sprites;
    return sprites;
}

// Glyph outlines by font and character. Building a text's path glyph by
// glyph from these skips shaping, hinting and the synthetic bold that
// QPainterPath::addText redoes on every call.
struct GlyphShape {
    QPainterPath path;
    double advance = 0;
};
struct GlyphCache {
    QHash<QByteArray, QHash<char16_t, GlyphShape>> byFont;
    int count = 0;
};
GlyphCache& Glyphs() {
    static GlyphCache glyphs;
    return glyphs;
}

// Scripts that need shaping (joining, reordering, combining marks) or
// surrogate pairs go the long way.
bool ComposableText(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (c.isSurrogate() || c.isMark()) return false;
        if (u >= 0x0590 && u < 0x2E80) return false;
    }
    return true;
}

const GlyphShape& GlyphOf(const QFont& font, const QByteArray& fontKey, QChar c);

// The outline of a line of text with its pen origin at baseline; advance
// receives its width.
QPainterPath TextPath(const QString& text, const QFont& font, const QByteArray& fontKey,
                      QPointF baseline, double* advance = nullptr) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (!ComposableText(text)) {
        path.addText(baseline, font, text);
        if (advance) *advance = QFontMetricsF(font).horizontalAdvance(text);
        return path;
    }
    GlyphCache& cache = Glyphs();
    if (cache.count > 20000) {
        cache.byFont.clear();
        cache.count = 0;
    }
    double x = 0;
    for (const QChar c : text) {
        const GlyphShape& g = GlyphOf(font, fontKey, c);
        if (!g.path.isEmpty()) path.addPath(g.path.translated(baseline.x() + x, baseline.y()));
        x += g.advance;
    }
    if (advance) *advance = x;
    return path;
}

QColor ShadowColor() { return QColor(0x24, 0x24, 0x24); }

QBrush GradientBrush(const FontStyle& style) {
    // In the unit square of the path's bounds, so the diagonals run corner to
    // corner whatever the text's proportions.
    QPointF from(0, 0), to(0, 1);
    switch (style.gradientDirection) {
        case kGradientLeftToRight:
            to = {1, 0};
            break;
        case kGradientForwardDiagonal:
            to = {1, 1};
            break;
        case kGradientBackwardDiagonal:
            from = {1, 0};
            to = {0, 1};
            break;
        default:
            break;
    }
    QLinearGradient g(from, to);
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, ToQColor(style.gradientStart));
    g.setColorAt(1, ToQColor(style.gradientEnd));
    return QBrush(g);
}

// The glyph outline of one character (cached with the text paths).
const GlyphShape& GlyphOf(const QFont& font, const QByteArray& fontKey, QChar c) {
    QHash<char16_t, GlyphShape>& glyphs = Glyphs().byFont[fontKey];
    auto it = glyphs.find(c.unicode());
    if (it == glyphs.end()) {
        GlyphShape g;
        g.path.addText(QPointF(0, 0), font, QString(c));
        g.advance = QFontMetricsF(font).horizontalAdvance(c);
        it = glyphs.insert(c.unicode(), g);
        ++Glyphs().count;
    }
    return *it;
}

// Each glyph of an outlined or gradient look rasterised once: its stroke in
// the outline colour and its fill (in the text colour, or white as the mask
// a gradient is poured into). A name is then put together from these, which
// costs a few blits instead of stroking a path.
struct GlyphSprite {
    QImage stroke, fill;
    QPoint strokeOffset, fillOffset;  // from the glyph's pen origin
    QRectF ink;                       // the outline's bounds from the pen origin
    double advance = 0;
};
struct GlyphSpriteCache {
    QHash<QByteArray, QHash<char16_t, GlyphSprite>> byLook;
    qint64 bytes = 0;
};
GlyphSpriteCache& GlyphSprites() {
    static GlyphSpriteCache cache;
    return cache;
}

QImage RasterisePath(const QPainterPath& path, double grow, QPoint* offset,
                     const std::function<void(QPainter&)>& paint) {
    const QRect area = path.boundingRect().adjusted(-grow, -grow, grow, grow).toAlignedRect();
    *offset = area.topLeft();
    QImage img(area.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-area.topLeft());
    paint(p);
    return img;
}

const GlyphSprite& GlyphSpriteFor(const TextLook& look, QChar c) {
    GlyphSpriteCache& cache = GlyphSprites();
    QHash<char16_t, GlyphSprite>& sprites = cache.byLook[look.spriteKey];
    auto it = sprites.find(c.unicode());
    if (it != sprites.end()) return *it;
    const FontStyle& st = look.style;
    const GlyphShape& shape = GlyphOf(look.font.font, look.spriteKey, c);
    GlyphSprite g;
    g.advance = shape.advance;
    g.ink = shape.path.boundingRect();
    if (!shape.path.isEmpty()) {
        if (st.outline) {
            const QPen pen(ToQColor(st.outlineColor), look.outlineWidth, Qt::SolidLine,
                           Qt::RoundCap, Qt::RoundJoin);
            g.stroke = RasterisePath(shape.path, look.outlineWidth / 2.0 + 1, &g.strokeOffset,
                                     [&](QPainter& p) { p.strokePath(shape.path, pen); });
        }
        const QColor fill = st.gradient ? QColor(Qt::white) : ToQColor(st.color);
        g.fill = RasterisePath(shape.path, 1, &g.fillOffset,
                               [&](QPainter& p) { p.fillPath(shape.path, fill); });
    }
    cache.bytes += g.stroke.sizeInBytes() + g.fill.sizeInBytes() + 64;
    return *sprites.insert(c.unicode(), g);
}

// The outline, fill and gradient of a text from glyph sprites, the pen
// origin at a whole pixel.
void RenderFromGlyphs(QPainter& p, const QString& text, const TextLook& look, QPoint baseline) {
    const FontStyle& st = look.style;
    std::vector<const GlyphSprite*> glyphs;
    std::vector<int> xs;
    glyphs.reserve(text.size());
    xs.reserve(text.size());
    // Make every glyph first: adding to the cache may move its entries.
    GlyphSpriteCache& cache = GlyphSprites();
    if (cache.bytes > (64 << 20)) {
        cache.byLook.clear();
        cache.bytes = 0;
    }
    for (const QChar c : text) GlyphSpriteFor(look, c);
    double x = 0;
    QRectF ink;
    for (const QChar c : text) {
        const GlyphSprite& g = GlyphSpriteFor(look, c);
        const int gx = baseline.x() + static_cast<int>(std::lround(x));
        glyphs.push_back(&g);
        xs.push_back(gx);
        if (!g.ink.isEmpty()) ink |= g.ink.translated(gx, baseline.y());
        x += g.advance;
    }
    // All strokes first, so no stroke covers a neighbour's fill.
    if (st.outline)
        for (size_t i = 0; i < glyphs.size(); ++i)
            if (!glyphs[i]->stroke.isNull())
                p.drawImage(QPoint(xs[i], baseline.y()) + glyphs[i]->strokeOffset,
                            glyphs[i]->stroke);
    if (!st.gradient) {
        for (size_t i = 0; i < glyphs.size(); ++i)
            if (!glyphs[i]->fill.isNull())
                p.drawImage(QPoint(xs[i], baseline.y()) + glyphs[i]->fillOffset, glyphs[i]->fill);
        return;
    }
    if (ink.isEmpty()) return;
    // Gradient: the fills as a mask, the gradient poured in over the text's bounds.
    const QRect area = ink.adjusted(-2, -2, 2, 2).toAlignedRect();
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        for (size_t i = 0; i < glyphs.size(); ++i)
            if (!glyphs[i]->fill.isNull())
                lp.drawImage(QPoint(xs[i], baseline.y()) + glyphs[i]->fillOffset - area.topLeft(),
                             glyphs[i]->fill);
        lp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        const QRectF bounds = ink.translated(-area.topLeft());
        QBrush brush = GradientBrush(st);
        // The unit square of the gradient stretched over the text's bounds.
        QGradient g = *brush.gradient();
        g.setCoordinateMode(QGradient::LogicalMode);
        QBrush stretched(g);
        stretched.setTransform(
            QTransform(bounds.width(), 0, 0, bounds.height(), bounds.left(), bounds.top()));
        lp.fillRect(layer.rect(), stretched);
    }
    p.drawImage(area.topLeft(), layer);
}

bool TranslationOnly(const QPainter& p) {
    return p.deviceTransform().type() <= QTransform::TxTranslate;
}

// Shadow, outline, fill or gradient, in that order, with the pen origin of
// the line at (x, baseline).
void RenderEffects(QPainter& p, const QString& text, const TextLook& look, QPointF baseline) {
    const FontStyle& st = look.style;
    const QFont& font = look.font.font;
    p.setFont(font);
    const bool effects = st.outline || st.gradient;
    const bool composed = effects && ComposableText(text) && TranslationOnly(p);
    if (composed) {
        // Whole pixels, so the glyph sprites land exactly.
        baseline = QPointF(std::round(baseline.x()), std::round(baseline.y()));
    }
    if (st.shadow) {
        p.setPen(ShadowColor());
        p.drawText(baseline + QPointF(look.shadowOffset, look.shadowOffset), text);
    }
    if (!effects) {
        p.setPen(ToQColor(st.color));
        p.drawText(baseline, text);
        return;
    }
    if (composed) {
        RenderFromGlyphs(p, text, look, baseline.toPoint());
        return;
    }
    const QPainterPath path = TextPath(text, font, look.spriteKey, baseline);
    if (st.outline) {
        QPen pen(ToQColor(st.outlineColor), look.outlineWidth, Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
        p.strokePath(path, pen);
        if (!st.gradient) p.fillPath(path, ToQColor(st.color));
    }
    if (st.gradient) p.fillPath(path, GradientBrush(st));
}

bool UsesSprites(const TextLook& look) {
    return (look.style.outline || look.style.gradient) && Sprites().cache.maxCost() > 0;
}

const Sprite* SpriteFor(const QString& text, const TextLook& look) {
    SpriteCache& sc = Sprites();
    QByteArray key = look.spriteKey;
    key.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    if (const Sprite* hit = sc.cache.object(key)) {
        ++sc.hits;
        return hit;
    }
    ++sc.misses;
    auto sprite = std::make_unique<Sprite>();
    const QFontMetricsF m(look.font.font);
    sprite->leftBearing = m.leftBearing(text.front());
    sprite->rightBearing = m.rightBearing(text.back());
    // Ink bounds: the glyph outlines, grown by the pen and the shadow.
    const QPainterPath path =
        TextPath(text, look.font.font, look.spriteKey, QPointF(0, m.ascent()), &sprite->advance);
    QRectF ink = path.boundingRect();
    if (ink.isEmpty()) ink = QRectF(0, 0, 1, 1);
    const double pen = look.style.outline ? look.outlineWidth / 2.0 + 1 : 1;
    const double shadow = look.style.shadow ? look.shadowOffset : 0;
    const QRect area =
        ink.adjusted(-pen - 1, -pen - 1, pen + shadow + 1, pen + shadow + 1).toAlignedRect();
    sprite->offset = area.topLeft();
    sprite->image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    sprite->image.fill(Qt::transparent);
    {
        QPainter p(&sprite->image);
        SetStageRenderHints(p);
        RenderEffects(p, text, look, QPointF(-area.left(), m.ascent() - area.top()));
    }
    const qsizetype cost = sprite->image.sizeInBytes() + key.size() + 64;
    Sprite* raw = sprite.release();
    if (!sc.cache.insert(key, raw, cost)) return nullptr;  // larger than the whole cache
    return raw;
}

// Horizontal pen position of a line of width `advance` in box by alignment,
// with the first or last glyph's overhang taken back so its ink sits on the
// box edge.
double PenX(const QString& text, const QRect& box, int hAlign, double advance, double lb,
            double rb) {
    switch (hAlign) {
        case kAlignLeft:
            return box.left() - (text.front().isSpace() ? 0 : lb);
        case kAlignRight:
            return box.left() + box.width() - advance + (text.back().isSpace() ? 0 : rb);
        default:
            return box.left() + (box.width() - advance) / 2.0;
    }
}

double LineTop(const QRect& box, int vAlign, double lineHeight) {
    switch (vAlign) {
        case kAlignMiddle:
            return box.top() + (box.height() - lineHeight) / 2.0;
        case kAlignBottom:
            return box.top() + box.height() - lineHeight;
        default:
            return box.top();
    }
}

}  // namespace

double FontScale() { return g_fontScale; }
void SetFontScale(double scale) { g_fontScale = scale > 0 ? scale : 1.0; }

double PointsToPixels(double points, double dpi) { return points * dpi / 72.0; }

int EffectWidth(double sizePt, bool bold, bool isShadow, int level, double dpi) {
    if (level <= 0) return 1;
    const double px = std::round(PointsToPixels(sizePt, dpi));
    const double b = px / (bold ? 11.0 : 14.0);
    const double w = level * 0.25 * (isShadow ? b / 1.25 : b / 1.5) + 0.5;
    return std::max(1, static_cast<int>(w));
}

double LineHeightRatio(const QFont& font) {
    const QFontMetricsF m(font);
    const double spacing = m.lineSpacing();
    if (spacing < 2) return 1.0;
    return std::clamp((m.ascent() + m.descent()) / spacing, 0.5, 1.0);
}

FittedFont MakeStyleFont(const FontStyle& style, double points) {
    FittedFont f;
    f.family = ResolveFamily(FaceName(style), style.charset, style.fixedPitch != 0);
    f.points = points;
    f.font = QFont(f.family);
    f.font.setPixelSize(
        std::max(1, static_cast<int>(std::lround(PointsToPixels(points * FontScale())))));
    f.font.setBold(style.bold != 0);
    f.font.setItalic(style.italic != 0);
    f.font.setStyleStrategy(QFont::PreferAntialias);
    // Stage text is large and smooth; hinting only distorts the outlines.
    f.font.setHintingPreference(QFont::PreferNoHinting);
    f.lineHeight = QFontMetricsF(f.font).lineSpacing() * LineHeightRatio(f.font);
    return f;
}

FittedFont MakeStyleFont(const FontStyle& style) { return MakeStyleFont(style, style.size); }

int ShrunkFontSize(double points, double width, double height, double boxWidth, double boxHeight) {
    if (width <= 0 || height <= 0) return 16;
    const double size = points * std::min(boxWidth / width, boxHeight / height);
    return std::clamp(static_cast<int>(size), kSmallestFittedPoints, 200);
}

FittedFont FitFont(const QString& text, const FontStyle& style, double boxWidth, double boxHeight) {
    FittedFont f = MakeStyleFont(style);
    auto measure = [&](FittedFont& font) {
        font.width = QFontMetricsF(font.font).horizontalAdvance(text);
        font.height = font.lineHeight;
    };
    measure(f);
    if (f.width <= boxWidth && f.height <= boxHeight && f.width > 1 && f.height > 1) return f;
    f = MakeStyleFont(style, ShrunkFontSize(style.size, f.width, f.height, boxWidth, boxHeight));
    measure(f);
    return f;
}

FittedFont FitFontInto(const QString& text, const FontStyle& style, double boxWidth,
                       double boxHeight, double lineLimit) {
    FittedFont f = FitFont(text, style, boxWidth, boxHeight);
    double points = f.points;
    // Pixel sizes are whole: step down until the line fits.
    while (f.lineHeight > lineLimit && points > 1) {
        points = std::max(1.0, std::min(points - 1, std::floor(points * lineLimit / f.lineHeight)));
        f = MakeStyleFont(style, points);
        f.width = QFontMetricsF(f.font).horizontalAdvance(text);
        f.height = f.lineHeight;
    }
    return f;
}

TextLook MakeTextLook(const FontStyle& style, const FittedFont& font, bool forceSmallHint) {
    TextLook look;
    look.style = style;
    look.font = font;
    look.smallHint = forceSmallHint || font.points <= 13;
    const double size = font.points * FontScale();
    look.shadowOffset = EffectWidth(size, style.bold != 0, true, style.shadowLevel);
    look.outlineWidth = EffectWidth(size, style.bold != 0, false, style.outlineLevel);
    // Full hinting rounds every advance to whole pixels, a Chinese character's
    // and a half-width one's separately, so lines padded in character cells
    // drift apart column by column. Fixed-pitch text keeps its exact advances
    // and is grid-fitted vertically only.
    if (look.smallHint)
        look.font.font.setHintingPreference(style.fixedPitch ? QFont::PreferVerticalHinting
                                                             : QFont::PreferFullHinting);
    // Everything a sprite depends on besides the text.
    FontStyle keyed = style;
    SetFaceName(keyed, QString());
    keyed.size = 0;
    keyed.charset = 0;
    if (!keyed.shadow) keyed.shadowLevel = 0;
    look.spriteKey = look.font.font.key().toUtf8();
    look.spriteKey.append(reinterpret_cast<const char*>(&keyed), sizeof keyed);
    const int32_t extra[2] = {look.shadowOffset, look.outlineWidth};
    look.spriteKey.append(reinterpret_cast<const char*>(extra), sizeof extra);
    look.spriteKey.append('\0');
    return look;
}

int InkReach(const TextLook& look) {
    return (look.style.shadow ? look.shadowOffset : 0) +
           (look.style.outline ? look.outlineWidth : 0) + 1;
}

void DrawStyledText(QPainter& painter, const QString& text, const TextLook& look, const QRect& box,
                    TextAlign align) {
    if (text.isEmpty() || box.width() <= 1 || box.height() <= 1) return;
    const double top = LineTop(box, align.vertical, look.font.lineHeight);
    if (UsesSprites(look) && TranslationOnly(painter)) {
        if (const Sprite* s = SpriteFor(text, look)) {
            const double x =
                PenX(text, box, align.horizontal, s->advance, s->leftBearing, s->rightBearing);
            painter.drawImage(QPoint(static_cast<int>(std::lround(x)) + s->offset.x(),
                                     static_cast<int>(std::lround(top)) + s->offset.y()),
                              s->image);
            return;
        }
    }
    const QFontMetricsF m(look.font.font);
    const double x = PenX(text, box, align.horizontal, m.horizontalAdvance(text),
                          m.leftBearing(text.front()), m.rightBearing(text.back()));
    painter.save();
    SetStageRenderHints(painter);
    RenderEffects(painter, text, look, QPointF(x, top + m.ascent()));
    painter.restore();
}

void DrawStyledText(QPainter& painter, const QString& text, const FontStyle& style,
                    const QRect& box, TextAlign align, const FittedFont& font,
                    bool forceSmallHint) {
    DrawStyledText(painter, text, MakeTextLook(style, font, forceSmallHint), box, align);
}

TextFitter::TextFitter(const QFont& font, double room)
    : font_(font), room_(std::max(room, 0.0)), widestGlyph_(QFontMetricsF(font).maxWidth()) {}

QString TextFitter::operator()(const QString& text) const {
    if (room_ < 0 || text.size() * widestGlyph_ <= room_) return text;
    const QFontMetricsF m(font_);
    if (m.horizontalAdvance(text) <= room_) return text;
    // Cut in the middle: a department's name comes first, the person's last.
    return m.elidedText(text, Qt::ElideMiddle, room_);
}

void SetStyledTextCacheLimit(qint64 bytes) {
    Sprites().cache.setMaxCost(static_cast<qsizetype>(std::max<qint64>(0, bytes)));
}

void ClearStyledTextCache() {
    GlyphSprites().byLook.clear();
    GlyphSprites().bytes = 0;
    Glyphs().byFont.clear();
    Glyphs().count = 0;
    SpriteCache& sc = Sprites();
    sc.cache.clear();
    sc.hits = sc.misses = 0;
}

StyledTextCacheStats StyledTextCacheInfo() {
    const SpriteCache& sc = Sprites();
    StyledTextCacheStats st;
    st.hits = sc.hits;
    st.misses = sc.misses;
    st.bytes = sc.cache.totalCost();
    st.entries = static_cast<int>(sc.cache.count());
    return st;
}
