/*
 * Draws the main screen into three cached layers. The background comes first. The static layer
 * adds the header, the prize picture, the names, the progress text and, while rolling, sometimes
 * the button. The dynamic layer adds the rolling area, the button and the record line. Each layer
 * starts as a copy of the one below and has a valid flag. Rebuilding a layer marks the layers
 * above it invalid, and EnsureLayers rebuilds from the bottom up, so Present paints a current
 * dynamic layer. dirty_ gathers the region to repaint, and TakeDirty hands it out once and clears
 * it.
 */
#include "features/rendering/main_screen.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/application.h"
#include "model/record_settings.h"
#include "model/screen_settings.h"
#include "engine/record_log.h"
#include "engine/record_verify.h"
#include "features/rendering/screen_layers.h"

const QString kLabelStartEvent = QStringLiteral(" 活动开始 ");
const QString kLabelStopRoll = QStringLiteral(" 停止滚动 ");
const QString kLabelStartRoll = QStringLiteral(" 开始滚动 ");
const QString kLabelRollLocked = QStringLiteral(" 滚动 [锁] ");
const QString kLabelPlayResults = QStringLiteral(" 播放结果 ");
const QString kLabelNextAward = QStringLiteral(" 下 一 项 ");
const QString kLabelNextLocked = QStringLiteral(" 下一项/锁 ");

namespace {

// Placeholders of the edit mode, where every area is drawn even when empty.
const QString kPlaceholderTitle = QStringLiteral("主标题");
const QString kPlaceholderSubtitle = QStringLiteral("副标题");
const QString kPlaceholderPrizeName = QStringLiteral("奖品名区");
const QString kPlaceholderAwardName = QStringLiteral("奖项名区");
const QString kPlaceholderProgress = QStringLiteral("抽取进度区");
const QString kPlaceholderRolling = QStringLiteral("滚动区");

// Null when the award index is -1 or past the end of the award list.
const Award* CurrentAward(const Application& app) {
    const int i = app.draw.currentAward;
    return i >= 0 && i < int(app.awards.size()) ? &app.awards[size_t(i)] : nullptr;
}

bool Shown(const MainScreenSettings& s, int area) { return s.shown[area] != 0; }

QRect AreaRect(const MainScreenSettings& s, int area) { return s.areas[area].rect(); }

}  // namespace

// --- decisions ---------------------------------------------------------------

QString ButtonLabel(const ButtonState& st) {
    // The checks run in order: not started, rolling, current award not full, no further open
    // award, otherwise the next award. The lock changes only the roll and next labels.
    if (!st.eventStarted) return kLabelStartEvent;
    if (st.rolling) return kLabelStopRoll;
    if (st.drawn < st.quota) return st.locked ? kLabelRollLocked : kLabelStartRoll;
    if (!st.furtherAward) return kLabelPlayResults;
    return st.locked ? kLabelNextLocked : kLabelNextAward;
}

// drawn and quota are filled only when a current award exists. locked needs both the unlock-first
// option and a locked roll.
ButtonState ButtonStateOf(const Application& app) {
    ButtonState st;
    st.eventStarted = app.eventStarted != 0;
    st.rolling = app.rolling != 0;
    if (const Award* award = CurrentAward(app)) {
        st.drawn = CountInList(app.draw.winners, FixedText(award->name));
        st.quota = award->quota;
    }
    st.furtherAward = NextOpenAward(app.awards, app.draw.winners) >= 0;
    st.locked = app.antiMisPress.unlockFirst && app.rollLocked;
    return st;
}

// Formats 0 and 2..5 each have their own form. Format 1 and every other value fall to the
// bracketed full form. With 3 of 10, format 4 gives 3/10.
QString ProgressText(int format, int drawn, int quota) {
    switch (format) {
    case 0: return QStringLiteral("已抽取%1名,共%2名").arg(drawn).arg(quota);
    case 2: return QStringLiteral("已抽取%1名").arg(drawn);
    case 3: return QStringLiteral("(已抽取%1名)").arg(drawn);
    case 4: return QStringLiteral("%1/%2").arg(drawn).arg(quota);
    case 5: return QStringLiteral("(%1/%2)").arg(drawn).arg(quota);
    default: return QStringLiteral("(已抽取%1名,共%2名)").arg(drawn).arg(quota);
    }
}

