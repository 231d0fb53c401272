/*
 * Keeps one process-wide hook in a function-local static; with none installed, every step answers
 * Go.
 */
#include "files/save_steps.h"

namespace {

SaveStepHook& Hook() {
    static SaveStepHook hook;
    return hook;
}

}  // namespace

SaveStepOutcome AtSaveStep(SaveStep step) { return Hook() ? Hook()(step) : SaveStepOutcome{}; }

void SetSaveStepHook(SaveStepHook hook) { Hook() = std::move(hook); }
