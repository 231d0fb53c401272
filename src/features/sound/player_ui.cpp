/*
 * Decodes a sound file into an in-memory buffer with QAudioDecoder and feeds it to a QAudioSink
 * through PcmSource, a read-only QIODevice over that buffer. PcmSource applies a per-frame gain
 * schedule and either loops or pads with silence. SoundPlayer owns the decoder, the buffer, the
 * source and the sink, and turns Run, Pause, SeekTo and Fade into calls on them. Build must come
 * first: it resets the state, picks the output and starts decoding. The playback position is
 * worked out from the bytes delivered minus what the sink still holds, and the silent output keeps
 * time with a clock instead.
 */
#include "features/sound/player_ui.h"

#include <QAudioBuffer>
#include <QAudioSink>
#include <QFileInfo>
#include <QMediaDevices>
#include <QEventLoop>
#include <QUrl>

#include <algorithm>
#include <cstring>

#include "features/sound/sound_logic.h"
#include "model/sound_settings.h"

namespace {

constexpr int kRate = 44100;
constexpr int kFrameBytes = 4;  // 16-bit stereo
// Frames in one fade step; for a 6 ms step this is 44100 * 6 / 1000 = 264 frames.
constexpr int kStepFrames = kRate * kFadeStepMs / 1000;
// The device's buffer: long enough that a slow repaint of the stage does not
// starve it, short enough that a volume change is soon heard.
constexpr int kBufferMs = 250;
// Near-silence at the ends of a looping sound (an encoder's padding) is
// dropped, so the loop closes without a gap.
constexpr int kTrimThreshold = 24;
// 120 ms is 5292 frames. OnDecodeFinished also caps trimming at a quarter of the sound.
constexpr int kTrimMaxMs = 120;
// The decoder reports its end some 0.7 s after its last buffer. Decoding
// runs many times faster than the sound plays, so a loop that has caught up
// with what was decoded, with nothing new for this long, is at its end and
// turns rather than play silence until the report.
constexpr int kDecoderQuietMs = 60;

// Example: MsToBytes(250) = 11025 frames * 4 = 44100 bytes. BytesToMs truncates to whole frames
// and then to whole milliseconds.
qint64 MsToBytes(qint64 ms) { return ms * kRate / 1000 * kFrameBytes; }
qint64 BytesToMs(qint64 bytes) { return bytes / kFrameBytes * 1000 / kRate; }

}  // namespace

// Setting stepFrames_ to 0 ends the current ramp, so the next frame starts the first new step from
// the gain reached so far. With jump, the first value becomes the gain at once and is removed from
// the list. An empty list without jump holds the current gain.
void PcmSource::schedule(const QVector<double>& gains, bool jump) {
    pending_ = gains;
    stepFrames_ = stepFrame_ = 0;
    if (jump && !pending_.isEmpty()) {
        gain_ = stepFrom_ = stepTo_ = pending_.takeFirst();
    }
}

void PcmSource::seekBytes(qint64 bytes) {
    // Rounds down to a frame boundary and clamps into the buffer; for example, 10 bytes becomes 8.
    pos_ = std::clamp<qint64>(bytes / kFrameBytes * kFrameBytes, 0, std::max<qint64>(0, pcm_.size()));
    // The delivered count restarts here, so Position counts from the seek base.
    delivered_ = 0;
    exhausted_ = false;
}

