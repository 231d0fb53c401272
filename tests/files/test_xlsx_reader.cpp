// The workbook reader on files real programs wrote (LibreOffice, openpyxl,
// a streaming writer's inline and rich-text strings) and on hostile ones:
// zip bombs, too many entries, part names that climb out of the archive.
#include <zip.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

#include "files/xlsx_reader.h"

// Each slot pairs a _data row table with its test body, both defined below the helpers.
class TestXlsxReader : public QObject {
    Q_OBJECT
private slots:
    void readsWorkbooksOfOtherPrograms_data();
    void readsWorkbooksOfOtherPrograms();
    void cellKindsAndOrder_data();
    void cellKindsAndOrder();
    void refusesHostileOrBrokenFiles_data();
    void refusesHostileOrBrokenFiles();
    void refusesZipBombWithDefaultCaps();
    void neverReadsPathsNamedInside();
    void missingFileCannotBeOpened();
};

namespace {

// From the source tree that ctest names (a path baked in at compile time goes
// wrong when the object comes from the compiler cache of another checkout).
QString FixturePath(const QString& name) {
    // When the variable is unset the path starts at /tests/files/xlsx/, and the fixtures are not
    // found.
    return qEnvironmentVariable("LOTIX_SOURCE_DIR") + QStringLiteral("/tests/files/xlsx/") + name;
}

// Turns a zero-based column index into sheet letters in bijective base 26. For example, 27 becomes
// 28, (28-1)%26=1 gives B, 27/26=1 then gives A, so the result is "AB".
QString ColumnName(int column) {
    QString name;
    for (++column; column > 0; column = (column - 1) / 26) name.prepend(QChar(u'A' + (column - 1) % 26));
    return name;
}

// "2: A=x | C=y" per row, so a mismatch prints readably.
QStringList Describe(const XlsxSheet& sheet) {
    QStringList lines;
    for (const XlsxRow& row : sheet.rows) {
        QStringList cells;
        for (const XlsxCell& c : row.cells)
            cells << QStringLiteral("%1=%2").arg(ColumnName(c.column), c.text);
        // row.number is the sheet's own row number, not the position in rows, so rows the reader
        // skipped show as gaps, such as 3 followed by 5.
        lines << QStringLiteral("%1: %2").arg(row.number).arg(cells.join(QStringLiteral(" | ")));
    }
    return lines;
}

// A zip archive in memory with the given parts, each deflated.
QByteArray MakeZip(const std::map<QString, QByteArray>& parts) {
    // libzip writes to a real file in a temporary folder; the bytes are read back, and the folder
    // is deleted when dir leaves scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const auto& [name, bytes] : parts) {
        // Passing 0 for freep leaves the buffer with the caller, so each QByteArray in parts must
        // live until zip_close, which runs before the function returns.
        zip_source_t* s = zip_source_buffer(z, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        // Level 1 is the fastest deflate; the tests need compressed parts, not small ones.
        zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    // If the archive cannot be written, an empty array is returned.
    if (zip_close(z) != 0) return {};
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Smallest package the tests need: the root relations lead to the workbook, whose one sheet names
// rId1 in the workbook relations.
const QByteArray kRootRels =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
const QByteArray kWorkbook =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";

// sheetTarget is spliced raw into the Target attribute, so a test can point the sheet anywhere.
// rId2 always names sharedStrings.xml.
QByteArray WorkbookRels(const QByteArray& sheetTarget) {
    return R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target=")" +
           sheetTarget +
           R"("/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
}

QByteArray Sheet(const QByteArray& rows) {
    return R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" + rows +
           "</sheetData></worksheet>";
}

// The default "<sst/>" is an empty shared string table, so any t="s" cell indexes past its end.
std::map<QString, QByteArray> Book(const QByteArray& rows, const QByteArray& shared = "<sst/>") {
    return {{QStringLiteral("_rels/.rels"), kRootRels},
            {QStringLiteral("xl/workbook.xml"), kWorkbook},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), WorkbookRels("worksheets/sheet1.xml")},
            {QStringLiteral("xl/worksheets/sheet1.xml"), Sheet(rows)},
            {QStringLiteral("xl/sharedStrings.xml"), shared}};
}

}  // namespace


