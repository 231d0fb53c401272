// The main draw screen: what each area shows in each state, the draw
// button's looks, and pixels of the rendered layers. With
// LOTIX_SNAPSHOT_DIR set, the screen is also written as PNGs in every state.
#include <QtTest>

#include <optional>

#include "features/participants/text_import.h"

#include "engine/record_log.h"
#include "media/fonts.h"
#include "model/record_settings.h"
#include "stage_fixture.h"

class TestMainScreen : public QObject {
    Q_OBJECT
private slots:
    // Every pixel test below draws with the embedded font. If registration fails, initTestCase
    // fails and QtTest runs none of the other tests.
    void initTestCase() { QVERIFY(RegisterEmbeddedFont()); }
    void buttonLabel_data();
    void buttonLabel();
    void progressText_data();
    void progressText();
    void buttonShades_data();
    void buttonShades();
    void rollingFontFitsCells_data();
    void rollingFontFitsCells();
    void beforeTheEventAreasStayEmpty();
    void hiddenAreaIsNotDrawn();
    void transparentLogoShowsBackground();
    void buttonLooksFollowTheMouse();
    void buttonClearOfRollingAreaStaysStaticWhileRolling();
    void withdrawnSlotLeavesItsCellEmpty();
    void recordFingerprintOnlyWhenTurnedOn();
    void lastCandidateBlinks();
    void privacyMaskOnlyOnStage();
    void unreadablePhotoShowsPlaceholder();
    void photoCaptionIsTheEntryName();
    void photoCacheBudget();
    void rollingFontWithoutMeasuredLine();
    void columnAlignedListsRollInFixedPitch_data();
    void columnAlignedListsRollInFixedPitch();
    void alignedColumnsLineUpOnTheStage_data();
    void alignedColumnsLineUpOnTheStage();
    void winnerLinesNeverOverlap_data();
    void winnerLinesNeverOverlap();
    void snapshots_data();
    void snapshots();
};

void TestMainScreen::buttonLabel_data() {
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("rolling");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<bool>("further");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("label");
    // The quota is fixed at 5 in buttonLabel, so a drawn count of 2 leaves places and 5 completes
    // the award. The rows show the choice order: before the event one label regardless, rolling
    // ahead of the lock, then places left, then a further award, then the final label when none
    // follows.
    QTest::newRow("before the event") << false << false << 0 << true << true << " 活动开始 ";
    QTest::newRow("rolling") << true << true << 2 << true << true << " 停止滚动 ";
    QTest::newRow("places left") << true << false << 2 << true << false << " 开始滚动 ";
    QTest::newRow("places left, locked") << true << false << 2 << true << true << " 滚动 [锁] ";
    QTest::newRow("complete, next award") << true << false << 5 << true << false << " 下 一 项 ";
    QTest::newRow("complete, next locked") << true << false << 5 << true << true << " 下一项/锁 ";
    QTest::newRow("all done") << true << false << 5 << false << true << " 播放结果 ";
}

void TestMainScreen::buttonLabel() {
    QFETCH(bool, started);
    QFETCH(bool, rolling);
    QFETCH(int, drawn);
    QFETCH(bool, further);
    QFETCH(bool, locked);
    QFETCH(QString, label);
    ButtonState st;
    st.eventStarted = started;
    st.rolling = rolling;
    st.drawn = drawn;
    // Fixed so each row's drawn count decides between places left and a complete award.
    st.quota = 5;
    st.furtherAward = further;
    st.locked = locked;
    QCOMPARE(ButtonLabel(st), label);
}

void TestMainScreen::progressText_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    // Six formats for 3 drawn of 10: formats 0 and 1 give the full sentence, 2 and 3 give the
    // drawn count only, 4 and 5 give the slash form. Each odd format wraps its even neighbour in
    // parentheses.
    QTest::newRow("0") << 0 << "已抽取3名,共10名";
    QTest::newRow("1") << 1 << "(已抽取3名,共10名)";
    QTest::newRow("2") << 2 << "已抽取3名";
    QTest::newRow("3") << 3 << "(已抽取3名)";
    QTest::newRow("4") << 4 << "3/10";
    QTest::newRow("5") << 5 << "(3/10)";
}

void TestMainScreen::progressText() {
    QFETCH(int, format);
    QFETCH(QString, text);
    QCOMPARE(ProgressText(format, 3, 10), text);
}

void TestMainScreen::buttonShades_data() {
    QTest::addColumn<uint32_t>("color");
    // The colours span mid, near-white and near-black, so the three shades must stay apart even
    // where brightening or darkening has little room.
    QTest::newRow("default blue") << ColorRef(0, 128, 255);
    QTest::newRow("very light") << ColorRef(250, 250, 245);
    QTest::newRow("dark") << ColorRef(20, 10, 40);
}

void TestMainScreen::buttonShades() {
    QFETCH(uint32_t, color);
    const ButtonFill normal = ButtonFillFor(color, false, false);
    const ButtonFill hover = ButtonFillFor(color, true, false);
    const ButtonFill held = ButtonFillFor(color, true, true);
    // Pressed with the pointer gone looks like hover, not like held.
    QCOMPARE(ButtonFillFor(color, false, true).top, hover.top);  // held, pointer gone
    // All three states are pairwise distinct, so each shows a change.
    QVERIFY(normal.top != hover.top && hover.top != held.top && normal.top != held.top);
    // The gradient's lower end is the saturated form of its upper end.
    QCOMPARE(normal.bottom, Saturate(normal.top));
}

// Returns the configured rectangle of an area in layer coordinates. The pixel tests use it as the
// region where the layers are compared.
static QRect Area(const Application& app, int area) { return app.mainScreen.areas[area].rect(); }

void TestMainScreen::rollingFontFitsCells_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("awardFontSize");
    QTest::addColumn<bool>("sequence");
    // An award font size of 0 falls back to the rolling style's size. The counts run from one line
    // to 500, numbered and not.
    QTest::newRow("1") << 1 << 0 << false;
    QTest::newRow("20 numbered") << 20 << 0 << true;
    QTest::newRow("200") << 200 << 0 << false;
    QTest::newRow("500 numbered") << 500 << 0 << true;
    QTest::newRow("1 at award size 120") << 1 << 120 << false;
    QTest::newRow("20 at award size 120") << 20 << 120 << false;
}

