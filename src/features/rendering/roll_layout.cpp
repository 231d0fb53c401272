/*
 * Builds the rolling area's layout from the application's settings, participants and current
 * award, and draws each slot of the current batch with it. ComputeRollLayout measures a sample
 * line, passes a RollGeometryInput to ComputeRollGeometry and fits a font to the resulting cells
 * or name strips. DrawRollingArea keeps the returned RollLayout and rebuilds it when it is invalid
 * or when the area or batch size changed. LongNameFor and PhotoCellFor fill the layout's own
 * caches on first use, while PhotoCache holds decoded pictures keyed by text hash and file name.
 * PhotoCache::Prepare must run before Find or Offer can match anything; Clear empties the cache so
 * it can be prepared again.
 */
#include "features/rendering/roll_layout.h"

#include <QFile>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

#include "model/application.h"
#include "media/fonts.h"
#include "model/screen_settings.h"

// True only when column alignment is on, the list is not numbered, and there are either several
// columns or one column that is not left-aligned; text mode then asks for a fixed-pitch font.
bool ListIsColumnAligned(const ListSettings& list) {
    return list.alignColumns && !list.numberList &&
           (list.columnCount > 1 || list.columnAlign[0] != kAlignLeft);
}

bool CellTextLeftAligned(const ListSettings& list, bool sequenceShown) {
    // A shown sequence prefix left-aligns the text unless the columns are aligned; otherwise only
    // a single left-aligned column does.
    if (sequenceShown && !ListIsColumnAligned(list)) return true;
    return list.alignColumns && !list.numberList && list.columnCount == 1 &&
           list.columnAlign[0] == kAlignLeft;
}

static bool NamesOverGap(const MainScreenSettings& s, const ListSettings& list) {
    return list.photoMode && s.photoNameShown && s.photoNameOverGap;
}

QString RollSampleText(const MainScreenSettings& s, const ListSettings& list, int digits,
                       const QString& fallbackLongest) {
    QString sample;
    // The prefix uses number 1 padded to the quota's digits, and photo mode forces style 0 as
    // SlotText does, so the sample has as many characters as a drawn prefix for any number within
    // the quota.
    if (s.sequenceShown)
        sample = SequencePrefix(1, digits, list.photoMode ? 0 : s.sequenceStyle, s.sequenceSpace);
    const QString longest = FixedText(list.longestLine);
    sample += longest.isEmpty() ? fallbackLongest : longest;
    if (NamesOverGap(s, list)) sample += u' ';
    return sample;
}

double MeasureTextAspect(const QString& sample) {
    // An empty sample gives 2.
    if (sample.isEmpty()) return ClampTextAspect(0, 0);
    QFont font(ResolveFamily(QStringLiteral("NSimSun"), kCharsetGb2312, true));
    // Measures at a fixed size of 16 points scaled by FontScale, at least 1 pixel.
    font.setPixelSize(std::max(1, int(std::lround(PointsToPixels(16 * FontScale())))));
    font.setBold(true);
    const QFontMetricsF m(font);
    // The height is the line spacing times LineHeightRatio. A zero height or width passes 0, which
    // ClampTextAspect turns into 3, limited to the sample length's range.
    const double height = m.lineSpacing() * LineHeightRatio(font);
    const double width = m.horizontalAdvance(sample);
    return ClampTextAspect(height > 0 && width > 0 ? width / height : 0, int(sample.size()));
}

RollLayoutSource RollLayoutSourceOf(const Application& app) {
    // The award is null when currentAward is outside the awards list, for example -1.
    const Award* award = app.draw.currentAward >= 0 && app.draw.currentAward < int(app.awards.size())
                             ? &app.awards[size_t(app.draw.currentAward)]
                             : nullptr;
    return RollLayoutSource{app.mainScreen, app.listSettings, app.participants, award, app.draw.batchCount};
}

RollLayout ComputeRollLayout(const Application& app, const QRect& area, int fixedColumns) {
    return ComputeRollLayout(RollLayoutSourceOf(app), area, fixedColumns);
}

