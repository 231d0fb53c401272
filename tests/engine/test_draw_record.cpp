// The draw record: a whole event (stops, a failed save, withdrawals, an
// abandonment, participants added, a restart, an entry whose save never
// happened) verifies; every single changed byte, a removed or moved entry,
// and swapped winners in the core data file or the export fail with the right
// reason; a copy of the core data file from during the event verifies with
// the finished record at the entry it belongs after; the program's checker
// and tools/verify_draw_record.py agree on every case, a word the bounded
// draw throws away included; the seed shows nowhere before the end; the
// batches drawn from the seed are uniform and a biased generator is caught.
#include <QtTest>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <memory>

#include "engine/event_session.h"
#include "engine/record_log.h"
#include "engine/record_verify.h"
#include "features/output/results_export.h"
#include "engine/winners.h"
#include "model/draw_record.h"
#include "platform/error_codes.h"
#include "model/record_settings.h"
#include "model/random.h"
#include "support/engine_fixture.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

using namespace drawfix;

namespace {

const QString kFirst = QStringLiteral("一等奖");
const QString kSecond = QStringLiteral("二等奖");

RecordSeed SeedNumber(uint32_t n) {
    const QByteArray h = Sha256(QByteArray::number(n) + "-seed");
    RecordSeed seed;
    std::copy(h.begin(), h.end(), seed.begin());
    return seed;
}

QString SeedHex(const RecordSeed& seed) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(seed.data()), 32).toHex());
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QList<QByteArray> Lines(const QByteArray& record) {
    QList<QByteArray> lines = record.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}
QByteArray Joined(const QList<QByteArray>& lines) { return lines.join('\n') + '\n'; }

// "[kind] entry N" of a verdict line: what both checkers must agree on.
QString Reason(const QString& output) {
    static const QRegularExpression re(QStringLiteral("(?:NOT )?VERIFIED: (\\[[a-z]+\\](?: entry \\d+)?)?"));
    const QRegularExpressionMatch m = re.match(output);
    return m.hasMatch() ? m.captured(0) : QStringLiteral("no verdict in: ") + output;
}

// What a checker says about the core data file and the export, line by line.
QString Details(const QString& output) {
    QStringList lines;
    for (const QString& line : output.split(u'\n'))
        if (line.startsWith(QStringLiteral("core data file: ")) || line.startsWith(QStringLiteral("export: ")))
            lines << line;
    return lines.join(u'\n');
}

struct Outcome {
    int code = -1;
    QString reason;
    QString details;
};

Outcome Program(const QStringList& arguments) {
    QString out;
    const int code = RunVerifyCommand(arguments, out);
    return {code, Reason(out), Details(out)};
}

Outcome Python(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("python3"),
            QStringList{qEnvironmentVariable("LOTIX_SOURCE_DIR") + QStringLiteral("/tools/verify_draw_record.py")} +
                arguments);
    if (!p.waitForFinished(60000)) return {-2, QStringLiteral("python did not finish"), {}};
    const QString out = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    return {p.exitCode(), Reason(out), Details(out)};
}

// Both checkers on the same files: the same exit code, the same reason and
// the same word on the core data file and the export.
Outcome Both(const QStringList& arguments) {
    const Outcome program = Program(arguments);
    const Outcome python = Python(arguments);
    if (program.code != python.code || program.reason != python.reason || program.details != python.details)
        return {-3,
                QStringLiteral("the checkers disagree: program %1 \"%2\" \"%3\", python %4 \"%5\" \"%6\"")
                    .arg(program.code)
                    .arg(program.reason, program.details)
                    .arg(python.code)
                    .arg(python.reason, python.details),
                {}};
    return program;
}

// The line both checkers print for a copy of the core data file that
// belongs after the given entries (entry, stops that count by then).
QString CopyMatches(const QList<QPair<int, int>>& points) {
    QStringList at;
    for (const auto& [entry, stops] : points)
        at << (stops == 0 ? QStringLiteral("entry %1 (before the first stop)").arg(entry)
                          : QStringLiteral("entry %1 (stop %2)").arg(entry).arg(stops));
    return QStringLiteral("core data file: a copy from during the event; its winners, the abandoned and the pool are "
                          "the record's after ") +
           at.join(QStringLiteral(", and again after "));
}

// The record's last entry so far, counted from 0.
int LastEntry(const QString& record) {
    return int(ReadAll(record).count('\n')) - 1;
}

