// Reading back the winners and the fingerprint of a results export.
#pragma once

#include <QString>

#include "engine/record_replay.h"

// Winners per award read from a results export (全部奖项.txt or .xlsx), and
// the fingerprint printed in it (empty when none).
struct ExportedWinners {
    bool read = false;
    QString error;
    AwardTexts winners;
    QString fingerprint;
};
ExportedWinners ReadResultsExport(const QString& path);

// The label of the fingerprint line in exports and printouts.
QString FingerprintLabel();