RollLayout ComputeRollLayout(const RollLayoutSource& source, const QRect& area, int fixedColumns) {
    const MainScreenSettings& s = source.screen;
    const ListSettings& list = source.list;
    const Award* award = source.award;
    RollLayout L;
    L.area = area;
    L.batchCount = source.batchCount;
    // Without an award, quota 1 gives one digit.
    L.digits = QuotaDigits(award ? award->quota : 1);
    L.photoMode = list.photoMode != 0;
    L.fileNames = L.photoMode && s.photoNameShown;
    // A list that did not come through an import has no measured widest line;
    // its longest entry keeps the names from rolling at the tiny fallback size.
    QString fallbackLongest;
    // Picks the participant with the most characters up to the first zero of its fixed text array;
    // among ties, the earliest wins.
    if (FixedText(list.longestLine).isEmpty()) {
        std::size_t best = 0;
        for (const ParticipantEntry& e : source.participants) {
            std::size_t n = 0;
            while (n < std::size(e.text) && e.text[n] != 0) ++n;
            if (n > best) {
                best = n;
                fallbackLongest = EntryText(e);
            }
        }
    }
    QString sample = RollSampleText(s, list, L.digits, fallbackLongest);
    // When names are sized by the others, the sample becomes the widest ordinary entry, and long
    // entries are fitted separately in LongNameFor against the averages. With no ordinary entry,
    // the sample is unchanged.
    if (SizesNamesByOthers(list)) {
        L.averages = AverageColumnWidths(list, source.participants);
        const int ordinary = WidestOrdinaryEntry(source.participants, L.averages);
        if (ordinary >= 0) {
            L.byOthers = true;
            ListSettings byOthers = list;
            SetFixedText(byOthers.longestLine, EntryText(source.participants[size_t(ordinary)]));
            sample = RollSampleText(s, byOthers, L.digits);
        }
    }

    RollGeometryInput in;
    in.width = area.width();
    in.height = area.height();
    in.count = source.batchCount;
    in.aspect = MeasureTextAspect(sample);
    in.photoMode = L.photoMode;
    // Photos without a measured ratio are taken as 0.75 wide per unit of height.
    in.photoAspect = list.lineWidthRatio > 0 ? list.lineWidthRatio : 0.75;
    in.fileNames = L.fileNames;
    in.namesOverGap = NamesOverGap(s, list);
    // These are clamped to the ranges RollGeometryInput documents; fixed columns above 15 become
    // 15.
    in.nameStep = std::clamp<int>(s.photoNameStep, 0, 7);
    in.lineSpacing = std::clamp<int>(s.lineSpacing, 1, 10);
    in.columnSpacing = std::clamp<int>(s.columnSpacing, 1, 10);
    in.lineWidthRatio = list.lineWidthRatio;
    in.photoSize = list.photoSize;
    in.fixedColumns = std::clamp(fixedColumns, 0, kMaxRollColumns);
    in.hAlign = s.rollingAlign.horizontal;
    in.vAlign = s.rollingAlign.vertical;
    FontStyle style = s.rollingStyle;
    // An award's own font size overrides the rolling style's when it is 1 or more.
    if (award && award->fontSize >= 1) style.size = award->fontSize;
    int smallestReach = 0;  // of a line at the smallest fitted size
    if (!L.photoMode) {
        style.fixedPitch = ListIsColumnAligned(list) ? 1 : 0;
        const TextLook smallest = MakeTextLook(style, MakeStyleFont(style, kSmallestFittedPoints));
        smallestReach = InkReach(smallest);
        // A line at the smallest fitted size plus its ink reach sets the minimum row pitch; photo
        // mode leaves it at 0.
        in.minLineHeight = smallest.font.lineHeight + smallestReach;
    }
    L.geometry = ComputeRollGeometry(in);
    const RollGeometry& g = L.geometry;

    double room = 0;  // what a name may take sideways
    if (!L.photoMode) {
        // The height allowance is the cell plus its gap less the ink reach, because a centred line
        // may run into the gaps. room includes one column gap.
        L.look = MakeTextLook(style, FitFontInto(sample, style, g.cellWidth, g.cellHeight,
                                                 g.cellHeight + g.gapY - smallestReach));
        L.leftAligned = CellTextLeftAligned(list, s.sequenceShown);
        L.nameBox = QSizeF(g.cellWidth, g.cellHeight);
        room = g.cellWidth + g.gapX;
    } else if (L.fileNames) {
        // Matches the strip widths in ComputeRollGeometry: the whole area for a single column over
        // the gap, and a cell plus a gap for several columns.
        const double boxW = in.namesOverGap ? (g.columns == 1 ? in.width : g.cellWidth + g.gapX)
                                            : g.cellWidth;
        const int shortSide = int(std::min(g.cellWidth, g.cellHeight));
        const double border = BorderWidth(s.photoBorder, shortSide);
        // The box is 90% of the strip less half the border and one pixel, at least 1: a strip of
        // 40 with border 4 gives 33.
        const double boxH = std::max(1.0, 0.9 * g.stripHeight - border / 2 - 1);
        L.look = MakeTextLook(style, FitFont(sample, style, boxW, boxH));
        L.nameBox = QSizeF(boxW, boxH);
        room = boxW;
    } else {
        L.byOthers = false;  // no names drawn
        // No names are drawn, so a fixed 16-point font is enough.
        L.look = MakeTextLook(style, MakeStyleFont(style, 16));
    }
    // The widest line fitted: every name fits. Otherwise (the smallest size
    // was not small enough for it) the longest names are cut.
    room -= InkReach(L.look) + 1;
    // A text fitter is installed only when the fitted font is wider than the room left after the
    // ink reach and one pixel.
    if (room > 0 && L.look.font.width > room) L.fitText = TextFitter(L.look.font.font, room);
    L.glyphs = GlyphSprites(L.look);
    // Each entry's cost is the rendered image's byte size (see PhotoCellFor), so this caps the
    // cache at 256 MiB.
    if (L.photoMode) L.photoCells = std::make_shared<QCache<QString, PhotoCell>>(256 * 1024 * 1024);
    L.valid = true;
    return L;
}

