// The arithmetic of the rolling area: how many columns a batch takes, how
// big each cell is, where the block sits, and what text each slot shows.
// Pure functions, no fonts and no painting, so tests can pin every number.
#pragma once

#include <QRect>
#include <QRectF>
#include <QString>

#include <vector>

constexpr int kMaxRollColumns = 15;

struct RollGeometryInput {
    double width = 0, height = 0;  // the rolling area
    int count = 0;                 // slots in the batch
    double aspect = 2;             // text mode: width / height of the sample line (Z)
    bool photoMode = false;
    double photoAspect = 1;        // photo mode: the photos' width / height (P)
    bool fileNames = false;        // photo mode: a name strip under each photo
    bool namesOverGap = false;     // the strip may reach into the column gap
    int nameStep = 2;              // 0..7: strip height = (step / 70 + 0.1) of the photo
    int lineSpacing = 4;           // 1..10
    int columnSpacing = 4;         // 1..10
    double lineWidthRatio = 0;     // list settings: photos' width-to-height measure
    int photoSize = 300;           // nominal photo size (pixels)
    int fixedColumns = 0;          // 0 = search, else the award's columns
    // Text mode: the height of one line at the smallest text size. Rows
    // closer than that (one very long entry makes every cell flat) would
    // put lines over each other, so a cell and the gap below it are made at
    // least this tall, with more columns when the rows would not fit the
    // area otherwise.
    double minLineHeight = 0;
    int hAlign = 1, vAlign = 1;    // block placement (0 near, 1 centre, 2 far)
};

struct RollGeometry {
    int columns = 0, rows = 0;
    double cellWidth = 0, cellHeight = 0;
    double gapX = 0, gapY = 0;    // pixels
    double stripHeight = 0;       // photo name strip, 0 without names
    double offsetX = 0, offsetY = 0;
    std::vector<QRect> cells;     // one per slot, area coordinates
    std::vector<QRect> strips;    // photo mode with names, else empty
};

// Text aspect clamped as the layout wants it: len/10 .. len, 2 for an empty
// sample, 3 when it could not be measured (measured <= 0).
double ClampTextAspect(double measured, int sampleLength);
// Gap fractions (of a cell's width / height).
double ColumnGapFraction(const RollGeometryInput& in);
double RowGapFraction(const RollGeometryInput& in);
// Cell width for a given column count (before the photo size limit).
double CellWidthFor(const RollGeometryInput& in, int columns);
// The tallest a text cell can be with that many columns: the rows share the
// area's height.
double RowHeightLimit(const RollGeometryInput& in, int columns);
// The column count: the input's fixed columns (capped by the batch), or the
// first count giving the widest cell, never above 15; then, when its rows
// cannot hold a line of minLineHeight, the fewest more columns whose rows can
// (or, when none can, the most columns).
int ChooseColumns(const RollGeometryInput& in);
RollGeometry ComputeRollGeometry(const RollGeometryInput& in);

// Number of digits of a quota (1 below 10, 2 below 100, ...).
int QuotaDigits(int quota);
// "(007)" / "(007) " / "第007位:" / "第007位: ". style 0 = brackets, 1 = 第…位.
QString SequencePrefix(int number, int digits, int style, bool trailingSpace);
// Replaces the characters at 1-based positions start .. start+count-1 by '*'.
QString MaskPrivate(const QString& text, int start, int count);
// Sequence numbers of the slots on show: -1 for a skipped (withdrawn or
// abandoned) slot. winners = the award's recorded winners now.
std::vector<int> SlotNumbers(int batchCount, int winners, bool rolling, const int* abandoned,
                             const int* withdrawn);
