// What the dialogs still ask of the stage window directly: a full repaint,
// a fresh roll layout, and minimizing the
// program. The stage installs these hooks; without a stage they do nothing.
// The draw itself reaches the stage through its session's signals.
#pragma once

#include <functional>

class QWidget;

struct StageHooks {
    std::function<void()> repaintAll;         // rebuild every layer and show
    std::function<void()> discardRollLayout;  // the next batch computes its layout anew
    std::function<void(QWidget* dialog)> minimizeProgram;  // the stage, and the dialog that asked
};

StageHooks& Stage();

inline void RepaintAll() { if (Stage().repaintAll) Stage().repaintAll(); }
inline void DiscardRollLayout() { if (Stage().discardRollLayout) Stage().discardRollLayout(); }
inline void MinimizeProgramWith(QWidget* dialog) { if (Stage().minimizeProgram) Stage().minimizeProgram(dialog); }