// Pressed under the mouse takes the dark shade, hover or press alone the light shade, and neither
// the face. The pair is that shade and its saturated form, which DrawButton uses as the gradient's
// top and bottom.
ButtonFill ButtonFillFor(uint32_t buttonColor, bool hover, bool pressed) {
    const ButtonShadeSet shades = ButtonShades(buttonColor);
    const uint32_t base = hover && pressed ? shades.dark : hover || pressed ? shades.light : shades.face;
    return {base, Saturate(base)};
}

// The built-in pictures load once and are kept across calls. The background and logo go through
// LoadScreenPictures on every call.
void LoadMainScreenPictures(const Application& app, MainScreenPictures& pics) {
    LoadScreenPictures(app, kMainScreen, app.mainScreen.base, pics.background, pics.logo);
    if (!pics.defaultLogo.IsLoaded()) pics.defaultLogo.LoadResource(BuiltinPicture::DefaultLogo);
    if (!pics.prizePlaceholder.IsLoaded()) pics.prizePlaceholder.LoadResource(BuiltinPicture::PrizePlaceholder);
    if (!pics.missingPicture.IsLoaded()) pics.missingPicture.LoadResource(BuiltinPicture::MissingPicture);
    if (!pics.placeholderPhoto.IsLoaded()) pics.placeholderPhoto.LoadResource(BuiltinPicture::PlaceholderPhoto);
}

// --- layers ------------------------------------------------------------------

void MainScreen::SetSize(QSize size) {
    // The same size changes nothing. A new size drops all layers and the roll state and marks the
    // whole screen dirty.
    if (size == size_) return;
    size_ = size;
    background_ = static_ = dynamic_ = QImage();
    backgroundValid_ = staticValid_ = dynamicValid_ = false;
    roll_.valid = false;
    dirty_ = QRect(QPoint(0, 0), size_);
}

// Until both upper layers are valid the whole screen is returned, since they will be rebuilt in
// full. Otherwise the gathered region is returned, clipped to the screen. Either way the region is
// reset.
QRect MainScreen::TakeDirty() {
    const QRect whole(QPoint(0, 0), size_);
    const QRect dirty = staticValid_ && dynamicValid_ ? dirty_ & whole : whole;
    dirty_ = QRect();
    return dirty;
}

// With an empty size this returns at once, leaving the flags as they were; the same holds for the
// other rebuilds.
void MainScreen::RebuildBackground(const Application& app) {
    if (size_.isEmpty()) return;
    PaintBackgroundLayer(background_, size_, app.mainScreen.base, pictures_.background);
    backgroundValid_ = true;
    staticValid_ = dynamicValid_ = false;
}

