/*
 * Holds the one StageHooks instance of the process, created on first use, that the inline helpers
 * of the header test and call.
 */
#include "engine/stage_hooks.h"

StageHooks& Stage() {
    static StageHooks hooks;
    return hooks;
}
