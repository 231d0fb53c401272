// Saving and loading the core data file of a full event (80,000 participants,
// all of them still in the pool, a 500-entry batch) against the least any
// durable, checked file of the same size costs: writing it, syncing it and
// computing its MD5; reading it and computing its MD5. Each iteration times
// the program's operation and its baseline back to back; the counters give
// the baseline's time and the ratio.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>

#include "model/application.h"
#include "platform/messages.h"
#include "model/core_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Application> app;
    CoreData data;
    QString baselinePath;

    Fixture() {
        app = std::make_unique<Application>(dir.path());
        SetApp(app.get());
        SetMessagePresenter([](const MessageRequest& r) {
            std::fprintf(stderr, "unexpected message: %s\n", qUtf8Printable(r.text));
            std::abort();
            return 0;
        });
        for (int i = 0; i < kMaxParticipants; ++i) {
            ParticipantEntry e = MakeEntry(QStringLiteral("技术部  员工%1  %2").arg(i).arg(100000 + i));
            e.columnWidths[0] = 6;
            data.participants.push_back(e);
        }
        Award award;
        SetFixedText(award.name, QStringLiteral("一等奖"));
        award.quota = kMaxParticipants;
        award.perDraw = kMaxBatch;
        data.awards.push_back(award);
        data.draw.pool = data.participants;
        data.draw.currentAward = 0;
        data.draw.batchCount = kMaxBatch;
        for (int i = 0; i < kMaxBatch; ++i) data.draw.batch[i] = data.participants[i * 7];
        baselinePath = dir.filePath("baseline.bin");
    }
    ~Fixture() { SetApp(nullptr); }

    bool Save() {
        return SaveCoreData(data.listSettings, data.participants, data.awards, data.draw).ok();
    }
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

// Writes bytes to a file, syncs it and computes their MD5.
void BaselineWrite(const QString& path, const QByteArray& bytes) {
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    std::fwrite(bytes.constData(), 1, bytes.size(), f);
    std::fflush(f);
    ::fsync(::fileno(f));
    std::fclose(f);
    benchmark::DoNotOptimize(QCryptographicHash::hash(bytes, QCryptographicHash::Md5));
}

// Reads a whole file into fresh memory, as any loader must, and computes its MD5.
void BaselineRead(const QString& path, qint64 size) {
    QByteArray into(size, Qt::Uninitialized);
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    std::fread(into.data(), 1, into.size(), f);
    std::fclose(f);
    benchmark::DoNotOptimize(QCryptographicHash::hash(into, QCryptographicHash::Md5));
}

void Report(benchmark::State& state, double product, double baseline) {
    const double n = static_cast<double>(state.iterations());
    state.counters["baseline_ms"] = baseline / n * 1000.0;
    state.counters["product_ms"] = product / n * 1000.0;
    state.counters["ratio"] = product / baseline;
}

// Times one run of the program's operation and one of its baseline, in turns
// starting with either, so that a disturbance of the shared machine weighs on
// both alike.
template <class Product, class Baseline>
void Alternate(benchmark::State& state, Product product, Baseline baseline) {
    product();  // warm up: the files exist and the caches hold what they will hold
    baseline();
    double productTotal = 0, baselineTotal = 0;
    bool productFirst = true;
    for (auto _ : state) {
        double p = 0, b = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const auto t = Clock::now();
            if (productFirst == (turn == 0)) {
                if (!product()) state.SkipWithError("the operation failed");
                p = Seconds(t);
            } else {
                baseline();
                b = Seconds(t);
            }
        }
        productFirst = !productFirst;
        state.SetIterationTime(p);
        productTotal += p;
        baselineTotal += b;
    }
    Report(state, productTotal, baselineTotal);
}

void BM_SaveVsBaseline(benchmark::State& state) {
    Fixture& fx = TheFixture();
    if (!fx.Save()) state.SkipWithError("save failed");
    const QByteArray bytes(QFile(fx.app->paths.coreFile).size(), 'x');
    state.counters["MB"] = bytes.size() / 1e6;
    Alternate(
        state, [&fx] { return fx.Save(); }, [&] { BaselineWrite(fx.baselinePath, bytes); });
}

void BM_LoadVsBaseline(benchmark::State& state) {
    Fixture& fx = TheFixture();
    if (!fx.Save()) state.SkipWithError("save failed");
    const qint64 size = QFile(fx.app->paths.coreFile).size();
    Alternate(
        state,
        [&fx] {
            return LoadCoreData().ok() &&
                   fx.app->participants.size() == size_t(kMaxParticipants);
        },
        [&] { BaselineRead(fx.app->paths.coreFile, size); });
}

}  // namespace

BENCHMARK(BM_SaveVsBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LoadVsBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
