/*
 * Draws the winners and participants playback screens through three cached images. The background
 * layer holds colour and picture, the static layer adds the logo, title and subtitle header, and
 * the dynamic layer adds the scrolling play list. Rebuilding a layer marks the layers above it
 * stale, and each rebuild first builds any missing layer below it. Open or Rebuild lays out a page
 * for the play area and Tick scrolls it. Each item is rendered once into a sprite trimmed to its
 * ink and cached, so a tick only restores the play area from the static layer and blits the
 * visible sprites.
 */
#include "features/rendering/play_screen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "features/rendering/painting.h"
#include "features/rendering/roll_geometry.h"
#include "features/rendering/roll_layout.h"
#include "features/rendering/screen_layers.h"
#include "model/application.h"

using namespace playback_texts;

PlayRecordView PlayRecordOf(const Application& app, int screen) {
    PlayRecordView v;
    // Only kPlayWinnersScreen reads the winners record; every other screen number reads the
    // participants record. base points into app, so the view is valid only while app lives.
    if (screen == kPlayWinnersScreen) {
        v.base = &app.playWinnersScreen.base;
        v.shown = app.playWinnersScreen.shown;
        v.areas = app.playWinnersScreen.areas;
    } else {
        v.base = &app.playParticipantsScreen.base;
        v.shown = app.playParticipantsScreen.shown;
        v.areas = app.playParticipantsScreen.areas;
    }
    return v;
}

void PlayScreen::LoadPictures(const Application& app) {
    LoadScreenPictures(app, screen_, *PlayRecordOf(app, screen_).base, pictures_.background,
                       pictures_.logo);
    // The built-in default logo and placeholder photo are loaded once and then kept across calls.
    if (!pictures_.defaultLogo.IsLoaded())
        pictures_.defaultLogo.LoadResource(BuiltinPicture::DefaultLogo);
    if (!pictures_.placeholderPhoto.IsLoaded())
        pictures_.placeholderPhoto.LoadResource(BuiltinPicture::PlaceholderPhoto);
    // The pictures feed every layer, so all three are marked stale.
    backgroundValid_ = staticValid_ = dynamicValid_ = false;
}

void PlayScreen::SetSize(QSize size) {
    if (size == size_) return;
    size_ = size;
    // The images are dropped as well as flagged, so pixels of the old size are never presented.
    background_ = static_ = dynamic_ = QImage();
    backgroundValid_ = staticValid_ = dynamicValid_ = false;
    // The next dynamic rebuild must copy the whole static layer, not just the play area.
    dynamicMatchesStatic_ = false;
    // An open page is laid out again on the next dynamic rebuild, keeping its offset and pause.
    if (list_.valid) pageStale_ = true;
}

QRect PlayScreen::PlayArea(const Application& app) const {
    return PlayRecordOf(app, screen_).areas[kAreaPlay].rect();
}

// --- the page -------------------------------------------------------------------

void PlayScreen::Open(const Application& app, const QString& filter) {
    // Starting from an empty list means the old offset and pause are not carried into the new
    // page.
    list_ = PlayList{};
    list_.filter = filter;
    Rebuild(app, true);
}

void PlayScreen::Rebuild(const Application& app, bool resetOffset) {
    const QRect area = PlayArea(app);
    // Filter, offset and pause are saved before the list is replaced. Offset and pause come back
    // only when the caller keeps the offset and the previous page was valid.
    const QString filter = list_.filter;
    const double offset = list_.offset;
    const bool paused = list_.paused;
    const bool wasValid = list_.valid;
    list_ = screen_ == kPlayWinnersScreen ? BuildWinnersPage(app, area, filter)
                                          : BuildParticipantsPage(app, area);
    if (!resetOffset && wasValid) {
        list_.offset = offset;
        list_.paused = paused;
    }
    // Sprites are keyed by item index, and a new page changes the items behind those indexes.
    sprites_.clear();
    pageStale_ = false;
    dynamicValid_ = false;
}

