// The scrolling pages of the two playback screens: the winners award by
// award under their headings, or the whole participant list under one
// heading, laid out once as a tall page that moves up through the play
// area like closing credits. Building a page and moving it are functions of
// their inputs; nothing here paints.
#pragma once

#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

#include "features/rendering/painting.h"
#include "model/paint_types.h"

struct Application;
struct PlayWinnersSettings;
struct PlayParticipantsSettings;

// The stored texts of the playback screens.
namespace playback_texts {
extern const QString kRollInProgress;  // a play screen cannot open during a roll
extern const QString kNoWinnersYet;    // nothing won yet (all awards)
extern const QString kAwardNoWinners;  // %1: the award
extern const QString kEmptyParticipants;
extern const QString kParticipantsCaption;  // %1: participant count
extern const QString kWinnersEditTitle, kWinnersEditSubtitle;
extern const QString kParticipantsEditTitle, kParticipantsEditSubtitle;
}  // namespace playback_texts

// Heading styles of the play-winners screen (0..3) and of the
// play-participants screen (0..1).
constexpr int kWinnersHeadingStyles = 4;
constexpr int kParticipantsHeadingStyles = 2;
// "%s (%d名,%s)" and its siblings; the prize part is left out when empty.
QString WinnersHeading(int style, const QString& award, int winners, const QString& prize);
// The caption with the count, or nothing for the "无标题" style.
QString ParticipantsHeading(int style, int participants);

// What the two play records share, read from either.
struct PlayOptions {
    int speed = 20;  // 5..50
    int headingStyle = 0;
    FontStyle headingFont{};  // sizes scaled from the reference canvas to the window
    FontStyle listFont{};
    int columns = 5;        // 1..15
    int lineSpacing = 4;    // 1..10
    int columnSpacing = 4;  // 1..10
    int photoMode = 0;      // 0 photo + name, 1 name only, 2 photo only
    bool sequenceShown = true;
    bool reverseOrder = false;  // winners only
    bool noScrollWhenFits = false;
};
PlayOptions PlayOptionsOf(const PlayWinnersSettings& s);
PlayOptions PlayOptionsOf(const PlayParticipantsSettings& s);

// --- page arithmetic ------------------------------------------------------

// The numbers a page is laid out from.
struct PlayPageInput {
    double width = 0, height = 0;  // the play area (W, H)
    double headingHeight = 0;      // of the fitted heading font; 0 = no headings
    double aspect = 2;             // text cells: width / height of the sample line (Z)
    bool photos = false;           // photo cells (the list is of photos and they are shown)
    bool fileNames = false;        // photo cells: a name strip under each photo
    bool namesOverGap = false;     // the strip may reach into the column gap
    int nameStep = 2;              // 0..7: strip = (step / 70 + 0.1) of the photo height
    double lineWidthRatio = 0;     // the photos' width-to-height measure
    int photoSize = 300;           // nominal photo size
    int columns = 5, lineSpacing = 4, columnSpacing = 4;
    // Text cells: the height of one line at the smallest text size. A cell
    // and the gap below it are at least this tall, so a page whose cells are
    // flat (one very long entry makes them so) never stacks lines over
    // each other.
    double minLineHeight = 0;
};

// One block of the page: an award (or the whole list) with its heading.
struct PlayGroup {
    bool heading = true;
    int count = 0;  // entries
};

struct PlayPageGeometry {
    int columns = 1;
    double cellWidth = 0, cellHeight = 0, stripHeight = 0;
    double gapX = 0, gapY = 0;  // pixels between columns, rows
    double headingGap = 0;      // below a heading
    double offsetX = 0;         // of the block of columns
    // One rectangle per heading and per entry in page order (headings
    // before their entries); y grows down from the page top.
    struct Item {
        bool heading = false;
        int group = 0;
        int index = 0;  // within its group (entries)
        QRect cell;
        QRect strip;  // empty without names
    };
    std::vector<Item> items;
    double height = 0;  // bottom of the last item
};

double PlayColumnGapFraction(const PlayPageInput& in);
double PlayRowGapFraction(const PlayPageInput& in);
PlayPageGeometry LayOutPlayPage(const PlayPageInput& in, const std::vector<PlayGroup>& groups);

// --- the page of the screen on show ----------------------------------------

struct PlayItem {
    bool heading = false;
    QString text;  // heading, or the entry's text
    uint32_t textHash = 0;
    QString photoFile;
    QString prefix;  // sequence number
    QRect cell;      // page coordinates
    QRect strip;     // photo name strip; empty without
    int inset = 0;   // left-aligned texts: from the cell's left edge
};

struct PlayList {
    bool valid = false;
    QRect area;  // the play area it was laid out for
    std::vector<PlayItem> items;
    PlayPageGeometry geometry;  // (items left empty: they live above)
    TextLook headingLook, listLook;
    bool photos = false;       // photo cells (the list is of photos and they are shown)
    bool fileNames = false;    // a name strip under each photo
    bool leftAligned = false;  // entry texts at the left of their cells
    TextFitter fitText;        // cuts an entry too long for its cell
    double offset = 0;         // pixels the page has moved up
    double step = 0;           // per 10 ms tick
    bool paused = false;
    int firstVisible = 0;
    int margin = 2;  // what a shadow or outline reaches beyond a cell
    QString filter;  // winners: empty = all awards
};

// The winners of the draw (of one award with a filter) as a page for area.
PlayList BuildWinnersPage(const Application& app, const QRect& area, const QString& filter);
// The whole participant list.
PlayList BuildParticipantsPage(const Application& app, const QRect& area);

// Pixels per 10 ms tick: speed / 100 x H / 100, half as much again with photos.
double PlayStep(int speed, double areaHeight, bool photos);
// Where a freshly built page starts: just below the area and moving, or,
// when the record asks for it and everything fits, standing at the top.
struct PlayStart {
    double offset = 0;
    bool paused = false;
};
PlayStart PlayStartOf(const PlayPageGeometry& page, double width, double height,
                      bool noScrollWhenFits);
// One tick's worth (or ticks' worth) of movement; after the last item has
// left the top the page starts again from below.
void AdvancePlayList(PlayList& list, double ticks);
// Items [first, last) that reach into the area at the list's offset.
struct PlayRange {
    int first = 0, last = 0;
};
PlayRange VisibleItems(const PlayList& list);
// How far an item at page position y is drawn below the area's top: the
// page scrolls as one piece, so every item uses the same whole pixel.
int PageShift(const PlayList& list);
