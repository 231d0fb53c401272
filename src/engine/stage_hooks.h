// How the draw core reaches the stage without depending on widgets: the
// stage window installs these hooks; without a stage they do nothing (tests
// may install their own to watch the calls).
#pragma once

#include <functional>

class QWidget;

struct StageHooks {
    std::function<void()> repaintAll;         // rebuild every layer and show
    std::function<void()> rebuildStatic;      // areas that change between rolls
    std::function<void()> rebuildDynamic;     // the rolling / results area
    std::function<void()> present;            // compose the layers on screen
    // A stop (or its undo) changed the progress, the button and the rolling
    // area: those are redrawn and on screen before it returns.
    std::function<void()> showStopNow;
    std::function<void()> discardRollLayout;  // the next batch computes its layout anew
    std::function<void(int id, int periodMs)> startTimer;  // (re)starts a stage timer
    std::function<void(int id)> killTimer;
    std::function<void()> preparePhotoCache;  // photo mode: an event starts or resumes
    std::function<void()> releasePhotoCache;  // the event ended
    std::function<void(QWidget* dialog)> minimizeProgram;  // the stage, and the dialog that asked
    // The play-winners screen shows the winners anew, or closes when its award has none left.
    std::function<void()> refreshPlayWinners;
    std::function<void()> refreshPlayParticipants;  // the play-participants screen shows the list anew
};

StageHooks& Stage();

inline void RepaintAll() { if (Stage().repaintAll) Stage().repaintAll(); }
inline void RebuildStatic() { if (Stage().rebuildStatic) Stage().rebuildStatic(); }
inline void RebuildDynamic() { if (Stage().rebuildDynamic) Stage().rebuildDynamic(); }
inline void Present() { if (Stage().present) Stage().present(); }
inline void DiscardRollLayout() { if (Stage().discardRollLayout) Stage().discardRollLayout(); }
inline void StartStageTimer(int id, int periodMs) { if (Stage().startTimer) Stage().startTimer(id, periodMs); }
inline void KillStageTimer(int id) { if (Stage().killTimer) Stage().killTimer(id); }
inline void PreparePhotoCache() { if (Stage().preparePhotoCache) Stage().preparePhotoCache(); }
inline void MinimizeProgramWith(QWidget* dialog) { if (Stage().minimizeProgram) Stage().minimizeProgram(dialog); }
inline void ReleasePhotoCache() { if (Stage().releasePhotoCache) Stage().releasePhotoCache(); }
inline void RefreshPlayWinners() { if (Stage().refreshPlayWinners) Stage().refreshPlayWinners(); }
inline void RefreshPlayParticipants() { if (Stage().refreshPlayParticipants) Stage().refreshPlayParticipants(); }

// Stage timer ids.
constexpr int kTimerRollTick = 1005;
constexpr int kTimerPlayWinners = 1006;
constexpr int kTimerPlayParticipants = 1007;
constexpr int kTimerSoundHousekeeping = 1008;
constexpr int kTimerRollSound = 1011;
