// The stage's own artwork, drawn with vector shapes so it stays crisp at
// any size: the default background and logo that ship with the program,
// and the placeholders the stage shows when a picture is missing.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

#include "media/picture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A fixed, repeatable scatter for decorative placement (not for draws).
struct Scatter {
    // This is the generator's whole state: the seed sets it and each next() advances it, so one
    // seed always yields the same sequence.
    uint32_t state;
    double next() {
        // Linear congruential step; the recurrence relies on unsigned overflow wrapping modulo
        // 2^32.
        state = state * 1664525u + 1013904223u;
        // Keeps the top 24 bits, because the low bits of a power-of-two-modulus generator repeat
        // with short periods. Dividing by 2^24 gives a value in [0, 1) that never reaches 1.
        return (state >> 8) / static_cast<double>(1u << 24);
    }
};

// Shared palette: the golds feed GoldGradient, and the reds colour the emblem field and the logo
// outlines.
const QColor kGoldLight(255, 236, 170);
const QColor kGold(232, 186, 82);
const QColor kGoldDeep(168, 112, 30);
const QColor kRedDeep(120, 8, 20);
const QColor kRed(196, 22, 38);

// Metallic gold along the line between the two points: light at the start, deep at the end, with a
// sharp step between 0.45 and 0.55 that reads as a polished edge. Swapping the points swaps light
// and shade, which EmblemRing uses for its bevel.
QLinearGradient GoldGradient(QPointF from, QPointF to) {
    QLinearGradient g(from, to);
    g.setColorAt(0.0, kGoldLight);
    g.setColorAt(0.45, kGold);
    g.setColorAt(0.55, QColor(214, 160, 60));
    g.setColorAt(1.0, kGoldDeep);
    return g;
}

