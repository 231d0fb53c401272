/*
 * Qt Test suite that checks the painting helpers in two groups. Data-driven tests feed numbers
 * into the pure size and colour calculations: effect widths, border radius and width, font
 * shrinking, picture fitting, HLS conversion and button shades. Pixel tests render styled text,
 * frames and pictures into ARGB images and inspect the resulting ink. The anonymous-namespace
 * helpers build the images, styles, borders and pictures, and measure ink bounds. Cache statistics
 * are read in some tests, so they depend on init clearing the styled-text cache before each test
 * function runs.
 */
#include <QtTest>

#include "media/fonts.h"
#include "features/rendering/painting.h"
#include "media/picture.h"

namespace {

// Premultiplied ARGB cleared to fully transparent, so any pixel with nonzero alpha afterwards was
// put there by the draw under test.
QImage Transparent(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Bounding box of the pixels whose alpha is above the threshold.
QRect InkBounds(const QImage& img, int alpha = 100) {
    // Left and top start past the far edge and right and bottom at -1, so the first qualifying
    // pixel sets all four. If nothing passes, r stays -1 and a null QRect comes back, whose
    // isEmpty() is true. The QPoint corners are inclusive, so a single pixel at (3,4) yields
    // QRect(3,4,1,1).
    int l = img.width(), t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > alpha) {
                l = std::min(l, x), r = std::max(r, x);
                t = std::min(t, y), b = std::max(b, y);
            }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

// Compares only the red, green and blue channels, each within the tolerance. Alpha is ignored,
// which is why callers check qAlpha separately when they need opaque pixels.
bool Near(QRgb px, QColor c, int tolerance = 40) {
    return std::abs(qRed(px) - c.red()) <= tolerance && std::abs(qGreen(px) - c.green()) <= tolerance &&
           std::abs(qBlue(px) - c.blue()) <= tolerance;
}

// Embedded family and GB2312 charset with the fifth argument true. The shadow test's "60 pt bold"
// note and outlineSurroundsFill's EffectWidth(100, true, ...) both treat these styles as bold.
FontStyle Style(int size, uint32_t color) {
    return MakeFontStyle(kEmbeddedFamily, kCharsetGb2312, size, color, true, false, 0);
}

// Renders with a font made from the same style, which is how the application pairs DrawStyledText
// with MakeStyleFont.
QImage Draw(const QString& text, const FontStyle& style, QRect box, TextAlign align, QSize size) {
    QImage img = Transparent(size.width(), size.height());
    QPainter p(&img);
    DrawStyledText(p, text, style, box, align, MakeStyleFont(style));
    return img;
}

// The third parameter lands in the fourth field, which the data tests call percent. The border
// colour is fixed to pure blue, so pixel tests look for kBlue along edges.
RoundedBorder Border(int enabled, int permille, int radius) {
    return RoundedBorder{enabled, permille, ColorRef(0, 0, 255), radius, 0, 100};
}

// Sets width and height to match the image, so the picture's recorded size and its pixels agree.
Picture Solid(int w, int h, QColor c) {
    Picture pic;
    pic.image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    pic.image.fill(c);
    pic.width = w;
    pic.height = h;
    return pic;
}

const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0);

}  // namespace

class TestPainting : public QObject {
    Q_OBJECT
private slots:
    // Every Style() uses the embedded family, so the whole suite is abandoned if that font cannot
    // be registered.
    void initTestCase() { QVERIFY(RegisterEmbeddedFont()); }
    // Runs before every test function, so cache hit and miss counts start at zero in each one.
    void init() { ClearStyledTextCache(); }

    // The rows pin the floor and the ceiling: level 0 and 16 pt text still give 1 px, and 200 pt
    // bold shadow at level 4 gives 19.
    void effectWidth_data() {
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("width");
        QTest::newRow("level 0 shadow, huge") << 200.0 << true << true << 0 << 1;
        QTest::newRow("level 0 outline, huge") << 200.0 << false << false << 0 << 1;
        QTest::newRow("title shadow 2") << 100.0 << true << true << 2 << 5;
        QTest::newRow("regular outline 4") << 100.0 << false << false << 4 << 6;
        QTest::newRow("bold outline 2") << 60.0 << true << false << 2 << 2;
        QTest::newRow("rolling shadow 1") << 46.0 << true << true << 1 << 1;
        QTest::newRow("largest") << 200.0 << true << true << 4 << 19;
        QTest::newRow("small text never 0") << 16.0 << false << false << 1 << 1;
    }
    void effectWidth() {
        QFETCH(double, size);
        QFETCH(bool, bold);
        QFETCH(bool, shadow);
        QFETCH(int, level);
        QFETCH(int, width);
        QCOMPARE(EffectWidth(size, bold, shadow, level), width);
    }