// The rolling font is the style's (or the award's) size, shrunk once when the
// widest line would not fit its cell; never larger, and below 8 points only
// where rows of 8-point lines would draw over each other.
void TestMainScreen::rollingFontFitsCells() {
    QFETCH(int, count);
    QFETCH(int, awardFontSize);
    QFETCH(bool, sequence);
    StageFixture f(QSize(1366, 768));
    f.app().awards[0].fontSize = awardFontSize;
    f.app().mainScreen.sequenceShown = sequence;
    f.Roll(count);
    const RollLayout L = ComputeRollLayout(f.app(), Area(f.app(), kAreaRolling), 0);
    // The ceiling the rolling font may not exceed: the award's own size when set, otherwise the
    // style's.
    const int size = awardFontSize ? awardFontSize : f.app().mainScreen.rollingStyle.size;
    QVERIFY(L.look.font.points <= size);
    // A line never reaches into the next row; it is below 8 points only
    // where an 8-point one would.
    const double pitch = L.geometry.cellHeight + L.geometry.gapY;
    QVERIFY(L.look.font.lineHeight + InkReach(L.look) <= pitch + 0.5);
    // An 8-point look of the same style is built. A rolling font below 8 points is accepted only
    // when this 8-point line would overflow the pitch.
    const TextLook smallest = MakeTextLook(L.look.style, MakeStyleFont(L.look.style, 8));
    QVERIFY(L.look.font.points >= 8 || smallest.font.lineHeight + InkReach(smallest) > pitch);
    QCOMPARE(L.leftAligned, sequence);
    // The fit in both directions is checked only above the 8-point floor, since at or below it the
    // pitch rule above governs.
    if (L.look.font.points > 8) {
        QVERIFY2(L.look.font.width <= L.geometry.cellWidth + 0.5,
                 qPrintable(QStringLiteral("%1 > %2").arg(L.look.font.width).arg(L.geometry.cellWidth)));
        QVERIFY(L.look.font.lineHeight <= L.geometry.cellHeight + 0.5);
    }
    // The 0.8 factor keeps the shrink from overshooting. A shrunk font must use more than 80
    // percent of the cell's width or of its height.
    if (L.look.font.points < size) {  // shrunk: it fills the cell one way or the other
        QVERIFY(L.look.font.width > 0.8 * L.geometry.cellWidth ||
                L.look.font.lineHeight > 0.8 * L.geometry.cellHeight);
    }
}

// A list without a measured widest line is sized by its longest entry, the
// same as when the line was measured.
void TestMainScreen::rollingFontWithoutMeasuredLine() {
    StageFixture f(QSize(1366, 768));
    // The middle entry, department plus name, is the longest line and drives the size.
    f.SetNames({"张三", "人力资源部 欧阳晓明", "李四"});
    f.Roll(5);
    const RollLayout measured = ComputeRollLayout(f.app(), Area(f.app(), kAreaRolling), 0);
    // Clearing the measured longest line makes the layout find the widest entry on its own. The
    // result must match the measured case.
    SetFixedText(f.app().listSettings.longestLine, QString());
    const RollLayout unmeasured = ComputeRollLayout(f.app(), Area(f.app(), kAreaRolling), 0);
    QCOMPARE(unmeasured.look.font.points, measured.look.font.points);
    // Guards against both layouts agreeing only because they sit at a small floor size.
    QVERIFY(measured.look.font.points > 16);
}

// Lines padded into columns only line up in a fixed-pitch face, and are then
// centred in their cells as whole blocks; other lists are left-aligned when
// numbered, so the numbers line up.
void TestMainScreen::columnAlignedListsRollInFixedPitch_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("firstAlign");
    QTest::addColumn<bool>("alignOn");
    QTest::addColumn<bool>("numbers");
    QTest::addColumn<bool>("aligned");
    // A single left-aligned column does not count as column-aligned, but a single right-aligned
    // one does. Turning alignment off or numbering the list also gives unaligned. Aligned lists
    // get a fixed-pitch face and are not left-aligned.
    QTest::newRow("one left column") << 1 << int(kColumnLeft) << true << false << false;
    QTest::newRow("one right column") << 1 << int(kColumnRight) << true << false << true;
    QTest::newRow("two columns") << 2 << int(kColumnLeft) << true << false << true;
    QTest::newRow("three columns") << 3 << int(kColumnLeft) << true << false << true;
    QTest::newRow("two columns, alignment off") << 2 << int(kColumnLeft) << false << false << false;
    QTest::newRow("two columns of generated numbers") << 2 << int(kColumnLeft) << true << true << false;
}

void TestMainScreen::columnAlignedListsRollInFixedPitch() {
    QFETCH(int, columns);
    QFETCH(int, firstAlign);
    QFETCH(bool, alignOn);
    QFETCH(bool, numbers);
    QFETCH(bool, aligned);
    StageFixture f(QSize(1366, 768));
    // Entries padded with spaces into a department column and a name column.
    f.SetNames({"销售部     张三", "研发中心   欧阳晓明", "IT         Anna Li"});
    ListSettings& list = f.app().listSettings;
    list.columnCount = columns;
    list.columnAlign[0] = firstAlign;
    list.alignColumns = alignOn;
    list.numberList = numbers;
    // The sequence is shown, so the unaligned rows must come out left-aligned.
    f.app().mainScreen.sequenceShown = 1;
    f.Roll(3);
    const RollLayout L = ComputeRollLayout(f.app(), Area(f.app(), kAreaRolling), 0);
    QCOMPARE(ListIsColumnAligned(list), aligned);
    QCOMPARE(L.look.style.fixedPitch != 0, aligned);
    const FontStyle& style = f.app().mainScreen.rollingStyle;
    // The family must be whatever ResolveFamily picks for the style's face and charset with the
    // fixed-pitch flag set exactly when aligned.
    QCOMPARE(L.look.font.family, ResolveFamily(FaceName(style), style.charset, aligned));
    QCOMPARE(L.leftAligned, !aligned);
}

