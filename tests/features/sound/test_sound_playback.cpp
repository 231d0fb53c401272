// The four channels on real output devices: each test records the monitors
// of the two test sinks and checks where the sound went, that loops have no
// gap, that the stop sound is cut, and that a broken sound stays quiet.
#include <QtTest>

#include <QTimer>

#include "engine/engine.h"
#include "engine/event_session.h"
#include "features/sound/channels_ui.h"
#include "features/sound/player_ui.h"
#include "model/records.h"
#include "shell/stage_window_ui.h"
#include "sound_rig.h"
#include "support/engine_fixture.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

using namespace soundrig;

namespace {

// Every qWaitFor in this file uses this as its timeout, so a check that never comes true fails
// after 20 s rather than hanging.
constexpr int kPatienceMs = 20000;  // a busy machine may be slow to start a stream

// Names the four sound files and picks the device and volume. The files are written separately by
// each test into SoundFolder. Tests that use mp3 names call this first and then overwrite the
// names, so the order of calls matters.
void UseSounds(Application& app, const QString& device, int volume = 100) {
    SoundSettings& s = app.sound;
    SetFixedText(s.outputDevice, device);
    s.volume = volume;
    SetFixedText(s.rollSoundFile, QStringLiteral("roll.wav"));
    SetFixedText(s.stopSoundFile, QStringLiteral("stop.wav"));
    SetFixedText(s.music1File, QStringLiteral("m1.wav"));
    SetFixedText(s.music2File, QStringLiteral("m2.wav"));
}

// Waits until the monitor holds ms milliseconds past the first loud window (or times out).
bool RecordPastOnset(const Monitor& m, int ms) {
    // FirstLoud gives a window index, and multiplying by kWindowMs turns it into milliseconds.
    // With an onset at window 10 and ms = 1700, the recording must reach 10 * kWindowMs + 1700 ms.
    // While nothing is loud the onset stays negative, so the wait runs to kPatienceMs and returns
    // false.
    return QTest::qWaitFor([&] {
        const int onset = FirstLoud(m.Windows());
        return onset >= 0 && m.recordedMs() >= onset * kWindowMs + ms;
    }, kPatienceMs);
}

}  // namespace

