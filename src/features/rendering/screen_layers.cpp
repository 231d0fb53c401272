/*
 * Drawing shared by the stage screens. Whole layers or rectangles are copied as raw memory, and
 * area text is fitted to its box. The background layer is built from a colour, a stretched picture
 * and a frame. DrawScreenHeader takes that background image so that, in edit mode, it can paint
 * each area's background back before drawing into it. LoadScreenPictures resets both pictures and
 * then loads whatever files the screen's record names.
 */
#include "features/rendering/screen_layers.h"

#include <algorithm>
#include <cstring>

#include "features/rendering/painting.h"
#include "features/rendering/picture_folders.h"
#include "model/application.h"
#include "model/screen_settings.h"

// Any size or format mismatch reallocates the target. After that, one memcpy of the whole buffer
// is valid because both images share the same layout.
void CopyLayer(const QImage& from, QImage& to) {
    if (to.size() != from.size() || to.format() != from.format())
        to = QImage(from.size(), from.format());
    std::memcpy(to.bits(), from.constBits(), size_t(from.sizeInBytes()));
}

void CopyLayerRect(const QImage& from, QImage& to, const QRect& rect) {
    // A target of another size or format gets a full copy instead, so rows are never copied into a
    // different layout.
    if (to.size() != from.size() || to.format() != from.format()) {
        CopyLayer(from, to);
        return;
    }
    // Clipped to the image, so a rectangle partly off the canvas copies only its visible part.
    const QRect r = rect & from.rect();
    if (r.isEmpty()) return;
    // For the 32-bit layers this is 4, so a rectangle 10 pixels wide copies 40 bytes per row.
    const int bpp = from.depth() / 8;
    const size_t bytes = size_t(r.width()) * size_t(bpp);
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(to.scanLine(y) + r.left() * bpp, from.constScanLine(y) + r.left() * bpp, bytes);
}

void DrawAreaText(QPainter& p, const QString& text, const FontStyle& style, const QRect& box,
                  TextAlign align) {
    // The same degenerate-box guard as DrawStyledText, applied before the font fit so no work is
    // spent on nothing.
    if (text.isEmpty() || box.width() <= 1 || box.height() <= 1) return;
    DrawStyledText(p, text, style, box, align, FitFont(text, style, box.width(), box.height()));
}

void DrawEditOutline(QPainter& p, const QRect& r, QSize canvas) {
    QRect o = r;
    // Pulled in from the right and bottom canvas edges so the dashed line stays visible. On a
    // 1920-wide canvas a rectangle reaching x 1919 is drawn to 1918.
    if (o.right() >= canvas.width() - 1) o.setRight(canvas.width() - 2);
    if (o.bottom() >= canvas.height() - 1) o.setBottom(canvas.height() - 2);
    p.save();
    // Antialiasing is off so the one-pixel dashes stay crisp.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(255, 255, 255), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(o);
    p.restore();
}

void PaintBackgroundLayer(QImage& layer, QSize size, const ScreenBase& b, const Picture& picture) {
    if (layer.size() != size) layer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // The colour goes first, then the picture stretched over the whole layer, then the frame, so a
    // semi-transparent frame tints the picture.
    layer.fill(ToQColor(b.backgroundColor));
    QPainter p(&layer);
    SetStageRenderHints(p);
    if (picture.IsLoaded())
        DrawPicture(p, picture, QRect(QPoint(0, 0), size), 0, TextAlign{}, true, nullptr);
    if (b.frameShown)
        FillFrame(p, b.frame.rect(), b.frameColor, std::clamp<int>(b.frameAlpha, 0, 255),
                  b.frameBorder);
}

void DrawScreenHeader(QPainter& p, const ScreenHeader& h, bool edit, QSize canvas,
                      const QImage& background) {
    const ScreenBase& b = *h.base;
    auto restore = [&](const QRect& r) {
        if (!edit) return;
        p.save();
        // Source composition replaces the pixels outright, so whatever an earlier, overlapping
        // area drew here is erased.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(r.topLeft(), background, r & background.rect());
        p.restore();
    };
    auto outline = [&](const QRect& r) {
        if (edit) DrawEditOutline(p, r, canvas);
    };
    if (h.logoShown) {
        restore(h.logo);
        if (h.logoPicture && h.logoPicture->IsLoaded())
            DrawPicture(p, *h.logoPicture, h.logo, 2.5, b.logoAlign, false, &b.logoBorder);
        outline(h.logo);
    }
    auto text = [&](bool shown, const QRect& r, const QString& value, const QString& placeholder,
                    const FontStyle& style, TextAlign align) {
        if (!shown) return;
        restore(r);
        // The placeholder appears only in edit mode and only for an empty text; otherwise an empty
        // value draws nothing.
        DrawAreaText(p, value.isEmpty() && edit ? placeholder : value, style, r, align);
        outline(r);
    };
    text(h.titleShown, h.title, FixedText(b.titleText), h.titlePlaceholder, b.titleStyle,
         b.titleAlign);
    text(h.subtitleShown, h.subtitle, FixedText(b.subtitleText), h.subtitlePlaceholder,
         b.subtitleStyle, b.subtitleAlign);
}

void LoadScreenPictures(const Application& app, int screen, const ScreenBase& b,
                        Picture& background, Picture& logo) {
    const QString bg = FixedText(b.backgroundFile), logoFile = FixedText(b.logoFile);
    // Cleared first, so a missing or unreadable file leaves a picture empty rather than keeping
    // the one loaded before.
    background.Clear();
    logo.Clear();
    // Reduced anyway: a large JPEG is decoded straight at the reduced size.
    const int bgSide = PictureSideLimit(PictureKind::Background);
    const int logoSide = PictureSideLimit(PictureKind::Logo);
    // LimitSize runs only when the load succeeded.
    if (!bg.isEmpty() && background.LoadFile(PictureFolderOf(app, screen, PictureKind::Background) + u'/' + bg,
                                             true, bgSide))
        background.LimitSize(bgSide);
    if (!logoFile.isEmpty() &&
        logo.LoadFile(PictureFolderOf(app, screen, PictureKind::Logo) + u'/' + logoFile, true, logoSide))
        logo.LimitSize(logoSide);
}
