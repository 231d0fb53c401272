/*
 * Loads and saves the anti-mis-press settings as a settings file of envelope variant B whose
 * payload is three fields in a fixed order. Loading reads all fields into a local copy, validates
 * it, and only then stores it in the application. A payload that reads but fails validation is
 * marked damaged. The last callback given to LoadSettingsFile puts the defaults in place.
 */
#include "model/anti_mis_press.h"

#include "files/envelope.h"

bool AntiMisPressValid(const AntiMisPress& s) {
    // The seconds are range-checked only while minRollOn is set, so a switched-off setting may
    // carry any value.
    return !s.minRollOn || (s.minRollSeconds >= kMinRollSecondsLow && s.minRollSeconds <= kMinRollSecondsHigh);
}

// The exact byte size of the three fields, from which EnvelopeFileCap derives the file's size cap.
// A new field must be added here, in the reader and in the writer, in the same order.
constexpr qint64 kPayloadBytes = sizeof(AntiMisPress::minRollOn) +
                                 sizeof(AntiMisPress::minRollSeconds) +
                                 sizeof(AntiMisPress::unlockFirst);

FileResult LoadAntiMisPress() {
    Application& app = App();
    return LoadSettingsFile(
        app.paths.antiMisPressFile, EnvelopeVariant::B, EnvelopeFileCap(kPayloadBytes),
        [&app](PayloadReader& in) {
            AntiMisPress loaded;
            // A short read returns false without Damage, leaving the outcome to LoadSettingsFile.
            if (!in.Value(loaded.minRollOn) || !in.Value(loaded.minRollSeconds) || !in.Value(loaded.unlockFirst))
                return false;
            if (!AntiMisPressValid(loaded)) {
                in.Damage();
                return false;
            }
            app.antiMisPress = loaded;
            return true;
        },
        [&app] { app.antiMisPress = AntiMisPress{}; });
}

FileResult SaveAntiMisPress(const AntiMisPress& settings) {
    return SaveSettingsFile(App().paths.antiMisPressFile, EnvelopeVariant::B, [&settings](PayloadWriter& out) {
        // The write order must match the read order in LoadAntiMisPress.
        return out.Value(settings.minRollOn) && out.Value(settings.minRollSeconds) && out.Value(settings.unlockFirst);
    });
}
