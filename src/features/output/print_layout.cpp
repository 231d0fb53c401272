/*
 * Turns a print request into a page plan for one device and then paints pages from that plan.
 * PrintGroups flattens a draw state into per-award groups of names. PlanPrint measures the fonts
 * on the device, picks a layout (the winners table, the abandoned table or the photo grid), and
 * fixes the margins, column widths, rows per page and page count. PaintPrintPage draws the shared
 * frame and then the table or photo rows for one page index. Every coordinate is in the device's
 * pixels, so a plan must be painted on the device it was made for.
 */
#include "features/output/print_layout.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "media/fonts.h"
#include "media/picture.h"

namespace {

constexpr int kMaxTableRows = 512;
constexpr int kMaxGrid = 32;

const QColor kDarkGrey(64, 64, 64);
const QColor kLightGrey(200, 200, 200);
const QColor kMidGrey(160, 160, 160);
const QColor kHeaderFill(245, 245, 245);

// A photo size choice: the width in inches plus, in millimetres, the gap between photos, the space
// above the first row and the offsets d, u and f that PlanPrint adds into the row pitch. It is
// indexed by photoSize clamped to 0..2.
struct PhotoSizeRow {
    double widthInches, gapMm, gapAboveMm, dMm, uMm, fMm;
};
constexpr PhotoSizeRow kPhotoSizes[] = {
    {1.0, 1.2, 10, 0.6, 0.835, 0.95},
    {1.4, 1.5, 10, 0.7, 0.9, 1.0},
    {1.8, 1.4, 11, 0.8, 1.05, 1.2},
};

// Millimetres to device pixels, rounded: 10 mm at 300 dpi is 10 * 300 / 25.4 = 118.11, so 118.
int Px(double mm, int dpi) { return static_cast<int>(std::lround(mm * dpi / 25.4)); }

int Widest(const QFontMetrics& fm, const QStringList& texts) {
    int w = 0;
    for (const QString& t : texts) w = std::max(w, fm.horizontalAdvance(t));
    return w;
}

// The line above each photo row holds the award and its entry count, plus the prize when withPrize
// is set. Prints of the abandoned list carry a leading mark.
QString GroupHeader(const PrintRequest& r, const PrintGroup& g) {
    const QString head = r.settings.printAbandoned ? QStringLiteral("[弃奖] ") : QString();
    if (r.settings.withPrize) return head + QStringLiteral("%1： %2名，%3").arg(g.award).arg(g.names.size()).arg(g.prize);
    return head + QStringLiteral("%1： %2名").arg(g.award).arg(g.names.size());
}

// The entry at a flat index of the table (group, index within it).
std::pair<int, int> EntryAt(const std::vector<PrintGroup>& groups, int flat) {
    // Walks the groups, subtracting their sizes. With group sizes 3 and 5, flat index 4 passes the
    // first group (4 - 3 = 1) and lands on {1, 1}. An index past the end gives {-1, -1}.
    for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
        const int n = static_cast<int>(groups[static_cast<std::size_t>(g)].names.size());
        if (flat < n) return {g, flat};
        flat -= n;
    }
    return {-1, -1};
}

