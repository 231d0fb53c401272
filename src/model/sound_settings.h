// The sound settings (音效设置): which roll sound, stop sound and two music
// tracks an event uses, their volume and the output device, kept byte for
// byte in Lotix_8x_data/音效/音效设置.lx8.
#pragma once

#include "files/file_error.h"
#include <QString>
#include <QStringList>

#include <cstdint>
#include <type_traits>

struct SoundSettings {
    int32_t rollSoundEnabled;
    int32_t stopSoundEnabled;
    char16_t rollSoundFile[64];
    char16_t stopSoundFile[64];
    char16_t music1File[64];
    char16_t music2File[64];
    int32_t volume;  // percent
    char16_t outputDevice[256];
};
static_assert(sizeof(SoundSettings) == 1036);
static_assert(std::is_trivially_copyable_v<SoundSettings>);

// The stored name of the system's default output, and of the output that
// swallows the sound.
inline const QString kDefaultSoundDevice = QStringLiteral("Default DirectSound Device");
inline const QString kNullSoundDevice = QStringLiteral("NullRenderer");

constexpr int kMaxSoundFileName = 63;
constexpr int kMaxSoundDeviceName = 255;
constexpr int kSoundVolumeLow = 35;
constexpr int kSoundVolumeHigh = 100;

enum class SoundKind { Roll, Stop, Music };

void ResetSoundSettings(SoundSettings& settings);
SoundSettings DefaultSoundSettings();

// The 16 extensions a sound file may have, with their dot, in the order they are tested.
const QStringList& SoundExtensions();
bool HasSoundExtension(const QString& fileName);

// The folder of a kind under App()'s sound folder.
QString SoundFolder(SoundKind kind);
// Creates the data folder, the sound folder and the folder of kind, in that
// order, stopping at the first failure. Returns a Windows-style code.
int EnsureSoundFolder(SoundKind kind);

// Fills App().sound from the file, or leaves the defaults.
FileResult LoadSoundSettings();
// Writes settings (not App()'s).
FileResult SaveSoundSettings(const SoundSettings& settings);
