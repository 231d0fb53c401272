// The records that describe how a text area or a framed element looks. They
// are stored byte for byte inside the screen settings files, so their layout
// is fixed.
#pragma once

#include <QColor>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Colours are kept as Windows colour references: red in the low byte, then
// green, then blue, high byte zero.
constexpr uint32_t ColorRef(int r, int g, int b) {
    return static_cast<uint32_t>(r & 0xFF) | (static_cast<uint32_t>(g & 0xFF) << 8) |
           (static_cast<uint32_t>(b & 0xFF) << 16);
}
constexpr int RedOf(uint32_t ref) { return static_cast<int>(ref & 0xFF); }
constexpr int GreenOf(uint32_t ref) { return static_cast<int>((ref >> 8) & 0xFF); }
constexpr int BlueOf(uint32_t ref) { return static_cast<int>((ref >> 16) & 0xFF); }
// Colour references are drawn opaque unless an alpha is given.
inline QColor ToQColor(uint32_t ref, int alpha = 255) {
    return QColor(RedOf(ref), GreenOf(ref), BlueOf(ref), alpha);
}
inline uint32_t FromQColor(const QColor& c) { return ColorRef(c.red(), c.green(), c.blue()); }

// Character sets a face can be asked for.
constexpr int kCharsetAnsi = 0;
constexpr int kCharsetDefault = 1;  // any
constexpr int kCharsetSymbol = 2;
constexpr int kCharsetShiftJis = 128;
constexpr int kCharsetHangul = 129;
constexpr int kCharsetGb2312 = 134;
constexpr int kCharsetBig5 = 136;

// Gradient directions.
constexpr int kGradientLeftToRight = 0;
constexpr int kGradientTopToBottom = 1;
constexpr int kGradientForwardDiagonal = 2;   // top left to bottom right
constexpr int kGradientBackwardDiagonal = 3;  // top right to bottom left

// The two faces the program embeds (and registers at start-up), so every
// machine has them: the proportional one for ordinary texts, the
// fixed-pitch one for column-aligned lists. The shipped styles name them.
extern const QString kEmbeddedFamily;       // "WenQuanYi Micro Hei"
extern const QString kEmbeddedFixedFamily;  // "WenQuanYi Zen Hei Mono"

// The appearance of one text area; 124 bytes.
struct FontStyle {
    char16_t face[32];
    int32_t charset;
    int32_t size;  // points
    uint32_t color;
    int32_t bold;
    int32_t italic;
    int32_t shadow;
    int32_t shadowLevel;  // 0..4 "小-" "小" "中" "大" "大+"
    int32_t outline;
    int32_t outlineLevel;  // 0..4
    uint32_t outlineColor;
    int32_t gradient;
    int32_t gradientDirection;  // kGradient*
    uint32_t gradientStart;
    uint32_t gradientEnd;
    int32_t fixedPitch;  // the text must be drawn in a fixed-pitch face
};
static_assert(sizeof(FontStyle) == 124);
static_assert(std::is_trivially_copyable_v<FontStyle>);
static_assert(std::is_standard_layout_v<FontStyle>);
static_assert(offsetof(FontStyle, charset) == 64);
static_assert(offsetof(FontStyle, size) == 68);
static_assert(offsetof(FontStyle, color) == 72);
static_assert(offsetof(FontStyle, bold) == 76);
static_assert(offsetof(FontStyle, italic) == 80);
static_assert(offsetof(FontStyle, shadow) == 84);
static_assert(offsetof(FontStyle, shadowLevel) == 88);
static_assert(offsetof(FontStyle, outline) == 92);
static_assert(offsetof(FontStyle, outlineLevel) == 96);
static_assert(offsetof(FontStyle, outlineColor) == 100);
static_assert(offsetof(FontStyle, gradient) == 104);
static_assert(offsetof(FontStyle, gradientDirection) == 108);
static_assert(offsetof(FontStyle, gradientStart) == 112);
static_assert(offsetof(FontStyle, gradientEnd) == 116);
static_assert(offsetof(FontStyle, fixedPitch) == 120);

// A style with everything off: face and size as given, black text, outline
// black, gradient top to bottom from (255,255,230) to the text colour.
FontStyle MakeFontStyle(const QString& face, int charset, int size, uint32_t color, bool bold,
                        bool shadow, int shadowLevel);
inline QString FaceName(const FontStyle& s) {
    qsizetype n = 0;
    while (n < 32 && s.face[n] != 0) ++n;
    return QString::fromUtf16(s.face, n);
}
void SetFaceName(FontStyle& s, const QString& face);

// Placement of a text or a picture inside its box.
constexpr int16_t kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2;
constexpr int16_t kAlignTop = 0, kAlignMiddle = 1, kAlignBottom = 2;
struct TextAlign {
    int16_t horizontal;  // kAlignLeft / kAlignCenter / kAlignRight
    int16_t vertical;    // kAlignTop / kAlignMiddle / kAlignBottom
};
static_assert(sizeof(TextAlign) == 4);
static_assert(std::is_trivially_copyable_v<TextAlign>);

// Rounded corners and border of a framed element; 24 bytes.
struct RoundedBorder {
    int32_t enabled;
    int32_t widthPermille;  // of the short side of the drawn rectangle
    uint32_t color;
    int32_t radiusPercent;  // of the short side, 1..50
    int32_t minWidth;       // per-mille limits this element accepts
    int32_t maxWidth;
};
static_assert(sizeof(RoundedBorder) == 24);
static_assert(std::is_trivially_copyable_v<RoundedBorder>);
static_assert(offsetof(RoundedBorder, widthPermille) == 4);
static_assert(offsetof(RoundedBorder, color) == 8);
static_assert(offsetof(RoundedBorder, radiusPercent) == 12);
static_assert(offsetof(RoundedBorder, minWidth) == 16);
static_assert(offsetof(RoundedBorder, maxWidth) == 20);
