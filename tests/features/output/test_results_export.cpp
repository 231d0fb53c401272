// The results and participant-list exports without a window: the text files
// byte for byte against the expected files, the workbooks cell by cell as
// openpyxl reads them, the failures and their messages, and the photo copy.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

#include "features/output/export_texts.h"
#include "features/output/list_export.h"
#include "features/output/results_export.h"
#include "files/export_files.h"
#include "files/xlsx_book.h"
#include "support/export_fixture.h"

using namespace exportfix;
namespace et = export_texts;

Q_DECLARE_METATYPE(exportfix::Kind)

namespace {

// Bundles one list set, a results job that points into it, and a temporary place for the output.
// job keeps raw pointers to lists.state and lists.awards, so changes made to run.lists after
// construction, such as clearing the winners, reach the export.
struct Run {
    Lists lists;
    ResultsExport job;
    // The temporary folder and everything the export wrote into it are removed when the Run goes
    // out of scope, so each test row starts with an empty place.
    QTemporaryDir place;

    // lists is built by Make(kind) in the initialiser, before the body takes addresses of its
    // members. The 结果 folder is created here, so every export in these tests writes into a folder
    // that already exists.
    Run(Kind kind, bool asXlsx) : lists(Make(kind)) {
        job.state = &lists.state;
        job.awards = &lists.awards;
        job.layout = LayoutOf(lists.settings);
        job.asXlsx = asXlsx;
        job.place = place.path();
        job.folderName = QStringLiteral("结果");
        QDir(place.path()).mkdir(job.folderName);
    }
    QString File(const QString& name) const { return job.Folder() + u'/' + name; }
    QStringList Files() const {
        // System is included so that a link to /dev/full, whose target is not a regular file, is
        // still listed. Name order makes the result comparable with the fixed expected lists.
        return QDir(job.Folder()).entryList(QDir::Files | QDir::System, QDir::Name);
    }
};

// Three columns: left, right, both ends, with the padding the import made.
Lists ThreeColumns() {
    // Column 0 keeps the default alignment, column 1 is right and column 2 is both ends. Entry a
    // wins 特等奖, entry b is in the abandoned list, and both remain in the pool. The padding inside
    // the columns is what the trimming tests check.
    Lists l;
    l.settings.alignColumns = 1;
    l.settings.columnCount = 3;
    l.settings.columnAlign[1] = 1;
    l.settings.columnAlign[2] = 2;
    const ParticipantEntry a = Columns({"销售部 ", "  张三", "0 0 1"}, " ");
    const ParticipantEntry b = Columns({"研发", " 李 四", " 12  "}, " ");
    AddWinner(l.state.winners, QStringLiteral("特等奖"), a);
    AddWinner(l.state.abandoned, QStringLiteral("特等奖"), b);
    l.state.pool = {a, b};
    return l;
}

}  // namespace

