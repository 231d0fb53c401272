// The pages of the playback screens: headings, cells and their positions
// on the page, the start position, the step per tick, wrapping around after
// the last line, and which items a given offset shows.
#include <QtTest>

#include "media/fonts.h"
#include "features/rendering/playback.h"
#include "model/application.h"
#include "support/temp_program.h"

using Rects = QList<QRect>;
// Registers the types with Qt's meta-type system, so that QTest::addColumn and QFETCH can carry
// whole page inputs and group lists as row data.
Q_DECLARE_METATYPE(PlayPageInput)
Q_DECLARE_METATYPE(std::vector<PlayGroup>)

namespace {

// Builds a text-page input from the page width and height, the heading height, the cell aspect
// (width over height) and the column count; line and column spacing default to 4.
PlayPageInput Text(double w, double h, double heading, double aspect, int columns, int lineSpacing = 4,
                   int columnSpacing = 4) {
    PlayPageInput in;
    in.width = w;
    in.height = h;
    in.headingHeight = heading;
    in.aspect = aspect;
    in.columns = columns;
    in.lineSpacing = lineSpacing;
    in.columnSpacing = columnSpacing;
    return in;
}

// Builds a photo-page input on top of Text with aspect 3; the names flag also turns on
// namesOverGap, and ratio is the photo width over its height (0.75 gives 215.5 by 287.4 in the
// layout rows).
PlayPageInput Photos(double w, double h, double heading, int columns, double ratio, int photoSize, bool names,
                     int lineSpacing = 4) {
    PlayPageInput in = Text(w, h, heading, 3, columns, lineSpacing);
    in.photos = true;
    in.fileNames = names;
    in.namesOverGap = names;
    in.lineWidthRatio = ratio;
    in.photoSize = photoSize;
    return in;
}

// A page of n items, each a row of its own 40 pixels high, 50 apart.
PlayList Ladder(int n, double areaHeight, double step) {
    PlayList L;
    L.valid = true;
    // The area's height is what VisibleItems and PageShift measure the offset against; the
    // ladder's own cells start at y 0 and do not depend on it.
    L.area = QRect(100, 200, 600, int(areaHeight));
    for (int i = 0; i < n; ++i) {
        PlayItem item;
        item.cell = QRect(0, i * 50, 100, 40);
        L.items.push_back(item);
    }
    // The page ends at the bottom of the last row: for n = 6 this is 5 × 50 + 40 = 290.
    L.geometry.height = (n - 1) * 50 + 40;
    L.step = step;
    L.margin = 0;
    return L;
}

}  // namespace

// Each slot checks one free function of the playback rendering. The data-driven slots run once per
// newRow, with the named _data slot supplying the rows.
class TestPlayback : public QObject {
    Q_OBJECT
private slots:
    // A failed QVERIFY in initTestCase stops the whole run, so no layout or font check below runs
    // without the embedded font.
    void initTestCase() { QVERIFY(RegisterEmbeddedFont()); }