// Rebuilds the static layer from a fresh copy of the background. The progress area is drawn only
// after underProgress_ is saved, so that copy never contains a count. Because the layer is redrawn
// from scratch, every area is repainted here.
void MainScreen::RebuildStatic(const Application& app) {
    if (size_.isEmpty()) return;
    if (!backgroundValid_) RebuildBackground(app);
    CopyLayer(background_, static_);
    const MainScreenSettings& s = app.mainScreen;
    const bool edit = app.editMode != 0;
    const bool started = app.eventStarted != 0;
    // Before the event starts no award details are drawn, even if an award index is set.
    const Award* award = started ? CurrentAward(app) : nullptr;
    QPainter p(&static_);
    SetStageRenderHints(p);
    auto outline = [&](int area) {
        if (edit) DrawEditOutline(p, AreaRect(s, area), size_);
    };
    // In the edit mode areas may overlap while being placed: each starts
    // from a clean background so its own outline and content stay legible.
    auto restore = [&](int area) {
        if (!edit) return;
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(AreaRect(s, area).topLeft(), background_, AreaRect(s, area) & background_.rect());
        p.restore();
    };
    // Hidden areas are skipped entirely. In edit mode an empty value shows its placeholder
    // instead.
    auto text = [&](int area, const QString& value, const QString& placeholder, const FontStyle& style,
                    TextAlign align) {
        if (!Shown(s, area)) return;
        restore(area);
        DrawAreaText(p, value.isEmpty() && edit ? placeholder : value, style, AreaRect(s, area), align);
        outline(area);
    };

    ScreenHeader header;
    header.base = &s.base;
    header.logo = AreaRect(s, kAreaLogo);
    header.title = AreaRect(s, kAreaTitle);
    header.subtitle = AreaRect(s, kAreaSubtitle);
    header.logoShown = Shown(s, kAreaLogo);
    header.titleShown = Shown(s, kAreaTitle);
    header.subtitleShown = Shown(s, kAreaSubtitle);
    // Falls back to the built-in logo when no logo picture is loaded.
    header.logoPicture = pictures_.logo.IsLoaded() ? &pictures_.logo : &pictures_.defaultLogo;
    header.titlePlaceholder = kPlaceholderTitle;
    header.subtitlePlaceholder = kPlaceholderSubtitle;
    DrawScreenHeader(p, header, edit, size_, background_);
    if (Shown(s, kAreaPrizePicture)) {
        restore(kAreaPrizePicture);
        // The prize picture is chosen in order. It is the loaded picture of the current award if
        // there is one. Otherwise, when the award names a picture that did not load, it is the
        // missing-picture sign. Otherwise edit mode shows the placeholder, and in any other case
        // nothing is drawn. The local prize wrapper lives until the draw is done.
        const Picture* pic = nullptr;
        Picture prize;
        if (award && !app.prizePicture.isNull()) {
            prize.image = app.prizePicture;
            prize.width = prize.image.width();
            prize.height = prize.image.height();
            pic = &prize;
        } else if (award && award->prizePicture[0] != 0) {
            pic = &pictures_.missingPicture;
        } else if (edit) {
            pic = &pictures_.prizePlaceholder;
        }
        if (pic && pic->IsLoaded())
            DrawPicture(p, *pic, AreaRect(s, kAreaPrizePicture), 2.5, s.prizePictureAlign, false,
                        &s.prizePictureBorder);
        outline(kAreaPrizePicture);
    }
    text(kAreaPrizeName, award ? FixedText(award->prizeName) : QString(), kPlaceholderPrizeName,
         s.prizeStyle, s.prizeAlign);
    text(kAreaAwardName, award ? FixedText(award->name) : QString(), kPlaceholderAwardName, s.awardStyle,
         s.awardAlign);
    // The progress and the button come last, so a stop can redraw them alone.
    CopyLayer(static_, underProgress_);
    DrawProgress(p, app);
    if (ButtonInStatic(app)) DrawButton(p, app);
    staticValid_ = true;
    dynamicValid_ = false;
    // The whole screen is marked dirty, since any area may have changed.
    dirty_ = QRect(QPoint(0, 0), size_);
}

// Draws with whatever painter it is given, so RebuildStatic and RefreshProgress share it. In edit
// mode the area is first reset to the background, matching the restore step used for the other
// areas.
void MainScreen::DrawProgress(QPainter& p, const Application& app) {
    const MainScreenSettings& s = app.mainScreen;
    if (!Shown(s, kAreaProgress)) return;
    const bool edit = app.editMode != 0;
    const Award* award = app.eventStarted ? CurrentAward(app) : nullptr;
    QString progress;
    if (award)
        progress = ProgressText(s.progressFormat, CountInList(app.draw.winners, FixedText(award->name)), award->quota);
    const QRect area = AreaRect(s, kAreaProgress);
    if (edit) {
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(area.topLeft(), background_, area & background_.rect());
        p.restore();
    }
    DrawAreaText(p, progress.isEmpty() && edit ? kPlaceholderProgress : progress, s.progressStyle, area,
                 s.progressAlign);
    if (edit) DrawEditOutline(p, area, size_);
}

// Room left around an area for drawing that may reach past its rect. It is a twentieth of the
// shorter side and at least 24, so 1920x1080 gives 54.
int MainScreen::Margin() const { return std::max(24, std::min(size_.width(), size_.height()) / 20); }

// Fast path after the count changes. It restores only the progress and button areas, each widened
// by the margin, from underProgress_, and redraws them clipped. It falls back to a full
// RebuildStatic in edit mode, when the static layer is invalid, or when underProgress_ has a
// different size, as after SetSize.
void MainScreen::RefreshProgress(const Application& app) {
    if (app.editMode || !staticValid_ || underProgress_.size() != size_) {
        RebuildStatic(app);
        return;
    }
    const MainScreenSettings& s = app.mainScreen;
    const int margin = Margin();
    QRect reach;
    if (Shown(s, kAreaProgress)) reach |= AreaRect(s, kAreaProgress).adjusted(-margin, -margin, margin, margin);
    // The button may have been drawn into this layer while the names rolled.
    if (Shown(s, kAreaButton)) reach |= AreaRect(s, kAreaButton).adjusted(-margin, -margin, margin, margin);
    reach &= QRect(QPoint(0, 0), size_);
    // The dynamic layer is marked invalid even when there is nothing to redraw here.
    dynamicValid_ = false;
    if (reach.isEmpty()) return;
    CopyLayerRect(underProgress_, static_, reach);
    QPainter p(&static_);
    SetStageRenderHints(p);
    p.setClipRect(reach);
    DrawProgress(p, app);
    if (ButtonInStatic(app)) DrawButton(p, app);
    dirty_ |= reach;
}