class TestResultsExport : public QObject {
    Q_OBJECT
  private slots:
    // Each row names a folder of expected files. The export has to produce exactly that folder's
    // file set, with identical bytes.
    void textFilesMatchTheExpectedBytes_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("golden");
        QTest::newRow("plain names") << Kind::Plain << "results_plain";
        QTest::newRow("aligned columns: the font note") << Kind::Aligned << "results_aligned";
        QTest::newRow("photos: own file names, no note") << Kind::Photos << "results_photos";
    }
    void textFilesMatchTheExpectedBytes() {
        QFETCH(Kind, kind);
        QFETCH(QString, golden);
        Run run(kind, false);
        QString error;
        // The choices read as abandoned, pool, xlsx. Here both extra lists are requested as text
        // files.
        QVERIFY2(ExportResultFiles(run.job, ExportChoices{true, true, false}, error),
                 qPrintable(error));
        // The expected set is whatever the golden folder holds, so adding a file there requires
        // the export to write it.
        const QStringList expected = QDir(Golden(golden)).entryList(QDir::Files, QDir::Name);
        // Names are compared first, so a missing or extra file fails here before any byte
        // comparison runs.
        QCOMPARE(run.Files(), expected);
        for (const QString& name : expected)
            QVERIFY2(ReadFile(run.File(name)) == ReadFile(Golden(golden + u'/' + name)),
                     qPrintable(name));
    }

    // Unchosen or empty lists write no file; an empty winners list writes no award file.
    void choicesDecideTheFiles_data() {
        QTest::addColumn<bool>("abandoned");
        QTest::addColumn<bool>("pool");
        QTest::addColumn<bool>("noWinners");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("winners only") << false << false << false
                                      << QStringList{"一等奖.xlsx", "二等奖.xlsx", "全部奖项.xlsx"};
        QTest::newRow("with pool")
            << false << true << false
            << QStringList{"一等奖.xlsx", "二等奖.xlsx", "全部奖项.xlsx", "奖池剩余名单.xlsx"};
        // With no winners, only the two requested lists remain: there is no per-award file and no
        // 全部奖项 file.
        QTest::newRow("no winners yet")
            << true << true << true << QStringList{"奖池剩余名单.xlsx", "弃奖名单.xlsx"};
    }
    void choicesDecideTheFiles() {
        QFETCH(bool, abandoned);
        QFETCH(bool, pool);
        QFETCH(bool, noWinners);
        QFETCH(QStringList, files);
        Run run(Kind::Plain, true);
        // This clears the winners after Run is built; it takes effect because job.state points at
        // this same object.
        if (noWinners) run.lists.state.winners.clear();
        QString error;
        // The third choice is xlsx, which is why every expected name ends in .xlsx.
        QVERIFY(ExportResultFiles(run.job, ExportChoices{abandoned, pool, true}, error));
        QCOMPARE(run.Files(), files);
    }

    void winnersWorkbookHasHeaderNumbersAndMerges_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("merged");
        QTest::addColumn<QString>("lastHeader");
        QTest::newRow("one column: D1 alone") << Kind::Plain << QStringList{} << "D1";
        // The Aligned kind has two name columns, so the 中奖名单 header in D1 is merged across D1:E1.
        QTest::newRow("two columns: D1:E1") << Kind::Aligned << QStringList{"D1:E1"} << "D1";
        QTest::newRow("photos: one cell") << Kind::Photos << QStringList{} << "D1";
    }
    void winnersWorkbookHasHeaderNumbersAndMerges() {
        QFETCH(Kind, kind);
        QFETCH(QStringList, merged);
        Run run(kind, true);
        QString error;
        QVERIFY2(ExportAllAwards(run.job, error), qPrintable(error));
        // The dump is the workbook as openpyxl reads it: sheet count, title, merges, column widths
        // and a style record per cell.
        const QJsonObject dump = DumpXlsx(run.File("全部奖项.xlsx"));
        QCOMPARE(dump.value("sheets").toInt(), 1);
        QCOMPARE(dump.value("title").toString(), QStringLiteral("Sheet1"));
        QCOMPARE(Merged(dump), merged);
        // All four header cells share the same bold, centred, filled and thin-bordered style.
        const QStringList heads{"A1", "B1", "C1", "D1"};
        const QStringList texts{"奖项", "奖品", "序号", "中奖名单"};
        for (int i = 0; i < 4; ++i) {
            const QJsonObject c = Cell(dump, heads[i]);
            QCOMPARE(c.value("value").toString(), texts[i]);
            QVERIFY(c.value("bold").toBool());
            QCOMPARE(c.value("align").toString(), QStringLiteral("center"));
            QCOMPARE(c.value("fill").toString(), QStringLiteral("D2E9FF"));
            QCOMPARE(c.value("border").toString(), QStringLiteral("thin"));
            QCOMPARE(c.value("borderColor").toString(), QStringLiteral("46A3FF"));
        }
        // Rows: award, prize (empty for the second award), number within the award.
        const QStringList awards{"一等奖", "一等奖", "二等奖"};
        // The first award has two winners, numbered 1 and 2. The second award restarts at 1.
        const QList<int> numbers{1, 2, 1};
        for (int r = 0; r < 3; ++r) {
            const QString row = QString::number(r + 2);
            QCOMPARE(Cell(dump, "A" + row).value("value").toString(), awards[r]);
            // The number column is stored as numeric cells (type n), not as text, and is
            // right-aligned.
            QCOMPARE(Cell(dump, "C" + row).value("type").toString(), QStringLiteral("n"));
            QCOMPARE(Cell(dump, "C" + row).value("value").toInt(), numbers[r]);
            QCOMPARE(Cell(dump, "C" + row).value("align").toString(), QStringLiteral("right"));
            QCOMPARE(Cell(dump, "A" + row).value("align").toString(), QStringLiteral("left"));
        }
        // The prize appears only on the first row of its award. The second award has no prize, so
        // B4 is empty.
        QCOMPARE(Cell(dump, "B2").value("value").toString(), QStringLiteral("笔记本电脑"));
        // A column with a text longer than the default width is widened to it, no other.
        const QJsonObject widths = dump.value("widths").toObject();
        // 笔记本电脑 is five wide characters, counted as ten cells. Only a width in [12, 14) is
        // accepted.
        const double prizeWidth = widths.value("B").toDouble();  // 10 cells of text and a margin
        QVERIFY2(prizeWidth >= 12 && prizeWidth < 14, qPrintable(QString::number(prizeWidth)));
        QVERIFY(!widths.contains("A") && !widths.contains("C"));
        QVERIFY(Cell(dump, "B4").value("value").toString().isEmpty());
        // No A5 cell means there are exactly three winner rows.
        QVERIFY(!dump.value("cells").toObject().contains("A5"));
        // In aligned mode the columns are split across D and E and trimmed, and the right column
        // keeps its right alignment.
        if (kind == Kind::Aligned) {
            QCOMPARE(Cell(dump, "D2").value("value").toString(), QStringLiteral("销售部"));
            QCOMPARE(Cell(dump, "E2").value("value").toString(), QStringLiteral("张三"));
            QCOMPARE(Cell(dump, "E2").value("align").toString(), QStringLiteral("right"));
        } else {
            // In photo mode the winner shows as the photo file name with the .lx suffix dropped.
            QCOMPARE(Cell(dump, "D2").value("value").toString(),
                     kind == Kind::Photos ? QStringLiteral("张三.jpg") : QStringLiteral("张三"));
        }
    }

    // Left and right columns are trimmed, both-ends columns keep their spaces;
    // the abandoned sheet marks every row, the pool header spans the columns.
    void columnsTrimAlignAndMerge() {
        Lists l = ThreeColumns();
        QTemporaryDir place;
        QDir(place.path()).mkdir("r");
        // Aggregate order follows the Run setup: state, awards, layout, asXlsx (true), place and
        // folder name r.
        ResultsExport job{&l.state, &l.awards, LayoutOf(l.settings), true, place.path(), "r"};
        QString error;
        // && stops at the first failing export, so error holds only that export's message.
        QVERIFY(ExportAllAwards(job, error) && ExportAbandoned(job, error) &&
                ExportPool(job, error));

        const QJsonObject all = DumpXlsx(job.Folder() + "/全部奖项.xlsx");
        // Three name columns starting at D give the merged header D1:F1.
        QCOMPARE(Merged(all), QStringList{"D1:F1"});
        QCOMPARE(Cell(all, "D2").value("value").toString(), QStringLiteral("销售部"));
        QCOMPARE(Cell(all, "E2").value("value").toString(), QStringLiteral("张三"));
        QCOMPARE(Cell(all, "E2").value("align").toString(), QStringLiteral("right"));
        // The both-ends column keeps "0 0 1" exactly as imported and is left-aligned.
        QCOMPARE(Cell(all, "F2").value("value").toString(), QStringLiteral("0 0 1"));
        QCOMPARE(Cell(all, "F2").value("align").toString(), QStringLiteral("left"));

        const QJsonObject abandoned = DumpXlsx(job.Folder() + "/弃奖名单.xlsx");
        // The abandoned sheet puts the award in A, the name columns in B to D and a 弃 mark in E.
        // The header over E is empty but still filled.
        QCOMPARE(Merged(abandoned), QStringList{"B1:D1"});
        QCOMPARE(Cell(abandoned, "A1").value("value").toString(), QStringLiteral("弃奖奖项"));
        QCOMPARE(Cell(abandoned, "B1").value("value").toString(), QStringLiteral("弃奖名单"));
        QVERIFY(Cell(abandoned, "E1").value("value").isNull());
        QCOMPARE(Cell(abandoned, "E1").value("fill").toString(), QStringLiteral("D2E9FF"));
        QCOMPARE(Cell(abandoned, "A2").value("value").toString(), QStringLiteral("特等奖"));
        // The right column " 李 四" is trimmed at its ends to "李 四"; its inner space stays.
        QCOMPARE(Cell(abandoned, "C2").value("value").toString(), QStringLiteral("李 四"));
        QCOMPARE(Cell(abandoned, "D2").value("value").toString(), QStringLiteral(" 12  "));
        QCOMPARE(Cell(abandoned, "E2").value("value").toString(), QStringLiteral("弃"));

        const QJsonObject pool = DumpXlsx(job.Folder() + "/奖池剩余名单.xlsx");
        // The pool sheet has no award columns, so the heading spans only A1:C1. Entry a is row 2
        // and entry b is row 3.
        QCOMPARE(Merged(pool), QStringList{"A1:C1"});
        QCOMPARE(Cell(pool, "A1").value("value").toString(), QStringLiteral("奖池剩余名单"));
        QCOMPARE(Cell(pool, "A3").value("value").toString(), QStringLiteral("研发"));
        QCOMPARE(Cell(pool, "C3").value("value").toString(), QStringLiteral(" 12  "));

        // Alignment off: every column is trimmed and left-aligned.
        l.settings.alignColumns = 0;
        // job.layout was computed from the settings when the job was built, so it must be
        // recomputed for the new setting to reach the export.
        job.layout = LayoutOf(l.settings);
        QVERIFY(ExportPool(job, error));
        const QJsonObject plain = DumpXlsx(job.Folder() + "/奖池剩余名单.xlsx");
        // " 12  " loses its padding once alignment is off.
        QCOMPARE(Cell(plain, "C3").value("value").toString(), QStringLiteral("12"));
        QCOMPARE(Cell(plain, "B2").value("align").toString(), QStringLiteral("left"));
    }

    // Each known code has its own fixed text. Codes without one, such as 14 and 0, fall back to
    // "Error code N.".
    void xlsxErrorTexts_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << "Failed to malloc required memory.";
        QTest::newRow("2") << 2 << "Error creating xlsx. Usually a permissions error.";
        QTest::newRow("10") << 10 << "Unknown zip error when closing xlsx file.";
        QTest::newRow("13") << 13 << "Function parameter validation error.";
        QTest::newRow("14") << 14 << "Error code 14.";
        QTest::newRow("0") << 0 << "Error code 0.";
    }
    void xlsxErrorTexts() {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(XlsxErrorText(code), text);
    }

    // A file that cannot be made, or breaks while written, stops the export
    // with its message; the broken file is gone, earlier files stay.
    void writeFailuresStopWithTheirMessage_data() {
        QTest::addColumn<bool>("asXlsx");
        QTest::addColumn<QString>("blocked");
        // /dev/full opens but fails every write with "No space left on device". A folder with the
        // file's name makes the open itself fail.
        QTest::addColumn<bool>("full");  // a device that takes no byte, else a folder in the way
        QTest::addColumn<QString>("says");
        QTest::addColumn<QStringList>("left");
        // Text files are written in the order 全部奖项, 一等奖, 二等奖, which is why the later rows leave
        // the earlier files behind. A failure on the first file has no 中途终止 prefix.
        QTest::newRow("txt, first file cannot be made")
            << false << "全部奖项.txt" << false << "写文件失败：" << QStringList{};
        QTest::newRow("txt, later file cannot be made")
            << false << "二等奖.txt" << false << "中途终止，写文件失败："
            << QStringList{"一等奖.txt", "全部奖项.txt"};
        QTest::newRow("txt, disk full")
            << false << "一等奖.txt" << true << "中途终止，写文件中途报错："
            << QStringList{"全部奖项.txt"};
        QTest::newRow("xlsx, disk full")
            << true << "全部奖项.xlsx" << true << "中途终止，写文件报错：" << QStringList{};
    }
    void writeFailuresStopWithTheirMessage() {
        QFETCH(bool, asXlsx);
        QFETCH(QString, blocked);
        QFETCH(bool, full);
        QFETCH(QString, says);
        QFETCH(QStringList, left);
        Run run(Kind::Plain, asXlsx);
        // path is the exact file the export will try to write, so the link or folder is put in its
        // way.
        const QString path = run.File(blocked);
        if (full)
            QVERIFY(QFile::link("/dev/full", path));
        else
            QVERIFY(QDir().mkdir(path));
        QString error;
        // The choices are abandoned, pool and the row's format. The export must report failure.
        QVERIFY(!ExportResultFiles(run.job, ExportChoices{true, true, asXlsx}, error));
        QVERIFY2(error.startsWith("- - -  导出抽奖结果  - - -\n\n" + says), qPrintable(error));
        // The message shows the native place on one line and 结果, a separator and the file name on
        // the next.
        QVERIFY2(error.contains(QDir::toNativeSeparators(run.place.path()) + "\n结果" +
                                QDir::separator() + blocked + "\n"),
                 qPrintable(error));
        QVERIFY(error.endsWith("\n\n您可：  1. 尝试导出到其它位置，例如电脑桌面"));
        if (full) {
            QVERIFY2(!QFileInfo(path).isSymLink(), "the broken file stays");
            // The message carries the system's reason: the errno text for text files, or a zip
            // error for a workbook.
            QVERIFY(error.contains(asXlsx ? QStringLiteral("( Zip")
                                          : QStringLiteral("( No space left on device )")));
        }
        QStringList files = run.Files();
        // The blocked name is dropped before comparing, so only files finished before the failure
        // are counted.
        files.removeAll(blocked);
        QCOMPARE(files, left);
    }

    // --- participant list ---

    void listTextMatchesTheExpectedBytes_data() {
        QTest::addColumn<QString>("golden");
        QTest::newRow("one column, 20 dashes") << "plain.txt";
        QTest::newRow("three aligned columns, the note and 75 dashes") << "aligned.txt";
        QTest::newRow("photos: names only") << "photos.txt";
    }
    void listTextMatchesTheExpectedBytes() {
        QFETCH(QString, golden);
        ListSettings s;
        s.alignColumns = 1;
        EntryList entries;
        if (golden == "plain.txt") {
            s.columnCount = 1;
            // An empty entry sits between two names. The golden file fixes how it is written.
            entries = {Columns({"张三"}), MakeEntry(QString()), Columns({"李四"})};
        } else if (golden == "aligned.txt") {
            s.columnCount = 3;
            s.columnAlign[2] = 2;
            entries = {Columns({"销售部 ", "张三", "001"}), Columns({"研发 ", "李 四", "012"})};
        } else {
            s.photoMode = 1;
            s.columnCount = 3;
            // Source photos carry a .lx suffix that the exported names drop.
            entries = {Photo("张三.jpg.lx"), Photo("李四.png.lx"), Photo("王五.jpg.lx")};
        }
        QTemporaryDir dir;
        QString error;
        if (s.photoMode) {
            QDir(dir.path()).mkdir("照片导出");
            // Photo mode writes a text list and a workbook into the given folder instead of one
            // target file.
            QVERIFY(ExportPhotoListFiles(dir.path(), "照片导出", LayoutOf(s), entries, error));
            QCOMPARE(ReadFile(dir.path() + "/照片导出/" + et::kListTextFile),
                     ReadFile(Golden("list/" + golden)));
            const QJsonObject dump = DumpXlsx(dir.path() + "/照片导出/" + et::kListXlsxFile);
            QCOMPARE(Cell(dump, "A1").value("value").toString(), QStringLiteral("张三.jpg"));
            QCOMPARE(Cell(dump, "A3").value("value").toString(), QStringLiteral("王五.jpg"));
            QCOMPARE(Cell(dump, "A1").value("align").toString(), QStringLiteral("left"));
            // Three cells for three photos, starting at A1, means the photo workbook has no
            // heading row.
            QCOMPARE(dump.value("cells").toObject().size(), 3);
            return;
        }
        // Path() joins the folder and the file name, as the error text in the close-failure test
        // shows.
        const ListTarget target{dir.path(), "名单.txt"};
        QVERIFY(ExportParticipantsText(target, LayoutOf(s), entries, error));
        QCOMPARE(ReadFile(target.Path()), ReadFile(Golden("list/" + golden)));
    }

    void listWorkbookHeadingSpansTheColumns_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("merged");
        QTest::newRow("one column: A1 alone") << 1 << QStringList{};
        QTest::newRow("three columns: A1:C1") << 3 << QStringList{"A1:C1"};
    }
    void listWorkbookHeadingSpansTheColumns() {
        QFETCH(int, columns);
        QFETCH(QStringList, merged);
        Lists l = ThreeColumns();
        // The three-column entries from ThreeColumns are laid out with a smaller column count.
        // With one column, an entry's parts land together in A2.
        l.settings.columnCount = columns;
        QTemporaryDir dir;
        const ListTarget target{dir.path(), "名单.xlsx"};
        QString error;
        QVERIFY(ExportParticipantsXlsx(target, LayoutOf(l.settings), l.state.pool, error));
        const QJsonObject dump = DumpXlsx(target.Path());
        QCOMPARE(Merged(dump), merged);
        QCOMPARE(Cell(dump, "A1").value("value").toString(), QStringLiteral("参选名单"));
        QCOMPARE(Cell(dump, "A1").value("fill").toString(), QStringLiteral("D2E9FF"));
        if (columns == 3) {
            QCOMPARE(Cell(dump, "A2").value("value").toString(), QStringLiteral("销售部"));
            // C3 is entry b's both-ends column, kept with its padding.
            QCOMPARE(Cell(dump, "C3").value("value").toString(), QStringLiteral(" 12  "));
        } else {
            QCOMPARE(Cell(dump, "A2").value("value").toString(),
                     QStringLiteral("销售部    张三 0 0 1"));
        }
    }

    void listXlsxCloseFailureDeletesTheFile() {
        QTemporaryDir dir;
        const ListTarget target{dir.path(), "名单.xlsx"};
        // The workbook's bytes go to /dev/full, so writing the file fails.
        QVERIFY(QFile::link("/dev/full", target.Path()));
        Lists l = ThreeColumns();
        QString error;
        QVERIFY(!ExportParticipantsXlsx(target, LayoutOf(l.settings), l.state.pool, error));
        // A list export reports without the results frame: the label, the native folder, the file
        // name, then the reason in parentheses.
        QVERIFY2(error.startsWith("写文件报错：\n" + QDir::toNativeSeparators(dir.path()) +
                                  "\n名单.xlsx\n( "),
                 qPrintable(error));
        // The failed file is removed, so the link is gone.
        QVERIFY(!QFileInfo(target.Path()).isSymLink());
    }

    // --- photos ---

    // Every photo gets its file; a missing or unreadable one is an empty file
    // and a row of the list; the groups follow the counter's ranges.
    void photoExportCopiesAndListsTheUnreadable() {
        Run run(Kind::Photos, false);
        QTemporaryDir photos;
        auto put = [&](const QString& name, const QByteArray& bytes) {
            QFile f(photos.path() + u'/' + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        // 3 << 20 is 3,145,728 bytes. The whole payload must arrive, which shows the copy loops
        // over chunks.
        const QByteArray big(3 << 20, 'x');  // larger than one copy buffer
        put("张三.jpg.lx", big);
        put("李四.png.lx", "png");
        // 王五 is missing; 赵六 is a folder: it opens but cannot be read.
        QVERIFY(QDir(photos.path()).mkdir("赵六.jpg.lx"));
        put("钱七.jpg.lx", "7");
        put("孙八.lx", "8");
        // In the Photos fixture, the winners, abandoned and pool lists hold 3, 1 and 2 photos.
        const PhotoExportPlan plan =
            PlanPhotoExport(run.job, ExportChoices{true, true, false}, photos.path());
        QCOMPARE(plan.winnersTotal, 3);
        QCOMPARE(plan.abandonedTotal, 1);
        QCOMPARE(plan.poolTotal, 2);
        PhotoExportState state;
        RunPhotoExport(plan, state);
        QVERIFY(state.ranToEnd);
        QVERIFY(state.message.isEmpty());
        QVERIFY(state.anyCopied);
        // Each list counts from its own base. Ending at kPoolPhotoBase + 2 means both pool photos
        // were processed last.
        QCOMPARE(state.counter.load(), kPoolPhotoBase + 2);
        const QString out = run.job.Folder();
        QCOMPARE(ReadFile(out + "/一等奖/张三.jpg"), big);
        QCOMPARE(ReadFile(out + "/一等奖/李四.png"), QByteArray("png"));
        // A missing source still yields an empty target file, so the folder lists every winner.
        QCOMPARE(QFileInfo(out + "/二等奖/王五.jpg").size(), 0);
        QVERIFY(QFileInfo(out + "/二等奖/王五.jpg").isFile());
        // Abandoned photos go under kAbandonedPhotos, in a folder named by the prefix and the
        // award.
        QCOMPARE(QFileInfo(out + "/" + et::kAbandonedPhotos + "/" + et::kAbandonedAwardPrefix +
                           "一等奖/赵六.jpg")
                     .size(),
                 0);
        // 孙八.lx has no further extension, so its copy is named 孙八.
        QCOMPARE(ReadFile(out + "/" + et::kPoolPhotos + "/孙八"), QByteArray("8"));
        // Only the missing 王五 and the unreadable folder 赵六 are listed, in copy order, each with a
        // reason and its group.
        QCOMPARE(state.unreadable.size(), std::size_t(2));
        QCOMPARE(state.unreadable[0].name, QStringLiteral("王五.jpg"));
        QCOMPARE(state.unreadable[0].reason, QStringLiteral("文件不存在"));
        QCOMPARE(state.unreadable[0].group, QStringLiteral("二等奖"));
        QCOMPARE(state.unreadable[1].group, et::kAbandonedAwardPrefix + "一等奖");
        QCOMPARE(state.unreadable[1].reason, QStringLiteral("Is a directory"));

        // The counter's range picks the list: below the abandoned base gives winners 2 of 3,
        // abandoned base + 1 gives 1 of 1, and the pool base gives 0 of 2.
        QCOMPARE(PhotoProgressText(plan, 2), et::WinnersProgress(2, 3));
        QCOMPARE(PhotoProgressText(plan, kAbandonedPhotoBase + 1), et::AbandonedProgress(1, 1));
        QCOMPARE(PhotoProgressText(plan, kPoolPhotoBase), et::PoolProgress(0, 2));
    }

    void photoExportStopsOnCancelAndOnAFolderInTheWay() {
        Run run(Kind::Photos, false);
        QTemporaryDir photos;
        const PhotoExportPlan plan =
            PlanPhotoExport(run.job, ExportChoices{false, false, false}, photos.path());
        PhotoExportState cancelled;
        cancelled.cancel = true;
        // Cancel is set before the run starts, so nothing is counted and no message is set.
        RunPhotoExport(plan, cancelled);
        QVERIFY(!cancelled.ranToEnd && cancelled.message.isEmpty());
        QCOMPARE(cancelled.counter.load(), 0);

        // A plain file named 二等奖 stops the creation of that award's folder.
        QFile squat(run.File("二等奖"));
        QVERIFY(squat.open(QIODevice::WriteOnly));
        squat.close();
        PhotoExportState blocked;
        RunPhotoExport(plan, blocked);
        QVERIFY(!blocked.ranToEnd);
        QVERIFY2(blocked.message.startsWith(
                     "- - -  导出抽奖结果  - - -\n\n中途终止，创建文件夹失败：\n"),
                 qPrintable(blocked.message));
        QVERIFY(blocked.message.contains(QStringLiteral("结果") + QDir::separator() +
                                         "二等奖\n( File exists )"));
        // The two 一等奖 photos were handled, as empty files, before the stop, so the counter stands
        // at 2.
        QCOMPARE(blocked.counter.load(), 2);
    }

    // A photo name that is a folder already cannot be written: the copy stops there.
    void copyThatCannotCreateItsTargetStops() {
        QTemporaryDir dir;
        // mkpath makes 组 and a folder named 张三.jpg exactly where the copy's target goes.
        QVERIFY(QDir(dir.path()).mkpath("组/张三.jpg"));
        QFile source(dir.path() + "/张三.jpg.lx");
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.close();
        PhotoExportPlan plan;
        // place is used only in the message text; nothing is written under it.
        plan.place = "/place";
        plan.folderName = "结果";
        PhotoGroup group{"组", "组", {}};
        PhotoExportState state;
        QString error;
        QVERIFY(
            !CopyPhoto(plan, group, source.fileName(), dir.path() + "/组/张三.jpg", state, error));
        // The frame takes the heading, the place, the target path relative to the place (group
        // folder, native separator, name) and the system reason.
        QCOMPARE(error, et::kResultsFrame.arg("中途终止，写文件失败", "/place",
                                              "组" + QString(QDir::separator()) + "张三.jpg",
                                              "Is a directory"));
    }

    void listPhotosCarryTheirRowNumbers() {
        QTemporaryDir place, photos;
        QDir(place.path()).mkdir("名单");
        // Only a and c exist, so b, the second entry, is the missing photo.
        for (const char* name : {"a.jpg.lx", "c.jpg.lx"}) {
            QFile f(photos.path() + u'/' + QString::fromUtf8(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Each file holds its own source name, which makes the copied bytes checkable.
            f.write(name);
        }
        ListSettings s;
        s.photoMode = 1;
        const EntryList entries{Photo("a.jpg.lx"), Photo("b.jpg.lx"), Photo("c.jpg.lx")};
        const ListPhotoPlan plan =
            PlanListPhotos(LayoutOf(s), entries, photos.path(), place.path(), "名单");
        PhotoExportState state;
        RunListPhotoExport(plan, state);
        QVERIFY(state.ranToEnd);
        // All three entries are counted, including the missing one.
        QCOMPARE(state.counter.load(), 3);
        QCOMPARE(state.unreadable.size(), std::size_t(1));
        // row is the entry's position counting from 1, so b is row 2.
        QCOMPARE(state.unreadable[0].row, 2);
        QCOMPARE(state.unreadable[0].name, QStringLiteral("b.jpg"));
        // List photos go into a 照片 folder inside the list's own folder.
        const QString out = place.path() + "/名单/照片/";
        QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name),
                 (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
        QCOMPARE(QFileInfo(out + "b.jpg").size(), 0);
        QCOMPARE(ReadFile(out + "c.jpg"), QByteArray("c.jpg.lx"));
    }
};

// The test runs with a core application only and opens no window.
QTEST_GUILESS_MAIN(TestResultsExport)
#include "test_results_export.moc"
