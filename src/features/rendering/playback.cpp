/*
 * Builds and moves the scrolling pages of the two play screens. A play record is read into
 * PlayOptions, and the winners (award by award) or the participant list become blocks. BuildPage
 * measures a heading font and a sample line, and LayOutPlayPage places one rectangle per heading
 * and entry on a single tall page. BuildPage then copies those rectangles into PlayItems with
 * their texts, fitted looks, insets and scroll step, and clears the geometry's own item list.
 * AdvancePlayList raises the offset each tick, and VisibleItems uses PageShift to pick the slice
 * of items that reach the area.
 */
#include "features/rendering/playback.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "features/rendering/roll_geometry.h"
#include "features/rendering/roll_layout.h"
#include "model/application.h"
#include "model/records.h"
#include "model/screen_settings.h"

namespace playback_texts {
const QString kRollInProgress =
    QStringLiteral("正在滚动抽奖，不能播放名单。\n\n请先停止滚动 (空格键)，或取消滚动 (Esc 键)。");
const QString kNoWinnersYet = QStringLiteral("还没有中奖名单，没有可播放的内容。");
const QString kAwardNoWinners = QStringLiteral("“%1” 还没有中奖名单，没有可播放的内容。");
const QString kEmptyParticipants =
    QStringLiteral("参选名单是空的，没有可播放的内容。\n\n请先添加名单 (Ctrl+M)。");
const QString kParticipantsCaption = QStringLiteral("参选名单 (%1名)");
const QString kWinnersEditTitle = QStringLiteral("主标题：播放中奖名单");
const QString kWinnersEditSubtitle = QStringLiteral("副标题：播放中奖名单");
const QString kParticipantsEditTitle = QStringLiteral("主标题：播放参选名单");
const QString kParticipantsEditSubtitle = QStringLiteral("副标题：播放参选名单");
}  // namespace playback_texts

using namespace playback_texts;

// Styles 0 and 2 add the prize only when there is one, style 3 is the award alone, and style 1 or
// any value outside 0..3 gives the award with its count and no prize; for example, style 2 with an
// empty prize returns the award name unchanged.
QString WinnersHeading(int style, const QString& award, int winners, const QString& prize) {
    switch (style) {
        case 0:
            return prize.isEmpty()
                       ? QStringLiteral("%1 (%2名)").arg(award).arg(winners)
                       : QStringLiteral("%1 (%2名,%3)").arg(award).arg(winners).arg(prize);
        case 2:
            return prize.isEmpty() ? award : QStringLiteral("%1 (%2)").arg(award, prize);
        case 3:
            return award;
        default:
            return QStringLiteral("%1 (%2名)").arg(award).arg(winners);
    }
}

// An empty heading makes BuildPage give the block no heading row, so style 1 yields a page of
// entries only.
QString ParticipantsHeading(int style, int participants) {
    return style == 1 ? QString() : kParticipantsCaption.arg(participants);
}

// The play screens' font sizes are those of the record's reference canvas
// height: on a taller window the credits grow with the areas, so they read
// as well from the back of the hall at 1920 x 1080 as at 1366 x 768.
constexpr double kReferenceCanvasHeight = 768;

// The size is scaled by canvasHeight / 768 and rounded, never below 1; size 24 on a 1080 canvas
// becomes lround(33.75) = 34, and a non-positive height leaves the stored size as it is.
static FontStyle ScaledToCanvas(FontStyle style, int canvasHeight) {
    if (canvasHeight > 0)
        style.size =
            std::max(1, int(std::lround(style.size * canvasHeight / kReferenceCanvasHeight)));
    return style;
}

// Every number taken from the record is clamped into the range PlayOptions documents, so a bad
// record cannot ask for zero columns or a standstill speed; the heading style is copied raw here
// and each overload clamps it to its own screen's count.
template <class Record>
static PlayOptions CommonOptions(const Record& s) {
    PlayOptions o;
    o.speed = std::clamp<int>(s.playSpeed, 5, 50);
    o.headingStyle = s.headingStyle;
    o.headingFont = ScaledToCanvas(s.headingFont, s.canvasHeight);
    o.listFont = ScaledToCanvas(s.listFont, s.canvasHeight);
    o.columns = std::clamp<int>(s.columns, 1, kMaxRollColumns);
    o.lineSpacing = std::clamp<int>(s.lineSpacing, 1, 10);
    o.columnSpacing = std::clamp<int>(s.columnSpacing, 1, 10);
    o.photoMode = std::clamp<int>(s.photoMode, 0, 2);
    o.sequenceShown = s.sequenceShown != 0;
    o.noScrollWhenFits = s.noScrollWhenFits != 0;
    return o;
}