// Copies the static layer and redraws only the rolling area and the button, each clipped to its
// rect plus the margin. Each drawn region is added to dirty_.
void MainScreen::RebuildDynamic(const Application& app) {
    if (size_.isEmpty()) return;
    if (!staticValid_) RebuildStatic(app);
    CopyLayer(static_, dynamic_);
    const MainScreenSettings& s = app.mainScreen;
    QPainter p(&dynamic_);
    SetStageRenderHints(p);
    // A tick repaints only around the rolling area and the button; what is
    // drawn is kept inside the same margin so nothing is left stale outside it.
    const int margin = Margin();
    if (Shown(s, kAreaRolling)) {
        const QRect area = AreaRect(s, kAreaRolling);
        const QRect reach = area.adjusted(-margin, -margin, margin, margin);
        dirty_ |= reach;
        p.setClipRect(reach);
        // In edit mode the rolling area shows its placeholder until the event has started and has
        // a batch.
        if (app.editMode && (!app.eventStarted || app.draw.batchCount <= 0)) {
            DrawAreaText(p, kPlaceholderRolling, s.rollingStyle, area, s.rollingAlign);
        } else {
            RollPictures pics;
            pics.placeholderPhoto = &pictures_.placeholderPhoto;
            pics.photoFolder = app.paths.photos;
            // The photo cache is passed only once it is prepared, and is null before that.
            pics.cache = photos_.prepared() ? &photos_ : nullptr;
            DrawRollingArea(p, app, roll_, area, pics, blink_);
        }
        if (app.editMode) DrawEditOutline(p, area, size_);
        p.setClipping(false);
    }
    // When the button is not part of the static layer it is redrawn here on every rebuild. A
    // hidden button gives an empty rect, and DrawButton then returns early.
    if (!ButtonInStatic(app)) {
        const QRect button = ButtonRect(app).adjusted(-margin, -margin, margin, margin);
        if (!button.isEmpty()) dirty_ |= button;
        p.setClipRect(button);
        DrawButton(p, app);
        p.setClipping(false);
    }
    // Edit mode repaints the whole screen, because outlines can lie anywhere.
    if (app.editMode) dirty_ = QRect(QPoint(0, 0), size_);
    if (app.editMode && Shown(s, kAreaButton)) DrawEditOutline(p, AreaRect(s, kAreaButton), size_);
    // Only while the winners stand: a roll repaints this layer on every tick.
    if (app.eventStarted && !app.rolling && !app.editMode && app.draw.batchCount > 0 && ShowRecordFingerprint()) {
        DrawRecordFingerprint(p, size_, RecordFingerprint());
        dirty_ = QRect(QPoint(0, 0), size_);  // the corner line is outside the rolling area
    }
    dynamicValid_ = true;
}

// A small corner line that a photo of the screen can pin the record down with.
void DrawRecordFingerprint(QPainter& p, const QSize& size, const QString& fingerprint) {
    if (fingerprint.isEmpty()) return;
    QFont font = p.font();
    // The text size follows the screen height: a fifty-fourth of it and at least 12 px. A height
    // of 1080 gives 20 px and a pad of 5.
    font.setPixelSize(std::max(12, size.height() / 54));
    p.setFont(font);
    const QString line = FingerprintLabel() + QStringLiteral(" ") + fingerprint;
    const QFontMetrics metrics(font);
    const int pad = std::max(3, font.pixelSize() / 4);
    const QSize box(metrics.horizontalAdvance(line) + 2 * pad, metrics.height() + 2 * pad);
    // The box sits in the bottom-right corner, inset by the pad from both edges.
    const QRect rect(size.width() - box.width() - pad, size.height() - box.height() - pad, box.width(), box.height());
    p.fillRect(rect, QColor(0, 0, 0, 150));
    p.setPen(QColor(255, 255, 255, 230));
    p.drawText(rect, Qt::AlignCenter, line);
}