// Glow fades from alpha at the centre, to two fifths of it at 0.45 of the radius, to nothing at
// the rim; alpha 90 gives 90, 36 and 0. It leaves the pen cleared and the brush set to this
// gradient, and later drawing inherits both unless reset.
void SoftGlow(QPainter& p, QPointF centre, double radius, QColor colour, int alpha) {
    QRadialGradient g(centre, radius);
    QColor c = colour;
    c.setAlpha(alpha);
    g.setColorAt(0, c);
    c.setAlpha(alpha * 2 / 5);
    g.setColorAt(0.45, c);
    c.setAlpha(0);
    g.setColorAt(1, c);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

// A soft disc with a brighter rim, like an out-of-focus light.
void Bokeh(QPainter& p, QPointF centre, double radius, int alpha) {
    // Stops at a half, three quarters and all of alpha, then zero at the edge; alpha 40 gives 20,
    // 30, 40, 0, so the ring at 0.9 of the radius is brightest. Pen and brush stay changed, as in
    // SoftGlow.
    QRadialGradient g(centre, radius);
    g.setColorAt(0.0, QColor(255, 190, 90, alpha / 2));
    g.setColorAt(0.78, QColor(255, 196, 100, alpha * 3 / 4));
    g.setColorAt(0.9, QColor(255, 214, 130, alpha));
    g.setColorAt(1.0, QColor(255, 214, 130, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

// A four-pointed glint.
void Glint(QPainter& p, QPointF c, double r, int alpha) {
    QPainterPath star;
    // The control points sit at 18 percent of r on the diagonals, pulling each side inwards so the
    // four arms are thin and concave.
    const double w = r * 0.18;
    star.moveTo(c.x(), c.y() - r);
    star.quadTo(c.x() + w, c.y() - w, c.x() + r, c.y());
    star.quadTo(c.x() + w, c.y() + w, c.x(), c.y() + r);
    star.quadTo(c.x() - w, c.y() + w, c.x() - r, c.y());
    star.quadTo(c.x() - w, c.y() - w, c.x(), c.y() - r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 244, 210, alpha));
    p.drawPath(star);
    // Adds a faint halo at a third of the glint's alpha, a little smaller than the arms.
    SoftGlow(p, c, r * 0.9, QColor(255, 230, 170), alpha / 3);
}

// A five-pointed star cut into facets: each arm has a lit and a shaded half.
void FacetedStar(QPainter& p, QPointF c, double outer, double inner) {
    QPointF points[10];
    // Ten vertices start straight up (-pi/2) and step 36 degrees. Even ones at the outer radius
    // are the tips; odd ones at the inner radius are the notches.
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + i * kPi / 5;
        const double r = i % 2 == 0 ? outer : inner;
        points[i] = c + QPointF(std::cos(a) * r, std::sin(a) * r);
    }
    p.setPen(Qt::NoPen);
    // Draws ten triangles from the centre to each pair of neighbouring vertices. Each tip is
    // shared by an odd facet on one side and an even one on the other, giving every arm a light
    // and a dark half.
    for (int i = 0; i < 10; ++i) {
        QPainterPath facet;
        facet.moveTo(c);
        facet.lineTo(points[i]);
        facet.lineTo(points[(i + 1) % 10]);
        facet.closeSubpath();
        // Light from the upper left: facets facing it are brighter.
        const QPointF mid = (points[i] + points[(i + 1) % 10]) / 2 - c;
        // This is sqrt 2 times the cosine between the edge midpoint's direction and up-left (y
        // grows downwards), so it spans about -1.41 to 1.41.
        const double facing = (-mid.x() - mid.y()) / std::hypot(mid.x(), mid.y());
        const bool lit = i % 2 == 0;
        QColor colour = lit ? QColor(255, 232, 150) : QColor(206, 146, 44);
        // A factor below 100 makes lighter() darken, so factors run from about 75 to 125. A facet
        // facing straight up-left gets 100 + int(1.414 * 18) = 125.
        colour = colour.lighter(100 + static_cast<int>(facing * 18));
        p.setBrush(colour);
        p.drawPath(facet);
    }
}

// A gift box in three-quarter view with a ribbon and a bow.
void GiftBox(QPainter& p, const QRectF& r, QColor box, QColor boxShade, QColor ribbon) {
    const double w = r.width(), h = r.height();
    // The top 30 percent of the rect stays free for the bow. The lid spans 30 to 48 percent of the
    // height; the body fills the rest, inset 5 percent on each side.
    const QRectF lid(r.left(), r.top() + h * 0.30, w, h * 0.18);
    const QRectF body(r.left() + w * 0.05, lid.bottom(), w * 0.90, r.bottom() - lid.bottom());
    p.setPen(Qt::NoPen);
    // The body is shaded across its width, from box on the left to boxShade on the right.
    QLinearGradient bodyGrad(body.topLeft(), body.topRight());
    bodyGrad.setColorAt(0, box);
    bodyGrad.setColorAt(1, boxShade);
    QPainterPath bodyPath;
    bodyPath.addRoundedRect(body, w * 0.03, w * 0.03);
    p.fillPath(bodyPath, bodyGrad);
    QLinearGradient lidGrad(lid.topLeft(), lid.bottomLeft());
    lidGrad.setColorAt(0, box.lighter(118));
    lidGrad.setColorAt(1, box);
    QPainterPath lidPath;
    lidPath.addRoundedRect(lid, w * 0.03, w * 0.03);
    p.fillPath(lidPath, lidGrad);
    // Shadow of the lid on the body.
    QLinearGradient under(body.topLeft(), body.topLeft() + QPointF(0, h * 0.06));
    under.setColorAt(0, QColor(0, 0, 0, 70));
    under.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(body.left(), body.top(), body.width(), h * 0.06), under);
    // Ribbon: a vertical band over lid and body.
    const double band = w * 0.14;
    // The gradient only varies across the band's width; y plays no part because the gradient is
    // horizontal.
    QLinearGradient ribbonGrad(QPointF(r.center().x() - band / 2, 0),
                               QPointF(r.center().x() + band / 2, 0));
    ribbonGrad.setColorAt(0, ribbon.lighter(125));
    ribbonGrad.setColorAt(0.5, ribbon);
    ribbonGrad.setColorAt(1, ribbon.darker(125));
    // The band runs from the lid's top to the bottom of the rect, covering lid and body.
    p.fillRect(QRectF(r.center().x() - band / 2, lid.top(), band, r.bottom() - lid.top()),
               ribbonGrad);
    // Bow: two loops and two tails.
    const QPointF knot(r.center().x(), lid.top());
    p.setBrush(ribbonGrad);
    // side mirrors every x offset, so the same curves draw the left and right loops about the
    // knot.
    for (int side : {-1, 1}) {
        QPainterPath loop;
        loop.moveTo(knot);
        // The control points rise 26 and 20 percent of the height above the knot and reach half
        // the width out. The curve ends just below the knot, and closeSubpath returns to it.
        loop.cubicTo(knot + QPointF(side * w * 0.06, -h * 0.26),
                     knot + QPointF(side * w * 0.50, -h * 0.20), knot + QPointF(side * w * 0.10, h * 0.005));
        loop.closeSubpath();
        QLinearGradient lg(knot, knot + QPointF(side * w * 0.3, -h * 0.2));
        lg.setColorAt(0, ribbon.darker(115));
        lg.setColorAt(0.6, ribbon.lighter(120));
        lg.setColorAt(1, ribbon);
        p.fillPath(loop, lg);
        // The inner fold of the loop.
        QPainterPath fold;
        // A smaller version of the loop's curve, filled darker, forms the inside of each loop.
        fold.moveTo(knot);
        fold.cubicTo(knot + QPointF(side * w * 0.06, -h * 0.14),
                     knot + QPointF(side * w * 0.30, -h * 0.12), knot + QPointF(side * w * 0.07, -h * 0.005));
        fold.closeSubpath();
        p.fillPath(fold, ribbon.darker(135));
    }
    // The knot is drawn last so it covers the point where the loops meet. The pen is still NoPen
    // from the top of the function, so the knot has no outline.
    p.setBrush(ribbon.lighter(110));
    p.drawEllipse(knot, w * 0.05, h * 0.04);
}

void PlaceholderPanel(QPainter& p, const QRectF& r) {
    QPainterPath panel;
    // Corner radius is 6 percent of the shorter side. The 3-pixel inset on every side leaves room
    // inside the image for the dashed stroke.
    const double radius = std::min(r.width(), r.height()) * 0.06;
    panel.addRoundedRect(r.adjusted(3, 3, -3, -3), radius, radius);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(255, 255, 255, 70));
    g.setColorAt(1, QColor(255, 255, 255, 30));
    p.fillPath(panel, g);
    // Dash width grows with the width but never drops below 2 pixels; 640 wide gives 4.
    QPen dash(QColor(255, 240, 200, 200), std::max(2.0, r.width() / 160));
    dash.setStyle(Qt::DashLine);
    p.strokePath(panel, dash);
}

