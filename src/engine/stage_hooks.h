// What the dialogs still ask of the stage window directly: a full repaint,
// a fresh roll layout, the playback and sound timers, and minimizing the
// program. The stage installs these hooks; without a stage they do nothing.
// The draw itself reaches the stage through its session's signals.
#pragma once

#include <functional>

class QWidget;

struct StageHooks {
    std::function<void()> repaintAll;         // rebuild every layer and show
    std::function<void()> discardRollLayout;  // the next batch computes its layout anew
    std::function<void(int id, int periodMs)> startTimer;  // (re)starts a stage timer
    std::function<void(int id)> killTimer;
    std::function<void(QWidget* dialog)> minimizeProgram;  // the stage, and the dialog that asked
};

StageHooks& Stage();

inline void RepaintAll() { if (Stage().repaintAll) Stage().repaintAll(); }
inline void DiscardRollLayout() { if (Stage().discardRollLayout) Stage().discardRollLayout(); }
inline void StartStageTimer(int id, int periodMs) { if (Stage().startTimer) Stage().startTimer(id, periodMs); }
inline void KillStageTimer(int id) { if (Stage().killTimer) Stage().killTimer(id); }
inline void MinimizeProgramWith(QWidget* dialog) { if (Stage().minimizeProgram) Stage().minimizeProgram(dialog); }

// Stage timer ids.
constexpr int kTimerPlayWinners = 1006;
constexpr int kTimerPlayParticipants = 1007;
constexpr int kTimerSoundHousekeeping = 1008;
constexpr int kTimerRollSound = 1011;
