// Importing a full list: 80,000 pasted two-column lines with aligned columns,
// and 80,000 generated numbers. MakeEntry over the same lines is the baseline
// the import is compared with in the same run.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "features/participants/number_gen.h"
#include "features/participants/text_import.h"
#include "media/fonts.h"

namespace {

QStringList PastedStaff() {
    static const char* const kDepartments[] = {"销售部", "研发中心", "财务", "人力资源部", "国际业务发展部", "QA"};
    static const char* const kSurnames[] = {"张", "李", "王", "欧阳", "赵", "Smith "};
    QStringList lines;
    lines.reserve(kMaxParticipants);
    // Cycles six departments fastest and six surnames every six lines, so 36 pairs repeat; e.g. i
    // = 7 gives "研发中心\t李7".
    for (int i = 0; i < kMaxParticipants; ++i)
        lines << QString("%1\t%2%3").arg(QString::fromUtf8(kDepartments[i % 6]), QString::fromUtf8(kSurnames[i / 6 % 6])).arg(i);
    return lines;
}

void BM_MakeEntryBaseline(benchmark::State& state) {
    // Built once, outside the timed loop, so only MakeEntry is measured.
    const QStringList lines = PastedStaff();
    for (auto _ : state) {
        EntryList entries;
        // Reserving keeps vector growth out of the baseline, as the import's own reserve would.
        entries.reserve(static_cast<std::size_t>(lines.size()));
        for (const QString& line : lines) entries.push_back(MakeEntry(line));
        benchmark::DoNotOptimize(entries.data());
    }
    // Counts one item per line, so items per second compares directly with BM_ImportPasted80000.
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_MakeEntryBaseline)->Unit(benchmark::kMillisecond);

void BM_ImportPasted80000(benchmark::State& state) {
    TextImportJob job;
    job.lines = PastedStaff();
    // Column alignment is on, so the import does more than split lines into entries.
    job.settings.alignColumns = 1;
    for (auto _ : state) {
        ImportProgress progress;
        const TextImportResult r = RunTextImport(job, progress);
        // A result code of 1 counts as success; a short entry list also fails the run rather than
        // timing a partial import.
        if (r.code != 1 || r.entries.size() != std::size_t(kMaxParticipants)) state.SkipWithError("import failed");
        benchmark::DoNotOptimize(r.entries.data());
    }
    state.SetItemsProcessed(state.iterations() * job.lines.size());
}
BENCHMARK(BM_ImportPasted80000)->Unit(benchmark::kMillisecond);

void BM_GenerateAndImport80000Numbers(benchmark::State& state) {
    NumberFields fields;
    fields.largest = "80000";
    fields.width = "5";
    fields.prefix = "A";
    NumberRange range;
    // Fills range from the text fields once; only generation and import run per iteration.
    CheckNumberFields(fields, &range);
    for (auto _ : state) {
        NumberImportJob job;
        // Generation sits inside the timed loop, so its cost is part of each measurement.
        job.lines = GenerateNumbers(range, 0).lines;
        ImportProgress progress;
        const NumberImportResult r = RunNumberImport(job, progress);
        if (r.code != 1 || r.entries.size() != std::size_t(kMaxParticipants)) state.SkipWithError("import failed");
        benchmark::DoNotOptimize(r.entries.data());
    }
    state.SetItemsProcessed(state.iterations() * kMaxParticipants);
}
BENCHMARK(BM_GenerateAndImport80000Numbers)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Runs headless unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // fonts need a GUI application
    RegisterEmbeddedFont();
    // Called after QGuiApplication, which strips the Qt options it recognises from argv first.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
