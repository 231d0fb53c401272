// The edit mode's mouse logic without a window: which area and grip a press
// takes, and where a pointer path leaves the area once it is released.
#include <QtTest>

#include "features/stage/edit_mode.h"
#include "model/screen_settings.h"

// Registers Grip with Qt's meta-type system so QTest::addColumn<Grip> and QFETCH can carry grip
// values through the data rows.
Q_DECLARE_METATYPE(Grip)

namespace {

using Path = QList<QPoint>;  // press, moves..., release

// Result of RunPath: area -1 and an empty rectangle stand for a press that hit no area; dragPath
// compares the rectangle only when an area was hit.
struct Outcome {
    int area = -1;
    StageArea rect{};
};

// Presses, moves and releases on a copy of the screen's default areas as
// the stage does: the hit test picks the area, every move recomputes the
// rectangle from the press, the release clamps it.
Outcome RunPath(int screen, const Path& path, QSize canvas = {1366, 768}) {
    // Fresh default settings on each call, so no row sees areas moved by an earlier row.
    MainScreenSettings main;
    PlayWinnersSettings play;
    ResetMainScreen(main);
    ResetPlayWinners(play);
    // Any screen other than kMainScreen takes the play-winners areas, shown flags and count.
    StageArea* areas = screen == kMainScreen ? main.areas : play.areas;
    int32_t* shown = screen == kMainScreen ? main.shown : play.shown;
    const int count = screen == kMainScreen ? int(kMainAreaCount) : int(kPlayAreaCount);
    // GripBand(1.0) is the band at 96 dpi, 10 px in the hitTest rows.
    const AreaHit hit = HitTestAreas(areas, shown, count, path.first(), GripBand(1.0));
    // A press outside every shown area returns the default Outcome, and the later points of the
    // path are never applied.
    if (hit.area < 0) return {};
    // The drag remembers the press point and the area's rectangle at that moment; every later
    // rectangle is derived from these two.
    AreaDrag drag = BeginAreaDrag(screen, hit.area, hit.grip, path.first(), areas[hit.area]);
    // The minimum size depends only on screen, area and canvas, so it is computed once for the
    // whole path.
    const QSize minimum = AreaMinimumSize(screen, hit.area, canvas);
    // Each move replaces drag.current, so only the last point decides the result. In "move back to
    // the press" the return to 500,400 restores the original rectangle exactly.
    for (qsizetype i = 1; i < path.size(); ++i) drag.current = DraggedRect(drag, path[i], minimum);
    // Only the release clamps to the canvas. In "moved off the right" the move of +700 puts the
    // right edge at 1578, and the release shifts the area back to 678..1366, keeping its width of
    // 688.
    return {hit.area, ReleasedRect(drag, canvas)};
}

// Takes exclusive right and bottom edges and converts them to QRect's inclusive corner, so R(190,
// 220, 878, 610) is 688 wide and 390 high.
QRect R(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); }

}  // namespace

class TestEditMode : public QObject {
    Q_OBJECT
private slots:
    void hitTest_data();
    void hitTest();
    void dragPath_data();
    void dragPath();
};

void TestEditMode::hitTest_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<bool>("overlapSubtitle");  // subtitle moved over the title
    QTest::addColumn<bool>("rollingHidden");
    QTest::addColumn<int>("area");
    QTest::addColumn<Grip>("grip");
    // Rolling area 190,220 - 878,610; band 10 px at 96 dpi.
    QTest::newRow("inside") << QPoint(500, 400) << 1.0 << false << false << 1 << Grip::Move;
    // y 229 is the last row of the 10 px top band (220..229).
    QTest::newRow("top band") << QPoint(500, 229) << 1.0 << false << false << 1 << Grip::Top;
    QTest::newRow("just below the band") << QPoint(500, 230) << 1.0 << false << false << 1 << Grip::Move;
    QTest::newRow("right band") << QPoint(870, 400) << 1.0 << false << false << 1 << Grip::Right;
    // The bottom edge 610 is exclusive, so the bottom band is 600..609.
    QTest::newRow("bottom band") << QPoint(500, 601) << 1.0 << false << false << 1 << Grip::Bottom;
    QTest::newRow("left band") << QPoint(190, 400) << 1.0 << false << false << 1 << Grip::Left;
    QTest::newRow("top-left corner") << QPoint(190, 220) << 1.0 << false << false << 1 << Grip::TopLeft;
    QTest::newRow("top-right corner") << QPoint(877, 225) << 1.0 << false << false << 1 << Grip::TopRight;
    QTest::newRow("bottom-right corner") << QPoint(877, 609) << 1.0 << false << false << 1 << Grip::BottomRight;
    // 199,600 lies in both the left band (190..199) and the bottom band, so the corner grip is
    // taken.
    QTest::newRow("bottom-left corner") << QPoint(199, 600) << 1.0 << false << false << 1 << Grip::BottomLeft;
    // x 200 is past the left band, so only the bottom band holds the point.
    QTest::newRow("corner square ends at the band") << QPoint(200, 600) << 1.0 << false << false << 1
                                                     << Grip::Bottom;
    // The right edge 878 is exclusive, so this point is in no area.
    QTest::newRow("right edge is outside") << QPoint(878, 400) << 1.0 << false << false << -1 << Grip::None;
    // Hidden areas are skipped, and no other shown area lies under 500,400.
    QTest::newRow("hidden area is passed over") << QPoint(500, 400) << 1.0 << false << true << -1 << Grip::None;
    // 1.25 x 10 = 12.5, truncated to 12.
    QTest::newRow("band follows the dpi") << QPoint(500, 231) << 1.25 << false << false << 1 << Grip::Top;
    QTest::newRow("band truncated") << QPoint(500, 232) << 1.25 << false << false << 1 << Grip::Move;
    // At twice the dpi the subtitle's (113-145) top and bottom bands overlap: top first, corners last.
    QTest::newRow("thin area: top before bottom") << QPoint(600, 128) << 2.0 << false << false << 6 << Grip::Top;
    QTest::newRow("thin area: top-left before bottom-left") << QPoint(225, 128) << 2.0 << false << false << 6
                                                            << Grip::TopLeft;
    // At y 75 the moved subtitle (index 6, 62..94) and the title (index 7, 50..97) overlap. The
    // subtitle's lower index wins, and 75 lies between its bands, so the grip is Move.
    QTest::newRow("overlap: lower index wins") << QPoint(600, 75) << 1.0 << true << false << 6 << Grip::Move;
    // y 55 is above the moved subtitle, so the title takes the point in its top band 50..59.
    QTest::newRow("title outside the overlap") << QPoint(600, 55) << 1.0 << true << false << 7 << Grip::Top;
}