const LongName* LongNameFor(RollLayout& L, const ParticipantEntry& entry, const QString& shown) {
    // Only entries counted as long under byOthers get their own size; everything else returns null
    // and uses the layout's look.
    if (!L.byOthers || !IsLongEntry(entry, L.averages)) return nullptr;
    auto it = L.longNames.constFind(shown);
    // Results are cached by shown text. A name that already fits is stored as an empty LongName,
    // and the final check turns that into null.
    if (it == L.longNames.constEnd()) {
        LongName name;
        const double boxW = L.nameBox.width(), boxH = L.nameBox.height();
        if (QFontMetricsF(L.look.font.font).horizontalAdvance(shown) > boxW) {
            const FontStyle& style = L.look.style;
            // Never below half the others' size: past that a cut reads better than a speck.
            // Never above theirs either: where rows hold only smaller lines, so must this one.
            const double floor = std::min(std::max(8.0, std::floor(L.look.font.points / 2)), L.look.font.points);
            FittedFont f = FitFont(shown, style, boxW, boxH);
            // Whole points rarely scale exactly: step down until it fits.
            while (f.width > boxW && f.points > floor) {
                f = MakeStyleFont(style, f.points - 1);
                f.width = QFontMetricsF(f.font).horizontalAdvance(shown);
                f.height = f.lineHeight;
            }
            // FitFont may have returned a size below the floor, so it is raised back to the floor.
            if (f.points < floor) f = MakeStyleFont(style, floor);
            // Cut in the middle: a department's name comes first, the person's last.
            const QFontMetricsF m(f.font);
            // A name still too wide at this size is elided in the middle to the box width.
            name.shown = m.horizontalAdvance(shown) > boxW ? m.elidedText(shown, Qt::ElideMiddle, boxW) : shown;
            f.width = m.horizontalAdvance(name.shown);
            f.height = f.lineHeight;
            name.look = MakeTextLook(style, f);
        }
        it = L.longNames.insert(shown, name);
    }
    return it->shown.isEmpty() ? nullptr : &*it;
}

