// One rolling tick's worth of styled names at 1920 x 1080: the static layer
// copied into the dynamic one, then N names drawn with shadow, outline and
// gradient into a grid. "Repeating" draws names from a pool the sprite cache
// can hold (a typical event); "Fresh" turns the cache off, as when every
// name of a huge list is new (the glyphs stay cached); "Cold" also forgets
// the glyphs, as on the first tick after a font change. "StaticBlit" is the
// copy alone, the baseline.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <vector>

#include "media/fonts.h"
#include "features/rendering/painting.h"

namespace {

const QSize kScreen(1920, 1080);
const QRect kArea(260, 300, 1240, 560);  // the rolling area at this size

QStringList NamePool(int count) {
    const QString family = "王李张刘陈杨赵黄周吴徐孙胡朱高林何郭马罗";
    const QString given = "伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华建国志";
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QString n = family[i % family.size()];
        n += given[(i * 7) % given.size()];
        if (i % 3) n += given[(i * 13 + 5) % given.size()];
        names << n;
    }
    return names;
}

struct Tick {
    QImage staticLayer{kScreen, QImage::Format_ARGB32_Premultiplied};
    QImage dynamicLayer{kScreen, QImage::Format_ARGB32_Premultiplied};
    std::vector<QRect> cells;
    TextLook look;

    explicit Tick(int n) {
        staticLayer.fill(QColor(160, 10, 26));
        if (n <= 0) return;
        const int cols = std::min(15, static_cast<int>(std::ceil(std::sqrt(n * 2.0))));
        const int rows = (n + cols - 1) / cols;
        const int w = kArea.width() / cols, h = kArea.height() / rows;
        for (int k = 0; k < n; ++k)
            cells.emplace_back(kArea.left() + (k % cols) * w, kArea.top() + (k / cols) * h, w, h);
        FontStyle style = MakeFontStyle("SimHei", kCharsetGb2312, 200, ColorRef(255, 255, 0), true, true, 1);
        style.outline = 1;
        style.outlineLevel = 2;
        style.outlineColor = ColorRef(120, 0, 0);
        style.gradient = 1;
        // Fitted once per batch, as the rolling display does.
        look = MakeTextLook(style, FitFont("王小明", style, w * 0.9, h * 0.8));
    }

    void Run(const QStringList& pool, int offset) {
        std::memcpy(dynamicLayer.bits(), staticLayer.constBits(), staticLayer.sizeInBytes());
        QPainter p(&dynamicLayer);
        SetStageRenderHints(p);
        for (size_t k = 0; k < cells.size(); ++k)
            DrawStyledText(p, pool[(offset + static_cast<int>(k) * 31) % pool.size()], look,
                           cells[k], {kAlignCenter, kAlignTop});
    }
};

void Repeating(benchmark::State& state) {
    SetStyledTextCacheLimit(128 << 20);
    ClearStyledTextCache();
    Tick tick(static_cast<int>(state.range(0)));
    const QStringList pool = NamePool(1000);
    int offset = 0;
    for (int i = 0; i < 40; ++i) tick.Run(pool, offset += 17);  // warm, as after the first second
    for (auto _ : state) tick.Run(pool, offset += 17);
    const StyledTextCacheStats st = StyledTextCacheInfo();
    state.counters["hit%"] = 100.0 * st.hits / std::max<qint64>(1, st.hits + st.misses);
}

void Fresh(benchmark::State& state) {
    SetStyledTextCacheLimit(0);
    Tick tick(static_cast<int>(state.range(0)));
    const QStringList pool = NamePool(1000);
    int offset = 0;
    for (auto _ : state) tick.Run(pool, offset += 17);
    SetStyledTextCacheLimit(128 << 20);
}

// The first tick after the font changed: no glyph rendered yet.
void Cold(benchmark::State& state) {
    SetStyledTextCacheLimit(0);
    Tick tick(static_cast<int>(state.range(0)));
    const QStringList pool = NamePool(1000);
    int offset = 0;
    for (auto _ : state) {
        ClearStyledTextCache();
        tick.Run(pool, offset += 17);
    }
    SetStyledTextCacheLimit(128 << 20);
}

void StaticBlit(benchmark::State& state) {
    Tick tick(0);
    for (auto _ : state) {
        std::memcpy(tick.dynamicLayer.bits(), tick.staticLayer.constBits(), tick.staticLayer.sizeInBytes());
        benchmark::DoNotOptimize(tick.dynamicLayer.constBits());
    }
}

}  // namespace

BENCHMARK(StaticBlit)->Unit(benchmark::kMillisecond);
BENCHMARK(Repeating)->Arg(1)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(Fresh)->Arg(1)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(Cold)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RegisterEmbeddedFont();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