PlayOptions PlayOptionsOf(const PlayWinnersSettings& s) {
    PlayOptions o = CommonOptions(s);
    // Only the winners record has an order setting; out-of-range styles fall back into 0..3.
    o.headingStyle = std::clamp<int>(s.headingStyle, 0, kWinnersHeadingStyles - 1);
    o.reverseOrder = s.reverseOrder != 0;
    return o;
}

PlayOptions PlayOptionsOf(const PlayParticipantsSettings& s) {
    PlayOptions o = CommonOptions(s);
    o.headingStyle = std::clamp<int>(s.headingStyle, 0, kParticipantsHeadingStyles - 1);
    return o;
}

// --- page arithmetic ------------------------------------------------------

double PlayColumnGapFraction(const PlayPageInput& in) {
    // The result is a fraction of the cell width. Photos take 4% per spacing step; text cells
    // widen the gap as the sample line gets shorter, e.g. aspect 10 and spacing 4 give sqrt(1) x
    // (0.2 + 0.1) = 0.3.
    if (in.photos) return in.columnSpacing * 0.04;
    return std::sqrt(10.0 / in.aspect) * (in.columnSpacing * 0.05 + 0.1);
}

double PlayRowGapFraction(const PlayPageInput& in) {
    // The result is a fraction of the cell height. Text takes 0.1 per step (spacing 4 gives 0.4);
    // photos take 0.04 per step, scaled up by lineWidthRatio when it is above 1.
    if (!in.photos) return in.lineSpacing * 0.1;
    return in.lineSpacing * 0.04 * (in.lineWidthRatio > 1 ? in.lineWidthRatio : 1.0);
}

static int Round(double v) { return int(std::lround(v)); }

// Each edge is rounded on its own and the right and bottom are inclusive, so boxes that meet at a
// fractional coordinate neither overlap nor leave a pixel between them; x 10.4 and w 20.3 give
// left 10 and right lround(30.7) - 1 = 30.
static QRect Box(double x, double y, double w, double h) {
    return QRect(QPoint(Round(x), Round(y)), QPoint(Round(x + w) - 1, Round(y + h) - 1));
}

