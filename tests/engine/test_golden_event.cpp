// One scripted event, from its start to its end, through the draw engine,
// the winners management and the steps the participant list takes when it
// saves an addition: several stops over three awards, a stop whose save
// fails, a withdrawal, an abandonment, participants added while a roll runs,
// and the end. Every data file is taken at seven points of the event and
// compared with the digests in golden/event/digests.txt, written by the
// program as it was before its inside was rearranged: a change in any saved
// byte fails here.
//
// The random engine, the record's seed and both clocks are fixed, so the
// files are the same on every run. The event's start time in the core data
// file is the one field that differs by nature between two real events: it is
// masked at its place (16 bytes before the five 32-bit counters that end the
// payload), and with it the payload's MD5, which covers it; the file is still
// read back whole, so a broken digest fails all the same.
//
// LOTIX_GOLDEN_WRITE=1 writes the digests anew (only when the saved format
// changes on purpose); on a mismatch the masked files are kept under
// $TMPDIR/lotix-golden-actual for a look.
#include <QtTest>

#include <QCryptographicHash>
#include <QDirIterator>

#include "engine/event_session.h"
#include "engine/record_log.h"
#include "engine/winners.h"
#include "files/envelope.h"
#include "model/draw_record.h"
#include "support/engine_fixture.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

using namespace drawfix;

namespace {

const QString kFirst = QStringLiteral("一等奖");
const QString kSecond = QStringLiteral("二等奖");
const QString kThird = QStringLiteral("三等奖");

// The end of the core data file: startTime (16), participantsAtStart,
// listChanges, windowModeRecorded, canvasWidthRecorded,
// canvasHeightRecorded (4 each), then the MD5 (16) and the tag "mhr\0" (4).
constexpr qsizetype kCoreTrailer = 16 + 4;
constexpr qsizetype kCoreCounters = 5 * 4;
constexpr qsizetype kStartTimeBytes = 16;

QByteArray MaskCoreFile(QByteArray bytes) {
    const qsizetype minimum = kCoreTrailer + kCoreCounters + kStartTimeBytes;
    if (bytes.size() < minimum) return bytes;  // compared as it is: the digest shows it
    const qsizetype startTime = bytes.size() - minimum;
    for (qsizetype i = 0; i < kStartTimeBytes; ++i) bytes[startTime + i] = 0;
    const qsizetype md5 = bytes.size() - kCoreTrailer;
    for (qsizetype i = 0; i < 16; ++i) bytes[md5 + i] = 0;
    return bytes;
}

RecordSeed FixedSeed() {
    const QByteArray h = Sha256("golden-event-seed");
    RecordSeed seed;
    std::copy(h.begin(), h.end(), seed.begin());
    return seed;
}

QString GoldenPath() {
    return qEnvironmentVariable("LOTIX_SOURCE_DIR") + QStringLiteral("/tests/engine/golden/event/digests.txt");
}

// "checkpoint<TAB>file<TAB>size<TAB>sha256" lines, in order.
using Digests = QStringList;

}  // namespace

class TestGoldenEvent : public QObject {
    Q_OBJECT
    Digests digests_;
    QMap<QString, QByteArray> masked_;  // "checkpoint/file" -> masked bytes, for a look on failure

    // Every file under the data folder, masked where needed, as digest lines.
    void Checkpoint(const QString& name) {
        const Application& app = App();
        QStringList files;
        QDirIterator it(app.paths.data, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) files << QDir(app.paths.data).relativeFilePath(it.next());
        files.sort();
        for (const QString& file : files) {
            QByteArray bytes = ReadAll(app.paths.data + u'/' + file);
            if (app.paths.data + u'/' + file == app.paths.coreFile) {
                bool loaded = false;
                ReadDisk(&loaded);
                QVERIFY2(loaded, qPrintable(name + ": the core data file does not read back"));
                bytes = MaskCoreFile(bytes);
            }
            masked_.insert(name + u'/' + file, bytes);
            digests_ << QStringLiteral("%1\t%2\t%3\t%4")
                            .arg(name, file)
                            .arg(bytes.size())
                            .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        }
    }