void TestXlsxReader::readsWorkbooksOfOtherPrograms_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("rows");
    // Empty cells are not listed, as in row 3 without D and E, and a fully empty row 4 is not
    // listed at all.
    QTest::newRow("LibreOffice, shared strings and numbers")
        << "lo_awards.xlsx"
        << QStringList{"1: A=奖项 | B=名额 | C=每次抽取数 | D=奖品名 | E=奖品图 | F=列数 | G=字号",
                       "2: A=一等奖 | B=1 | C=1 | D=笔记本电脑 | E=laptop.png | F=0 | G=0",
                       "3: A=二等奖 | B=3 | C=1 | F=0 | G=12",
                       "5: A=三等奖 | B=10 | C=5 | D=保温杯, 500ml | E=cup.jpg | F=5 | G=300"};
    // Digits stored as text keep their leading zeros, dates come out in ISO form, and a boolean
    // reads as TRUE.
    QTest::newRow("LibreOffice, digits as text, dates, decimals, booleans")
        << "lo_types.xlsx"
        << QStringList{"1: A=名称 | B=编号 | C=日期 | D=数值", "2: A=甲 | B=0012 | C=2024-03-15 | D=12.5",
                       "3: A=乙 | B=80000 | C=1999-12-31 | D=TRUE"};
    QTest::newRow("openpyxl, inline strings, numbers as numbers and as text")
        << "openpyxl_awards.xlsx"
        << QStringList{"1: A=奖项 | B=名额 | C=每次抽取数 | D=奖品名 | E=奖品图 | F=列数 | G=字号",
                       "2: A=特等奖 | B=1 | C=1 | D=汽车 | G=80",
                       "3: A=幸运奖 | B=20 | C=10 | D=红包 | E=hongbao.png | F=2 | G=abc",
                       "4: A=备用 | B=TRUE | C=FALSE"};
    // Rich-text runs are joined, spaces around " 5 " are kept, entities are decoded to <, > and &,
    // and an error value keeps its text.
    QTest::newRow("rich-text runs, phonetic run left out, formula and error values")
        << "inline_rich.xlsx"
        << QStringList{"1: A=奖项 | B=名额", "2: A=富文本 奖 | B= 5  | C=10", "4: A=<三>& | C=2 | D=#N/A"};
}

void TestXlsxReader::readsWorkbooksOfOtherPrograms() {
    QFETCH(QString, file);
    QFETCH(QStringList, rows);
    const XlsxSheet sheet = ReadXlsxFile(FixturePath(file));
    // detail is compared first, so a failure prints the reader's own message.
    QCOMPARE(sheet.detail, QString());
    QCOMPARE(sheet.status, XlsxStatus::Ok);
    QCOMPARE(Describe(sheet), rows);
}

void TestXlsxReader::cellKindsAndOrder_data() {
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QByteArray>("shared");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("references missing: cells and rows follow one another")
        << QByteArray(R"(<row><c t="inlineStr"><is><t>a</t></is></c><c><v>7</v></c></row><row><c t="b"><v>0</v></c></row>)")
        << QByteArray("<sst/>") << QStringList{"1: A=a | B=7", "2: A=FALSE"};
    QTest::newRow("blank formatted cells are not listed, columns keep their place")
        << QByteArray(R"(<row r="3"><c r="A3" s="1"/><c r="C3" t="s"><v>1</v></c><c r="AB3"><v>-2.25</v></c></row>)")
        << QByteArray("<sst><si><t>x</t></si><si><t>y</t></si></sst>") << QStringList{"3: C=y | AB=-2.25"};
    QTest::newRow("large and small numbers")
        << QByteArray(R"(<row r="1"><c r="A1"><v>1E+20</v></c><c r="B1"><v>0.1</v></c><c r="C1"><v>80000.0</v></c></row>)")
        << QByteArray("<sst/>") << QStringList{"1: A=1e+20 | B=0.1 | C=80000"};
}

void TestXlsxReader::cellKindsAndOrder() {
    QFETCH(QByteArray, rows);
    QFETCH(QByteArray, shared);
    QFETCH(QStringList, expected);
    const XlsxSheet sheet = ReadXlsxBytes(MakeZip(Book(rows, shared)));
    QCOMPARE(sheet.detail, QString());
    QCOMPARE(Describe(sheet), expected);
}