qint64 PcmSource::readData(char* data, qint64 maxSize) {
    const qint64 frames = maxSize / kFrameBytes;
    auto* out = reinterpret_cast<qint16*>(data);
    const auto* in = reinterpret_cast<const qint16*>(pcm_.constData());
    for (qint64 f = 0; f < frames; ++f) {
        // Starts the next step once the current ramp is done. Each ramp is linear over
        // kStepFrames; for example, from 0.0 to 1.0 over 264 frames gives 0.5 at frame 132.
        if (stepFrame_ >= stepFrames_ && !pending_.isEmpty()) {
            stepFrom_ = gain_;
            stepTo_ = pending_.takeFirst();
            stepFrame_ = 0;
            stepFrames_ = kStepFrames;
        }
        if (stepFrame_ < stepFrames_) {
            ++stepFrame_;
            gain_ = stepFrom_ + (stepTo_ - stepFrom_) * stepFrame_ / stepFrames_;
        }
        // A loop wraps only when the buffer holds at least one frame and decoding has finished or
        // has produced nothing for kDecoderQuietMs; until then, a loop that caught up with the
        // decoder outputs silence.
        if (pos_ + kFrameBytes > pcm_.size() && loop_ && pcm_.size() >= kFrameBytes &&
            (complete_ || lastDecoded_.hasExpired(kDecoderQuietMs)))
            pos_ = 0;
        if (pos_ + kFrameBytes > pcm_.size()) {
            // Past the end, or not decoded yet: silence that is not part of the sound.
            if (complete_ && !exhausted_) {
                exhausted_ = true;
                exhaustedClock_.start();
            }
            out[2 * f] = out[2 * f + 1] = 0;
            continue;
        }
        // pos_ counts bytes, so half of it is the index of the left 16-bit sample.
        const qint64 i = pos_ / 2;
        // The gain is applied and the result clamped to the 16-bit range, so a gain above 1
        // saturates instead of wrapping.
        out[2 * f] = static_cast<qint16>(std::clamp(in[i] * gain_, -32768.0, 32767.0));
        out[2 * f + 1] = static_cast<qint16>(std::clamp(in[i + 1] * gain_, -32768.0, 32767.0));
        pos_ += kFrameBytes;
        delivered_ += kFrameBytes;
    }
    // Always reports the whole request as read, so the sink never sees an end of data;
    // bytesAvailable likewise always reports plenty.
    return frames * kFrameBytes;
}

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {
    drainTimer_.setSingleShot(true);
    connect(&drainTimer_, &QTimer::timeout, this, [this] {
        // The callback is taken out before it runs, so a new fade it starts keeps its own
        // callback.
        if (auto done = std::exchange(fadeDone_, {})) done();
    });
    connect(&decoder_, &QAudioDecoder::bufferReady, this, &SoundPlayer::OnBuffer);
    connect(&decoder_, &QAudioDecoder::finished, this, &SoundPlayer::OnDecodeFinished);
    connect(&decoder_, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this, &SoundPlayer::OnDecodeError);
}

SoundPlayer::~SoundPlayer() {
    drainTimer_.stop();
    StopGraph();
}

// The decoder's output and the sink both use this format; OnBuffer drops buffers in any other
// format.
QAudioFormat SoundPlayer::PcmFormat() {
    QAudioFormat format;
    format.setSampleRate(kRate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

QAudioDevice SoundPlayer::FindDevice(const QString& name, bool* silent) {
    *silent = name.compare(kNullSoundDevice, Qt::CaseInsensitive) == 0;
    if (*silent) return {};
    if (name.compare(kDefaultSoundDevice, Qt::CaseInsensitive) != 0) {
        const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
        for (const QAudioDevice& d : outputs)
            if (d.description().compare(name, Qt::CaseInsensitive) == 0) return d;
        for (const QAudioDevice& d : outputs)
            if (QString::fromUtf8(d.id()).compare(name, Qt::CaseInsensitive) == 0) return d;
    }
    // The system default; also where a device that has gone away plays.
    return QMediaDevices::defaultAudioOutput();
}

bool SoundPlayer::usesDevice(const QAudioDevice& device) const { return sink_ && device.id() == deviceId_; }

SoundPlayer::BuildResult SoundPlayer::Build(const QString& path, const QString& device, bool loop) {
    StopGraph();
    pcm_.clear();
    decoded_ = gotSound_ = broken_ = running_ = sinkStarted_ = false;
    errorText_.clear();
    loop_ = loop;
    source_.setLoop(loop);
    source_.setComplete(false);
    source_.seekBytes(0);
    seekBaseBytes_ = 0;
    silentBaseMs_ = 0;
    const QAudioDevice output = FindDevice(device, &silent_);
    // The output is checked before the file, so missing hardware is reported ahead of a missing
    // file; either early return leaves the decoder stopped and no sink.
    if (!silent_ && output.isNull()) return BuildResult::NoAudioHardware;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) return BuildResult::FileNotFound;
    decoder_.setAudioFormat(PcmFormat());
    decoder_.setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    decoder_.start();
    if (!silent_) {
        sink_ = std::make_unique<QAudioSink>(output, PcmFormat());
        deviceId_ = output.id();
        // 250 ms of buffer, which is 44100 bytes.
        sink_->setBufferSize(MsToBytes(kBufferMs));
        connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            // An underrun is ordinary starvation; any other error that stops the sink marks the
            // player as not running and reports a lost device.
            if (state == QAudio::StoppedState && sink_ && sink_->error() != QAudio::NoError &&
                sink_->error() != QAudio::UnderrunError) {
                running_ = false;
                emit failed(true);
            }
        });
    }
    if (!source_.isOpen()) source_.open(QIODevice::ReadOnly);
    // running_ is false here, so the silent gain applies at once.
    SetVolume(kSilentHundredthsDb);
    return BuildResult::Ok;
}