RollNameSizes PreviewRollNames(const RollLayoutSource& source, const QRect& area, int fixedColumns) {
    RollLayout L = ComputeRollLayout(source, area, fixedColumns);
    RollNameSizes sizes;
    // Reports the layout's pixel size. longPixels is the smallest size among the long names (0
    // when there are none), and longCut says whether any name was elided.
    sizes.namePixels = L.look.font.font.pixelSize();
    if (!L.byOthers) return sizes;
    for (const ParticipantEntry& e : source.participants) {
        const QString text = EntryText(e);
        // Each entry is shown as slot 1, so its prefix has the quota's digit width.
        const LongName* name = LongNameFor(L, e, SlotText(source.screen, text, 1, L.digits, L.photoMode));
        if (!name) continue;
        const int px = name->look.font.font.pixelSize();
        sizes.longPixels = sizes.longPixels == 0 ? px : std::min(sizes.longPixels, px);
        sizes.longCut = sizes.longCut || name->shown != SlotText(source.screen, text, 1, L.digits, L.photoMode);
    }
    return sizes;
}

// --- photo cache -----------------------------------------------------------

static bool LessKey(uint32_t ha, const QString& fa, uint32_t hb, const QString& fb) {
    // The same order serves both sort and lower_bound, so lookups depend on comparing exactly like
    // this.
    if (ha != hb) return ha < hb;
    return QString::compare(fa, fb, Qt::CaseInsensitive) < 0;
}

void PhotoCache::Prepare(const std::vector<ParticipantEntry>& participants, int photoSize) {
    // Prepares only once; Clear allows it again.
    if (prepared_) return;
    prepared_ = true;
    // Each picture is budgeted at photoSize squared times 4 bytes, so 300 gives 360000. Only the
    // first kBudgetBytes/each participants get a slot.
    const qint64 each = qint64(std::max(photoSize, 1)) * std::max(photoSize, 1) * 4;
    const qint64 limit = each > 0 ? kBudgetBytes / each : 0;
    const size_t n = size_t(std::min<qint64>(qint64(participants.size()), limit));
    entries_.clear();
    entries_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        entries_[i].hash = participants[i].textHash;
        entries_[i].file = FixedText(participants[i].photoFile);
    }
    // Slots start with no picture and Offer fills them. With duplicate keys, IndexOf finds the
    // first.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return LessKey(a.hash, a.file, b.hash, b.file);
    });
}

void PhotoCache::Clear() {
    entries_.clear();
    prepared_ = false;
}

int PhotoCache::IndexOf(uint32_t hash, const QString& file) const {
    // The int argument is ignored; the lambda compares each entry against the wanted key.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), 0, [&](const Entry& e, int) {
        return LessKey(e.hash, e.file, hash, file);
    });
    if (it == entries_.end() || it->hash != hash ||
        QString::compare(it->file, file, Qt::CaseInsensitive) != 0)
        return -1;
    return int(it - entries_.begin());
}

const Picture* PhotoCache::Find(uint32_t hash, const QString& file) const {
    const int i = IndexOf(hash, file);
    // Returns null for a key that was not prepared or a slot that has not been offered a picture
    // yet.
    return i >= 0 ? entries_[size_t(i)].picture.get() : nullptr;
}

bool PhotoCache::Offer(uint32_t hash, const QString& file, std::unique_ptr<Picture>& picture) {
    const int i = IndexOf(hash, file);
    if (i < 0 || !picture) return false;
    // freeMemory, when set, replaces the system query.
    const qint64 free = freeMemory ? freeMemory() : FreePhysicalMemory();
    if (free <= kMinFreeBytes) return false;
    // Ownership moves only on success, which empties the caller's pointer; any earlier picture in
    // the slot is replaced.
    entries_[size_t(i)].picture = std::move(picture);
    return true;
}

qint64 FreePhysicalMemory() {
    QFile f(QStringLiteral("/proc/meminfo"));
    // MemAvailable is given in kB and converted to bytes. An unreadable file or a missing line
    // gives 0, which makes Offer refuse.
    if (!f.open(QIODevice::ReadOnly)) return 0;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        if (line.startsWith("MemAvailable:")) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() >= 2) return parts[1].toLongLong() * 1024;
        }
    }
    return 0;
}

// --- drawing ---------------------------------------------------------------

QString SlotText(const MainScreenSettings& s, const QString& text, int number, int digits,
                 bool photoMode) {
    // Masking comes before the prefix, so privacy positions count within the name only; photo mode
    // forces the bracket style.
    QString shown = s.privacyOn ? MaskPrivate(text, s.privacyStart, s.privacyCount) : text;
    if (s.sequenceShown)
        shown.prepend(SequencePrefix(number, digits, photoMode ? 0 : s.sequenceStyle, s.sequenceSpace));
    return shown;
}

