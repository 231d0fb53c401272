// The anti-mis-press loader (LoadAntiMisPress): three 32-bit values, their
// digest, no tag. An input of the written size (28 bytes) gets the right
// digest (see WriteSealed). A load either keeps exactly the stored values,
// which must be ones the settings dialog can give, or falls back to the
// defaults with one message.

#include <cstring>

#include "fuzz_program.h"
#include "model/anti_mis_press.h"

namespace {
constexpr std::size_t kPayload = 3 * sizeof(int32_t);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Program();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Application& app = fuzz::Program();
    fuzz::WriteSealed(app.paths.antiMisPressFile, EnvelopeVariant::B, data, size, kPayload);
    app.antiMisPress = AntiMisPress{0, 99, 7};  // what a previous load left in force
    const FileResult result = LoadAntiMisPress();
    const bool loaded = result.ok();
    // The load words nothing itself; what it returns for a damaged file is damage.
    FUZZ_CHECK(fuzz::TakeMessageCount() == 0);
    FUZZ_CHECK(loaded || result.error().kind == FileError::Kind::Damaged);
    const AntiMisPress& s = app.antiMisPress;
    if (loaded) {
        FUZZ_CHECK(size >= kPayload + 16);
        int32_t stored[3];
        std::memcpy(stored, data, kPayload);
        FUZZ_CHECK(s.minRollOn == stored[0] && s.minRollSeconds == stored[1] && s.unlockFirst == stored[2]);
        FUZZ_CHECK(AntiMisPressValid(s));
        FUZZ_CHECK(!s.minRollOn || (s.minRollSeconds >= kMinRollSecondsLow && s.minRollSeconds <= kMinRollSecondsHigh));
    } else {
        const AntiMisPress defaults;
        FUZZ_CHECK(s.minRollOn == defaults.minRollOn && s.minRollSeconds == defaults.minRollSeconds &&
                   s.unlockFirst == defaults.unlockFirst);
    }
    return 0;
}
