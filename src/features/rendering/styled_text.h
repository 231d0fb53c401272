// Styled text on the stage: fonts fitted to a box, one line drawn with its
// shadow, outline and gradient, long texts cut to their room, and the
// sprite caches that make repeated names cheap.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>
#include <cstdint>

#include "model/paint_types.h"

// Process-wide font scale: 1.0 at start; new DPI / start-up DPI after a DPI
// change. Every stage font is created at its size x this factor.
double FontScale();
// After a DPI change: the new DPI factor over the one the program started with.
void SetFontScale(double scale);

// Stage fonts are sized in pixels: points x kStageDpi / 72.
constexpr double kStageDpi = 96.0;
double PointsToPixels(double points, double dpi = kStageDpi);

// Shadow offset or outline pen width for a text of sizePt points; level 0
// is always one pixel.
int EffectWidth(double sizePt, bool bold, bool isShadow, int level, double dpi = kStageDpi);

// Ratio of the glyph cell (ascent + descent) to the line spacing, clamped to
// 0.5..1; a text's line height is the font's height times this.
double LineHeightRatio(const QFont& font);

// A font made for one text in one box.
struct FittedFont {
    QFont font;             // pixel-sized, bold/italic from the style
    QString family;         // as resolved
    double points = 0;      // size in points before the font scale
    double lineHeight = 0;  // height of one line in pixels
    double width = 0;       // what the text occupies, in pixels
    double height = 0;
};

// The style's font at its size (x font scale), not fitted to anything.
FittedFont MakeStyleFont(const FontStyle& style, double points);
FittedFont MakeStyleFont(const FontStyle& style);
// The smallest size FitFont shrinks a text to, in points.
constexpr int kSmallestFittedPoints = 8;
// The style's font, shrunk once (proportionally, clamped to 8..200 points
// before the font scale) when the text does not fit boxWidth x boxHeight.
FittedFont FitFont(const QString& text, const FontStyle& style, double boxWidth, double boxHeight);
// FitFont, and below its smallest size where even that line would be
// taller than lineLimit (the pitch of rows of such boxes): rows of text
// must never draw over each other.
FittedFont FitFontInto(const QString& text, const FontStyle& style, double boxWidth,
                       double boxHeight, double lineLimit);
// The new size FitFont picks when the text measured width x height at
// `points` does not fit (0 width or height: the measurement failed).
int ShrunkFontSize(double points, double width, double height, double boxWidth, double boxHeight);

// Everything drawing a text needs that does not depend on the text itself.
// Build it once per layer rebuild or per batch and reuse it for every text.
struct TextLook {
    FontStyle style{};
    FittedFont font;
    bool smallHint = false;  // grid-fitted small text (sizes <= 13 points)
    int shadowOffset = 1;
    int outlineWidth = 1;
    QByteArray spriteKey;  // identifies the look in the sprite cache
};
TextLook MakeTextLook(const FontStyle& style, const FittedFont& font, bool forceSmallHint = false);
// How far a text's ink may reach beyond its glyphs' line: its shadow and
// outline, and a pixel of anti-aliasing.
int InkReach(const TextLook& look);

// Draws one line of text into box by align. Never wraps or clips: the text
// may spill over the box by up to 500 pixels sideways. Nothing is drawn for
// an empty text or a box of 1 pixel or less.
void DrawStyledText(QPainter& painter, const QString& text, const TextLook& look, const QRect& box,
                    TextAlign align);
void DrawStyledText(QPainter& painter, const QString& text, const FontStyle& style,
                    const QRect& box, TextAlign align, const FittedFont& font,
                    bool forceSmallHint = false);

// Cuts a text that would be wider than its room with "…", so a
// very long entry cannot run into its neighbours. Made once per layout; a
// default one passes every text through. Texts short enough to fit even in
// the font's widest glyphs are passed through without measuring.
class TextFitter {
  public:
    TextFitter() = default;
    TextFitter(const QFont& font, double room);
    QString operator()(const QString& text) const;
    double room() const { return room_; }

  private:
    QFont font_;
    double room_ = -1;  // negative: no limit
    double widestGlyph_ = 0;
};

// Styled texts are rendered once into sprites and reused (rolling names
// repeat); outlined glyphs likewise. The caches are bounded; these manage
// them (clearing empties the glyph caches too).
void SetStyledTextCacheLimit(qint64 bytes);  // 0 turns the cache off
void ClearStyledTextCache();
struct StyledTextCacheStats {
    qint64 hits = 0, misses = 0, bytes = 0;
    int entries = 0;
};
StyledTextCacheStats StyledTextCacheInfo();