// Rebuilds all three layers unconditionally, bottom first.
void MainScreen::RebuildAll(const Application& app) {
    RebuildBackground(app);
    RebuildStatic(app);
    RebuildDynamic(app);
}

// Rebuilds only the invalid layers, bottom first. A lower rebuild that invalidates the layers
// above it is followed by their rebuild in the same call.
void MainScreen::EnsureLayers(const Application& app) {
    if (!backgroundValid_) RebuildBackground(app);
    if (!staticValid_) RebuildStatic(app);
    if (!dynamicValid_) RebuildDynamic(app);
}

void MainScreen::Present(QPainter& painter, const Application& app) {
    EnsureLayers(app);
    // Nothing is painted while no dynamic layer exists, for example with an empty size.
    if (!dynamic_.isNull()) painter.drawImage(QPoint(0, 0), dynamic_);
}

// --- the draw button -----------------------------------------------------------

bool MainScreen::SetButtonMouse(bool hover, bool pressed) {
    // Only records the state and reports whether it changed. Redrawing is left to the caller,
    // through RefreshButton.
    if (hover == hover_ && pressed == pressed_) return false;
    hover_ = hover;
    pressed_ = pressed;
    return true;
}

// When the button lives in the static layer that layer is rebuilt first, and the dynamic layer
// always follows.
void MainScreen::RefreshButton(const Application& app) {
    if (ButtonInStatic(app)) RebuildStatic(app);
    RebuildDynamic(app);
}

QRect MainScreen::ButtonRect(const Application& app) const {
    const MainScreenSettings& s = app.mainScreen;
    return Shown(s, kAreaButton) ? AreaRect(s, kAreaButton) : QRect();
}

// True only while rolling, outside edit mode, and when the button does not overlap the rolling
// area. The button then lives in the static layer, and each dynamic rebuild carries it over by
// copying.
bool MainScreen::ButtonInStatic(const Application& app) const {
    const MainScreenSettings& s = app.mainScreen;
    return app.rolling && !app.editMode &&
           !AreaRect(s, kAreaButton).intersects(AreaRect(s, kAreaRolling));
}

// Rects one pixel wide or high are skipped. The shape grows by one pixel on each side and has
// rounded corners when the border is enabled. It is filled top to bottom with the hover and press
// gradient, and stroked only when the pen is at least 1.
void MainScreen::DrawButton(QPainter& p, const Application& app) {
    const MainScreenSettings& s = app.mainScreen;
    if (!Shown(s, kAreaButton)) return;
    const QRect r = AreaRect(s, kAreaButton);
    if (r.width() <= 1 || r.height() <= 1) return;
    const int side = std::min(r.width(), r.height());
    const QRectF shape = QRectF(r).adjusted(-1, -1, 1, 1);
    QPainterPath path;
    if (s.buttonBorder.enabled) AddRoundedRect(path, shape, CornerRadius(s.buttonBorder, side));
    else path.addRect(shape);
    const ButtonFill fill = ButtonFillFor(s.buttonColor, hover_, pressed_);
    QLinearGradient gradient(shape.topLeft(), shape.bottomLeft());
    gradient.setColorAt(0, ToQColor(fill.top));
    gradient.setColorAt(1, ToQColor(fill.bottom));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillPath(path, gradient);
    const int pen = BorderWidth(s.buttonBorder, side);
    if (pen >= 1)
        p.strokePath(path, QPen(ToQColor(s.buttonBorder.color), pen, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.restore();

    const QString label = ButtonLabel(ButtonStateOf(app));
    // The label is fitted into 95% of the width and 65% of the height.
    const FittedFont font = FitFont(label, s.buttonStyle, r.width() * 0.95, r.height() * 0.65);
    QRect box = r;
    // While pressed under the mouse the label shifts right and down, more for bigger fonts. Here k
    // is 6.5% of the pixel size and at least 1, and point sizes are converted at 96 per inch. A 40
    // px font moves 4 right and 3 down.
    if (hover_ && pressed_) {
        const double pixels = font.font.pixelSize() > 0 ? font.font.pixelSize() : font.font.pointSizeF() * 96 / 72;
        const double k = std::max(1.0, 0.065 * pixels);
        box.translate(int(std::lround(1.35 * k)), int(std::lround(k)));
    }
    DrawStyledText(p, label, s.buttonStyle, box, TextAlign{kAlignCenter, kAlignMiddle}, font, true);
}