    void RunEvent(FakeClock& clock) {
        MessageResponder messages(MessageResponder::AnswerDefault);
        messages.setDefaultAnswer(IDYES);
        Fill(16, {{kFirst, 4, 2}, {kSecond, 5, 3}, {kThird, 2, 2}});
        Application& app = App();
        app.antiMisPress.minRollOn = 1;
        app.antiMisPress.minRollSeconds = 2;

        StartEvent();
        QVERIFY(app.eventStarted);
        QVERIFY(!RecordPath().isEmpty());
        Checkpoint(QStringLiteral("start"));

        auto rollAndStop = [&](int ticks) {
            RollOrNext();
            QVERIFY(app.rolling);
            for (int i = 0; i < ticks; ++i) {
                clock.Advance(1000);
                RollTick();
            }
            clock.Advance(1500);
            StopAndDraw();
            QVERIFY(!app.rolling);
        };
        rollAndStop(2);
        // A stop whose save fails counts for nobody.
        SetSaveStepHook([](SaveStep step) {
            return step == SaveStep::Rename ? SaveStepOutcome{SaveStepOutcome::Fail, 5} : SaveStepOutcome{};
        });
        rollAndStop(1);
        SetSaveStepHook(nullptr);
        rollAndStop(3);
        QCOMPARE(WinnersOf(app.draw, kFirst).size(), 4);
        Checkpoint(QStringLiteral("stops"));

        const QStringList first = WinnersOf(app.draw, kFirst);
        TakeBackAndSave(TakeBackKind::Withdraw, kFirst, first[1]);
        Checkpoint(QStringLiteral("withdrawn"));
        TakeBackAndSave(TakeBackKind::Abandon, kFirst, first[3]);
        Checkpoint(QStringLiteral("abandoned"));

        RollOrNext();  // back to the first award, two places free
        QVERIFY(app.rolling);
        clock.Advance(800);
        SaveAddedDuringEvent({QStringLiteral("迟到者甲"), QStringLiteral("迟到者乙"), QStringLiteral("迟到者丙")});
        clock.Advance(2500);
        StopAndDraw();
        Checkpoint(QStringLiteral("added"));

        for (int press = 0; press < 20 && NextOpenAward(app.awards, app.draw.winners) >= 0; ++press) {
            RollOrNext();
            if (!app.rolling) continue;
            clock.Advance(1000);
            RollTick();
            clock.Advance(2000);
            StopAndDraw();
        }
        QVERIFY(NextOpenAward(app.awards, app.draw.winners) < 0);
        QCOMPARE(AllWinners(app.draw).size(), 4 + 5 + 2);
        Checkpoint(QStringLiteral("drawn"));

        EndEvent();
        QVERIFY(!app.eventStarted);
        Checkpoint(QStringLiteral("ended"));
    }

    void KeepForALook() {
        const QString dir = QDir::tempPath() + QStringLiteral("/lotix-golden-actual");
        QDir(dir).removeRecursively();
        for (auto it = masked_.begin(); it != masked_.end(); ++it) {
            const QString path = dir + u'/' + it.key();
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            if (f.open(QIODevice::WriteOnly)) f.write(it.value());
        }
        qWarning("masked files kept in %s", qPrintable(dir));
    }

private slots:
    void cleanup() {
        SetSaveStepHook(nullptr);
        SetRecordSeedSource(nullptr);
        ResetRecordSession();
    }

    void eventFilesMatchTheGolden() {
        TempProgram program;
        App().rng = std::make_unique<std::mt19937>(20261214u);
        SetRecordSeedSource([] { return FixedSeed(); });
        FakeClock clock;
        RunEvent(clock);
        if (QTest::currentTestFailed()) return;

        if (qEnvironmentVariableIntValue("LOTIX_GOLDEN_WRITE") == 1) {
            QFile out(GoldenPath());
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write((digests_.join(u'\n') + u'\n').toUtf8());
            QSKIP("golden digests written");
        }
        QFile in(GoldenPath());
        QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(GoldenPath()));
        QStringList expected = QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!expected.isEmpty());
        if (digests_ != expected) {
            KeepForALook();
            for (int i = 0; i < std::max(digests_.size(), expected.size()); ++i) {
                const QString got = digests_.value(i), want = expected.value(i);
                QVERIFY2(got == want, qPrintable(QStringLiteral("line %1\n   got: %2\n  want: %3").arg(i + 1).arg(got, want)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestGoldenEvent)
#include "test_golden_event.moc"
