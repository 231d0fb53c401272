// The sound feature's arithmetic and file work: the volume scale, the fades,
// the preview's time label, the folder listing and the 512-byte copy.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "features/sound/player_ui.h"
#include "features/sound/sound_logic.h"
#include "support/temp_program.h"

class TestSoundLogic : public QObject {
    Q_OBJECT
private slots:
    // The expected values equal 5000 × log10(percent / 100) truncated toward zero: 80 gives -484.5
    // → -484, 2 gives -8494.9 → -8494; 1 and 0 are floored at -10000.
    void volumeScale_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("hundredthsDb");
        QTest::newRow("100") << 100 << 0;
        QTest::newRow("80") << 80 << -484;
        QTest::newRow("35") << 35 << -2279;
        QTest::newRow("10") << 10 << -5000;
        QTest::newRow("2") << 2 << -8494;
        QTest::newRow("1 is silence") << 1 << -10000;
        QTest::newRow("0 is silence") << 0 << -10000;
    }
    void volumeScale() {
        QFETCH(int, percent);
        QFETCH(int, hundredthsDb);
        QCOMPARE(VolumeToHundredthsDb(percent), hundredthsDb);
    }

    // -10000 must give exactly 0 rather than 10^-5, so it is the silence floor and not a plain
    // conversion.
    void gain() {
        QCOMPARE(GainOf(-10000), 0.0);
        QCOMPARE(GainOf(0), 1.0);
        QVERIFY(qAbs(GainOf(-2000) - 0.1) < 1e-9);  // 20 dB is a tenth of the amplitude
    }

    void fades() {
        // The fade-in has 20 steps rising from 1/20 of the volume to the full volume: 80 / 20 = 4
        // for the first step, 80 itself (-484) for the last.
        const QVector<int> in = FadeInSteps(80);
        QCOMPARE(in.size(), 20);
        QCOMPARE(in.first(), VolumeToHundredthsDb(4));  // 1/20 of 80
        QCOMPARE(in.last(), -484);
        QVERIFY(std::is_sorted(in.begin(), in.end()));
        // The fade-out has 50 steps falling from 49/50 of the volume: 80 × 49 / 50 = 78.4 → 78,
        // down to silence.
        const QVector<int> out = FadeOutSteps(80);
        QCOMPARE(out.size(), 50);
        QCOMPARE(out.first(), VolumeToHundredthsDb(78));  // 49/50 of 80, truncated
        QCOMPARE(out.last(), -10000);
        QVERIFY(std::is_sorted(out.rbegin(), out.rend()));
        // 1/50 of 60 is 1.2: truncated to 1 before the scale, so silent.
        QCOMPARE(FadeStepVolume(1, 50, 60), -10000);
        // Volume 1: every step is silence.
        for (int v : FadeInSteps(1)) QCOMPARE(v, -10000);
        // Stopping a preview at 100 goes down by 2 per step: 98, 96 and so on over 50 steps.
        const QVector<int> stop = PreviewStopSteps(100);
        QCOMPARE(stop.size(), 50);
        QCOMPARE(stop.first(), VolumeToHundredthsDb(98));
        QCOMPARE(stop[1], VolumeToHundredthsDb(96));
        // A ramp leaves out its start and includes its end, in either direction: 43 down to 41
        // gives 42 and 41.
        QCOMPARE(VolumeRampSteps(40, 43), (QVector<int>{VolumeToHundredthsDb(41), VolumeToHundredthsDb(42),
                                                         VolumeToHundredthsDb(43)}));
        QCOMPARE(VolumeRampSteps(43, 41).size(), 2);
    }

    // A loop that has played all that was decoded turns once the decoder
    // has been quiet a while, though the decoder has not yet reported its
    // end (it does so some 0.7 s late, which left a gap in the first turn).
    void loopTurnsOnceTheDecoderIsQuiet() {
        QByteArray pcm;
        // Eight stereo frames with both channels holding 1 to 8, so the left samples show where
        // reading is in the loop.
        for (qint16 v = 1; v <= 8; ++v) pcm.append(reinterpret_cast<const char*>(&v), 2).append(reinterpret_cast<const char*>(&v), 2);
        PcmSource source(pcm);
        source.setLoop(true);
        source.schedule({1.0}, true);
        QVERIFY(source.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        auto firstSamples = [&source](int frames) {
            QByteArray out = source.read(frames * 4);
            QVector<qint16> left;
            for (int f = 0; f < frames; ++f) left << reinterpret_cast<const qint16*>(out.constData())[2 * f];
            return left;
        };
        // Reading all eight frames right after decoding was noted gives exactly the decoded data.
        source.noteDecoded();
        QCOMPARE(firstSamples(8), (QVector<qint16>{1, 2, 3, 4, 5, 6, 7, 8}));
        QTest::qWait(150);
        // After 150 ms without new decoding the source loops: 8 is followed by 1 and 2 although
        // completion was not yet reported.
        QCOMPARE(firstSamples(10), (QVector<qint16>{1, 2, 3, 4, 5, 6, 7, 8, 1, 2}));
        source.setComplete(true);
        source.noteDecoded();
        // Once complete, reading continues from 3, where the previous read stopped, and wraps
        // after 8 again.
        QCOMPARE(firstSamples(7), (QVector<qint16>{3, 4, 5, 6, 7, 8, 1}));
    }

    void timeText_data() {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<int>("tick");
        QTest::addColumn<QString>("text");
        // 185400 ms is 185 s, hence 03:05.
        QTest::newRow("start") << qint64(0) << qint64(185'400) << 1 << "00:00 / 03:05";
        // Seconds are truncated: 61999 ms shows 01:01.
        QTest::newRow("whole seconds") << qint64(61'999) << qint64(185'400) << 3 << "01:01 / 03:05";
        // The fifth tick appends an ellipsis to the label.
        QTest::newRow("fifth tick blinks") << qint64(2'000) << qint64(9'000) << 5 << "00:02 / 00:09 …";
        // A position past the end is shown as the length: 9500 ms gives 00:09.
        QTest::newRow("past the end shows the length") << qint64(12'000) << qint64(9'500) << 2 << "00:09 / 00:09";
    }
    void timeText() {
        QFETCH(qint64, position);
        QFETCH(qint64, length);
        QFETCH(int, tick);
        QFETCH(QString, text);
        QCOMPARE(PreviewTimeText(position, length, tick), text);
    }

    void tickWraps() {
        QCOMPARE(NextPreviewTick(1), 2);
        // The tick counts up from 1 and wraps back to 1 at 29999.
        QCOMPARE(NextPreviewTick(29999), 1);
    }

    void filter_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("mp3") << "a.mp3" << true;
        // Extensions match regardless of case but must match a listed one whole; "mp" is refused
        // though "mp3" is listed.
        QTest::newRow("upper case") << "B.FLAC" << true;
        QTest::newRow("wv") << "c.wv" << true;
        QTest::newRow("no extension") << "song" << false;
        QTest::newRow("trailing dot") << "song." << false;
        QTest::newRow("other") << "clip.mp4" << false;
        QTest::newRow("part of a listed one") << "x.mp" << false;
    }
    void filter() {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QCOMPARE(AcceptedByFilter(name), accepted);
    }

    void listing() {
        QTemporaryDir dir;
        // Only sound files are listed, sorted; the text file, the name without an extension and a
        // folder whose name ends in .mp3 are left out, and the code stays 0.
        for (const char* name : {"b.MP3", "a.wav", "c.txt", "d.Ogg", "e"}) {
            QFile f(dir.filePath(QString::fromUtf8(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.mp3")));
        int code = -1;
        QCOMPARE(ListSoundFolder(dir.path(), &code), (QStringList{"a.wav", "b.MP3", "d.Ogg"}));
        QCOMPARE(code, 0);
        QCOMPARE(ListSoundFolder(dir.filePath(QStringLiteral("missing")), &code), QStringList());
        QCOMPARE(code, 0);  // a missing folder is an empty one, no message
    }

    void copy_data() {
        QTest::addColumn<int>("size");
        // Sizes around a 512-byte chunk: empty, one short, exact, one over, and many chunks with a
        // partial last one.
        for (int size : {0, 511, 512, 513, 70'001}) QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void copy() {
        QFETCH(int, size);
        QTemporaryDir dir;
        QByteArray bytes(size, '\0');
        // A varying pattern makes a dropped, repeated or misplaced chunk show up in the
        // comparison.
        for (int i = 0; i < size; ++i) bytes[i] = char(i * 7 + i / 513);
        QFile source(dir.filePath(QStringLiteral("源.mp3")));
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write(bytes);
        source.close();
        const QString target = dir.filePath(QStringLiteral("目标.mp3"));
        {
            QFile old(target);  // an older, longer file of that name is overwritten
            QVERIFY(old.open(QIODevice::WriteOnly));
            // The older target is 1000 bytes longer, so an exact match below shows the copy
            // truncates it.
            old.write(QByteArray(size + 1000, 'x'));
        }
        // Starting from a value other than None proves that success resets the step to None.
        CopyStep step = CopyStep::Read;
        QCOMPARE(CopySoundFile(source.fileName(), target, &step), 0);
        QCOMPARE(int(step), int(CopyStep::None));
        QFile copied(target);
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), bytes);
    }

    void copyFailures() {
        QTemporaryDir dir;
        CopyStep step = CopyStep::None;
        // A missing source fails at OpenSource, before any target is created.
        QVERIFY(CopySoundFile(dir.filePath(QStringLiteral("nope.mp3")), dir.filePath(QStringLiteral("t.mp3")), &step) != 0);
        QCOMPARE(int(step), int(CopyStep::OpenSource));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("t.mp3"))));
        // A folder opens but cannot be read: the created target is removed again.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("src.mp3")));
        QVERIFY(CopySoundFile(dir.filePath(QStringLiteral("src.mp3")), dir.filePath(QStringLiteral("t.mp3")), &step) != 0);
        QCOMPARE(int(step), int(CopyStep::Read));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("t.mp3"))));
        QFile source(dir.filePath(QStringLiteral("ok.mp3")));
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.close();
        // A target in a folder that does not exist fails at CreateTarget.
        QVERIFY(CopySoundFile(source.fileName(), dir.filePath(QStringLiteral("no/such/t.mp3")), &step) != 0);
        QCOMPARE(int(step), int(CopyStep::CreateTarget));
    }
};

QTEST_MAIN(TestSoundLogic)
#include "test_sound_logic.moc"
