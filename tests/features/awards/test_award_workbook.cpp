// Award workbooks: an exported list comes back identical, every row test of
// the import in its order, the pictures beside the workbook, the limits, and
// the dialog flows with their messages (the folder that exists, a zip bomb).
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

#include "features/awards/award_dialog_ui.h"
#include "features/awards/award_workbook.h"
#include "features/awards/award_workbook_ui.h"
#include "features/awards/prize_pictures.h"
#include "files/xlsx_reader.h"
#include "support/controls.h"
#include "support/message_responder.h"
#include "support/modal_script.h"
#include "support/temp_program.h"

namespace {

// Builds an award with every field the workbook carries; prize, picture, columns and font size
// default to empty or 0.
Award MakeAward(const QString& name, int quota, int perDraw, const QString& prize = {}, const QString& picture = {},
                int columns = 0, int fontSize = 0) {
    Award a;
    SetFixedText(a.name, name);
    a.quota = quota;
    a.perDraw = perDraw;
    SetFixedText(a.prizeName, prize);
    SetFixedText(a.prizePicture, picture);
    a.columns = columns;
    a.fontSize = fontSize;
    return a;
}

// Flattens the seven workbook fields into one '|'-joined line, so whole award lists compare as
// string lists and a mismatch shows the differing field; the two-argument arg fills the prize and
// picture slots together.
QString Describe(const Award& a) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(FixedText(a.name))
        .arg(a.quota)
        .arg(a.perDraw)
        .arg(FixedText(a.prizeName), FixedText(a.prizePicture))
        .arg(a.columns)
        .arg(a.fontSize);
}

QStringList Describe(const std::vector<Award>& awards) {
    QStringList out;
    for (const Award& a : awards) out << Describe(a);
    return out;
}

// A sheet: a header row, then one row per line of seven '|'-separated cells.
std::vector<XlsxRow> Rows(const QStringList& lines) {
    std::vector<XlsxRow> rows;
    // Row 1 is the header, so data rows are numbered from 2, the numbers the import messages
    // quote.
    rows.push_back({1, {{0, QStringLiteral("奖项")}}});
    int number = 2;
    for (const QString& line : lines) {
        XlsxRow row{number++, {}};
        const QStringList cells = line.split(u'|');
        // Cells are numbered from 0 and empty ones are left out, as a sparse sheet leaves them.
        for (int c = 0; c < cells.size(); ++c)
            if (!cells[c].isEmpty()) row.cells.push_back({c, cells[c]});
        rows.push_back(row);
    }
    return rows;
}

void SavePicture(const QString& path, int width, int height, bool transparent) {
    QImage image(width, height, QImage::Format_ARGB32);
    // The transparent fill has alpha 90, the opaque one full alpha, so the import can tell the two
    // apart.
    image.fill(transparent ? qRgba(200, 30, 30, 90) : qRgb(30, 120, 200));
    QVERIFY(image.save(path));
}

AwardWorkerResult Import(const std::vector<XlsxRow>& rows, const std::vector<Award>& working, const QString& folder,
                         const QString& prizes) {
    // A fresh progress is not cancelled.
    ImportProgress progress;
    return ImportAwardRows(rows, working, folder, prizes, progress);
}

}  // namespace

class TestAwardWorkbook : public QObject {
    Q_OBJECT
private slots:
    // Clears the chooser after every test, since the choosers set capture local folders of a test
    // that has ended.
    void cleanup() { SetAwardWorkbookChooser({}); }

    void exportedListReimportsIdentically();
    void importTestsRowsInOrder_data();
    void importTestsRowsInOrder();
    void importedPicturesAreReducedAndEncodedByTransparency();
    void missingOrUnusablePicturesAreListedNotRefused();
    void limitOf256StopsCollecting();
    void cancelImportsNothing();
    void headerFormatAsAnotherReaderSeesIt();
    void dialogExportThenImportThroughTheButtons();
    void exportIntoExistingFolderFails();
    void importOfZipBombIsAnInvalidFile();
};