    // Width is permille of the side, rounded half up, with at least 1 px when permille is nonzero.
    // For example, 10‰ of 250 is 2.5 → 3, 1‰ of 300 is 0.3 → 1, and 75‰ of 50 is 3.75 → 4. Radius
    // is a percentage of the side: 2% of 250 is 5 and 50% of 50 is 25. A disabled border gives
    // zero for both.
    void cornerRadiusAndBorderWidth_data() {
        QTest::addColumn<int>("enabled");
        QTest::addColumn<int>("permille");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("width");
        QTest::newRow("5 px box, 50%") << 1 << 20 << 50 << 5 << 2 << 1;
        QTest::newRow("1 permille of 300 -> 1 px") << 1 << 1 << 5 << 300 << 15 << 1;
        QTest::newRow("0 permille: no border") << 1 << 0 << 5 << 300 << 15 << 0;
        QTest::newRow("radius at least 4") << 1 << 20 << 5 << 85 << 4 << 2;
        QTest::newRow("button") << 1 << 75 << 50 << 50 << 25 << 4;
        QTest::newRow("rounds half up") << 1 << 10 << 2 << 250 << 5 << 3;
        QTest::newRow("disabled") << 0 << 75 << 50 << 300 << 0 << 0;
    }
    void cornerRadiusAndBorderWidth() {
        QFETCH(int, enabled);
        QFETCH(int, permille);
        QFETCH(int, percent);
        QFETCH(int, side);
        QFETCH(int, radius);
        QFETCH(int, width);
        const RoundedBorder b = Border(enabled, permille, percent);
        QCOMPARE(CornerRadius(b, side), radius);
        QCOMPARE(BorderWidth(b, side), width);
    }

