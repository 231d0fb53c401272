#include "audio/channels.h"

// Silent until sound playback is built: no channel is switched on.
bool ChannelSoundOn(Channel) { return false; }

void PrepareChannel(Channel) {}
void PlayChannel(Channel, bool) {}
void PauseChannel(Channel, bool) {}
void StopChannel(Channel, bool) {}
