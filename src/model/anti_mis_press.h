// The anti-mis-press settings (防误按): a minimum roll time and an unlock key
// before every roll, kept in Lotix_8x_data/防误按.lx8.
#pragma once

#include "files/file_error.h"

#include "model/application.h"

constexpr int kMinRollSecondsLow = 3;
constexpr int kMinRollSecondsHigh = 15;

// Whether a loaded record may stand: with the minimum roll time on, its seconds lie in 3..15.
bool AntiMisPressValid(const AntiMisPress& settings);

// Loads App().antiMisPress; the defaults on damage or a read error.
FileResult LoadAntiMisPress();
// Writes settings (not App()'s) to the file.
FileResult SaveAntiMisPress(const AntiMisPress& settings);