    void winnersHeading_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("prize");
        QTest::addColumn<QString>("heading");
        // Style 0 shows the count and the prize, 1 only the count, 2 only the prize and 3 only the
        // name; an empty prize drops the prize part.
        QTest::newRow("0 with prize") << 0 << "电脑" << "一等奖 (5名,电脑)";
        QTest::newRow("0 without prize") << 0 << "" << "一等奖 (5名)";
        QTest::newRow("1") << 1 << "电脑" << "一等奖 (5名)";
        QTest::newRow("2 with prize") << 2 << "电脑" << "一等奖 (电脑)";
        QTest::newRow("2 without prize") << 2 << "" << "一等奖";
        QTest::newRow("3") << 3 << "电脑" << "一等奖";
    }
    void winnersHeading() {
        QFETCH(int, style);
        QFETCH(QString, prize);
        QFETCH(QString, heading);
        QCOMPARE(WinnersHeading(style, QStringLiteral("一等奖"), 5, prize), heading);
        QCOMPARE(WinnersHeading(0, QStringLiteral("三等奖"), 5, QString()), QStringLiteral("三等奖 (5名)"));
    }

    void participantsHeading() {
        // Style 0 adds the participant count to the fixed caption, and style 1 gives no heading
        // text at all.
        QCOMPARE(ParticipantsHeading(0, 300), QStringLiteral("参选名单 (300名)"));
        QVERIFY(ParticipantsHeading(1, 300).isEmpty());
    }

    // Cells, headings and page height for tables of groups and sizes.
    void layout_data() {
        QTest::addColumn<PlayPageInput>("in");
        QTest::addColumn<std::vector<PlayGroup>>("groups");
        QTest::addColumn<double>("cellWidth");
        QTest::addColumn<double>("cellHeight");
        QTest::addColumn<Rects>("cells");   // in page order, headings included
        QTest::addColumn<Rects>("strips");  // of the first entries, photo names only
        QTest::addColumn<int>("height");
        // Two awards of 3 and 7 in five columns: the gap between them is
        // 2.3 heading gaps; short rows sit in the middle.
        QTest::newRow("text, 3 + 7 in 5 columns")
            << Text(1000, 500, 40, 4, 5) << std::vector<PlayGroup>{{true, 3}, {true, 7}} << 144.9829 << 36.2457
            << Rects{QRect(QPoint(0, 0), QPoint(999, 39)),     QRect(QPoint(214, 70), QPoint(358, 105)),
                     QRect(QPoint(428, 70), QPoint(571, 105)), QRect(QPoint(641, 70), QPoint(785, 105)),
                     QRect(QPoint(0, 175), QPoint(999, 214)),  QRect(QPoint(0, 245), QPoint(144, 280)),
                     QRect(QPoint(214, 245), QPoint(358, 280)), QRect(QPoint(428, 245), QPoint(571, 280)),
                     QRect(QPoint(641, 245), QPoint(785, 280)), QRect(QPoint(855, 245), QPoint(999, 280)),
                     QRect(QPoint(321, 296), QPoint(465, 331)), QRect(QPoint(534, 296), QPoint(678, 331))}
            << Rects{} << 332;
        // No heading (the participants' "无标题"): the page starts with the entries.
        QTest::newRow("text, one column, no heading")
            << Text(800, 400, 0, 5, 1, 2) << std::vector<PlayGroup>{{false, 3}} << 800.0 << 160.0
            << Rects{QRect(0, 0, 800, 160), QRect(0, 192, 800, 160), QRect(0, 384, 800, 160)} << Rects{} << 544;
        // Photos with names over the gap: each strip owns half a gap on either side.
        QTest::newRow("photos with names")
            << Photos(1000, 600, 40, 4, 0.75, 300, true) << std::vector<PlayGroup>{{true, 4}} << 215.5172 << 287.3563
            << Rects{QRect(QPoint(0, 0), QPoint(999, 39)), QRect(QPoint(17, 78), QPoint(232, 364)),
                     QRect(QPoint(267, 78), QPoint(482, 364)), QRect(QPoint(517, 78), QPoint(732, 364)),
                     QRect(QPoint(767, 78), QPoint(982, 364))}
            << Rects{QRect(QPoint(0, 365), QPoint(249, 401)), QRect(QPoint(250, 365), QPoint(499, 401))} << 402;
        // Small imported photos are not blown up beyond 1.5 times their size.
        QTest::newRow("photos at most 1.5 x their size")
            << Photos(1000, 600, 40, 4, 0.75, 100, true) << std::vector<PlayGroup>{{true, 2}} << 112.5 << 150.0
            << Rects{QRect(QPoint(0, 0), QPoint(999, 39)), QRect(QPoint(379, 78), QPoint(490, 227)),
                     QRect(QPoint(509, 78), QPoint(621, 227))}
            << Rects{QRect(QPoint(370, 228), QPoint(499, 246)), QRect(QPoint(500, 228), QPoint(630, 246))} << 247;
        // Wide photos without names: rows further apart by the photos' ratio.
        QTest::newRow("wide photos, no names, 2 + 1")
            << Photos(1000, 600, 30, 3, 1.5, 300, false, 3) << std::vector<PlayGroup>{{true, 2}, {true, 1}}
            << 301.2048 << 200.8032
            << Rects{QRect(QPoint(0, 0), QPoint(999, 29)), QRect(QPoint(175, 58), QPoint(475, 258)),
                     QRect(QPoint(524, 58), QPoint(824, 258)), QRect(QPoint(0, 324), QPoint(999, 353)),
                     QRect(QPoint(349, 382), QPoint(650, 582))}
            << Rects{} << 583;
    }
    // Compares the computed geometry with the row's expected cell size, item rectangles, name
    // strips and total page height.
    void layout() {
        QFETCH(PlayPageInput, in);
        QFETCH(std::vector<PlayGroup>, groups);
        QFETCH(double, cellWidth);
        QFETCH(double, cellHeight);
        QFETCH(Rects, cells);
        QFETCH(Rects, strips);
        QFETCH(int, height);
        const PlayPageGeometry g = LayOutPlayPage(in, groups);
        // The expected sizes are written to four decimals, so a tolerance of 1e-3 accepts them
        // without hard-coding the floating-point result.
        QVERIFY(std::abs(g.cellWidth - cellWidth) < 1e-3);
        QVERIFY(std::abs(g.cellHeight - cellHeight) < 1e-3);
        QCOMPARE(int(g.items.size()), int(cells.size()));
        // QRect(QPoint, QPoint) uses inclusive corners, so QRect(QPoint(0, 0), QPoint(999, 39)) is
        // the full 1000-wide, 40-high heading cell.
        for (int i = 0; i < cells.size(); ++i) QCOMPARE(g.items[size_t(i)].cell, cells[i]);
        int strip = 0;
        for (const PlayPageGeometry::Item& item : g.items) {
            // Headings have no name strip. Only the first strips.size() entries are checked, so a
            // row with an empty list skips the strip check.
            if (item.heading || strip >= strips.size()) continue;
            QCOMPARE(item.strip, strips[strip++]);
        }
        // Fails if the page had fewer entries than the expected strips, which the loop above would
        // otherwise skip silently.
        QCOMPARE(strip, int(strips.size()));
        QCOMPARE(g.height, double(height));
    }

    void step_data() {
        QTest::addColumn<int>("speed");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("photos");
        QTest::addColumn<double>("step");
        // The expected steps follow speed × height / 10000, times 1.5 for photos, with speed
        // capped at 50: 20 × 526 / 10000 = 1.052, 1.052 × 1.5 = 1.578, and 80 behaves like 50,
        // giving 3.7 on 740.
        QTest::newRow("20 on 526") << 20 << 526.0 << false << 1.052;
        QTest::newRow("20 on 526, photos") << 20 << 526.0 << true << 1.578;
        QTest::newRow("5 on 740") << 5 << 740.0 << false << 0.37;
        QTest::newRow("50 on 740") << 50 << 740.0 << false << 3.7;
        QTest::newRow("above 50 is 50") << 80 << 740.0 << false << 3.7;
    }
    void step() {
        QFETCH(int, speed);
        QFETCH(double, height);
        QFETCH(bool, photos);
        QFETCH(double, step);
        // A tight tolerance, because values such as 1.052 are not exact in binary floating point.
        QVERIFY(std::abs(PlayStep(speed, height, photos) - step) < 1e-9);
    }

    // Only with the record's flag, and only when everything fits, does the
    // page start at the top of the area, standing still.
    void start_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("paused");
        // An offset equal to the area's height (500) puts the top of the page at the top of the
        // area; an offset of 0 leaves it just below the area, to scroll in.
        QTest::newRow("fits, flag on") << 7 << true << 500.0 << true;
        QTest::newRow("fits, flag off") << 7 << false << 0.0 << false;
        QTest::newRow("too tall, flag on") << 60 << true << 0.0 << false;
    }
    void start() {
        QFETCH(int, entries);
        QFETCH(bool, flag);
        QFETCH(double, offset);
        QFETCH(bool, paused);
        // The same page as the first layout row, with one award. Seven entries (a heading and two
        // rows) fit in 500 pixels, while sixty, in twelve rows, do not.
        const PlayPageGeometry g = LayOutPlayPage(Text(1000, 500, 40, 4, 5), {{true, entries}});
        const PlayStart s = PlayStartOf(g, 1000, 500, flag);
        QCOMPARE(s.offset, offset);
        QCOMPARE(s.paused, paused);
    }

    // Sub-pixel steps add up; after the last item leaves the top the page
    // comes back from below; a paused page stands.
    void advanceAndWrap() {
        // The ladder's page is 290 high in a 100-high area, so it is fully gone once the offset
        // reaches 390.
        PlayList L = Ladder(6, 100, 1.05);  // page 290 high
        // Each call adds step × factor to the offset, and the fractions are kept: 20 × 1.05 = 21,
        // with no rounding per tick.
        for (int i = 0; i < 20; ++i) AdvancePlayList(L, 1);
        QVERIFY(std::abs(L.offset - 21.0) < 1e-9);
        // The shift is the area height minus the offset, 100 − 21 = 79, which is how far the top
        // of the page still sits below the top of the area.
        QCOMPARE(PageShift(L), 79);
        L.paused = true;
        AdvancePlayList(L, 5);
        QVERIFY(std::abs(L.offset - 21.0) < 1e-9);
        L.paused = false;
        L.step = 10;
        // Jumps close to the end, so that the next two calls (10 × 0.9 and 10 × 0.1) land on 389
        // and then exactly on 390.
        L.offset = 380;
        AdvancePlayList(L, 0.9);  // 389: the last item still shows its bottom line
        QVERIFY(L.offset > 380);
        // At 389 the page top is 289 above the area's top, so only the last item, spanning
        // 250–290, still shows, from −39 to 1: exactly one visible item.
        QCOMPARE(VisibleItems(L).last - VisibleItems(L).first, 1);
        // At 390 = 100 + 290 the offset resets to 0, and the empty range (first == last) shows
        // that nothing is drawn on this tick.
        AdvancePlayList(L, 0.1);  // 390 = area + page: all gone, back to the start
        QCOMPARE(L.offset, 0.0);
        QCOMPARE(VisibleItems(L).first, VisibleItems(L).last);
        // After the wrap the offset is 10, so the first item's top is at 90, inside the 100-high
        // area, and it alone is visible.
        AdvancePlayList(L, 1);
        QCOMPARE(VisibleItems(L).first, 0);
        QCOMPARE(VisibleItems(L).last, 1);
    }

    void visibleItems_data() {
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // Ranges are half-open, [first, last): at offset 0 the page starts at the area's bottom
        // edge, so nothing shows.
        QTest::newRow("below the area") << 0.0 << 0 << 0;
        QTest::newRow("first line coming in") << 5.0 << 0 << 1;
        // At 300 the page top is 200 above the area, so items 4 (0–40) and 5 (50–90) show, and
        // item 6 starts at 100, the area's bottom edge, so it is excluded.
        QTest::newRow("area full") << 300.0 << 4 << 6;
        // At 320 item 4 spans −20 to 20 and still counts, while item 6 (80–120) now reaches into
        // the area, giving [4, 7).
        QTest::newRow("top line half out") << 320.0 << 4 << 7;
        // Twenty items make a page 990 high, so at 1100 (> 100 + 990) the range is empty, starting
        // past the last index.
        QTest::newRow("past the end") << 1100.0 << 20 << 20;
    }
    void visibleItems() {
        QFETCH(double, offset);
        QFETCH(int, first);
        QFETCH(int, last);
        PlayList L = Ladder(20, 100, 1);
        L.offset = offset;
        const PlayRange r = VisibleItems(L);
        QCOMPARE(r.first, first);
        QCOMPARE(r.last, last);
    }

    // The winners' page from the draw state: order, headings, numbering.
    void winnersPage_data() {
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("headings");
        // 特等奖 has no winners and never appears, and heading style 1 (set below) gives name and
        // count only, so each heading reads "name (N名)".
        QTest::newRow("reverse order") << true << "" << QStringList{"三等奖 (12名)", "二等奖 (3名)", "一等奖 (2名)"};
        QTest::newRow("award order") << false << "" << QStringList{"一等奖 (2名)", "二等奖 (3名)", "三等奖 (12名)"};
        // A filter keeps only the named award, so a reverse order has nothing to reorder.
        QTest::newRow("one award, reverse ignored") << true << "二等奖" << QStringList{"二等奖 (3名)"};
    }
    void winnersPage() {
        QFETCH(bool, reverse);
        QFETCH(QString, filter);
        QFETCH(QStringList, headings);
        TempProgram program;
        Application& app = program.app();
        // The 特等奖 award is listed third with no winners, to check that the page leaves out awards
        // with no winners in either order.
        const struct {
            const char16_t* name;
            int quota, winners;
        } awards[] = {{u"一等奖", 8, 2}, {u"二等奖", 120, 3}, {u"特等奖", 1, 0}, {u"三等奖", 20, 12}};
        // A running number gives every winner a distinct name across all awards.
        int next = 0;
        for (const auto& a : awards) {
            Award award{};
            SetFixedText(award.name, QString::fromUtf16(a.name));
            award.quota = a.quota;
            app.awards.push_back(award);
            for (int i = 0; i < a.winners; ++i)
                AddWinner(app.draw.winners, QString::fromUtf16(a.name), MakeEntry(QStringLiteral("中奖者%1").arg(next++)));
        }
        app.playWinnersScreen.reverseOrder = reverse;
        app.playWinnersScreen.headingStyle = 1;
        // A 526-high area; the page's step should then be the 1.052 that step_data gives for speed
        // 20 on 526.
        const QRect area(130, 176, 1105, 526);
        const PlayList L = BuildWinnersPage(app, area, filter);
        QStringList seen;
        for (const PlayItem& item : L.items)
            if (item.heading) seen << item.text;
        QCOMPARE(seen, headings);
        // Numbers restart with every award and are as wide as its quota.
        QMap<QString, QStringList> prefixes;
        QString award;
        // Groups the item prefixes under the award named by the text before the first space of the
        // heading above them.
        for (const PlayItem& item : L.items) {
            if (item.heading) award = item.text.section(u' ', 0, 0);
            else prefixes[award] << item.prefix;
        }
        // The prefix width comes from the award's quota: quota 8 needs one digit, so "(1)", "(2)".
        if (prefixes.contains("一等奖")) QCOMPARE(prefixes["一等奖"], (QStringList{"(1)", "(2)"}));
        // Quota 120 needs three digits, so the numbers are zero-padded to "(001)".
        if (prefixes.contains("二等奖")) QCOMPARE(prefixes["二等奖"], (QStringList{"(001)", "(002)", "(003)"}));
        // Quota 20 needs two digits, and its twelfth winner reads "(12)".
        if (prefixes.contains("三等奖")) QCOMPARE(prefixes["三等奖"].last(), QStringLiteral("(12)"));
        // One heading font for all, fitted into a quarter of the area's height.
        QVERIFY(L.headingLook.font.height <= 0.25 * area.height());
        QVERIFY(L.headingLook.font.width <= area.width());
        QCOMPARE(L.offset, 0.0);
        QVERIFY(!L.paused);
        // A new page starts at offset 0, running, with the step computed from the area's height.
        QVERIFY(std::abs(L.step - 1.052) < 1e-9);
    }

    // Numbered names line up at the left of their column, and each award's
    // column of names sits in the middle of its cells.
    void numberedNamesSitInTheMiddle() {
        TempProgram program;
        Application& app = program.app();
        // Two awards of quota 5: items 0 and 2 are their headings, item 1 is 张三, and items 3–5 are
        // the three winners of 一等奖.
        for (const char16_t* name : {u"特等奖", u"一等奖"}) {
            Award award{};
            SetFixedText(award.name, QString::fromUtf16(name));
            award.quota = 5;
            app.awards.push_back(award);
        }
        AddWinner(app.draw.winners, QStringLiteral("特等奖"), MakeEntry(QStringLiteral("张三")));
        for (const char* n : {"李四", "欧阳晓明", "王五"})
            AddWinner(app.draw.winners, QStringLiteral("一等奖"), MakeEntry(QString::fromUtf8(n)));
        // Keeps award order, so the item indices used below hold.
        app.playWinnersScreen.reverseOrder = 0;
        const PlayList L = BuildWinnersPage(app, QRect(0, 0, 1105, 526), QString());
        QVERIFY(L.leftAligned);
        const QFontMetricsF m(L.listLook.font.font);
        // With one name in the award, its prefixed text should be centred in its cell within 1
        // pixel, measured with the page's list font.
        const PlayItem& single = L.items[1];
        const double middle = single.cell.left() + single.inset + m.horizontalAdvance(single.prefix + single.text) / 2;
        QVERIFY2(std::abs(middle - (single.cell.left() + single.cell.width() / 2.0)) <= 1, qPrintable(QString::number(middle)));
        // All names of one award share one inset, so they line up at the left of the column.
        QCOMPARE(L.items[3].inset, L.items[4].inset);
        QCOMPARE(L.items[3].inset, L.items[5].inset);
        // The column's width is set by its widest name (欧阳晓明), so its inset is smaller than that
        // of the award with only 张三.
        QVERIFY(L.items[3].inset < single.inset);  // the widest name of the award fills more of its cell
    }

    // A long award name shrinks the heading font to the area's width.
    void headingFitsTheWidth() {
        TempProgram program;
        Application& app = program.app();
        Award award{};
        const QString name = QStringLiteral("年度最佳团队贡献奖特别大奖");
        SetFixedText(award.name, name);
        SetFixedText(award.prizeName, QStringLiteral("豪华欧洲双人十日游"));
        award.quota = 3;
        app.awards.push_back(award);
        AddWinner(app.draw.winners, name, MakeEntry(QStringLiteral("张三")));
        app.playWinnersScreen.headingStyle = 0;
        const QRect area(0, 0, 400, 500);
        const PlayList L = BuildWinnersPage(app, area, QString());
        // Heading style 0 gives the name, the count and the prize, so the heading text is much
        // wider than 400 pixels at the record's font size.
        QCOMPARE(L.items.front().text, name + QStringLiteral(" (1名,豪华欧洲双人十日游)"));
        // The shrunk size is kept on the page only, and the record's font size stays as it was.
        QVERIFY(L.headingLook.font.points < app.playWinnersScreen.headingFont.size);
        QVERIFY(L.headingLook.font.width <= area.width());
        // The heading cell's height is the fitted font's height, rounded to whole pixels.
        QCOMPARE(L.items.front().cell.height(), int(std::lround(L.headingLook.font.height)));
    }

    // The record's font sizes hold for its 768-pixel reference canvas; on a
    // taller window the credits grow with it.
    void fontsFollowTheWindow() {
        TempProgram program;
        Application& app = program.app();
        for (int i = 0; i < 20; ++i) app.participants.push_back(MakeEntry(QStringLiteral("张%1").arg(i)));
        // Built on the default play area, which is sized for the 768-high reference canvas, so the
        // record's sizes are used as they are.
        const PlayList small = BuildParticipantsPage(app, app.playParticipantsScreen.areas[kAreaPlay].rect());
        QCOMPARE(small.listLook.font.points, 22.0);
        QCOMPARE(small.headingLook.font.points, 26.0);
        // After the areas are rescaled for a 1920×1080 window, sizes grow by 1080 / 768 and are
        // rounded: 22 → 30.94 → 31 and 26 → 36.56 → 37.
        RescaleAreas(kPlayParticipantsScreen, 1920, 1080);
        const PlayList large = BuildParticipantsPage(app, app.playParticipantsScreen.areas[kAreaPlay].rect());
        QCOMPARE(large.listLook.font.points, 31.0);     // 22 x 1080 / 768
        QCOMPARE(large.headingLook.font.points, 37.0);  // 26 x 1080 / 768
        // Scaling shows up only in the built page's fonts, not in the stored settings.
        QCOMPARE(app.playParticipantsScreen.listFont.size, 22);  // the record keeps its sizes
    }

    void participantsPage_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("sequence");
        QTest::addColumn<bool>("photos");
        QTest::newRow("caption, numbered") << 0 << true << false;
        QTest::newRow("no caption, numbered") << 1 << true << false;
        QTest::newRow("caption, no numbers") << 0 << false << false;
        // A photo shows its participant's name, not its file name.
        QTest::newRow("photos") << 0 << true << true;
    }
    void participantsPage() {
        QFETCH(int, style);
        QFETCH(bool, sequence);
        QFETCH(bool, photos);
        TempProgram program;
        Application& app = program.app();
        app.listSettings.photoMode = photos;
        // With photoMode set, each participant also gets a photo file name; the page must still
        // show the participant's name.
        for (int i = 0; i < 150; ++i) {
            app.participants.push_back(MakeEntry(QStringLiteral("参选者%1").arg(i)));
            if (photos) SetFixedText(app.participants.back().photoFile, QStringLiteral("参选者%1.jpg.lx").arg(i));
        }
        app.playParticipantsScreen.headingStyle = style;
        app.playParticipantsScreen.sequenceShown = sequence;
        const PlayList L = BuildParticipantsPage(app, QRect(130, 176, 1105, 526));
        // Style 0 puts one heading before the 150 entries, and style 1 puts none.
        QCOMPARE(int(L.items.size()), 150 + (style == 0 ? 1 : 0));
        QCOMPARE(L.items.front().heading, style == 0);
        if (style == 0) QCOMPARE(L.items.front().text, QStringLiteral("参选名单 (150名)"));
        const PlayItem& last = L.items.back();
        QCOMPARE(last.text, QStringLiteral("参选者149"));
        QCOMPARE(last.prefix, sequence ? QStringLiteral("(150)") : QString());
        // Numbers are padded to the width of the count: 150 has three digits, so the first is
        // "(001)" and the last "(150)".
        QCOMPARE(L.items[style == 0 ? 1 : 0].prefix, sequence ? QStringLiteral("(001)") : QString());
        // Five columns by default: every row but the last is full.
        QCOMPARE(L.items[size_t(style == 0 ? 5 : 4)].cell.top(), L.items[style == 0 ? 1 : 0].cell.top());
        QVERIFY(L.items[size_t(style == 0 ? 6 : 5)].cell.top() > L.items[style == 0 ? 1 : 0].cell.top());
    }
};

QTEST_MAIN(TestPlayback)
#include "test_playback.moc"
