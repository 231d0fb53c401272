// The four sound channels of an event (roll sound, stop sound, two music
// tracks), driven by the draw and the stage's keys and timers. A channel
// that cannot be built or played stays silent: sound never stops a draw.
#pragma once

#include <QObject>
#include <QTimer>

class EventSession;
class SoundPlayer;

enum class Channel { Roll, Stop, Music1, Music2 };

// The sound of an event: it follows the session's signals (a roll's loop,
// the stop's sound, their fades) and owns the timers that keep the channels
// in shape. Without one the draw goes on exactly the same, silently.
class EventSound : public QObject {
    Q_OBJECT
public:
    explicit EventSound(EventSession& session, QObject* parent = nullptr);

    bool rollSoundTimerActive() const { return rollSoundTimer_.isActive(); }
    int rollSoundTimerInterval() const { return rollSoundTimer_.interval(); }

private:
    QTimer rollSoundTimer_;    // loops and fades the roll sound; runs only while it plays
    QTimer housekeepingTimer_;  // rewinds the stop sound at its end and cuts it when too long
};

// Whether the sound settings switch that channel's sound on (music always is).
bool ChannelSoundOn(Channel channel);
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