QImage Canvas(int w, int h) {
    // Clamped to at least 1x1, because a zero-size QImage is null and cannot be painted on. The
    // fill is needed because a new QImage's pixels are uninitialised.
    QImage img(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QImage PrizePlaceholder(int w, int h) {
    QImage img = Canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, w, h);
    PlaceholderPanel(p, r);
    // A framed landscape: "a picture goes here".
    const double s = std::min(w, h) * 0.5;
    const QRectF frame(r.center().x() - s * 0.6, r.center().y() - s * 0.45, s * 1.2, s * 0.9);
    QPen line(QColor(255, 240, 200, 230), std::max(2.0, s / 28), Qt::SolidLine, Qt::RoundCap,
              Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, s * 0.06, s * 0.06);
    // The hills are an open polyline and the sun a small circle near the top right; both are
    // stroked with the same pen and left unfilled.
    QPainterPath hills;
    hills.moveTo(frame.left() + s * 0.08, frame.bottom() - s * 0.1);
    hills.lineTo(frame.left() + s * 0.42, frame.top() + s * 0.38);
    hills.lineTo(frame.left() + s * 0.64, frame.top() + s * 0.6);
    hills.lineTo(frame.left() + s * 0.82, frame.top() + s * 0.46);
    hills.lineTo(frame.right() - s * 0.08, frame.bottom() - s * 0.1);
    p.drawPath(hills);
    p.drawEllipse(QPointF(frame.right() - s * 0.3, frame.top() + s * 0.24), s * 0.08, s * 0.08);
    return img;
}

QImage MissingPrize(int w, int h) {
    QImage img = Canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Sized by the width or 1.1 times the height, whichever is smaller, so the 0.70 s tall box
    // stays inside short, wide images. For example, 400x100 gives s = 110 and a box 77 high.
    const double s = std::min<double>(w, h * 1.1);
    const QPointF c(w / 2.0, h / 2.0);
    SoftGlow(p, c, s * 0.55, QColor(255, 214, 120), 120);
    // The box runs from 0.34 s above the centre to 0.36 s below it.
    const QRectF box(c.x() - s * 0.32, c.y() - s * 0.34, s * 0.64, s * 0.70);
    GiftBox(p, box, QColor(206, 28, 44), QColor(130, 10, 24), QColor(236, 190, 86));
    // Three glints, falling in size and alpha, sit at the box's upper right, left and lower right.
    Glint(p, c + QPointF(s * 0.36, -s * 0.32), s * 0.07, 230);
    Glint(p, c + QPointF(-s * 0.40, -s * 0.12), s * 0.045, 200);
    Glint(p, c + QPointF(s * 0.42, s * 0.18), s * 0.035, 180);
    return img;
}

QImage PlaceholderPhoto(int w, int h) {
    QImage img = Canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(246, 232, 214));
    bg.setColorAt(1, QColor(214, 190, 160));
    p.fillRect(img.rect(), bg);
    // Head and shoulders.
    const double u = std::min<double>(w, h * 3 / 4.0);
    const QPointF head(w / 2.0, h * 0.41);
    QColor figure(170, 128, 96);
    p.setPen(Qt::NoPen);
    QPainterPath shoulders;
    // The shoulders rise from the bottom edge to a neck line at 64.5 percent of the height; the
    // head's centre sits at 41 percent.
    shoulders.moveTo(w / 2.0 - u * 0.50, h);
    shoulders.cubicTo(w / 2.0 - u * 0.48, h * 0.72, w / 2.0 - u * 0.26, h * 0.645, w / 2.0, h * 0.645);
    shoulders.cubicTo(w / 2.0 + u * 0.26, h * 0.645, w / 2.0 + u * 0.48, h * 0.72, w / 2.0 + u * 0.50, h);
    shoulders.closeSubpath();
    QLinearGradient fg(0, h * 0.2, 0, h);
    fg.setColorAt(0, figure.lighter(112));
    fg.setColorAt(1, figure.darker(112));
    p.fillPath(shoulders, fg);
    // The head reuses the shoulder gradient, so its shading matches the body.
    p.setBrush(fg);
    p.drawEllipse(head, u * 0.165, u * 0.185);
    return img;
}

// The emblem every default logo shares: a bevelled gold ring with beads
// around a lacquered red field. Returns the field's radius.
double EmblemRing(QPainter& p, QPointF c, double s) {
    // The outer radius is 0.47 of s, leaving a 3 percent margin; s = 200 gives 94, and a field of
    // 75.2 below.
    const double outer = s * 0.47;
    // Gold ring with a bevel: a light rim over a deeper band.
    p.setPen(Qt::NoPen);
    p.setBrush(GoldGradient(c - QPointF(outer, outer), c + QPointF(outer, outer)));
    p.drawEllipse(c, outer, outer);
    // This disc is 93 percent as large and uses the reversed gradient. Only a 7 percent rim of the
    // first disc shows, lit opposite to the band inside it, which makes the bevel.
    p.setBrush(GoldGradient(c + QPointF(outer, outer), c - QPointF(outer, outer)));
    p.drawEllipse(c, outer * 0.93, outer * 0.93);
    // A row of beads around the ring.
    for (int i = 0; i < 36; ++i) {
        const double a = i * 2 * kPi / 36;
        const QPointF bead = c + QPointF(std::cos(a), std::sin(a)) * outer * 0.865;
        p.setBrush(QColor(255, 240, 190));
        p.drawEllipse(bead, s * 0.011, s * 0.011);
    }
    // Red field.
    const double field = outer * 0.80;
    // The highlight centre is offset up and left so the field looks lit from there; the radius is
    // 1.3 times the field.
    QRadialGradient red(c - QPointF(field * 0.3, field * 0.35), field * 1.3);
    red.setColorAt(0, QColor(230, 46, 58));
    red.setColorAt(0.6, kRed);
    red.setColorAt(1, kRedDeep);
    p.setBrush(red);
    p.drawEllipse(c, field, field);
    p.setBrush(Qt::NoBrush);
    // A thin translucent gold line just inside the field's edge. This pen stays set, so later
    // fills must clear it, as SoftGlow does.
    p.setPen(QPen(QColor(255, 220, 140, 150), s * 0.006));
    p.drawEllipse(c, field * 0.93, field * 0.93);
    return field;
}

// Highlight across the top of the field, like light on lacquer.
void EmblemSheen(QPainter& p, QPointF c, double field) {
    QPainterPath sheen;
    // An ellipse centred 0.42 field above the middle, intersected with the field so the sheen
    // never spills onto the ring.
    sheen.addEllipse(c - QPointF(0, field * 0.42), field * 0.72, field * 0.42);
    QPainterPath fieldPath;
    fieldPath.addEllipse(c, field, field);
    QLinearGradient shine(c - QPointF(0, field), c);
    shine.setColorAt(0, QColor(255, 255, 255, 60));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(sheen.intersected(fieldPath), shine);
}

}  // namespace

