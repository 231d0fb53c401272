/*
 * Builds the default records of the main and the two play screens, keeps their rectangles inside
 * per-area size limits and inside the canvas, moves them to a new canvas size, and loads and saves
 * each record as raw bytes through the settings envelope. The Reset functions zero a whole record
 * before filling it, so reserved bytes and unset fields start at 0. Rescaling scales every
 * rectangle from the record's stored canvas to the new one, stores the new canvas, and only then
 * clamps, so clamping works on the new size. Loading resets first, reads over the live record, and
 * on success repairs terminators and clears the reserved bytes.
 */
#include "model/screen_settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/application.h"
#include "files/envelope.h"

const QString kDefaultMainTitle = QStringLiteral("2027 年度盛典 · 幸运抽奖");

namespace {

constexpr uint32_t kYellow = ColorRef(245, 245, 0);
constexpr uint32_t kBrightYellow = ColorRef(255, 255, 0);
constexpr uint32_t kWhite = ColorRef(255, 255, 255);
// Grey(128) gives ColorRef(128, 128, 128): all three channels take the same value.
constexpr uint32_t Grey(int v) { return ColorRef(v, v, v); }

// Every shipped style names the embedded face, which every machine has; a
// column-aligned list asks for the embedded fixed-pitch face when it draws.
FontStyle Style(int size, uint32_t color, bool bold, int shadowLevel) {
    // A negative shadow level turns the shadow off and passes level 0, as the button style's -1
    // does; 0 and above turn it on at that level.
    return MakeFontStyle(kEmbeddedFamily, kCharsetGb2312, size, color, bold,
                         shadowLevel >= 0, std::max(shadowLevel, 0));
}

RoundedBorder Border(int widthPermille, uint32_t color, int radiusPercent, int minW, int maxW) {
    return RoundedBorder{1, widthPermille, color, radiusPercent, minW, maxW};
}

// Shared by the main and play records. It zeroes the whole base first, so text tails are zero and
// any field not named here stays 0; callers differ only in the two sizes, the frame alpha, the
// frame rectangle and the two texts.
void ResetBase(ScreenBase& b, int titleSize, int subtitleSize, int frameAlpha, StageArea frame,
               const QString& title, const QString& subtitle) {
    std::memset(&b, 0, sizeof b);
    b.backgroundColor = ColorRef(235, 0, 0);
    SetFixedText(b.backgroundFile, QStringLiteral("BG01.jpg"));
    SetFixedText(b.logoFile, QStringLiteral("Logo.png"));
    b.logoAlign = {kAlignRight, kAlignTop};
    b.logoBorder = Border(20, Grey(210), 5, 1, 50);
    b.frameShown = 1;
    b.frameColor = Grey(128);
    b.frameAlpha = frameAlpha;
    b.frameBorder = Border(0, Grey(192), 2, 0, 10);
    b.frame = frame;
    SetFixedText(b.titleText, title);
    b.titleStyle = Style(titleSize, kYellow, true, 2);
    b.titleAlign = {kAlignCenter, kAlignBottom};
    SetFixedText(b.subtitleText, subtitle);
    b.subtitleStyle = Style(subtitleSize, kYellow, true, 2);
    b.subtitleAlign = {kAlignCenter, kAlignTop};
}

// Size limits of an area, in per-mille of the canvas: min width, min
// height, max height, max width.
struct AreaLimits {
    int minW, minH, maxH, maxW;
};
// Example on the 1366 x 768 reference canvas: the button may be 88 to 478 pixels wide (1366 * 65 /
// 1000 = 88, 1366 * 350 / 1000 = 478) and 23 to 192 high.
constexpr AreaLimits kButtonLimits{65, 30, 250, 350};
constexpr AreaLimits kRollingLimits{200, 120, 950, 950};
constexpr AreaLimits kTextLimits{80, 30, 350, 900};
constexpr AreaLimits kPictureLimits{80, 100, 1000, 1000};
constexpr AreaLimits kSubtitleLimits{100, 30, 200, 950};
constexpr AreaLimits kTitleLimits{150, 45, 350, 950};
constexpr AreaLimits kLogoLimits{80, 90, 1000, 1000};
constexpr AreaLimits kFrameLimits{200, 120, 950, 950};

// On the main screen the logo and any index past the named areas take the logo limits; any other
// screen number is handled as a play screen, whose play, subtitle and title areas reuse the
// rolling, subtitle and title limits.
AreaLimits LimitsOf(int screen, int index) {
    if (screen == kMainScreen) {
        switch (index) {
        case kAreaButton: return kButtonLimits;
        case kAreaRolling: return kRollingLimits;
        case kAreaProgress:
        case kAreaAwardName:
        case kAreaPrizeName: return kTextLimits;
        case kAreaPrizePicture: return kPictureLimits;
        case kAreaSubtitle: return kSubtitleLimits;
        case kAreaTitle: return kTitleLimits;
        default: return kLogoLimits;
        }
    }
    switch (index) {
    case kAreaPlay: return kRollingLimits;
    case kAreaPlaySubtitle: return kSubtitleLimits;
    case kAreaPlayTitle: return kTitleLimits;
    default: return kLogoLimits;
    }
}

// A fraction of the canvas, truncated to whole pixels.
int Part(int canvas, int permille) { return int(int64_t(canvas) * permille / 1000); }

// Stored coordinates can be anything an int holds (a file is only checked by
// its digest), so the sums are taken in 64 bits: whatever comes in ends up
// inside the canvas, never wrapped around it.
void Clamp(const AreaLimits& lim, int cw, int ch, StageArea& r) {
    const int64_t minW = Part(cw, lim.minW), minH = Part(ch, lim.minH);
    // Width is held between its minimum and maximum; the outer max keeps std::clamp's bounds in
    // order should the maximum come out below the minimum.
    const int64_t w = std::clamp(int64_t(r.right) - r.left, minW, std::max<int64_t>(minW, Part(cw, lim.maxW)));
    const int64_t h = std::clamp(int64_t(r.bottom) - r.top, minH, std::max<int64_t>(minH, Part(ch, lim.maxH)));
    // Negative origins are pulled to 0 first; the size found above is kept, so the rectangle is
    // moved rather than shrunk.
    int64_t left = std::max<int64_t>(r.left, 0), top = std::max<int64_t>(r.top, 0);
    // Example with the button limits on 1366 x 768: {1300, 670, 1400, 720} keeps width 100,
    // overshoots by 1300 + 100 - 1366 = 34 and becomes {1266, 670, 1366, 720}. The min with left
    // stops the shift at 0.
    left -= std::min(std::max<int64_t>(left + w - cw, 0), left);
    top -= std::min(std::max<int64_t>(top + h - ch, 0), top);
    r = {int32_t(left), int32_t(top), int32_t(left + w), int32_t(top + h)};
}

// Rounds v * to / from to the nearest pixel: 605 on a 1366-wide canvas moved to 1920 gives 605 *
// 1920 / 1366 = 850.4, so 850.
int Scale(int v, int from, int to) {
    // A stored canvas size of 0 or below gives no ratio, so the coordinate is kept as it is.
    if (from <= 0) return v;
    // The product is formed in double and clamped before conversion, so a huge stored coordinate
    // saturates at the int32 limits instead of overflowing.
    return int(std::clamp(std::round(double(v) * to / from), double(INT32_MIN), double(INT32_MAX)));
}

void ScaleRect(StageArea& r, int oldW, int oldH, int w, int h) {
    r.left = Scale(r.left, oldW, w);
    r.right = Scale(r.right, oldW, w);
    r.top = Scale(r.top, oldH, h);
    r.bottom = Scale(r.bottom, oldH, h);
}

// canvas points at a record's stored width with its height in the next int32; both are read as the
// old size and then overwritten.
void RescaleAll(ScreenBase* base, int32_t* canvas, StageArea* areas, int count, int screen, int w,
                int h) {
    // A zero or negative new size leaves the record, its stored canvas included, untouched.
    if (w <= 0 || h <= 0) return;
    // Scaling has to run before canvas[0] and canvas[1] are replaced, because they still hold the
    // old size here.
    for (int i = 0; i < count; ++i) ScaleRect(areas[i], canvas[0], canvas[1], w, h);
    if (base) ScaleRect(base->frame, canvas[0], canvas[1], w, h);
    canvas[0] = w;
    canvas[1] = h;
    // Clamping uses the new size just stored and brings each rounded, scaled area back inside its
    // limits and the canvas.
    for (int i = 0; i < count; ++i) ClampAreaRect(screen, i, w, h, areas[i]);
    // The frame is scaled on every screen but clamped only on the main screen.
    if (screen == kMainScreen && base) ClampFrameRect(w, h, base->frame);
}

// Text arrays read from a file always end in a terminator.
template <std::size_t N>
void Terminate(char16_t (&a)[N]) { a[N - 1] = 0; }
void Terminate(FontStyle& s) { Terminate(s.face); }
// Writes 0 into the last unit of every text array in the shared base, including the title and
// subtitle style faces, so reading a loaded field stops inside it.
void TerminateBase(ScreenBase& b) {
    Terminate(b.backgroundFile);
    Terminate(b.logoFile);
    Terminate(b.titleText);
    Terminate(b.subtitleText);
    Terminate(b.titleStyle);
    Terminate(b.subtitleStyle);
}

}  // namespace

