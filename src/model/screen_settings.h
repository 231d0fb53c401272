// The look of the three stage screens: one record per screen, stored byte
// for byte in its own file. Rectangles are kept in the pixels of the
// record's reference canvas and follow the window size through RescaleAreas.
#pragma once

#include <QRect>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "files/file_error.h"
#include "model/paint_types.h"

class QObject;

// The screens, in the order of the program's paths.
constexpr int kMainScreen = 0;
constexpr int kPlayWinnersScreen = 1;
constexpr int kPlayParticipantsScreen = 2;

// One placed area: left, top, right, bottom in canvas pixels.
struct StageArea {
    int32_t left, top, right, bottom;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    QRect rect() const { return QRect(left, top, right - left, bottom - top); }
};
static_assert(sizeof(StageArea) == 16);

// Areas of the main screen, in their stored order.
enum MainArea : int {
    kAreaButton = 0,
    kAreaRolling = 1,
    kAreaProgress = 2,
    kAreaAwardName = 3,
    kAreaPrizeName = 4,
    kAreaPrizePicture = 5,
    kAreaSubtitle = 6,
    kAreaTitle = 7,
    kAreaLogo = 8,
    kMainAreaCount = 9,
};
// Areas of both play screens.
enum PlayArea : int {
    kAreaPlay = 0,
    kAreaPlaySubtitle = 1,
    kAreaPlayTitle = 2,
    kAreaPlayLogo = 3,
    kPlayAreaCount = 4,
};

// The first 852 bytes, shared by all three records.
struct ScreenBase {
    uint32_t backgroundColor;
    char16_t backgroundFile[64];  // in the screen's 背景图 folder; empty = none
    char16_t logoFile[64];        // in the screen's Logos folder
    TextAlign logoAlign;
    RoundedBorder logoBorder;
    int32_t frameShown;
    uint32_t frameColor;
    int32_t frameAlpha;  // 0..255
    RoundedBorder frameBorder;
    StageArea frame;
    char16_t titleText[64];
    FontStyle titleStyle;
    TextAlign titleAlign;
    char16_t subtitleText[64];
    FontStyle subtitleStyle;
    TextAlign subtitleAlign;
};
static_assert(sizeof(ScreenBase) == 852);
static_assert(offsetof(ScreenBase, logoFile) == 132);
static_assert(offsetof(ScreenBase, logoAlign) == 260);
static_assert(offsetof(ScreenBase, logoBorder) == 264);
static_assert(offsetof(ScreenBase, frameShown) == 288);
static_assert(offsetof(ScreenBase, frameColor) == 292);
static_assert(offsetof(ScreenBase, frameAlpha) == 296);
static_assert(offsetof(ScreenBase, frameBorder) == 300);
static_assert(offsetof(ScreenBase, frame) == 324);
static_assert(offsetof(ScreenBase, titleText) == 340);
static_assert(offsetof(ScreenBase, titleStyle) == 468);
static_assert(offsetof(ScreenBase, titleAlign) == 592);
static_assert(offsetof(ScreenBase, subtitleText) == 596);
static_assert(offsetof(ScreenBase, subtitleStyle) == 724);
static_assert(offsetof(ScreenBase, subtitleAlign) == 848);

// Progress styles of the main screen.
constexpr int kProgressStyleCount = 6;

// The main draw screen; 1860 bytes.
struct MainScreenSettings {
    ScreenBase base;
    int32_t rollingSpeed;  // ticks per second, 5..100
    FontStyle rollingStyle;  // its size is the default size of the rolling text
    TextAlign rollingAlign;  // the whole block inside the area
    int32_t lineSpacing;     // 1..10
    int32_t columnSpacing;   // 1..10
    int32_t photoStretch;    // photos stretched to the same size
    RoundedBorder photoBorder;
    int32_t photoNameShown;
    int32_t photoNameStep;      // 0..7: (step / 70 + 0.1) of the photo height
    int32_t photoNameOverGap;   // the name may reach into the column gap
    int32_t privacyOn;
    int32_t privacyStart;  // 1..95
    int32_t privacyCount;  // 1..95
    int32_t sequenceShown;
    int32_t sequenceStyle;  // 0 "(1)", 1 "第1位:"
    int32_t sequenceSpace;
    FontStyle awardStyle;
    TextAlign awardAlign;
    FontStyle prizeStyle;
    TextAlign prizeAlign;
    TextAlign prizePictureAlign;
    RoundedBorder prizePictureBorder;
    FontStyle progressStyle;
    TextAlign progressAlign;
    int32_t progressFormat;  // 0..5
    FontStyle buttonStyle;
    RoundedBorder buttonBorder;
    uint32_t buttonColor;
    int32_t canvasWidth, canvasHeight;
    int32_t shown[kMainAreaCount];
    StageArea areas[kMainAreaCount];
    uint8_t reserved[48];
};
static_assert(sizeof(MainScreenSettings) == 1860);
static_assert(std::is_trivially_copyable_v<MainScreenSettings>);
static_assert(std::is_standard_layout_v<MainScreenSettings>);
static_assert(offsetof(MainScreenSettings, rollingSpeed) == 852);
static_assert(offsetof(MainScreenSettings, rollingStyle) == 856);
static_assert(offsetof(MainScreenSettings, rollingAlign) == 980);
static_assert(offsetof(MainScreenSettings, lineSpacing) == 984);
static_assert(offsetof(MainScreenSettings, photoStretch) == 992);
static_assert(offsetof(MainScreenSettings, photoBorder) == 996);
static_assert(offsetof(MainScreenSettings, photoNameShown) == 1020);
static_assert(offsetof(MainScreenSettings, privacyOn) == 1032);
static_assert(offsetof(MainScreenSettings, sequenceShown) == 1044);
static_assert(offsetof(MainScreenSettings, sequenceSpace) == 1052);
static_assert(offsetof(MainScreenSettings, awardStyle) == 1056);
static_assert(offsetof(MainScreenSettings, awardAlign) == 1180);
static_assert(offsetof(MainScreenSettings, prizeStyle) == 1184);
static_assert(offsetof(MainScreenSettings, prizeAlign) == 1308);
static_assert(offsetof(MainScreenSettings, prizePictureAlign) == 1312);
static_assert(offsetof(MainScreenSettings, prizePictureBorder) == 1316);
static_assert(offsetof(MainScreenSettings, progressStyle) == 1340);
static_assert(offsetof(MainScreenSettings, progressAlign) == 1464);
static_assert(offsetof(MainScreenSettings, progressFormat) == 1468);
static_assert(offsetof(MainScreenSettings, buttonStyle) == 1472);
static_assert(offsetof(MainScreenSettings, buttonBorder) == 1596);
static_assert(offsetof(MainScreenSettings, buttonColor) == 1620);
static_assert(offsetof(MainScreenSettings, canvasWidth) == 1624);
static_assert(offsetof(MainScreenSettings, shown) == 1632);
static_assert(offsetof(MainScreenSettings, areas) == 1668);
static_assert(offsetof(MainScreenSettings, reserved) == 1812);

