/*
 * Turns a rolling area's size, a slot count and spacing settings into a column count, cell and gap
 * sizes and one rectangle per slot, and builds the sequence text shown with each slot. Gaps are
 * fractions of a cell: CellWidthFor divides the area among cells and gaps for a given column
 * count, ChooseColumns searches column counts with it, and ComputeRollGeometry then sizes, caps
 * and places the cells and name strips. Every function depends only on its arguments.
 */
#include "features/rendering/roll_geometry.h"

#include <algorithm>
#include <cmath>

// Example: measured 0 with length 20 becomes 3, clamped to 2..20, so 3; measured 50 becomes 20.
double ClampTextAspect(double measured, int sampleLength) {
    if (sampleLength <= 0) return 2;
    double z = measured > 0 ? measured : 3;
    return std::clamp(z, sampleLength / 10.0, double(sampleLength));
}

double ColumnGapFraction(const RollGeometryInput& in) {
    if (in.photoMode) return in.columnSpacing * 0.04;
    // A smaller text aspect widens the gap fraction: columnSpacing 4 with aspect 10 gives 0.3, and
    // with aspect 2.5 gives 0.6. aspect must be positive.
    return std::sqrt(10.0 / in.aspect) * (in.columnSpacing * 0.05 + 0.1);
}

double RowGapFraction(const RollGeometryInput& in) {
    if (!in.photoMode) return in.lineSpacing * 0.1;
    // Spacing 1 gives 0.08 rather than 0.04; spacing 4 gives 0.16, and a lineWidthRatio of 1.5
    // makes that 0.24.
    double gy = in.lineSpacing == 1 ? 0.08 : in.lineSpacing * 0.04;
    if (in.lineWidthRatio > 1) gy *= in.lineWidthRatio;
    return gy;
}

static double NameFraction(const RollGeometryInput& in) {
    // nameStep 2 gives about 0.129 of the photo's height; the result is zero without photo-mode
    // names.
    return in.photoMode && in.fileNames ? in.nameStep / 70.0 + 0.1 : 0.0;
}

double CellWidthFor(const RollGeometryInput& in, int columns) {
    const double gx = ColumnGapFraction(in), gy = RowGapFraction(in);
    const int i = columns;
    // Rows round up, so 10 slots in 3 columns need 4 rows. columns must be at least 1.
    const int r = (in.count + i - 1) / i;
    if (!in.photoMode) {
        // The height bound counts r rows plus r-1 gaps of gy cell heights and turns that into a
        // width by aspect; the width bound counts i cells plus i-1 gaps. Example: 10 slots, 3
        // columns, gy 0.4, aspect 5 and 600 high give 600/5.2*5 ≈ 577; 1200 wide with gx 0.3 gives
        // 1200/3.6 ≈ 333, so the result is 333.
        return std::min(in.height / ((r - 1) * gy + r) * in.aspect, in.width / ((i - 1) * gx + i));
    }
    double hDiv = (r - 1) * gy + r;
    double wDiv = (i - 1) * gx + i;
    if (in.fileNames) {
        // Each row adds a name strip of NameFraction photo heights.
        hDiv += NameFraction(in) * r;
        // Over the gap, each column owns a whole gap, half on each side; a single column keeps a
        // divisor of 1.
        if (in.namesOverGap) wDiv = i == 1 ? 1 : i * gx + i;
    }
    return std::min(in.height / hDiv * in.photoAspect, in.width / wDiv);
}

double RowHeightLimit(const RollGeometryInput& in, int columns) {
    const int r = (in.count + columns - 1) / columns;
    // Example: 10 slots in 3 columns with gy 0.4 and 600 high give 600/(1.2+4) ≈ 115.4.
    return in.height / ((r - 1) * RowGapFraction(in) + r);
}

// A line centred in its cell may reach into the row gaps above and below.
static double RowPitchFor(const RollGeometryInput& in, double cellHeight) {
    return cellHeight * (1 + RowGapFraction(in));
}

static bool RowsFitLines(const RollGeometryInput& in, int columns) {
    // Photo mode needs no minimum line, so every column count passes.
    return in.photoMode || RowPitchFor(in, RowHeightLimit(in, columns)) >= in.minLineHeight;
}

int ChooseColumns(const RollGeometryInput& in) {
    if (in.count <= 0) return 0;
    const int limit = std::min(in.count, kMaxRollColumns);
    // A fixed count is capped by the slot count and by kMaxRollColumns.
    if (in.fixedColumns > 0) return std::min(in.fixedColumns, limit);
    int best = 1;
    double bestWidth = CellWidthFor(in, 1);
    for (int i = 2; i <= limit; ++i) {
        const double w = CellWidthFor(in, i);
        // The search stops at the first count narrower than the best so far; an equal width keeps
        // the smaller count.
        if (w < bestWidth) break;
        if (w > bestWidth) {
            best = i;
            bestWidth = w;
        }
    }
    // More columns make fewer, taller rows: the widest such cells are those
    // of the first count whose rows hold a line. None does: the tallest rows,
    // where the text shrinks least.
    for (int i = best; i <= limit; ++i)
        if (RowsFitLines(in, i)) return i;
    return in.minLineHeight > 0 && !in.photoMode ? limit : best;
}

// free is negative when the block overflows, which moves the block past the area's edge. 100 free
// at align 1 gives 50; any align other than 0 or 1 takes all of it.
static double Along(int align, double free) { return align == 0 ? 0 : align == 1 ? free / 2 : free; }