void TestMainScreen::alignedColumnsLineUpOnTheStage_data() {
    QTest::addColumn<QString>("face");  // empty: the shipped default
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("copies");    // of the four lines
    // The copies column multiplies the four sample lines, so 10 copies give 40 rows.
    QTest::newRow("4 lines") << QString() << QSize(1366, 768) << 1;
    QTest::newRow("40 lines") << QString() << QSize(1366, 768) << 10;
    // Small text: grid-fitting must not round the columns apart.
    QTest::newRow("12 lines, 800x500") << QString() << QSize(800, 500) << 3;
    // A stored face name replaces the default rolling face before the import.
    QTest::newRow("stored SimHei, 12 lines, 800x500") << "SimHei" << QSize(800, 500) << 3;
}

// A pasted three-column list, aligned by the import (the default), shown on
// the default stage after a stop: every column starts at the same x in every
// row. Measured on the image: a column's start is the leftmost pixel that
// changes when that column and the ones after it are blanked out.
void TestMainScreen::alignedColumnsLineUpOnTheStage() {
    QFETCH(QString, face);
    QFETCH(QSize, size);
    QFETCH(int, copies);
    StageFixture f(size);
    Application& app = f.app();
    if (!face.isEmpty()) SetFaceName(app.mainScreen.rollingStyle, face);
    // Each column starts with the same character in every row ("王", "8"),
    // so equal starts draw their first ink at equal x.
    TextImportJob job;
    // Each copy appends a different character after 王, the next code point per copy, so every row
    // is a distinct entry. 王 still opens the second column and 8 the third.
    for (int c = 0; c < copies; ++c)
        job.lines << QStringList{"销售部\t王小明\t8001", "研发中心\t王五\t8123456", "IT\t王Anna Li\t80",
                                 "人力资源部\t王欧阳娜娜\t8"}
                         .replaceInStrings(u"王"_qs, u"王"_qs + QChar(u'甲' + c));
    ImportProgress progress;
    const TextImportResult imported = RunTextImport(job, progress);
    QCOMPARE(imported.code, 1);
    // The import writes both the list settings and the participants. The next check confirms it
    // left the list column-aligned.
    ApplyTextImport(job, imported, app.listSettings, app.participants);
    QVERIFY(ListIsColumnAligned(app.listSettings));
    const int rows = int(app.participants.size());
    // Rolling every row and stopping puts each participant into a batch slot. The full rebuild
    // then gives the reference image.
    f.Roll(rows);
    f.Stop();
    f.screen.RebuildAll(app);
    // The dynamic layer is rebuilt for every blanked row below, so the reference must be a copy,
    // not a reference into the layer.
    const QImage full = f.screen.dynamicLayer().copy();
    if (const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        // The data tag names the PNG, with spaces turned into underscores.
        QVERIFY(full.save(QStringLiteral("%1/aligned_columns_%2.png").arg(dir, QTest::currentDataTag()).replace(' ', '_')));
    }
    const RollLayout& L = f.screen.rollLayout();
    QVERIFY(L.valid);
    // The cell rectangles are relative to the rolling area. This offset moves them into layer
    // coordinates.
    const QPoint origin = Area(app, kAreaRolling).topLeft();

    // Per row, the leftmost x (from its cell's left edge) that changes when
    // the text from column start on is blanked; nullopt when nothing does.
    auto starts = [&](auto columnStart) {
        std::vector<std::optional<int>> xs;
        for (int k = 0; k < rows; ++k) {
            const QString text = EntryText(app.participants[size_t(k)]);
            // Character index where the probed column starts in this row's text.
            const int from = int(columnStart(text));
            // Blanks as wide as what they replace, so the line keeps its width.
            QString blanked = text.left(from);
            // Each blanked character becomes as many spaces as ColumnCellWidth counts for it. The
            // padded line then keeps its cell width, and the layout should not shift the earlier
            // columns.
            for (int i = from; i < text.size(); ++i) blanked += QString(ColumnCellWidth(text.mid(i, 1)), u' ');
            // Only row k is altered, then the dynamic layer is redrawn. The next statement puts
            // participant k back so the following rows compare against unchanged neighbours.
            SetFixedText(app.draw.batch[size_t(k)].text, blanked);
            f.screen.RebuildDynamic(app);
            app.draw.batch[size_t(k)] = app.participants[size_t(k)];
            const QImage& cut = f.screen.dynamicLayer();
            const QRect cell = L.geometry.cells[size_t(k)].translated(origin);
            // The band covers the full image width over this row's cell height, clipped to the
            // image, so ink spilling past the cell is still seen.
            const QRect band = QRect(0, cell.top(), full.width(), cell.height()) & full.rect();
            std::optional<int> left;
            // Columns are scanned left to right and each column top to bottom. The first differing
            // pixel therefore gives the leftmost changed x, stored relative to the cell's left
            // edge.
            for (int x = band.left(); x <= band.right() && !left; ++x)
                for (int y = band.top(); y <= band.bottom() && !left; ++y)
                    if (full.pixel(x, y) != cut.pixel(x, y)) left = x - cell.left();
            xs.push_back(left);
        }
        return xs;
    };
    // The second column starts at 王. The third starts at the first 8 after it, since the names
    // hold no 8.
    const auto second = starts([](const QString& t) { return t.indexOf(u'王'); });
    const auto third = starts([](const QString& t) { return t.indexOf(u'8', t.indexOf(u'王')); });
    for (int k = 0; k < rows; ++k) {
        const auto& s2 = second[size_t(k)];
        const auto& s3 = third[size_t(k)];
        // Both starts must be found, and the third column must lie right of the second.
        QVERIFY(s2 && s3 && *s3 > *s2);
        // Each row's column starts must be within one pixel of the first row's.
        QVERIFY2(std::abs(*s2 - *second[0]) <= 1 && std::abs(*s3 - *third[0]) <= 1,
                 qPrintable(QStringLiteral("row %1 of %2: columns at %3, %4; row 1 at %5, %6 (%7)")
                                .arg(k + 1).arg(rows).arg(*s2).arg(*s3).arg(*second[0]).arg(*third[0])
                                .arg(L.look.font.family)));
    }
}