// Play-winners screen; 1272 bytes.
struct PlayWinnersSettings {
    ScreenBase base;
    int32_t playSpeed;     // 5..50
    int32_t headingStyle;  // 0..3
    FontStyle headingFont;
    FontStyle listFont;
    int32_t columns;  // 1..15
    int32_t lineSpacing;
    int32_t columnSpacing;
    int32_t photoMode;  // 0 photo + name, 1 name only, 2 photo only
    int32_t sequenceShown;
    int32_t reverseOrder;
    int32_t noScrollWhenFits;
    int32_t canvasWidth, canvasHeight;
    int32_t shown[kPlayAreaCount];
    StageArea areas[kPlayAreaCount];
    uint8_t reserved[48];
};
static_assert(sizeof(PlayWinnersSettings) == 1272);
static_assert(std::is_trivially_copyable_v<PlayWinnersSettings>);
static_assert(offsetof(PlayWinnersSettings, headingFont) == 860);
static_assert(offsetof(PlayWinnersSettings, listFont) == 984);
static_assert(offsetof(PlayWinnersSettings, columns) == 1108);
static_assert(offsetof(PlayWinnersSettings, reverseOrder) == 1128);
static_assert(offsetof(PlayWinnersSettings, noScrollWhenFits) == 1132);
static_assert(offsetof(PlayWinnersSettings, canvasWidth) == 1136);
static_assert(offsetof(PlayWinnersSettings, shown) == 1144);
static_assert(offsetof(PlayWinnersSettings, areas) == 1160);
static_assert(offsetof(PlayWinnersSettings, reserved) == 1224);

// Play-participants screen; 1268 bytes (no reverse order).
struct PlayParticipantsSettings {
    ScreenBase base;
    int32_t playSpeed;
    int32_t headingStyle;  // 0..1
    FontStyle headingFont;
    FontStyle listFont;
    int32_t columns;
    int32_t lineSpacing;
    int32_t columnSpacing;
    int32_t photoMode;
    int32_t sequenceShown;
    int32_t noScrollWhenFits;
    int32_t canvasWidth, canvasHeight;
    int32_t shown[kPlayAreaCount];
    StageArea areas[kPlayAreaCount];
    uint8_t reserved[48];
};
static_assert(sizeof(PlayParticipantsSettings) == 1268);
static_assert(std::is_trivially_copyable_v<PlayParticipantsSettings>);
static_assert(offsetof(PlayParticipantsSettings, noScrollWhenFits) == 1128);
static_assert(offsetof(PlayParticipantsSettings, canvasWidth) == 1132);
static_assert(offsetof(PlayParticipantsSettings, shown) == 1140);
static_assert(offsetof(PlayParticipantsSettings, areas) == 1156);
static_assert(offsetof(PlayParticipantsSettings, reserved) == 1220);

// The default main title.
extern const QString kDefaultMainTitle;

void ResetMainScreen(MainScreenSettings& s);
void ResetPlayWinners(PlayWinnersSettings& s);
void ResetPlayParticipants(PlayParticipantsSettings& s);

// Keeps one area of a screen inside its size limits on a canvas, then
// inside the canvas.
void ClampAreaRect(int screen, int index, int canvasWidth, int canvasHeight, StageArea& rect);
// The semi-transparent frame of the main screen.
void ClampFrameRect(int canvasWidth, int canvasHeight, StageArea& rect);
// Brings every rectangle of a record to a new canvas.
void RescaleMainScreen(MainScreenSettings& s, int width, int height);
void RescalePlayScreen(ScreenBase& base, int32_t* canvas, StageArea* areas, int screen, int width,
                       int height);

// The same on the records of the running program (App()).
FileResult LoadScreenSettings(int screen);
FileResult SaveScreenSettings(int screen);
void ResetScreenSettings(int screen);
void RescaleAreas(int screen, int width, int height);
void ClampArea(int screen, int index, int canvasWidth, int canvasHeight, StageArea& rect);
// The record's bytes of a screen of the running program (for the envelope).
void* ScreenRecord(int screen, std::size_t* size);

// The main screen's rolling speed (5..100) and the roll timer's period.
int RollingSpeed();
int RollTimerPeriodMs();  // 1000 / speed, truncated