static int Round(double v) { return int(std::lround(v)); }

RollGeometry ComputeRollGeometry(const RollGeometryInput& in) {
    RollGeometry g;
    // An empty batch or an area under one pixel returns the default geometry with no cells.
    if (in.count <= 0 || in.width < 1 || in.height < 1) return g;
    const int n = ChooseColumns(in);
    const int r = (in.count + n - 1) / n;
    const double gx = ColumnGapFraction(in), gy = RowGapFraction(in);
    double cw = CellWidthFor(in, n);
    double ch = cw / (in.photoMode ? in.photoAspect : in.aspect);
    // The height is raised to the height whose pitch reaches the line, but never past what the
    // rows can share: minLineHeight 40 with gy 0.4 gives about 28.6.
    if (!in.photoMode && RowPitchFor(in, ch) < in.minLineHeight)
        ch = std::min(in.minLineHeight / (1 + gy), RowHeightLimit(in, n));
    if (in.photoMode && in.photoSize > 0) {
        const double limit = 2.5 * in.photoSize;
        const double larger = std::max(cw, ch);
        // Both sides scale together, so the aspect holds: photoSize 300 caps at 750, and 900 by
        // 1200 becomes 562.5 by 750.
        if (larger > limit) {
            cw *= limit / larger;
            ch *= limit / larger;
        }
    }
    const bool names = in.photoMode && in.fileNames;
    const bool overGap = names && in.namesOverGap;
    g.columns = n;
    g.rows = r;
    g.cellWidth = cw;
    g.cellHeight = ch;
    g.gapX = cw * gx;
    g.gapY = ch * gy;
    g.stripHeight = names ? NameFraction(in) * ch : 0;

    // Names over the gap own half a gap on each side of the photo. A single
    // column still centres its photo; its strip spans the whole area.
    const double blockW = overGap && n > 1 ? n * cw + n * g.gapX : n * cw + (n - 1) * g.gapX;
    const double blockH = r * ch + (r - 1) * g.gapY + r * g.stripHeight;
    g.offsetX = Along(in.hAlign, in.width - blockW);
    g.offsetY = Along(in.vAlign, in.height - blockH);
    // Shifts every photo right by half a gap, so the first strip starts at the block's edge.
    const double lead = overGap && n > 1 ? g.gapX / 2 : 0;

    g.cells.reserve(size_t(in.count));
    if (names) g.strips.reserve(size_t(in.count));
    for (int k = 0; k < in.count; ++k) {
        // Slots fill row by row.
        const int col = k % n, row = k / n;
        const double x = g.offsetX + lead + col * (cw + g.gapX);
        const double y = g.offsetY + row * (ch + g.stripHeight + g.gapY);
        // Both corners are rounded, and the far one has 1 taken off because QRect corners are
        // inclusive, so neighbouring cells share no pixel.
        const QRect cell(QPoint(Round(x), Round(y)), QPoint(Round(x + cw) - 1, Round(y + ch) - 1));
        g.cells.push_back(cell);
        if (!names) continue;
        double sx = x, sw = cw;
        if (overGap) {
            if (n == 1) {
                sx = 0;
                sw = in.width;
            } else {
                sx = x - g.gapX / 2;
                sw = cw + g.gapX;
            }
        }
        // The strip sits directly under the photo; the row gap comes after the strip.
        const double sy = y + ch;
        g.strips.push_back(QRect(QPoint(Round(sx), Round(sy)),
                                 QPoint(Round(sx + sw) - 1, Round(sy + g.stripHeight) - 1)));
    }
    return g;
}

int QuotaDigits(int quota) {
    int digits = 1;
    // Zero and negative quotas give 1; 100 gives 3.
    for (int q = quota; q >= 10; q /= 10) ++digits;
    return digits;
}

QString SequencePrefix(int number, int digits, int style, bool trailingSpace) {
    // The number is zero-padded to digits: 7 with 3 digits gives 007, and a wider number is not
    // cut. Any style other than 1 uses brackets.
    const QString n = QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0'));
    QString s = style == 1 ? QStringLiteral("第%1位:").arg(n) : QStringLiteral("(%1)").arg(n);
    if (trailingSpace) s += u' ';
    return s;
}

QString MaskPrivate(const QString& text, int start, int count) {
    QString out = text;
    // The end stays at start+count even when start is raised to 1: ABCDE with start 2 and count 2
    // gives A**DE, while start 0 and count 2 masks only A.
    for (int pos = std::max(start, 1); pos < start + count && pos <= out.size(); ++pos) out[pos - 1] = u'*';
    return out;
}

std::vector<int> SlotNumbers(int batchCount, int winners, bool rolling, const int* abandoned,
                             const int* withdrawn) {
    // A negative batchCount gives an empty vector; abandoned and withdrawn need batchCount
    // entries.
    std::vector<int> numbers(size_t(std::max(batchCount, 0)), -1);
    int v = winners;
    // Outside rolling, winners already includes this batch's shown slots, so those are taken off
    // first. Example: winners 10 and three slots with the second withdrawn give 9, -1, 10 when not
    // rolling, and 11, -1, 12 when rolling.
    if (!rolling) {
        for (int k = 0; k < batchCount; ++k)
            if (!abandoned[k] && !withdrawn[k]) --v;
    }
    for (int k = 0; k < batchCount; ++k) {
        if (abandoned[k] || withdrawn[k]) continue;
        numbers[size_t(k)] = ++v;
    }
    return numbers;
}
