// Cost of one playback tick at 1920 x 1080 with 2,000 winners on the page:
// the page moves, the play area of the dynamic layer is redrawn and the
// window repaints that area (as the stage window's update of the area does).
// Each tick is also given as a ratio to blitting the static layer (copy into
// the dynamic layer and present the whole window), measured in the same run,
// by the clock and by the thread's CPU time.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <ctime>

#include "media/fonts.h"
#include "features/rendering/play_screen.h"
#include "features/rendering/roll_layout.h"
#include "model/application.h"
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

struct Playback {
    QTemporaryDir dir;
    Application app{dir.path()};
    Application* previous;
    PlayScreen screen{kPlayWinnersScreen};
    PhotoCache photoCache;  // the main screen's, during an event
    QImage window{kStage, QImage::Format_ARGB32_Premultiplied};

    // winners over ten awards; styled: outlined, gradient names and headings.
    Playback(int winners, bool styled, bool photos) {
        previous = SetApp(&app);
        if (styled) {
            for (FontStyle* st : {&app.playWinnersScreen.listFont, &app.playWinnersScreen.headingFont}) {
                st->outline = 1;
                st->outlineLevel = 2;
                st->outlineColor = ColorRef(120, 20, 0);
                st->gradient = 1;
            }
        }
        if (photos) {
            app.listSettings.photoMode = 1;
            app.listSettings.lineWidthRatio = 0.75;
            QDir().mkpath(app.paths.photos);
        }
        QString longest;
        for (int i = 0; i < winners; ++i) {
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
        for (int k = 0; k < 10; ++k) {
            Award a{};
            SetFixedText(a.name, QStringLiteral("第%1轮幸运奖").arg(k + 1));
            SetFixedText(a.prizeName, QStringLiteral("奖品%1").arg(k + 1));
            a.quota = winners / 10;
            app.awards.push_back(a);
        }
        for (int i = 0; i < winners; ++i)
            AddWinner(app.draw.winners, FixedText(app.awards[size_t(i * 10 / winners)].name), app.participants[size_t(i)]);
        app.eventStarted = 1;
        RescaleAreas(kPlayWinnersScreen, kStage.width(), kStage.height());
        screen.LoadPictures(app);
        if (photos) {
            photoCache.Prepare(app.participants, app.listSettings.photoSize);
            screen.SetPhotoCache(&photoCache);
        }
        screen.SetSize(kStage);
        screen.Open(app);
        screen.RebuildAll(app);
    }
    ~Playback() { SetApp(previous); }

    // What the stage window's paint does after the tick's update of the
    // area (the paint is clipped to it), or of the whole window.
    void Present(bool whole) {
        QPainter p(&window);
        if (!whole) p.setClipRect(screen.PlayArea(app).adjusted(-2, -2, 2, 2));
        screen.Present(p, app);
    }
};

// CPU time of this thread: on a shared machine far steadier than the clock.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}
double g_blitCpuSeconds = 0;

// The baseline: the static layer copied into the dynamic one and presented.
double MeasureBlit(Playback& play) {
    QImage dynamic(kStage, QImage::Format_ARGB32_Premultiplied);
    const QImage& stat = play.screen.staticLayer();
    auto blit = [&] {
        std::memcpy(dynamic.bits(), stat.constBits(), size_t(stat.sizeInBytes()));
        QPainter p(&play.window);
        p.drawImage(QPoint(0, 0), dynamic);
    };
    for (int i = 0; i < 100; ++i) blit();
    QElapsedTimer t;
    const int reps = 500;
    const double cpu = ThreadSeconds();
    t.start();
    for (int i = 0; i < reps; ++i) blit();
    g_blitCpuSeconds = (ThreadSeconds() - cpu) / reps;
    return t.nsecsElapsed() / 1e9 / reps;
}

// range(0): winners; range(1): 1 = outlined gradient texts; range(2): photos;
// range(3): 1 = present the whole window instead of the play area.
void BM_PlaybackTick(benchmark::State& state) {
    Playback play(int(state.range(0)), state.range(1) != 0, state.range(2) != 0);
    const bool whole = state.range(3) != 0;
    // Into the page: the area full of names, as most of the time.
    play.screen.Tick(play.app, play.screen.PlayArea(play.app).height() / play.screen.list().step);
    double total = 0, cpu = 0;
    int drawn = 0;
    for (auto _ : state) {
        const double cpuStart = ThreadSeconds();
        const auto start = std::chrono::steady_clock::now();
        play.screen.Tick(play.app);
        play.Present(whole);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += ThreadSeconds() - cpuStart;
        state.SetIterationTime(s);
        total += s;
        drawn = std::max(drawn, play.screen.itemsDrawn());
    }
    state.counters["items_on_show"] = drawn;
    if (state.iterations() > 0 && g_blitSeconds > 0) {
        state.counters["x_static_blit"] = total / double(state.iterations()) / g_blitSeconds;
        state.counters["x_static_blit_cpu"] = cpu / double(state.iterations()) / g_blitCpuSeconds;
    }
}
BENCHMARK(BM_PlaybackTick)
    ->Args({2000, 0, 0, 0})->Args({2000, 1, 0, 0})->Args({2000, 0, 0, 1})->Args({300, 0, 1, 0})
    ->Iterations(3000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StaticBlit(benchmark::State& state) {
    Playback play(20, false, false);
    QImage dynamic(kStage, QImage::Format_ARGB32_Premultiplied);
    const QImage& stat = play.screen.staticLayer();
    for (auto _ : state) {
        std::memcpy(dynamic.bits(), stat.constBits(), size_t(stat.sizeInBytes()));
        QPainter p(&play.window);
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
        Playback baseline(20, false, false);
        g_blitSeconds = MeasureBlit(baseline);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