void PlayScreen::Close() {
    list_ = PlayList{};
    sprites_.clear();
    pageStale_ = false;
    dynamicValid_ = false;
}

bool PlayScreen::Tick(const Application& app, double ticks) {
    // Returns false when nothing moves, so the caller can skip repainting; ticks may be
    // fractional.
    if (!list_.valid || list_.paused) return false;
    AdvancePlayList(list_, ticks);
    RebuildDynamic(app);
    return true;
}

// --- layers ------------------------------------------------------------------

void PlayScreen::RebuildBackground(const Application& app) {
    // With an empty size nothing is drawn and the flag stays false, so the next call tries again.
    if (size_.isEmpty()) return;
    PaintBackgroundLayer(background_, size_, *PlayRecordOf(app, screen_).base,
                         pictures_.background);
    backgroundValid_ = true;
    staticValid_ = dynamicValid_ = false;
}

void PlayScreen::RebuildStatic(const Application& app) {
    if (size_.isEmpty()) return;
    if (!backgroundValid_) RebuildBackground(app);
    // The static layer starts as a copy of the background, and the header is painted over it.
    CopyLayer(background_, static_);
    const PlayRecordView v = PlayRecordOf(app, screen_);
    const bool winners = screen_ == kPlayWinnersScreen;
    ScreenHeader header;
    header.base = v.base;
    header.logo = v.areas[kAreaPlayLogo].rect();
    header.title = v.areas[kAreaPlayTitle].rect();
    header.subtitle = v.areas[kAreaPlaySubtitle].rect();
    header.logoShown = v.shown[kAreaPlayLogo] != 0;
    header.titleShown = v.shown[kAreaPlayTitle] != 0;
    header.subtitleShown = v.shown[kAreaPlaySubtitle] != 0;
    // The built-in logo stands in when the configured one is not loaded.
    header.logoPicture = pictures_.logo.IsLoaded() ? &pictures_.logo : &pictures_.defaultLogo;
    header.titlePlaceholder = winners ? kWinnersEditTitle : kParticipantsEditTitle;
    header.subtitlePlaceholder = winners ? kWinnersEditSubtitle : kParticipantsEditSubtitle;
    QPainter p(&static_);
    SetStageRenderHints(p);
    DrawScreenHeader(p, header, app.editMode != 0, size_, background_);
    staticValid_ = true;
    dynamicValid_ = false;
    // The static pixels changed, so the next dynamic rebuild copies the whole layer.
    dynamicMatchesStatic_ = false;
}

void PlayScreen::RebuildDynamic(const Application& app) {
    if (size_.isEmpty()) return;
    if (!staticValid_) RebuildStatic(app);
    // A page marked stale by a resize is laid out again before it is drawn.
    if (pageStale_ && list_.valid) Rebuild(app, false);
    const QRect area = PlayArea(app);
    // Outside the play area the dynamic layer is the static one already:
    // only the area (and its edit-mode outline) is restored per tick.
    if (dynamicMatchesStatic_)
        CopyLayerRect(static_, dynamic_, area.adjusted(-2, -2, 2, 2));
    else
        CopyLayer(static_, dynamic_);
    dynamicMatchesStatic_ = true;
    QPainter p(&dynamic_);
    SetStageRenderHints(p);
    DrawPlayArea(p, app);
    dynamicValid_ = true;
}

void PlayScreen::RebuildAll(const Application& app) {
    RebuildBackground(app);
    RebuildStatic(app);
    RebuildDynamic(app);
}

void PlayScreen::EnsureLayers(const Application& app) {
    if (!backgroundValid_) RebuildBackground(app);
    if (!staticValid_) RebuildStatic(app);
    // A stale page forces a dynamic rebuild even when the dynamic layer is still flagged valid.
    if (!dynamicValid_ || pageStale_) RebuildDynamic(app);
}