// Defaults for the main screen on a 1366 x 768 reference canvas; the award, prize and progress
// styles are copies of one style.
void ResetMainScreen(MainScreenSettings& s) {
    std::memset(&s, 0, sizeof s);
    ResetBase(s.base, 100, 60, 80, {138, 190, 1228, 635}, kDefaultMainTitle,
              QStringLiteral("顶级产品   简约设计"));
    s.rollingSpeed = 50;
    s.rollingStyle = Style(46, kBrightYellow, true, 1);
    s.rollingAlign = {kAlignCenter, kAlignMiddle};
    s.lineSpacing = 4;
    s.columnSpacing = 4;
    s.photoStretch = 1;
    s.photoBorder = Border(5, Grey(192), 2, 1, 20);
    s.photoNameShown = 1;
    s.photoNameStep = 2;
    s.photoNameOverGap = 1;
    s.privacyOn = 0;
    s.privacyStart = 1;
    s.privacyCount = 4;
    s.sequenceShown = 0;
    s.sequenceStyle = 0;
    s.sequenceSpace = 0;
    s.awardStyle = Style(60, kYellow, true, 1);
    s.awardAlign = {kAlignLeft, kAlignBottom};
    s.prizeStyle = s.awardStyle;
    s.prizeAlign = {kAlignLeft, kAlignTop};
    s.prizePictureAlign = {kAlignLeft, kAlignBottom};
    s.prizePictureBorder = Border(8, Grey(225), 5, 1, 50);
    s.progressStyle = s.awardStyle;
    s.progressAlign = {kAlignLeft, kAlignTop};
    s.progressFormat = 1;
    s.buttonStyle = Style(60, kWhite, false, -1);
    s.buttonStyle.gradientEnd = kYellow;
    s.buttonBorder = Border(75, kWhite, 50, 0, 100);
    s.buttonColor = ColorRef(0, 128, 255);
    s.canvasWidth = 1366;
    s.canvasHeight = 768;
    std::fill(std::begin(s.shown), std::end(s.shown), 1);
    // Rectangles in MainArea order: button, rolling, progress, award name, prize name, prize
    // picture, subtitle, title, logo.
    const StageArea areas[kMainAreaCount] = {
        {605, 670, 780, 720}, {190, 220, 878, 610},  {925, 588, 1210, 616},
        {925, 543, 1210, 583}, {925, 493, 1210, 520}, {925, 210, 1210, 485},
        {220, 113, 1150, 145}, {220, 50, 1150, 97},   {80, 45, 200, 130}};
    std::copy(std::begin(areas), std::end(areas), s.areas);
}

