/*
 * Pure rectangle arithmetic for the stage's modes. ClampWindowRect bounds a windowed rectangle,
 * StartingMode picks a new stage's mode, and ModeGeometry maps a mode to its target rectangle.
 * KeepWindowMode combines these to answer a move and writes the clamped rectangle or a fallback
 * mode back into the settings it is given.
 */
#include "shell/window_modes.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMaxSide = 8192;
constexpr int kMinWidth = 600;
constexpr int kMinHeight = 400;
}  // namespace

QRect ClampWindowRect(const QRect& rect, const QRect& primary, double dpiScale) {
    // The minimum grows with the DPI factor: at 1.5 it is 900 x 600.
    int width = std::max(rect.width(), int(std::lround(kMinWidth * dpiScale)));
    int height = std::max(rect.height(), int(std::lround(kMinHeight * dpiScale)));
    width = std::min(width, kMaxSide);
    height = std::min(height, kMaxSide);
    // A window as large as the screen would hide the desktop it is meant to share.
    width = std::min(width, primary.width() * 9 / 10);
    // Integer arithmetic: on 1920 x 1080 the cap is 1728 x 972. It comes after the minimum, so on
    // a 640-wide screen the width ends at 576, below 600.
    height = std::min(height, primary.height() * 9 / 10);
    int left = std::max(rect.left(), primary.left());
    int top = std::max(rect.top(), primary.top());
    // The left edge is pulled back so the right edge stays on screen: with primary 0..1920, width
    // 1728 and left 500, left becomes 192.
    left = std::min(left, primary.left() + primary.width() - width);
    top = std::min(top, primary.top() + primary.height() - height);
    return QRect(left, top, width, height);
}

int StartingMode(int mode, int modeBeforeSecondScreen, bool restartedAfterCrash, bool haveSecondScreen) {
    // Every mode except the second screen is kept as stored.
    if (mode != kSecondScreen) return mode;
    if (restartedAfterCrash && haveSecondScreen) return kSecondScreen;
    // Without a crash this is always full screen. After a crash with no second screen, windowed
    // comes back only if it was the mode before.
    return restartedAfterCrash && modeBeforeSecondScreen == kWindowed ? kWindowed : kFullScreen;
}

std::optional<QRect> ModeGeometry(int mode, const ProjectionSettings& settings, const StageScreens& screens,
                                  double dpiScale) {
    switch (mode) {
        // Unknown modes fall to the default and cover the primary screen.
        case kWindowed: return ClampWindowRect(settings.windowedRect(), screens.primary, dpiScale);
        case kSecondScreen: return screens.secondary;
        default: return screens.primary;
    }
}

std::optional<QRect> KeepWindowMode(ProjectionSettings& settings, int previousMode, const QRect& window,
                                    const StageScreens& screens, double dpiScale) {
    if (settings.mode == kSecondScreen && !screens.secondary) {
        // The projector was unplugged: back to where the stage was before.
        settings.mode = previousMode == kWindowed ? kWindowed : kFullScreen;
        return ModeGeometry(settings.mode, settings, screens, dpiScale);
    }
    if (settings.mode == kWindowed) {
        const QRect clamped = ClampWindowRect(window, screens.primary, dpiScale);
        // The clamped rectangle is stored even when unchanged, so the settings follow every move.
        settings.setWindowedRect(clamped);
        if (clamped == window) return std::nullopt;
        return clamped;
    }
    const std::optional<QRect> target = ModeGeometry(settings.mode, settings, screens, dpiScale);
    // No move is requested when the window already covers its target, or when there is no target.
    if (!target || *target == window) return std::nullopt;
    return target;
}
