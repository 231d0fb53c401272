// The four sound channels of an event (roll sound, stop sound, two music
// tracks), driven by the draw and the stage's keys and timers. A channel
// that cannot be built or played stays silent: sound never stops a draw.
#pragma once

#include "engine/sound_hooks.h"

class SoundPlayer;

// Puts the channels behind the draw engine's sound hooks.
void InstallSoundChannels();
// Releases every channel at once (the program ends).
void ReleaseAllChannels();

void PrepareSoundChannel(Channel channel);
void PlaySoundChannel(Channel channel, bool fadeIn);
void PauseSoundChannel(Channel channel, bool fadeOut);
void StopSoundChannel(Channel channel, bool fadeOut);
// A channel's player failed (bad file, device gone): it is released, silently.
void OnChannelEvent(Channel channel);
// fast: the 5 ms roll-sound timer; else the 500 ms housekeeping timer.
void SoundTick(bool fast);
// Tab (1) and Ctrl+2 (2): at most one music track plays; its key again fades it out.
void ToggleMusic(int track);

// For tests: the channel's player (null when it has none or is letting it go).
SoundPlayer* ChannelPlayer(Channel channel);