bool SoundPlayer::WaitDecoded(int timeoutMs) {
    if (!gotSound_ && !broken_ && !decoded_) {
        // A nested event loop that ends at the first buffer, at the end of decoding, on an error
        // or on the timeout, whichever comes first.
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(&decoder_, &QAudioDecoder::bufferReady, &loop, &QEventLoop::quit);
        connect(&decoder_, &QAudioDecoder::finished, &loop, &QEventLoop::quit);
        connect(&decoder_, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &loop, &QEventLoop::quit);
        timeout.start(timeoutMs);
        loop.exec();
    }
    if (!gotSound_ && !broken_ && decoded_) {
        broken_ = true;  // a file that decodes to nothing
        errorText_ = QStringLiteral("没有声音数据");
    }
    // True only when some sound arrived and nothing failed.
    return gotSound_ && !broken_;
}

void SoundPlayer::OnBuffer() {
    const QAudioBuffer buffer = decoder_.read();
    if (!buffer.isValid() || buffer.format() != PcmFormat()) return;
    pcm_.append(buffer.constData<char>(), buffer.byteCount());
    // Restarts the quiet timer that readData uses to decide when a loop may wrap.
    source_.noteDecoded();
    gotSound_ = gotSound_ || buffer.byteCount() > 0;
}

void SoundPlayer::OnDecodeFinished() {
    // Trims only a loop that has not started and has delivered nothing, because removing bytes
    // ahead of pos_ would shift what is playing. Example: a 1 s sound of 44100 frames gives most =
    // min(11025, 5292) = 5292 frames.
    if (loop_ && !running_ && source_.delivered() == 0) {
        // Trim the encoder's near-silent padding, so the loop has no hole.
        const auto* s = reinterpret_cast<const qint16*>(pcm_.constData());
        const qint64 frames = pcm_.size() / kFrameBytes;
        const qint64 most = std::min<qint64>(frames / 4, qint64(kRate) * kTrimMaxMs / 1000);
        auto quiet = [s](qint64 f) { return std::abs(s[2 * f]) < kTrimThreshold && std::abs(s[2 * f + 1]) < kTrimThreshold; };
        qint64 lead = 0, tail = 0;
        while (lead < most && quiet(lead)) ++lead;
        while (tail < most && quiet(frames - 1 - tail)) ++tail;
        // A sound that is quiet all through is left untouched.
        if (lead + tail < frames) {
            pcm_.chop(tail * kFrameBytes);
            pcm_.remove(0, lead * kFrameBytes);
        }
    }
    decoded_ = true;
    source_.setComplete(true);
}

void SoundPlayer::OnDecodeError() {
    errorText_ = decoder_.errorString();
    // With some sound decoded, the error is treated as the end of decoding.
    if (gotSound_) {  // a damaged tail: what was decoded plays
        OnDecodeFinished();
        return;
    }
    broken_ = true;
    running_ = false;
    if (sink_) sink_->stop();
    emit failed(false);
}

void SoundPlayer::Run() {
    if (broken_) return;
    running_ = true;
    if (silent_) {
        silentClock_.start();
        return;
    }
    if (!sink_) return;
    // The first Run starts the sink pulling from the source, and later runs resume it.
    if (!sinkStarted_) {
        sink_->start(&source_);
        sinkStarted_ = true;
    } else {
        sink_->resume();
    }
}