void TestAwardWorkbook::exportedListReimportsIdentically() {
    TempProgram program;
    QDir().mkpath(program.app().paths.prizePictures);
    SavePicture(program.app().paths.prizePictures + QStringLiteral("/car.png"), 40, 30, true);
    SavePicture(program.app().paths.prizePictures + QStringLiteral("/杯子.jpg"), 50, 50, false);
    // The list covers the limits (80000, 500, 15 columns, font 16), a name with a space,
    // XML-special characters in a prize name, and awards without prize or picture.
    const std::vector<Award> awards = {
        MakeAward(QStringLiteral("特等奖"), 1, 1, QStringLiteral("汽车"), QStringLiteral("car.png"), 1, 120),
        MakeAward(QStringLiteral("一等奖 A轮"), 80000, 500, QString(), QStringLiteral("杯子.jpg"), 15, 16),
        MakeAward(QStringLiteral("Lucky"), 7, 3, QStringLiteral("红包 & <礼品>")),
        MakeAward(QStringLiteral("空"), 2, 2)};
    QTemporaryDir out;
    const QString folder = out.filePath(QStringLiteral("导出"));
    QVERIFY(QDir().mkpath(folder));
    // The export folder must exist before the workbook is written into it; 0 is success.
    QCOMPARE(WriteAwardWorkbook(folder + u'/' + kAwardWorkbookName, awards), 0);
    ImportProgress progress;
    // Pictures are copied into a picture subfolder of the export folder; code 1 with no failures
    // means both were found.
    const AwardWorkerResult copied = CopyAwardPictures(awards, program.app().paths.prizePictures, folder, progress);
    QCOMPARE(copied.code, 1);
    QVERIFY(copied.failures.empty());
    QVERIFY(QFile::exists(folder + QStringLiteral("/奖品图/car.png")));

    const XlsxSheet sheet = ReadXlsxFile(folder + u'/' + kAwardWorkbookName);
    QCOMPARE(sheet.status, XlsxStatus::Ok);
    // The first row read back must be exactly the header texts.
    QCOMPARE(AwardRowTexts(sheet.rows.front()), kAwardWorkbookHeaders);
    const QString prizes = out.filePath(QStringLiteral("新的奖品图"));
    // Importing into an empty list with a new pictures folder must rebuild the same awards in the
    // same order and place readable copies of both pictures there.
    const AwardWorkerResult imported = Import(sheet.rows, {}, folder, prizes);
    QCOMPARE(imported.message, QString());
    QCOMPARE(Describe(imported.awards), Describe(awards));
    QVERIFY(imported.failures.empty());
    QVERIFY(!QImage(prizes + QStringLiteral("/car.png")).isNull());
    QVERIFY(!QImage(prizes + QStringLiteral("/杯子.jpg")).isNull());
}