PlayPageGeometry LayOutPlayPage(const PlayPageInput& in, const std::vector<PlayGroup>& groups) {
    PlayPageGeometry g;
    // An empty area gives a geometry with no items and a height of 0.
    if (in.width < 1 || in.height < 1) return g;
    const int n = std::clamp(in.columns, 1, kMaxRollColumns);
    const bool names = in.photos && in.fileNames;
    const bool overGap = names && in.namesOverGap;
    const double gx = PlayColumnGapFraction(in), gy = PlayRowGapFraction(in);
    // n cells and n - 1 gaps fill the width; when names may run over the gap each column owns a
    // whole gap, except a single column, which takes the full width. For example, width 1000, n 5
    // and gx 0.25 give 1000 / 6 = 166.7 per cell.
    double cw =
        overGap ? (n == 1 ? in.width : in.width / (n * gx + n)) : in.width / ((n - 1) * gx + n);
    const double photoAspect = in.lineWidthRatio > 0 ? in.lineWidthRatio : 0.75;
    double ch = cw / (in.photos ? photoAspect : in.aspect);
    // A cell plus its row gap is kept at least one smallest-size line tall, so a very wide sample
    // cannot flatten rows into each other.
    if (!in.photos && ch * (1 + gy) < in.minLineHeight) ch = in.minLineHeight / (1 + gy);
    if (in.photos && in.photoSize > 0) {
        // Photos beyond their imported size only grow blurred.
        const double limit = 1.5 * in.photoSize;
        const double larger = std::max(cw, ch);
        if (larger > limit) {
            cw *= limit / larger;
            ch *= limit / larger;
        }
    }
    g.columns = n;
    g.cellWidth = cw;
    g.cellHeight = ch;
    g.gapX = cw * gx;
    g.gapY = ch * gy;
    // The step is clamped to 0..7, so the strip is 0.1 to 0.2 of the photo height; step 2 gives
    // about 0.129.
    g.stripHeight = names ? (std::clamp(in.nameStep, 0, 7) / 70.0 + 0.1) * ch : 0;
    g.headingGap = in.headingHeight * 0.75 * (in.photos ? 1.25 : 1.0);
    const double pitchX = cw + g.gapX;
    const double pitchY = ch + g.stripHeight + g.gapY;
    // Over the gap, the block spans n full pitches and cells start half a gap in, so a strip
    // widened by half a gap on each side stays inside the block.
    const double blockW = overGap && n > 1 ? n * pitchX : n * cw + (n - 1) * g.gapX;
    g.offsetX = (in.width - blockW) / 2;
    const double lead = overGap && n > 1 ? g.gapX / 2 : 0;

    double y = 0;
    bool first = true;
    for (int gi = 0; gi < int(groups.size()); ++gi) {
        const PlayGroup& group = groups[size_t(gi)];
        // Between groups the row gap already added after the previous group's last row is taken
        // back, leaving 2.3 heading gaps.
        if (!first) y += 2.3 * g.headingGap - g.gapY;
        first = false;
        if (group.heading && in.headingHeight > 0) {
            PlayPageGeometry::Item h;
            h.heading = true;
            h.group = gi;
            h.cell = Box(0, y, in.width, in.headingHeight);
            g.items.push_back(h);
            y += in.headingHeight + g.headingGap;
        }
        const int count = std::max(group.count, 0);
        const int rows = (count + n - 1) / n;
        for (int k = 0; k < count; ++k) {
            const int row = k / n, col = k % n;
            // A short last row sits in the middle, under its heading,
            // rather than in the left-hand columns.
            const int inRow = std::min(n, count - row * n);
            // With n 5 and 7 entries, the second row holds 2 and moves right by (5 - 2) x pitch /
            // 2, i.e. 1.5 pitches.
            const double x = g.offsetX + lead + col * pitchX + (n - inRow) * pitchX / 2;
            const double top = y + row * pitchY;
            PlayPageGeometry::Item e;
            e.group = gi;
            e.index = k;
            e.cell = Box(x, top, cw, ch);
            if (names) {
                double sx = x, sw = cw;
                if (overGap) {
                    // A single column's strip spans the whole area width from 0.
                    sx = n == 1 ? 0 : x - g.gapX / 2;
                    sw = n == 1 ? in.width : pitchX;
                }
                e.strip = Box(sx, top + ch, sw, g.stripHeight);
            }
            g.items.push_back(e);
        }
        y += rows * pitchY;
    }
    // The page height is one past the lowest cell or strip bottom; a page with no items keeps 0.
    for (const PlayPageGeometry::Item& item : g.items)
        g.height = std::max<double>(
            g.height,
            std::max(item.cell.bottom(), item.strip.isNull() ? 0 : item.strip.bottom()) + 1);
    return g;
}

// --- building the pages --------------------------------------------------------

double PlayStep(int speed, double areaHeight, bool photos) {
    // Speed 20 in a 600-pixel area gives 0.2 x 6 = 1.2 pixels per tick, or 1.8 with photos.
    return std::clamp(speed, 5, 50) / 100.0 * areaHeight / 100.0 * (photos ? 1.5 : 1.0);
}

PlayStart PlayStartOf(const PlayPageGeometry& page, double width, double height,
                      bool noScrollWhenFits) {
    // The default start (offset 0, moving) puts the page top at the area's bottom. Only when every
    // item lies within the width and height does the page get offset height, which makes PageShift
    // 0, and start paused at the top.
    if (!noScrollWhenFits || page.items.empty()) return {};
    for (const PlayPageGeometry::Item& item : page.items) {
        if (item.cell.width() > width || item.cell.left() < 0 || item.cell.right() >= width)
            return {};
        const int bottom =
            std::max(item.cell.bottom(), item.strip.isNull() ? 0 : item.strip.bottom());
        if (bottom >= height) return {};
    }
    return {height, true};
}

