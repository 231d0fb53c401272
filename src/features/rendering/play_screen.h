// A playback screen (winners or participants), composed like the main
// screen from cached layers: background -> static (logo, titles) ->
// dynamic (the scrolling page in the play area) -> the window. A tick moves
// the page and redraws only the play area of the dynamic layer, from
// sprites of the items on show that are rendered once as they come in.
#pragma once

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include "media/picture.h"
#include "features/rendering/playback.h"
#include "model/screen_settings.h"

struct Application;
class PhotoCache;

struct PlayScreenPictures {
    Picture background, logo;
    Picture defaultLogo, placeholderPhoto;
};

// The parts of either play record the layers need.
struct PlayRecordView {
    const ScreenBase* base = nullptr;
    const int32_t* shown = nullptr;
    const StageArea* areas = nullptr;
};
PlayRecordView PlayRecordOf(const Application& app, int screen);

class PlayScreen {
  public:
    // screen: kPlayWinnersScreen or kPlayParticipantsScreen.
    explicit PlayScreen(int screen) : screen_(screen) {}
    int screen() const { return screen_; }

    // Loads the background and logo named by the record, and the built-in pictures.
    void LoadPictures(const Application& app);
    PlayScreenPictures& pictures() { return pictures_; }
    // The main screen's photo cache, shared (may be unprepared or null).
    void SetPhotoCache(PhotoCache* cache) { photoCache_ = cache; }

    // A new client size drops the layers; an open page is laid out again
    // for the new area, keeping its offset and pause.
    void SetSize(QSize size);
    QSize size() const { return size_; }

    // The page: opened with the offset reset (filter: winners of one award,
    // empty = all), laid out again (after settings or data changed), freed.
    void Open(const Application& app, const QString& filter = QString());
    void Rebuild(const Application& app, bool resetOffset);
    void Close();
    bool isOpen() const { return list_.valid; }
    PlayList& list() { return list_; }
    const PlayList& list() const { return list_; }

    // One timer tick (ticks: how many 10 ms periods it stands for): moves
    // the page and redraws the play area unless paused. True when redrawn.
    bool Tick(const Application& app, double ticks = 1.0);
    void TogglePause() { list_.paused = !list_.paused; }
    QRect PlayArea(const Application& app) const;

    void RebuildBackground(const Application& app);
    void RebuildStatic(const Application& app);
    void RebuildDynamic(const Application& app);
    void RebuildAll(const Application& app);
    void Present(QPainter& painter, const Application& app);

    const QImage& backgroundLayer() const { return background_; }
    const QImage& staticLayer() const { return static_; }
    const QImage& dynamicLayer() const { return dynamic_; }
    // Where item index of the page puts its ink (shadow and outline
    // included), in page coordinates; empty when it draws nothing.
    QRect ItemInk(const Application& app, int index);
    // Items drawn by the last dynamic rebuild, and sprites rendered so far.
    int itemsDrawn() const { return itemsDrawn_; }
    int spritesRendered() const { return spritesRendered_; }

  private:
    struct Sprite {
        QImage image;
        QPoint offset;  // of the image from the item's cell
    };
    const Sprite* SpriteOf(const Application& app, int index);
    void DrawPlayArea(QPainter& p, const Application& app);
    void EnsureLayers(const Application& app);

    int screen_;
    QSize size_;
    QImage background_, static_, dynamic_;
    bool backgroundValid_ = false, staticValid_ = false, dynamicValid_ = false;
    bool dynamicMatchesStatic_ = false;  // outside the play area
    bool pageStale_ = false;             // the area changed under an open page
    PlayList list_;
    QCache<int, Sprite> sprites_{96 * 1024 * 1024};
    PlayScreenPictures pictures_;
    PhotoCache* photoCache_ = nullptr;
    int itemsDrawn_ = 0, spritesRendered_ = 0;
};
