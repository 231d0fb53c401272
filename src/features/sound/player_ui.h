// One sound file played on one output device. The file is decoded into
// memory and fed to the device from there: a looping sound wraps from its
// last sample to its first with no gap (the media player's own looping
// leaves a pause at every turn), and volume changes ramp inside each block
// instead of clicking. Fades run from a timer, so the stage keeps painting.
#pragma once

#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QElapsedTimer>
#include <QIODevice>
#include <QObject>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>

class QAudioSink;

// The decoded sound as the output device reads it: position, looping and a
// gain schedule. Volume steps are applied on the sound's own time line, 6 ms
// of sound apart, each ramped over its step, so a fade sounds the same
// however busy the program is and however much the device has buffered.
class PcmSource : public QIODevice {
public:
    explicit PcmSource(const QByteArray& pcm) : pcm_(pcm) {}
    void setLoop(bool loop) { loop_ = loop; }
    void setComplete(bool complete) { complete_ = complete; }
    void noteDecoded() { lastDecoded_.start(); }  // more of the sound was decoded just now
    // Replaces the pending steps; with jump the first one holds at once.
    void schedule(const QVector<double>& gains, bool jump);
    void seekBytes(qint64 bytes);
    qint64 delivered() const { return delivered_; }  // sound bytes handed out since the last seek
    bool exhausted() const { return exhausted_; }
    qint64 msSinceExhausted() const { return exhausted_ ? exhaustedClock_.elapsed() : 0; }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return (1 << 20) + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray& pcm_;
    qint64 pos_ = 0;
    qint64 delivered_ = 0;
    bool loop_ = false;
    bool complete_ = false;
    bool exhausted_ = false;
    QElapsedTimer exhaustedClock_;
    QElapsedTimer lastDecoded_;
    QVector<double> pending_;
    double gain_ = 0.0;
    double stepFrom_ = 0.0;
    double stepTo_ = 0.0;
    int stepFrame_ = 0;
    int stepFrames_ = 0;
};

class SoundPlayer : public QObject {
    Q_OBJECT
public:
    enum class BuildResult { Ok, NoAudioHardware, FileNotFound };

    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    // Starts decoding path for device (a name of the device chooser, the
    // default's stored name, or the silent output); a device that is gone
    // falls back to the default output. Paused at 0 afterwards.
    BuildResult Build(const QString& path, const QString& device, bool loop);
    // Runs the event loop until the first sound is decoded or decoding
    // failed (for the preview, which reports a bad file at once).
    bool WaitDecoded(int timeoutMs);
    bool broken() const { return broken_; }
    QString errorText() const { return errorText_; }
    bool usesDevice(const QAudioDevice& device) const;

    void Run();
    void Pause();
    void StopGraph();
    bool IsRunning() const { return running_; }
    qint64 Length() const;
    qint64 Position() const;
    void SeekTo(qint64 ms);
    bool AtEnd() const;
    void SetVolume(int hundredthsDb);
    int volume() const { return volume_; }

    // Sets the volumes one after another, 6 ms apart (the first at once);
    // done runs once the last one can be heard. A new fade replaces this one.
    void Fade(const QVector<int>& steps, std::function<void()> done = {});
    void CancelFade();
    bool fading() const { return drainTimer_.isActive(); }

    static QAudioFormat PcmFormat();
    // The output a stored device name plays on (null for the silent output or none at all).
    static QAudioDevice FindDevice(const QString& name, bool* silent);

signals:
    // The file cannot be decoded, or the output device failed while playing.
    void failed(bool deviceLost);

private:
    void OnBuffer();
    void OnDecodeFinished();
    void OnDecodeError();
    qint64 BufferedBytes() const;
    int LatencyMs() const;

    QAudioDecoder decoder_;
    QByteArray pcm_;
    PcmSource source_{pcm_};
    std::unique_ptr<QAudioSink> sink_;
    bool silent_ = false;          // the silent output: time passes, nothing is heard
    QElapsedTimer silentClock_;
    qint64 silentBaseMs_ = 0;
    bool loop_ = false;
    bool decoded_ = false;
    bool gotSound_ = false;
    bool broken_ = false;
    bool running_ = false;
    QString errorText_;
    int volume_ = -10000;
    qint64 seekBaseBytes_ = 0;

    QByteArray deviceId_;
    bool sinkStarted_ = false;  // a paused-at-0 sink starts on Run, so nothing stale is buffered
    QTimer drainTimer_;
    std::function<void()> fadeDone_;
};