// Each test records both sink monitors while a channel plays, then judges the recorded windows by
// loudness and frequency.
class TestSoundPlayback : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Without the sinks the whole case is skipped rather than failed. The channels are
        // installed once, before the first test.
        if (!HaveTestSinks()) QSKIP("no test sinks: run under ./test.sh (tools/sound_server.sh start)");
        InstallSoundChannels();
    }
    // Runs after every test function and every data row.
    void cleanup() { ReleaseAllChannels(); }

    // The device text as typed in the settings, and the sink expected to carry the sound. Every
    // row except the first expects the first sink.
    void playsOnTheChosenDevice_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("heardOn");
        QTest::newRow("second sink") << "Lotix-B" << "lotix_b";
        QTest::newRow("first sink, other case") << "lotix-a" << "lotix_a";
        QTest::newRow("system default") << "Default DirectSound Device" << "lotix_a";
        QTest::newRow("missing device falls back") << "Projector HDMI (gone)" << "lotix_a";
    }
    void playsOnTheChosenDevice() {
        QFETCH(QString, device);
        QFETCH(QString, heardOn);
        TempProgram program;
        MessageResponder messages;  // nothing may be said during an event
        UseSounds(program.app(), device);
        WriteTone(SoundFolder(SoundKind::Music) + QStringLiteral("/m1.wav"), 4, 440);
        // The second monitor listens on whichever sink is not heardOn, so the silence check covers
        // the other device.
        Monitor heard(heardOn), other(heardOn == QLatin1String("lotix_a") ? QStringLiteral("lotix_b") : QStringLiteral("lotix_a"));
        QVERIFY(heard.started() && other.started());
        PlaySoundChannel(Channel::Music1, false);
        // A player must exist as soon as PlaySoundChannel returns, before any sound is recorded.
        QVERIFY(ChannelPlayer(Channel::Music1));
        // Recorded a little past the 1.5 s that must sound: the last window
        // of a recording stopped right at the mark may be cut short.
        QVERIFY(RecordPastOnset(heard, 1700));
        // At least 1.5 s worth of loud windows.
        QVERIFY(CountLoud(heard.Windows()) >= 1500 / kWindowMs);
        // The pitch is measured from 200 ms to 1400 ms after the onset, which leaves out the start
        // of the stream. It must lie within 15 Hz of the 440 Hz tone.
        QVERIFY(qAbs(heard.Frequency(FirstLoud(heard.Windows()) * kWindowMs + 200, FirstLoud(heard.Windows()) * kWindowMs + 1400) - 440) < 15);
        QVERIFY(AllSilent(other.Windows()));
    }

    void loopsHaveNoGap_data() {
        // The mp3 row goes through the real decoder; the tone row gives a short, exact loop.
        QTest::addColumn<QString>("file");  // empty: a tone of 0.8 s
        QTest::newRow("tone") << QString();
        QTest::newRow("shipped roll sound (mp3)") << QStringLiteral("Roll-01.mp3");
    }
    void loopsHaveNoGap() {
        QFETCH(QString, file);
        TempProgram program;
        MessageResponder messages;
        UseSounds(program.app(), QStringLiteral("Lotix-B"));
        if (file.isEmpty()) {
            WriteTone(SoundFolder(SoundKind::Roll) + QStringLiteral("/roll.wav"), 0.8, 440);
        } else {
            // QFile::copy neither creates the target folder nor overwrites a file, so the folder
            // is made first.
            QDir().mkpath(SoundFolder(SoundKind::Roll));
            QVERIFY(QFile::copy(qEnvironmentVariable("LOTIX_SOURCE_DIR") + QStringLiteral("/dist/Lotix_8x_data/音效/滚动音效/") + file,
                                SoundFolder(SoundKind::Roll) + u'/' + file));
            // Replaces the roll.wav name set by UseSounds with the copied file's name.
            SetFixedText(program.app().sound.rollSoundFile, file);
        }
        Monitor m(QStringLiteral("lotix_b"));
        QVERIFY(m.started());
        PlaySoundChannel(Channel::Roll, true);
        // Past two whole turns of the shipped sound (2 s) and five of the tone.
        QVERIFY(RecordPastOnset(m, 4500));
        const QVector<double> w = m.Windows();
        const int onset = FirstLoud(w);
        // The first 200 ms after the onset are skipped. Every later window up to 4.5 s must be
        // above four times kSilent. The message turns a failing window back into milliseconds, so
        // window onset+12 reports 12 * kWindowMs.
        for (int i = onset + 200 / kWindowMs; i < onset + 4500 / kWindowMs; ++i)
            QVERIFY2(w[i] > kSilent * 4, qPrintable(QStringLiteral("gap at %1 ms").arg((i - onset) * kWindowMs)));
        // Still running after 4.5 s, so the sound did not stop after one pass.
        QVERIFY(ChannelPlayer(Channel::Roll)->IsRunning());
    }

    void stopSoundIsCutAfterTenSeconds() {
        TempProgram program;
        MessageResponder messages;
        UseSounds(program.app(), QStringLiteral("Lotix-B"));
        // 30 s long, far beyond the 10 s mark, so any silence found comes from the cut and not
        // from the end of the file.
        WriteTone(SoundFolder(SoundKind::Stop) + QStringLiteral("/stop.wav"), 30, 660);
        Monitor m(QStringLiteral("lotix_b"));
        QVERIFY(m.started());
        QTimer housekeeping;  // the stage's 500 ms timer
        // These are the only SoundTick calls this test makes.
        QObject::connect(&housekeeping, &QTimer::timeout, [] { SoundTick(false); });
        housekeeping.start(500);
        PlaySoundChannel(Channel::Stop, false);
        QVERIFY(RecordPastOnset(m, 12500));
        const QVector<double> w = m.Windows();
        const int onset = FirstLoud(w);
        // Every window of the first 9.5 s must be loud, so the cut does not come early.
        for (int i = onset; i < onset + 9500 / kWindowMs; ++i) QVERIFY(w[i] > kLoud);
        // Faded out from 10 to 10.5 s after it began (plus the fade and the device's buffer).
        QVERIFY2(AllSilent(w, onset + 11300 / kWindowMs), "still sounding 11.3 s after the start");
        SoundPlayer* p = ChannelPlayer(Channel::Stop);
        // The player still exists after the cut, but it is stopped and its position is back at 0.
        QVERIFY(p && !p->IsRunning());
        QCOMPARE(p->Position(), qint64(0));
    }

    void musicKeysToggle() {
        TempProgram program;
        MessageResponder messages;
        UseSounds(program.app(), QStringLiteral("Lotix-B"));
        // The two tones differ by an octave, so the measured frequency tells which music is heard.
        // At 20 s each, neither ends during the test.
        WriteTone(SoundFolder(SoundKind::Music) + QStringLiteral("/m1.wav"), 20, 440);
        WriteTone(SoundFolder(SoundKind::Music) + QStringLiteral("/m2.wav"), 20, 880);
        Monitor m(QStringLiteral("lotix_b"));
        QVERIFY(m.started());
        StageWindow stage;  // the keys go where the operator presses them
        stage.show();
        // The test expects Tab to start music 1: it waits until Music1 has a player.
        QTest::keyClick(&stage, Qt::Key_Tab);
        QVERIFY(QTest::qWaitFor([] { return ChannelPlayer(Channel::Music1) != nullptr; }, kPatienceMs));
        QVERIFY(RecordPastOnset(m, 1000));
        qint64 at = m.recordedMs();
        // The last 600 ms of the recording must be near 440 Hz.
        QVERIFY(qAbs(m.Frequency(at - 600, at) - 440) < 15);

        // Ctrl+2 while music 1 plays: music 1 fades out, then music 2 fades in.
        QTest::keyClick(&stage, Qt::Key_2, Qt::ControlModifier);
        QVERIFY(QTest::qWaitFor([] {
            return !ChannelPlayer(Channel::Music1) && ChannelPlayer(Channel::Music2) &&
                   ChannelPlayer(Channel::Music2)->IsRunning();
        }, kPatienceMs));
        at = m.recordedMs();
        // Another 1.5 s is recorded so that the measured stretch lies after the fade into music 2.
        // The tolerance is 25 Hz here.
        QVERIFY(QTest::qWaitFor([&] { return m.recordedMs() > at + 1500; }, kPatienceMs));
        at = m.recordedMs();
        QVERIFY(qAbs(m.Frequency(at - 600, at) - 880) < 25);

        // Ctrl+2 again: nothing plays.
        QTest::keyClick(&stage, Qt::Key_2, Qt::ControlModifier);
        // A second Ctrl+2 must leave no player on either music channel.
        QVERIFY(QTest::qWaitFor([] { return !ChannelPlayer(Channel::Music1) && !ChannelPlayer(Channel::Music2); }, kPatienceMs));
        at = m.recordedMs();
        QVERIFY(QTest::qWaitFor([&] { return m.recordedMs() > at + 1200; }, kPatienceMs));
        const QVector<double> w = m.Windows();
        // Only the last 500 ms of the further 1.2 s must be silent, which leaves room for the
        // fade-out and for device buffering.
        QVERIFY(AllSilent(w, int(w.size()) - 500 / kWindowMs));
    }

    // Each row is expected to be inaudible on both sinks while the player keeps running.
    void silentButPlaying_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("volume");
        QTest::newRow("volume 0") << "Lotix-B" << 0;
        QTest::newRow("volume 1") << "Lotix-B" << 1;
        QTest::newRow("NullRenderer") << "NullRenderer" << 100;
    }
    void silentButPlaying() {
        QFETCH(QString, device);
        QFETCH(int, volume);
        TempProgram program;
        MessageResponder messages;
        UseSounds(program.app(), device, volume);
        WriteTone(SoundFolder(SoundKind::Music) + QStringLiteral("/m1.wav"), 10, 440);
        Monitor a(QStringLiteral("lotix_a")), b(QStringLiteral("lotix_b"));
        QVERIFY(a.started() && b.started());
        PlaySoundChannel(Channel::Music1, true);
        SoundPlayer* p = ChannelPlayer(Channel::Music1);
        QVERIFY(p);
        // The position must advance to 1.5 s and the player must still be running, so the silence
        // cannot come from a stopped player.
        QVERIFY(QTest::qWaitFor([p] { return p->Position() >= 1500; }, kPatienceMs));
        QVERIFY(p->IsRunning());
        // Both monitors must hold more than 1.5 s before everything recorded is required to be
        // silent.
        QVERIFY(QTest::qWaitFor([&] { return a.recordedMs() > 1500 && b.recordedMs() > 1500; }, kPatienceMs));
        QVERIFY(AllSilent(a.Windows()));
        QVERIFY(AllSilent(b.Windows()));
    }

    void brokenSoundsLeaveTheDrawAlone_data() {
        QTest::addColumn<QByteArray>("content");  // empty: the files are missing
        QTest::newRow("missing files") << QByteArray();
        // 40000 repeated bytes after a 4-byte prefix, 40004 bytes in all.
        QTest::newRow("corrupt mp3") << QByteArray(40000, '\x5a').prepend("ID3\x03");
    }
    void brokenSoundsLeaveTheDrawAlone() {
        QFETCH(QByteArray, content);
        TempProgram program;
        MessageResponder messages;  // a message would fail the test
        Application& app = program.app();
        UseSounds(app, QStringLiteral("Lotix-B"));
        // Both names become mp3 names. In the missing-files row nothing is written under them.
        SetFixedText(app.sound.rollSoundFile, QStringLiteral("roll.mp3"));
        SetFixedText(app.sound.stopSoundFile, QStringLiteral("stop.mp3"));
        if (!content.isEmpty()) {
            for (SoundKind k : {SoundKind::Roll, SoundKind::Stop}) {
                QDir().mkpath(SoundFolder(k));
                QFile f(SoundFolder(k) + (k == SoundKind::Roll ? QStringLiteral("/roll.mp3") : QStringLiteral("/stop.mp3")));
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(content);
            }
        }
        // A fixed seed, so both rows draw the same way.
        app.rng = std::make_unique<std::mt19937>(7u);
        SessionServices services;
        services.onRemovableDrive = [](const QString&) { return false; };
        InstallSession(services);
        // The two rounds below must end with 4 winners.
        drawfix::Fill(10, {{QStringLiteral("一等奖"), 4, 2}});
        StartEvent();
        // Each round starts rolling, gives a decoder failure time to arrive, then stops and draws.
        // The draw state must change both times despite the broken sounds.
        for (int round = 0; round < 2; ++round) {
            RollOrNext();
            QVERIFY(app.rolling);
            QTest::qWait(300);  // a decoder error, if any, arrives meanwhile
            StopAndDraw();
            QVERIFY(!app.rolling);
        }
        // Both rounds drew, so the count checked here is 4.
        QCOMPARE(CountInList(app.draw.winners, QString()), 4);
        // The failed roll and stop players must be gone within the timeout.
        QVERIFY(QTest::qWaitFor([] { return !ChannelPlayer(Channel::Roll) && !ChannelPlayer(Channel::Stop); }, kPatienceMs));
    }
};

// QTEST_MAIN builds the application object, which the widgets, timers and key clicks here need.
QTEST_MAIN(TestSoundPlayback)
#include "test_sound_playback.moc"