void PlayScreen::Present(QPainter& painter, const Application& app) {
    EnsureLayers(app);
    // The layer is null only while no non-empty size has been set.
    if (dynamic_.isNull()) return;
    // The layer is opaque: copying it is the same as blending it, and cheaper.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), dynamic_);
    painter.restore();
}

// --- the play area --------------------------------------------------------------

// A sprite holds what an item draws, cut to its ink so a tick blends as
// few pixels as it can.
static QRect InkBounds(const QImage& img) {
    const int w = img.width(), h = img.height();
    // top and left start past the image and bottom and right before it, so any ink found replaces
    // them. bottom staying -1 marks an image with no ink.
    int top = h, bottom = -1, left = w, right = -1;
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x0 = 0;
        while (x0 < w && qAlpha(line[x0]) == 0) ++x0;
        if (x0 == w) continue;
        int x1 = w - 1;
        while (x1 > x0 && qAlpha(line[x1]) == 0) --x1;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    // In a 10×4 image with ink only at (2, 1) and (7, 2), the result runs from (2, 1) to (7, 2),
    // which is 6×2.
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

const PlayScreen::Sprite* PlayScreen::SpriteOf(const Application& app, int index) {
    // A cached sprite is returned without rendering anything.
    if (const Sprite* hit = sprites_.object(index)) return hit;
    const PlayItem& item = list_.items[size_t(index)];
    const MainScreenSettings& s = app.mainScreen;
    const PlayList& L = list_;
    // Everything the item may draw, relative to its cell: texts spill up
    // to half a column gap sideways, shadows and outlines a few pixels.
    const int m = L.margin + 2;
    // With margin 4 and gapX 15, m is 6 and side is 8 + 6 = 14. A 120×40 list cell then reaches
    // from (-14, -6) over 148×52, while a heading does not spill sideways.
    const int side = int(std::ceil(L.geometry.gapX / 2)) + m;
    QRect reach = item.heading ? QRect(QPoint(0, 0), item.cell.size()).adjusted(-m, -m, m, m)
                               : QRect(QPoint(0, 0), item.cell.size()).adjusted(-side, -m, side, m);
    if (!item.strip.isNull())
        reach |= item.strip.translated(-item.cell.topLeft()).adjusted(-m, -m, m, m);
    QImage canvas(reach.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        SetStageRenderHints(p);
        // After the translation, cell-relative coordinates land inside the canvas even where reach
        // begins at negative offsets.
        p.translate(-reach.topLeft());
        const QRect cell(QPoint(0, 0), item.cell.size());
        if (item.heading) {
            DrawStyledText(p, item.text, L.headingLook, cell, TextAlign{kAlignCenter, kAlignTop});
        } else {
            // Privacy masking applies to the text alone; the prefix is joined afterwards and the
            // whole is then fitted.
            const QString text = L.fitText(
                item.prefix +
                (s.privacyOn ? MaskPrivate(item.text, s.privacyStart, s.privacyCount) : item.text));
            if (L.photos) {
                ParticipantEntry e{};
                e.textHash = item.textHash;
                SetFixedText(e.photoFile, item.photoFile);
                RollPictures pics;
                pics.placeholderPhoto = &pictures_.placeholderPhoto;
                pics.photoFolder = app.paths.photos;
                // The photo cache is used only once it is prepared; until then photos render
                // without it.
                pics.cache = photoCache_ && photoCache_->prepared() ? photoCache_ : nullptr;
                const std::unique_ptr<PhotoCell> photo =
                    RenderPhotoCell(e, pics, s, cell.size(), app.listSettings.photoSize);
                if (photo) p.drawImage(photo->offset, photo->image);
                if (L.fileNames) {
                    QRect strip = item.strip.translated(-item.cell.topLeft());
                    const int border = photo ? photo->border : 0;
                    // The name is pushed below half the photo border, plus 1, plus a tenth of the
                    // strip height. With a 30-pixel strip and a 4-pixel border, the top moves down
                    // 2 + 1 + 3 = 6 pixels.
                    strip.setTop(strip.top() + border / 2 + 1 +
                                 int(std::lround(0.1 * strip.height())));
                    DrawStyledText(p, text, L.listLook, strip, TextAlign{kAlignCenter, kAlignTop});
                }
            } else if (L.leftAligned) {
                DrawStyledText(p, text, L.listLook, cell.adjusted(item.inset, 0, 0, 0),
                               TextAlign{kAlignLeft, kAlignMiddle});
            } else {
                DrawStyledText(p, text, L.listLook, cell, TextAlign{kAlignCenter, kAlignMiddle});
            }
        }
    }
    // The counter counts renders only; cache hits returned earlier do not raise it.
    ++spritesRendered_;
    auto sprite = std::make_unique<Sprite>();
    const QRect ink = InkBounds(canvas);
    // An item with no ink keeps a null image, and drawing skips it.
    if (!ink.isEmpty()) {
        sprite->image = canvas.copy(ink);
        // The offset is relative to the cell's top-left, so a sprite stays valid while the page
        // scrolls.
        sprite->offset = reach.topLeft() + ink.topLeft();
    }
    const Sprite* raw = sprite.get();
    // The cost is the image's byte size, at least 64. When the cache refuses the sprite, null is
    // returned and the item is not drawn this time.
    if (!sprites_.insert(index, sprite.release(),
                         int(std::max<qsizetype>(raw->image.sizeInBytes(), 64))))
        return nullptr;
    return raw;
}

QRect PlayScreen::ItemInk(const Application& app, int index) {
    // Out-of-range indexes and a missing page give an empty rectangle.
    if (!list_.valid || index < 0 || index >= int(list_.items.size())) return {};
    const Sprite* sprite = SpriteOf(app, index);
    if (!sprite || sprite->image.isNull()) return {};
    // The rectangle is in page coordinates: unlike DrawPlayArea, neither the area's origin nor the
    // scroll shift is added.
    return QRect(list_.items[size_t(index)].cell.topLeft() + sprite->offset, sprite->image.size());
}

void PlayScreen::DrawPlayArea(QPainter& p, const Application& app) {
    itemsDrawn_ = 0;
    const PlayRecordView v = PlayRecordOf(app, screen_);
    // A hidden play area draws nothing, not even its edit outline.
    if (!v.shown[kAreaPlay]) return;
    const QRect area = PlayArea(app);
    const bool edit = app.editMode != 0;
    if (list_.valid && !list_.items.empty()) {
        p.save();
        // The clip stops sprites that straddle the area's edge from drawing outside it.
        p.setClipRect(area);
        const PlayRange range = VisibleItems(list_);
        // The first visible index is stored back into the list for later calls.
        list_.firstVisible = range.first;
        // Cells are placed from the area's top-left, moved vertically by the page's current scroll
        // shift.
        const QPoint origin(area.left(), area.top() + PageShift(list_));
        for (int i = range.first; i < range.last; ++i) {
            const PlayItem& item = list_.items[size_t(i)];
            if (const Sprite* sprite = SpriteOf(app, i); sprite && !sprite->image.isNull()) {
                const QRect at(origin + item.cell.topLeft() + sprite->offset, sprite->image.size());
                if (at.intersects(area)) {
                    p.drawImage(at.topLeft(), sprite->image);
                    ++itemsDrawn_;
                }
            }
            if (edit) {
                p.setPen(QPen(QColor(255, 255, 255, 160), 1));
                p.setBrush(Qt::NoBrush);
                // Shrinking by one pixel keeps the 1-pixel pen inside the cell.
                p.drawRect(item.cell.translated(origin).adjusted(0, 0, -1, -1));
            }
        }
        p.restore();
    }
    // Drawn after restore, so the outline is not clipped to the area; RebuildDynamic's 2-pixel
    // margin restores it each tick.
    if (edit) DrawEditOutline(p, area, size_);
}
