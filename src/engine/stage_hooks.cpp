#include "engine/stage_hooks.h"
#include "engine/sound_hooks.h"

StageHooks& Stage() {
    static StageHooks hooks;
    return hooks;
}

SoundHooks& Sound() {
    static SoundHooks hooks;
    return hooks;
}
