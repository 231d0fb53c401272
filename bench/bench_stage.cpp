// Cost of one rolling tick on the main screen at 1920 x 1080: a fresh batch
// drawn by the engine, the dynamic layer rebuilt and presented. Each tick's
// time is also given as a ratio to blitting the static layer alone (copy
// into the dynamic layer and present), measured in the same run.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "model/application.h"
#include "engine/engine.h"
#include "media/fonts.h"
#include "features/rendering/main_screen.h"
#include "model/screen_settings.h"

namespace {

const QSize kStage(1920, 1080);
double g_blitSeconds = 0;  // baseline per frame

QString Name(int i) {
    static const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹");
    static const QStringList given = {"伟", "芳", "娜", "秀英", "敏", "静", "丽", "强", "磊", "军",
                                      "洋", "勇", "艳", "杰", "娟", "涛", "明", "超", "秀兰", "霞"};
    return surnames[i % surnames.size()] + given[(i / surnames.size()) % given.size()] +
           (i >= surnames.size() * given.size() ? QString::number(i / 600) : QString());
}

struct Stage {
    QTemporaryDir dir;
    Application app{dir.path()};
    Application* previous;
    MainScreen screen;
    QImage window{kStage, QImage::Format_ARGB32_Premultiplied};

    Stage(int batch, int pool, bool photos) {
        previous = SetApp(&app);
        FontStyle& st = app.mainScreen.rollingStyle;
        st.outline = 1;
        st.outlineLevel = 2;
        st.outlineColor = ColorRef(120, 20, 0);
        st.gradient = 1;
        if (photos) {
            app.listSettings.photoMode = 1;
            app.listSettings.lineWidthRatio = 0.75;
            QDir().mkpath(app.paths.photos);
        }
        QString longest;
        for (int i = 0; i < pool; ++i) {
            ParticipantEntry e = MakeEntry(Name(i));
            if (photos) {
                const QString file = Name(i) + ".jpg";
                QImage img(300, 400, QImage::Format_RGB32);
                img.fill(QColor::fromHsv((i * 37) % 360, 90, 200));
                QPainter(&img).fillRect(90, 80, 120, 260, QColor::fromHsv((i * 37 + 180) % 360, 60, 90));
                img.save(app.paths.photos + "/" + file, "JPG", 85);
                SetFixedText(e.photoFile, file);
            }
            app.participants.push_back(e);
            if (Name(i).size() > longest.size()) longest = Name(i);
        }
        SetFixedText(app.listSettings.longestLine, longest);
        Award a{};
        SetFixedText(a.name, QStringLiteral("一等奖"));
        a.quota = 500;
        a.perDraw = batch;
        app.awards.push_back(a);
        app.draw.currentAward = 0;
        app.draw.pool = app.participants;
        app.eventStarted = 1;
        app.rolling = 1;
        app.draw.batchCount = batch;
        RebuildCandidates();
        RescaleAreas(kMainScreen, kStage.width(), kStage.height());
        LoadMainScreenPictures(app, screen.pictures());
        if (photos) screen.photoCache().Prepare(app.participants, app.listSettings.photoSize);
        screen.SetSize(kStage);
        screen.RebuildAll(app);
    }
    ~Stage() { SetApp(previous); }

    void PresentFrame() {
        QPainter p(&window);
        screen.Present(p, app);
    }
};

// The baseline: the static layer copied into the dynamic one and presented.
double MeasureBlit(Stage& stage) {
    QImage dynamic(kStage, QImage::Format_ARGB32_Premultiplied);
    const QImage& stat = stage.screen.staticLayer();
    auto blit = [&] {
        std::memcpy(dynamic.bits(), stat.constBits(), size_t(stat.sizeInBytes()));
        QPainter p(&stage.window);
        p.drawImage(QPoint(0, 0), dynamic);
    };
    for (int i = 0; i < 100; ++i) blit();  // caches and pages warm, as in the ticks
    QElapsedTimer t;
    const int reps = 500;
    t.start();
    for (int i = 0; i < reps; ++i) blit();
    return t.nsecsElapsed() / 1e9 / reps;
}

void Tick(Stage& stage) {
    RollTick();
    stage.screen.RebuildDynamic(stage.app);
    stage.PresentFrame();
}

void RunTicks(benchmark::State& state, Stage& stage) {
    // Steady state: every participant of a small list has been on show a
    // few times (a large list stays mostly unseen, as in a real event).
    const int warmup = std::min<int>(200, int(stage.app.participants.size()) * 3 / stage.app.draw.batchCount);
    for (int i = 0; i < warmup; ++i) Tick(stage);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Tick(stage);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        total += s;
    }
    if (state.iterations() > 0 && g_blitSeconds > 0)
        state.counters["x_static_blit"] = total / double(state.iterations()) / g_blitSeconds;
}

// range(0): names per batch; range(1): participants to draw from (names
// repeat more in a small list, so more of them are already rendered).
void BM_StyledNamesTick(benchmark::State& state) {
    Stage stage(int(state.range(0)), int(state.range(1)), false);
    RunTicks(state, stage);
}
BENCHMARK(BM_StyledNamesTick)
    ->Args({1, 2000})->Args({20, 2000})->Args({100, 2000})->Args({500, 2000})
    ->Args({100, 80000})->Args({500, 80000})
    ->UseManualTime()->Unit(benchmark::kMillisecond);

// The first tick of a roll: the layout is new, so every character (or
// photo) on show is rendered for the first time.
void BM_FirstTickOfRoll(benchmark::State& state) {
    Stage stage(int(state.range(0)), 80000, false);
    for (auto _ : state) {
        stage.screen.DiscardRollLayout();
        const auto start = std::chrono::steady_clock::now();
        Tick(stage);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_FirstTickOfRoll)->Arg(100)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PhotosTick(benchmark::State& state) {
    Stage stage(int(state.range(0)), int(state.range(1)), true);
    RunTicks(state, stage);
}
BENCHMARK(BM_PhotosTick)->Args({50, 300})->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StaticBlit(benchmark::State& state) {
    Stage stage(1, 10, false);
    QImage dynamic(kStage, QImage::Format_ARGB32_Premultiplied);
    const QImage& stat = stage.screen.staticLayer();
    for (auto _ : state) {
        std::memcpy(dynamic.bits(), stat.constBits(), size_t(stat.sizeInBytes()));
        QPainter p(&stage.window);
        p.drawImage(QPoint(0, 0), dynamic);
    }
}
BENCHMARK(BM_StaticBlit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qapp(argc, argv);
    RegisterEmbeddedFont();
    {
        Stage baseline(1, 10, false);
        g_blitSeconds = MeasureBlit(baseline);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