// Fills either play record, using the field names both share; the heading style, the two texts and
// the logo rectangle come from the caller, and the base gets smaller title sizes and a lower frame
// alpha than the main screen.
template <class Play>
static void ResetPlay(Play& s, int headingStyle, const QString& title, const QString& subtitle,
                      StageArea logo) {
    std::memset(&s, 0, sizeof s);
    ResetBase(s.base, 40, 28, 70, {110, 152, 1255, 723}, title, subtitle);
    s.playSpeed = 20;
    s.headingStyle = headingStyle;
    s.headingFont = Style(26, kBrightYellow, true, 1);
    s.listFont = Style(22, kYellow, true, 1);
    s.columns = 5;
    s.lineSpacing = 4;
    s.columnSpacing = 4;
    s.photoMode = 0;
    s.sequenceShown = 1;
    s.noScrollWhenFits = 0;
    s.canvasWidth = 1366;
    s.canvasHeight = 768;
    std::fill(std::begin(s.shown), std::end(s.shown), 1);
    s.areas[kAreaPlay] = {130, 176, 1235, 702};
    s.areas[kAreaPlaySubtitle] = {220, 88, 1150, 118};
    s.areas[kAreaPlayTitle] = {220, 25, 1150, 72};
    s.areas[kAreaPlayLogo] = logo;
}