// Draws the band every page carries, between top and top + 5cy. It holds the page label and a
// large page/pages number in a strip 9e wide, the title beside them over three lines, the optional
// count, the print time and the fingerprint line.
void PaintFrame(QPainter& p, const PrintRequest& r, const PrintPlan& plan, int page) {
    const int L = plan.left, T = plan.top, R = plan.right, e = plan.e, cy = plan.cy;
    p.setPen(Qt::black);
    p.setFont(plan.text);
    p.drawText(QRect(L, T, 9 * e, cy), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("页号:"));
    p.setFont(plan.pageNumber);
    p.drawText(QRect(L, T + cy, 9 * e, 3 * cy), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("%1/%2").arg(page + 1).arg(plan.pages));
    p.setFont(plan.title);
    p.drawText(QRect(L + 9 * e, T, R - L - 9 * e, 3 * cy), Qt::AlignLeft | Qt::AlignVCenter,
               FixedText(r.settings.title));
    p.setFont(plan.text);
    int dateLeft = L + 9 * e;
    // The count shows only when all awards are printed and there are several groups. It takes a
    // fixed width in e units and pushes the date to the right.
    if (r.allAwards && r.groups.size() > 1) {
        const bool abandoned = r.settings.printAbandoned != 0;
        const QString count = (abandoned ? QStringLiteral("[%1个奖项，弃奖%2名]") : QStringLiteral("[%1个奖项，共%2名]"))
                                  .arg(r.groups.size())
                                  .arg(CountPrintEntries(r.groups));
        const int end = L + (abandoned ? 26 : 23) * e;
        p.drawText(QRect(L + 9 * e, T + 3 * cy, end - L - 9 * e, cy), Qt::AlignLeft | Qt::AlignVCenter, count);
        dateLeft = end;
    }
    const QDateTime& t = r.printedAt;
    const QString date = QString::asprintf("%.4d-%.2d-%.2d  %.2d:%.2d", t.date().year(), t.date().month(), t.date().day(),
                                           t.time().hour(), t.time().minute());
    // std::max keeps the width at zero or more when the count ends past the right margin.
    p.drawText(QRect(dateLeft, T + 3 * cy, std::max(0, R - dateLeft), cy), Qt::AlignLeft | Qt::AlignVCenter, date);
    // A posted printout pins the draw record down to this entry. It has a
    // line of its own, in the gap above the table: beside the date a long
    // count text would run into it.
    if (!r.recordFingerprint.isEmpty())
        p.drawText(QRect(L, T + 4 * cy, R - L, cy), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("抽奖记录指纹 ") + r.recordFingerprint);
}

