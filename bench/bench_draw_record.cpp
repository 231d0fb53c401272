// What the draw record costs.
//
// BM_StopWithRecord: a stop of a full event (80,000 participants, 500 per
// stop) with its record (the batch derived from the seed, the pool's digest,
// the entry appended and synced) against the same stop of an event without a
// record; both save the whole core data file. Stops of the two events take
// turns so a disturbance of the shared machine weighs on both. Target: the
// ratio of the totals at most 1.05. The save's sync now and then takes 1.5–2×
// its usual time, in either event; median_ratio (the median of each turn's
// ratio) shows what a typical stop pays, unmoved by those.
//
// BM_Verify500Stops: checking a finished record of 500 stops over 80,000
// participants (100 per stop), by the program and by
// tools/verify_draw_record.py, against reading the file.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/event_session.h"
#include "engine/record_log.h"
#include "engine/record_verify.h"
#include "model/application.h"
#include "model/draw_record.h"
#include "platform/messages.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Builds one participant's text from its index, for example 3 gives "技术部  员工3  100003". The index
// makes every text distinct, which WriteRecord relies on when it removes winners from its pool by
// text.
QString Person(int i) { return QStringLiteral("技术部  员工%1  %2").arg(i).arg(100000 + i); }

// One full event in its own temporary folder with its own Application. The engine calls in Stop
// act on whatever application SetApp last installed, so two Events can live side by side only
// because each Stop installs its own first.
struct Event {
    QTemporaryDir dir;
    std::unique_ptr<Application> app;

    explicit Event(bool withRecord) {
        app = std::make_unique<Application>(dir.path());
        Use();
        SessionServices services;
        services.onRemovableDrive = [](const QString&) { return false; };
        InstallSession(services);
        // A fixed seed makes the picks the same on every run of the benchmark.
        app->rng = std::make_unique<std::mt19937>(20261213u);
        // Zeroed because Stop presses stop right after a single tick.
        app->antiMisPress.minRollOn = 0;
        for (int i = 0; i < kMaxParticipants; ++i) app->participants.push_back(MakeEntry(Person(i)));
        Award award;
        SetFixedText(award.name, QStringLiteral("一等奖"));
        // The quota is the whole list and each stop takes kMaxBatch (500), so 80,000 / 500 = 160
        // stops fit. The warm-up plus 60 iterations uses 61 of them per event.
        award.quota = kMaxParticipants;
        award.perDraw = kMaxBatch;
        app->awards.push_back(award);
        StartEvent();
        // The event without a record drops the session its start opened. There is only one record
        // session, so this has to happen before the recorded event starts; that is why `without`
        // is constructed first.
        if (!withRecord) ResetRecordSession();
    }
    void Use() { SetApp(app.get()); }
    // Starts a roll, runs one tick and times only StopAndDraw. It reports success only if the
    // winner count grew by exactly kMaxBatch, so a stop that was refused or drew short fails the
    // run instead of being timed.
    bool Stop() {
        Use();
        RollOrNext();
        RollTick();
        const int before = CountInList(app->draw.winners, QString());
        const auto t = Clock::now();
        StopAndDraw();
        // Holds only the latest stop's time; the caller reads it after each turn.
        last = Seconds(t);
        return CountInList(app->draw.winners, QString()) == before + kMaxBatch;
    }
    double last = 0;
};

void BM_StopWithRecord(benchmark::State& state) {
    // Any message the program tries to show ends the process, so a stop that would warn or ask
    // cannot pass for a timed one.
    SetMessagePresenter([](const MessageRequest& r) {
        std::fprintf(stderr, "unexpected message: %s\n", qUtf8Printable(r.text));
        std::abort();
        return 0;
    });
    Event without(false);  // first: there is one record session, and it must stay with `with`
    Event with(true);
    with.Use();
    // Checked with `with` installed, since the record session has to belong to that event.
    if (!RecordActive()) state.SkipWithError("no record");
    if (!with.Stop() || !without.Stop()) state.SkipWithError("the first stops failed");  // warm up
    double withTotal = 0, withoutTotal = 0;
    std::vector<double> turnRatios;
    bool withFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            // The event that goes first alternates each iteration: with, without, then without,
            // with, and so on.
            Event& e = (withFirst == (turn == 0)) ? with : without;
            if (!e.Stop()) state.SkipWithError("a stop did not count");
        }
        withFirst = !withFirst;
        // The reported time is the recorded stop alone; the unrecorded one appears only in the
        // counters.
        state.SetIterationTime(with.last);
        withTotal += with.last;
        turnRatios.push_back(with.last / without.last);
        withoutTotal += without.last;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["with_ms"] = withTotal / n * 1000.0;
    state.counters["without_ms"] = withoutTotal / n * 1000.0;
    state.counters["ratio"] = withTotal / withoutTotal;
    std::sort(turnRatios.begin(), turnRatios.end());
    // With 60 ratios this takes element 30, the upper of the two middle values.
    if (!turnRatios.empty()) state.counters["median_ratio"] = turnRatios[turnRatios.size() / 2];
    // Clears the global pointer while both events still exist, so it never refers to an
    // Application destroyed on return.
    SetApp(nullptr);
}

