// Exporting 80,000 winners (ten awards, three aligned columns) as the
// all-awards workbook and as the all-awards text file. Baselines in the same
// run: libxlsxwriter writing the same cells, already in UTF-8, in a bare
// loop; and writing the text file's finished bytes. Each iteration times the
// export and its baseline back to back, in alternating order; the counters
// give both times and the ratio.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <string>
#include <vector>

#include "features/output/results_export.h"
#include "files/export_files.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Ten awards share the 80,000 winners: 8,000 each.
constexpr int kAwards = 10;

// Built once by TheFixture and shared by both benchmarks, which is why each benchmark sets
// job.asXlsx itself.
struct Fixture {
    QTemporaryDir dir;
    ListSettings settings;
    std::vector<Award> awards;
    DrawState state;
    ResultsExport job;
    // The baseline's cells: per row award, prize and the three columns.
    std::vector<std::string> cells;

    Fixture() {
        settings.alignColumns = 1;
        settings.columnCount = 3;
        // The third column is right-aligned, matching the right format the bare workbook gives its
        // last column.
        settings.columnAlign[2] = 1;
        static const char* const kDepartments[] = {"销售部", "研发中心", "财务", "人力资源部"};
        for (int a = 0; a < kAwards; ++a) {
            Award award;
            SetFixedText(award.name, QStringLiteral("%1等奖").arg(a + 1));
            SetFixedText(award.prizeName, QStringLiteral("奖品 %1").arg(a + 1));
            awards.push_back(award);
        }
        for (int i = 0; i < kMaxParticipants; ++i) {
            // Each piece is padded to a fixed width and the pieces are joined by single spaces.
            // The spans record where each piece lies; for i = 0 they are {0,5}, {6,13} and
            // {14,20}. The longest text is 20 characters, well inside uint8_t.
            const QStringList pieces{QString::fromUtf8(kDepartments[i % 4]).leftJustified(5),
                                     QStringLiteral("员工%1").arg(i).leftJustified(7),
                                     QString::number(100000 + i)};
            ParticipantEntry e = MakeEntry(pieces.join(u' '));
            int at = 0;
            for (int c = 0; c < 3; ++c) {
                e.columnSpans[c] = {uint8_t(at), uint8_t(at + pieces[c].size())};
                at += int(pieces[c].size()) + 1;
            }
            // Winners go to awards round-robin by i % 10.
            const Award& award = awards[std::size_t(i % kAwards)];
            AddWinner(state.winners, FixedText(award.name), e);
        }
        // Five cells per winner, in the order state.winners holds them. Padding is trimmed off so
        // the baseline writes the bare column values.
        for (const AwardNode& node : state.winners)
            for (const ParticipantEntry& e : node.entries) {
                const int a = FindAward(awards, FixedText(node.awardName));
                cells.push_back(FixedText(node.awardName).toStdString());
                cells.push_back(FixedText(awards[std::size_t(a)].prizeName).toStdString());
                const QString text = EntryText(e);
                for (int c = 0; c < 3; ++c)
                    cells.push_back(text.mid(e.columnSpans[c].start,
                                             e.columnSpans[c].end - e.columnSpans[c].start)
                                        .trimmed()
                                        .toStdString());
            }
        // The job points into the fixture's own members, so it stays valid only because the
        // fixture is static.
        job.state = &state;
        job.awards = &awards;
        job.layout = LayoutOf(settings);
        job.place = dir.path();
        job.folderName = QStringLiteral("out");
        // The export writes into this folder, so it must exist before the first export.
        QDir(dir.path()).mkdir(job.folderName);
    }
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

// Writes the same header styling, a merged header over the three list columns, and one row of six
// cells per winner, with no conversion left to do.
bool BareXlsx(const Fixture& fx) {
    lxw_workbook* book = workbook_new(QFile::encodeName(fx.dir.filePath("bare.xlsx")).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* header = workbook_add_format(book);
    format_set_align(header, LXW_ALIGN_CENTER);
    format_set_bold(header);
    format_set_bg_color(header, 0xD2E9FF);
    format_set_border(header, LXW_BORDER_THIN);
    format_set_border_color(header, 0x46A3FF);
    lxw_format* left = workbook_add_format(book);
    format_set_align(left, LXW_ALIGN_LEFT);
    lxw_format* right = workbook_add_format(book);
    format_set_align(right, LXW_ALIGN_RIGHT);
    worksheet_write_string(sheet, 0, 0, "奖项", header);
    worksheet_write_string(sheet, 0, 1, "奖品", header);
    worksheet_write_string(sheet, 0, 2, "序号", header);
    worksheet_merge_range(sheet, 0, 3, 0, 5, "中奖名单", header);
    const int perAward = kMaxParticipants / kAwards;
    for (int r = 0; r < kMaxParticipants; ++r) {
        // Points at the five cells of row r.
        const std::string* c = &fx.cells[std::size_t(r) * 5];
        worksheet_write_string(sheet, lxw_row_t(r + 1), 0, c[0].c_str(), left);
        worksheet_write_string(sheet, lxw_row_t(r + 1), 1, c[1].c_str(), left);
        // The sequence number restarts at 1 every 8,000 rows: r = 8000 gives 1. This matches
        // because the cells are grouped award by award.
        worksheet_write_number(sheet, lxw_row_t(r + 1), 2, r % perAward + 1, right);
        worksheet_write_string(sheet, lxw_row_t(r + 1), 3, c[2].c_str(), left);
        worksheet_write_string(sheet, lxw_row_t(r + 1), 4, c[3].c_str(), left);
        worksheet_write_string(sheet, lxw_row_t(r + 1), 5, c[4].c_str(), right);
    }
    // The workbook is written out on close, so the close result is the baseline's success.
    return workbook_close(book) == LXW_NO_ERROR;
}

// Times the export and its baseline in turns, starting with either, so that
// a disturbance of the shared machine weighs on both alike.
template <class Product, class Baseline>
void Alternate(benchmark::State& state, Product product, Baseline baseline) {
    // Warm-up runs, so both sides' files already exist before timing starts.
    product();
    baseline();
    double productTotal = 0, baselineTotal = 0;
    bool productFirst = true;
    for (auto _ : state) {
        double p = 0, b = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const auto t = Clock::now();
            if (productFirst == (turn == 0)) {
                if (!product()) state.SkipWithError("the export failed");
                p = Seconds(t);
            } else {
                if (!baseline()) state.SkipWithError("the baseline failed");
                b = Seconds(t);
            }
        }
        productFirst = !productFirst;
        // Only the export's time is reported; the baseline's appears in the counters.
        state.SetIterationTime(p);
        productTotal += p;
        baselineTotal += b;
    }
    const double n = double(state.iterations());
    state.counters["export_ms"] = productTotal / n * 1000.0;
    state.counters["baseline_ms"] = baselineTotal / n * 1000.0;
    state.counters["ratio"] = productTotal / baselineTotal;
}

void BM_XlsxVsBareLibrary(benchmark::State& state) {
    Fixture& fx = TheFixture();
    fx.job.asXlsx = true;
    Alternate(
        state,
        [&fx] {
            QString error;
            return ExportAllAwards(fx.job, error);
        },
        [&fx] { return BareXlsx(fx); });
}

void BM_TextVsWritingItsBytes(benchmark::State& state) {
    Fixture& fx = TheFixture();
    fx.job.asXlsx = false;
    // The finished bytes are built once, outside timing, so the baseline costs only the write.
    const QByteArray bytes = Utf16WithBom(AllAwardsText(fx.job));
    const QString path = fx.dir.filePath("bare.txt");
    state.counters["MB"] = bytes.size() / 1e6;
    Alternate(
        state,
        [&fx] {
            QString error;
            return ExportAllAwards(fx.job, error);
        },
        [&] {
            QFile f(path);
            // Truncate, so each turn rewrites the file from empty, as a fresh export does.
            return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                   f.write(bytes) == bytes.size();
        });
}

}  // namespace

// Six iterations for the workbook and ten for the text file.
BENCHMARK(BM_XlsxVsBareLibrary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_TextVsWritingItsBytes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