void TestEditMode::hitTest() {
    QFETCH(QPoint, point);
    QFETCH(double, dpi);
    QFETCH(bool, overlapSubtitle);
    QFETCH(bool, rollingHidden);
    QFETCH(int, area);
    QFETCH(Grip, grip);
    MainScreenSettings s;
    ResetMainScreen(s);
    // Places the subtitle entirely inside the title's rectangle 220,50 - 1150,97.
    if (overlapSubtitle) s.areas[kAreaSubtitle] = {220, 62, 1150, 94};
    if (rollingHidden) s.shown[kAreaRolling] = 0;
    const AreaHit hit = HitTestAreas(s.areas, s.shown, kMainAreaCount, point, GripBand(dpi));
    QCOMPARE(hit.area, area);
    QCOMPARE(hit.grip, grip);
}

void TestEditMode::dragPath_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<Path>("path");
    QTest::addColumn<int>("area");
    QTest::addColumn<QRect>("result");
    // Only the last point counts: +100,+50 from the press moves 190,220 to 290,270.
    QTest::newRow("move rolling area") << kMainScreen << Path{{500, 400}, {520, 380}, {650, 500}, {600, 450}}
                                      << 1 << R(290, 270, 978, 660);
    QTest::newRow("move back to the press") << kMainScreen << Path{{500, 400}, {700, 600}, {500, 400}} << 1
                                            << R(190, 220, 878, 610);
    QTest::newRow("moved off the right: pushed back") << kMainScreen << Path{{500, 400}, {1200, 400}} << 1
                                                      << R(678, 220, 1366, 610);
    // An offset of -300,-300 would put the corner at -110,-80. The release pushes it to 0,0 at the
    // same 688 x 390 size.
    QTest::newRow("moved off the top-left: pushed back") << kMainScreen << Path{{500, 400}, {200, 100}} << 1
                                                         << R(0, 0, 688, 390);
    // The right grip ignores the vertical move: +100 in x moves the right edge from 878 to 978.
    QTest::newRow("widen from the right edge") << kMainScreen << Path{{875, 400}, {900, 400}, {975, 430}} << 1
                                               << R(190, 220, 978, 610);
    // +600 widens the area to 1478 - 190 = 1288. The release shifts it left by 112 to end at 1366.
    QTest::newRow("widened past the canvas: moved back") << kMainScreen << Path{{875, 400}, {1475, 400}} << 1
                                                         << R(78, 220, 1366, 610);
    // Minimum of the logo: 8% x 9% of 1366 x 768 = 109 x 69.
    QTest::newRow("logo top-left dragged past bottom-right")
        << kMainScreen << Path{{82, 47}, {150, 100}, {400, 400}} << 8 << R(91, 61, 200, 130);
    // The bottom-left grip moves the left edge by -22 and the bottom by +32. The top 45 and the
    // right 200 stay.
    QTest::newRow("logo bottom-left corner") << kMainScreen << Path{{82, 128}, {60, 160}} << 8
                                             << R(58, 45, 200, 162);
    // Title 220,50 - 1150,97: at least 4.5% (34 px), at most 35% (268 px) high.
    QTest::newRow("title squeezed: stops at its minimum")
        << kMainScreen << Path{{600, 95}, {600, 60}} << 7 << R(220, 50, 1150, 84);
    QTest::newRow("title stretched: capped on release")
        << kMainScreen << Path{{600, 95}, {600, 348}} << 7 << R(220, 50, 1150, 318);
    QTest::newRow("top edge only moves the top") << kMainScreen << Path{{600, 50}, {640, 30}} << 7
                                                 << R(220, 30, 1150, 97);
    QTest::newRow("press outside every area") << kMainScreen << Path{{10, 740}, {300, 300}} << -1 << QRect();
    // Play-winners: play area 130,176 - 1235,702, at least 20% x 12%.
    QTest::newRow("play area narrowed from the left")
        << kPlayWinnersScreen << Path{{135, 400}, {1200, 400}} << 0 << R(962, 176, 1235, 702);
    QTest::newRow("play logo moved") << kPlayWinnersScreen << Path{{130, 60}, {140, 80}} << 3
                                     << R(85, 45, 205, 130);
}

void TestEditMode::dragPath() {
    QFETCH(int, screen);
    QFETCH(Path, path);
    QFETCH(int, area);
    QFETCH(QRect, result);
    const Outcome out = RunPath(screen, path);
    QCOMPARE(out.area, area);
    // The rectangle is checked only when a press hit an area; otherwise Outcome's rectangle stays
    // empty.
    if (area >= 0) QCOMPARE(out.rect.rect(), result);
}

QTEST_MAIN(TestEditMode)
#include "test_edit_mode.moc"
