// The arithmetic and file work of the sound feature, without any player or
// window: the volume scale, the fade steps, the preview's time label, the
// listing of a sound folder and the copy of a new sound file.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Volume percent -> hundredths of a decibel: 100 -> 0, 80 -> -484, 1 or less -> -10000 (silence).
int VolumeToHundredthsDb(int percent);
// Step k of n of a fade towards percent v (k / n of v, truncated before the scale).
int FadeStepVolume(int k, int n, int percent);
// Hundredths of a decibel -> linear amplitude gain; -10000 and below is exactly 0.
double GainOf(int hundredthsDb);

constexpr int kFadeStepMs = 6;
constexpr int kFadeInSteps = 20;
constexpr int kFadeOutSteps = 50;
constexpr int kStopSoundLimitMs = 10000;
constexpr int kSilentHundredthsDb = -10000;

// The volumes of a fade-in (k = 1 .. 20 of 20) and a fade-out (k = 49 .. 0 of 50).
QVector<int> FadeInSteps(int percent);
QVector<int> FadeOutSteps(int percent);
// The preview's fade-out when it stops: 0.98 of v, then k / 50 of v for k = 48 .. 0.
QVector<int> PreviewStopSteps(int percent);
// One unit at a time from one volume percent to another (the preview's volume slider).
QVector<int> VolumeRampSteps(int fromPercent, int toPercent);

// "mm:ss / mm:ss" of whole seconds (a position past the length shows the
// length); every fifth tick a blank and "…" follow, so the label blinks.
QString PreviewTimeText(qint64 positionMs, qint64 lengthMs, int tick);
int NextPreviewTick(int tick);  // wraps from 29999 to 1

// The sound files in folder (the 16 extensions, no folders), sorted. An
// access-denied listing is repaired once and retried; *code gets the
// Windows-style error of a failure (0 for success or a missing folder).
QStringList ListSoundFolder(const QString& folder, int* code);

// Copies source to target in 512-byte blocks. On failure *failedStep says
// which step failed (open the source, create the target, read, write), the
// return is the Windows-style code, and a half-written target is deleted.
enum class CopyStep { None, OpenSource, CreateTarget, Read, Write };
int CopySoundFile(const QString& source, const QString& target, CopyStep* failedStep);

// The extension of a chosen file (without its dot) occurs in the filter's description.
bool AcceptedByFilter(const QString& fileName);

// A file message of the sound folders: the first line names the failed step
// (caption), then the path relative to the program folder and the remedy or
// the system's text.
QString SoundFileErrorText(const QString& caption, const QString& path, int code);
// The width of the box a read failure of SoundFileErrorText is shown in (0: the plain box).
int SoundReadErrorWidth(int code);