void TestAwardWorkbook::importTestsRowsInOrder_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("expected");  // the awards, or the message's telling part
    const QString long48(48, u'奖');
    // The import adjusts font sizes instead of refusing them, unlike the dialog: 12 is raised to
    // 16, 300 lowered to 200, text becomes 0, and " 40px" is read as 40.
    QTest::newRow("font size 12 becomes 16, 300 becomes 200, text 0, a leading number counts")
        << QStringList{"a|1|1||||12", "b|1|1||||300", "c|1|1||||大号", "d|1|1|||| 40px"}
        << "a|1|1|||0|16;b|1|1|||0|200;c|1|1|||0|0;d|1|1|||0|40";
    // Cells are trimmed, a row of only spaces and tabs is skipped without a message, and an empty
    // columns cell reads as 0.
    QTest::newRow("surrounding spaces are accepted, blank rows skipped")
        << QStringList{" 一等奖 | 5 |\t2\t| 平板 |p.png| 2 |", " | \t|  ||||", "二等奖|3|1||||"}
        << "一等奖|5|2|平板|p.png|2|0;二等奖|3|1|||0|0";
    // A row whose content is only U+3000 is not blank, yet its name trims to empty and fails.
    QTest::newRow("a row of ideographic spaces is not blank") << QStringList{"\u3000|||||\u3000|"} << "Xlsx 第 2 行，奖项名为空";
    QTest::newRow("quota with a leading zero") << QStringList{"a|07|1||||"} << "Xlsx 第 2 行，名额无效：\n\"07\"";
    QTest::newRow("quota with a decimal point") << QStringList{"a|1.0|1||||"} << "名额无效：\n\"1.0\"";
    QTest::newRow("quota empty") << QStringList{"a||1||||"} << "Xlsx 第 2 行，名额为空";
    QTest::newRow("quota over 80000") << QStringList{"a|80001|1||||"} << "名额无效";
    QTest::newRow("per draw over 500") << QStringList{"a|900|501||||"} << "{每次抽取数}无效 (1-500)：\n\"501\"";
    QTest::newRow("per draw empty") << QStringList{"a|9|||||"} << "{每次抽取数} 为空";
    // The empty name is found in row 3, after a valid row 2, and still nothing is imported.
    QTest::newRow("name empty with other cells") << QStringList{"ok|1|1||||", "|1|1||||"} << "Xlsx 第 3 行，奖项名为空";
    // The message shows the first 47 characters of the name followed by "...".
    QTest::newRow("name over 47 characters") << QStringList{long48 + "|1|1||||"}
                                             << "奖项名不可超出 47 个字，Xlsx 第 2 行：  " + long48.left(47) + "...";
    QTest::newRow("name with a control character") << QStringList{"a\x01z|1|1||||"} << "奖项名含不可打印字符";
    QTest::newRow("name not a file name") << QStringList{"a/b|1|1||||"} << "奖项名含不支持的字符，Xlsx 第 2 行：\n\"a/b\"";
    QTest::newRow("prize name too long") << QStringList{"a|1|1|" + long48 + "|||"} << "奖品名不可超出 47 个字";
    // A 512-character prize cell gets its own message instead of the length message.
    QTest::newRow("prize cell over 511 characters") << QStringList{"a|1|1|" + QString(512, u'x') + "|||"}
                                                    << "Xlsx 第 2 行，奖品名有误";
    QTest::newRow("picture with a reserved character") << QStringList{"a|1|1||a?.png||"} << "奖品图含不支持的字符";
    QTest::newRow("picture name over 63") << QStringList{"a|1|1||" + QString(60, u'p') + ".png||"}
                                          << "奖品图不可超出 63 个字";
    QTest::newRow("picture name with a control character") << QStringList{"a|1|1||p\x7f.png||"} << "奖品图含不可打印字符";
    // Quota and per-draw are 20 so only the columns value of 16 is out of range.
    QTest::newRow("columns over 15") << QStringList{"a|20|20|||16|"} << "Xlsx 第 2 行，列数无效：\n\"16\"";
    QTest::newRow("per draw over quota") << QStringList{"a|2|3||||"} << "Xlsx 第 2 行，名额 2，每次抽取数 3";
    QTest::newRow("columns over per draw") << QStringList{"a|9|2|||3|"} << "Xlsx 第 2 行，每次抽取数 2，列数 3";
    QTest::newRow("reserved name") << QStringList{"弃奖|1|1||||"} << "奖项名不能是 \"弃奖\"  (Xlsx 第 2 行)";
    // "EXISTING" collides with "existing" in the working list, ignoring case.
    QTest::newRow("name already in the list, ignoring case") << QStringList{"new|1|1||||", "EXISTING|1|1||||"}
                                                              << "Xlsx 第 3 行，此奖项已存在：\n\"EXISTING\"";
    // "X" in row 4 collides with "x" from row 2 of the same workbook.
    QTest::newRow("name twice in the workbook") << QStringList{"x|1|1||||", "y|1|1||||", "X|1|1||||"}
                                                << "Xlsx 第 4 行，此奖项已存在";
    // A name error is reported though quota and per-draw are 0 as well.
    QTest::newRow("the first failing test decides: name before quota") << QStringList{"a:b|0|0||||"}
                                                                       << "奖项名含不支持的字符";
}