void SoundPlayer::Pause() {
    // On the silent output the time played so far is folded into the base, so Position stops
    // advancing.
    if (silent_ && running_) silentBaseMs_ += silentClock_.elapsed();
    running_ = false;
    if (sink_ && sinkStarted_) sink_->suspend();
}

void SoundPlayer::StopGraph() {
    running_ = false;
    drainTimer_.stop();
    // A pending fade callback is dropped without running.
    fadeDone_ = {};
    if (sink_) {
        sink_->stop();
        sink_.reset();
    }
    sinkStarted_ = false;
    decoder_.stop();
}

qint64 SoundPlayer::Length() const {
    // Exact from the buffer once decoding has finished; before that, the decoder's estimate, with
    // a negative value read as 0.
    if (decoded_) return BytesToMs(pcm_.size());
    return std::max<qint64>(0, decoder_.duration());
}

qint64 SoundPlayer::BufferedBytes() const {
    if (!sink_ || !sinkStarted_) return 0;
    // Bytes the sink has taken but not yet played.
    return std::max<qint64>(0, sink_->bufferSize() - sink_->bytesFree());
}

int SoundPlayer::LatencyMs() const { return silent_ ? 0 : kBufferMs; }

qint64 SoundPlayer::Position() const {
    qint64 ms = 0;
    if (silent_)
        ms = silentBaseMs_ + (running_ ? silentClock_.elapsed() : 0);
    else
        ms = BytesToMs(std::max<qint64>(0, seekBaseBytes_ + source_.delivered() - BufferedBytes()));
    const qint64 length = Length();
    if (length <= 0) return ms;
    // Example: a looping sound of length 2000 at 4500 ms reports 500; a non-looping one is capped
    // at its length.
    return loop_ ? ms % length : std::min(ms, length);
}

bool SoundPlayer::AtEnd() const {
    if (loop_ || !decoded_) return false;
    if (silent_) return Position() >= Length();
    // The source must have run dry and the 250 ms of latency must have passed, so the buffered
    // tail has been heard.
    return source_.exhausted() && source_.msSinceExhausted() >= LatencyMs();
}

void SoundPlayer::SeekTo(qint64 ms) {
    ms = std::clamp<qint64>(ms, 0, std::max<qint64>(0, Length()));
    if (silent_) {
        silentBaseMs_ = ms;
        if (running_) silentClock_.start();
        return;
    }
    seekBaseBytes_ = MsToBytes(ms);
    // What the device holds belongs to the old place: drop it.
    if (sink_ && sinkStarted_) {
        // Stopping discards the buffered audio. The sink restarts only if the player is running;
        // otherwise Run starts it fresh.
        sink_->stop();
        sinkStarted_ = false;
    }
    source_.seekBytes(seekBaseBytes_);
    if (running_ && sink_) {
        sink_->start(&source_);
        sinkStarted_ = true;
    }
}

void SoundPlayer::SetVolume(int hundredthsDb) {
    volume_ = hundredthsDb;
    // A paused sound starts at the new volume; a playing one ramps to it.
    source_.schedule({GainOf(hundredthsDb)}, !running_);
}

void SoundPlayer::Fade(const QVector<int>& steps, std::function<void()> done) {
    CancelFade();
    // An empty fade runs its callback at once.
    if (steps.isEmpty()) {
        if (done) done();
        return;
    }
    QVector<double> gains;
    for (int v : steps) gains << GainOf(v);
    volume_ = steps.last();
    source_.schedule(gains, !running_);
    fadeDone_ = std::move(done);
    // Example: 10 steps of 6 ms while running gives 60 + 250 = 310 ms before the callback runs.
    drainTimer_.start(int(steps.size()) * kFadeStepMs + (running_ ? LatencyMs() : 0));
}

void SoundPlayer::CancelFade() {
    // Stops only the timer and its callback; gains already scheduled in the source keep ramping.
    drainTimer_.stop();
    fadeDone_ = {};
}