QImage RenderDefaultLogo(int w, int h) {
    QImage img = Canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The emblem is sized by the shorter side and centred, so non-square images get empty margins.
    const double s = std::min(w, h);
    const QPointF c(w / 2.0, h / 2.0);
    // Draws ring, glow, star and sheen in that order, so the sheen lies over the star.
    const double field = EmblemRing(p, c, s);
    // Star with facets and a soft halo.
    SoftGlow(p, c, field * 0.9, QColor(255, 210, 120), 90);
    // The star's radii follow the field: s = 200 gives a field of 75.2, tips at about 54 and
    // notches at about 22.
    FacetedStar(p, c + QPointF(0, s * 0.012), field * 0.72, field * 0.29);
    EmblemSheen(p, c, field);
    return img;
}

QImage RenderDefaultBackground(int w, int h) {
    // No transparent fill, unlike Canvas: the opaque gradient fillRect below covers every pixel.
    QImage img(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Deep crimson, brightest a little above the centre where the names roll.
    QRadialGradient base(QPointF(w * 0.5, h * 0.42), std::hypot(w, h) * 0.62);
    base.setColorAt(0.0, QColor(208, 24, 40));
    base.setColorAt(0.40, QColor(162, 10, 26));
    base.setColorAt(0.75, QColor(98, 3, 14));
    base.setColorAt(1.0, QColor(46, 0, 6));
    p.fillRect(img.rect(), base);

    // A warm spotlight from above and a glow along the floor.
    SoftGlow(p, QPointF(w * 0.5, -h * 0.05), h * 0.75, QColor(255, 200, 120), 70);
    SoftGlow(p, QPointF(w * 0.5, h * 1.15), h * 0.55, QColor(255, 170, 80), 60);

    // Soft beams of light fanning down from the top centre.
    p.save();
    // Plus adds colours, so light builds up where a beam's three layers overlap. The save and
    // restore keep this mode to the beams.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    const QPointF apex(w * 0.5, -h * 0.35);
    // Nine beams, 0.19 radians apart, fan around straight down (pi/2, with y growing downwards)
    // from an apex 0.35 of the height above the image.
    for (int i = -4; i <= 4; ++i) {
        for (int layer = 0; layer < 3; ++layer) {
            // Three nested wedges per beam give it a soft edge.
            const double a = kPi / 2 + i * 0.19;
            // Half-widths are 0.018, 0.032 and 0.046 radians. The core lies inside all three
            // layers, so each beam is brightest in the middle.
            const double spread = 0.018 + 0.014 * layer;
            QPainterPath ray;
            ray.moveTo(apex);
            ray.lineTo(apex + QPointF(std::cos(a - spread), std::sin(a - spread)) * h * 1.8);
            ray.lineTo(apex + QPointF(std::cos(a + spread), std::sin(a + spread)) * h * 1.8);
            ray.closeSubpath();
            // Clear until 0.2 of the 1.5 h radius. It peaks at alpha 14 at 0.4, which is 0.6 h
            // from the apex and so 0.25 h into the image, then fades to nothing.
            QRadialGradient g(apex, h * 1.5);
            g.setColorAt(0.2, QColor(40, 24, 6, 0));
            g.setColorAt(0.4, QColor(40, 24, 6, 14));
            g.setColorAt(1.0, QColor(0, 0, 0, 0));
            p.fillPath(ray, g);
        }
    }
    p.restore();

    // A silk band of gold sweeping across the lower part: a translucent
    // sheet between two curves, edged with fine threads.
    auto wave = [&](double y0, double lift, double dip, double end) {
        QPainterPath c;
        c.moveTo(-w * 0.05, y0);
        c.cubicTo(w * 0.30, y0 - h * lift, w * 0.62, y0 + h * dip, w * 1.05, y0 - h * end);
        return c;
    };
    {
        QPainterPath upper = wave(h * 0.80, 0.22, 0.16, 0.18);
        QPainterPath lower = wave(h * 0.86, 0.17, 0.13, 0.22);
        QPainterPath sheet = upper;
        // Appending the reversed lower curve to the upper one traces the band's outline in one
        // direction, so closing it gives a fillable shape.
        sheet.connectPath(lower.toReversed());
        sheet.closeSubpath();
        QLinearGradient g(0, 0, w, 0);
        g.setColorAt(0.0, QColor(255, 200, 110, 0));
        g.setColorAt(0.3, QColor(255, 205, 120, 46));
        g.setColorAt(0.55, QColor(255, 225, 160, 20));
        g.setColorAt(0.8, QColor(240, 170, 70, 40));
        g.setColorAt(1.0, QColor(255, 200, 110, 0));
        p.setPen(Qt::NoPen);
        p.fillPath(sheet, g);
    }
    for (int i = 0; i < 7; ++i) {
        const double t = i / 6.0;
        // t runs from 0 to 1 across the seven threads, moving each from the upper curve's
        // parameters to the lower's. At t = 1 they equal the lower curve's 0.86, 0.17, 0.13 and
        // 0.22.
        QPainterPath silk = wave(h * (0.80 + 0.06 * t), 0.22 - 0.05 * t, 0.16 - 0.03 * t, 0.18 + 0.04 * t);
        QLinearGradient g(0, 0, w, 0);
        // Alpha and pen width peak on the middle thread: t = 0 gives alpha 60, and t = 0.5 gives
        // 170.
        const int a = 60 + static_cast<int>(110 * std::sin(t * kPi));
        g.setColorAt(0.0, QColor(255, 214, 120, 0));
        g.setColorAt(0.35, QColor(255, 226, 150, a));
        g.setColorAt(0.7, QColor(240, 184, 90, a * 2 / 3));
        g.setColorAt(1.0, QColor(255, 214, 120, 0));
        p.setPen(QPen(QBrush(g), h * (0.0012 + 0.0022 * std::sin(t * kPi))));
        p.setBrush(Qt::NoBrush);
        p.drawPath(silk);
    }
    // The same sweep mirrored faintly at the top corners.
    for (int i = 0; i < 4; ++i) {
        const double t = i / 3.0;
        QPainterPath silk;
        silk.moveTo(-w * 0.05, h * (0.10 + 0.03 * t));
        silk.cubicTo(w * 0.15, h * (0.02 + 0.02 * t), w * 0.25, h * (0.16 - 0.02 * t), w * 0.42, -h * 0.02);
        QLinearGradient g(0, 0, w * 0.42, 0);
        g.setColorAt(0.0, QColor(255, 214, 120, 0));
        g.setColorAt(0.5, QColor(255, 222, 140, 70));
        g.setColorAt(1.0, QColor(255, 214, 120, 0));
        p.setPen(QPen(QBrush(g), h * 0.002));
        p.drawPath(silk);
        p.save();
        p.translate(w, 0);
        p.scale(-1, 1);
        p.drawPath(silk);
        p.restore();
    }

    // Out-of-focus lights, kept mostly to the edges so the centre stays calm.
    p.save();
    // Screen only brightens and cannot push a channel past full, so overlapping lights stay soft.
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    // A fixed seed gives the same layout on every render.
    Scatter sc{20260101u};
    for (int i = 0; i < 70; ++i) {
        const double x = sc.next(), y = sc.next(), size = sc.next(), alpha = sc.next();
        // Larger-axis distance from the point (0.5, 0.45), normalised: 0 at that point, 1 on the
        // image border.
        const double edge = std::max(std::abs(x - 0.5) * 2, std::abs(y - 0.45) * 2);
        // Inside 0.55 a light is skipped four times in five. The fifth value is drawn only when
        // edge < 0.55, so moving this test shifts every later light and the dust below, which
        // reuses the same generator.
        if (edge < 0.55 && sc.next() < 0.8) continue;
        // Squaring size favours small discs; radii run from 0.008 h to 0.058 h.
        const double r = h * (0.008 + 0.05 * size * size);
        // Alpha runs from 14 up to 54, highest for large alpha draws near the border.
        Bokeh(p, QPointF(x * w, y * h), r, 14 + static_cast<int>(40 * alpha * edge));
    }
    // A sprinkle of fine gold dust and a few glints.
    for (int i = 0; i < 260; ++i) {
        const double x = sc.next(), y = sc.next(), a = sc.next();
        const double edge = std::max(std::abs(x - 0.5) * 2, std::abs(y - 0.45) * 2);
        p.setPen(Qt::NoPen);
        // Dust alpha runs from 40 at the centre point up to 160 at the border.
        p.setBrush(QColor(255, 226, 160, 40 + static_cast<int>(120 * a * edge)));
        p.drawEllipse(QPointF(x * w, y * h), h * 0.0018, h * 0.0018);
    }
    p.restore();
    // Glint positions are fractions of width and height. i % 3 cycles the radius from 0.012 h to
    // 0.024 h and the alpha from 170 to 210.
    const QPointF glints[] = {{0.08, 0.16}, {0.93, 0.12}, {0.86, 0.78}, {0.12, 0.70},
                              {0.72, 0.06}, {0.27, 0.09}};
    for (int i = 0; i < 6; ++i)
        Glint(p, QPointF(glints[i].x() * w, glints[i].y() * h), h * (0.012 + 0.006 * (i % 3)),
              170 + 20 * (i % 3));

    // Vignette.
    QRadialGradient vignette(QPointF(w * 0.5, h * 0.45), std::hypot(w, h) * 0.6);
    vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(24, 0, 4, 190));
    p.fillRect(img.rect(), vignette);
    return img;
}