void TestAwardWorkbook::importTestsRowsInOrder() {
    QFETCH(QStringList, rows);
    QFETCH(QString, expected);
    TempProgram program;
    // Every row is imported against a working list holding "existing".
    const std::vector<Award> working = {MakeAward(QStringLiteral("existing"), 1, 1)};
    const AwardWorkerResult result = Import(Rows(rows), working, program.folder(), program.app().paths.prizePictures);
    // Code 1 is success; otherwise the code must be -1, no award is returned, and the message
    // starts with the nothing-imported text and contains the row's expected part.
    if (result.code == 1) {
        QCOMPARE(Describe(result.awards).join(u';'), expected);
    } else {
        QCOMPARE(result.code, -1);
        QVERIFY(result.awards.empty());
        QVERIFY2(result.message.startsWith(QStringLiteral("导入失败，未导入任何奖项")), qPrintable(result.message));
        QVERIFY2(result.message.contains(expected), qPrintable(result.message));
    }
}

void TestAwardWorkbook::importedPicturesAreReducedAndEncodedByTransparency() {
    TempProgram program;
    QTemporaryDir source;
    QVERIFY(QDir().mkpath(source.filePath(kAwardPictureFolder)));
    // Pictures are looked up in kAwardPictureFolder beside the workbook.
    SavePicture(source.filePath(QStringLiteral("奖品图/clear.png")), 1400, 1000, true);
    SavePicture(source.filePath(QStringLiteral("奖品图/solid.png")), 500, 1050, false);
    // The longer side is reduced to 700: 1400x1000 halves to 700x500, and 500x1050 scales by 2/3
    // to 333x700. The partly transparent picture stays PNG; the opaque one is stored as JPEG under
    // its .png name.
    const AwardWorkerResult result =
        Import(Rows({"a|1|1||clear.png||", "b|1|1||solid.png||"}), {}, source.path(), program.app().paths.prizePictures);
    QCOMPARE(result.code, 1);
    QVERIFY(result.failures.empty());
    QImageReader clear(program.app().paths.prizePictures + QStringLiteral("/clear.png"));
    QCOMPARE(clear.format(), QByteArray("png"));
    QCOMPARE(clear.size(), QSize(700, 500));
    QImageReader solid(program.app().paths.prizePictures + QStringLiteral("/solid.png"));
    QCOMPARE(solid.format(), QByteArray("jpeg"));  // the data decides, not the name
    QCOMPARE(solid.size(), QSize(333, 700));
}

void TestAwardWorkbook::missingOrUnusablePicturesAreListedNotRefused() {
    TempProgram program;
    QTemporaryDir source;
    // A missing file, a .txt, and a name that is only a suffix each give a failure entry, yet all
    // three awards are imported and the code stays 1.
    const AwardWorkerResult result = Import(Rows({"a|1|1||gone.jpg||", "b|1|1||notes.txt||", "c|1|1||.png||"}), {},
                                            source.path(), program.app().paths.prizePictures);
    QCOMPARE(result.code, 1);
    QCOMPARE(result.awards.size(), std::size_t(3));
    QCOMPARE(result.failures.size(), std::size_t(3));
    // Failures carry the sheet row number, so the first data row reports 2.
    QCOMPARE(result.failures[0].row, 2);
    QCOMPARE(result.failures[0].reason, QStringLiteral("文件不存在"));
    QCOMPARE(result.failures[1].reason, QStringLiteral("图片后缀名无效"));
    QCOMPARE(result.failures[2].reason, QStringLiteral("图片后缀名无效"));
}

void TestAwardWorkbook::limitOf256StopsCollecting() {
    TempProgram program;
    std::vector<Award> working;
    // 254 awards already exist, so only two more fit under 256.
    for (int i = 0; i < 254; ++i) working.push_back(MakeAward(QStringLiteral("w%1").arg(i), 1, 1));
    const AwardWorkerResult result = Import(Rows({"a|1|1||||", "b|1|1||||", "c|1|1||||", "d/bad|1|1||||"}), working,
                                            program.folder(), program.app().paths.prizePictures);
    QCOMPARE(result.code, 1);  // the bad row after the limit is never looked at
    QVERIFY(result.limitReached);
    QCOMPARE(result.awards.size(), std::size_t(2));
    // offeredRows counts all four data rows, including those never examined.
    QCOMPARE(result.offeredRows, 4);
}

