// What the sound tests share: tone files, and recordings of what reached
// the two test sinks ("Lotix-A", the default, and "Lotix-B") of the private
// sound server that ./test.sh starts (tools/sound_server.sh).
#pragma once

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QtEndian>
#include <QtTest>

#include <cmath>

namespace soundrig {

// Sample rate for the written tones and for reading recordings back; parec is started at 44100
// too, so every frame/time conversion here relies on the two matching.
constexpr int kRate = 44100;
// At kRate one window is 44100 × 20 / 1000 = 882 frames.
constexpr int kWindowMs = 20;

// The sound tests skip themselves when this is false, which happens unless both test sinks are
// listed and Lotix-A is the default output.
inline bool HaveTestSinks() {
    int found = 0;
    for (const QAudioDevice& d : QMediaDevices::audioOutputs())
        if (d.description() == QLatin1String("Lotix-A") || d.description() == QLatin1String("Lotix-B")) ++found;
    return found == 2 && QMediaDevices::defaultAudioOutput().description() == QLatin1String("Lotix-A");
}

// A 16-bit stereo WAV of a steady sine (whole cycles, so it loops cleanly).
inline void WriteTone(const QString& path, double seconds, double freq, double amplitude = 0.5) {
    QDir().mkpath(QFileInfo(path).path());
    // The frame count is truncated, so 3 s gives 132300 frames; each frame holds two 16-bit
    // samples, hence 4 bytes per frame in the buffer.
    const qint32 frames = qint32(seconds * kRate);
    QByteArray pcm(frames * 4, '\0');
    auto* s = reinterpret_cast<qint16*>(pcm.data());
    for (qint32 i = 0; i < frames; ++i)
        s[2 * i] = s[2 * i + 1] = qint16(amplitude * 32767 * std::sin(2 * M_PI * freq * i / kRate));
    QByteArray h;
    // These append the value's bytes in host order, which gives the little-endian fields WAV needs
    // on a little-endian machine.
    auto u32 = [&h](quint32 v) { h.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&h](quint16 v) { h.append(reinterpret_cast<const char*>(&v), 2); };
    h += "RIFF";
    // The RIFF size counts everything after this field: the 36 remaining header bytes plus the PCM
    // data.
    u32(36 + pcm.size());
    h += "WAVEfmt ";
    u32(16);
    // Format 1 (PCM), 2 channels, the rate, byte rate = rate × 4, block align 4 and 16 bits per
    // sample, matching the buffer built above.
    u16(1);
    u16(2);
    u32(kRate);
    u32(kRate * 4);
    u16(4);
    u16(16);
    h += "data";
    u32(pcm.size());
    QFile f(path);
    // QVERIFY in a helper records the failure and returns from this function only, so the calling
    // test goes on running.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(h + pcm);
}

// Records a sink's monitor while it lives.
class Monitor {
public:
    explicit Monitor(const QString& sinkName) {
        proc_.setProcessChannelMode(QProcess::SeparateChannels);
        // Output is appended only when the event loop runs, so callers must wait with qWait or
        // qWaitFor for data to arrive.
        QObject::connect(&proc_, &QProcess::readyReadStandardOutput, [this] { data_ += proc_.readAllStandardOutput(); });
        // Records the sink's monitor in the same raw layout WriteTone uses (s16le, 44100 Hz,
        // stereo), so Windows and Frequency can read the bytes as interleaved samples.
        proc_.start(QStringLiteral("parec"), {QStringLiteral("-d"), sinkName + QStringLiteral(".monitor"),
                                              QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                                              QStringLiteral("--rate=44100"), QStringLiteral("--channels=2"),
                                              QStringLiteral("--latency-msec=20")});
        // started_ stays false if parec does not start within 10 s; tests check started() before
        // relying on any recording.
        started_ = proc_.waitForStarted(10000);
    }
    // Killing and then waiting keeps the recorder from outliving the test; whatever arrived before
    // this stays in data_.
    ~Monitor() {
        proc_.kill();
        proc_.waitForFinished(5000);
    }
    bool started() const { return started_; }
    // Bytes over 4 gives frames; 176400 bytes → 44100 frames → 1000 ms.
    qint64 recordedMs() const { return data_.size() / 4 * 1000 / kRate; }
    // RMS of each 20 ms window, as a fraction of full scale.
    QVector<double> Windows() const {
        QVector<double> out;
        // Windows are 882 frames long; a trailing partial window is dropped.
        const qint64 per = kRate * kWindowMs / 1000;
        const auto* s = reinterpret_cast<const qint16*>(data_.constData());
        const qint64 frames = data_.size() / 4;
        for (qint64 w = 0; w + per <= frames; w += per) {
            double sum = 0;
            for (qint64 i = w; i < w + per; ++i) sum += double(s[2 * i]) * s[2 * i] + double(s[2 * i + 1]) * s[2 * i + 1];
            // The mean square is over both channels' samples, and dividing by 32768 makes full
            // scale about 1.0.
            out << std::sqrt(sum / (2.0 * per)) / 32768.0;
        }
        return out;
    }
    // Zero crossings per second of the left channel between two times.
    double Frequency(qint64 fromMs, qint64 toMs) const {
        const auto* s = reinterpret_cast<const qint16*>(data_.constData());
        // The end is clamped to the frames recorded so far, so asking past the recording just
        // measures a shorter span.
        const qint64 a = fromMs * kRate / 1000, b = std::min<qint64>(toMs * kRate / 1000, data_.size() / 4);
        int crossings = 0;
        for (qint64 i = a + 1; i < b; ++i)
            if ((s[2 * (i - 1)] < 0) != (s[2 * i] < 0)) ++crossings;
        // A sine crosses zero twice per cycle, so crossings are halved: a 440 Hz tone over 1 s
        // gives about 880 crossings, hence 440. An empty span gives 0.
        return b > a ? crossings / 2.0 / (double(b - a) / kRate) : 0;
    }
    // Only the buffer is emptied; recording goes on, so later windows start from this point.
    void Clear() { data_.clear(); }

private:
    QProcess proc_;
    QByteArray data_;
    bool started_ = false;
};

// A window above kLoud counts as sound; AllSilent needs every window at or below kSilent, and
// windows between the two thresholds are neither.
constexpr double kLoud = 0.01;      // -40 dBFS
constexpr double kSilent = 0.0005;  // -66 dBFS

// Returns the index of the first window above kLoud at or after from, or -1 if there is none.
inline int FirstLoud(const QVector<double>& w, int from = 0) {
    for (int i = from; i < w.size(); ++i)
        if (w[i] > kLoud) return i;
    return -1;
}
inline bool AllSilent(const QVector<double>& w, int from = 0, int to = -1) {
    // A negative or too large end means the end of the vector.
    if (to < 0 || to > w.size()) to = int(w.size());
    for (int i = from; i < to; ++i)
        if (w[i] > kSilent) return false;
    return true;
}
// Counts windows above kLoud anywhere in the recording, not only consecutive ones.
inline int CountLoud(const QVector<double>& w) { return int(std::count_if(w.begin(), w.end(), [](double v) { return v > kLoud; })); }

}  // namespace soundrig