namespace {

// One block of the page before layout: its heading and entries.
struct Block {
    QString heading;
    std::vector<const ParticipantEntry*> entries;
    // The number of digits the sequence numbers of this block's entries are padded to.
    int digits = 1;
};

PlayList BuildPage(const Application& app, const QRect& area, const PlayOptions& o,
                   const std::vector<Block>& blocks, int sampleDigits) {
    const MainScreenSettings& s = app.mainScreen;
    const ListSettings& list = app.listSettings;
    PlayList L;
    L.area = area;
    const double W = area.width(), H = area.height();
    const bool photoList = list.photoMode != 0;
    // Name-only mode (1) turns photo cells off; file names appear only in mode 0.
    L.photos = photoList && o.photoMode != 1;
    L.fileNames = L.photos && o.photoMode == 0;
    const bool overGap = L.fileNames && s.photoNameOverGap;

    // Headings: one font for all, fitted to the widest.
    QString widest;
    {
        const QFontMetricsF m(MakeStyleFont(o.headingFont).font);
        double best = -1;
        // The heading font is measured unfitted; an empty heading scores -1 so it never wins. One
        // fit for the widest gives every heading the same size.
        for (const Block& b : blocks) {
            const double w = b.heading.isEmpty() ? -1 : m.horizontalAdvance(b.heading);
            if (w > best) {
                best = w;
                widest = b.heading;
            }
        }
    }
    double headingHeight = 0;
    if (!widest.isEmpty()) {
        // The widest heading is fitted to the area width and a quarter of its height.
        const FittedFont font = FitFont(widest, o.headingFont, W, 0.25 * H);
        headingHeight = font.height;
        L.headingLook = MakeTextLook(o.headingFont, font);
    }

    // The line the cells are sized for.
    QString sample;
    // Sequence number 1 padded to sampleDigits stands for the widest number; photo lists use
    // sequence style 0.
    if (o.sequenceShown)
        sample = SequencePrefix(1, sampleDigits, photoList ? 0 : s.sequenceStyle, s.sequenceSpace);
    QString longest = FixedText(list.longestLine);
    // Without a stored longest line, the entry with the most characters is used, counted in
    // characters rather than pixels.
    if (longest.isEmpty()) {
        for (const Block& b : blocks)
            for (const ParticipantEntry* e : b.entries)
                if (const QString t = EntryText(*e); t.size() > longest.size())
                    longest = t;
    }
    sample += longest;
    if (overGap) sample += u' ';

    PlayPageInput in;
    in.width = W;
    in.height = H;
    in.headingHeight = headingHeight;
    in.aspect = MeasureTextAspect(sample);
    in.photos = L.photos;
    in.fileNames = L.fileNames;
    in.namesOverGap = overGap;
    in.nameStep = s.photoNameStep;
    in.lineWidthRatio = list.lineWidthRatio;
    in.photoSize = list.photoSize;
    in.columns = o.columns;
    in.lineSpacing = o.lineSpacing;
    in.columnSpacing = o.columnSpacing;
    FontStyle style = o.listFont;
    if (!L.photos) {
        style.fixedPitch = ListIsColumnAligned(list) ? 1 : 0;
        // Text cells learn the height of one line at the smallest fitted size, ink included, so
        // the layout never makes rows shorter than that.
        const TextLook smallest = MakeTextLook(style, MakeStyleFont(style, kSmallestFittedPoints));
        in.minLineHeight = smallest.font.lineHeight + InkReach(smallest);
    }
    std::vector<PlayGroup> groups;
    groups.reserve(blocks.size());
    for (const Block& b : blocks) groups.push_back({!b.heading.isEmpty(), int(b.entries.size())});
    L.geometry = LayOutPlayPage(in, groups);
    const PlayPageGeometry& g = L.geometry;

    double room = 0;  // what an entry may take sideways
    // Text may spill into the column gap, and a named photo gets its strip box. Photo-only pages
    // use a fixed 16-point look; their room stays 0 and goes negative below, so they get no
    // fitter.
    if (!L.photos) {
        L.listLook = MakeTextLook(style, FitFont(sample, style, g.cellWidth, g.cellHeight));
        L.leftAligned = CellTextLeftAligned(list, o.sequenceShown);
        room = g.cellWidth + g.gapX;
    } else if (L.fileNames) {
        const double boxW = overGap ? (g.columns == 1 ? W : g.cellWidth + g.gapX) : g.cellWidth;
        const int border = BorderWidth(s.photoBorder, int(std::min(g.cellWidth, g.cellHeight)));
        // The strip text box is 90% of the strip, less half the border and a pixel, and never
        // below 1.
        const double boxH = std::max(1.0, 0.9 * g.stripHeight - border / 2.0 - 1);
        L.listLook = MakeTextLook(style, FitFont(sample, style, boxW, boxH));
        room = boxW;
    } else {
        L.listLook = MakeTextLook(style, MakeStyleFont(style, 16));
    }
    // The widest line fitted: every entry fits. Otherwise (the smallest size
    // was not small enough for it) the longest entries are cut.
    room -= InkReach(L.listLook) + 1;
    // A fitter is set only when the fitted font is still wider than the room left after its ink
    // reach.
    if (room > 0 && L.listLook.font.width > room) L.fitText = TextFitter(L.listLook.font.font, room);

    L.items.reserve(g.items.size());
    // L.items keeps the order of g.items, so index i names the same item in both; the inset pass
    // relies on this before the geometry's items are cleared.
    for (const PlayPageGeometry::Item& gi : g.items) {
        PlayItem item;
        item.heading = gi.heading;
        item.cell = gi.cell;
        item.strip = gi.strip;
        const Block& b = blocks[size_t(gi.group)];
        if (gi.heading) {
            item.text = b.heading;
        } else {
            const ParticipantEntry& e = *b.entries[size_t(gi.index)];
            item.text = EntryText(e);
            item.textHash = e.textHash;
            item.photoFile = FixedText(e.photoFile);
            if (o.sequenceShown)
                item.prefix = SequencePrefix(gi.index + 1, b.digits,
                                             photoList ? 0 : s.sequenceStyle, s.sequenceSpace);
        }
        L.items.push_back(std::move(item));
    }
    // The inset is half of the cell's spare width beside the widest line of the group, as shown
    // after masking and cutting, and never below 0.
    if (L.leftAligned) {
        // Numbers line up down each column, and an award's column of names
        // sits in the middle of its cells, as wide as its widest line.
        const QFontMetricsF m(L.listLook.font.font);
        std::vector<double> widestLine(blocks.size(), 0);
        for (size_t i = 0; i < L.items.size(); ++i) {
            const PlayItem& item = L.items[i];
            if (item.heading) continue;
            const QString shown = L.fitText(
                item.prefix +
                (s.privacyOn ? MaskPrivate(item.text, s.privacyStart, s.privacyCount) : item.text));
            double& w = widestLine[size_t(g.items[i].group)];
            w = std::max(w, m.horizontalAdvance(shown));
        }
        for (size_t i = 0; i < L.items.size(); ++i)
            if (!L.items[i].heading)
                L.items[i].inset =
                    std::max(0, int((g.cellWidth - widestLine[size_t(g.items[i].group)]) / 2));
    }
    // PlayStartOf needs the rectangles, so it runs before the geometry's list is cleared; from
    // then on the rectangles live only in L.items.
    const PlayStart start = PlayStartOf(g, W, H, o.noScrollWhenFits);
    L.geometry.items.clear();
    L.offset = start.offset;
    L.paused = start.paused;
    L.step = PlayStep(o.speed, H, L.photos);
    // What a shadow, an outline or a photo border reaches beyond its cell.
    int reach = 0;
    // The margin covers the farthest ink of either look, or a photo border, plus two pixels;
    // VisibleItems and the wrap in AdvancePlayList both use it.
    for (const TextLook* look : {&L.headingLook, &L.listLook}) reach = std::max(reach, InkReach(*look) - 1);
    if (L.photos)
        reach =
            std::max(reach, BorderWidth(s.photoBorder, int(std::min(g.cellWidth, g.cellHeight))));
    L.margin = reach + 2;
    L.valid = true;
    return L;
}

}  // namespace