void TestAwardWorkbook::cancelImportsNothing() {
    TempProgram program;
    ImportProgress progress;
    // Cancel is set before the call, so the import stops with code 0 and returns nothing.
    progress.cancel = true;
    const AwardWorkerResult result =
        ImportAwardRows(Rows({"a|1|1||||"}), {}, program.folder(), program.app().paths.prizePictures, progress);
    QCOMPARE(result.code, 0);
    QVERIFY(result.awards.empty());
}

void TestAwardWorkbook::headerFormatAsAnotherReaderSeesIt() {
    // The check runs only where the openpyxl package is installed at this system path.
    if (!QFile::exists(QStringLiteral("/usr/lib/python3/dist-packages/openpyxl")))
        QSKIP("python3-openpyxl is not installed");
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("a.xlsx"));
    QCOMPARE(WriteAwardWorkbook(path, {MakeAward(QStringLiteral("一等奖"), 3, 1, QString(), QStringLiteral("p.png"))}), 0);
    QProcess python;
    // A separate reader prints the header cell's bold, alignment, fill, border style and border
    // color, then row 2's alignment, values and data types.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral(R"(import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
h = ws['A1']
print(h.font.b, h.alignment.horizontal, h.fill.fgColor.rgb, h.border.left.style, h.border.top.color.rgb)
print(ws['A2'].alignment.horizontal, [c.value for c in ws[2]], [c.data_type for c in ws[2]])
)"),
                  path});
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(u'\n');
    QCOMPARE(lines.value(0), QStringLiteral("True center FFD2E9FF thin FF46A3FF"));
    // Every cell holds text, numbers included; only the empty prize cell is absent, reading as
    // None with type 'n'.
    QCOMPARE(lines.value(1), QStringLiteral("left ['一等奖', '3', '1', None, 'p.png', '0', '0'] ['s', 's', 's', 'n', 's', 's', 's']"));
}

void TestAwardWorkbook::dialogExportThenImportThroughTheButtons() {
    TempProgram program;
    Application& app = program.app();
    QDir().mkpath(app.paths.prizePictures);
    SavePicture(app.paths.prizePictures + QStringLiteral("/a.png"), 20, 20, false);
    app.awards = {MakeAward(QStringLiteral("一等奖"), 2, 1, QStringLiteral("奖品"), QStringLiteral("a.png"), 1, 30),
                  MakeAward(QStringLiteral("二等奖"), 5, 5, QString(), QStringLiteral("lost.png"))};
    QTemporaryDir out;
    const QString folder = out.filePath(QStringLiteral("奖项"));
    // The chooser returns the folder when saving and the workbook inside it when opening, so the
    // import reads what the export wrote.
    SetAwardWorkbookChooser([&](QWidget*, bool save) { return save ? folder : folder + u'/' + kAwardWorkbookName; });
    const QStringList before = Describe(app.awards);
    // Each expected message box is answered by a substring of its text; the clear-all confirmation
    // gets IDYES.
    MessageResponder messages;
    messages.answer(IDOK, QStringLiteral("导出奖项设置"));
    messages.answer(IDOK, QStringLiteral("有 1 个奖品图未能导出"));
    messages.answer(IDOK, QStringLiteral("奖项设置已导出到"));
    messages.answer(IDYES, QStringLiteral("确定清空全部 2 个奖项"));
    messages.answer(IDOK, QStringLiteral("从 xlsx 导入"));
    messages.answer(IDOK, QStringLiteral("有 1 个奖品图未能导入"));
    ModalScript script;
    // Handlers run in order as each named dialog opens: export from the settings dialog, the
    // pictures not exported, clear and import, the pictures not imported, then the final check.
    script.on("awardSettingsDialog", [](QDialog* d) { ControlNamed<QPushButton>(d, "exportAwardsButton")->click(); });
    script.on("prizePicturesNotExportedDialog", [](QDialog* d) {
        auto* table = ControlNamed<QTableWidget>(d, "failedPicturesTable");
        QCOMPARE(table->rowCount(), 1);
        // Only lost.png is absent from the prize folder, so the table has one row with the picture
        // name in column 1.
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("lost.png"));
        d->reject();
    });
    script.on("awardSettingsDialog", [](QDialog* d) {
        QVERIFY(ControlNamed<QPushButton>(d, "importAwardsButton")->isEnabled());
        ControlNamed<QPushButton>(d, "clearAwardsButton")->click();  // clear all
        ControlNamed<QPushButton>(d, "importAwardsButton")->click();
    });
    script.on("prizePicturesNotImportedDialog", [](QDialog* d) {
        // The failed picture belongs to the second award, on workbook row 3.
        QCOMPARE(ControlNamed<QTableWidget>(d, "failedPicturesTable")->item(0, 0)->text(), QStringLiteral("3"));
        d->reject();
    });
    script.on("awardSettingsDialog", [&](QDialog* d) {
        auto* dialog = qobject_cast<AwardSettingsDialog*>(d);
        // After clear and import the list equals the one before export, both rows are selected and
        // OK is enabled.
        QCOMPARE(Describe(dialog->awards()), before);
        QVERIFY(ControlNamed<QPushButton>(d, "okButton")->isEnabled());
        QCOMPARE(ControlNamed<QTableWidget>(d, "awardTable")->selectionModel()->selectedRows().size(), 2);
        d->done(QDialog::Rejected);
    });
    ShowAwardSettingsDialog(nullptr);
    // finished() confirms every scripted dialog appeared.
    QVERIFY(script.finished());
    QVERIFY(QFile::exists(folder + QStringLiteral("/奖品图/a.png")));
}

