// The anti-mis-press settings (防误按): a minimum roll time and an unlock key
// before every roll, kept in Lotix_8x_data/防误按.lx8.
#pragma once

#include <QObject>

#include "model/application.h"

constexpr int kMinRollSecondsLow = 3;
constexpr int kMinRollSecondsHigh = 15;

// Whether a loaded record may stand: with the minimum roll time on, its seconds lie in 3..15.
bool AntiMisPressValid(const AntiMisPress& settings);

// Loads App().antiMisPress; defaults and a message on damage or a read error.
bool LoadAntiMisPress(QObject* owner);
// Writes settings (not App()'s) to the file; the envelope reports a failure.
bool SaveAntiMisPress(QObject* owner, const AntiMisPress& settings);
