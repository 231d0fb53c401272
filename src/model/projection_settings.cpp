/*
 * Loads and saves the stage's placement record, converting the windowed size between 96-DPI file
 * units and window pixels with the factor from App(). Load first installs the defaults, then
 * replaces them with the decoded record. The last callback puts the defaults back when the file is
 * missing or damaged.
 */
#include "model/projection_settings.h"

#include <algorithm>
#include <cmath>

#include "files/envelope.h"
#include "model/application.h"

namespace {
// Rounds to nearest, so 800 at a factor of 1.25 loads as 1000 and saves back as 800.
int32_t Scaled(int32_t value, double factor) { return static_cast<int32_t>(std::lround(value * factor)); }
}  // namespace

QSize CanvasSize(QSize client) {
    return QSize(std::clamp(client.width(), 600, 8192), std::clamp(client.height(), 400, 8192));
}

ProjectionSettings DefaultProjectionSettings(double dpiScale) {
    ProjectionSettings s;
    s.width = Scaled(s.width, dpiScale);
    s.height = Scaled(s.height, dpiScale);
    return s;
}

FileResult LoadProjectionSettings() {
    Application& app = App();
    const double dpi = app.dpiScale > 0 ? app.dpiScale : 1.0;
    app.projection = DefaultProjectionSettings(dpi);
    return LoadSettingsFile(
        app.paths.windowFile, EnvelopeVariant::B, EnvelopeFileCap(sizeof(ProjectionSettings)),
        [&app, dpi](PayloadReader& in) {
            ProjectionSettings loaded;
            if (!in.Value(loaded)) return false;
            loaded.width = Scaled(loaded.width, dpi);
            loaded.height = Scaled(loaded.height, dpi);
            if (loaded.mode == kSecondScreen || loaded.mode < kWindowed || loaded.mode > kSecondScreen)
                loaded.mode = kFullScreen;
            app.projection = loaded;
            return true;
        },
        [&app, dpi] { app.projection = DefaultProjectionSettings(dpi); });
}

FileResult SaveProjectionSettings() {
    const Application& app = App();
    // A factor of zero or less counts as 1.0, which also keeps the division below from dividing by
    // zero.
    const double dpi = app.dpiScale > 0 ? app.dpiScale : 1.0;
    ProjectionSettings stored = app.projection;
    stored.width = Scaled(stored.width, 1.0 / dpi);
    stored.height = Scaled(stored.height, 1.0 / dpi);
    return SaveSettingsFile(app.paths.windowFile, EnvelopeVariant::B,
                            [&stored](PayloadWriter& out) { return out.Value(stored); });
}