// Draws the header row and this page's slice of the flattened entries as bordered cells. A column
// width of 0 drops that column from both the header and the rows.
void PaintTable(QPainter& p, const PrintRequest& r, const PrintPlan& plan, int page) {
    const bool abandoned = plan.kind == PrintKind::Abandoned;
    const QStringList captions = abandoned ? QStringList{QStringLiteral("弃奖奖项"), QStringLiteral("弃奖名单"), QString(),
                                                         QStringLiteral("备注")}
                                           : QStringList{QStringLiteral("奖项"), QStringLiteral("奖品"), QStringLiteral("序号"),
                                                         QStringLiteral("中奖名单"), QStringLiteral("备注")};
    // Only the winners table has a number column, and it is right-aligned.
    const int numberColumn = abandoned ? -1 : 2;
    const int e = plan.e, h = plan.h;
    // The header sits 4cy plus two row heights below the top, so the fingerprint line at top + 4cy
    // falls inside that gap.
    const int headerY = plan.top + 4 * plan.cy + 2 * h;
    QPen dark(kDarkGrey, plan.line), light(kLightGrey, plan.line);

    // Gives one rect per plan column, zero-width ones included, so indices line up with
    // columnWidths, captions and texts.
    auto cellRects = [&](int y) {
        std::vector<QRect> rects;
        int x = plan.left;
        for (int w : plan.columnWidths) {
            rects.emplace_back(x, y, w, h);
            x += w;
        }
        return rects;
    };
    auto drawCell = [&](const QRect& cell, int column, const QString& text) {
        if (text.isEmpty()) return;
        const QRect inner = cell.adjusted(e, 0, -e, 0);
        p.drawText(inner, (column == numberColumn ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
    };

    // Header row.
    const std::vector<QRect> header = cellRects(headerY);
    p.setFont(plan.bold);
    for (std::size_t c = 0; c < header.size(); ++c) {
        if (plan.columnWidths[c] == 0) continue;
        p.fillRect(header[c], kHeaderFill);
        p.setPen(dark);
        p.drawRect(header[c]);
        p.setPen(Qt::black);
        drawCell(header[c], static_cast<int>(c), captions[static_cast<qsizetype>(c)]);
    }
    // Data rows.
    p.setFont(plan.text);
    const int total = CountPrintEntries(r.groups);
    // Each page shows a contiguous slice of the flattened entries. With rowsPerPage 40, page 1
    // shows entries 40 to 79, and the last page may show fewer.
    const int first = page * plan.rowsPerPage;
    const int last = std::min(total, first + plan.rowsPerPage);
    for (int i = first; i < last; ++i) {
        const auto [g, k] = EntryAt(r.groups, i);
        const PrintGroup& group = r.groups[static_cast<std::size_t>(g)];
        const std::vector<QRect> cells = cellRects(headerY + h * (i - first + 1));
        QStringList texts;
        if (abandoned) texts = {group.award, group.names[k], QString(), QString()};
        else texts = {group.award, group.prize, QString::number(k + 1), group.names[k], QString()};
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (plan.columnWidths[c] == 0) continue;
            p.setPen(light);
            p.drawRect(cells[c]);
            p.setPen(Qt::black);
            drawCell(cells[c], static_cast<int>(c), texts[static_cast<qsizetype>(c)]);
        }
        // The mark is right-aligned inside the name cell, which PlanPrint widened to hold it.
        if (abandoned)
            p.drawText(cells[1].adjusted(e, 0, -e, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("弃"));
    }
}

// Each photo row gets its group header line, then its photos side by side with their rules. Each
// picture is fitted into its box, with an optional name below and the entry number drawn with a
// drop shadow.
void PaintPhotos(QPainter& p, const PrintRequest& r, const PrintPlan& plan, int page) {
    const bool withNames = r.settings.photoStyle == 0;
    const int shadow = std::max(1, static_cast<int>(0.08 * plan.cy));
    const int firstRow = page * plan.rowsPerPage;
    const int lastRow = std::min(static_cast<int>(plan.photoRows.size()), firstRow + plan.rowsPerPage);
    QPen rule(kMidGrey, std::max(1.0, 1.5 * plan.line));
    for (int i = firstRow; i < lastRow; ++i) {
        const PrintPlan::PhotoRow& row = plan.photoRows[static_cast<std::size_t>(i)];
        const PrintGroup& group = r.groups[static_cast<std::size_t>(row.group)];
        // Matches the height PlanPrint budgeted: rows start after the 5cy band and gapAbove, and
        // each row is one pitch below the last.
        const int rowTop = plan.top + 5 * plan.cy + plan.gapAbove + (i - firstRow) * plan.pitch;
        p.setPen(Qt::black);
        p.setFont(plan.bold);
        p.drawText(QRect(plan.left, rowTop, plan.right - plan.left, plan.cy), Qt::AlignLeft | Qt::AlignVCenter,
                   GroupHeader(r, group));
        const int photoTop = rowTop + plan.u + plan.d + plan.cy;
        for (int c = 0; c < row.count; ++c) {
            const int k = row.first + c;
            const int x = plan.left + c * (plan.photoW + plan.gap);
            const QRect photo(x, photoTop, plan.photoW, plan.photoH);
            // Rules: along the top (joined across the row's gaps) and a
            // hanging line at the centre that the photo covers.
            p.setPen(rule);
            const int ruleY = photoTop - plan.d;
            p.drawLine(c == 0 ? x : x - plan.gap, ruleY, x + plan.photoW, ruleY);
            p.drawLine(x + plan.photoW / 2, ruleY, x + plan.photoW / 2, photo.bottom());
            Picture picture;
            // A photo that fails to load from the photo folder is replaced by the built-in
            // placeholder. value(k) gives an empty file name when photoFiles is shorter than
            // names.
            if (!picture.LoadFile(r.photoFolder + u'/' + group.photoFiles.value(k), false))
                picture.LoadResource(BuiltinPicture::PlaceholderPhoto);
            // Fits while keeping the aspect ratio: a 300x400 picture in a 600x800 box becomes
            // 600x800, and a 400x400 picture becomes 600x600.
            const QSize fitted = QSize(picture.width, picture.height).scaled(photo.size(), Qt::KeepAspectRatio);
            const QRect target(QPoint(photo.x() + (photo.width() - fitted.width()) / 2,
                                      photo.y() + (photo.height() - fitted.height())),
                               fitted);
            p.fillRect(target, Qt::white);
            p.drawImage(target, picture.image);
            if (withNames) {
                p.setPen(Qt::black);
                p.setFont(plan.text);
                // The name box is one gap wider than the photo and centred on it, so a long name
                // can use half a gap on each side.
                p.drawText(QRect(x - plan.gap / 2, photo.bottom() + 1, plan.photoW + plan.gap, plan.cy),
                           Qt::AlignHCenter | Qt::AlignVCenter, group.names.value(k));
            }
            p.setFont(plan.bold);
            const QString number = QString::number(k + 1);
            const QRect numberBox(x, photo.bottom() - plan.cy - shadow, plan.photoW, plan.cy);
            p.setPen(QColor(25, 25, 25));
            // A dark copy is offset by shadow and a white copy is drawn on top of it, so the
            // number stands out on the picture.
            p.drawText(numberBox.translated(shadow, shadow), Qt::AlignHCenter | Qt::AlignBottom, number);
            p.setPen(Qt::white);
            p.drawText(numberBox, Qt::AlignHCenter | Qt::AlignBottom, number);
        }
    }
}

}  // namespace

// Trims the title, turns control characters and any of /\:*?"<>| into '_', and falls back to the
// list's name when nothing is left. A title A/B gives A_B, then a space, the day as yyyy-MM-dd and
// .pdf.
QString ProposedPrintFileName(const QString& title, bool abandoned, const QDate& day) {
    QString name = title.trimmed();
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c)) c = u'_';
    if (name.isEmpty()) name = abandoned ? QStringLiteral("弃奖名单") : QStringLiteral("中奖名单");
    return name + u' ' + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

