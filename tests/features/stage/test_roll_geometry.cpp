// The numbers the audience sees in the rolling area: column count, cell
// sizes, sequence prefixes, the privacy mask and the numbering of slots.
#include <QtTest>

#include "features/rendering/roll_geometry.h"

class TestRollGeometry : public QObject {
    Q_OBJECT
private slots:
    void columnSearch_data();
    void columnSearch();
    void equalWidthKeepsFewerColumns();
    void flatCellsMakeRoomForALine_data();
    void flatCellsMakeRoomForALine();
    void singleNameFillsTheArea();
    void blockPlacement();
    void photoCellsAndStrips();
    void photoLimitedByNominalSize();
    void singlePhotoCentredWithFullWidthName();
    void sequencePrefix_data();
    void sequencePrefix();
    void privacyMask_data();
    void privacyMask();
    void slotNumbers();
};

static RollGeometryInput TextInput(double w, double h, int n, double z) {
    RollGeometryInput in;
    in.width = w;
    in.height = h;
    in.count = n;
    in.aspect = z;
    return in;
}

void TestRollGeometry::columnSearch_data() {
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("z");
    QTest::addColumn<int>("fixed");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("cellWidth");
    // gx = sqrt(10/4) * 0.3 = 0.474342; gy = 0.4. One row of three wins:
    // 1000 / (2 * gx + 3) = 253.25 against 166.67 for two columns.
    QTest::newRow("three short names in a row") << 1000.0 << 100.0 << 3 << 4.0 << 0 << 3 << 253.25;
    // Narrow: two columns would be 150 / 2.47 = 60.6 wide, one is 100 / 3.8 * 4.
    QTest::newRow("narrow area stacks") << 150.0 << 100.0 << 3 << 4.0 << 0 << 1 << 105.26;
    // Two columns: 300 / 2.474 = 121.25 beats one (105.26); three are narrower.
    QTest::newRow("two columns") << 300.0 << 100.0 << 3 << 4.0 << 0 << 2 << 121.25;
    // A very wide strip: width never limits, yet 30 names stop at 15 columns
    // (two rows: 50 / 2.4 * 1).
    QTest::newRow("never more than 15 columns") << 100000.0 << 50.0 << 30 << 1.0 << 0 << 15 << 20.83;
    QTest::newRow("fixed columns capped by batch") << 1000.0 << 100.0 << 3 << 4.0 << 5 << 3 << 253.25;
    // Fixed one column: height-limited 100 / 3.8 * 4.
    QTest::newRow("fixed one column") << 1000.0 << 100.0 << 3 << 4.0 << 1 << 1 << 105.26;
}

void TestRollGeometry::columnSearch() {
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(int, n);
    QFETCH(double, z);
    QFETCH(int, fixed);
    QFETCH(int, columns);
    QFETCH(double, cellWidth);
    RollGeometryInput in = TextInput(w, h, n, z);
    in.fixedColumns = fixed;
    const RollGeometry g = ComputeRollGeometry(in);
    QCOMPARE(g.columns, columns);
    QCOMPARE(g.rows, (n + columns - 1) / columns);
    QVERIFY2(qAbs(g.cellWidth - cellWidth) < 0.01, qPrintable(QString::number(g.cellWidth)));
    QVERIFY(qAbs(g.cellHeight - g.cellWidth / z) < 1e-9);
    QCOMPARE(int(g.cells.size()), n);
}

void TestRollGeometry::equalWidthKeepsFewerColumns() {
    // 20 names: 7 and 8 columns both need three rows; both are limited by
    // the height and equally wide, 9 columns are limited by the width.
    RollGeometryInput in = TextInput(1184, 120, 20, 3);
    QCOMPARE(CellWidthFor(in, 7), CellWidthFor(in, 8));
    QVERIFY(CellWidthFor(in, 7) > CellWidthFor(in, 6));
    QVERIFY(CellWidthFor(in, 9) < CellWidthFor(in, 8));
    QCOMPARE(ChooseColumns(in), 7);
}

