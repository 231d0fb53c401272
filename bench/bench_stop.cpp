// The whole stop of a full event (80,000 participants, 500 per stop): the
// winners recorded, the pool shrunk and the core data file saved, against the
// least a crash-safe save of the same bytes costs: the MD5 of a ready buffer,
// writing it to a temporary file, fsync and rename. Every stop leaves a file
// of the same size (the pool loses what the winners gain), so one copy of the
// saved bytes serves every baseline run. The roll before each stop is not timed.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/engine.h"
#include "engine/event_session.h"
#include "model/application.h"
#include "model/core_file.h"
#include "platform/messages.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

struct Event {
    QTemporaryDir dir;
    std::unique_ptr<Application> app;

    Event() {
        app = std::make_unique<Application>(dir.path());
        SetApp(app.get());
        SetMessagePresenter([](const MessageRequest& r) {
            std::fprintf(stderr, "unexpected message: %s\n", qUtf8Printable(r.text));
            std::abort();
            return 0;
        });
        SessionServices services;
        services.onRemovableDrive = [](const QString&) { return false; };
        InstallSession(services);
        app->rng = std::make_unique<std::mt19937>(20261213u);
        app->antiMisPress.minRollOn = 0;
        for (int i = 0; i < kMaxParticipants; ++i) {
            ParticipantEntry e = MakeEntry(QStringLiteral("技术部  员工%1  %2").arg(i).arg(100000 + i));
            e.columnWidths[0] = 6;
            app->participants.push_back(e);
        }
        Award award;
        SetFixedText(award.name, QStringLiteral("一等奖"));
        award.quota = kMaxParticipants;
        award.perDraw = kMaxBatch;
        app->awards.push_back(award);
        StartEvent();
    }
    ~Event() {
        SetApp(nullptr);
    }

    // One roll (untimed by the caller) and its stop; true when the stop counted.
    void Roll() {
        RollOrNext();
        RollTick();
    }
    bool Stop() {
        const int before = CountInList(app->draw.winners, QString());
        StopAndDraw();
        return CountInList(app->draw.winners, QString()) == before + kMaxBatch && !app->rolling;
    }
};

// MD5 of a ready buffer, written to a temporary file, synced and renamed over
// the target: the floor under any crash-safe save of these bytes.
void SaveFloor(const QByteArray& bytes, const QByteArray& temp, const QByteArray& target) {
    benchmark::DoNotOptimize(QCryptographicHash::hash(bytes, QCryptographicHash::Md5));
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, std::size_t(left));
        if (n <= 0) std::abort();
        at += n;
        left -= n;
    }
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.constData(), target.constData());
}

void BM_StopVsSaveFloor(benchmark::State& state) {
    Event event;
    event.Roll();
    if (!event.Stop()) state.SkipWithError("the first stop failed");  // warm up: the file exists
    QFile saved(event.app->paths.coreFile);
    if (!saved.open(QIODevice::ReadOnly)) state.SkipWithError("no core file");
    const QByteArray bytes = saved.readAll();
    state.counters["MB"] = bytes.size() / 1e6;
    const QByteArray temp = QFile::encodeName(event.dir.filePath("floor.bint"));
    const QByteArray target = QFile::encodeName(event.dir.filePath("floor.bin"));
    SaveFloor(bytes, temp, target);

    // Stop and floor in turns, starting with either, so that a disturbance
    // of the shared machine weighs on both alike.
    double stopTotal = 0, floorTotal = 0;
    bool stopFirst = true;
    for (auto _ : state) {
        double s = 0, f = 0;
        event.Roll();
        for (int turn = 0; turn < 2; ++turn) {
            const auto t = Clock::now();
            if (stopFirst == (turn == 0)) {
                if (!event.Stop()) state.SkipWithError("a stop did not count");
                s = Seconds(t);
            } else {
                SaveFloor(bytes, temp, target);
                f = Seconds(t);
            }
        }
        stopFirst = !stopFirst;
        state.SetIterationTime(s);
        stopTotal += s;
        floorTotal += f;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floorTotal / n * 1000.0;
    state.counters["stop_ms"] = stopTotal / n * 1000.0;
    state.counters["ratio"] = stopTotal / floorTotal;
}

}  // namespace

BENCHMARK(BM_StopVsSaveFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