QString PrintFontFamily(bool fixedPitch) { return fixedPitch ? kEmbeddedFixedFamily : kEmbeddedFamily; }

// Builds one group per award node of the winners or the abandoned list, in list order. A non-empty
// award keeps only nodes whose name matches it, ignoring case, and nodes without entries are
// skipped. The prize is empty when the award is not found. names and photoFiles stay parallel,
// with one item per entry.
std::vector<PrintGroup> PrintGroups(const DrawState& draw, const std::vector<Award>& awards, const QString& award,
                                    bool abandoned, bool photoMode) {
    std::vector<PrintGroup> groups;
    for (const AwardNode& node : abandoned ? draw.abandoned : draw.winners) {
        const QString name = FixedText(node.awardName);
        if ((!award.isEmpty() && name.compare(award, Qt::CaseInsensitive) != 0) || node.entries.empty()) continue;
        PrintGroup g;
        g.award = name;
        const int a = FindAward(awards, name);
        if (a >= 0) g.prize = FixedText(awards[static_cast<std::size_t>(a)].prizeName);
        for (const ParticipantEntry& entry : node.entries) {
            const QString photo = FixedText(entry.photoFile);
            if (photoMode) {
                const qsizetype dot = photo.lastIndexOf(u'.');
                g.names << (dot > 0 ? photo.left(dot) : photo);  // photos are stored as "<name>.lx"
            } else {
                g.names << EntryText(entry);
            }
            g.photoFiles << photo;
        }
        groups.push_back(std::move(g));
    }
    return groups;
}

int CountPrintEntries(const std::vector<PrintGroup>& groups) {
    int n = 0;
    for (const PrintGroup& g : groups) n += static_cast<int>(g.names.size());
    return n;
}