// A finished record written the way the program writes one.
QString WriteRecord(const QString& folder, int people, int stops, int perStop) {
    RecordSeed seed{};
    // Seed bytes follow i * 7 + 1, so every run writes the same record.
    for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<unsigned char>(i * 7 + 1);
    QStringList list;
    for (int i = 0; i < people; ++i) list << Person(i);
    std::vector<QByteArray> lines;
    // Each line gets `seq` equal to its index and `prev` equal to the SHA-256 hex of the previous
    // line's compact JSON, or 64 zeros for the first line. Because the hash covers those exact
    // bytes, the lines are written unchanged, with only a newline added.
    auto add = [&](const QString& type, QJsonObject o) {
        o.insert(QStringLiteral("seq"), qint64(lines.size()));
        o.insert(QStringLiteral("prev"), lines.empty() ? QString(64, u'0') : QString::fromLatin1(Sha256(lines.back()).toHex()));
        o.insert(QStringLiteral("type"), type);
        if (type != u"end") o.insert(QStringLiteral("time"), QStringLiteral("2026-12-13 19:30:00.000"));
        lines.push_back(QJsonDocument(o).toJson(QJsonDocument::Compact));
    };
    // The seed itself appears only in the end line; the start line carries just its commitment.
    const QString hex = [&] {
        QByteArray b(reinterpret_cast<const char*>(seed.data()), 32);
        return QString::fromLatin1(b.toHex());
    }();
    add(QStringLiteral("start"),
        {{QStringLiteral("version"), 1},
         {QStringLiteral("list"), QJsonArray::fromStringList(list)},
         {QStringLiteral("list_count"), people},
         {QStringLiteral("list_digest"), QString::fromLatin1(ListDigest(list).toHex())},
         {QStringLiteral("awards"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("一等奖")},
                                                           {QStringLiteral("quota"), people},
                                                           {QStringLiteral("per_draw"), perStop}}}},
         {QStringLiteral("commitment"), QString::fromLatin1(SeedCommitment(seed).toHex())}});
    QStringList pool = list;
    for (int k = 1; k <= stops; ++k) {
        // Each stop's picks come from the seed and the stop number and index the pool as it stood
        // before that stop. That pool's size and digest go into the line. With 80,000 people and
        // 100 per stop, stop 500 sees 80,000 - 499 × 100 = 30,100.
        const std::vector<std::size_t> picks = DerivedPicks(seed, uint32_t(k), std::size_t(pool.size()), perStop);
        QStringList batch;
        for (std::size_t p : picks) batch << pool[qsizetype(p)];
        add(QStringLiteral("stop"), {{QStringLiteral("stop"), k},
                                     {QStringLiteral("award"), QStringLiteral("一等奖")},
                                     {QStringLiteral("pool_size"), pool.size()},
                                     {QStringLiteral("pool_digest"), QString::fromLatin1(ListDigest(pool).toHex())},
                                     {QStringLiteral("batch"), QJsonArray::fromStringList(batch)}});
        // Winners leave the pool by text while the others keep their order, ready for the next
        // stop's indices.
        const QSet<QString> won(batch.begin(), batch.end());
        QStringList rest;
        for (const QString& t : pool)
            if (!won.contains(t)) rest << t;
        pool = rest;
    }
    add(QStringLiteral("end"), {{QStringLiteral("seed"), hex}});
    const QString path = folder + QStringLiteral("/record.jsonl");
    QFile f(path);
    // An empty path tells the caller the record could not be written.
    if (!f.open(QIODevice::WriteOnly)) return {};
    for (const QByteArray& line : lines) f.write(line + '\n');
    return path;
}

void BM_Verify500Stops(benchmark::State& state) {
    QTemporaryDir dir;
    // 500 stops of 100 draw 50,000 of the 80,000, within the quota of all people.
    const QString path = WriteRecord(dir.path(), kMaxParticipants, 500, 100);
    if (path.isEmpty()) state.SkipWithError("could not write the record");
    const QString script = QStringLiteral(LOTIX_SOURCE_DIR "/tools/verify_draw_record.py");
    double programTotal = 0, pythonTotal = 0, readTotal = 0;
    for (auto _ : state) {
        // The baseline only reads the whole file into memory.
        auto t = Clock::now();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) state.SkipWithError("cannot read");
        benchmark::DoNotOptimize(f.readAll().size());
        readTotal += Seconds(t);

        t = Clock::now();
        const RecordVerdict v = VerifyRecordFile(path);
        const double program = Seconds(t);
        // A verdict counts only if it passes and has seen the end line.
        if (!v.ok || !v.ended) state.SkipWithError(qPrintable(v.problem));
        programTotal += program;
        // The reported time is the program's verification; reading and Python show up only in the
        // counters.
        state.SetIterationTime(program);

        t = Clock::now();
        QProcess python;
        python.start(QStringLiteral("python3"), {script, path});
        // Waits up to 600,000 ms (ten minutes). A timeout or a nonzero exit code both count as
        // failure.
        if (!python.waitForFinished(600000) || python.exitCode() != 0) state.SkipWithError("python did not verify");
        pythonTotal += Seconds(t);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["MB"] = double(QFile(path).size()) / 1e6;
    state.counters["read_ms"] = readTotal / n * 1000.0;
    state.counters["program_ms"] = programTotal / n * 1000.0;
    state.counters["python_ms"] = pythonTotal / n * 1000.0;
    state.counters["python_over_program"] = pythonTotal / programTotal;
}

}  // namespace

BENCHMARK(BM_StopWithRecord)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
// Only two iterations, since each one also runs the Python verifier.
BENCHMARK(BM_Verify500Stops)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