// --- the playback screens --------------------------------------------------

namespace {

// Velvet stage curtain down one side, gathered towards the middle of its
// height; mirrored for the right-hand side.
void Curtain(QPainter& p, int w, int h, bool right) {
    // For the right side, x maps to w - x, so one path serves both curtains; restore undoes the
    // flip.
    p.save();
    if (right) {
        p.translate(w, 0);
        p.scale(-1, 1);
    }
    // Each curtain is 8.5 percent of the width at the top.
    const double cw = w * 0.085;
    QPainterPath drape;
    drape.moveTo(0, 0);
    drape.lineTo(cw, 0);
    // The free edge swings inwards to 0.62 of the top width at 0.66 h, then flares out to 1.1
    // times it at the floor.
    drape.cubicTo(cw * 0.95, h * 0.30, cw * 0.48, h * 0.50, cw * 0.62, h * 0.66);
    drape.cubicTo(cw * 0.78, h * 0.82, cw * 1.05, h * 0.92, cw * 1.1, h);
    drape.lineTo(0, h);
    drape.closeSubpath();
    QLinearGradient folds(0, 0, cw, 0);
    const int n = 6;
    // Thirteen stops at i / 12 alternate dark (even) and bright (odd) across the width, giving six
    // folds.
    for (int i = 0; i <= 2 * n; ++i) {
        const double t = double(i) / (2 * n);
        folds.setColorAt(t, i % 2 ? QColor(176, 22, 40) : QColor(64, 0, 12));
    }
    p.setPen(Qt::NoPen);
    p.fillPath(drape, folds);
    // Light falling on the folds from above.
    QLinearGradient shade(0, 0, 0, h);
    shade.setColorAt(0, QColor(255, 190, 120, 40));
    shade.setColorAt(0.5, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 110));
    // A second fill over the same shape: warm at the top, clear at mid-height, darkening to alpha
    // 110 at the floor.
    p.fillPath(drape, shade);
    // A gold cord along the edge and a tie-back.
    QPainterPath edge;
    // These curves repeat the drape's edge exactly so the cord follows it; changing one means
    // changing both.
    edge.moveTo(cw, 0);
    edge.cubicTo(cw * 0.95, h * 0.30, cw * 0.48, h * 0.50, cw * 0.62, h * 0.66);
    edge.cubicTo(cw * 0.78, h * 0.82, cw * 1.05, h * 0.92, cw * 1.1, h);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(GoldGradient(QPointF(0, 0), QPointF(cw, h))), h * 0.004));
    p.drawPath(edge);
    const QPointF tie(cw * 0.55, h * 0.56);
    // The tie-back runs from the curtain's outer edge at 0.53 h to the tie point, which then gets
    // a gold knob and a triangular tassel.
    p.setPen(QPen(QBrush(GoldGradient(tie - QPointF(cw * 0.6, 0), tie + QPointF(cw * 0.6, 0))), h * 0.009,
                  Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, h * 0.53), tie);
    p.setPen(Qt::NoPen);
    p.setBrush(GoldGradient(tie - QPointF(h * 0.018, h * 0.018), tie + QPointF(h * 0.018, h * 0.018)));
    p.drawEllipse(tie, h * 0.016, h * 0.016);
    // Tassel.
    QPainterPath tassel;
    tassel.moveTo(tie);
    tassel.lineTo(tie + QPointF(-h * 0.012, h * 0.055));
    tassel.lineTo(tie + QPointF(h * 0.012, h * 0.055));
    tassel.closeSubpath();
    p.fillPath(tassel, GoldGradient(tie, tie + QPointF(0, h * 0.055)));
    p.restore();
}