PlayList BuildWinnersPage(const Application& app, const QRect& area, const QString& filter) {
    const PlayOptions o = PlayOptionsOf(app.playWinnersScreen);
    std::vector<const AwardNode*> nodes;
    for (const AwardNode& node : app.draw.winners) {
        if (node.entries.empty()) continue;
        // A filter keeps only the award whose name matches it exactly; awards without winners are
        // never shown, and the order is reversed only when all awards are shown.
        if (!filter.isEmpty() && FixedText(node.awardName) != filter) continue;
        nodes.push_back(&node);
    }
    if (o.reverseOrder && filter.isEmpty()) std::reverse(nodes.begin(), nodes.end());
    std::vector<Block> blocks;
    int largestQuota = 1;
    for (const AwardNode* node : nodes) {
        const QString name = FixedText(node->awardName);
        const int index = FindAward(app.awards, name);
        const Award* award = index >= 0 ? &app.awards[size_t(index)] : nullptr;
        const int count = int(node->entries.size());
        // The quota is at least the number of winners, so the digits cover every number shown; an
        // award not found in the list counts only its winners.
        const int quota = std::max(award ? int(award->quota) : 0, count);
        largestQuota = std::max(largestQuota, quota);
        Block b;
        b.heading = WinnersHeading(o.headingStyle, name, count,
                                   award ? FixedText(award->prizeName) : QString());
        b.digits = QuotaDigits(quota);
        b.entries.reserve(node->entries.size());
        for (const ParticipantEntry& e : node->entries) b.entries.push_back(&e);
        blocks.push_back(std::move(b));
    }
    // Cells are sized for the widest sequence number on the whole page.
    PlayList L = BuildPage(app, area, o, blocks, QuotaDigits(largestQuota));
    L.filter = filter;
    return L;
}