void TestAwardWorkbook::exportIntoExistingFolderFails() {
    TempProgram program;
    QTemporaryDir out;
    const QString folder = out.filePath(QStringLiteral("已有"));
    QVERIFY(QDir().mkpath(folder));
    // The chooser names a folder that already exists, and the export refuses it instead of writing
    // into it.
    SetAwardWorkbookChooser([&](QWidget*, bool) { return folder; });
    MessageResponder messages;
    messages.answer(IDOK, QStringLiteral("导出奖项设置"));
    messages.answer(IDOK, QStringLiteral("- - -  导出奖项设置  - - -\n\n文件夹创建失败：\n"));
    ExportAwards(nullptr, {MakeAward(QStringLiteral("a"), 1, 1)});
    // The failure message names the folder followed by a parenthesised part and a suggestion to
    // export elsewhere, and no workbook is written.
    QVERIFY(messages.last().text.contains(QStringLiteral("已有\n(")));
    QVERIFY(messages.last().text.contains(QStringLiteral("尝试导出到其它位置")));
    QVERIFY(!QFile::exists(folder + u'/' + kAwardWorkbookName));
}

void TestAwardWorkbook::importOfZipBombIsAnInvalidFile() {
    TempProgram program;
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("bomb.xlsx"));
    {
        // One part of 100 MiB of zeros, a few hundred KiB packed.
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        // 100 << 20 is 104857600 bytes; with freep 0 libzip does not free the buffer, so zeros
        // must stay alive until zip_close compresses it.
        QByteArray zeros(100 << 20, '\0');
        zip_file_add(z, "xl/workbook.xml", zip_source_buffer(z, zeros.constData(), zeros.size(), 0), 0);
        QCOMPARE(zip_close(z), 0);
    }
    // The packed file stays under 1 MiB, so only its expanded size makes it a bomb.
    QVERIFY(QFileInfo(path).size() < (1 << 20));
    SetAwardWorkbookChooser([&](QWidget*, bool) { return path; });
    std::vector<Award> awards;
    MessageResponder messages;
    messages.answer(IDOK, QStringLiteral("从 xlsx 导入"));
    messages.answer(IDOK, QStringLiteral("bomb.xlsx\n\n1. 无效的文件或不支持的格式"));
    // The import returns 0, leaves the list empty, and shows the invalid-file message at width
    // 260.
    QCOMPARE(ImportAwards(nullptr, awards, {}), 0);
    QVERIFY(awards.empty());
    QCOMPARE(messages.last().width, 260);
}

QTEST_MAIN(TestAwardWorkbook)
#include "test_award_workbook.moc"