    // The expected size is points times the smaller of the box-to-text ratios, truncated and
    // clamped to 8..200. For example, 688/700 × 60 = 58.97 → 58, and 200/4000 × 100 = 5 → 8. When
    // the measured width and height are zero, 16 comes back.
    void shrunkFontSize_data() {
        QTest::addColumn<double>("points");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("boxWidth");
        QTest::addColumn<double>("boxHeight");
        QTest::addColumn<int>("size");
        QTest::newRow("half as wide") << 100.0 << 400.0 << 133.0 << 200.0 << 200.0 << 50;
        QTest::newRow("height decides") << 100.0 << 400.0 << 133.0 << 4000.0 << 66.5 << 50;
        QTest::newRow("never below 8") << 100.0 << 4000.0 << 133.0 << 200.0 << 100.0 << 8;
        QTest::newRow("never above 200") << 150.0 << 100.0 << 20.0 << 4000.0 << 4000.0 << 200;
        QTest::newRow("truncated") << 60.0 << 700.0 << 80.0 << 688.0 << 390.0 << 58;
        QTest::newRow("measurement failed") << 60.0 << 0.0 << 0.0 << 688.0 << 390.0 << 16;
    }
    void shrunkFontSize() {
        QFETCH(double, points);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, boxWidth);
        QFETCH(double, boxHeight);
        QFETCH(int, size);
        QCOMPARE(ShrunkFontSize(points, width, height, boxWidth, boxHeight), size);
    }

    // FitFont keeps the requested size when the text fits, shrinks it when it doesn't, and stops
    // at the 8-point floor even if the text still overflows.
    void fitFontShrinksOnceToFit() {
        const FontStyle style = Style(100, ColorRef(255, 255, 0));
        // Fits: kept as it is.
        FittedFont f = FitFont("一等奖", style, 2000, 400);
        QCOMPARE(f.points, 100.0);
        // Too wide: shrunk so the text fits the box.
        f = FitFont("张三丰李四光王五六", style, 688, 390);
        QVERIFY2(f.points < 100 && f.points > 40, qPrintable(QString::number(f.points)));
        QVERIFY(f.width <= 688 && f.height <= 390);
        // 40 characters in 200 pixels: stops at 8 points even though it spills over.
        f = FitFont(QString(40, QChar(0x738B)), style, 200, 100);
        QCOMPARE(f.points, 8.0);
        QVERIFY(f.width > 200);
    }

    // h and v pick left/centre/right and top/middle/bottom as 0, 1 and 2. The picture keeps its
    // aspect and is enlarged by at most the magnification. For example, 40×30 × 2.5 = 100×75
    // centred in 400×300 sits at (150, 112.5 → 113). A 50×20 logo in 120×85 is limited by width to
    // 2.4×, giving 120×48. Magnification 0, an oversized picture or an empty picture all fill the
    // box.
    void fitPictureRect_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<double>("magnification");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("v");
        QTest::addColumn<QRect>("rect");
        const QRect cell(0, 0, 400, 300);
        QTest::newRow("small photo, 2.5x, centred") << QSize(40, 30) << cell << 2.5 << 1 << 1 << QRect(150, 113, 100, 75);
        QTest::newRow("left top") << QSize(40, 30) << cell << 2.5 << 0 << 0 << QRect(0, 0, 100, 75);
        QTest::newRow("right bottom") << QSize(40, 30) << cell << 2.5 << 2 << 2 << QRect(300, 225, 100, 75);
        QTest::newRow("no limit fills") << QSize(40, 30) << cell << 0.0 << 1 << 1 << cell;
        QTest::newRow("logo right top") << QSize(50, 20) << QRect(80, 45, 120, 85) << 2.5 << 2 << 0 << QRect(80, 45, 120, 48);
        QTest::newRow("tall picture") << QSize(100, 400) << QRect(10, 10, 200, 200) << 2.5 << 1 << 2 << QRect(85, 10, 50, 200);
        QTest::newRow("large picture reduced") << QSize(1600, 1200) << cell << 2.5 << 1 << 1 << cell;
        QTest::newRow("nothing loaded") << QSize(0, 0) << cell << 2.5 << 1 << 1 << cell;
        QTest::newRow("1 pixel box") << QSize(40, 30) << QRect(5, 5, 1, 50) << 2.5 << 1 << 1 << QRect(5, 5, 1, 50);
    }
    void fitPictureRect() {
        QFETCH(QSize, picture);
        QFETCH(QRect, box);
        QFETCH(double, magnification);
        QFETCH(int, h);
        QFETCH(int, v);
        QFETCH(QRect, rect);
        QCOMPARE(FitPictureRect(picture, box, magnification, h, v), rect);
    }

    // The system's HLS values for the primaries and greys.
    void rgbToHls_data() {
        // All three outputs are on a 0..240 scale: red, green and blue are 0, 80 and 160 apart on
        // the hue circle. Greys have no real hue and report 160 with saturation 0.
        QTest::addColumn<uint>("color");
        QTest::addColumn<int>("hue");
        QTest::addColumn<int>("lum");
        QTest::addColumn<int>("sat");
        QTest::newRow("red") << uint(ColorRef(255, 0, 0)) << 0 << 120 << 240;
        QTest::newRow("green") << uint(ColorRef(0, 255, 0)) << 80 << 120 << 240;
        QTest::newRow("blue") << uint(ColorRef(0, 0, 255)) << 160 << 120 << 240;
        QTest::newRow("button blue") << uint(ColorRef(0, 128, 255)) << 140 << 120 << 240;
        QTest::newRow("grey") << uint(ColorRef(128, 128, 128)) << 160 << 120 << 0;
        QTest::newRow("white") << uint(ColorRef(255, 255, 255)) << 160 << 240 << 0;
    }
    void rgbToHls() {
        QFETCH(uint, color);
        QFETCH(int, hue);
        QFETCH(int, lum);
        QFETCH(int, sat);
        int h, l, s;
        RgbToHls(color, h, l, s);
        QCOMPARE(h, hue);
        QCOMPARE(l, lum);
        QCOMPARE(s, sat);
        // Back to RGB within 1 per channel (the 0..240 scale is coarser).
        const uint32_t back = HlsToRgb(h, l, s);
        QVERIFY(std::abs(RedOf(back) - RedOf(color)) <= 1 && std::abs(GreenOf(back) - GreenOf(color)) <= 1 &&
                std::abs(BlueOf(back) - BlueOf(color)) <= 1);
    }

    // Light is expected 15 above face and dark 5 below it. Face stays within 75..210 even for
    // bases outside that range: the very light base has luminance near 233 and the very dark one
    // near 38.
    void buttonShades_data() {
        QTest::addColumn<uint>("base");
        QTest::addColumn<int>("face");
        QTest::addColumn<int>("light");
        QTest::addColumn<int>("dark");
        QTest::newRow("default blue") << uint(ColorRef(0, 128, 255)) << 120 << 135 << 115;
        QTest::newRow("very light") << uint(ColorRef(250, 250, 245)) << 210 << 225 << 205;
        QTest::newRow("very dark") << uint(ColorRef(20, 20, 60)) << 75 << 90 << 70;
    }
    void buttonShades() {
        QFETCH(uint, base);
        QFETCH(int, face);
        QFETCH(int, light);
        QFETCH(int, dark);
        const ButtonShadeSet set = ButtonShades(base);
        // Only luminance is compared, because the shades are defined by their lightness.
        auto lum = [](uint32_t c) {
            int h, l, s;
            RgbToHls(c, h, l, s);
            return l;
        };
        // Luminance survives the round trip through 8-bit channels within 1.
        QVERIFY2(std::abs(lum(set.face) - face) <= 1, qPrintable(QString::number(lum(set.face))));
        QVERIFY2(std::abs(lum(set.light) - light) <= 1, qPrintable(QString::number(lum(set.light))));
        QVERIFY2(std::abs(lum(set.dark) - dark) <= 1, qPrintable(QString::number(lum(set.dark))));
        // All three shades must differ, or the button would lose its relief.
        QVERIFY(set.face != set.light && set.light != set.dark && set.face != set.dark);
    }

    // The muted red has saturation near 114 (difference 100 over 210 of the 255 scale, times 240).
    // Saturate is expected to raise that by 80 to about 194 while hue and luminance stay put.
    void saturateRaisesSaturationOnly() {
        const uint32_t muted = ColorRef(200, 100, 100);
        int h0, l0, s0, h1, l1, s1;
        RgbToHls(muted, h0, l0, s0);
        RgbToHls(Saturate(muted), h1, l1, s1);
        QVERIFY(std::abs(s1 - (s0 + 80)) <= 1);
        QVERIFY(std::abs(l1 - l0) <= 1);
        QVERIFY(std::abs(h1 - h0) <= 1);
        // Capped at 239: a fully saturated colour stays as it is.
        const uint32_t red = Saturate(ColorRef(255, 0, 0));
        QVERIFY(RedOf(red) >= 254 && GreenOf(red) <= 1 && BlueOf(red) <= 1);
    }

    // --- pixels -------------------------------------------------------------

    void outlineSurroundsFill() {
        // A bold 100 pt red glyph with a green outline at level 4, drawn on a transparent image so
        // outline and fill can be told apart by colour.
        FontStyle style = Style(100, ColorRef(255, 0, 0));
        style.outline = 1;
        style.outlineLevel = 4;
        style.outlineColor = ColorRef(0, 255, 0);
        const QImage img = Draw("国", style, QRect(10, 10, 300, 200), {kAlignLeft, kAlignTop}, QSize(320, 220));
        const QRect ink = InkBounds(img);
        QVERIFY(!ink.isEmpty());
        // Walking in from the left on the middle row: outline first, then fill.
        const int y = ink.center().y();
        int x = ink.left();
        while (x < ink.right() && qAlpha(img.pixel(x, y)) < 250) ++x;
        QVERIFY2(Near(img.pixel(x + 1, y), kGreen, 60), qPrintable(QString::number(img.pixel(x + 1, y), 16)));
        // Only the outer half of the pen shows: the fill covers the inner half.
        int band = 0;
        while (Near(img.pixel(x + band, y), kGreen, 60)) ++band;
        // The green band may be no wider than half the outline pen plus one pixel of antialiasing.
        QVERIFY2(band <= EffectWidth(100, true, false, 4) / 2 + 1, qPrintable(QString::number(band)));
        bool redInside = false;
        // Continues from the end of the green band until red fill is found or the ink ends.
        for (; x < ink.right() && !redInside; ++x) redInside = Near(img.pixel(x, y), kRed, 30);
        QVERIFY(redInside);
    }

    // A scaled painter cannot take whole-pixel sprites: the outline is stroked as a path.
    void scaledPainterStillOutlines() {
        // 50 pt text drawn at painter scale 2 covers about as many device pixels as 100 pt
        // unscaled.
        FontStyle style = Style(50, ColorRef(255, 0, 0));
        style.outline = 1;
        style.outlineLevel = 4;
        style.outlineColor = ColorRef(0, 255, 0);
        QImage img = Transparent(320, 220);
        {
            QPainter p(&img);
            // A non-identity transform is what forces the path-stroking branch instead of sprites.
            p.scale(2, 2);
            DrawStyledText(p, "国", style, QRect(5, 5, 150, 100), {kAlignLeft, kAlignTop}, MakeStyleFont(style));
        }
        int green = 0, red = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                green += Near(img.pixel(x, y), kGreen, 30) && qAlpha(img.pixel(x, y)) > 250;
                red += Near(img.pixel(x, y), kRed, 30) && qAlpha(img.pixel(x, y)) > 250;
            }
        // More than 200 opaque pixels of each colour shows that both the outline and the fill were
        // painted.
        QVERIFY(green > 200 && red > 200);
        QCOMPARE(StyledTextCacheInfo().misses, 0);  // drawn directly, not from a sprite
    }

    // A blue-to-yellow left-to-right gradient over red text, run with the outline on and off.
    void gradientFillsOverOutline() {
        FontStyle style = Style(100, ColorRef(255, 0, 0));
        style.gradient = 1;
        style.gradientDirection = kGradientLeftToRight;
        style.gradientStart = ColorRef(0, 0, 255);
        style.gradientEnd = ColorRef(255, 255, 0);
        style.outlineColor = ColorRef(0, 255, 0);
        style.outlineLevel = 4;
        for (const bool outline : {true, false}) {
            style.outline = outline;
            const QImage img = Draw("国国国", style, QRect(10, 10, 600, 200), {kAlignLeft, kAlignTop}, QSize(620, 220));
            const QRect ink = InkBounds(img);
            int blue = 0, yellow = 0, green = 0, red = 0;
            for (int y = ink.top(); y <= ink.bottom(); ++y)
                for (int x = ink.left(); x <= ink.right(); ++x) {
                    const QRgb px = img.pixel(x, y);
                    if (qAlpha(px) < 250) continue;
                    // Blue is counted only left of centre and yellow only right of it, so the
                    // direction of the gradient is checked, not just its colours.
                    blue += Near(px, kBlue) && x < ink.center().x();
                    yellow += Near(px, kYellow) && x > ink.center().x();
                    green += Near(px, kGreen, 30);
                    red += Near(px, kRed, 30);
                }
            QVERIFY(blue > 50 && yellow > 50);
            QCOMPARE(red, 0);  // the gradient replaces the text colour
            // Green must appear exactly when the outline is on.
            QCOMPARE(green > 50, outline);
        }
    }

    void shadowFallsRightAndBelow() {
        FontStyle style = Style(60, ColorRef(255, 255, 0));
        style.shadow = 1;
        style.shadowLevel = 4;  // 60 pt bold: 5 px
        const QImage img = Draw("一", style, QRect(10, 10, 300, 200), {kAlignLeft, kAlignTop}, QSize(320, 220));
        const QRect ink = InkBounds(img);
        // The shadow extends the ink down and right, so the bottom-right ink pixel is shadow grey
        // rather than text.
        QVERIFY(Near(img.pixel(ink.right(), ink.bottom()), QColor(0x24, 0x24, 0x24), 10));
        // The single horizontal stroke sits above the ink centre, because the shadow adds about 5
        // px below. One pixel in and 2 px up from the centre therefore lands on yellow fill.
        QVERIFY(Near(img.pixel(ink.left() + 1, ink.center().y() - 2), kYellow, 10));
    }

    // The first or last glyph's ink sits on the box edge, italic overhang included.
    void inkMeetsTheAlignedEdge_data() {
        QTest::addColumn<int>("h");
        QTest::addColumn<bool>("italic");
        QTest::newRow("left") << int(kAlignLeft) << false;
        QTest::newRow("left italic") << int(kAlignLeft) << true;
        QTest::newRow("right") << int(kAlignRight) << false;
        QTest::newRow("right italic") << int(kAlignRight) << true;
    }
    void inkMeetsTheAlignedEdge() {
        QFETCH(int, h);
        QFETCH(bool, italic);
        // A system font with plain weight is used here, with italic toggled per row, so the
        // overhang of a slanted glyph is exercised.
        FontStyle style = MakeFontStyle("DejaVu Sans", kCharsetAnsi, 72, ColorRef(255, 255, 255), false, false, 0);
        style.italic = italic;
        const QRect box(100, 20, 300, 150);
        // The same glyph is drawn once directly and once through the sprite cache.
        for (const bool sprite : {false, true}) {
            style.outline = sprite;  // outlined texts go through the sprite cache
            style.outlineColor = style.color;
            const QImage img = Draw("W", style, box, {int16_t(h), kAlignTop}, QSize(500, 200));
            const QRect ink = InkBounds(img, 60);
            // Signed distance from the aligned box edge to the nearest ink, measured inward; the
            // threshold is lowered to 60 to catch faint antialiased ink.
            const int edge = h == kAlignLeft ? ink.left() - box.left() : box.right() - ink.right();
            // The outline adds ink outside the glyph, so the sprite case is allowed the outline
            // level plus one more pixel.
            QVERIFY2(std::abs(edge) <= 1 + (sprite ? style.outlineLevel + 1 : 0),
                     qPrintable(QString("%1 px off").arg(edge)));
        }
    }

    void verticalPlacement_data() {
        QTest::addColumn<int>("v");
        QTest::newRow("top") << int(kAlignTop);
        QTest::newRow("middle") << int(kAlignMiddle);
        QTest::newRow("bottom") << int(kAlignBottom);
    }
    void verticalPlacement() {
        QFETCH(int, v);
        const FontStyle style = Style(40, ColorRef(255, 255, 255));
        const QRect box(0, 100, 400, 300);
        const QImage img = Draw("国", style, box, {kAlignCenter, int16_t(v)}, QSize(400, 500));
        const QRect ink = InkBounds(img);
        // Every placement must keep all ink inside the box.
        QVERIFY(box.contains(ink));
        const double line = MakeStyleFont(style).lineHeight;
        // Glyph ink never fills the whole line, so top and bottom are allowed a third of the line
        // height of slack and middle a quarter.
        if (v == kAlignTop) QVERIFY(ink.top() - box.top() < line / 3);
        if (v == kAlignBottom) QVERIFY(box.bottom() - ink.bottom() < line / 3);
        if (v == kAlignMiddle) QVERIFY(std::abs(ink.center().y() - box.center().y()) < line / 4);
        // Horizontal centring is checked in every row, to within 2 px.
        QVERIFY(std::abs(ink.center().x() - box.center().x()) <= 2);
    }

    void nothingDrawnForEmptyTextOrTinyBox() {
        const FontStyle style = Style(40, ColorRef(255, 255, 255));
        // Threshold 0 makes any nonzero alpha count as ink, so nothing at all may be drawn for
        // empty text or a 1-px-wide box.
        QVERIFY(InkBounds(Draw("", style, QRect(0, 0, 200, 100), {}, QSize(200, 100)), 0).isEmpty());
        QVERIFY(InkBounds(Draw("国", style, QRect(0, 0, 1, 100), {}, QSize(200, 100)), 0).isEmpty());
    }

    void spritesMatchDirectDrawing() {
        FontStyle style = Style(46, ColorRef(255, 255, 0));
        style.outline = 1;
        style.outlineLevel = 2;
        style.shadow = 1;
        style.shadowLevel = 2;
        style.gradient = 1;
        const QRect box(20, 20, 400, 100);
        // A zero cache limit makes this draw bypass sprites and serve as the reference.
        SetStyledTextCacheLimit(0);
        const QImage direct = Draw("抽奖 Lucky", style, box, {kAlignCenter, kAlignMiddle}, QSize(440, 140));
        // With a 64 MiB limit, the next two identical draws go through the cache.
        SetStyledTextCacheLimit(64 << 20);
        const QImage first = Draw("抽奖 Lucky", style, box, {kAlignCenter, kAlignMiddle}, QSize(440, 140));
        const QImage second = Draw("抽奖 Lucky", style, box, {kAlignCenter, kAlignMiddle}, QSize(440, 140));
        const StyledTextCacheStats stats = StyledTextCacheInfo();
        // Only the first cached draw builds a sprite and the second reuses it; the zero-limit draw
        // adds neither a hit nor a miss.
        QCOMPARE(stats.misses, 1);
        QCOMPARE(stats.hits, 1);
        QCOMPARE(first, second);
        // Same ink, give or take the sprite's whole-pixel placement.
        const QRect a = InkBounds(direct), b = InkBounds(first);
        QVERIFY2(std::abs(a.left() - b.left()) <= 1 && std::abs(a.right() - b.right()) <= 1 &&
                     std::abs(a.top() - b.top()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1,
                 qPrintable(QString("%1,%2 %3x%4 vs %5,%6 %7x%8")
                                .arg(a.x()).arg(a.y()).arg(a.width()).arg(a.height())
                                .arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height())));
    }

    void frameKeepsItsAlphaAndRoundCorners() {
        QImage img(300, 200, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            // Black at alpha 80 with an enabled blue border (10 permille, 20 percent radius) over
            // white.
            FillFrame(p, QRect(10, 10, 280, 180), ColorRef(0, 0, 0), 80, Border(1, 10, 20));
        }
        // White under black at alpha 80 of 255.
        QVERIFY(std::abs(qRed(img.pixel(150, 100)) - 175) <= 1);
        // The rounded corner leaves this pixel untouched white.
        QCOMPARE(img.pixel(11, 11), qRgb(255, 255, 255));  // outside the rounded corner
        QVERIFY(Near(img.pixel(10, 100), kBlue, 10));      // 2 px border on the edge
        {
            QPainter p(&img);
            img.fill(Qt::white);
            // The same frame with the border disabled, to show the corner is then filled square.
            FillFrame(p, QRect(10, 10, 280, 180), ColorRef(0, 0, 0), 80, Border(0, 10, 20));
        }
        QVERIFY(std::abs(qRed(img.pixel(11, 11)) - 175) <= 1);  // square when disabled
    }

    void transparentPictureLeavesBackgroundVisible() {
        Picture logo = Solid(100, 100, Qt::transparent);
        {
            QPainter p(&logo.image);
            p.fillRect(50, 0, 50, 100, kBlue);
        }
        QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
        img.fill(kRed);
        QPainter p(&img);
        // A 100×100 picture in a 100×100 box is drawn at scale 1, so its transparent left half
        // must leave the red background showing.
        DrawPicture(p, logo, img.rect(), 2.5, {kAlignCenter, kAlignMiddle}, false, nullptr);
        p.end();
        QCOMPARE(img.pixel(20, 50), kRed.rgb());
        QCOMPARE(img.pixel(80, 50), kBlue.rgb());
    }

    void roundedPictureHasTransparentCornersAndBorder() {
        const Picture photo = Solid(40, 30, kGreen);
        const RoundedBorder border = Border(1, 20, 20);
        // Both the regular path and the fast path must give the same result.
        for (const bool fast : {false, true}) {
            QImage img = Transparent(400, 300);
            QPainter p(&img);
            DrawPicture(p, photo, img.rect(), 2.5, {kAlignLeft, kAlignTop}, false, &border, fast);
            p.end();
            // Enlarged 2.5 times at most: 100 x 75, radius 15, border 2 px.
            QCOMPARE(InkBounds(img, 0), QRect(0, 0, 100, 75).adjusted(-1, -1, 1, 1) & img.rect());
            // Both opposite corners of the 100×75 picture lie outside the 15 px rounding and must
            // stay fully transparent.
            QCOMPARE(qAlpha(img.pixel(1, 1)), 0);
            QCOMPARE(qAlpha(img.pixel(98, 73)), 0);
            // The centre shows the picture itself, and the left edge at mid-height shows the blue
            // border.
            QCOMPARE(img.pixel(50, 37), kGreen.rgb());
            QVERIFY(Near(img.pixel(0, 37), kBlue, 60));
        }
    }
};

// Generates main() to run TestPainting. Including the moc file is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestPainting)
#include "test_painting.moc"