// Swags of velvet across the top, edged in gold with a fringe.
void Valance(QPainter& p, int w, int h) {
    const int swags = 7;
    // The top line sits at 1.8 percent of the height, and each swag sags a further 5.8 percent.
    const double top = h * 0.018, dip = h * 0.058;
    QPainterPath edge;
    // The edge starts, and the cloth closes, one pixel beyond the image on the sides and above, so
    // the fill reaches the border pixels.
    edge.moveTo(-1, top);
    for (int i = 0; i < swags; ++i) {
        const double x0 = w * double(i) / swags, x1 = w * double(i + 1) / swags;
        // Each swag is one cubic between neighbouring sevenths of the width, with controls at 20
        // and 80 percent of the span pulled down by dip.
        edge.cubicTo(x0 + (x1 - x0) * 0.2, top + dip, x1 - (x1 - x0) * 0.2, top + dip, x1, top);
    }
    QPainterPath cloth = edge;
    cloth.lineTo(w + 1, -1);
    cloth.lineTo(-1, -1);
    cloth.closeSubpath();
    QLinearGradient g(0, 0, 0, top + dip);
    g.setColorAt(0, QColor(70, 0, 12));
    g.setColorAt(1, QColor(140, 14, 30));
    p.setPen(Qt::NoPen);
    p.fillPath(cloth, g);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(GoldGradient(QPointF(0, 0), QPointF(w, h * 0.1))), h * 0.004));
    p.drawPath(edge);
    // Fringe: short gold threads hanging from the edge.
    p.setPen(QPen(QColor(236, 190, 90, 150), std::max(1.0, h * 0.0015)));
    for (int i = 0; i <= 420; ++i) {
        // pointAtPercent measures along the path's length, so the 421 threads hang evenly even
        // where the curve is steep.
        const QPointF at = edge.pointAtPercent(i / 420.0);
        p.drawLine(at, at + QPointF(0, h * 0.012));
    }
}

// Scattered gold paper: slips, squares and curls, kept off the middle.
void Confetti(QPainter& p, int w, int h, uint32_t seed, int count) {
    // Each piece consumes six values whether it is drawn or not, so count is the number of tries,
    // not pieces drawn.
    Scatter sc{seed};
    const QColor golds[] = {QColor(255, 226, 150), QColor(232, 186, 82), QColor(200, 140, 50),
                            QColor(255, 240, 200)};
    for (int i = 0; i < count; ++i) {
        const double x = sc.next(), y = sc.next(), turn = sc.next(), size = sc.next(), kind = sc.next();
        // next() is below 1, so this gives 0 to 3.
        const int colour = int(sc.next() * 4) % 4;
        const double edge = std::max(std::abs(x - 0.5) * 2, std::abs(y - 0.5) * 2);
        // Only a border strip survives: the larger-axis distance from the centre must be at least
        // 0.84.
        if (edge < 0.84) continue;
        if (y < 0.17 && std::abs(x - 0.5) < 0.36) continue;  // the titles stay clear
        QColor c = golds[colour];
        // Alpha grows with edge squared: 190 at the strip's inner limit and 220 at the border.
        c.setAlpha(120 + int(100 * edge * edge));
        p.save();
        p.translate(x * w, y * h);
        p.rotate(turn * 360);
        // The piece unit runs from 0.006 h to 0.014 h. Translate and rotate place the piece, and
        // restore undoes them.
        const double u = h * (0.006 + 0.008 * size);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // Roughly 45 percent slips, 30 percent squares and 25 percent curls, with curls drawn as
        // an unfilled stroke.
        if (kind < 0.45) {
            p.drawRect(QRectF(-u * 1.6, -u * 0.45, u * 3.2, u * 0.9));
        } else if (kind < 0.75) {
            p.drawRect(QRectF(-u * 0.7, -u * 0.7, u * 1.4, u * 1.4));
        } else {
            QPainterPath curl;
            curl.moveTo(-u * 2.5, 0);
            curl.cubicTo(-u, -u * 2, u, u * 2, u * 2.5, 0);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(c, u * 0.5, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(curl);
        }
        p.restore();
    }
}

void Vignette(QPainter& p, int w, int h, QPointF centre, int alpha) {
    // Clear out to 0.55 of a radius that is 0.6 of the diagonal, then darkening to the given alpha
    // at the rim.
    QRadialGradient vignette(centre, std::hypot(w, h) * 0.6);
    vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(24, 0, 4, alpha));
    p.fillRect(QRect(0, 0, w, h), vignette);
}

// A bust, seen from the front: head and shoulders.
QPainterPath Bust(QPointF at, double u) {
    // at is the head's centre and u the scale. The shoulders top out 0.40 u below at, and the base
    // is 1.05 u below and 1.24 u wide.
    QPainterPath body;
    body.moveTo(at.x() - u * 0.62, at.y() + u * 1.05);
    body.cubicTo(at.x() - u * 0.60, at.y() + u * 0.55, at.x() - u * 0.34, at.y() + u * 0.40, at.x(),
                 at.y() + u * 0.40);
    body.cubicTo(at.x() + u * 0.34, at.y() + u * 0.40, at.x() + u * 0.60, at.y() + u * 0.55,
                 at.x() + u * 0.62, at.y() + u * 1.05);
    body.closeSubpath();
    QPainterPath head;
    head.addEllipse(QPointF(at.x(), at.y()), u * 0.27, u * 0.30);
    // United into one outline, so a pen strokes around the whole figure and not across the neck.
    return body.united(head);
}

}  // namespace

