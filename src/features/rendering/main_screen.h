// The main draw screen, composed from cached layers of the client size:
// background (colour, picture, frame) -> static (logo, titles, award, prize,
// progress) -> dynamic (rolling area, draw button) -> the window. A rolling
// tick rebuilds only the dynamic layer, and that starts as a memcpy.
#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

#include "model/paint_types.h"
#include "media/picture.h"
#include "features/rendering/roll_layout.h"

struct Application;

// The draw button's labels.
extern const QString kLabelStartEvent;   // " 活动开始 "
extern const QString kLabelStopRoll;     // " 停止滚动 "
extern const QString kLabelStartRoll;    // " 开始滚动 "
extern const QString kLabelRollLocked;   // " 滚动 [锁] "
extern const QString kLabelPlayResults;  // " 播放结果 "
extern const QString kLabelNextAward;    // " 下 一 项 "
extern const QString kLabelNextLocked;   // " 下一项/锁 "

struct ButtonState {
    bool eventStarted = false;
    bool rolling = false;
    int drawn = 0, quota = 0;    // of the current award
    bool furtherAward = false;   // another award still has places
    bool locked = false;         // anti-mis-press lock engaged
};
QString ButtonLabel(const ButtonState& state);
ButtonState ButtonStateOf(const Application& app);

// "已抽取%d名,共%d名" and its five siblings (format 0..5).
QString ProgressText(int format, int drawn, int quota);

// The button's fill gradient (top, bottom colour references) by mouse state.
struct ButtonFill {
    uint32_t top = 0, bottom = 0;
};
ButtonFill ButtonFillFor(uint32_t buttonColor, bool hover, bool pressed);

// The built-in and loaded pictures of the main screen.
struct MainScreenPictures {
    Picture background, logo;
    Picture defaultLogo, prizePlaceholder, missingPicture, placeholderPhoto;
};
// Loads the background and logo named by the settings from the screen's
// folders (missing files leave them empty) and the built-in pictures.
void LoadMainScreenPictures(const Application& app, MainScreenPictures& pictures);

// The draw record's fingerprint in the lower right corner of a stage of this size.
void DrawRecordFingerprint(QPainter& p, const QSize& size, const QString& fingerprint);

class MainScreen {
public:
    // A new client size drops every layer and the roll layout.
    void SetSize(QSize size);
    QSize size() const { return size_; }

    void RebuildBackground(const Application& app);
    void RebuildStatic(const Application& app);
    void RebuildDynamic(const Application& app);
    // A stop changed only the progress and took the button out of the
    // static layer: those are redrawn over what lies under them, far cheaper
    // than the whole layer (falls back to RebuildStatic where it must).
    void RefreshProgress(const Application& app);
    // All three layers, in order.
    void RebuildAll(const Application& app);
    // Blits the dynamic layer (building missing layers first).
    void Present(QPainter& painter, const Application& app);

    void DiscardRollLayout() { roll_.valid = false; }
    // Mouse over / held on the draw button; true when the look changed.
    bool SetButtonMouse(bool hover, bool pressed);
    bool hover() const { return hover_; }
    bool pressed() const { return pressed_; }
    // Redraws the layer that holds the button after its look changed.
    void RefreshButton(const Application& app);
    // The draw button's rectangle in window pixels (empty when hidden).
    QRect ButtonRect(const Application& app) const;

    MainScreenPictures& pictures() { return pictures_; }
    PhotoCache& photoCache() { return photos_; }
    const RollLayout& rollLayout() const { return roll_; }
    const QImage& backgroundLayer() const { return background_; }
    const QImage& staticLayer() const { return static_; }
    const QImage& dynamicLayer() const { return dynamic_; }
    bool blink() const { return blink_; }
    // The canvas pixels changed since the last call: only the rolling area
    // and the button after a rolling tick, else the whole canvas.
    QRect TakeDirty();

private:
    bool ButtonInStatic(const Application& app) const;
    void DrawButton(QPainter& p, const Application& app);
    void DrawProgress(QPainter& p, const Application& app);
    int Margin() const;
    void EnsureLayers(const Application& app);

    QSize size_;
    QImage background_, static_, dynamic_;
    QImage underProgress_;  // the static layer without the progress and the button
    bool backgroundValid_ = false, staticValid_ = false, dynamicValid_ = false;
    bool hover_ = false, pressed_ = false, blink_ = false;
    QRect dirty_;
    RollLayout roll_;
    MainScreenPictures pictures_;
    PhotoCache photos_;
};
