// One step of an edit-mode drag on the stage window at 1920 x 1080: the
// pointer moves, the outline's old and new places are repainted from the
// cached layers. Given as a ratio to repainting the whole unchanged screen
// (a static blit of the same layers), measured in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <ctime>

#include "media/fonts.h"
#include "model/application.h"
#include "model/commands.h"
#include "model/screen_settings.h"
#include "shell/dispatch_ui.h"
#include "shell/stage_window_ui.h"

namespace {

const QSize kStage(1920, 1080);
double g_blitSeconds = 0, g_blitCpuSeconds = 0;

// The process's CPU time: on a machine shared with other work the wall
// clock also counts the time others had the processor.
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

struct Stage {
    QTemporaryDir dir;
    Application app{dir.path()};
    Application* previous = SetApp(&app);
    StageWindow window;

    Stage() {
        window.resize(kStage);
        window.show();
        QApplication::processEvents();
        DispatchCommand(window, kCmdEditMain);
        Settle();
    }
    ~Stage() {
        window.CloseNow();
        SetApp(previous);
    }
    void Settle() {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    void Mouse(QEvent::Type type, QPoint pos) {
        QMouseEvent e(type, QPointF(pos), window.mapToGlobal(QPointF(pos)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &e);
    }
    QPoint RollingCentre() const { return app.mainScreen.areas[kAreaRolling].rect().center(); }
};

double MeasureFullRepaint(Stage& stage) {
    auto once = [&] {
        stage.window.update();
        stage.Settle();
    };
    for (int i = 0; i < 20; ++i) once();
    QElapsedTimer t;
    const int reps = 200;
    const double cpu = CpuSeconds();
    t.start();
    for (int i = 0; i < reps; ++i) once();
    g_blitCpuSeconds = (CpuSeconds() - cpu) / reps;
    return t.nsecsElapsed() / 1e9 / reps;
}

// range(0): 0 moves the rolling area, 1 resizes it from its bottom-right corner.
void BM_DragStep(benchmark::State& state) {
    Stage stage;
    const QRect r = stage.app.mainScreen.areas[kAreaRolling].rect();
    const QPoint press = state.range(0) ? r.bottomRight() - QPoint(2, 2) : r.center();
    stage.Mouse(QEvent::MouseButtonPress, press);
    stage.Settle();
    int i = 0;
    double total = 0;
    const double cpu = CpuSeconds();
    for (auto _ : state) {
        const QPoint pos = press + QPoint(i % 40, (i * 3) % 25);
        ++i;
        QElapsedTimer t;
        t.start();
        stage.Mouse(QEvent::MouseMove, pos);
        stage.Settle();
        const double s = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        total += s;
    }
    const double cpuTotal = CpuSeconds() - cpu;
    stage.Mouse(QEvent::MouseButtonRelease, press);
    if (state.iterations() > 0 && g_blitSeconds > 0) {
        state.counters["x_static_blit"] = total / double(state.iterations()) / g_blitSeconds;
        state.counters["x_static_blit_cpu"] = cpuTotal / double(state.iterations()) / g_blitCpuSeconds;
    }
}
BENCHMARK(BM_DragStep)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FullRepaint(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) {
        stage.window.update();
        stage.Settle();
    }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    RegisterEmbeddedFont();
    {
        Stage baseline;
        g_blitSeconds = MeasureFullRepaint(baseline);
        fprintf(stderr, "stage %dx%d: full repaint %.3f ms (cpu %.3f ms)\n", baseline.window.width(),
                baseline.window.height(), g_blitSeconds * 1e3, g_blitCpuSeconds * 1e3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
