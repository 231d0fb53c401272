/*
 * Keeps one player per sound channel in a fixed table of four slots and runs every channel
 * operation against that table. PrepareSoundChannel builds a channel's player lazily, and Release
 * tears it down, schedules its deletion and then runs the slot's afterRelease callback. A stop
 * with a fade marks the slot as releasing, so ChannelPlayer hides the player until the fade's
 * completion calls Release. ToggleMusic chains the two music tracks through afterRelease, so one
 * fades out before the other fades in. EventSound ties the session's signals to these functions
 * and drives SoundTick from its two timers.
 */
#include "features/sound/channels_ui.h"

#include <memory>

#include "engine/engine.h"
#include "engine/event_session.h"
#include "features/sound/player_ui.h"
#include "features/sound/sound_logic.h"
#include "model/application.h"
#include "model/records.h"

namespace {

// A slot holds at most one player. While releasing is true the player still exists, but
// ChannelPlayer returns null for it and the pause and stop calls leave it alone.
struct Slot {
    std::unique_ptr<SoundPlayer> player;
    bool releasing = false;             // fading out before it goes
    std::function<void()> afterRelease;  // e.g. the other music track fades in
};

// Indexed by the Channel enum's value, so the entries are Roll, Stop, Music1 and Music2 in that
// order.
Slot g_slots[4];

Slot& SlotOf(Channel c) { return g_slots[static_cast<int>(c)]; }

// Joins the folder for the sound's kind with the configured file name; both music tracks use the
// music folder.
QString ChannelFile(Channel c) {
    const SoundSettings& s = App().sound;
    switch (c) {
        case Channel::Roll: return SoundFolder(SoundKind::Roll) + u'/' + FixedText(s.rollSoundFile);
        case Channel::Stop: return SoundFolder(SoundKind::Stop) + u'/' + FixedText(s.stopSoundFile);
        case Channel::Music1: return SoundFolder(SoundKind::Music) + u'/' + FixedText(s.music1File);
        case Channel::Music2: return SoundFolder(SoundKind::Music) + u'/' + FixedText(s.music2File);
    }
    return {};
}

int FullVolume() { return App().sound.volume; }

// releasing is cleared first, so a callback that prepares or plays this channel again sees an
// ordinary slot.
void Release(Channel c) {
    Slot& slot = SlotOf(c);
    slot.releasing = false;
    if (slot.player) {
        slot.player->StopGraph();
        // Not deleted here: this may run inside the player's own timer.
        slot.player.release()->deleteLater();
    }
    // std::exchange empties the callback before calling it, so it runs once and anything it stores
    // in the slot is kept.
    if (auto after = std::exchange(slot.afterRelease, {})) after();
}

// A channel that is fading out on its way is finished off before anything new.
void FinishRelease(Channel c) {
    Slot& slot = SlotOf(c);
    // The pending follow-up is dropped before Release, so it is discarded instead of run.
    if (slot.releasing) {
        slot.afterRelease = {};
        Release(c);
    }
}

}  // namespace

SoundPlayer* ChannelPlayer(Channel c) {
    const Slot& slot = SlotOf(c);
    return slot.releasing ? nullptr : slot.player.get();
}

void PrepareSoundChannel(Channel c) {
    FinishRelease(c);
    Slot& slot = SlotOf(c);
    // Returns early when a player already exists or there is no application. A failed Build leaves
    // the slot empty: the channel stays silent, and the next call tries again.
    if (slot.player || !HasApp()) return;
    auto player = std::make_unique<SoundPlayer>();
    // The roll sound and the music go round and round; the stop sound plays once.
    if (player->Build(ChannelFile(c), FixedText(App().sound.outputDevice), c != Channel::Stop) !=
        SoundPlayer::BuildResult::Ok)
        return;
    // Queued, so OnChannelEvent, which may release the player, runs from the event loop after the
    // emitting call returns.
    QObject::connect(player.get(), &SoundPlayer::failed, player.get(), [c] { OnChannelEvent(c); },
                     Qt::QueuedConnection);
    slot.player = std::move(player);
}

void PlaySoundChannel(Channel c, bool fadeIn) {
    PrepareSoundChannel(c);
    SoundPlayer* p = SlotOf(c).player.get();
    if (!p) return;
    const int volume = FullVolume();
    p->CancelFade();
    // A fade-in starts from silence before Run and then ramps through FadeInSteps; without a fade
    // the full volume is set before Run.
    if (fadeIn) {
        p->SetVolume(kSilentHundredthsDb);
        p->Run();
        p->Fade(FadeInSteps(volume));
    } else {
        p->SetVolume(VolumeToHundredthsDb(volume));
        p->Run();
    }
    // Run does nothing on a broken player, so such a player is released here at once.
    if (p->broken()) Release(c);
}

void PauseSoundChannel(Channel c, bool fadeOut) {
    Slot& slot = SlotOf(c);
    SoundPlayer* p = slot.player.get();
    if (!p || slot.releasing || !p->IsRunning()) return;
    // Pausing also rewinds to 0, so the next play starts from the top. A faded pause does the same
    // in the fade's completion, and the slot is not marked releasing, so the player stays.
    if (!fadeOut) {
        p->CancelFade();
        p->Pause();
        p->SeekTo(0);
        return;
    }
    p->Fade(FadeOutSteps(FullVolume()), [p] {
        p->Pause();
        p->SeekTo(0);
    });
}

void StopSoundChannel(Channel c, bool fadeOut) {
    Slot& slot = SlotOf(c);
    if (!slot.player || slot.releasing) return;
    // A player that is not running has nothing to fade and is released at once.
    if (!fadeOut || !slot.player->IsRunning()) {
        Release(c);
        return;
    }
    slot.releasing = true;
    slot.player->Fade(FadeOutSteps(FullVolume()), [c] { Release(c); });
}

