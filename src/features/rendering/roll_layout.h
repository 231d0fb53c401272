// The rolling area of the main screen: its layout (computed once per batch)
// and the drawing of a batch into it, while rolling and after the stop.
#pragma once

#include <QPainter>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "features/rendering/painting.h"
#include "media/picture.h"
#include "features/rendering/roll_geometry.h"
#include "features/rendering/roll_text.h"

#include <QCache>
#include <QHash>

#include "model/list_sizing.h"

struct Application;
struct Award;
struct MainScreenSettings;

// A photo as its cell shows it (fitted, rounded, bordered), rendered once
// per layout and blitted on every tick.
struct PhotoCell {
    QImage image;
    QPoint offset;    // of the image from the cell's top left
    int border = 0;   // the photo border's width
};

// A long entry's own look when the names are sized by the others: a smaller
// font, and the text cut with "…" when even the smallest font is too wide.
struct LongName {
    QString shown;
    TextLook look;
};

struct RollLayout {
    bool valid = false;
    QRect area;  // the rolling area the layout was made for
    int batchCount = 0;
    RollGeometry geometry;
    TextLook look;
    bool leftAligned = false;  // text inside its cell
    int digits = 1;            // of the award's quota
    bool photoMode = false;
    bool fileNames = false;
    GlyphSprites glyphs;  // styled names composed from characters
    TextFitter fitText;   // cuts a name too long for its cell
    std::shared_ptr<QCache<QString, PhotoCell>> photoCells;
    // Names sized by the others (a choice kept with the list): the long
    // entries, told by the uneven-length rule, fit their box one by one.
    bool byOthers = false;
    ColumnAverages averages;
    QSizeF nameBox;                        // what the names' font was fitted to
    QHash<QString, LongName> longNames;    // by shown text; empty look = fits as it is
};

// What a layout is made from; the application's current award and batch
// normally, any award and batch size for a preview.
struct RollLayoutSource {
    const MainScreenSettings& screen;
    const ListSettings& list;
    const EntryList& participants;
    const Award* award = nullptr;
    int batchCount = 0;
};
RollLayoutSource RollLayoutSourceOf(const Application& app);

// A participant list whose columns are lined up (needs a fixed-pitch face).
bool ListIsColumnAligned(const ListSettings& list);
// Whether texts sit at the left of their cells (numbers line up) or centred.
bool CellTextLeftAligned(const ListSettings& list, bool sequenceShown);
// The line the layout is sized for: prefix of number 1 + the widest entry
// (+ a space when photo names may reach into the gap).
// fallbackLongest stands in for the list's widest line when none was measured.
QString RollSampleText(const MainScreenSettings& s, const ListSettings& list, int digits,
                       const QString& fallbackLongest = QString());
// Width / height of the sample in the fixed-pitch face, clamped.
double MeasureTextAspect(const QString& sample);

// fixedColumns: 0 = automatic (column search), else 1..15.
RollLayout ComputeRollLayout(const Application& app, const QRect& area, int fixedColumns);
RollLayout ComputeRollLayout(const RollLayoutSource& source, const QRect& area, int fixedColumns);

// The look a slot's text is drawn with: nullptr for the layout's own look,
// else the long entry's (cached in the layout).
const LongName* LongNameFor(RollLayout& layout, const ParticipantEntry& entry, const QString& shown);

// How big the names come out in the rolling area, for the operator to see
// before the event: the names' font in pixels and, sized by the others, the
// smallest long entry's font and whether one is cut.
struct RollNameSizes {
    int namePixels = 0;
    int longPixels = 0;  // 0: no long entry needs a font of its own
    bool longCut = false;
};
RollNameSizes PreviewRollNames(const RollLayoutSource& source, const QRect& area, int fixedColumns);

// Pictures of photo participants kept across ticks, one slot per
// participant (as far as the memory budget reaches).
class PhotoCache {
public:
    static constexpr qint64 kBudgetBytes = 1200LL * 1000 * 1000;
    // Creates the slots the first time (no-op when they exist).
    void Prepare(const std::vector<ParticipantEntry>& participants, int photoSize);
    void Clear();
    bool prepared() const { return prepared_; }
    int slotCount() const { return int(entries_.size()); }
    // The cached picture, or nullptr.
    const Picture* Find(uint32_t hash, const QString& file) const;
    // Offers a loaded picture; true when kept (the cache then owns it).
    bool Offer(uint32_t hash, const QString& file, std::unique_ptr<Picture>& picture);
    // Free physical memory the machine must keep before another photo is kept.
    static constexpr qint64 kMinFreeBytes = 1000LL * 1024 * 1024;
    // Overridable for tests: bytes of free physical memory.
    std::function<qint64()> freeMemory;

private:
    struct Entry {
        uint32_t hash = 0;
        QString file;
        std::unique_ptr<Picture> picture;
    };
    int IndexOf(uint32_t hash, const QString& file) const;
    std::vector<Entry> entries_;
    bool prepared_ = false;
};
qint64 FreePhysicalMemory();

// What a slot shows besides its picture: prefix + masked text (photo names
// always number in the "(1)" style).
QString SlotText(const MainScreenSettings& s, const QString& text, int number, int digits,
                 bool photoMode);

struct RollPictures {
    const Picture* placeholderPhoto = nullptr;
    QString photoFolder;
    PhotoCache* cache = nullptr;
};

// A participant's photo rendered for a cell of that size (fitted or
// stretched, rounded, bordered) by the main screen's photo settings; the
// placeholder photo when the file cannot be read, nullptr without one.
std::unique_ptr<PhotoCell> RenderPhotoCell(const ParticipantEntry& e, const RollPictures& pictures,
                                           const MainScreenSettings& s, QSize cell, int photoSize);

// Draws the batch into the painter (whose origin is the window's). blink:
// the toggle of the single remaining candidate, flipped here.
void DrawRollingArea(QPainter& painter, const Application& app, RollLayout& layout,
                     const QRect& area, const RollPictures& pictures, bool& blink);
