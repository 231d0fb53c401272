// How the draw reaches the sound without depending on the audio feature: the
// shell installs these hooks when sound playback is available; without them
// every channel stays silent and the draw goes on exactly the same.
#pragma once

#include <functional>

enum class Channel { Roll, Stop, Music1, Music2 };

struct SoundHooks {
    std::function<bool(Channel)> soundOn;  // the sound settings switch that channel's sound on
    std::function<void(Channel)> prepare;
    std::function<void(Channel, bool fade)> play;
    std::function<void(Channel, bool fade)> pause;
    std::function<void(Channel, bool fade)> stop;
};

SoundHooks& Sound();

inline bool ChannelSoundOn(Channel c) { return Sound().soundOn && Sound().soundOn(c); }
inline void PrepareChannel(Channel c) { if (Sound().prepare) Sound().prepare(c); }
inline void PlayChannel(Channel c, bool fade) { if (Sound().play) Sound().play(c, fade); }
inline void PauseChannel(Channel c, bool fade) { if (Sound().pause) Sound().pause(c, fade); }
inline void StopChannel(Channel c, bool fade = false) { if (Sound().stop) Sound().stop(c, fade); }