void Rewrite(const QString& corePath, const std::function<void(CoreData&)>& change) {
    CoreData data;
    int err = 0;
    QCOMPARE(ReadEnvelopeFile(corePath, EnvelopeVariant::A, CoreFileMaxBytes(),
                              [&](PayloadReader& in) { return ReadCorePayload(in, data); }, &err, nullptr),
             EnvelopeRead::Loaded);
    change(data);
    QCOMPARE(WriteEnvelopeFile(corePath, EnvelopeVariant::A,
                               [&](PayloadWriter& out) {
                                   return WriteCorePayload(out, data.listSettings, data.participants, data.awards,
                                                           data.draw);
                               }),
             0);
}

// A copy of the core data file taken during the event, and where it
// belongs in the record.
struct CoreCopy {
    QString path;
    int entry = 0;  // the record's entry that brought the draw to this state
    int stops = 0;  // stops that count by then
};

// The files one whole event leaves, and copies taken along the way.
struct EventFiles {
    QString record;      // the finished record
    QString openRecord;  // the record as it was when the core copy was taken
    QString core;        // the core data file mid-event
    QList<CoreCopy> coreCopies;  // more of it, taken at several points
    QString exportText;  // the all-awards export mid-event, with its fingerprint
    QString exportBook;  // the same as a workbook
    QString exportFingerprint;  // the record's fingerprint when they were written
    RecordSeed seed{};
    QStringList seenBeforeEnd;  // every file's bytes and every message before the end, as text
};

}  // namespace

class TestDrawRecord : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<FakeClock> clock_;
    std::unique_ptr<StageRecorder> stage_;
    QTemporaryDir copies_;
    uint32_t seeds_ = 0;

    // Restart: what start-up does with the files on disk.
    void Restart() {
        ResetRecordSession();
        App().eventStarted = 0;
        ResetDrawState(App().draw);
        QVERIFY(LoadCoreData());
        QVERIFY(App().eventStarted);
        ResumeEvent();
    }


    QString Copy(const QString& path, const QString& name) {
        const QString to = copies_.filePath(QString::number(seeds_) + u'-' + name);
        QFile::remove(to);
        return QFile::copy(path, to) ? to : QString();
    }

    EventFiles WholeEvent() {
        EventFiles files;
        MessageResponder messages(MessageResponder::AnswerDefault);
        messages.setDefaultAnswer(IDYES);
        Fill(14, {{kFirst, 4, 2}, {kSecond, 5, 3}});
        Application& app = App();
        StartEvent();
        const QString record = RecordPath();
        if (record.isEmpty()) return files;
        files.seed = SeedNumber(seeds_);
        // Copies of the core data file an operator might keep: each belongs
        // right after the entry last written.
        auto keepCopy = [&](const QString& name, int stops) {
            files.coreCopies << CoreCopy{Copy(app.paths.coreFile, name), LastEntry(record), stops};
        };
        RollAndStop(2);  // 一等奖 2
        // A stop whose save fails does not count: its entry is cancelled.
        SetSaveStepHook([](SaveStep step) {
            return step == SaveStep::Rename ? SaveStepOutcome{SaveStepOutcome::Fail, 5} : SaveStepOutcome{};
        });
        RollAndStop(1);
        SetSaveStepHook(nullptr);
        RollAndStop(0);  // 一等奖 4: complete
        const QStringList first = WinnersOf(app.draw, kFirst);
        TakeBackAndSave(TakeBackKind::Withdraw, kFirst, first[1]);
        TakeBackAndSave(TakeBackKind::Abandon, kFirst, first[2]);
        keepCopy(QStringLiteral("core-takeback.lx8"), 2);
        RollOrNext();  // back to 一等奖: two places free
        // Added while the roll runs: the stop's pool holds them.
        SaveAddedDuringEvent({QStringLiteral("迟到者甲"), QStringLiteral("迟到者乙")});
        RollAndStop(1);
        RollOrNext();  // 一等奖 is complete again: on to 二等奖
        RollAndStop(0);
        keepCopy(QStringLiteral("core-stop4.lx8"), 4);
        Restart();
        // Exported mid-event: the files pin the record down to this entry, so
        // they verify against the finished record although more winners follow.
        ResultsExport job;
        job.state = &app.draw;
        job.awards = &app.awards;
        job.layout = LayoutOf(app.listSettings);
        job.place = copies_.path();
        job.folderName = QStringLiteral("export%1").arg(seeds_);
        QDir(copies_.path()).mkpath(job.folderName);
        QString error;
        job.asXlsx = false;
        if (!ExportAllAwards(job, error)) return files;
        job.asXlsx = true;
        if (!ExportAllAwards(job, error)) return files;
        files.exportText = job.Folder() + QStringLiteral("/全部奖项.txt");
        files.exportBook = job.Folder() + QStringLiteral("/全部奖项.xlsx");
        files.exportFingerprint = RecordFingerprint();
        // The program stops between a stop's entry and its save: the next
        // start cancels the entry in the record.
        RollOrNext();
        DeriveStopBatch(app.draw, app.draw.batchCount);
        RecordStopEntry(app.draw, kSecond);
        Restart();
        RollAndStop(0);  // 二等奖 3 + 2
        files.openRecord = Copy(record, QStringLiteral("open.jsonl"));
        files.core = Copy(app.paths.coreFile, QStringLiteral("core.lx8"));
        files.coreCopies << CoreCopy{files.core, LastEntry(record), 5};

        for (const QString& path : QDir(app.paths.core).entryList(QDir::Files))
            if (!path.startsWith(QStringLiteral("抽奖种子")))
                files.seenBeforeEnd << QString::fromLatin1(ReadAll(app.paths.core + u'/' + path).toHex());
        files.seenBeforeEnd << QString::fromLatin1(ReadAll(files.exportText).toHex());
        files.seenBeforeEnd << messages.texts() << RecordFingerprint();

        EndEvent();
        files.record = Copy(record, QStringLiteral("record.jsonl"));
        return files;
    }