// Every size is computed from the device's logical DPI and size. Photo mode with style 0 or 2
// gives the grid; everything else gives a table. When no row or column fits, pageTooSmall is set
// and the plan returns early with pages left at 0.
PrintPlan PlanPrint(const PrintRequest& r, const QPaintDevice& device) {
    PrintPlan plan;
    const PrintSettings& s = r.settings;
    const int dpiX = device.logicalDpiX(), dpiY = device.logicalDpiY();
    // Margins are in hundredths of a millimetre: 1000 at 600 dpi is 1000 * 600 / 2540 = 236
    // pixels. qint64 keeps the product from overflowing.
    plan.left = static_cast<int>(qint64(s.margins[0]) * dpiX / 2540);
    plan.top = static_cast<int>(qint64(s.margins[1]) * dpiY / 2540);
    plan.right = device.width() - static_cast<int>(qint64(s.margins[2]) * dpiX / 2540);
    plan.bottom = device.height() - static_cast<int>(qint64(s.margins[3]) * dpiY / 2540);
    // Lines are about 0.3 mm wide and never thinner than one pixel. At 600 dpi this gives 600 /
    // 25.4 / 3.3 = 7.16, so 7; at 96 dpi it gives 1.
    plan.line = std::max(1, static_cast<int>(dpiX / 25.4 / 3.3));

    const bool photoGrid = r.photoMode && s.photoStyle != 1;
    plan.kind = photoGrid ? PrintKind::Photos : s.printAbandoned ? PrintKind::Abandoned : PrintKind::Table;
    const QString family = PrintFontFamily(r.fixedPitch && !r.photoMode);
    // Points to pixels: 10 pt at 600 dpi is 10 * 600 / 72 = 83.3, so 83.
    const int textPx = std::max(1, static_cast<int>(std::lround(std::clamp(s.textSize, 6, 12) * dpiY / 72.0)));
    auto font = [&](int px, bool bold) {
        QFont f(family);
        f.setPixelSize(std::max(1, px));
        f.setBold(bold);
        return f;
    };
    plan.text = font(textPx, false);
    plan.bold = font(textPx, true);
    plan.title = font(static_cast<int>(std::lround(1.6 * textPx)), true);
    plan.pageNumber = font(3 * textPx, false);
    const QFontMetrics fm(plan.text, &device);
    // e is the width of one full-width space (U+3000). Insets and minimum widths are counted in e.
    plan.e = fm.horizontalAdvance(QChar(0x3000));
    plan.cy = fm.height();
    plan.h = static_cast<int>(std::lround(1.8 * plan.cy));
    const int e = plan.e, cy = plan.cy, h = plan.h;
    const int usableW = plan.right - plan.left, usableH = plan.bottom - plan.top;
    const int entries = CountPrintEntries(r.groups);

    if (photoGrid) {
        const PhotoSizeRow& size = kPhotoSizes[std::clamp(s.photoSize, 0, 2)];
        plan.photoW = static_cast<int>(std::lround(size.widthInches * dpiX));
        // An aspect of zero or less falls back to 0.75, so a photo 600 pixels wide becomes 800
        // tall.
        plan.photoH = static_cast<int>(std::lround(plan.photoW / (r.photoAspect > 0 ? r.photoAspect : 0.75)));
        plan.gap = Px(size.gapMm, dpiX);
        plan.gapAbove = Px(size.gapAboveMm, dpiY);
        plan.d = Px(size.dMm, dpiY);
        plan.u = Px(size.uMm, dpiY);
        plan.f = Px(size.fMm, dpiY);
        // Adding one gap to both sides counts n photos with only n - 1 gaps between them. Usable
        // 4000, photo 600 and gap 28 give 4028 / 628 = 6 columns.
        plan.photoColumns = std::min(kMaxGrid, std::max(0, (usableW + plan.gap) / (plan.photoW + plan.gap)));
        plan.pitch = s.photoStyle == 0 ? plan.f + plan.gapAbove + 2 * cy + plan.d + plan.u + plan.photoH
                                       : plan.gapAbove + plan.d + plan.u + plan.photoH + cy;
        plan.rowsPerPage = std::min(kMaxGrid, std::max(0, (usableH - 5 * cy - plan.gapAbove) / plan.pitch));
        if (plan.photoColumns < 1 || plan.rowsPerPage < 1) {
            plan.pageTooSmall = true;
            return plan;
        }
        for (int g = 0; g < static_cast<int>(r.groups.size()); ++g) {
            const int n = static_cast<int>(r.groups[static_cast<std::size_t>(g)].names.size());
            // Each group starts a new grid row and is split into rows of photoColumns. 14 entries
            // at 6 columns give rows of 6, 6 and 2.
            for (int first = 0; first < n; first += plan.photoColumns)
                plan.photoRows.push_back({g, first, std::min(plan.photoColumns, n - first)});
        }
        plan.pages = std::max(1, (static_cast<int>(plan.photoRows.size()) + plan.rowsPerPage - 1) / plan.rowsPerPage);
        // Only the style with names checks widths. It records the widest name measuring more than
        // photoW, and the field stays empty when every name fits.
        if (s.photoStyle == 0) {
            int widest = plan.photoW;
            for (const PrintGroup& g : r.groups)
                for (const QString& name : g.names)
                    if (const int w = fm.horizontalAdvance(name); w > widest) {
                        widest = w;
                        plan.widestPhotoName = name;
                    }
        }
        return plan;
    }

    // The table needs at least four text lines plus eight row heights; otherwise nothing is
    // printed.
    if (usableH < 4 * (cy + 2 * h)) {
        plan.pageTooSmall = true;
        return plan;
    }
    QStringList awardNames, prizes, names;
    int mostEntries = 0;
    for (const PrintGroup& g : r.groups) {
        awardNames << g.award;
        prizes << g.prize;
        names << g.names;
        mostEntries = std::max(mostEntries, static_cast<int>(g.names.size()));
    }
    const int pad = 2 * e;
    int spareColumn = 0;
    if (plan.kind == PrintKind::Table) {
        // The columns are award, prize (0 when withPrize is off), a number column wide enough for
        // the largest count, names, and remark (0 when remarkWidth is 0). Each gets 2e of padding.
        plan.columnWidths = {
            std::max(Widest(fm, awardNames), 2 * e) + pad,
            s.withPrize ? std::max(Widest(fm, prizes), 2 * e) + pad : 0,
            std::max(fm.horizontalAdvance(QString::number(mostEntries)), 2 * e) + pad,
            std::max(Widest(fm, names), 4 * e) + pad,
            s.remarkWidth > 0 ? std::max(s.remarkWidth * e, 2 * e) + pad : 0,
        };
        spareColumn = 3;
    } else {
        // The mark "弃" ends every name cell, so it counts in the width.
        plan.columnWidths = {
            std::max(Widest(fm, awardNames), 4 * e) + pad,
            std::max(Widest(fm, names) + e + fm.horizontalAdvance(QStringLiteral("弃")), 4 * e) + pad,
            e + pad,
            s.remarkWidth > 0 ? std::max(s.remarkWidth * e, 2 * e) + pad : 0,
        };
        spareColumn = 1;
    }
    int total = 0;
    for (int w : plan.columnWidths) total += w;
    // tooWide is only a flag: the columns keep their widths and are still painted.
    plan.tooWide = total > usableW;
    // Leftover width, minus 8 pixels, goes to the names column: usable 4000 and total 3000 add
    // 992.
    if (const int spare = usableW - total - 8; spare > 0) plan.columnWidths[static_cast<std::size_t>(spareColumn)] += spare;
    // Reserves the 4cy band, the 2h gap and the header row (3h in all), then counts whole rows of
    // h, clamped to 1..512.
    plan.rowsPerPage = std::clamp((usableH - 3 * h - 4 * cy) / h, 1, kMaxTableRows);
    plan.pages = std::max(1, (entries + plan.rowsPerPage - 1) / plan.rowsPerPage);
    return plan;
}

// The painter state is saved and restored around the page. Shapes are drawn without antialiasing,
// while text and scaled pictures are smoothed.
void PaintPrintPage(QPainter& painter, const PrintRequest& request, const PrintPlan& plan, int page) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    PaintFrame(painter, request, plan, page);
    if (plan.kind == PrintKind::Photos) PaintPhotos(painter, request, plan, page);
    else PaintTable(painter, request, plan, page);
    painter.restore();
}