void ResetPlayWinners(PlayWinnersSettings& s) {
    // The winners screen takes heading style 1 and sets reverseOrder, a field only this record
    // has.
    ResetPlay(s, 1, QStringLiteral("中奖名单"), QStringLiteral("恭喜以下获奖者"), {75, 25, 195, 110});
    s.reverseOrder = 1;
}

void ResetPlayParticipants(PlayParticipantsSettings& s) {
    ResetPlay(s, 0, QStringLiteral("参选名单"), QStringLiteral("好运就在下一刻"), {80, 20, 200, 105});
}

// The index must suit the screen kind: LimitsOf gives the logo limits to any index it does not
// name.
void ClampAreaRect(int screen, int index, int canvasWidth, int canvasHeight, StageArea& rect) {
    Clamp(LimitsOf(screen, index), canvasWidth, canvasHeight, rect);
}

// The frame has its own limits, with the same values as the rolling area's.
void ClampFrameRect(int canvasWidth, int canvasHeight, StageArea& rect) {
    Clamp(kFrameLimits, canvasWidth, canvasHeight, rect);
}

void RescaleMainScreen(MainScreenSettings& s, int width, int height) {
    RescaleAll(&s.base, &s.canvasWidth, s.areas, kMainAreaCount, kMainScreen, width, height);
}

// canvas must point at a width directly followed by its height, as the play records' canvasWidth
// and canvasHeight are laid out.
void RescalePlayScreen(ScreenBase& base, int32_t* canvas, StageArea* areas, int screen, int width,
                       int height) {
    RescaleAll(&base, canvas, areas, kPlayAreaCount, screen, width, height);
}

// --- the running program's records -----------------------------------------

void* ScreenRecord(int screen, std::size_t* size) {
    // Gives the live record and its byte size; any number other than the two play screens selects
    // the main record.
    Application& app = App();
    switch (screen) {
    case kPlayWinnersScreen:
        *size = sizeof app.playWinnersScreen;
        return &app.playWinnersScreen;
    case kPlayParticipantsScreen:
        *size = sizeof app.playParticipantsScreen;
        return &app.playParticipantsScreen;
    default:
        *size = sizeof app.mainScreen;
        return &app.mainScreen;
    }
}

