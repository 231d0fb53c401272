// The four sound channels of the stage. The draw calls these at fixed points
// of a roll; nothing in the draw depends on a sound actually playing.
#pragma once

enum class Channel { Roll, Stop, Music1, Music2 };

// Whether the sound settings switch that channel's sound on.
bool ChannelSoundOn(Channel channel);

void PrepareChannel(Channel channel);
void PlayChannel(Channel channel, bool fade);
void PauseChannel(Channel channel, bool fade);
void StopChannel(Channel channel, bool fade = false);