void TestMainScreen::winnerLinesNeverOverlap_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("columns");  // the award's fixed columns, 0 = automatic
    // Sizes go down to 600x400 and counts up to 300. One row fixes two columns for the award.
    QTest::newRow("800x500, 2") << QSize(800, 500) << 2 << 0;
    QTest::newRow("800x500, 10") << QSize(800, 500) << 10 << 0;
    QTest::newRow("600x400, 10") << QSize(600, 400) << 10 << 0;
    QTest::newRow("600x400, 40") << QSize(600, 400) << 40 << 0;
    QTest::newRow("600x400, 20 in 2 columns") << QSize(600, 400) << 20 << 2;
    QTest::newRow("1366x768, 20") << QSize(1366, 768) << 20 << 0;
    // No column count gives rows that hold the smallest size: smaller still.
    QTest::newRow("600x400, 300") << QSize(600, 400) << 300 << 0;
}

// A list with one entry far longer than the rest (a whole pasted
// spreadsheet line) and the winners on the stage after a stop, down to the
// window's smallest size: no two winners' lines draw over each other, the
// long one gives way. Each line's ink is found by drawing it alone.
void TestMainScreen::winnerLinesNeverOverlap() {
    QFETCH(QSize, size);
    QFETCH(int, count);
    QFETCH(int, columns);
    StageFixture f(size);
    Application& app = f.app();
    // 300 sample names, with the second one replaced by a very long mixed-script line.
    QStringList names = SampleNames(300);
    names[1] = QStringLiteral(
        "市场营销与品牌推广中心 华东大区 上海分公司 大客户部 高级客户经理 欧阳娜娜 "
        "Shanghai Pudong Zhangjiang Hi-Tech Park No.1001 8F");
    f.SetNames(names);
    app.awards[0].columns = columns;
    f.Roll(count);
    f.Stop();
    f.screen.RebuildAll(app);
    if (const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        QVERIFY(f.screen.dynamicLayer().save(
            QStringLiteral("%1/long_entry_%2.png").arg(dir, QTest::currentDataTag()).replace(' ', '_')));
    }
    // Blanks every batch slot except the one given, which gets participant k. Passing -1 blanks
    // them all and gives the empty reference.
    auto drawOnly = [&](int shown) {
        for (int k = 0; k < count; ++k)
            app.draw.batch[size_t(k)] = k == shown ? app.participants[size_t(k)] : MakeEntry(QString());
        f.screen.RebuildDynamic(app);
        // Copied because the next call rebuilds the same layer.
        return f.screen.dynamicLayer().copy();
    };
    const QImage none = drawOnly(-1);
    std::vector<QRect> inks;
    for (int k = 0; k < count; ++k) {
        const QImage alone = drawOnly(k);
        QRect ink;
        // Each scanline is compared from both ends to find the first and last changed pixel. The
        // changed span is united into one bounding box per winner.
        for (int y = 0; y < none.height(); ++y) {
            const QRgb* a = reinterpret_cast<const QRgb*>(alone.constScanLine(y));
            const QRgb* b = reinterpret_cast<const QRgb*>(none.constScanLine(y));
            int left = 0, right = none.width() - 1;
            while (left <= right && a[left] == b[left]) ++left;
            while (right >= left && a[right] == b[right]) --right;
            if (left <= right) ink |= QRect(left, y, right - left + 1, 1);
        }
        // Every winner must leave ink; an empty box would let the overlap check pass without
        // testing anything.
        QVERIFY2(!ink.isEmpty(), qPrintable(QString::number(k)));
        inks.push_back(ink);
    }
    // Every pair of bounding boxes is checked. Since boxes are at least as large as the ink,
    // disjoint boxes mean no line touches another.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            QVERIFY2(!inks[size_t(i)].intersects(inks[size_t(j)]),
                     qPrintable(QStringLiteral("winners %1 and %2 overlap: %3,%4 %5x%6 and %7,%8 %9x%10")
                                    .arg(i + 1).arg(j + 1)
                                    .arg(inks[size_t(i)].x()).arg(inks[size_t(i)].y())
                                    .arg(inks[size_t(i)].width()).arg(inks[size_t(i)].height())
                                    .arg(inks[size_t(j)].x()).arg(inks[size_t(j)].y())
                                    .arg(inks[size_t(j)].width()).arg(inks[size_t(j)].height())));
}

// Whether any pixel of rect differs between two layers.
static bool Differs(const QImage& a, const QImage& b, const QRect& rect) {
    // Only a's bounds clip the rectangle, so b must be at least as large as a.
    const QRect r = rect & a.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return true;
    return false;
}