void TestRollGeometry::flatCellsMakeRoomForALine_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("fixed");
    QTest::addColumn<int>("columns");
    // One long entry (Z = 45) in the 800 x 500 window's 403 x 254 area.
    // Two names: the widest cells are one column, and its rows hold a line.
    QTest::newRow("two names") << 2 << 0 << 1;
    // 40 names: one column of 40 rows is widest but its rows are 4.6 px;
    // three columns are the fewest whose rows (13.2 px) hold a 15 px line
    // with its gap.
    QTest::newRow("40 names") << 40 << 0 << 3;
    // The award's columns stay; its rows are as tall as the area lets them.
    QTest::newRow("40 names, fixed two columns") << 40 << 2 << 2;
}

// Every row with its gap holds a line of the smallest size wherever the area
// has room for such rows; the cells keep their width.
void TestRollGeometry::flatCellsMakeRoomForALine() {
    QFETCH(int, n);
    QFETCH(int, fixed);
    QFETCH(int, columns);
    RollGeometryInput in = TextInput(403, 254, n, 45);
    in.fixedColumns = fixed;
    const RollGeometry plain = ComputeRollGeometry(in);
    in.minLineHeight = 15;
    const RollGeometry g = ComputeRollGeometry(in);
    QCOMPARE(g.columns, columns);
    QVERIFY(std::abs(g.cellWidth - CellWidthFor(in, columns)) < 1e-9);
    const double pitch = g.cellHeight + g.gapY;
    QVERIFY(pitch >= 15 || std::abs(g.cellHeight - RowHeightLimit(in, columns)) < 1e-9);
    QVERIFY(g.rows * g.cellHeight + (g.rows - 1) * g.gapY <= 254 + 1e-9);
    QVERIFY(plain.cellHeight + plain.gapY < 15);  // without the floor the lines would overlap
    for (int k = 0; k + columns < n; ++k)
        QVERIFY(g.cells[size_t(k + columns)].top() - g.cells[size_t(k)].top() >= int(pitch));
}

void TestRollGeometry::singleNameFillsTheArea() {
    // One ten-character name in the default 688 x 390 area: one cell that
    // reaches the full width (a long name) or the full height (a short one).
    RollGeometry wide = ComputeRollGeometry(TextInput(688, 390, 1, 8.6));
    QCOMPARE(wide.columns, 1);
    QCOMPARE(wide.cells[0].width(), 688);
    RollGeometry tall = ComputeRollGeometry(TextInput(688, 390, 1, 1.2));
    QCOMPARE(tall.cells[0].height(), 390);
    QCOMPARE(tall.cells[0].left(), (688 - 468) / 2);  // centred: 390 * 1.2 = 468 wide
}

void TestRollGeometry::blockPlacement() {
    RollGeometryInput in = TextInput(1000, 100, 3, 4);
    in.hAlign = 0;
    in.vAlign = 0;
    RollGeometry g = ComputeRollGeometry(in);
    QCOMPARE(g.cells[0].topLeft(), QPoint(0, 0));
    QCOMPARE(g.cells[2].right(), 999);  // width-limited: the row spans the area
    // Cells never overlap and keep the column gap between them.
    QVERIFY(g.cells[1].left() - g.cells[0].right() - 1 >= int(g.gapX));
    in.vAlign = 2;
    g = ComputeRollGeometry(in);
    QCOMPARE(g.cells[0].bottom(), 99);
    in.vAlign = 1;
    g = ComputeRollGeometry(in);
    QVERIFY(qAbs((100 - g.cells[0].bottom() - 1) - g.cells[0].top()) <= 1);
}

void TestRollGeometry::photoCellsAndStrips() {
    RollGeometryInput in;
    in.photoMode = true;
    in.width = 1000;
    in.height = 400;
    in.count = 6;
    in.photoAspect = 0.75;
    in.fileNames = true;
    in.namesOverGap = true;
    in.nameStep = 7;  // strip = 20% of the photo
    in.photoSize = 1000;
    const RollGeometry g = ComputeRollGeometry(in);
    QCOMPARE(int(g.strips.size()), 6);
    QVERIFY(qAbs(g.stripHeight - 0.2 * g.cellHeight) < 1e-9);
    QVERIFY(qAbs(g.cellWidth / g.cellHeight - 0.75) < 1e-9);
    for (int k = 0; k < 6; ++k) {
        // The strip lies directly under its photo and reaches half a gap
        // into the column gap on each side.
        QCOMPARE(g.strips[k].top(), g.cells[k].bottom() + 1);
        QVERIFY(qAbs(g.strips[k].width() - (g.cellWidth + g.gapX)) <= 1);
        QVERIFY(g.strips[k].left() >= 0 && g.strips[k].right() < 1000);
        QVERIFY(g.strips[k].bottom() < 400);
    }
    // Without names over the gap the strip is exactly the photo's width.
    in.namesOverGap = false;
    const RollGeometry h = ComputeRollGeometry(in);
    QCOMPARE(h.strips[0].left(), h.cells[0].left());
    QCOMPARE(h.strips[0].right(), h.cells[0].right());
}