PlayList BuildParticipantsPage(const Application& app, const QRect& area) {
    const PlayOptions o = PlayOptionsOf(app.playParticipantsScreen);
    const int n = int(app.participants.size());
    // There is always exactly one block; an empty list leaves a page that holds at most the
    // heading.
    std::vector<Block> blocks(1);
    blocks[0].heading = ParticipantsHeading(o.headingStyle, n);
    blocks[0].digits = QuotaDigits(n);
    blocks[0].entries.reserve(size_t(n));
    for (const ParticipantEntry& e : app.participants) blocks[0].entries.push_back(&e);
    return BuildPage(app, area, o, blocks, blocks[0].digits);
}

// --- moving ----------------------------------------------------------------------

void AdvancePlayList(PlayList& L, double ticks) {
    // An invalid or paused list, or a non-positive tick count, stays where it is.
    if (!L.valid || L.paused || ticks <= 0) return;
    L.offset += L.step * ticks;
    // Gone past the top: the page starts again just below the area.
    if (L.offset >= L.area.height() + L.geometry.height + L.margin) {
        L.offset = 0;
        L.firstVisible = 0;
    }
}

// Offset 0 gives H (the page just below the area), and offset H gives 0; rounding once moves every
// item by the same whole pixel.
int PageShift(const PlayList& L) { return int(std::lround(L.area.height() - L.offset)); }

static int ItemBottom(const PlayItem& item) {
    return std::max(item.cell.bottom(),
                    item.strip.isNull() ? item.cell.bottom() : item.strip.bottom());
}

// The two partition_point calls are binary searches that rely on items being in page order: the
// first finds the first item whose bottom reaches top, the second the first that starts at or
// below bottom. For example, H 600 and offset 700 give a shift of -100, so rows 100 - margin
// through 700 + margin are shown.
PlayRange VisibleItems(const PlayList& L) {
    if (!L.valid || L.items.empty()) return {};
    const int shift = PageShift(L);
    // Page rows [top, bottom) the area shows, widened by what a cell's
    // shadow and outline reach beyond it.
    const int top = -shift - L.margin;
    const int bottom = L.area.height() - shift + L.margin;
    const auto firstIt =
        std::partition_point(L.items.begin(), L.items.end(),
                             [&](const PlayItem& item) { return ItemBottom(item) < top; });
    const auto lastIt = std::partition_point(
        firstIt, L.items.end(), [&](const PlayItem& item) { return item.cell.top() < bottom; });
    return {int(firstIt - L.items.begin()), int(lastIt - L.items.begin())};
}