private slots:
    void initTestCase() { QVERIFY(copies_.isValid()); }
    void cleanupTestCase() { SetRecordSeedSource(nullptr); }
    void init() {
        SetRecordSeedSource([this] { return SeedNumber(++seeds_); });
        program_ = std::make_unique<TempProgram>();
        App().rng = std::make_unique<std::mt19937>(20261214u);
        clock_ = std::make_unique<FakeClock>();
        stage_ = std::make_unique<StageRecorder>();
    }
    void cleanup() {
        SetSaveStepHook(nullptr);
        ResetRecordSession();
        stage_.reset();
        clock_.reset();
        program_.reset();
    }

    // Every stop's winners are the batch its seed gives over the pool of the
    // moment, not the names that were rolling; the record and the draw agree.
    void stopsDrawFromTheSeed() {
        MessageResponder messages;
        Fill(30, {{kFirst, 6, 3}});
        StartEvent();
        const RecordSeed seed = SeedNumber(seeds_);
        QStringList rolled;
        for (uint32_t stop = 1; stop <= 2; ++stop) {
            const EntryList pool = App().draw.pool;
            RollOrNext();
            RollTick();
            const QStringList before = Texts(App().draw.candidates);
            const std::vector<std::size_t> picks = DerivedPicks(seed, stop, pool.size(), 3);
            StopAndDraw();
            QStringList want;
            for (std::size_t p : picks) want << EntryText(pool[p]);
            QCOMPARE(BatchTexts(), want);
            QCOMPARE(WinnersOf(App().draw, kFirst).mid(int(stop - 1) * 3), want);
            // The candidates lost exactly the winners and still match the pool.
            const DrawState& draw = App().draw;
            QCOMPARE(draw.candidates.size(), draw.pool.size());
            QStringList candidates = Texts(draw.candidates), pooled = Texts(draw.pool);
            int moved = 0;
            for (int i = 0; i < candidates.size(); ++i) moved += candidates[i] != before[i];
            QVERIFY2(moved <= 3, "the winners were taken out where they stood, not by shuffling anew");
            // Their keys moved with them.
            QCOMPARE(draw.candidateKeys.size(), draw.candidates.size());
            for (std::size_t i = 0; i < draw.candidates.size(); ++i)
                QCOMPARE(draw.candidateKeys[i], CandidateKey(draw.candidates[i]));
            candidates.sort();
            pooled.sort();
            QCOMPARE(candidates, pooled);
        }
        VerifyOptions options;
        options.seed = &seed;
        const RecordVerdict v = VerifyRecordFile(RecordPath(), options);
        QVERIFY2(v.ok, qPrintable(v.problem));
        QVERIFY(v.batchesChecked);
        QCOMPARE(CompareWithDraw(v.state, App().draw), QString());
    }

    // The whole event verifies, with its core data file and its export; the
    // seed appears in no file and no message before the end, and the seed
    // file goes at the end.
    void wholeEventVerifies() {
        const EventFiles files = WholeEvent();
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(!files.record.isEmpty());
        QVERIFY(!files.exportText.isEmpty());
        const QString hex = SeedHex(files.seed);
        for (const QString& seen : files.seenBeforeEnd) {
            QVERIFY(!seen.contains(hex, Qt::CaseInsensitive));
            QVERIFY(!seen.contains(QString::fromLatin1(QByteArray::fromHex(hex.toLatin1()).toHex())));
        }
        QVERIFY(ReadAll(files.record).contains(hex.toLatin1()));
        QVERIFY(!QFile::exists(SeedFilePath(App().paths.core)));

        const RecordVerdict v = VerifyRecordFile(files.record);
        QVERIFY2(v.ok, qPrintable(v.problem));
        QVERIFY(v.ended && v.batchesChecked);
        QCOMPARE(v.state.stops, 5u);  // the failed and the unsaved stop do not count
        const QByteArray text = ReadAll(files.record);
        QCOMPARE(text.count("\"type\":\"void\""), 2);
        QCOMPARE(text.count("\"type\":\"restart\""), 2);
        QCOMPARE(text.count("\"type\":\"takeback\""), 2);
        QCOMPARE(text.count("\"type\":\"list\""), 1);

        QCOMPARE(Both({files.record}).code, 0);
        QCOMPARE(ReadResultsExport(files.exportText).fingerprint, files.exportFingerprint);
        QCOMPARE(ReadResultsExport(files.exportBook).fingerprint, files.exportFingerprint);
        QCOMPARE(Both({files.record, QStringLiteral("--export"), files.exportText}).code, 0);
        QCOMPARE(Both({files.record, QStringLiteral("--export"), files.exportBook}).code, 0);
        // The program's own command says the same.
        const QString lx82 = QCoreApplication::applicationDirPath() + QStringLiteral("/../program/lx82");
        QVERIFY2(QFile::exists(lx82), "build lx82 first");
        QProcess program;
        program.start(lx82, {QStringLiteral("--verify"), files.record, QStringLiteral("--export"), files.exportBook});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(program.readAllStandardOutput().contains("VERIFIED: the chain is intact"));
        const Outcome open = Both({files.openRecord, QStringLiteral("--core"), files.core});
        QCOMPARE(open.reason, QStringLiteral("NOT VERIFIED: [open]"));
    }

    // Tampering, and what each checker says about it.
    void tamperingIsCaught_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a name in the start entry's list") << "list" << "[chain] entry 1";
        QTest::newRow("a name in a batch") << "batch" << "[chain] entry";
        QTest::newRow("the revealed seed") << "seed" << "[seed] entry";
        QTest::newRow("an entry removed") << "remove" << "[chain] entry 2";
        QTest::newRow("two entries swapped") << "swap" << "[chain] entry 2";
        QTest::newRow("the last line end cut") << "cut" << "[format] entry";
        QTest::newRow("a batch rewritten and the chain redone") << "rechain" << "[batch] entry";
        QTest::newRow("two winners swapped in the core data file") << "core" << "[core]";
        QTest::newRow("two winners swapped in the export") << "export" << "[export]";
        QTest::newRow("an export from another event") << "foreign export" << "[export]";
    }
    void tamperingIsCaught() {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        const EventFiles files = WholeEvent();
        QVERIFY(!files.record.isEmpty());
        QList<QByteArray> lines = Lines(ReadAll(files.record));
        const QString tampered = copies_.filePath(QStringLiteral("tampered"));
        QFile::remove(tampered);
        QStringList arguments{tampered};
        auto stopLine = [&] {
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (lines[i].contains("\"type\":\"stop\"")) return i;
            return qsizetype(-1);
        };
        if (what == u"list") {
            lines[0].replace("参选者003", "参选者033");
        } else if (what == u"batch") {
            QByteArray& line = lines[stopLine()];
            const qsizetype at = line.indexOf("参选者");
            line[at + 9 + 2] = line[at + 9 + 2] == '1' ? '2' : '1';  // a digit of the first winner
        } else if (what == u"seed") {
            QByteArray& last = lines.last();
            const qsizetype at = last.indexOf("\"seed\":\"") + 8;
            last[at] = last[at] == 'a' ? 'b' : 'a';
        } else if (what == u"remove") {
            lines.removeAt(2);
        } else if (what == u"swap") {
            lines.swapItemsAt(2, 3);
        } else if (what == u"cut") {
            WriteFile(tampered, Joined(lines).chopped(1));
        } else if (what == u"rechain") {
            // Someone with a text editor and sha256sum: a different winner,
            // every later link recomputed. Only the seed gives them away.
            const qsizetype i = stopLine();
            QByteArray& line = lines[i];
            const qsizetype at = line.indexOf("\"batch\":[\"") + 10;
            const qsizetype end = line.indexOf('"', at);
            const QByteArray winner = line.mid(at, end - at);
            QByteArray other;  // the first stop's pool is the whole list
            for (int k = 0; k < 14 && other.isEmpty(); ++k)
                if (!line.contains(Name(k).toUtf8())) other = Name(k).toUtf8();
            QVERIFY(!other.isEmpty());
            line.replace(winner, other);
            QByteArray prev = Sha256(line).toHex();
            for (qsizetype k = i + 1; k < lines.size(); ++k) {
                const qsizetype p = lines[k].indexOf("\"prev\":\"") + 8;
                lines[k].replace(p, 64, prev);
                prev = Sha256(lines[k]).toHex();
            }
        } else if (what == u"core") {
            arguments = {files.openRecord, QStringLiteral("--core"), tampered};
            QVERIFY(QFile::copy(files.core, tampered));
            Rewrite(tampered, [](CoreData& data) {
                std::swap(data.draw.winners[0].entries[0], data.draw.winners[1].entries[0]);
            });
        } else if (what == u"export") {
            arguments = {files.record, QStringLiteral("--export"), tampered};
            QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(ReadAll(files.exportText).constData() + 2),
                                              (ReadAll(files.exportText).size() - 2) / 2);
            QStringList rows = text.split(QStringLiteral("\r\n"));
            const qsizetype a = rows.indexOf(QRegularExpression(QStringLiteral("(参选者|迟到者).*")));
            QVERIFY(a >= 0);
            qsizetype b = a + 1;
            while (b < rows.size() && !rows[b].startsWith(QStringLiteral("二等奖"))) ++b;
            b += 2;  // past the header and the separator
            QVERIFY(b < rows.size());
            rows.swapItemsAt(a, b);
            const QString swapped = rows.join(QStringLiteral("\r\n"));
            WriteFile(tampered, QByteArray("\xff\xfe") +
                                    QByteArray(reinterpret_cast<const char*>(swapped.utf16()), swapped.size() * 2));
        } else if (what == u"foreign export") {
            arguments = {files.record, QStringLiteral("--export"), tampered};
            const EventFiles other = WholeEvent();
            QVERIFY(QFile::copy(other.exportText, tampered));
        }
        if (!QFile::exists(tampered)) WriteFile(tampered, Joined(lines));
        const Outcome outcome = Both(arguments);
        QCOMPARE(outcome.code, 1);
        QVERIFY2(outcome.reason.startsWith(QStringLiteral("NOT VERIFIED: ") + reason), qPrintable(outcome.reason));
        QFile::remove(tampered);
    }

    // A copy of the core data file kept from during the event verifies with
    // the finished record, and both checkers name the entry it belongs after;
    // a copy whose results were changed belongs nowhere and fails.
    void midEventCopyMatchesItsPoint() {
        const EventFiles files = WholeEvent();
        QVERIFY(!files.record.isEmpty());
        QCOMPARE(files.coreCopies.size(), 3);
        for (const CoreCopy& copy : files.coreCopies) {
            QVERIFY(!copy.path.isEmpty());
            const Outcome outcome = Both({files.record, QStringLiteral("--core"), copy.path});
            QVERIFY2(outcome.code == 0, qPrintable(outcome.reason + u' ' + copy.path));
            QCOMPARE(outcome.details, CopyMatches({{copy.entry, copy.stops}}));
        }
        const std::function<void(CoreData&)> changes[] = {
            [](CoreData& data) { std::swap(data.draw.winners[0].entries[0], data.draw.winners[1].entries[0]); },
            // Someone still in the pool takes a winner's place, and the winner hers.
            [](CoreData& data) { std::swap(data.draw.winners[1].entries[0], data.draw.pool[3]); },
        };
        const QString tampered = copies_.filePath(QStringLiteral("tampered-copy"));
        for (const auto& change : changes) {
            QFile::remove(tampered);
            QVERIFY(QFile::copy(files.core, tampered));
            Rewrite(tampered, change);
            const Outcome outcome = Both({files.record, QStringLiteral("--core"), tampered});
            QCOMPARE(outcome.code, 1);
            QVERIFY2(outcome.reason == QStringLiteral("NOT VERIFIED: [core]"), qPrintable(outcome.reason));
        }
    }

    // A withdrawal that undoes the first stop brings the draw back to where
    // it started: a copy of that state is named at both points.
    void copyOfAStateReachedTwiceNamesBoth() {
        MessageResponder messages(MessageResponder::AnswerDefault);
        messages.setDefaultAnswer(IDYES);
        Fill(10, {{kFirst, 3, 1}});
        StartEvent();
        const QString record = RecordPath();
        QVERIFY(!record.isEmpty());
        RollAndStop();
        TakeBackAndSave(TakeBackKind::Withdraw, kFirst, WinnersOf(App().draw, kFirst).value(0));
        const int withdrawal = LastEntry(record);
        const QString copy = Copy(App().paths.coreFile, QStringLiteral("core-withdrawn.lx8"));
        QVERIFY(!copy.isEmpty());
        RollAndStop();
        EndEvent();
        const Outcome outcome = Both({record, QStringLiteral("--core"), copy});
        QVERIFY2(outcome.code == 0, qPrintable(outcome.reason));
        QCOMPARE(outcome.details, CopyMatches({{0, 0}, {withdrawal, 1}}));
    }

    // Bounds near 2^32, where many words are thrown away: the program's
    // bounded integers are the python checker's, word for word.
    void belowAgreesWithThePythonChecker_data() {
        QTest::addColumn<quint32>("bound");
        QTest::addColumn<bool>("throwsWordsAway");
        QTest::newRow("2^31 + 1: about every other word goes") << quint32(0x80000001u) << true;
        QTest::newRow("3 * 2^30 + 1: about one word in four goes") << quint32(0xC0000001u) << true;
        QTest::newRow("2^31: a power of two keeps every word") << quint32(0x80000000u) << false;
    }
    void belowAgreesWithThePythonChecker() {
        QFETCH(quint32, bound);
        QFETCH(bool, throwsWordsAway);
        constexpr int kDraws = 64;
        constexpr uint32_t kStop = 3;
        const RecordSeed seed = SeedNumber(9);
        StopStream stream(seed, kStop);
        QStringList drawn;
        for (int i = 0; i < kDraws; ++i) drawn << QString::number(stream.Below(bound));
        // The row reaches the path it is meant for.
        const uint64_t limit = (uint64_t(1) << 32) - (uint64_t(1) << 32) % bound;
        StopStream words(seed, kStop);
        int kept = 0, thrown = 0;
        while (kept < kDraws) ++(words.NextWord() < limit ? kept : thrown);
        QCOMPARE(thrown > 0, throwsWordsAway);

        QProcess python;
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys; sys.dont_write_bytecode = True; sys.path.insert(0, sys.argv[1])\n"
                                     "import verify_draw_record as v\n"
                                     "w = v.stop_words(bytes.fromhex(sys.argv[2]), int(sys.argv[3]))\n"
                                     "print(' '.join(str(v.below(w, int(sys.argv[4]))) for _ in range(int(sys.argv[5]))))"),
                      qEnvironmentVariable("LOTIX_SOURCE_DIR") + QStringLiteral("/tools"), SeedHex(seed),
                      QString::number(kStop), QString::number(bound), QString::number(kDraws)});
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(python.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(u' '), drawn);
    }

    // A stop whose stream throws its first word away: with this seed (found
    // by search) the first word of stop 1 lies above the last multiple of
    // 4,100 below 2^32, which happens about once in a million seeds. The
    // program draws, and both checkers verify, the same batch.
    void aThrownAwayWordDrawsAlikeEverywhere() {
        constexpr int kPeople = 4100;
        const RecordSeed seed = SeedNumber(31042);
        const uint64_t limit = (uint64_t(1) << 32) - (uint64_t(1) << 32) % kPeople;
        QVERIFY2(StopStream(seed, 1).NextWord() >= limit, "the seed no longer makes stop 1 throw a word away");
        SetRecordSeedSource([seed] { return seed; });
        MessageResponder messages(MessageResponder::AnswerDefault);
        messages.setDefaultAnswer(IDYES);
        Fill(kPeople, {{kFirst, 10, 10}});
        StartEvent();
        const QString record = RecordPath();
        QVERIFY(!record.isEmpty());
        RollAndStop();
        QCOMPARE(WinnersOf(App().draw, kFirst).size(), 10);
        EndEvent();
        const Outcome outcome = Both({record});
        QVERIFY2(outcome.code == 0, qPrintable(outcome.reason));
    }

    // Any one byte changed anywhere in a finished record fails; on a sample
    // of them the two checkers give the same reason.
    void everyChangedByteFails() {
        const EventFiles files = WholeEvent();
        QVERIFY(!files.record.isEmpty());
        const QByteArray record = ReadAll(files.record);
        const QString tampered = copies_.filePath(QStringLiteral("flipped"));
        for (qsizetype i = 0; i < record.size(); ++i) {
            QByteArray changed = record;
            changed[i] = char(changed[i] ^ 0x01);
            std::vector<QByteArray> lines;
            for (const QByteArray& line : Lines(changed)) lines.push_back(line);
            const RecordVerdict v = VerifyRecordLines(lines, !changed.endsWith('\n'));
            QVERIFY2(!v.ok, qPrintable(QStringLiteral("byte %1 changed and the record still verifies").arg(i)));
            if (i % 331 == 0 || i == record.size() - 1) {
                WriteFile(tampered, changed);
                const Outcome outcome = Both({tampered});
                QVERIFY2(outcome.code == 1, qPrintable(outcome.reason));
            }
        }
    }

    // The stage shows the fingerprint only once the operator turns it on;
    // the choice lives in a file of its own and comes back with it.
    void fingerprintSettingIsOffUntilSaved() {
        QVERIFY(!ShowRecordFingerprint());
        QVERIFY(SetShowRecordFingerprint(true));
        QVERIFY(ShowRecordFingerprint());
        const QByteArray file = ReadAll(RecordFingerprintSettingPath());
        {
            TempProgram other;  // another folder: its own file is read
            QVERIFY(!ShowRecordFingerprint());
            TempProgram copied;
            QDir().mkpath(QFileInfo(RecordFingerprintSettingPath()).absolutePath());
            WriteFile(RecordFingerprintSettingPath(), file);
            QVERIFY(ShowRecordFingerprint());
        }
        QVERIFY(SetShowRecordFingerprint(false));
        QVERIFY(!ShowRecordFingerprint());
    }

    // Start-up checks the record against the draw data and says so.
    void restartReportsABrokenRecord_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("intact") << "" << "";
        QTest::newRow("a changed byte") << "byte" << "没有通过检查";
        QTest::newRow("the last stop missing") << "missing" << "对不上";
        QTest::newRow("no seed file") << "seed" << "找不到这次抽奖活动的种子文件";
        QTest::newRow("an event from before records") << "no record" << "";
    }
    void restartReportsABrokenRecord() {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        {
            MessageResponder quiet;
            Fill(20, {{kFirst, 6, 2}});
            StartEvent();
            RollAndStop();
            RollAndStop();
        }
        const QString record = RecordPath();
        QByteArray bytes = ReadAll(record);
        if (damage == u"byte") {
            bytes[bytes.indexOf("参选者") + 9] = '9';
            WriteFile(record, bytes);
        } else if (damage == u"missing") {
            QList<QByteArray> lines = Lines(bytes);
            lines.removeLast();  // the chain still holds; the core data file has one stop more
            WriteFile(record, Joined(lines));
        } else if (damage == u"seed") {
            QVERIFY(QFile::remove(SeedFilePath(App().paths.core)));
        } else if (damage == u"no record") {
            QVERIFY(QFile::remove(SeedFilePath(App().paths.core)));
            QVERIFY(QFile::remove(record));
        }
        MessageResponder messages(MessageResponder::AnswerDefault);
        Restart();
        if (message.isEmpty()) {
            QCOMPARE(messages.count(), 0);
        } else {
            QCOMPARE(messages.count(), 1);
            QVERIFY2(messages.last().text.contains(message), qPrintable(messages.last().text));
        }
        // The draw goes on either way: the data stay authoritative.
        RollAndStop();
        QCOMPARE(WinnersOf(App().draw, kFirst).size(), 6);
        QCOMPARE(RecordActive(), damage != u"seed" && damage != u"no record");
    }

    // A seed file left by an event that never saved a stop is revealed in
    // its record at the next start and removed.
    void leftoverSeedIsRevealed() {
        MessageResponder messages;
        Fill(8, {{kFirst, 2, 1}});
        StartEvent();
        const QString record = RecordPath();
        ResetRecordSession();
        App().eventStarted = 0;
        ResetDrawState(App().draw);
        ResumeEvent();
        QVERIFY(!QFile::exists(SeedFilePath(App().paths.core)));
        const RecordVerdict v = VerifyRecordFile(record);
        QVERIFY2(v.ok, qPrintable(v.problem));
        QVERIFY(v.ended);
    }

    // A seed file that cannot be written: the operator is told which file
    // and why, the event goes on without a record.
    void seedWriteFailureNamesFileAndCause() {
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("抽奖记录写不进去"));
        Fill(8, {{kFirst, 2, 1}});
        const QString seed = SeedFilePath(App().paths.core);
        // The disk fills just as the seed's temporary twin is written.
        SetSaveStepHook([seed](SaveStep step) {
            return step == SaveStep::Rename && QFile::exists(seed + u't')
                       ? SaveStepOutcome{SaveStepOutcome::Fail, ERROR_DISK_FULL}
                       : SaveStepOutcome{};
        });
        StartEvent();
        SetSaveStepHook(nullptr);
        QVERIFY(App().eventStarted);
        QVERIFY(!RecordActive());
        QCOMPARE(messages.count(), 1);
        const QString shown = messages.last().text;
        QVERIFY2(shown.contains(QDir::toNativeSeparators(seed)), qPrintable(shown));
        QVERIFY2(shown.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(shown));
    }

    // The batches of the seed are uniform over the pool and over the slots;
    // generators with a bias fail the same test.
    void derivedDrawIsUniform_data() {
        QTest::addColumn<int>("picker");
        QTest::addColumn<bool>("uniform");
        QTest::newRow("the record's generator") << 0 << true;
        QTest::newRow("modulo without rejection, 4 bits") << 1 << false;
        QTest::newRow("never the last") << 2 << false;
        QTest::newRow("low positions favoured") << 3 << false;
    }
    void derivedDrawIsUniform() {
        QFETCH(int, picker);
        QFETCH(bool, uniform);
        constexpr int kPeople = 20, kBatch = 5, kTrials = 20000;
        std::vector<int> wins(kPeople, 0);
        std::vector<std::vector<int>> byPosition(kBatch, std::vector<int>(kPeople, 0));
        const RecordSeed seed = SeedNumber(77);
        for (int t = 0; t < kTrials; ++t) {
            StopStream stream(seed, uint32_t(t + 1));
            auto pick = [&](uint32_t bound) -> uint32_t {
                switch (picker) {
                    case 1: return (stream.NextWord() & 15u) % bound;
                    case 2: return bound > 1 ? stream.Below(bound - 1) : 0;
                    case 3: return std::min(stream.Below(bound), stream.Below(bound));
                    default: return stream.Below(bound);
                }
            };
            const std::vector<std::size_t> picks = picker == 0 ? DerivedPicks(seed, uint32_t(t + 1), kPeople, kBatch)
                                                               : PartialShuffle(kPeople, kBatch, pick);
            QCOMPARE(int(picks.size()), kBatch);
            for (int s = 0; s < kBatch; ++s) {
                ++wins[picks[std::size_t(s)]];
                ++byPosition[std::size_t(s)][picks[std::size_t(s)]];
            }
        }
        bool allUniform = LooksUniform(wins);
        for (const auto& counts : byPosition) allUniform = allUniform && LooksUniform(counts);
        QCOMPARE(allUniform, uniform);
    }

    // A batch never names anyone twice, whatever the pool and the batch size.
    void partialShuffleDrawsDistinct_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("count");
        QTest::newRow("one of one") << 1 << 1;
        QTest::newRow("all of seven") << 7 << 7;
        QTest::newRow("more than there are") << 3 << 5;
        QTest::newRow("500 of 80,000") << 80000 << 500;
    }
    void partialShuffleDrawsDistinct() {
        QFETCH(int, n);
        QFETCH(int, count);
        const std::vector<std::size_t> picks = DerivedPicks(SeedNumber(5), 1, std::size_t(n), count);
        QCOMPARE(int(picks.size()), std::min(n, count));
        QSet<std::size_t> seen;
        for (std::size_t p : picks) {
            QVERIFY(p < std::size_t(n));
            seen.insert(p);
        }
        QCOMPARE(int(seen.size()), int(picks.size()));
    }
};

QTEST_GUILESS_MAIN(TestDrawRecord)
#include "test_draw_record.moc"