void OnChannelEvent(Channel c) {
    Slot& slot = SlotOf(c);
    // Only a broken or stopped player is released; its follow-up is cleared first, so a failure
    // starts nothing else.
    if (slot.player && (slot.player->broken() || !slot.player->IsRunning())) {
        slot.afterRelease = {};
        Release(c);
    }
}

void SoundTick(bool fast) {
    if (fast) {
        // The roll sound wraps by itself; this catches one that ran out anyway.
        if (SoundPlayer* roll = ChannelPlayer(Channel::Roll); roll && roll->AtEnd()) roll->SeekTo(0);
        return;
    }
    // The slow tick rewinds and pauses a stop sound that reached its end, and fades out one that
    // has played past kStopSoundLimitMs unless it is already fading.
    if (SoundPlayer* stop = ChannelPlayer(Channel::Stop); stop && stop->IsRunning()) {
        if (stop->AtEnd()) {
            stop->Pause();
            stop->SeekTo(0);
        } else if (stop->Position() > kStopSoundLimitMs && !stop->fading()) {
            PauseSoundChannel(Channel::Stop, true);
        }
    }
}

void ToggleMusic(int track) {
    const Channel me = track == 1 ? Channel::Music1 : Channel::Music2;
    const Channel other = track == 1 ? Channel::Music2 : Channel::Music1;
    // Example: track 2 plays and track 1 is toggled. Music1 is prepared, Music2 starts fading out
    // as releasing, and Music2's afterRelease fades Music1 in. If Music2 was already releasing,
    // only its follow-up is replaced. If Music2 is not running, it is released at once and Music1
    // fades in directly.
    if (ChannelPlayer(me)) {
        StopSoundChannel(me, true);
        return;
    }
    FinishRelease(me);
    Slot& otherSlot = SlotOf(other);
    if (otherSlot.player && otherSlot.player->IsRunning()) {
        // One after the other: the playing track fades out, then this one fades in.
        PrepareSoundChannel(me);  // decoding starts meanwhile
        if (!otherSlot.releasing) StopSoundChannel(other, true);
        otherSlot.afterRelease = [me] { PlaySoundChannel(me, true); };
        return;
    }
    StopSoundChannel(other, false);
    PlaySoundChannel(me, true);
}

void ReleaseAllChannels() {
    for (Channel c : {Channel::Roll, Channel::Stop, Channel::Music1, Channel::Music2}) {
        // Follow-ups are cleared first, so no track starts while everything is being released.
        SlotOf(c).afterRelease = {};
        Release(c);
    }
}

bool ChannelSoundOn(Channel c) {
    if (!HasApp()) return false;
    const SoundSettings& s = App().sound;
    // The settings store these switches as numbers; any nonzero value means on.
    if (c == Channel::Roll) return s.rollSoundEnabled != 0;
    if (c == Channel::Stop) return s.stopSoundEnabled != 0;
    return true;
}

EventSound::EventSound(EventSession& session, QObject* parent) : QObject(parent) {
    rollSoundTimer_.setTimerType(Qt::PreciseTimer);
    rollSoundTimer_.setInterval(kSoundTimerPeriod);
    connect(&rollSoundTimer_, &QTimer::timeout, this, [] { SoundTick(true); });
    housekeepingTimer_.setTimerType(Qt::PreciseTimer);
    connect(&housekeepingTimer_, &QTimer::timeout, this, [] { SoundTick(false); });
    // The housekeeping timer always runs; the roll-sound timer runs only while a roll is playing.
    housekeepingTimer_.start(500);

    auto prepareSwitchedOn = [] {
        if (ChannelSoundOn(Channel::Stop)) PrepareSoundChannel(Channel::Stop);
        if (ChannelSoundOn(Channel::Roll)) PrepareSoundChannel(Channel::Roll);
    };
    // A resumed event has both ready for its first press, switched on or not.
    auto prepareBoth = [] {
        PrepareSoundChannel(Channel::Stop);
        PrepareSoundChannel(Channel::Roll);
    };
    connect(&session, &EventSession::eventStarted, this, prepareSwitchedOn);
    connect(&session, &EventSession::eventResumed, this, prepareBoth);
    // Covers an event that had already started when this object was made.
    if (HasApp() && App().eventStarted) prepareBoth();  // picked up before the sound was there

    connect(&session, &EventSession::rollStarted, this, [this] {
        if (!ChannelSoundOn(Channel::Roll)) return;
        PlaySoundChannel(Channel::Roll, true);
        rollSoundTimer_.start();
    });
    // After the stage's own handler: the winners are on screen first.
    connect(&session, &EventSession::stopped, this, [this] {
        // The stop sound starts at full volume with no fade, and the roll sound is paused and
        // rewound at once.
        rollSoundTimer_.stop();
        if (ChannelSoundOn(Channel::Stop)) PlaySoundChannel(Channel::Stop, false);
        PauseSoundChannel(Channel::Roll, false);
    });
    connect(&session, &EventSession::rollCancelled, this, [this] {
        rollSoundTimer_.stop();
        PauseSoundChannel(Channel::Roll, true);
    });
    connect(&session, &EventSession::stopMomentOver, this, [] { PauseSoundChannel(Channel::Stop, true); });
    connect(&session, &EventSession::takeBackSaved, this, [](bool awardChanged) {
        if (awardChanged) PauseSoundChannel(Channel::Stop, true);
    });
    // Only the roll and stop channels are released; the music tracks keep playing.
    connect(&session, &EventSession::eventEnded, this, [this] {
        rollSoundTimer_.stop();
        StopSoundChannel(Channel::Roll, false);
        StopSoundChannel(Channel::Stop, false);
    });
}
