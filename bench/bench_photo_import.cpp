// Importing camera photos: 500 (or --photos=N) JPEGs of 4000 x 3000 imported
// at size 300, against ImageMagick's `convert -thumbnail 300x300` over the
// same files in the same run, one process per photo as a batch script would.
// The counters give photos per second for both and the ratio of the times
// (import / convert; at most 1 means at least as fast).
//
// The photos are made once into a folder under the temp folder and reused:
// ten different pictures, each linked under many names, so the disk holds ten
// files while both sides read 500 (the page cache treats them alike).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRadialGradient>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <random>

#include <unistd.h>

#include "features/participants/photo_import.h"
#include "media/fonts.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

int gPhotos = 500;
constexpr int kDistinct = 10;

// A portrait-like picture with gradients, shapes and sensor noise, so that it
// compresses like a real photo rather than a flat test card.
QImage MakePhoto(int seed) {
    std::mt19937 rng(static_cast<unsigned>(seed));
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 3000);
    sky.setColorAt(0, QColor::fromHsv(int(rng() % 360), 80, 230));
    sky.setColorAt(1, QColor::fromHsv(int(rng() % 360), 120, 90));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 60; ++i) {
        QRadialGradient g(QPointF(rng() % 4000, rng() % 3000), 100 + rng() % 600);
        g.setColorAt(0, QColor::fromHsv(int(rng() % 360), 160, 240, 200));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawEllipse(g.center(), g.radius(), g.radius() * 1.3);
    }
    p.end();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(rng() % 17) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return image;
}

// The folder of gPhotos camera photos, made on the first run.
QString PhotoFolder(QStringList* names) {
    const QString folder = QDir::tempPath() + QStringLiteral("/lotix_bench_photos_4000x3000");
    QDir().mkpath(folder);
    for (int i = 0; i < kDistinct; ++i) {
        const QString master = folder + QStringLiteral("/master%1.jpg").arg(i);
        if (!QFileInfo::exists(master)) MakePhoto(i).save(master, "JPEG", 90);
    }
    for (int i = 0; i < gPhotos; ++i) {
        const QString name = QStringLiteral("员工%1.jpg").arg(i, 4, 10, QChar(u'0'));
        const QString path = folder + u'/' + name;
        if (!QFileInfo::exists(path)) {
            const QString master = folder + QStringLiteral("/master%1.jpg").arg(i % kDistinct);
            if (::link(QFile::encodeName(master).constData(), QFile::encodeName(path).constData()) != 0)
                QFile::copy(master, path);
        }
        *names << name;
    }
    return folder;
}

QString ConvertProgram() {
    // /usr/local/bin/convert may be a stand-in that only hands over to the real one.
    return QFileInfo::exists(QStringLiteral("/usr/bin/convert")) ? QStringLiteral("/usr/bin/convert")
                                                                 : QStringLiteral("convert");
}

bool ImageMagickPresent() {
    QProcess p;
    p.start(ConvertProgram(), {QStringLiteral("-version")});
    return p.waitForFinished(10000) && p.exitCode() == 0 &&
           p.readAllStandardOutput().contains("ImageMagick");
}

void BM_ImportVsConvertThumbnail(benchmark::State& state) {
    if (!ImageMagickPresent()) {
        state.SkipWithError("ImageMagick's convert is not installed (tools/install-deps.sh installs it)");
        return;
    }
    QStringList names;
    const QString source = PhotoFolder(&names);
    double importTotal = 0, convertTotal = 0;
    for (auto _ : state) {
        QTemporaryDir out;
        PhotoImportJob job;
        job.sourceFolder = source;
        job.names = names;
        job.photoFolder = out.filePath(QStringLiteral("照片"));
        job.size = 300;
        ImportProgress progress;
        auto t = Clock::now();
        const PhotoImportResult result = RunPhotoImport(job, progress);
        const double import = Seconds(t);
        if (result.code != 1 || result.entries.size() != std::size_t(names.size())) {
            state.SkipWithError(qPrintable(QStringLiteral("import failed: ") + result.message));
            return;
        }

        const QString thumbs = out.filePath(QStringLiteral("thumbs"));
        QDir().mkpath(thumbs);
        t = Clock::now();
        for (const QString& name : names) {
            QProcess p;
            p.start(ConvertProgram(), {source + u'/' + name, QStringLiteral("-thumbnail"), QStringLiteral("300x300"),
                                       thumbs + u'/' + name});
            if (!p.waitForFinished(120000) || p.exitCode() != 0) {
                state.SkipWithError("convert failed");
                return;
            }
        }
        const double convert = Seconds(t);
        state.SetIterationTime(import);
        importTotal += import;
        convertTotal += convert;
    }
    const double photos = double(names.size()) * double(state.iterations());
    state.counters["photos"] = double(names.size());
    state.counters["import_photos_per_s"] = photos / importTotal;
    state.counters["convert_photos_per_s"] = photos / convertTotal;
    state.counters["ratio"] = importTotal / convertTotal;
}

}  // namespace

BENCHMARK(BM_ImportVsConvertThumbnail)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    // --photos=N sets the count (default 500); the rest goes to Google Benchmark.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--photos=")) gPhotos = std::max(1, arg.mid(9).toInt());
        else argv[kept++] = argv[i];
    }
    argc = kept;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qapp(argc, argv);
    RegisterEmbeddedFont();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
