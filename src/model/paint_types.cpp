#include "model/paint_types.h"

#include <cstring>

const QString kEmbeddedFamily = QStringLiteral("WenQuanYi Micro Hei");
// Zen Hei Mono rather than Micro Hei Mono: its half-width characters are
// exactly half a Chinese character wide (Micro Hei Mono's are 0.6), so lines
// padded in character cells keep their columns aligned.
const QString kEmbeddedFixedFamily = QStringLiteral("WenQuanYi Zen Hei Mono");

FontStyle MakeFontStyle(const QString& face, int charset, int size, uint32_t color, bool bold,
                        bool shadow, int shadowLevel) {
    FontStyle s;
    std::memset(&s, 0, sizeof s);
    SetFaceName(s, face);
    s.charset = charset;
    s.size = size;
    s.color = color;
    s.bold = bold ? 1 : 0;
    s.shadow = shadow ? 1 : 0;
    s.shadowLevel = shadowLevel;
    s.outlineColor = ColorRef(0, 0, 0);
    s.gradientDirection = kGradientTopToBottom;
    s.gradientStart = ColorRef(255, 255, 230);
    s.gradientEnd = color;
    return s;
}

void SetFaceName(FontStyle& s, const QString& face) {
    const qsizetype n = std::min<qsizetype>(face.size(), 31);
    for (qsizetype i = 0; i < 32; ++i) s.face[i] = i < n ? face.at(i).unicode() : u'\0';
}
