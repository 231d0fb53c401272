// The arithmetic of the stage's window modes: the windowed rectangle's
// limits, the canvas the screens are laid out on, and where the window
// belongs after it was moved or resized. Pure functions of rectangles, so
// the tests need no window.
#pragma once

#include <QRect>

#include <optional>

#include "model/projection_settings.h"

// The screens the stage can use; secondary is the first screen that is not
// the primary one.
struct StageScreens {
    QRect primary;
    std::optional<QRect> secondary;
};

// At least 600 x 400 (times the DPI factor) and at most 8192 on either side,
// then at most 90% of the primary screen; then moved so it starts and ends
// on the primary screen.
QRect ClampWindowRect(const QRect& rect, const QRect& primary, double dpiScale);

// The mode a new stage starts in. A stored second-screen mode starts full
// screen: the projector may be gone by the next start. A stage started again
// after a crash goes back to the second screen while there is one, else to
// the mode it had before it.
int StartingMode(int mode, int modeBeforeSecondScreen, bool restartedAfterCrash, bool haveSecondScreen);

// Where the window of a mode goes. Windowed: the stored rectangle, clamped.
// Second screen without one: nowhere (std::nullopt).
std::optional<QRect> ModeGeometry(int mode, const ProjectionSettings& settings, const StageScreens& screens,
                                  double dpiScale);

// The answer to a move or resize: keeps the window in its mode. Windowed, the
// window's rectangle becomes the stored one (clamped). On the second screen
// with none left, the mode returns to previousMode. Returns where the window
// must go, or std::nullopt when it may stay.
std::optional<QRect> KeepWindowMode(ProjectionSettings& settings, int previousMode, const QRect& window,
                                    const StageScreens& screens, double dpiScale);
