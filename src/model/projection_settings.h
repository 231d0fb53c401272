// Where the stage sits (窗口投影.lx8): full screen, in a window of a chosen
// place and size, or on the second screen, and whether the second-screen
// help opens before the move.
#pragma once

#include "files/file_error.h"
#include <QRect>
#include <QSize>

#include <cstdint>
#include <type_traits>

enum WindowMode : int32_t { kWindowed = 0, kFullScreen = 1, kSecondScreen = 2 };

// The stored record. In memory the width and height are in window pixels
// (the stored 96-DPI figures times the DPI factor); the file keeps them in
// 96-DPI units so a change of scaling does not change the window.
struct ProjectionSettings {
    int32_t mode = kFullScreen;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 800;
    int32_t height = 500;
    int32_t secondScreenHelp = 1;

    QRect windowedRect() const { return QRect(left, top, width, height); }
    void setWindowedRect(const QRect& r) {
        left = r.left();
        top = r.top();
        width = r.width();
        height = r.height();
    }
};
static_assert(sizeof(ProjectionSettings) == 24);
static_assert(std::is_trivially_copyable_v<ProjectionSettings>);

// The screens are laid out for the client size clamped to 600...8192 x
// 400...8192: a smaller window shows the top-left part of that layout.
QSize CanvasSize(QSize client);

// The defaults at a DPI factor (the windowed size scaled to it).
ProjectionSettings DefaultProjectionSettings(double dpiScale);

// Loads App().projection, scaled by App().dpiScale. A stored second-screen
// mode starts full screen: the projector may not be there at the next start.
// The defaults on damage or a read error.
FileResult LoadProjectionSettings();
// Writes App().projection with the sizes back in 96-DPI units.
FileResult SaveProjectionSettings();
