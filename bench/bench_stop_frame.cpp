// From the stop key to the winners on screen, on the real stage window at
// 1920 x 1080 with 80,000 participants, against one rolling tick of the same
// stage (a fresh batch drawn, composed and painted), measured in turns in one
// run. A paint's time is counted from the key (or the tick) to the end of the
// paint that shows the names; the wait for the event loop to deliver a
// queued paint is left out of both, so only work is compared.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/event_session.h"
#include "media/fonts.h"
#include "model/application.h"
#include "platform/messages.h"
#include "shell/stage_window_ui.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// Times every paint of the window: it runs the paint itself, between two clock readings.
struct PaintClock : QObject {
    QWidget* window;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> paints;
    explicit PaintClock(QWidget* w) : window(w) { w->installEventFilter(this); }
    ~PaintClock() override { window->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Paint) return false;
        const auto start = Clock::now();
        static_cast<QObject*>(window)->event(e);
        paints.emplace_back(start, Clock::now());
        (void)watched;
        return true;
    }
    // Waits for a queued paint; its length (0 when none came).
    double NextPaintSeconds() {
        const std::size_t before = paints.size();
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        while (paints.size() == before && Clock::now() < deadline) QApplication::processEvents();
        return paints.size() == before ? 0 : Since(paints.back().first, paints.back().second);
    }
};

void SendKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

struct Event {
    QTemporaryDir dir;
    std::unique_ptr<Application> app;
    std::unique_ptr<StageWindow> stage;

    explicit Event(int perPress) {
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
        app->antiMisPress.minRollOn = 0;
        for (int i = 0; i < kMaxParticipants; ++i) {
            ParticipantEntry e = MakeEntry(QStringLiteral("技术部  员工%1  %2").arg(i).arg(100000 + i));
            e.columnWidths[0] = 6;
            app->participants.push_back(e);
        }
        Award award;
        SetFixedText(award.name, QStringLiteral("一等奖"));
        award.quota = kMaxParticipants;
        award.perDraw = perPress;
        app->awards.push_back(award);
        stage = std::make_unique<StageWindow>();
        stage->resize(1920, 1080);
        stage->show();
        QApplication::processEvents();
        SendKey(stage.get(), Qt::Key_Space);  // the event starts
        QApplication::processEvents();
    }
    ~Event() {
        stage->CloseNow();
        stage.reset();
        SetApp(nullptr);
    }
};

void BM_StopKeyToWinnersVsRollTick(benchmark::State& state) {
    Event event(int(state.range(0)));
    QWidget* w = event.stage.get();
    PaintClock clock(w);
    std::vector<double> ratios;
    double stopTotal = 0, tickTotal = 0;
    for (auto _ : state) {
        SendKey(w, Qt::Key_Space);  // a roll, with its first tick
        if (!event.app->rolling) state.SkipWithError("no roll");
        clock.NextPaintSeconds();
        RollTick();  // the layout is in place: the ticks from here on are the steady ones
        clock.NextPaintSeconds();

        const auto tickStart = Clock::now();
        RollTick();
        const double tickWork = Since(tickStart, Clock::now());
        const double tick = tickWork + clock.NextPaintSeconds();

        const std::size_t before = clock.paints.size();
        const auto keyAt = Clock::now();
        SendKey(w, Qt::Key_Space);
        const auto handled = Clock::now();
        if (event.app->rolling || event.app->draw.batchCount != state.range(0))
            state.SkipWithError("the stop did not count");
        double stop = 0;
        if (clock.paints.size() > before) {
            stop = Since(keyAt, clock.paints[before].second);  // painted inside the key's handling
        } else {
            stop = Since(keyAt, handled) + clock.NextPaintSeconds();  // painted after it
        }
        clock.NextPaintSeconds();  // whatever else the stop queued

        state.SetIterationTime(stop);
        stopTotal += stop;
        tickTotal += tick;
        ratios.push_back(stop / tick);
    }
    std::sort(ratios.begin(), ratios.end());
    const double n = double(state.iterations());
    state.counters["stop_ms"] = stopTotal / n * 1000;
    state.counters["tick_ms"] = tickTotal / n * 1000;
    state.counters["ratio"] = stopTotal / tickTotal;
    state.counters["median_ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}

}  // namespace

BENCHMARK(BM_StopKeyToWinnersVsRollTick)
    ->Arg(10)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    RegisterEmbeddedFont();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