QImage RenderPlayWinnersBackground(int w, int h) {
    // The opaque base fill covers every pixel, so no clearing is needed.
    QImage img(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Wine red, darker than the draw screen, so gold names stand out.
    QRadialGradient base(QPointF(w * 0.5, h * 0.40), std::hypot(w, h) * 0.6);
    base.setColorAt(0.0, QColor(156, 14, 32));
    base.setColorAt(0.45, QColor(112, 4, 22));
    base.setColorAt(0.80, QColor(62, 0, 12));
    base.setColorAt(1.0, QColor(28, 0, 5));
    p.fillRect(img.rect(), base);
    SoftGlow(p, QPointF(w * 0.5, -h * 0.12), h * 0.85, QColor(255, 196, 110), 64);
    SoftGlow(p, QPointF(w * 0.5, h * 1.12), h * 0.45, QColor(255, 170, 80), 46);
    // A faint diamond lattice, like a damask wall behind the stage.
    p.save();
    p.setPen(QPen(QColor(255, 210, 140, 14), std::max(1.0, h * 0.0012)));
    const double cell = h * 0.09;
    // Two 45-degree diagonals start at each step along the top. Running d from -h to w + h lets
    // the slanted lines reach both bottom corners.
    for (double d = -h; d < w + h; d += cell) {
        p.drawLine(QPointF(d, 0), QPointF(d + h, h));
        p.drawLine(QPointF(d, 0), QPointF(d - h, h));
    }
    p.restore();
    // Gold dust and glints along the curtains and under the valance.
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    Scatter sc{20270214u};
    for (int i = 0; i < 50; ++i) {
        const double x = sc.next(), y = sc.next(), size = sc.next(), alpha = sc.next();
        const double edge = std::max(std::abs(x - 0.5) * 2, std::abs(y - 0.5) * 2);
        // Lights are kept only in the outer 30 percent band; four values are consumed per try
        // either way.
        if (edge < 0.7) continue;
        Bokeh(p, QPointF(x * w, y * h), h * (0.006 + 0.03 * size * size), 12 + int(36 * alpha * edge));
    }
    p.restore();
    // Order matters: the curtains cover the side lights, the valance covers the curtain tops, and
    // the glints and vignette go on last.
    Curtain(p, w, h, false);
    Curtain(p, w, h, true);
    Valance(p, w, h);
    const QPointF glints[] = {{0.12, 0.14}, {0.89, 0.16}, {0.07, 0.86}, {0.94, 0.80}};
    for (int i = 0; i < 4; ++i)
        Glint(p, QPointF(glints[i].x() * w, glints[i].y() * h), h * (0.012 + 0.005 * (i % 2)), 180);
    Vignette(p, w, h, QPointF(w * 0.5, h * 0.45), 170);
    return img;
}

QImage RenderPlayParticipantsBackground(int w, int h) {
    QImage img(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Crimson rising from a bright horizon below the stage.
    QRadialGradient base(QPointF(w * 0.5, h * 1.05), std::hypot(w, h) * 0.85);
    base.setColorAt(0.0, QColor(206, 30, 42));
    base.setColorAt(0.35, QColor(150, 10, 28));
    base.setColorAt(0.75, QColor(78, 0, 14));
    base.setColorAt(1.0, QColor(34, 0, 6));
    p.fillRect(img.rect(), base);
    // A sunburst: soft rays fanning up from the horizon.
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    // The apex sits 8 percent of the height below the image. Angles from pi to 2 pi point upwards,
    // because y grows downwards.
    const QPointF apex(w * 0.5, h * 1.08);
    const int rays = 28;
    for (int i = 0; i < rays; ++i) {
        const double a = kPi + kPi * (i + 0.5) / rays;
        // Each ray fills 0.84 of its angular slot, leaving 16 percent gaps; the 28 rays span the
        // half turn.
        const double spread = kPi / rays * 0.42;
        QPainterPath ray;
        ray.moveTo(apex);
        ray.lineTo(apex + QPointF(std::cos(a - spread), std::sin(a - spread)) * h * 2.2);
        ray.lineTo(apex + QPointF(std::cos(a + spread), std::sin(a + spread)) * h * 2.2);
        ray.closeSubpath();
        QRadialGradient g(apex, h * 1.6);
        g.setColorAt(0.1, QColor(46, 26, 8, 0));
        g.setColorAt(0.35, QColor(46, 26, 8, 20));
        g.setColorAt(1.0, QColor(0, 0, 0, 0));
        p.fillPath(ray, g);
    }
    p.restore();
    // Rings of gold around the horizon, like ripples of light.
    for (int i = 0; i < 5; ++i) {
        // Radii run from 0.42 h to 1.22 h, each ellipse 1.25 times as wide as tall. Alpha falls
        // from 64 to 20, and the pen thins from 0.0025 h to 0.0013 h.
        const double r = h * (0.42 + 0.2 * i);
        p.setPen(QPen(QBrush(QColor(255, 214, 130, 64 - 11 * i)), h * (0.0025 - 0.0003 * i)));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(apex, r * 1.25, r);
    }
    SoftGlow(p, QPointF(w * 0.5, h * 1.02), h * 0.5, QColor(255, 190, 100), 70);
    // 560 tries, of which only those in the border strip leave a piece.
    Confetti(p, w, h, 20270315u, 560);
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    // The dust's own generator, so its positions do not depend on how many values Confetti
    // consumed.
    Scatter sc{20270316u};
    for (int i = 0; i < 200; ++i) {
        const double x = sc.next(), y = sc.next(), a = sc.next();
        const double edge = std::max(std::abs(x - 0.5) * 2, std::abs(y - 0.5) * 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 226, 160, 30 + int(110 * a * edge)));
        p.drawEllipse(QPointF(x * w, y * h), h * 0.0018, h * 0.0018);
    }
    p.restore();
    const QPointF glints[] = {{0.06, 0.10}, {0.95, 0.09}, {0.90, 0.88}, {0.10, 0.84}, {0.78, 0.05}};
    for (int i = 0; i < 5; ++i)
        Glint(p, QPointF(glints[i].x() * w, glints[i].y() * h), h * (0.011 + 0.006 * (i % 3)), 190);
    Vignette(p, w, h, QPointF(w * 0.5, h * 0.5), 180);
    return img;
}

QImage RenderPlayWinnersLogo(int w, int h) {
    QImage img = Canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(w, h);
    const QPointF c(w / 2.0, h / 2.0);
    // f is the field radius, and every trophy part is sized from it.
    const double f = EmblemRing(p, c, s);
    SoftGlow(p, c, f * 0.9, QColor(255, 210, 120), 80);
    // A trophy cup: bowl, rim, handles, stem and a stepped base.
    const QPointF top = c + QPointF(0, -f * 0.40);
    // The bowl is the lower half of an ellipse centred on the rim line, 0.80 f wide and hanging
    // 0.46 f below the rim.
    const QRectF bowlBox(top.x() - f * 0.40, top.y() - f * 0.46, f * 0.80, f * 0.92);
    QPainterPath bowl;
    bowl.moveTo(bowlBox.left(), top.y());
    bowl.arcTo(bowlBox, 180, 180);
    bowl.closeSubpath();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(GoldGradient(c - QPointF(f * 0.6, f * 0.4), c + QPointF(f * 0.6, 0))), f * 0.075,
                  Qt::SolidLine, Qt::RoundCap));
    // Handles are drawn first so the bowl covers their inner halves. Arcs are in sixteenths of a
    // degree: the left one sweeps from the top through the left, the right one from the bottom
    // through the right.
    for (int side : {-1, 1}) {
        const QRectF handle(top.x() + side * f * 0.40 - f * 0.17, top.y() - f * 0.02, f * 0.34, f * 0.34);
        p.drawArc(handle, side < 0 ? 90 * 16 : -90 * 16, 180 * 16);
    }
    p.setPen(Qt::NoPen);
    p.fillPath(bowl, GoldGradient(bowlBox.topLeft(), bowlBox.bottomRight()));
    p.setBrush(QColor(255, 240, 190));
    // A pale ellipse over the bowl's open top forms the rim.
    p.drawEllipse(top, f * 0.40, f * 0.055);
    p.setBrush(GoldGradient(c + QPointF(-f * 0.1, 0), c + QPointF(f * 0.1, f * 0.3)));
    // The stem runs from 0.02 f to 0.28 f below the centre, followed by a two-step base reaching
    // 0.47 f below it.
    p.drawRect(QRectF(c.x() - f * 0.055, c.y() + f * 0.02, f * 0.11, f * 0.26));
    p.setBrush(GoldGradient(c + QPointF(-f * 0.3, f * 0.3), c + QPointF(f * 0.3, f * 0.6)));
    p.drawRoundedRect(QRectF(c.x() - f * 0.20, c.y() + f * 0.26, f * 0.40, f * 0.09), f * 0.02, f * 0.02);
    p.drawRoundedRect(QRectF(c.x() - f * 0.30, c.y() + f * 0.34, f * 0.60, f * 0.13), f * 0.03, f * 0.03);
    // A small star on the bowl, 0.20 f below the rim.
    FacetedStar(p, top + QPointF(0, f * 0.20), f * 0.17, f * 0.07);
    EmblemSheen(p, c, f);
    return img;
}

