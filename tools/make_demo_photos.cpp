// Paints the demonstration photos the program ships with: friendly
// illustrated head-and-shoulders portraits, one per made-up participant,
// named after the person (张伟.jpg …) so that importing the folder gives a
// photo list at once. A fixed seed makes every run write the same files.
// With a second argument it also writes a contact sheet of all of them.
//
//   make_demo_photos <dist folder> [<contact sheet.png>]
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "model/application.h"
#include "write_picture.h"

namespace {

// A small generator of our own: the standard distributions differ between
// libraries, and the files must not change with the compiler.
class Dice {
public:
    // The seed is the whole state, so two Dice built with the same seed give the same values as
    // long as the calls come in the same order.
    explicit Dice(std::uint64_t seed) : state_(seed) {}
    // Each call moves the counter on by one fixed step and then mixes it. The value of a draw
    // therefore depends on how many draws came before it. Adding, removing or reordering a draw in
    // Choose changes every later portrait.
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives an inclusive range by taking the remainder of the span. For example, Int(3, 5) has a
    // span of 3, and Next() % 3 is 0..2, so the result is 3..5. The span hi - lo + 1 must be
    // positive.
    int Int(int lo, int hi) { return lo + int(Next() % std::uint64_t(hi - lo + 1)); }
    // Keeps the top 53 bits of a draw and divides by 2^53, which gives a fraction in [0, 1). The
    // result lies in [lo, hi) and never equals hi. For example, a fraction of 0.5 in Real(0.17,
    // 0.205) gives 0.1875.
    double Real(double lo, double hi) { return lo + (hi - lo) * double(Next() >> 11) / double(1ull << 53); }
    // Because Real(0, 1) is below 1, p = 1 is always true and p = 0 is never true. Every call uses
    // one draw, whatever p is.
    bool Chance(double p) { return Real(0, 1) < p; }
    // The array length N is deduced from the array type, so only a real array can be passed, not a
    // pointer. The index is Next() % N, so an item listed twice is twice as likely.
    template <class T, std::size_t N>
    const T& Pick(const T (&items)[N]) { return items[Next() % N]; }

private:
    // The only state the generator has. It is advanced by each Next call.
    std::uint64_t state_;
};

// One portrait per entry. The name becomes the file name and the contact-sheet label, and the two
// flags steer the random choices in Choose.
struct Person {
    const char* name;
    // Selects which list of hair styles and collars Choose picks from. It also raises the blush
    // odds and is the only way to get earrings.
    bool woman;
    // Also raises the chance of glasses from 0.3 to 0.6 and, for men, allows the receding style.
    bool older;  // grey hair, no dyed colours
};

// Common names, half women, half men; a few of the older generation.
const Person kPeople[] = {
    {"张伟", false, false},   {"王芳", true, false},    {"李娜", true, false},    {"刘洋", false, false},
    {"陈杰", false, false},   {"杨秀英", true, true},   {"赵勇", false, false},   {"黄婷", true, false},
    {"周明", false, false},   {"吴佳怡", true, false},  {"徐浩然", false, false}, {"孙梦琪", true, false},
    {"马俊", false, false},   {"朱晓燕", true, false},  {"胡斌", false, false},   {"郭倩", true, false},
    {"何宇", false, false},   {"高玉兰", true, true},   {"林子轩", false, false}, {"罗佳", true, false},
    {"郑浩", false, false},   {"梁晓红", true, false},  {"谢天", false, false},   {"宋雅琪", true, false},
    {"唐亮", false, false},   {"韩梅", true, false},    {"冯建国", false, true},  {"邓丽", true, false},
    {"曹磊", false, false},   {"彭静", true, false},    {"曾志强", false, false}, {"萧雨萱", true, false},
    {"田超", false, false},   {"董敏", true, false},    {"袁鹏", false, false},   {"潘欣怡", true, false},
    {"于涛", false, false},   {"蒋丽娟", true, false},  {"蔡文博", false, false}, {"余诗涵", true, false},
    {"杜军", false, false},   {"叶慧", true, false},    {"程翔", false, false},   {"魏颖", true, false},
    {"苏德华", false, true},  {"吕雪", true, false},    {"丁一凡", false, false}, {"任桂兰", true, true},
    {"沈晨", false, false},   {"姚思远", false, false}, {"卢小燕", true, false},  {"钱立新", false, true},
};

// Each palette is drawn from uniformly by Dice::Pick, so the order of entries decides which colour
// a given draw lands on.
const QColor kSkins[] = {QColor(255, 224, 196), QColor(250, 214, 178), QColor(241, 200, 160),
                         QColor(232, 188, 150), QColor(222, 173, 132), QColor(205, 152, 112),
                         QColor(246, 208, 180), QColor(190, 136, 98)};
const QColor kHairs[] = {QColor(30, 26, 28), QColor(38, 30, 26), QColor(24, 22, 26),
                         QColor(60, 40, 30), QColor(88, 58, 38), QColor(45, 35, 32)};
// Only people who are not older can get these, and only about 15% of them.
const QColor kDyed[] = {QColor(120, 70, 40), QColor(140, 60, 50), QColor(150, 110, 70)};
const QColor kGreys[] = {QColor(170, 170, 172), QColor(200, 198, 196), QColor(140, 138, 140)};
// The near-white entry is the only one with a lightness above 170. That means it alone gets the
// darker trim, a pale-blue shirt under a jacket, and replacement when it lands on a hoodie.
const QColor kClothes[] = {QColor(44, 62, 110), QColor(30, 30, 36),   QColor(90, 100, 112),
                           QColor(176, 40, 48), QColor(40, 120, 110), QColor(230, 230, 226),
                           QColor(120, 80, 150), QColor(210, 140, 60), QColor(70, 130, 190),
                           QColor(150, 170, 90), QColor(200, 110, 130), QColor(110, 70, 50)};
// Each backdrop is lightened at the top and darkened at the bottom to make the gradient.
const QColor kBackdrops[] = {QColor(168, 206, 236), QColor(200, 226, 200), QColor(240, 214, 190),
                             QColor(222, 206, 238), QColor(250, 236, 180), QColor(190, 222, 222),
                             QColor(236, 200, 206), QColor(214, 218, 226), QColor(176, 196, 226),
                             QColor(226, 234, 214)};

// Each value is one case of the collar switch in PaintPortrait. Vee shares its case with Blouse,
// and Shirt shares its case with ShirtTie.
enum class Collar { Crew, Vee, Shirt, ShirtTie, Turtle, Hoodie, Blouse };
// Long, Curly, Bob, Fringe and Ponytail also paint a layer behind the body before the face. Every
// style paints a second layer over the forehead after the face.
enum class Hair { Short, SidePart, Buzz, Quiff, Receding, Long, Bob, Bun, Ponytail, Curly, Fringe };

// Holds every random choice for one portrait, so PaintPortrait draws no dice and paints the same
// look each time.
struct Look {
    QColor skin, hair, clothes, backdrop;
    Hair hairStyle;
    Collar collar;
    // All three sizes are fractions of the image width. For example, faceW 0.19 on a 300-px image
    // gives a face 57 px wide on each side of the centre.
    double faceW, faceH, jaw;  // half-width, half-height of the face; jaw 0 round … 1 narrow
    bool glasses, roundGlasses, blush, earrings;
    bool flat;  // plain colours only: the PNGs stay small
    // eyeGap is the eye offset from the centre as a fraction of faceW. smile runs 0.5..1; it
    // widens and deepens the mouth, and above 0.8 it opens the mouth.
    double eyeGap, smile;
};

// Draws in a fixed order from the shared Dice. The number of draws depends on the branches taken,
// so each person's look also depends on everyone drawn before them.
Look Choose(const Person& who, Dice& d) {
    Look l;
    l.skin = d.Pick(kSkins);
    // Older people take one grey pick and skip the dye chance. Everyone else spends one Chance
    // draw and then one pick.
    l.hair = who.older ? d.Pick(kGreys) : d.Chance(0.15) ? d.Pick(kDyed) : d.Pick(kHairs);
    l.clothes = d.Pick(kClothes);
    l.backdrop = d.Pick(kBackdrops);
    if (who.woman) {
        // Long is listed twice, so it comes up 2 times in 7.
        const Hair styles[] = {Hair::Long, Hair::Bob, Hair::Bun, Hair::Ponytail, Hair::Long, Hair::Fringe, Hair::Curly};
        l.hairStyle = d.Pick(styles);
        const Collar collars[] = {Collar::Crew, Collar::Vee, Collar::Blouse, Collar::Shirt, Collar::Turtle, Collar::Hoodie};
        l.collar = d.Pick(collars);
    } else {
        // Short, SidePart and Quiff each appear twice and Buzz once, so Buzz comes up 1 time in 7.
        const Hair styles[] = {Hair::Short, Hair::SidePart, Hair::Buzz, Hair::Quiff, Hair::Short, Hair::SidePart, Hair::Quiff};
        // For younger men the && stops before the Chance draw, so they spend only the pick. For
        // older men, 60% get Receding and the rest pick from the list.
        l.hairStyle = who.older && d.Chance(0.6) ? Hair::Receding : d.Pick(styles);
        const Collar collars[] = {Collar::Crew, Collar::Vee, Collar::Shirt, Collar::ShirtTie, Collar::ShirtTie, Collar::Turtle, Collar::Hoodie};
        l.collar = d.Pick(collars);
    }
    // A hoodie in the near-white cloth is swapped for the grey-blue of the palette's third entry.
    if (l.collar == Collar::Hoodie && l.clothes.lightness() > 200) l.clothes = QColor(90, 100, 112);
    l.faceW = d.Real(0.17, 0.205);
    // The height is 1.15 to 1.32 times the width. For example, 0.19 × 1.2 gives 0.228.
    l.faceH = l.faceW * d.Real(1.15, 1.32);
    l.jaw = d.Real(0.0, 1.0);
    // The lens shape on the next line is drawn even when glasses is false, so the number of draws
    // stays the same either way.
    l.glasses = d.Chance(who.older ? 0.6 : 0.3);
    l.roundGlasses = d.Chance(0.5);
    // The ternary draws only one Chance, at 0.7 for women or 0.15 for men.
    l.blush = who.woman ? d.Chance(0.7) : d.Chance(0.15);
    // Men make no draw here, because the && stops first.
    l.earrings = who.woman && d.Chance(0.35);
    l.eyeGap = d.Real(0.36, 0.44);
    l.smile = d.Real(0.5, 1.0);
    // Not random: main sets flat after Choose returns.
    l.flat = false;
    return l;
}

// Starts at the left cheek at centre height, arches over the top, and comes back round through a
// chin point one h below the centre. Both top control points sit 1.3h up, so the crown peaks at
// 0.75 × 1.3h ≈ 0.975h above the centre.
QPainterPath FacePath(QPointF c, double w, double h, double jaw) {
    // Round forehead and cheeks; the chin narrows by `jaw`.
    QPainterPath p;
    // For example, jaw 0 gives a chin 0.55w wide and jaw 1 gives 0.3w, a narrower chin.
    const double chinW = w * (0.55 - 0.25 * jaw);
    p.moveTo(c.x() - w, c.y());
    p.cubicTo(c.x() - w, c.y() - h * 1.3, c.x() + w, c.y() - h * 1.3, c.x() + w, c.y());
    p.cubicTo(c.x() + w, c.y() + h * 0.55, c.x() + chinW, c.y() + h, c.x(), c.y() + h);
    p.cubicTo(c.x() - chinW, c.y() + h, c.x() - w, c.y() + h * 0.55, c.x() - w, c.y());
    return p;
}

// Paints back to front, so each layer covers the ones before it: backdrop, back hair, neck, body,
// collar, ears, face, top hair, features, glasses. The pen starts empty, and each stroked feature
// sets a pen and then clears it so later fills get no outline.
void PaintPortrait(QImage& img, const Look& l) {
    const double W = img.width(), H = img.height();
    const double s = W;  // the figure is sized by the width; taller pictures show more backdrop
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    // Backdrop: a soft vertical gradient with a lighter glow behind the head.
    QLinearGradient bg(0, 0, 0, H);
    bg.setColorAt(0, l.backdrop.lighter(108));
    bg.setColorAt(1, l.backdrop.darker(112));
    // The head centre is measured up from the bottom. On 300×300 it sits at y = 126; on 300×375 it
    // sits at y = 201, so the extra height all goes above the head.
    const QPointF head(W / 2, H - s * 0.58);
    // In flat mode a solid fill and a lighter disc stand in for both gradients.
    if (l.flat) {
        p.fillRect(img.rect(), l.backdrop);
        p.setBrush(l.backdrop.lighter(110));
        p.drawEllipse(head, s * 0.36, s * 0.36);
    } else {
        p.fillRect(img.rect(), bg);
        // White at 90 alpha fades to clear at half the width from the head centre.
        QRadialGradient glow(head, s * 0.5);
        glow.setColorAt(0, QColor(255, 255, 255, 90));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(img.rect(), glow);
    }

    // Used for the neck, the skin inside the collars and, darkened again, the nose.
    const QColor skinShade = l.skin.darker(115);
    const QColor hairShade = l.hair.lighter(135);
    // Converts the fractions to pixels. For example, 0.19 × 300 = 57 and 0.228 × 300 ≈ 68.
    const double fw = l.faceW * s, fh = l.faceH * s;

    // Long hair falls behind the shoulders.
    if (l.hairStyle == Hair::Long || l.hairStyle == Hair::Curly) {
        p.setBrush(l.hair);
        QPainterPath back;
        // Long hair reaches 0.34s below the head centre and Curly hair 0.18s. The body drawn later
        // covers whatever falls behind the shoulders.
        const double reach = l.hairStyle == Hair::Long ? s * 0.34 : s * 0.18;
        back.addRoundedRect(QRectF(head.x() - fw * 1.3, head.y() - fh * 1.1, fw * 2.6, fh * 1.1 + reach), fw * 0.9, fw * 0.9);
        p.drawPath(back);
        if (l.hairStyle == Hair::Curly) {
            for (int i = 0; i < 14; ++i) {
                // The 14 curls are spaced over the angles 0.95π to 2.05π. With y pointing down, i
                // = 0 sits just below-left, i = 6.5 would sit straight up, and i = 13 sits just
                // below-right, so they ring the top of the head.
                const double a = M_PI * (0.95 + i / 13.0 * 1.1);
                p.drawEllipse(head + QPointF(std::cos(a) * fw * 1.25, std::sin(a) * fh * 1.05 + fh * 0.2), fw * 0.32, fw * 0.32);
            }
        }
    }
    if (l.hairStyle == Hair::Bob || l.hairStyle == Hair::Fringe) {
        p.setBrush(l.hair);
        // A Bob ends 0.75fh below the centre and a Fringe 1.6fh below it.
        const double down = l.hairStyle == Hair::Bob ? fh * 0.75 : fh * 1.6;
        p.drawRoundedRect(QRectF(head.x() - fw * 1.22, head.y() - fh * 0.95, fw * 2.44, fh * 0.95 + down), fw * 0.55, fw * 0.55);
    }
    if (l.hairStyle == Hair::Ponytail) {
        p.setBrush(l.hair);
        // Sits to the right of the head, so the face painted later hides its inner part.
        p.drawEllipse(QPointF(head.x() + fw * 1.05, head.y() + fh * 0.1), fw * 0.35, fh * 0.75);
    }

    // Shoulders and clothing.
    const double neckW = fw * 0.42;
    // For example, on the 300-px square, 126 + 1.35 × 68.4 ≈ 218.
    const double shoulderY = head.y() + fh * 1.35;
    QPainterPath body;
    // Starting 2 px below the bottom edge keeps the antialiased outline off the image, so no strip
    // of backdrop shows along the bottom edge.
    body.moveTo(W / 2 - s * 0.46, H + 2);
    body.cubicTo(W / 2 - s * 0.46, shoulderY + s * 0.02, W / 2 - s * 0.3, shoulderY - s * 0.02, W / 2 - neckW, shoulderY - s * 0.03);
    body.lineTo(W / 2 + neckW, shoulderY - s * 0.03);
    body.cubicTo(W / 2 + s * 0.3, shoulderY - s * 0.02, W / 2 + s * 0.46, shoulderY + s * 0.02, W / 2 + s * 0.46, H + 2);
    body.closeSubpath();

    // Neck, drawn first so the collar covers its foot.
    p.setBrush(skinShade);
    // The neck runs from 0.5fh below the head centre to 0.2fh past shoulderY, so the body drawn
    // next hides its lower end.
    p.drawRoundedRect(QRectF(W / 2 - neckW, head.y() + fh * 0.5, neckW * 2, shoulderY - head.y() - fh * 0.3), neckW * 0.5, neckW * 0.5);

    QLinearGradient cloth(0, shoulderY, 0, H);
    cloth.setColorAt(0, l.clothes.lighter(112));
    cloth.setColorAt(1, l.clothes.darker(118));
    if (l.flat) p.setBrush(l.clothes);
    else p.setBrush(cloth);
    p.drawPath(body);
    // Light clothes get a darker trim and the rest a lighter one. In the palette, only the
    // near-white entry is above 170.
    const QColor trim = l.clothes.lightness() > 170 ? l.clothes.darker(135) : l.clothes.lighter(150);

    switch (l.collar) {
    case Collar::Crew: {
        p.setBrush(skinShade);
        // Qt angles are in sixteenths of a degree. Starting at 180° and sweeping 180° covers the
        // lower half of the ellipse, a skin-coloured scoop at the neck.
        p.drawChord(QRectF(W / 2 - neckW * 1.4, shoulderY - s * 0.09, neckW * 2.8, s * 0.12), 180 * 16, 180 * 16);
        p.setPen(QPen(trim, s * 0.012));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(W / 2 - neckW * 1.4, shoulderY - s * 0.09, neckW * 2.8, s * 0.12), 180 * 16, 180 * 16);
        p.setPen(Qt::NoPen);
        break;
    }
    case Collar::Vee:
    case Collar::Blouse: {
        QPainterPath v;
        v.moveTo(W / 2 - neckW * 1.2, shoulderY - s * 0.03);
        // A Vee neck dips 0.13s and a Blouse 0.08s. The Blouse leaves start from that same point.
        v.lineTo(W / 2, shoulderY + s * (l.collar == Collar::Vee ? 0.13 : 0.08));
        v.lineTo(W / 2 + neckW * 1.2, shoulderY - s * 0.03);
        p.setBrush(skinShade);
        p.drawPath(v);
        if (l.collar == Collar::Blouse) {  // a rounded white collar
            p.setBrush(QColor(250, 250, 246));
            // The side of -1 or 1 mirrors the same leaf to the left and right.
            for (int side : {-1, 1}) {
                QPainterPath leaf;
                leaf.moveTo(W / 2, shoulderY + s * 0.08);
                leaf.cubicTo(W / 2 + side * s * 0.02, shoulderY + s * 0.1, W / 2 + side * s * 0.15, shoulderY + s * 0.06,
                             W / 2 + side * neckW * 1.3, shoulderY - s * 0.035);
                leaf.lineTo(W / 2 + side * neckW * 1.05, shoulderY - s * 0.03);
                leaf.closeSubpath();
                p.drawPath(leaf);
            }
        } else {
            p.setPen(QPen(trim, s * 0.01));
            p.drawPolyline(QPolygonF({QPointF(W / 2 - neckW * 1.2, shoulderY - s * 0.03), QPointF(W / 2, shoulderY + s * 0.13),
                                      QPointF(W / 2 + neckW * 1.2, shoulderY - s * 0.03)}));
            p.setPen(Qt::NoPen);
        }
        break;
    }
    case Collar::Shirt:
    case Collar::ShirtTie: {
        // A jacket over a white (or pale blue) shirt.
        const QColor shirt = l.clothes.lightness() > 200 ? QColor(190, 214, 236) : QColor(248, 248, 244);
        QPainterPath front;
        front.moveTo(W / 2 - neckW * 1.3, shoulderY - s * 0.03);
        // The wedge narrows to 0.14s wide at the bottom edge. The lapels drawn later overlap its
        // sides.
        front.lineTo(W / 2 - s * 0.07, H + 2);
        front.lineTo(W / 2 + s * 0.07, H + 2);
        front.lineTo(W / 2 + neckW * 1.3, shoulderY - s * 0.03);
        front.closeSubpath();
        p.setBrush(shirt);
        p.drawPath(front);
        p.setBrush(shirt.darker(108));
        for (int side : {-1, 1}) {
            QPolygonF wing({QPointF(W / 2, shoulderY + s * 0.05), QPointF(W / 2 + side * neckW * 1.35, shoulderY - s * 0.045),
                            QPointF(W / 2 + side * neckW * 1.7, shoulderY + s * 0.04)});
            p.drawPolygon(wing);
        }
        if (l.collar == Collar::ShirtTie) {
            // Lighter clothes get a navy tie and darker ones a red tie.
            const QColor tie = l.clothes.lightness() > 120 ? QColor(40, 50, 100) : QColor(170, 40, 50);
            p.setBrush(tie);
            // A small trapezoid for the knot, then a blade that runs past the bottom edge.
            p.drawPolygon(QPolygonF({QPointF(W / 2 - s * 0.022, shoulderY + s * 0.035), QPointF(W / 2 + s * 0.022, shoulderY + s * 0.035),
                                     QPointF(W / 2 + s * 0.012, shoulderY + s * 0.06), QPointF(W / 2 - s * 0.012, shoulderY + s * 0.06)}));
            p.drawPolygon(QPolygonF({QPointF(W / 2 - s * 0.012, shoulderY + s * 0.06), QPointF(W / 2 + s * 0.012, shoulderY + s * 0.06),
                                     QPointF(W / 2 + s * 0.03, H - s * 0.02), QPointF(W / 2, H + 2), QPointF(W / 2 - s * 0.03, H - s * 0.02)}));
        }
        // Lapels of the jacket.
        p.setBrush(l.clothes.darker(110));
        // Drawn after the shirt and tie so the lapel edges cover the shirt's sides.
        for (int side : {-1, 1}) {
            QPolygonF lapel({QPointF(W / 2 + side * neckW * 1.7, shoulderY - s * 0.025), QPointF(W / 2 + side * s * 0.075, H + 2),
                             QPointF(W / 2 + side * s * 0.16, H + 2), QPointF(W / 2 + side * s * 0.13, shoulderY + s * 0.12)});
            p.drawPolygon(lapel);
        }
        break;
    }
    case Collar::Turtle: {
        p.setBrush(l.clothes.lighter(108));
        p.drawRoundedRect(QRectF(W / 2 - neckW * 1.15, shoulderY - s * 0.09, neckW * 2.3, s * 0.1), s * 0.03, s * 0.03);
        p.setPen(QPen(l.clothes.darker(120), s * 0.006));
        // Two ribs at one and two thirds of the 0.1s band, 0.033s apart.
        for (int i = 1; i < 3; ++i)
            p.drawLine(QPointF(W / 2 - neckW * 1.1, shoulderY - s * 0.09 + i * s * 0.033),
                       QPointF(W / 2 + neckW * 1.1, shoulderY - s * 0.09 + i * s * 0.033));
        p.setPen(Qt::NoPen);
        break;
    }
    case Collar::Hoodie: {
        p.setBrush(l.clothes.darker(115));
        QPainterPath hood;
        // A darker ellipse across the shoulders. The skin scoop painted next covers its middle.
        hood.addEllipse(QPointF(W / 2, shoulderY - s * 0.005), neckW * 2.3, s * 0.06);
        p.drawPath(hood);
        p.setBrush(skinShade);
        p.drawChord(QRectF(W / 2 - neckW * 1.2, shoulderY - s * 0.08, neckW * 2.4, s * 0.1), 180 * 16, 180 * 16);
        // Two light drawstrings with round caps hang from the hood.
        p.setPen(QPen(QColor(245, 245, 240), s * 0.008, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(W / 2 - neckW * 0.6, shoulderY + s * 0.03), QPointF(W / 2 - neckW * 0.7, shoulderY + s * 0.15));
        p.drawLine(QPointF(W / 2 + neckW * 0.6, shoulderY + s * 0.03), QPointF(W / 2 + neckW * 0.7, shoulderY + s * 0.15));
        p.setPen(Qt::NoPen);
        break;
    }
    }

    // Ears, then the face.
    p.setBrush(l.skin.darker(106));
    // Drawn before the face, so only their outer halves stay visible.
    p.drawEllipse(QPointF(head.x() - fw * 0.98, head.y() + fh * 0.05), fw * 0.16, fh * 0.2);
    p.drawEllipse(QPointF(head.x() + fw * 0.98, head.y() + fh * 0.05), fw * 0.16, fh * 0.2);
    if (l.earrings) {
        p.setBrush(QColor(236, 200, 90));
        // Small gold dots placed 0.26fh below the head centre, lower than the ear centres.
        p.drawEllipse(QPointF(head.x() - fw * 1.0, head.y() + fh * 0.26), s * 0.009, s * 0.009);
        p.drawEllipse(QPointF(head.x() + fw * 1.0, head.y() + fh * 0.26), s * 0.009, s * 0.009);
    }
    // The gradient centre is shifted up and to the left, so the face is lightest at the upper
    // left.
    QRadialGradient face(head + QPointF(-fw * 0.25, -fh * 0.3), fw * 1.6);
    face.setColorAt(0, l.skin.lighter(104));
    face.setColorAt(1, l.skin.darker(104));
    if (l.flat) p.setBrush(l.skin);
    else p.setBrush(face);
    p.drawPath(FacePath(head, fw, fh, l.jaw));

    // Hair on top of the head.
    p.setBrush(l.hair);
    // Used only to place the highlight arc after the switch.
    const QRectF crown(head.x() - fw * 1.08, head.y() - fh * 1.12, fw * 2.16, fh * 1.35);
    switch (l.hairStyle) {
    case Hair::Short:
    case Hair::Receding:
    case Hair::Buzz: {
        QPainterPath cap;
        cap.moveTo(head.x() - fw * 1.02, head.y() - fh * 0.05);
        cap.cubicTo(head.x() - fw * 1.15, head.y() - fh * 1.35, head.x() + fw * 1.15, head.y() - fh * 1.35, head.x() + fw * 1.02, head.y() - fh * 0.05);
        // How far above the centre the inner hairline sits. A larger value shows more forehead:
        // 0.42 for Short, 0.55 for Receding and 0.62 for Buzz. The middle of the line rises a
        // further 0.12fh.
        const double line = l.hairStyle == Hair::Receding ? 0.55 : l.hairStyle == Hair::Buzz ? 0.62 : 0.42;
        cap.cubicTo(head.x() + fw * 0.9, head.y() - fh * line, head.x() + fw * 0.5, head.y() - fh * (line + 0.15), head.x(), head.y() - fh * (line + 0.12));
        cap.cubicTo(head.x() - fw * 0.5, head.y() - fh * (line + 0.15), head.x() - fw * 0.9, head.y() - fh * line, head.x() - fw * 1.02, head.y() - fh * 0.05);
        // An alpha of 200 lets a little skin show through the buzz cut.
        if (l.hairStyle == Hair::Buzz) p.setBrush(QColor(l.hair.red(), l.hair.green(), l.hair.blue(), 200));
        p.drawPath(cap);
        break;
    }
    case Hair::SidePart:
    case Hair::Fringe:
    case Hair::Bob:
    case Hair::Quiff: {
        QPainterPath top;
        top.moveTo(head.x() - fw * 1.04, head.y() + fh * 0.05);
        top.cubicTo(head.x() - fw * 1.2, head.y() - fh * 1.45, head.x() + fw * 1.2, head.y() - fh * 1.45, head.x() + fw * 1.04, head.y() + fh * 0.05);
        if (l.hairStyle == Hair::SidePart) {  // a sweep from a parting on the left
            top.cubicTo(head.x() + fw * 0.95, head.y() - fh * 0.45, head.x() + fw * 0.2, head.y() - fh * 0.4, head.x() - fw * 0.45, head.y() - fh * 0.78);
            top.cubicTo(head.x() - fw * 0.6, head.y() - fh * 0.5, head.x() - fw * 0.95, head.y() - fh * 0.4, head.x() - fw * 1.04, head.y() + fh * 0.05);
        } else if (l.hairStyle == Hair::Fringe || l.hairStyle == Hair::Bob) {  // straight bangs
            top.lineTo(head.x() + fw * 0.95, head.y() - fh * 0.42);
            top.lineTo(head.x() - fw * 0.95, head.y() - fh * 0.42);
            top.closeSubpath();
        } else {  // a raised wave over the forehead
            // Quiff only: a lower arch over the forehead plus a raised oval on top.
            top.cubicTo(head.x() + fw * 0.9, head.y() - fh * 0.5, head.x() + fw * 0.5, head.y() - fh * 0.62, head.x(), head.y() - fh * 0.6);
            top.cubicTo(head.x() - fw * 0.5, head.y() - fh * 0.62, head.x() - fw * 0.9, head.y() - fh * 0.5, head.x() - fw * 1.04, head.y() + fh * 0.05);
            p.drawEllipse(QPointF(head.x() + fw * 0.15, head.y() - fh * 0.93), fw * 0.78, fh * 0.27);
        }
        p.drawPath(top);
        break;
    }
    case Hair::Long:
    case Hair::Bun:
    case Hair::Ponytail:
    case Hair::Curly: {
        // The bun is drawn before the top path, which overlaps its lower edge.
        if (l.hairStyle == Hair::Bun) p.drawEllipse(QPointF(head.x(), head.y() - fh * 1.22), fw * 0.42, fw * 0.38);
        QPainterPath top;
        // Long and Curly start the left side lower, at 0.6fh, to frame the cheek. The right side
        // always ends at 0.6fh.
        top.moveTo(head.x() - fw * 1.1, head.y() + fh * (l.hairStyle == Hair::Long || l.hairStyle == Hair::Curly ? 0.6 : 0.1));
        top.cubicTo(head.x() - fw * 1.25, head.y() - fh * 1.45, head.x() + fw * 1.25, head.y() - fh * 1.45, head.x() + fw * 1.1, head.y() + fh * 0.6);
        // A parting: the hair frames the forehead from both sides.
        top.cubicTo(head.x() + fw * 0.9, head.y() - fh * 0.2, head.x() + fw * 0.5, head.y() - fh * 0.6, head.x() + fw * 0.1, head.y() - fh * 0.72);
        top.cubicTo(head.x() - fw * 0.4, head.y() - fh * 0.45, head.x() - fw * 0.85, head.y() - fh * 0.3, head.x() - fw * 0.95, head.y() + fh * 0.2);
        top.closeSubpath();
        p.drawPath(top);
        break;
    }
    }
    // A highlight gives the hair some shine.
    p.setPen(QPen(QColor(hairShade.red(), hairShade.green(), hairShade.blue(), 110), s * 0.012, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    if (l.hairStyle != Hair::Buzz)
        p.drawArc(QRectF(crown.x() + fw * 0.35, crown.y() + fh * 0.16, crown.width() * 0.5, crown.height() * 0.5), 100 * 16, 50 * 16);
    p.setPen(Qt::NoPen);

    // Eyebrows, eyes, nose, mouth.
    const double eyeY = head.y() - fh * 0.02;
    // For example, 0.4 × 57 ≈ 23 px from the centre to each eye.
    const double eyeX = fw * l.eyeGap;
    p.setPen(QPen(l.hair.darker(110), s * 0.011, Qt::SolidLine, Qt::RoundCap));
    for (int side : {-1, 1}) {
        QPainterPath brow;
        brow.moveTo(head.x() + side * (eyeX - fw * 0.2), eyeY - fh * 0.22);
        brow.quadTo(head.x() + side * eyeX, eyeY - fh * 0.3, head.x() + side * (eyeX + fw * 0.2), eyeY - fh * 0.22);
        p.drawPath(brow);
    }
    p.setPen(Qt::NoPen);
    for (int side : {-1, 1}) {
        const QPointF eye(head.x() + side * eyeX, eyeY);
        p.setBrush(QColor(40, 30, 30));
        p.drawEllipse(eye, s * 0.016, s * 0.02);
        p.setBrush(Qt::white);
        // A white catchlight sits up and to the right of each pupil.
        p.drawEllipse(eye + QPointF(s * 0.005, -s * 0.007), s * 0.005, s * 0.005);
    }
    if (l.blush) {
        p.setBrush(QColor(240, 120, 120, 60));
        p.drawEllipse(QPointF(head.x() - eyeX - fw * 0.08, eyeY + fh * 0.3), fw * 0.18, fh * 0.1);
        p.drawEllipse(QPointF(head.x() + eyeX + fw * 0.08, eyeY + fh * 0.3), fw * 0.18, fh * 0.1);
    }
    p.setPen(QPen(skinShade.darker(115), s * 0.008, Qt::SolidLine, Qt::RoundCap));
    // The lower part of a small ellipse, from 200° to 340°, drawn as the nose.
    p.drawArc(QRectF(head.x() - fw * 0.1, eyeY + fh * 0.18, fw * 0.2, fh * 0.14), 200 * 16, 140 * 16);
    // Smile 0.5 gives a half-width of 0.35fw and smile 1.0 gives 0.42fw. The mouth height grows
    // from 0.24fh to 0.30fh.
    const double mouthW = fw * (0.28 + 0.14 * l.smile);
    const QRectF mouth(head.x() - mouthW, eyeY + fh * 0.32, mouthW * 2, fh * (0.18 + 0.12 * l.smile));
    p.setPen(Qt::NoPen);
    // Smile is drawn from 0.5..1, so about 40% of the portraits get the open mouth.
    if (l.smile > 0.8) {  // an open smile
        QPainterPath m;
        m.moveTo(mouth.left(), mouth.top() + mouth.height() * 0.3);
        m.quadTo(mouth.center().x(), mouth.bottom() + mouth.height() * 0.35, mouth.right(), mouth.top() + mouth.height() * 0.3);
        m.closeSubpath();
        p.setBrush(QColor(150, 50, 60));
        p.drawPath(m);
        p.setBrush(Qt::white);
        // A white strip of teeth across the top of the open mouth.
        p.drawRect(QRectF(mouth.left() + mouthW * 0.2, mouth.top() + mouth.height() * 0.3, mouthW * 1.6, mouth.height() * 0.12));
    } else {
        p.setPen(QPen(QColor(150, 60, 60), s * 0.01, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(mouth, 200 * 16, 140 * 16);
    }

    if (l.glasses) {
        const QColor frame = l.roundGlasses ? QColor(60, 45, 40) : QColor(30, 30, 36);
        p.setPen(QPen(frame, s * 0.009));
        p.setBrush(QColor(255, 255, 255, 40));
        // Round lenses are 0.1s across both ways. Rectangular ones are 0.1s wide and 0.076s tall.
        const double gw = s * 0.05, gh = s * (l.roundGlasses ? 0.05 : 0.038);
        for (int side : {-1, 1}) {
            const QRectF lens(head.x() + side * eyeX - gw, eyeY - gh, gw * 2, gh * 2);
            if (l.roundGlasses) p.drawEllipse(lens);
            else p.drawRoundedRect(lens, s * 0.012, s * 0.012);
        }
        // The bridge joins the inner lens edges. The two arms that follow run out to the face's
        // edge.
        p.drawLine(QPointF(head.x() - eyeX + gw, eyeY - gh * 0.2), QPointF(head.x() + eyeX - gw, eyeY - gh * 0.2));
        p.drawLine(QPointF(head.x() - eyeX - gw, eyeY - gh * 0.3), QPointF(head.x() - fw * 0.98, eyeY - gh * 0.5));
        p.drawLine(QPointF(head.x() + eyeX + gw, eyeY - gh * 0.3), QPointF(head.x() + fw * 0.98, eyeY - gh * 0.5));
    }
}

}  // namespace

// Must be run with a dist folder as its first argument. It exits with 2 on bad arguments, 1 if any
// file fails to write, and 0 otherwise.
int main(int argc, char** argv) {
    // Set before QGuiApplication is constructed, so the platform is chosen in time and the tool
    // runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_demo_photos <dist folder> [<contact sheet.png>]\n");
        return 2;
    }
    // The folder the program offers them from, named as the program names it.
    const QString folder = BuildPaths(QString::fromLocal8Bit(argv[1])).demoPhotos;
    // Deletes everything in the folder, not just the files this tool writes.
    QDir(folder).removeRecursively();  // names dropped from the list must not linger
    QDir().mkpath(folder);
    // People consume draws in array order. Inserting or reordering entries in kPeople changes the
    // looks of everyone after that point.
    Dice dice(20270126);
    bool ok = true;
    std::vector<QImage> sheet;
    int index = 0;
    for (const Person& who : kPeople) {
        Look look = Choose(who, dice);
        // A few as PNG (imports take both), in flat colours to stay small.
        const bool png = index % 12 == 7;
        look.flat = png;
        // Mostly square, every fifth a portrait 4:5, like a phone's crop.
        QImage img(300, index % 5 == 3 ? 375 : 300, QImage::Format_RGB32);
        PaintPortrait(img, look);
        const QString path = folder + u'/' + QString::fromUtf8(who.name) + (png ? QStringLiteral(".png") : QStringLiteral(".jpg"));
        // WritePicture is called before && ok, so every file is still written after an earlier
        // failure.
        ok = (png ? WritePicture(img, path, "png", -1)
                  : WritePicture(img, path, "jpg", 85)) && ok;
        sheet.push_back(img);
        ++index;
    }
    if (argc > 2) {
        // 52 pictures in 10 columns need 6 rows, giving a 1600×1140 sheet. Each cell has 30 px of
        // extra height for the name.
        const int cols = 10, cell = 160, rows = int((sheet.size() + cols - 1) / cols);
        QImage out(cols * cell, rows * (cell + 30), QImage::Format_RGB32);
        out.fill(QColor(40, 40, 48));
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setPen(Qt::white);
        for (int i = 0; i < int(sheet.size()); ++i) {
            // Insetting by 5 px gives 150×150 boxes. A 300×375 picture scales to 120×150 and is
            // centred across its box.
            const QRect box((i % cols) * cell + 5, (i / cols) * (cell + 30) + 5, cell - 10, cell - 10);
            const QImage small = sheet[size_t(i)].scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            p.drawImage(box.x() + (box.width() - small.width()) / 2, box.y(), small);
            // The label matches the picture because the sheet was filled in the same order as
            // kPeople.
            p.drawText(QRect(box.x(), box.bottom() + 2, box.width(), 26), Qt::AlignCenter, QString::fromUtf8(kPeople[i].name));
        }
        // Ends the painter before the image is written, so all the drawing is finished first.
        p.end();
        ok = WritePicture(out, QString::fromLocal8Bit(argv[2]), "png", -1) && ok;
    }
    return ok ? 0 : 1;
}
