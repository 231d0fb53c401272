// Whether the stage shows the draw record's fingerprint after each stop (off
// unless the operator turns it on). Kept in a small file of its own,
// Lotix_8x_data/记录指纹.lx8, so no other settings file changes shape.
#pragma once

#include <QString>

// Read from the file of App()'s data folder the first time it is asked for.
bool ShowRecordFingerprint();
// Saves the setting; false when the file could not be written (the setting
// then stays as it was), with the Windows-style code in *errorCode when given.
bool SetShowRecordFingerprint(bool on, int* errorCode = nullptr);

QString RecordFingerprintSettingPath();