static const Picture* PhotoFor(const ParticipantEntry& e, const RollPictures& pics,
                               std::unique_ptr<Picture>& loaded, int photoSize) {
    const QString file = FixedText(e.photoFile);
    if (pics.cache) {
        // A cached picture is used as it is.
        if (const Picture* hit = pics.cache->Find(e.textHash, file)) return hit;
    }
    loaded = std::make_unique<Picture>();
    if (!file.isEmpty() && loaded->LoadFile(pics.photoFolder + u'/' + file, true)) {
        if (photoSize > 0) loaded->LimitSize(std::max(photoSize, 16));
        // When the cache takes the picture, loaded is emptied and the cache's copy is returned.
        // Otherwise loaded owns the picture, so the caller must keep loaded alive while using the
        // result.
        if (pics.cache && pics.cache->Offer(e.textHash, file, loaded)) return pics.cache->Find(e.textHash, file);
        return loaded.get();
    }
    loaded.reset();
    return pics.placeholderPhoto;
}

std::unique_ptr<PhotoCell> RenderPhotoCell(const ParticipantEntry& e, const RollPictures& pics,
                                           const MainScreenSettings& s, QSize cell, int photoSize) {
    std::unique_ptr<Picture> loaded;
    const Picture* photo = PhotoFor(e, pics, loaded, photoSize);
    // Returns null without a loaded picture.
    if (!photo || !photo->IsLoaded()) return nullptr;
    const QRect box(QPoint(0, 0), cell);
    // Unless stretched, the picture is fitted inside the cell, centred horizontally and at the
    // bottom; the border width follows the fitted rectangle's short side.
    const QRect fitted = s.photoStretch ? box : FitPictureRect(*photo, box, 2.5, kAlignCenter, kAlignBottom);
    auto pc = std::make_unique<PhotoCell>();
    pc->border = BorderWidth(s.photoBorder, std::min(fitted.width(), fitted.height()));
    const int margin = pc->border / 2 + 2;  // the border is stroked across the photo's edge
    pc->offset = QPoint(-margin, -margin);
    // The image extends margin pixels on each side, and the negative offset puts the photo back at
    // the cell's corner when drawn. A border of 6 gives a margin of 5.
    pc->image = QImage(cell + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    pc->image.fill(Qt::transparent);
    QPainter p(&pc->image);
    SetStageRenderHints(p);
    DrawPicture(p, *photo, box.translated(margin, margin), 2.5, TextAlign{kAlignCenter, kAlignBottom},
                s.photoStretch != 0, &s.photoBorder);
    return pc;
}

// The photo of a slot as its cell shows it; rendered once per layout.
static const PhotoCell* PhotoCellFor(const ParticipantEntry& e, const RollPictures& pics,
                                     const RollLayout& L, const MainScreenSettings& s, QSize cell,
                                     int photoSize) {
    // The key is the hash in hex plus the lower-cased file name, so file names that differ only in
    // case share one cell, as in PhotoCache.
    const QString key = QString::number(e.textHash, 16) + u'/' + FixedText(e.photoFile).toLower();
    if (const PhotoCell* hit = L.photoCells->object(key)) return hit;
    std::unique_ptr<PhotoCell> pc = RenderPhotoCell(e, pics, s, cell, photoSize);
    if (!pc) return nullptr;
    const PhotoCell* raw = pc.get();
    const qsizetype cost = pc->image.sizeInBytes();
    // QCache deletes an object it refuses and may evict this one on a later insert, so the
    // returned pointer is for immediate use only.
    if (!L.photoCells->insert(key, pc.release(), cost)) return nullptr;
    return raw;
}

static void DrawName(QPainter& painter, RollLayout& L, const ParticipantEntry& e, const QString& text,
                     const QRect& box, TextAlign align) {
    // A long name drawn at its own size takes precedence.
    if (const LongName* name = LongNameFor(L, e, text)) {
        DrawStyledText(painter, name->shown, name->look, box, align);
        return;
    }
    // Names sized by the others' size that are still too wide are cut with "…".
    const QString shown = L.fitText(text);
    // Glyph sprites draw the name when they are active and able to; otherwise it is drawn as
    // styled text.
    if (L.glyphs.active() && L.glyphs.Draw(painter, shown, box, align)) return;
    DrawStyledText(painter, shown, L.look, box, align);
}

void DrawRollingArea(QPainter& painter, const Application& app, RollLayout& L, const QRect& area,
                     const RollPictures& pics, bool& blink) {
    const DrawState& d = app.draw;
    // Nothing is drawn before the event starts or when the batch is empty.
    if (!app.eventStarted || d.batchCount <= 0) return;
    // The layout is rebuilt only when it is invalid or the area or batch size changed; the award's
    // columns become the fixed columns.
    if (!L.valid || L.area != area || L.batchCount != d.batchCount) {
        const Award* award = d.currentAward >= 0 && d.currentAward < int(app.awards.size())
                                 ? &app.awards[size_t(d.currentAward)]
                                 : nullptr;
        L = ComputeRollLayout(app, area, award ? award->columns : 0);
    }
    const MainScreenSettings& s = app.mainScreen;
    const Award* award = d.currentAward >= 0 && d.currentAward < int(app.awards.size())
                             ? &app.awards[size_t(d.currentAward)]
                             : nullptr;
    // The winners recorded for this award, counted by name, seed SlotNumbers.
    const int winners = award ? CountInList(d.winners, FixedText(award->name)) : 0;
    const bool rolling = app.rolling != 0;
    const std::vector<int> numbers =
        SlotNumbers(d.batchCount, winners, rolling, d.slotAbandoned.data(), d.slotWithdrawn.data());

    int lift = 0, photoLift = 0;
    // Rolling on a single candidate alternates a lift on each draw: a dpiScale of 1.5 at stage
    // ratio 1 lifts text by 9 and photos by 15 pixels.
    if (rolling && d.candidates.size() == 1) {
        blink = !blink;
        if (blink) {
            lift = int(std::lround(6 * app.dpiScale * app.stageRatio));
            photoLift = int(std::lround(10 * app.dpiScale * app.stageRatio));
        }
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !rolling);
    const QPoint origin = area.topLeft();
    const TextAlign cellAlign{L.leftAligned && !L.photoMode ? kAlignLeft : kAlignCenter, kAlignTop};
    // Guards against a layout with fewer cells than the batch.
    const int count = std::min<int>(d.batchCount, int(L.geometry.cells.size()));
    for (int k = 0; k < count; ++k) {
        // Withdrawn and abandoned slots are left blank.
        if (numbers[size_t(k)] < 0) continue;
        const ParticipantEntry& e = d.batch[size_t(k)];
        QRect cell = L.geometry.cells[size_t(k)].translated(origin);
        if (L.photoMode) {
            const PhotoCell* photo = PhotoCellFor(e, pics, L, s, cell.size(), app.listSettings.photoSize);
            if (photo) painter.drawImage(cell.topLeft() + photo->offset - QPoint(0, photoLift), photo->image);
            if (L.fileNames) {
                QRect strip = L.geometry.strips[size_t(k)].translated(origin);
                const int border = photo ? photo->border : 0;
                // The name starts below half the photo's border, one pixel and a tenth of the
                // strip: a strip of height 40 with border 4 moves it down by 7.
                strip.setTop(strip.top() + border / 2 + 1 + int(std::lround(0.1 * strip.height())));
                // The entry's name, as the font was fitted to; never the file name.
                DrawName(painter, L, e, SlotText(s, EntryText(e), numbers[size_t(k)], L.digits, true),
                         strip.translated(0, -photoLift), cellAlign);
            }
        } else {
            // Centred in the cell's height: a name smaller than its cell (a
            // short batch in a tall area) sits in the middle, not at the top.
            DrawName(painter, L, e, SlotText(s, EntryText(e), numbers[size_t(k)], L.digits, false),
                     cell.translated(0, -lift), TextAlign{cellAlign.horizontal, kAlignMiddle});
        }
        // Edit mode outlines each cell in translucent white.
        if (app.editMode) {
            painter.setPen(QPen(QColor(255, 255, 255, 160), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
    }
    painter.restore();
}
