// The three screen settings loaders (LoadScreenSettings), then the rescale
// the stage runs on every loaded record before its first paint.
//
// The input is a whole settings file; its size picks the screen whose record
// it fits (1880, 1292, 1288 bytes), other sizes go round the three. An input
// ending in the tag gets the right digest (see WriteSealed). A load either
// refuses the file (one message, the defaults) or keeps the record with its
// texts terminated and its reserved bytes cleared; rescaled to a window, every
// area then lies inside that window.

#include <cstring>

#include "fuzz_program.h"
#include "model/screen_settings.h"

namespace {

constexpr std::size_t kFileSize[3] = {sizeof(MainScreenSettings) + 20,
                                      sizeof(PlayWinnersSettings) + 20,
                                      sizeof(PlayParticipantsSettings) + 20};

int ScreenFor(std::size_t size) {
    for (int screen = 0; screen < 3; ++screen)
        if (size == kFileSize[screen]) return screen;
    return static_cast<int>(size % 3);
}

template <std::size_t N>
bool Terminated(const char16_t (&text)[N]) { return text[N - 1] == 0; }

void CheckBase(const ScreenBase& b) {
    FUZZ_CHECK(Terminated(b.backgroundFile) && Terminated(b.logoFile));
    FUZZ_CHECK(Terminated(b.titleText) && Terminated(b.subtitleText));
    FUZZ_CHECK(Terminated(b.titleStyle.face) && Terminated(b.subtitleStyle.face));
}

template <std::size_t N>
bool Zero(const uint8_t (&bytes)[N]) {
    for (uint8_t b : bytes)
        if (b != 0) return false;
    return true;
}

void CheckLoaded(const Application& app, int screen) {
    if (screen == kMainScreen) {
        const MainScreenSettings& s = app.mainScreen;
        CheckBase(s.base);
        for (const FontStyle* f : {&s.rollingStyle, &s.awardStyle, &s.prizeStyle, &s.progressStyle,
                                   &s.buttonStyle})
            FUZZ_CHECK(Terminated(f->face));
        FUZZ_CHECK(Zero(s.reserved));
    } else if (screen == kPlayWinnersScreen) {
        const PlayWinnersSettings& s = app.playWinnersScreen;
        CheckBase(s.base);
        FUZZ_CHECK(Terminated(s.headingFont.face) && Terminated(s.listFont.face));
        FUZZ_CHECK(Zero(s.reserved));
    } else {
        const PlayParticipantsSettings& s = app.playParticipantsScreen;
        CheckBase(s.base);
        FUZZ_CHECK(Terminated(s.headingFont.face) && Terminated(s.listFont.face));
        FUZZ_CHECK(Zero(s.reserved));
    }
}

void CheckDefaults(int screen) {
    std::size_t size = 0;
    const void* record = ScreenRecord(screen, &size);
    static MainScreenSettings main;
    static PlayWinnersSettings winners;
    static PlayParticipantsSettings participants;
    const void* defaults = nullptr;
    if (screen == kMainScreen) {
        ResetMainScreen(main);
        defaults = &main;
    } else if (screen == kPlayWinnersScreen) {
        ResetPlayWinners(winners);
        defaults = &winners;
    } else {
        ResetPlayParticipants(participants);
        defaults = &participants;
    }
    FUZZ_CHECK(std::memcmp(record, defaults, size) == 0);
}

bool Inside(const StageArea& a, int w, int h) {
    return a.left >= 0 && a.top >= 0 && a.left <= a.right && a.top <= a.bottom && a.right <= w &&
           a.bottom <= h;
}

void CheckRescaled(const Application& app, int screen, int w, int h) {
    const StageArea* areas = nullptr;
    int count = kPlayAreaCount;
    const int32_t* canvas = nullptr;
    if (screen == kMainScreen) {
        areas = app.mainScreen.areas;
        count = kMainAreaCount;
        canvas = &app.mainScreen.canvasWidth;
        FUZZ_CHECK(Inside(app.mainScreen.base.frame, w, h));
    } else if (screen == kPlayWinnersScreen) {
        areas = app.playWinnersScreen.areas;
        canvas = &app.playWinnersScreen.canvasWidth;
    } else {
        areas = app.playParticipantsScreen.areas;
        canvas = &app.playParticipantsScreen.canvasWidth;
    }
    FUZZ_CHECK(canvas[0] == w && canvas[1] == h);
    for (int i = 0; i < count; ++i) FUZZ_CHECK(Inside(areas[i], w, h));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Program();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Application& app = fuzz::Program();
    const int screen = ScreenFor(size);
    fuzz::WriteSealed(app.paths.screenFile[screen], EnvelopeVariant::A, data, size);
    const FileResult result = LoadScreenSettings(screen);
    const bool loaded = result.ok();
    // The load words nothing itself; what it returns for a damaged file is damage.
    FUZZ_CHECK(fuzz::TakeMessageCount() == 0);
    FUZZ_CHECK(loaded || result.error().kind == FileError::Kind::Damaged);
    if (loaded) CheckLoaded(app, screen);
    else CheckDefaults(screen);

    // The stage window's size, then a second screen of another shape.
    RescaleAreas(screen, 1366, 768);
    CheckRescaled(app, screen, 1366, 768);
    RescaleAreas(screen, 1920, 1200);
    CheckRescaled(app, screen, 1920, 1200);
    const int period = RollTimerPeriodMs();
    FUZZ_CHECK(period >= 10 && period <= 200);
    return 0;
}