void TestXlsxReader::refusesHostileOrBrokenFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("partCap");  // 0 = the default caps
    // A valid book, cut in half for the truncation row.
    const QByteArray good = MakeZip(Book(R"(<row r="1"><c r="A1"><v>1</v></c></row>)"));
    QTest::newRow("not a zip") << QByteArray("PK\x03\x04 this is not a workbook") << qint64(0);
    QTest::newRow("truncated") << good.left(good.size() / 2) << qint64(0);
    QTest::newRow("zip without a workbook") << MakeZip({{QStringLiteral("a.txt"), "hello"}}) << qint64(0);
    QTest::newRow("shared string index past the end")
        << MakeZip(Book(R"(<row r="1"><c r="A1" t="s"><v>3</v></c></row>)")) << qint64(0);
    QTest::newRow("row number past the sheet's end")
        << MakeZip(Book(R"(<row r="1048577"><c><v>1</v></c></row>)")) << qint64(0);
    QTest::newRow("column past the sheet's end")
        << MakeZip(Book(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)")) << qint64(0);
    // The </v> close tag is missing, so the XML does not balance.
    QTest::newRow("malformed sheet XML") << MakeZip(Book(R"(<row r="1"><c r="A1"><v>1</c></row>)")) << qint64(0);
    std::map<QString, QByteArray> crowded = Book("");
    // 4100 empty entries on top of the five book parts; the default caps must refuse that many.
    for (int i = 0; i < 4100; ++i) crowded[QStringLiteral("junk/%1").arg(i)] = QByteArray();
    QTest::newRow("more entries than a workbook has") << MakeZip(crowded) << qint64(0);
    // 4 MiB of white space inside the sheet packs to a few KiB.
    std::map<QString, QByteArray> bomb = Book(QByteArray(4 << 20, ' '));
    // The part cap is lowered to 1 MiB, so the 4 MiB sheet unpacks past it.
    QTest::newRow("a part that unpacks past the cap") << MakeZip(bomb) << qint64(1 << 20);
}

void TestXlsxReader::refusesHostileOrBrokenFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, partCap);
    XlsxLimits limits;
    // 0 keeps XlsxLimits' own defaults.
    if (partCap) limits.maxPartBytes = partCap;
    const XlsxSheet sheet = ReadXlsxBytes(bytes, limits);
    QCOMPARE(sheet.status, XlsxStatus::Invalid);
    // A refusal keeps no partial rows and always explains itself in detail.
    QVERIFY(sheet.rows.empty());
    QVERIFY(!sheet.detail.isEmpty());
}

void TestXlsxReader::refusesZipBombWithDefaultCaps() {
    // 200 MiB of zeros in the shared strings part: a few hundred KiB packed.
    QByteArray shared(200 << 20, '\0');
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bomb.xlsx"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray zip = MakeZip(Book(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", shared));
        // Confirms the archive really is small when packed, so the refusal can only come from the
        // unpacked size.
        QVERIFY(zip.size() < (1 << 20));
        file.write(zip);
    }
    // The 200 MiB buffer is freed before reading, so the test does not hold it alongside whatever
    // the reader allocates.
    shared.clear();
    const XlsxSheet sheet = ReadXlsxFile(path);
    QCOMPARE(sheet.status, XlsxStatus::Invalid);
    QVERIFY2(sheet.detail.contains(QStringLiteral("too large")), qPrintable(sheet.detail));
}

void TestXlsxReader::neverReadsPathsNamedInside() {
    // A sheet target that climbs out of the archive towards a real file on
    // disk must not reach it: part names are looked up inside the zip only.
    QTemporaryDir dir;
    QFile outside(dir.filePath(QStringLiteral("outside.xml")));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.write(Sheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>from disk</t></is></c></row>)"));
    outside.close();
    // Two targets: one climbing from the archive up to the root, and the file's absolute path.
    for (const QByteArray& target : {QByteArray("../../../../../../../../") + QFile::encodeName(outside.fileName()),
                                     QFile::encodeName(outside.fileName())}) {
        std::map<QString, QByteArray> book = Book("");
        // Only the relations change; no entry of that name exists in the zip, so the sheet cannot
        // be found inside it.
        book[QStringLiteral("xl/_rels/workbook.xml.rels")] = WorkbookRels(target);
        const XlsxSheet sheet = ReadXlsxBytes(MakeZip(book));
        QCOMPARE(sheet.status, XlsxStatus::Invalid);
        QVERIFY(sheet.rows.empty());
    }
}

void TestXlsxReader::missingFileCannotBeOpened() {
    QTemporaryDir dir;
    const XlsxSheet sheet = ReadXlsxFile(dir.filePath(QStringLiteral("none.xlsx")));
    QCOMPARE(sheet.status, XlsxStatus::CannotOpen);
    // The system error of the failed open is kept, 2 for this missing file.
    QCOMPARE(sheet.systemError, 2);
}

QTEST_GUILESS_MAIN(TestXlsxReader)
#include "test_xlsx_reader.moc"
