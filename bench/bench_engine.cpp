// Cost of a roll tick and of rebuilding the candidates at the largest list.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "model/application.h"
#include "engine/engine.h"
#include "model/random.h"

namespace {

// A running roll over 80,000 candidates with the given batch.
struct Rolling {
    QTemporaryDir dir;
    Application app{dir.path()};
    Application* previous;
    explicit Rolling(int batch) {
        previous = SetApp(&app);
        for (int i = 0; i < kMaxParticipants; ++i)
            app.participants.push_back(MakeEntry(QStringLiteral("参选者 %1").arg(i)));
        app.draw.currentAward = 0;
        app.draw.pool = app.participants;
        app.eventStarted = 1;
        app.rolling = 1;
        app.draw.batchCount = batch;
        RebuildCandidates();
    }
    ~Rolling() { SetApp(previous); }
};

void BM_RollTick(benchmark::State& state) {
    Rolling rolling(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        RollTick();
        benchmark::DoNotOptimize(App().draw.batch.data());
    }
}
BENCHMARK(BM_RollTick)->Arg(1)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// Baseline for the ratio: the same draw done by removing each pick and
// appending it at the end, which shifts every record behind it.
void BM_ShiftingTick(benchmark::State& state) {
    Rolling rolling(static_cast<int>(state.range(0)));
    DrawState& draw = App().draw;
    for (auto _ : state) {
        const std::size_t n = draw.candidates.size();
        for (int i = 0; i < draw.batchCount; ++i) {
            const std::size_t k = UniformBelow(*App().rng, static_cast<uint32_t>(n - std::size_t(i)));
            const ParticipantEntry picked = draw.candidates[k];
            draw.batch[std::size_t(i)] = picked;
            draw.candidates.erase(draw.candidates.begin() + static_cast<std::ptrdiff_t>(k));
            draw.candidates.push_back(picked);
        }
        benchmark::DoNotOptimize(draw.batch.data());
    }
}
BENCHMARK(BM_ShiftingTick)->Arg(1)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// The pool bookkeeping of a stop: 500 winners leave an 80,000-entry pool.
template <class Remove>
void TimeRemoval(benchmark::State& state, Remove&& remove) {
    Rolling rolling(kMaxBatch);
    DrawState& draw = App().draw;
    RollTick();
    for (auto _ : state) {
        state.PauseTiming();
        EntryList pool = draw.pool;
        state.ResumeTiming();
        remove(pool, draw);
        benchmark::DoNotOptimize(pool.data());
    }
}

void BM_RemoveWinnersFromPool(benchmark::State& state) {
    TimeRemoval(state, [](EntryList& pool, const DrawState& draw) {
        RemoveWinnersFromPool(pool, draw.batch.data(), draw.batchCount);
    });
}
BENCHMARK(BM_RemoveWinnersFromPool)->Unit(benchmark::kMicrosecond);

// Baseline for the ratio: each winner removed on its own, shifting the rest.
void BM_RemoveOneByOne(benchmark::State& state) {
    TimeRemoval(state, [](EntryList& pool, const DrawState& draw) {
        for (int i = 0; i < draw.batchCount; ++i) RemoveEntry(pool, draw.batch[std::size_t(i)]);
    });
}
BENCHMARK(BM_RemoveOneByOne)->Iterations(3)->Unit(benchmark::kMicrosecond);

void BM_RebuildCandidates(benchmark::State& state) {
    Rolling rolling(1);
    for (auto _ : state) {
        RebuildCandidates();
        benchmark::DoNotOptimize(App().draw.candidates.data());
    }
}
BENCHMARK(BM_RebuildCandidates)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