QImage RenderPlayParticipantsLogo(int w, int h) {
    QImage img = Canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(w, h);
    const QPointF c(w / 2.0, h / 2.0);
    const double f = EmblemRing(p, c, s);
    SoftGlow(p, c, f * 0.9, QColor(255, 210, 120), 80);
    QPainterPath field;
    field.addEllipse(c, f * 0.93, f * 0.93);
    p.save();
    // Clipping to 0.93 of the field cuts the figures off at the inner gold line.
    p.setClipPath(field);
    // Three people, the middle one in front; a red line keeps them apart.
    const struct {
        double dx, dy, scale;
        bool front;
    } people[] = {{-0.42, -0.02, 0.62, false}, {0.42, -0.02, 0.62, false}, {0, -0.18, 0.80, true}};
    for (const auto& person : people) {
        const QPointF at = c + QPointF(f * person.dx, f * person.dy);
        const QPainterPath bust = Bust(at, f * person.scale);
        const QRectF box = bust.boundingRect();
        QLinearGradient g = GoldGradient(box.topLeft(), box.bottomRight());
        // Side figures get duller end stops, while the middle stops from GoldGradient stay.
        if (!person.front) {
            g.setColorAt(0.0, QColor(232, 196, 120));
            g.setColorAt(1.0, QColor(150, 96, 24));
        }
        // A thick deep-red outline separates overlapping figures.
        p.setPen(QPen(kRedDeep, f * 0.05));
        p.setBrush(g);
        p.drawPath(bust);
    }
    p.restore();
    EmblemSheen(p, c, f);
    return img;
}

// Maps each listed built-in picture to its renderer; any other value falls through to a null
// QImage.
QImage RenderBuiltinPicture(BuiltinPicture which, int width, int height) {
    switch (which) {
    case BuiltinPicture::DefaultLogo: return RenderDefaultLogo(width, height);
    case BuiltinPicture::PrizePlaceholder: return PrizePlaceholder(width, height);
    case BuiltinPicture::MissingPicture: return MissingPrize(width, height);
    case BuiltinPicture::PlaceholderPhoto: return PlaceholderPhoto(width, height);
    }
    return {};
}
