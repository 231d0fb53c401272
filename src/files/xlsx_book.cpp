/*
 * XlsxBook writes one worksheet through libxlsxwriter with three cell formats and remembers how
 * wide long QString cells are. At Close it sets those column widths before writing the file, and a
 * failed close deletes the partial file. XlsxErrorText turns Close's code, and the errno it kept,
 * into a message.
 */
#include "files/xlsx_book.h"

#include <xlsxwriter.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr uint32_t kHeaderFill = 0xD2E9FF;
constexpr uint32_t kHeaderBorder = 0x46A3FF;
// Spreadsheets open columns about eight cells wide; wider than this a column
// would push the rest off the page.
constexpr int kDefaultWidth = 8;
constexpr int kWidestColumn = 60;

const char* const kErrorTexts[] = {
    nullptr,
    "Failed to malloc required memory.",
    "Error creating xlsx. Usually a permissions error.",
    "Error encountered when creating a tmpfile.",
    "Error reading a tmpfile.",
    "Zip generic error ZIP_ERRNO.",
    "Zip error ZIP_PARAMERROR.",
    "Zip error ZIP_BADZIPFILE.",
    "Zip error ZIP_INTERNALERROR.",
    "File or zip error when adding sub file.",
    "Unknown zip error when closing xlsx file.",
    "Feature is not currently supported.",
    "NULL function parameter ignored.",
    "Function parameter validation error.",
};

}  // namespace

QString XlsxErrorText(int code, int systemErrno) {
    // Codes 1 to 13 index the table; 0 and every other value get the generic text with the number.
    QString text = code >= 1 && code <= 13 ? QString::fromLatin1(kErrorTexts[code])
                                           : QStringLiteral("Error code %1.").arg(code);
    if (systemErrno != 0) text += u' ' + QString::fromLocal8Bit(std::strerror(systemErrno));
    return text;
}

XlsxBook::XlsxBook(const QString& path) : path_(path) {
    book_ = workbook_new(QFile::encodeName(path).constData());
    // A failed workbook_new leaves book_ and sheet_ null: every write is skipped, and Close
    // reports the memory error.
    if (!book_) return;
    sheet_ = workbook_add_worksheet(book_, nullptr);
    for (auto& f : formats_) f = workbook_add_format(book_);
    lxw_format* header = formats_[kHeader];
    format_set_align(header, LXW_ALIGN_CENTER);
    format_set_bold(header);
    format_set_bg_color(header, kHeaderFill);
    format_set_border(header, LXW_BORDER_THIN);
    format_set_border_color(header, kHeaderBorder);
    format_set_align(formats_[kText], LXW_ALIGN_LEFT);
    format_set_align(formats_[kNumber], LXW_ALIGN_RIGHT);
}

XlsxBook::~XlsxBook() {
    // A book never closed writes nothing.
    if (book_) lxw_workbook_free(book_);
}

lxw_format* XlsxBook::FormatOf(Format format) const { return formats_[format]; }

void XlsxBook::Measure(int column, const QString& text) {
    int cells = 0;
    // Characters at U+1100 and above count as two cells. Example: "ab" plus two CJK characters is
    // 6 cells, within the default 8, so nothing is recorded.
    for (QChar ch : text) cells += ch.unicode() >= 0x1100 && !ch.isLowSurrogate() ? 2 : 1;
    if (cells <= kDefaultWidth) return;
    // widths_ grows to reach the column; a 0 entry keeps that column at the default width.
    if (std::size_t(column) >= widths_.size()) widths_.resize(std::size_t(column) + 1, 0);
    widths_[std::size_t(column)] = std::max(widths_[std::size_t(column)], cells);
}

void XlsxBook::Write(int row, int column, const QString& text, Format format) {
    if (!sheet_) return;
    Measure(column, text);
    // Three bytes per UTF-16 unit covers the UTF-8 of any text, plus one for the terminator
    // written after it.
    utf8_.resize(text.size() * 3 + 1);
    char* end = encoder_.appendToBuffer(utf8_.data(), text);
    *end = 0;
    worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), utf8_.constData(),
                           FormatOf(format));
}

// Unlike the QString overload, this one is not measured (nor is Merge), so it never widens its
// column.
void XlsxBook::Write(int row, int column, const char* utf8, Format format) {
    if (sheet_)
        worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), utf8, FormatOf(format));
}

void XlsxBook::WriteNumber(int row, int column, double value, Format format) {
    if (sheet_)
        worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), value, FormatOf(format));
}

void XlsxBook::Merge(int row, int firstColumn, int lastColumn, const QString& text, Format format) {
    if (!sheet_) return;
    const QByteArray utf8 = text.toUtf8();
    worksheet_merge_range(sheet_, lxw_row_t(row), lxw_col_t(firstColumn), lxw_row_t(row),
                          lxw_col_t(lastColumn), utf8.constData(), FormatOf(format));
}

int XlsxBook::Close() {
    if (!book_) return LXW_ERROR_MEMORY_MALLOC_FAILED;
    // Two cells of margin, capped at 60: a 20-cell text gives 22, a 70-cell text 60.
    for (std::size_t c = 0; c < widths_.size(); ++c)
        if (widths_[c] > 0)
            worksheet_set_column(sheet_, lxw_col_t(c), lxw_col_t(c),
                                 std::min(widths_[c] + 2, kWidestColumn), nullptr);
    // Cleared first so that errno afterwards can only come from workbook_close.
    errno = 0;
    // workbook_close frees the workbook, so book_ is nulled here and the destructor does not free
    // it again.
    const lxw_error error = workbook_close(std::exchange(book_, nullptr));
    // Only the errors of file and zip writes carry a system cause.
    const bool fromTheSystem = error == LXW_ERROR_CREATING_XLSX_FILE || error == LXW_ERROR_CREATING_TMPFILE ||
                               error == LXW_ERROR_READING_TMPFILE || error == LXW_ERROR_ZIP_FILE_OPERATION ||
                               error == LXW_ERROR_ZIP_FILE_ADD || error == LXW_ERROR_ZIP_CLOSE;
    systemErrno_ = fromTheSystem ? errno : 0;
    sheet_ = nullptr;
    // The file is removed on any error, so a failed export leaves no partial book behind.
    if (error != LXW_NO_ERROR) QFile::remove(path_);
    return int(error);
}
