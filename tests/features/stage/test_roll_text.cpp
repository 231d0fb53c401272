// Names composed from character sprites must land where the whole-line
// renderer puts them and keep the effect order (outline under the fill).
#include <QtTest>

#include "media/fonts.h"
#include "features/rendering/roll_text.h"
#include "model/screen_settings.h"

class TestRollText : public QObject {
    Q_OBJECT
private slots:
    // Every style below names the embedded family, so registration has to succeed before any test
    // draws text.
    void initTestCase() { QVERIFY(RegisterEmbeddedFont()); }
    void whichLooksAreComposed();
    void matchesWholeLine_data();
    void matchesWholeLine();
    void outlineAroundFill();
};

// Builds a 40-size yellow style with a level-3 blue outline and a white-to-red gradient. The two
// flags switch those effects on or off, and the direction defaults to top to bottom.
static FontStyle Styled(bool outline, bool gradient, int direction = kGradientTopToBottom) {
    FontStyle s = MakeFontStyle(kEmbeddedFamily, kCharsetGb2312, 40, ColorRef(255, 255, 0),
                                true, true, 1);
    s.outline = outline;
    s.outlineLevel = 3;
    s.outlineColor = ColorRef(0, 0, 255);
    s.gradient = gradient;
    s.gradientDirection = direction;
    s.gradientStart = ColorRef(255, 255, 255);
    s.gradientEnd = ColorRef(255, 0, 0);
    return s;
}

// Returns the union of every pixel whose alpha is above zero. A fully transparent image gives an
// empty rectangle.
static QRect Ink(const QImage& img) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0) r |= QRect(x, y, 1, 1);
    return r;
}

// Sprites are accepted only when an outline or a top-to-bottom gradient is set. A left-to-right or
// diagonal gradient rules them out, even together with an outline.
void TestRollText::whichLooksAreComposed() {
    auto look = [](const FontStyle& s) { return MakeTextLook(s, MakeStyleFont(s)); };
    QVERIFY(GlyphSprites::Suits(look(Styled(true, false))));
    QVERIFY(GlyphSprites::Suits(look(Styled(true, true))));
    QVERIFY(GlyphSprites::Suits(look(Styled(false, true))));
    QVERIFY(!GlyphSprites::Suits(look(Styled(false, false))));  // plain text is cheap already
    QVERIFY(!GlyphSprites::Suits(look(Styled(true, true, kGradientLeftToRight))));
    QVERIFY(!GlyphSprites::Suits(look(Styled(false, true, kGradientForwardDiagonal))));
}

void TestRollText::matchesWholeLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("align");
    QTest::newRow("centred name") << QStringLiteral("王晓东") << int(kAlignCenter);
    QTest::newRow("left numbered") << QStringLiteral("(007)李强") << int(kAlignLeft);
    QTest::newRow("right digits") << QStringLiteral("138****5678") << int(kAlignRight);
}

// Draws the same text once from sprites and once with DrawStyledText, using the same look, box and
// alignment. Each edge of the two ink boxes must agree within 2 px.
void TestRollText::matchesWholeLine() {
    QFETCH(QString, text);
    QFETCH(int, align);
    const FontStyle s = Styled(true, true);
    const TextLook look = MakeTextLook(s, MakeStyleFont(s));
    GlyphSprites glyphs(look);
    const QRect box(40, 30, 420, 80);
    const TextAlign a{int16_t(align), kAlignMiddle};
    // whole starts as a shallow copy of composed; filling each one detaches them, so the two
    // drawings stay separate.
    QImage composed(500, 140, QImage::Format_ARGB32_Premultiplied), whole = composed;
    composed.fill(Qt::transparent);
    whole.fill(Qt::transparent);
    {
        QPainter p(&composed);
        QVERIFY(glyphs.Draw(p, text, box, a));
    }
    {
        QPainter p(&whole);
        DrawStyledText(p, text, look, box, a);
    }
    const QRect ci = Ink(composed), wi = Ink(whole);
    QVERIFY2(qAbs(ci.left() - wi.left()) <= 2 && qAbs(ci.right() - wi.right()) <= 2 &&
                 qAbs(ci.top() - wi.top()) <= 2 && qAbs(ci.bottom() - wi.bottom()) <= 2,
             qPrintable(QStringLiteral("composed %1,%2 %3x%4 whole %5,%6 %7x%8")
                            .arg(ci.x()).arg(ci.y()).arg(ci.width()).arg(ci.height())
                            .arg(wi.x()).arg(wi.y()).arg(wi.width()).arg(wi.height())));
    // The sprite cache holds one entry per distinct character. "138****5678" has 11 characters but
    // only 7 distinct ones (1, 3, 8, *, 5, 6, 7), so 7 are cached.
    QCOMPARE(glyphs.cachedCharacters(), int(QSet<QChar>(text.begin(), text.end()).size()));
}

// Draws 一 with outline only and scans one column through its stroke. Pixels under alpha 128 are
// skipped, so the first and last opaque pixels are the stroke's edges, and they must be blue. Some
// pixel between them must be yellow.
void TestRollText::outlineAroundFill() {
    const FontStyle s = Styled(true, false);
    GlyphSprites glyphs(MakeTextLook(s, MakeStyleFont(s)));
    QImage img(300, 120, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        QVERIFY(glyphs.Draw(p, QStringLiteral("一"), QRect(0, 0, 300, 120), {kAlignCenter, kAlignMiddle}));
    }
    // Along the middle column of the horizontal stroke of 一: outline blue
    // at its edges, the yellow fill inside.
    const int x = 150;
    int firstInk = -1, lastInk = -1;
    bool yellowInside = false;
    for (int y = 0; y < img.height(); ++y) {
        const QColor c = img.pixelColor(x, y);
        if (c.alpha() < 128) continue;
        if (firstInk < 0) firstInk = y;
        lastInk = y;
        if (c.red() > 200 && c.green() > 200 && c.blue() < 80) yellowInside = true;
    }
    QVERIFY(firstInk >= 0);
    QVERIFY(yellowInside);
    QVERIFY(img.pixelColor(x, firstInk).blue() > 150);
    QVERIFY(img.pixelColor(x, lastInk).blue() > 150);
}

QTEST_MAIN(TestRollText)
#include "test_roll_text.moc"
