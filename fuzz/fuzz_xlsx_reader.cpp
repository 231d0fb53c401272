// The award workbook reader (ReadXlsxBytes) and the import's row tests
// (ImportAwardRows) on what it reads. An input that starts like a zip is read
// as the whole file; any other input is the sheet XML (and, after a zero
// byte, the shared strings) packed uncompressed into an otherwise valid
// workbook, so mutations reach the XML parsing instead of dying in the
// deflate stream. Checked: a refused file lists no rows; a read one has rows
// in the sheet's range with cells in column order; the import either fails
// with a message and no awards or gives awards every dialog would accept.

#include <zip.h>

#include <cstring>

#include "features/awards/award_rules.h"
#include "features/awards/award_workbook.h"
#include "files/xlsx_reader.h"
#include "fuzz_program.h"

namespace {

const char kContentTypes[] =
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";
const char kRootRels[] =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
const char kWorkbook[] =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
const char kWorkbookRels[] =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";

// The parts stored (not deflated) in a zip built in memory.
QByteArray Pack(const char* sheet, std::size_t sheetSize, const char* shared, std::size_t sharedSize) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* z = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    auto add = [z](const char* name, const char* data, std::size_t size) {
        zip_source_t* s = zip_source_buffer(z, data, size, 0);
        const zip_int64_t index = zip_file_add(z, name, s, ZIP_FL_OVERWRITE);
        zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    };
    add("[Content_Types].xml", kContentTypes, sizeof kContentTypes - 1);
    add("_rels/.rels", kRootRels, sizeof kRootRels - 1);
    add("xl/workbook.xml", kWorkbook, sizeof kWorkbook - 1);
    add("xl/_rels/workbook.xml.rels", kWorkbookRels, sizeof kWorkbookRels - 1);
    add("xl/worksheets/sheet1.xml", sheet, sheetSize);
    add("xl/sharedStrings.xml", shared, sharedSize);
    QByteArray bytes;
    if (zip_close(z) == 0 && zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        bytes.resize(static_cast<qsizetype>(zip_source_tell(buffer)));
        zip_source_seek(buffer, 0, SEEK_SET);
        zip_source_read(buffer, bytes.data(), static_cast<zip_uint64_t>(bytes.size()));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Program();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Application& app = fuzz::Program();
    const char* text = reinterpret_cast<const char*>(data);
    QByteArray file;
    if (size >= 4 && std::memcmp(data, "PK\x03\x04", 4) == 0) {
        file = QByteArray(text, static_cast<qsizetype>(size));
    } else {
        const void* zero = std::memchr(data, 0, size);
        const std::size_t sheetSize = zero ? static_cast<std::size_t>(static_cast<const uint8_t*>(zero) - data) : size;
        const std::size_t rest = zero ? size - sheetSize - 1 : 0;
        file = Pack(text, sheetSize, text + sheetSize + (zero ? 1 : 0), rest);
    }
    // Caps low enough to keep runs fast; the same checks stop a bomb at any cap.
    XlsxLimits limits;
    limits.maxPartBytes = 4 << 20;
    limits.maxTotalBytes = 8 << 20;
    const XlsxSheet sheet = ReadXlsxBytes(file, limits);
    if (sheet.status != XlsxStatus::Ok) {
        FUZZ_CHECK(sheet.rows.empty());
        FUZZ_CHECK(!sheet.detail.isEmpty());
        return 0;
    }
    for (const XlsxRow& row : sheet.rows) {
        FUZZ_CHECK(row.number >= 1 && row.number <= 1048576);
        FUZZ_CHECK(!row.cells.empty());
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            FUZZ_CHECK(row.cells[i].column >= 0 && row.cells[i].column < 16384);
            FUZZ_CHECK(i == 0 || row.cells[i - 1].column < row.cells[i].column);
        }
    }

    std::vector<Award> working(1);
    SetFixedText(working[0].name, QStringLiteral("Existing"));
    working[0].quota = 1;
    ImportProgress progress;
    const AwardWorkerResult result =
        ImportAwardRows(sheet.rows, working, app.paths.programFolder, app.paths.prizePictures, progress);
    if (result.code != 1) {
        FUZZ_CHECK(result.code == -1 && !result.message.isEmpty() && result.awards.empty());
        return 0;
    }
    FUZZ_CHECK(result.awards.size() + working.size() <= static_cast<std::size_t>(kMaxAwards));
    for (const Award& a : result.awards) {
        const QString name = FixedText(a.name);
        FUZZ_CHECK(!name.isEmpty() && name.size() <= kMaxAwardName && CheckNameChars(name) == 1);
        FUZZ_CHECK(a.quota >= 1 && a.quota <= kMaxParticipants && a.perDraw >= 1 && a.perDraw <= kMaxBatch);
        FUZZ_CHECK(a.perDraw <= a.quota);
        FUZZ_CHECK(a.columns >= 0 && a.columns <= 15 && (a.columns == 0 || a.columns <= a.perDraw));
        FUZZ_CHECK(a.fontSize == 0 || (a.fontSize >= 16 && a.fontSize <= 200));
        FUZZ_CHECK(FindAward(working, name) < 0);
        const QString picture = FixedText(a.prizePicture);
        FUZZ_CHECK(picture.isEmpty() || CheckNameChars(picture) == 1);
    }
    return 0;
}