void TestMainScreen::beforeTheEventAreasStayEmpty() {
    StageFixture f(QSize(1366, 768));
    f.screen.RebuildAll(f.app());
    const QImage& bg = f.screen.backgroundLayer();
    const QImage& dyn = f.screen.dynamicLayer();
    // Before the event the award, prize, picture, progress and rolling areas draw nothing over the
    // background.
    for (int area : {kAreaRolling, kAreaAwardName, kAreaPrizeName, kAreaPrizePicture, kAreaProgress})
        QVERIFY2(!Differs(bg, dyn, Area(f.app(), area)), qPrintable(QString::number(area)));
    // The title, subtitle, logo and button draw something over the background before the event.
    for (int area : {kAreaTitle, kAreaSubtitle, kAreaLogo, kAreaButton})
        QVERIFY2(Differs(bg, dyn, Area(f.app(), area)), qPrintable(QString::number(area)));
    // The edit mode shows every area, empty ones by their placeholders.
    f.app().editMode = 1;
    // In edit mode the same empty areas draw placeholders over the background.
    f.screen.RebuildAll(f.app());
    for (int area : {kAreaRolling, kAreaAwardName, kAreaPrizeName, kAreaPrizePicture, kAreaProgress})
        QVERIFY2(Differs(bg, f.screen.dynamicLayer(), Area(f.app(), area)), qPrintable(QString::number(area)));
    if (const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR"); !dir.isEmpty())
        f.screen.dynamicLayer().save(dir + "/00_edit_mode_1366x768.png");
    f.app().editMode = 0;
    // Once started, the award's texts appear.
    f.Roll(0, false);
    f.screen.RebuildAll(f.app());
    for (int area : {kAreaAwardName, kAreaPrizeName, kAreaProgress})
        QVERIFY(Differs(bg, f.screen.dynamicLayer(), Area(f.app(), area)));
}

void TestMainScreen::hiddenAreaIsNotDrawn() {
    StageFixture f(QSize(1366, 768));
    // Zero in shown hides an area. Title and button are hidden here.
    f.app().mainScreen.shown[kAreaTitle] = 0;
    f.app().mainScreen.shown[kAreaButton] = 0;
    f.screen.RebuildAll(f.app());
    QVERIFY(!Differs(f.screen.backgroundLayer(), f.screen.dynamicLayer(), Area(f.app(), kAreaTitle)));
    QVERIFY(!Differs(f.screen.backgroundLayer(), f.screen.dynamicLayer(), Area(f.app(), kAreaButton)));
    // A hidden button reports an empty rectangle.
    QVERIFY(f.screen.ButtonRect(f.app()).isEmpty());
}

void TestMainScreen::transparentLogoShowsBackground() {
    StageFixture f(QSize(1366, 768));
    // A logo that is transparent but for a small square in its centre.
    QImage logo(200, 200, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter(&logo).fillRect(QRect(80, 80, 40, 40), Qt::blue);
    // The logo is written into the main screen's logo folder and then reloaded into the screen's
    // pictures.
    QVERIFY(logo.save(f.app().paths.screenLogos[kMainScreen] + "/Logo.png"));
    LoadMainScreenPictures(f.app(), f.screen.pictures());
    f.screen.RebuildAll(f.app());
    // Reproduces where the logo lands in its area, right and top aligned, with the arguments the
    // screen is expected to use.
    const QRect drawn = FitPictureRect(QSize(200, 200), Area(f.app(), kAreaLogo), 2.5, kAlignRight, kAlignTop);
    // A quarter of the way into the drawn rectangle maps to logo pixel 50 of 200. That lies
    // outside the opaque square at 80 to 120, so the background must show through there.
    const QPoint clear = drawn.topLeft() + QPoint(drawn.width() / 4, drawn.height() / 4);
    QCOMPARE(f.screen.staticLayer().pixel(clear), f.screen.backgroundLayer().pixel(clear));
    QCOMPARE(QColor(f.screen.staticLayer().pixel(drawn.center())), QColor(Qt::blue));
}

void TestMainScreen::buttonLooksFollowTheMouse() {
    StageFixture f(QSize(1366, 768));
    f.screen.RebuildAll(f.app());
    const QRect r = f.screen.ButtonRect(f.app());
    // At 10 percent across and 20 percent down, the probe sits on the fill, away from the centred
    // label.
    const QPoint probe(r.left() + r.width() / 10, r.top() + r.height() / 5);  // clear of the label
    const QRgb normal = f.screen.dynamicLayer().pixel(probe);
    // SetButtonMouse returns true when the state changes. RefreshButton then redraws only the
    // button.
    QVERIFY(f.screen.SetButtonMouse(true, false));
    f.screen.RefreshButton(f.app());
    const QRgb hover = f.screen.dynamicLayer().pixel(probe);
    QVERIFY(f.screen.SetButtonMouse(true, true));
    f.screen.RefreshButton(f.app());
    const QRgb held = f.screen.dynamicLayer().pixel(probe);
    QVERIFY(normal != hover && hover != held && normal != held);
    // Repeating the held state is no change, so it reports false.
    QVERIFY(!f.screen.SetButtonMouse(true, true));
    // The fill runs from the face shade at the top towards its saturated form.
    f.screen.SetButtonMouse(false, false);
    f.screen.RefreshButton(f.app());
    // Sampled two pixels below the top edge at one sixth of the width (half minus a third), clear
    // of the label.
    const QColor top(f.screen.dynamicLayer().pixel(r.left() + r.width() / 2 - r.width() / 3, r.top() + 2));
    const QColor face = ToQColor(ButtonFillFor(f.app().mainScreen.buttonColor, false, false).top);
    // The sum of channel differences is kept under 30. This allows for the gradient having begun
    // and for edge smoothing.
    QVERIFY2(qAbs(top.red() - face.red()) + qAbs(top.green() - face.green()) + qAbs(top.blue() - face.blue()) < 30,
             qPrintable(top.name() + " " + face.name()));
}

void TestMainScreen::buttonClearOfRollingAreaStaysStaticWhileRolling() {
    StageFixture f(QSize(1366, 768));
    f.Roll(5);
    f.screen.RebuildAll(f.app());
    const QRect button = Area(f.app(), kAreaButton);
    // While rolling, a button clear of the rolling area is painted into the static layer. The
    // dynamic layer adds nothing over it.
    QVERIFY(Differs(f.screen.backgroundLayer(), f.screen.staticLayer(), button));
    QVERIFY(!Differs(f.screen.staticLayer(), f.screen.dynamicLayer(), button));
    // Overlapping the rolling area, it is drawn with the names every tick.
    f.app().mainScreen.areas[kAreaButton] = f.app().mainScreen.areas[kAreaRolling];
    f.app().mainScreen.areas[kAreaButton].bottom = f.app().mainScreen.areas[kAreaButton].top + 50;
    f.screen.RebuildAll(f.app());
    QVERIFY(!Differs(f.screen.backgroundLayer(), f.screen.staticLayer(), Area(f.app(), kAreaButton)));
}

void TestMainScreen::withdrawnSlotLeavesItsCellEmpty() {
    StageFixture f(QSize(1366, 768));
    f.Roll(5);
    f.Stop();
    // The second winner withdrawn: out of the winners, the slot marked.
    RemoveEntry(f.app().draw.winners[0].entries, f.app().draw.batch[1]);
    f.app().draw.slotWithdrawn[1] = 1;
    f.screen.RebuildAll(f.app());
    const RollGeometry& g = f.screen.rollLayout().geometry;
    // The layout still has five cells; the withdrawn slot keeps its place.
    QCOMPARE(int(g.cells.size()), 5);
    const QPoint at = Area(f.app(), kAreaRolling).topLeft();
    // The withdrawn cell draws nothing over the static layer, while the other four show their
    // winners.
    QVERIFY(!Differs(f.screen.staticLayer(), f.screen.dynamicLayer(), g.cells[1].translated(at)));
    for (int k : {0, 2, 3, 4})
        QVERIFY(Differs(f.screen.staticLayer(), f.screen.dynamicLayer(), g.cells[size_t(k)].translated(at)));
}

// The record's fingerprint sits in the lower right corner after a stop, only
// with the setting on, and never during a roll (every tick repaints).
void TestMainScreen::recordFingerprintOnlyWhenTurnedOn() {
    const QSize size(1366, 768);
    StageFixture f(size);
    f.Roll(5);
    f.Stop();
    // Starting a record session gives a non-empty fingerprint. ResetRecordSession at the end
    // clears this shared session for later tests.
    RecordEventStart();
    QVERIFY(!RecordFingerprint().isEmpty());
    // A 500 by 60 strip in the lower right corner of the screen.
    const QRect corner(size.width() - 500, size.height() - 60, 500, 60);
    auto cornerNow = [&](bool on, bool rolling) {
        // A null image is returned when the setting cannot be changed. The check on the off image
        // catches this.
        if (!SetShowRecordFingerprint(on)) return QImage();
        f.app().rolling = rolling ? 1 : 0;
        f.screen.RebuildAll(f.app());
        return f.screen.dynamicLayer().copy(corner);
    };
    const QImage off = cornerNow(false, false);
    QVERIFY(!off.isNull());
    // After a stop, turning the setting on changes the corner.
    QVERIFY(cornerNow(true, false) != off);
    if (const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR"); !dir.isEmpty())
        f.screen.dynamicLayer().save(dir + QStringLiteral("/stage_record_fingerprint.png"));
    // While rolling, the corner is the same with the setting on or off.
    QCOMPARE(cornerNow(true, true), cornerNow(false, true));
    ResetRecordSession();
}

// Top row of the rolling area where the dynamic layer differs from the static one.
static int InkTop(const MainScreen& s, const QRect& area) {
    // Scans one-pixel rows top down and returns the first row where the layers differ, or -1 when
    // none does.
    for (int y = area.top(); y <= area.bottom(); ++y)
        if (Differs(s.staticLayer(), s.dynamicLayer(), QRect(area.left(), y, area.width(), 1))) return y;
    return -1;
}

void TestMainScreen::lastCandidateBlinks() {
    StageFixture f(QSize(1366, 768));
    f.Roll(1);
    // Only one candidate left in the draw.
    f.app().draw.candidates.resize(1);
    const QRect area = Area(f.app(), kAreaRolling);
    f.screen.RebuildAll(f.app());
    const int first = InkTop(f.screen, area);
    f.screen.RebuildDynamic(f.app());
    const int second = InkTop(f.screen, area);
    QVERIFY(first >= 0 && second >= 0);
    // Two rebuilds in a row move the name's top ink by exactly 6 rows.
    QCOMPARE(qAbs(first - second), 6);
    // With more candidates the name stays put.
    f.app().draw.candidates = f.app().participants;
    f.screen.RebuildDynamic(f.app());
    const int third = InkTop(f.screen, area);
    f.screen.RebuildDynamic(f.app());
    QCOMPARE(InkTop(f.screen, area), third);
}

void TestMainScreen::privacyMaskOnlyOnStage() {
    StageFixture f(QSize(1366, 768));
    f.SetNames({QStringLiteral("13812345678"), QStringLiteral("13987654321")});
    f.app().mainScreen.privacyOn = 1;
    f.app().mainScreen.privacyStart = 4;
    f.app().mainScreen.privacyCount = 4;
    f.app().mainScreen.sequenceShown = 1;
    QCOMPARE(SlotText(f.app().mainScreen, EntryText(f.app().participants[0]), 1, 2, false),
             QStringLiteral("(01)138****5678"));
    // Masking affects only the displayed text; the stored entry keeps all its digits.
    QCOMPARE(EntryText(f.app().participants[0]), QStringLiteral("13812345678"));
    // Numbers that differ only in hidden positions look the same on stage.
    f.app().mainScreen.privacyCount = 8;
    f.app().mainScreen.sequenceShown = 0;
    f.Roll(1);
    f.screen.RebuildAll(f.app());
    const QRect area = Area(f.app(), kAreaRolling);
    const QImage masked = f.screen.dynamicLayer().copy(area);
    f.app().draw.batch[0] = MakeEntry(QStringLiteral("13899999999"));
    f.screen.RebuildDynamic(f.app());
    QCOMPARE(f.screen.dynamicLayer().copy(area), masked);
    f.app().mainScreen.privacyOn = 0;
    f.screen.RebuildAll(f.app());
    // With the mask off the original digits show, so the image differs.
    QVERIFY(f.screen.dynamicLayer().copy(area) != masked);
}

void TestMainScreen::unreadablePhotoShowsPlaceholder() {
    StageFixture f(QSize(1366, 768));
    Application& app = f.app();
    app.listSettings.photoMode = 1;
    app.listSettings.lineWidthRatio = 0.75;
    QDir().mkpath(app.paths.photos);
    QStringList names = {"张三.jpg", "李四.jpg", "broken.jpg"};
    QVERIFY(SamplePortrait(0).save(app.paths.photos + "/" + names[0]));
    QVERIFY(SamplePortrait(1).save(app.paths.photos + "/" + names[1]));
    QFile bad(app.paths.photos + "/" + names[2]);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // The third photo file holds bytes that are not an image.
    bad.write("not a picture at all");
    bad.close();
    f.SetNames({"张三", "李四", "broken"});
    for (int i = 0; i < 3; ++i) SetFixedText(app.participants[size_t(i)].photoFile, names[i]);
    // The cache is sized for these participants at the photo size. freeMemory is stubbed to 8 GiB
    // so the host's free memory does not limit it.
    f.screen.photoCache().Prepare(app.participants, app.listSettings.photoSize);
    f.screen.photoCache().freeMemory = [] { return qint64(8) << 30; };
    f.Roll(3);
    f.screen.RebuildAll(f.app());
    const RollGeometry& g = f.screen.rollLayout().geometry;
    // One strip per rolled entry.
    QCOMPARE(int(g.strips.size()), 3);
    const QPoint at = Area(app, kAreaRolling).topLeft();
    // The placeholder takes the broken photo's cell; the good photos are cached.
    const QRect cell = g.cells[2].translated(at);
    QVERIFY(Differs(f.screen.staticLayer(), f.screen.dynamicLayer(), cell));
    // The readable photo was cached; the broken one was not.
    QVERIFY(f.screen.photoCache().Find(app.participants[0].textHash, names[0]) != nullptr);
    QVERIFY(f.screen.photoCache().Find(app.participants[2].textHash, names[2]) == nullptr);
    // The photo fills its cell: its centre shows the portrait's backdrop colour family.
    const QColor centre(f.screen.dynamicLayer().pixel(g.cells[0].translated(at).topLeft() + QPoint(g.cells[0].width() / 10, g.cells[0].height() / 10)));
    QCOMPARE(centre.hsvHue() / 10, SamplePortrait(0).pixelColor(30, 40).hsvHue() / 10);
}

// Under a photo stands the participant's name, the line the font was fitted
// to; the photo's file name ("张三.jpg" of "张三.jpg.lx") would be wider.
void TestMainScreen::photoCaptionIsTheEntryName() {
    StageFixture f(QSize(1366, 768));
    Application& app = f.app();
    app.listSettings.photoMode = 1;
    app.listSettings.lineWidthRatio = 0.75;
    QDir().mkpath(app.paths.photos);
    for (const QString& file : {"张三.jpg.lx", "x.png.lx"})
        QVERIFY(SamplePortrait(0).save(app.paths.photos + "/" + file, "JPG"));
    f.SetNames({"张三", "李四"});
    f.Roll(1, false);
    const RollGeometry* g = nullptr;
    // Puts the given text and photo file into slot 0. It discards the layout so the font is
    // refitted, rebuilds, and returns the strip in layer coordinates. It also leaves g pointing at
    // the new geometry.
    auto strip = [&](const QString& text, const QString& file) {
        app.draw.batch[0] = MakeEntry(text);
        SetFixedText(app.draw.batch[0].photoFile, file);
        f.screen.DiscardRollLayout();
        f.screen.RebuildAll(app);
        g = &f.screen.rollLayout().geometry;
        return f.screen.dynamicLayer().copy(g->strips[0].translated(Area(app, kAreaRolling).topLeft()));
    };
    const QImage named = strip("张三", "张三.jpg.lx");
    // The strip draws something over the static layer.
    QVERIFY(Differs(named, f.screen.staticLayer().copy(g->strips[0].translated(Area(app, kAreaRolling).topLeft())),
                    named.rect()));
    // The same text under another file name gives the same pixels, so the caption comes from the
    // entry text.
    QCOMPARE(strip("张三", "x.png.lx"), named);
    // Another name with the same photo changes the strip.
    QVERIFY(strip("李四", "张三.jpg.lx") != named);
}

void TestMainScreen::photoCacheBudget() {
    std::vector<ParticipantEntry> people;
    for (const QString& n : SampleNames(20)) {
        people.push_back(MakeEntry(n));
        SetFixedText(people.back().photoFile, n + ".jpg");
    }
    PhotoCache cache;
    // The cache holds three slots here, as the budget allows.
    cache.Prepare(people, 10000);  // 400 MB each: three fit in 1200 MB
    QCOMPARE(cache.slotCount(), 3);
    cache.Clear();
    // At photo size 300 all 20 people get a slot.
    cache.Prepare(people, 300);
    QCOMPARE(cache.slotCount(), 20);
    auto picture = std::make_unique<Picture>();
    picture->image = SamplePortrait(1).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // With 500 MiB free the offer is refused.
    cache.freeMemory = [] { return qint64(500) << 20; };
    QVERIFY(!cache.Offer(people[4].textHash, "李强.JPG", picture));  // memory short
    cache.freeMemory = [] { return qint64(4) << 30; };
    // Offered under the upper-cased file name, the photo is taken: the owning pointer is emptied.
    // It is then found under the original spelling.
    QVERIFY(cache.Offer(people[4].textHash, FixedText(people[4].photoFile).toUpper(), picture));
    QVERIFY(!picture);
    QVERIFY(cache.Find(people[4].textHash, FixedText(people[4].photoFile)) != nullptr);
    // Person 5 was never offered, so nothing is found.
    QVERIFY(cache.Find(people[5].textHash, FixedText(people[5].photoFile)) == nullptr);
}

void TestMainScreen::snapshots_data() {
    QTest::addColumn<QSize>("size");
    // Each state is drawn at two common screen sizes.
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

// Every state of the screen; each must have drawn something into its rolling
// area (or, before the event, nothing there).
void TestMainScreen::snapshots() {
    QFETCH(QSize, size);
    const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR");
    if (!dir.isEmpty()) QDir().mkpath(dir);
    StageFixture f(size);
    Application& app = f.app();
    const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    // Rebuilds all layers and requires the rolling area to differ from the static layer exactly
    // when rollingAreaDrawn. The image is saved only with the snapshot directory set.
    auto shot = [&](const QString& name, bool rollingAreaDrawn) {
        f.screen.RebuildAll(app);
        QCOMPARE(Differs(f.screen.staticLayer(), f.screen.dynamicLayer(), Area(app, kAreaRolling)),
                 rollingAreaDrawn);
        if (!dir.isEmpty()) QVERIFY(f.screen.dynamicLayer().save(dir + "/" + name + "_" + tag + ".png"));
    };
    // A synthetic prize picture on a transparent background, used from the idle state on.
    QImage prize(600, 450, QImage::Format_ARGB32_Premultiplied);
    prize.fill(Qt::transparent);
    {
        QPainter p(&prize);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, 450);
        g.setColorAt(0, QColor(70, 70, 80));
        g.setColorAt(1, QColor(20, 20, 28));
        p.setBrush(g);
        p.setPen(QPen(QColor(200, 200, 210), 6));
        p.drawRoundedRect(QRectF(190, 20, 220, 410), 30, 30);
        p.setBrush(QColor(40, 90, 160));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(205, 60, 190, 330), 10, 10);
    }
    shot("01_before_event", false);
    // Started with nobody drawn, the award texts and prize show, but the rolling area stays empty.
    f.Roll(0, false);
    app.prizePicture = prize;
    shot("02_idle", false);
    for (int n : {1, 20, 200}) {
        f.app().awards[0].perDraw = n;
        f.Roll(n);
        // The count is padded to three digits, giving names such as 03_rolling_001.
        shot(QStringLiteral("03_rolling_%1").arg(n, 3, 10, QChar('0')), true);
    }
    app.mainScreen.sequenceShown = 1;
    f.Roll(10);
    f.Stop();
    shot("04_results_numbered", true);
    // Switches the numbered results to the ordinal sequence style with spacing.
    app.mainScreen.sequenceStyle = 1;
    app.mainScreen.sequenceSpace = 1;
    shot("05_results_ordinal", true);
    app.mainScreen.sequenceShown = 0;
    // Earlier winners are cleared before the list is replaced with phone numbers.
    app.draw.winners.clear();
    f.SetNames({"13812345678", "13987654321", "15011112222", "18622223333", "17733334444", "13655556666"});
    app.mainScreen.privacyOn = 1;
    app.mainScreen.privacyStart = 4;
    app.mainScreen.privacyCount = 4;
    f.Roll(6);
    shot("06_privacy", true);
    app.mainScreen.privacyOn = 0;
    f.SetNames(SampleNames(3));
    f.Roll(1);
    app.draw.candidates.resize(1);
    // Taken twice because consecutive rebuilds with one candidate draw the name at different
    // heights.
    shot("07_last_candidate_a", true);
    shot("07_last_candidate_b", true);
    // Styled: outline and gradient on the rolling names.
    f.SetNames(SampleNames(300));
    app.mainScreen.rollingStyle.outline = 1;
    app.mainScreen.rollingStyle.outlineLevel = 2;
    app.mainScreen.rollingStyle.outlineColor = ColorRef(120, 20, 0);
    app.mainScreen.rollingStyle.gradient = 1;
    f.Roll(20);
    shot("08_rolling_styled_020", true);
    // Undoes the styling, resets the main screen and rescales the areas back to this size.
    app.mainScreen.rollingStyle = app.mainScreen.awardStyle;
    ResetMainScreen(app.mainScreen);
    RescaleAreas(kMainScreen, size.width(), size.height());
    // Department, name and number in aligned columns, padded in character cells.
    {
        const QStringList depts = {"销售部", "研发中心", "人力资源部", "市场部", "IT"};
        const QStringList people = {"张三", "欧阳晓明", "李四", "Anna Li", "王五"};
        auto pad = [](const QString& t, int cells) {
            // Pads to the given cell count. For example, IT padded to 10 cells gets as many spaces
            // as 10 minus its ColumnCellWidth.
            return t + QString(cells - ColumnCellWidth(t), u' ');
        };
        QStringList lines;
        for (int i = 0; i < 20; ++i)
            lines << pad(depts[i % 5], 10) + u' ' + pad(people[(i * 3) % 5], 8) + u' ' +
                         QString::number(1001 + i);
        f.SetNames(lines);
        app.listSettings.columnCount = 3;
        app.draw.winners.clear();
        f.Roll(12);
        f.Stop();
        shot("11_columns", true);
        app.draw.winners.clear();
        app.listSettings.columnCount = 0;
    }
    // Photos with their names: the shipped demonstration photos, laid out as
    // an import leaves them (张伟.jpg as 张伟.jpg.lx, the entry's text 张伟).
    app.listSettings.photoMode = 1;
    app.listSettings.photoSize = 300;
    QDir().mkpath(app.paths.photos);
    // The demonstration photos are located through the source directory variable. At least 40 are
    // required.
    const QDir demo(qEnvironmentVariable("LOTIX_SOURCE_DIR") + "/dist/Lotix_8x_res/演示照片");
    const QFileInfoList photos = demo.entryInfoList(QDir::Files, QDir::Name);
    QVERIFY(photos.size() >= 40);
    QStringList people;
    double across = 0, down = 0;
    // A portrait photo adds its height to width ratio, capped at 2, to down and 1 to across; a
    // landscape photo does the reverse. For example, 300x400 adds 1 across and about 1.33 down.
    // across over down becomes the line width ratio.
    for (const QFileInfo& photo : photos) {
        // Copied with a .lx suffix, as an import leaves them.
        QVERIFY(QFile::copy(photo.filePath(), app.paths.photos + "/" + photo.fileName() + ".lx"));
        people << photo.completeBaseName();
        const QSize size = QImage(photo.filePath()).size();
        if (size.width() < size.height()) {
            down += std::min(2.0, double(size.height()) / size.width());
            across += 1;
        } else {
            across += std::min(2.0, double(size.width()) / size.height());
            down += 1;
        }
    }
    app.listSettings.lineWidthRatio = across / down;
    f.SetNames(people);
    // Participant i gets photo i. This relies on SetNames keeping the photos' name order.
    for (int i = 0; i < photos.size(); ++i)
        SetFixedText(app.participants[size_t(i)].photoFile, photos[i].fileName() + ".lx");
    f.screen.photoCache().Prepare(app.participants, app.listSettings.photoSize);
    f.Roll(1);
    shot("09_photo_1", true);
    f.Roll(int(photos.size()));
    shot("09_photos_rolling_all", true);
    // Twelve are drawn and stopped, then the results are shown numbered.
    f.Roll(12, false);
    f.Stop();
    app.mainScreen.sequenceShown = 1;
    shot("10_photos_12_results", true);
}

QTEST_MAIN(TestMainScreen)
#include "test_main_screen.moc"