// Rebuilds the live record in place; an unknown number resets the main screen, matching
// ScreenRecord.
void ResetScreenSettings(int screen) {
    Application& app = App();
    if (screen == kPlayWinnersScreen) ResetPlayWinners(app.playWinnersScreen);
    else if (screen == kPlayParticipantsScreen) ResetPlayParticipants(app.playParticipantsScreen);
    else ResetMainScreen(app.mainScreen);
}

// Runs only after a successful read: a file may fill a text field without a zero, so each field's
// last unit is set to 0, and the reserved tail is cleared whatever the file held.
static void AfterLoad(int screen) {
    Application& app = App();
    if (screen == kPlayWinnersScreen) {
        TerminateBase(app.playWinnersScreen.base);
        Terminate(app.playWinnersScreen.headingFont);
        Terminate(app.playWinnersScreen.listFont);
        std::memset(app.playWinnersScreen.reserved, 0, sizeof app.playWinnersScreen.reserved);
    } else if (screen == kPlayParticipantsScreen) {
        TerminateBase(app.playParticipantsScreen.base);
        Terminate(app.playParticipantsScreen.headingFont);
        Terminate(app.playParticipantsScreen.listFont);
        std::memset(app.playParticipantsScreen.reserved, 0,
                    sizeof app.playParticipantsScreen.reserved);
    } else {
        MainScreenSettings& s = app.mainScreen;
        TerminateBase(s.base);
        for (FontStyle* f : {&s.rollingStyle, &s.awardStyle, &s.prizeStyle, &s.progressStyle,
                             &s.buttonStyle})
            Terminate(*f);
        std::memset(s.reserved, 0, sizeof s.reserved);
    }
}

FileResult LoadScreenSettings(int screen) {
    // Defaults go in first so that a missing file leaves them in place.
    ResetScreenSettings(screen);
    std::size_t size = 0;
    void* record = ScreenRecord(screen, &size);
    // The reader copies the payload straight over the live record; the second callback resets it
    // again, so the case it is called for ends with defaults rather than partly read bytes.
    FileResult result = LoadSettingsFile(
        App().paths.screenFile[screen], EnvelopeVariant::A, EnvelopeFileCap(qint64(size)),
        [&](PayloadReader& r) { return r.Read(record, size); },
        [screen] { ResetScreenSettings(screen); });
    if (result) AfterLoad(screen);
    return result;
}

// Writes the live record byte for byte, reserved bytes included, in the same envelope variant that
// loading expects.
FileResult SaveScreenSettings(int screen) {
    std::size_t size = 0;
    const void* record = ScreenRecord(screen, &size);
    return SaveSettingsFile(App().paths.screenFile[screen], EnvelopeVariant::A,
                            [&](PayloadWriter& w) { return w.Write(record, size); });
}

void RescaleAreas(int screen, int width, int height) {
    Application& app = App();
    if (screen == kPlayWinnersScreen) {
        PlayWinnersSettings& s = app.playWinnersScreen;
        // &s.canvasWidth serves as the two-element canvas, its height following it in the record.
        RescalePlayScreen(s.base, &s.canvasWidth, s.areas, screen, width, height);
    } else if (screen == kPlayParticipantsScreen) {
        PlayParticipantsSettings& s = app.playParticipantsScreen;
        RescalePlayScreen(s.base, &s.canvasWidth, s.areas, screen, width, height);
    } else {
        RescaleMainScreen(app.mainScreen, width, height);
    }
}

void ClampArea(int screen, int index, int canvasWidth, int canvasHeight, StageArea& rect) {
    ClampAreaRect(screen, index, canvasWidth, canvasHeight, rect);
}

int RollingSpeed() {
    // Without an application this returns 50, the same as the main screen's default.
    if (!HasApp()) return 50;
    // Clamped here as well, since a loaded record may hold any value.
    return std::clamp<int>(App().mainScreen.rollingSpeed, 5, 100);
}

// Speed 50 gives 20 ms, 5 gives 200 ms, and 30 gives 33 ms after truncation; the clamp keeps the
// divisor at least 5.
int RollTimerPeriodMs() { return 1000 / RollingSpeed(); }
