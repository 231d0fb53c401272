// The two playback screens on the stage: opening them (with the refusals),
// pausing, the 10 ms ticks, leaving, and the commands that lead there.
#pragma once

#include <QString>

class PlayScreen;
class QPainter;
class QWidget;

// The screens behind the stage window (kPlayWinnersScreen, kPlayParticipantsScreen).
PlayScreen& StagePlayScreen(int screen);
// The play screen on the stage, or nullptr when the main screen is.
PlayScreen* PlayScreenOnShow();

// Called by the stage renderer once the window exists: loads both screens'
// pictures and shares the photo cache.
void InstallPlayScreens(QWidget& window);

// Opens the play-winners screen for one award (empty: all awards). Refused
// with a message while rolling or when there are no such winners.
bool StartPlayWinners(const QString& filter, QWidget* owner = nullptr);
// Opens the play-participants screen; refused while rolling or for an empty list.
bool StartPlayParticipants(QWidget* owner = nullptr);
// The screen on show takes in changed winners (closing when its award has
// none left), or the changed participant list.
void RefreshPlayWinnersScreen();
void RefreshPlayParticipantsScreen();
// Back to the main screen.
void StopPlayback();
// Timers 1006 and 1007. The page moves by the time since the previous tick
// (in 10 ms periods, at most a few), so a late tick does not slow it down.
void PlayTick();
void PlayTick(double ticks);
// Pause or resume the screen on show.
void TogglePlayPause();
// After the play record changed: the page of the screen on show is laid
// out again from the top.
void ApplyPlaySettings(int screen);

// The playback commands (open, pause, leave, the play-area settings);
// false for any other command.
bool IsPlaybackCommand(int command);
bool RunPlaybackCommand(QWidget& owner, int command);
// The 10 ms timer that moves the page of the screen on show (tests tick by hand).
bool PlaybackTimerRunning();
void StopPlaybackTimer();