void TestRollGeometry::photoLimitedByNominalSize() {
    RollGeometryInput in;
    in.photoMode = true;
    in.width = 1900;
    in.height = 1000;
    in.count = 1;
    in.photoAspect = 1;
    in.photoSize = 100;  // at most 250 pixels
    const RollGeometry g = ComputeRollGeometry(in);
    QCOMPARE(g.cellWidth, 250.0);
    QCOMPARE(g.cellHeight, 250.0);
    QCOMPARE(g.cells[0].left(), (1900 - 250) / 2);
}

void TestRollGeometry::singlePhotoCentredWithFullWidthName() {
    // One photo whose name may use the gap: the name strip spans the whole
    // area, while the photo itself stays in the middle (not at the left edge).
    RollGeometryInput in;
    in.photoMode = true;
    in.width = 1000;
    in.height = 400;
    in.count = 1;
    in.photoAspect = 0.75;
    in.fileNames = true;
    in.namesOverGap = true;
    in.photoSize = 1000;
    const RollGeometry g = ComputeRollGeometry(in);
    QCOMPARE(g.strips[0].left(), 0);
    QCOMPARE(g.strips[0].right(), 999);
    QVERIFY(g.cells[0].width() < 500);
    QVERIFY(qAbs(g.cells[0].left() - (999 - g.cells[0].right())) <= 1);
}

void TestRollGeometry::sequencePrefix_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("quota");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("space");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("quota 8") << 8 << 8 << 0 << false << "(8)";
    QTest::newRow("quota 12") << 1 << 12 << 0 << false << "(01)";
    QTest::newRow("quota 120") << 7 << 120 << 0 << false << "(007)";
    QTest::newRow("quota 10 has two digits") << 3 << 10 << 0 << true << "(03) ";
    QTest::newRow("ordinal") << 7 << 120 << 1 << false << "第007位:";
    QTest::newRow("ordinal space") << 12 << 12 << 1 << true << "第12位: ";
}

void TestRollGeometry::sequencePrefix() {
    QFETCH(int, number);
    QFETCH(int, quota);
    QFETCH(int, style);
    QFETCH(bool, space);
    QFETCH(QString, prefix);
    QCOMPARE(SequencePrefix(number, QuotaDigits(quota), style, space), prefix);
}

void TestRollGeometry::privacyMask_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("shown");
    QTest::newRow("middle") << "ABC12345" << 4 << 3 << "ABC***45";
    QTest::newRow("from first") << "张三丰" << 1 << 1 << "*三丰";
    QTest::newRow("past the end") << "王五" << 2 << 4 << "王*";
    QTest::newRow("start beyond text") << "王五" << 5 << 4 << "王五";
}

void TestRollGeometry::privacyMask() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(QString, shown);
    QCOMPARE(MaskPrivate(text, start, count), shown);
}

void TestRollGeometry::slotNumbers() {
    int none[5] = {};
    // Rolling: the award has 3 winners, the batch shows 4 and 5.
    QCOMPARE(SlotNumbers(2, 3, true, none, none), (std::vector<int>{4, 5}));
    // Stopped, first batch of five: (1)..(5).
    QCOMPARE(SlotNumbers(5, 5, false, none, none), (std::vector<int>{1, 2, 3, 4, 5}));
    // The second winner withdrawn and saved: the award has 4 winners, the
    // second cell takes no number and the others close up.
    int withdrawn[5] = {0, 1, 0, 0, 0};
    QCOMPARE(SlotNumbers(5, 4, false, none, withdrawn), (std::vector<int>{1, -1, 2, 3, 4}));
    // A later batch: 10 winners before it, 3 drawn now, one abandoned.
    int abandoned[5] = {0, 0, 1, 0, 0};
    QCOMPARE(SlotNumbers(3, 12, false, abandoned, none), (std::vector<int>{11, 12, -1}));
}

QTEST_GUILESS_MAIN(TestRollGeometry)
#include "test_roll_geometry.moc"
