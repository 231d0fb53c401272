/*
 * Turns the award list into a seven-column workbook and back, and carries prize pictures with it.
 * Export writes a header row and one text row per award, then copies each named picture into a 奖品图
 * folder beside the workbook, counting one progress step per award and checking cancel between
 * awards. Import reads each row by column, checks the fields in column order against the same
 * limits as the dialogs, and ends at the first refused row with a message and no awards. It
 * re-encodes each readable picture into the program's prize folder. Picture problems that do not
 * stop the work are collected with their sheet row number.
 */
#include "features/awards/award_workbook.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <QFile>
#include <QFileInfo>

#include "features/awards/award_rules.h"
#include "features/kit/field_check.h"
#include "features/awards/prize_pictures.h"
#include "media/picture.h"
#include "files/xlsx_book.h"
#include "files/folders.h"
#include "platform/error_codes.h"
#include "platform/permissions.h"
#include "platform/trim_text.h"

const QString kAwardWorkbookName = QStringLiteral("奖项设置.xlsx");
const QString kAwardPictureFolder = QStringLiteral("奖品图");
const QStringList kAwardWorkbookHeaders = {QStringLiteral("奖项"),   QStringLiteral("名额"),   QStringLiteral("每次抽取数"),
                                           QStringLiteral("奖品名"), QStringLiteral("奖品图"), QStringLiteral("列数"),
                                           QStringLiteral("字号")};

namespace {

// Cells longer than this count as unusable before trimming, so the per-field length tests only
// ever see at most 511 UTF-16 units.
constexpr int kMaxCellText = 511;
// Cap on the value read by AwardFontSizeFromText. The value stops growing at one million, so a
// long run of digits cannot overflow qint64 before the 16..200 clamp.
constexpr qint64 kMaxFontSizeRead = 1000000;

// Every refusal of a row starts so; the spaces widen the message box.
const QString kHead = QStringLiteral("导入失败，未导入任何奖项　　　　　　　　 \n\n");
// The same head without the padding spaces. It is used where the message goes on with a long name,
// a path or a caption.
const QString kHeadShort = QStringLiteral("导入失败，未导入任何奖项\n\n");
const QString kExportHead = QStringLiteral("- - -  导出奖项设置  - - -\n\n");


// Either code shows kPictureNotFound instead of the system text, whether the file itself or a
// folder on its path is absent.
bool IsNotFound(int code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// Tested on the raw cell, before trimming. Cells that are too long or have broken surrogate pairs
// get only the generic "有误" message of their field.
bool Unusable(const QString& cell) { return cell.size() > kMaxCellText || !cell.isValidUtf16(); }

// Example: RowMessage("奖项名为空", 5) gives the head, then the text with row 5 and the field message,
// then blank padding lines.
QString RowMessage(const QString& what, int row) {
    return kHead + QStringLiteral("Xlsx 第 %1 行，%2\n\n\n ").arg(row).arg(what);
}

// The text in what must hold %1 for the row. The offending value follows on its own line in
// quotes.
QString QuotedMessage(const QString& what, int row, const QString& value) {
    return kHead + what.arg(row) + QStringLiteral("\n\"%1\"\n\n ").arg(value);
}

// The number rule of the dialogs' integer fields, on a workbook cell.
enum class NumberCell { Ok, Empty, Invalid };
// A white-space-only cell is Empty and never reaches ReadIntInRange. This lets callers give a
// missing value its own message, or allow it as columns does, and tell it apart from a bad number.
NumberCell ReadCount(const QString& text, qint64 min, qint64 max, qint64* value) {
    if (TrimText(text).isEmpty()) return NumberCell::Empty;
    return ReadIntInRange(text, min, max, value) ? NumberCell::Ok : NumberCell::Invalid;
}

// Case is ignored. The length test refuses a name that is nothing but a suffix, such as ".png"
// alone, when ".png" is among kPictureSuffixes.
bool HasPictureSuffix(const QString& name) {
    for (const QString& suffix : kPictureSuffixes)
        if (name.endsWith(suffix, Qt::CaseInsensitive) && name.size() > suffix.size()) return true;
    return false;
}

// 0 when path can be written (made or replaced), else the Windows-style code.
int TestWritable(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // Remembers whether the file was there. Only a file this probe created is removed again. An
    // existing picture is opened without O_TRUNC, so its contents stay untouched.
    const bool existed = ::stat(native.constData(), &st) == 0;
    if (existed) RepairAccess(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    // The open's failure code becomes the result, and the import shows it through
    // PrizeFileErrorText.
    if (fd < 0) return LastErrorCode();
    ::close(fd);
    if (!existed) ::unlink(native.constData());
    return ERROR_SUCCESS;
}

// Copies one file; on failure *code is the system's code and *readSide says
// whether the source was at fault (listed) or the target (stops the copy).
enum class CopyOutcome { Copied, SourceFailed, TargetFailed, WriteFailed };
// Failures are split by side: opening or reading the source gives SourceFailed, opening the target
// gives TargetFailed, and writing or closing the target gives WriteFailed. Every failure after the
// target opened deletes the partial target.
CopyOutcome CopyFile(const QString& source, const QString& target, int* code) {
    const QByteArray from = QFile::encodeName(source);
    RepairAccess(source);
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *code = LastErrorCode();
        return CopyOutcome::SourceFailed;
    }
    const QByteArray to = QFile::encodeName(target);
    // O_TRUNC makes a same-named file from an earlier export be replaced, not overwritten with its
    // old tail kept.
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        *code = LastErrorCode();
        ::close(in);
        return CopyOutcome::TargetFailed;
    }
    CopyOutcome outcome = CopyOutcome::Copied;
    // A 64 KiB stack buffer. Each chunk read is written out completely before the next read.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        // A read interrupted by a signal is retried, not reported.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *code = LastErrorCode();
            outcome = CopyOutcome::SourceFailed;
            break;
        }
        if (n == 0) break;
        // write may accept fewer bytes than asked, so done advances until the chunk is out.
        // Example: n = 65536 with a first write of 40000 leaves 25536 for the next call.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            // A write that returns 0 with no error is reported as ERROR_DISK_FULL and ends the
            // copy instead of looping on it.
            if (w <= 0) {
                *code = w < 0 ? LastErrorCode() : ERROR_DISK_FULL;
                outcome = CopyOutcome::WriteFailed;
                break;
            }
            done += w;
        }
        // Leaves the read loop too once the inner loop has recorded a write failure.
        if (outcome != CopyOutcome::Copied) break;
    }
    ::close(in);
    // A close error counts only when nothing failed before, so the first error's code is kept.
    // close can report write errors held back until then.
    if (::close(out) != 0 && outcome == CopyOutcome::Copied) {
        *code = LastErrorCode();
        outcome = CopyOutcome::WriteFailed;
    }
    // A failed copy unlinks its target, so no partial picture is left in the export folder.
    if (outcome != CopyOutcome::Copied) ::unlink(to.constData());
    return outcome;
}

}  // namespace

// The header goes in row 0 with the header style, and award i in row i + 1, so the first award is
// spreadsheet row 2, as PictureFailure::row counts. Numbers are written as text cells.
int WriteAwardWorkbook(const QString& path, const std::vector<Award>& awards, int* systemErrno) {
    XlsxBook book(path);
    for (int c = 0; c < kAwardWorkbookHeaders.size(); ++c) book.Write(0, c, kAwardWorkbookHeaders[c], XlsxBook::kHeader);
    int row = 1;
    for (const Award& a : awards) {
        const QString cells[] = {FixedText(a.name),         QString::number(a.quota),   QString::number(a.perDraw),
                                 FixedText(a.prizeName),    FixedText(a.prizePicture), QString::number(a.columns),
                                 QString::number(a.fontSize)};
        // 7 matches the size of cells and of kAwardWorkbookHeaders.
        for (int c = 0; c < 7; ++c) book.Write(row, c, cells[c], XlsxBook::kText);
        ++row;
    }
    // Close gives the result code. The system errno is read after it, so the caller can name the
    // cause of a failed close.
    const int code = book.Close();
    if (systemErrno) *systemErrno = book.SystemErrno();
    return code;
}

// Makes exportFolder/奖品图 first, then copies each award's picture under its stored name.
// progress.done goes up once per award whether or not the award has a picture, so a full run ends
// at awards.size().
AwardWorkerResult CopyAwardPictures(const std::vector<Award>& awards, const QString& prizeFolder,
                                    const QString& exportFolder, ImportProgress& progress) {
    AwardWorkerResult result;
    const QString target = exportFolder + u'/' + kAwardPictureFolder;
    // place is the folder that holds the export folder, and shownFolder names the target relative
    // to it. Messages show the two on separate lines.
    const QString place = QFileInfo(exportFolder).absolutePath();
    const QString shownFolder = QFileInfo(exportFolder).fileName() + u'/' + kAwardPictureFolder;
    if (const int code = MakeFolder(target); code != ERROR_SUCCESS) {
        result.code = -1;
        result.message = kExportHead + QStringLiteral("中途终止，文件夹创建失败：\n%1\n%2\n( %3 )")
                                           .arg(place, shownFolder, SystemErrorText(code));
        return result;
    }
    RepairAccess(prizeFolder);
    for (std::size_t i = 0; i < awards.size(); ++i) {
        // Cancel is checked before each award. A cancelled run returns code 0, and pictures
        // already copied stay where they are.
        if (progress.cancel) {
            result.code = 0;
            return result;
        }
        const QString name = FixedText(awards[i].prizePicture);
        // Rows count from 2 because the header takes row 1: award 0 is row 2, award 3 is row 5.
        const int row = static_cast<int>(i) + 2;
        if (!name.isEmpty()) {
            int code = 0;
            switch (CopyFile(prizeFolder + u'/' + name, target + u'/' + name, &code)) {
                case CopyOutcome::Copied: break;
                // A missing or unreadable source is listed, and the loop goes on to the next
                // award.
                case CopyOutcome::SourceFailed:
                    result.failures.push_back({row, name,
                                               IsNotFound(code) ? kPictureNotFound : SystemErrorText(code)});
                    break;
                // A target that cannot be opened ends the whole copy with code -1 and a message
                // naming the row and file. Later awards are not tried.
                case CopyOutcome::TargetFailed:
                    result.code = -1;
                    result.message = kExportHead + QStringLiteral("中途终止，第 %1 行，写文件失败：\n%2\n%3\n( %4 )")
                                                       .arg(row)
                                                       .arg(place, shownFolder + u'/' + name, SystemErrorText(code));
                    return result;
                case CopyOutcome::WriteFailed:
                    result.code = -1;
                    result.message = kExportHead + QStringLiteral("中途终止，第 %1 行，写文件中途报错：\n%2\n%3\n( %4 )")
                                                       .arg(row)
                                                       .arg(place, shownFolder + u'/' + name, SystemErrorText(code));
                    return result;
            }
        }
        ++progress.done;
    }
    return result;
}

// QStringList(7) starts as seven empty strings, and each cell goes to its zero-based column. A row
// missing column B still has the name at 0 and the prize name at 3. Cells with a column outside
// 0..6 are dropped.
QStringList AwardRowTexts(const XlsxRow& row) {
    QStringList texts(7);
    for (const XlsxCell& cell : row.cells)
        if (cell.column >= 0 && cell.column < 7) texts[cell.column] = cell.text;
    return texts;
}

// Examples: " +24px" gives 24, "12" gives 16, "-5" gives 16, twelve nines stop at 1000000 and
// clamp to 200, and "abc" or "0" gives 0.
int AwardFontSizeFromText(const QString& text) {
    // A leading integer the way atoi reads one: spaces, a sign, digits.
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min(kMaxFontSizeRead, value * 10 + (text[i].unicode() - u'0'));
    if (negative) value = -value;
    return value == 0 ? 0 : static_cast<int>(std::clamp<qint64>(value, 16, 200));
}

// Makes the prize folder first, then counts the non-blank data rows, then checks each row field by
// field. Each refusal goes through fail, which empties the collected awards and failures, so the
// caller gets only the message. progress.done advances once per data row, blank rows included.
AwardWorkerResult ImportAwardRows(const std::vector<XlsxRow>& rows, const std::vector<Award>& working,
                                  const QString& workbookFolder, const QString& prizeFolder,
                                  ImportProgress& progress) {
    AwardWorkerResult result;
    // fail returns a copy of the cleared result, so "return fail(...)" both ends the import and
    // leaves no partial awards.
    auto fail = [&result](const QString& message) {
        result.code = -1;
        result.message = message;
        result.awards.clear();
        result.failures.clear();
        return result;
    };
    if (const int code = MakeFolderChain(prizeFolder); code != ERROR_SUCCESS)
        return fail(PrizeFileErrorText(kHeadShort + QStringLiteral("无法创建文件夹"), prizeFolder, code));
    RepairAccess(prizeFolder);

    // Blank means ASCII white space only: a cell of ideographic spaces is a
    // name that trims to nothing, and says so.
    auto blank = [](const QStringList& texts) {
        for (const QString& t : texts)
            for (QChar c : t)
                if (c != u' ' && (c < u'\t' || c > u'\r')) return false;
        return true;
    };
    // Counted before the loop, so the limit warning can give the workbook's number of awards even
    // when the loop stops early. Row 0 is the header and is skipped.
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (!blank(AwardRowTexts(rows[i]))) ++result.offeredRows;

    const QString sourceFolder = workbookFolder + u'/' + kAwardPictureFolder;
    bool sourceRepaired = false;
    for (std::size_t i = 1; i < rows.size(); ++i, ++progress.done) {
        if (progress.cancel) {
            // A cancel drops everything, including offeredRows, and returns code 0 so the caller
            // adds nothing. Pictures already written to prizeFolder stay.
            result = AwardWorkerResult{};
            result.code = 0;
            return result;
        }
        // r is the row number the reader recorded. Every message uses it instead of the index i.
        const int r = rows[i].number;
        const QStringList cell = AwardRowTexts(rows[i]);
        if (blank(cell)) continue;
        // The limit counts the existing list plus the awards collected so far. With 250 existing
        // and a limit of 256, the seventh non-blank row sets limitReached, and the six collected
        // awards are kept.
        if (result.awards.size() + working.size() >= static_cast<std::size_t>(kMaxAwards)) {
            result.limitReached = true;
            break;
        }
        // Name.
        if (Unusable(cell[0])) return fail(RowMessage(QStringLiteral("奖项名有误"), r));
        // Trimming comes after the raw-cell test, so the 47-character limit applies to the trimmed
        // name.
        const QString name = TrimText(cell[0]);
        if (name.isEmpty()) return fail(RowMessage(QStringLiteral("奖项名为空"), r));
        if (name.size() > kMaxAwardName)
            return fail(kHeadShort + QStringLiteral("奖项名不可超出 %1 个字，Xlsx 第 %2 行：  %3...\n\n ")
                                         .arg(kMaxAwardName)
                                         .arg(r)
                                         .arg(name.left(kMaxAwardName)));
        if (HasControlChar(name)) return fail(QuotedMessage(QStringLiteral("奖项名含不可打印字符，Xlsx 第 %1 行："), r, name));
        // For the name only the 0 result refuses here, since control characters were already
        // caught by HasControlChar.
        if (CheckNameChars(name) == 0)
            return fail(QuotedMessage(QStringLiteral("奖项名含不支持的字符，Xlsx 第 %1 行："), r, name));
        // Quota and per-draw count.
        qint64 quota = 0, perDraw = 0;
        if (Unusable(cell[1])) return fail(RowMessage(QStringLiteral("名额有误"), r));
        // Quota must lie in 1..kMaxParticipants, and per-draw in 1..kMaxBatch below. A blank cell
        // gets its own message before the range is tested.
        switch (ReadCount(cell[1], 1, kMaxParticipants, &quota)) {
            case NumberCell::Empty: return fail(RowMessage(QStringLiteral("名额为空"), r));
            case NumberCell::Invalid:
                return fail(QuotedMessage(QStringLiteral("Xlsx 第 %1 行，名额无效："), r, TrimText(cell[1])));
            case NumberCell::Ok: break;
        }
        if (Unusable(cell[2])) return fail(RowMessage(QStringLiteral("{每次抽取数} 有误"), r));
        switch (ReadCount(cell[2], 1, kMaxBatch, &perDraw)) {
            case NumberCell::Empty: return fail(RowMessage(QStringLiteral("{每次抽取数} 为空"), r));
            case NumberCell::Invalid:
                return fail(kHead + QStringLiteral("Xlsx 第 %1 行，{每次抽取数}无效 (1-%2)：\n\"%3\"\n\n ")
                                        .arg(r)
                                        .arg(kMaxBatch)
                                        .arg(TrimText(cell[2])));
            case NumberCell::Ok: break;
        }
        // Prize name.
        if (Unusable(cell[3])) return fail(RowMessage(QStringLiteral("奖品名有误"), r));
        const QString prizeName = TrimText(cell[3]);
        if (prizeName.size() > kMaxAwardName)
            return fail(kHeadShort + QStringLiteral("奖品名不可超出 %1 个字，Xlsx 第 %2 行：  %3...\n\n ")
                                         .arg(kMaxAwardName)
                                         .arg(r)
                                         .arg(prizeName.left(kMaxAwardName)));
        if (HasControlChar(prizeName))
            return fail(QuotedMessage(QStringLiteral("奖品名含不可打印字符，Xlsx 第 %1 行："), r, prizeName));
        // Picture name: a file name as written, not trimmed.
        const QString& picture = cell[4];
        if (Unusable(picture)) return fail(RowMessage(QStringLiteral("奖品图文件名有误"), r));
        // The length counts the untrimmed text, so surrounding spaces count toward the 63.
        if (picture.size() > kMaxPrizePicture)
            return fail(kHeadShort + QStringLiteral("奖品图不可超出 %1 个字，Xlsx 第 %2 行：\n%3     ...\n ")
                                         .arg(kMaxPrizePicture)
                                         .arg(r)
                                         .arg(picture.left(kMaxPrizePicture)));
        if (!picture.isEmpty()) {
            // Both refusing results of CheckNameChars are told apart here: -1 for an unprintable
            // character and 0 for an unsupported one.
            const int check = CheckNameChars(picture);
            if (check == -1)
                return fail(QuotedMessage(QStringLiteral("奖品图含不可打印字符，Xlsx 第 %1 行："), r, picture));
            if (check == 0)
                return fail(QuotedMessage(QStringLiteral("奖品图含不支持的字符，Xlsx 第 %1 行："), r, picture));
        }
        // Columns and font size.
        if (Unusable(cell[5])) return fail(RowMessage(QStringLiteral("列数有误"), r));
        qint64 columns = 0;
        // Columns may be blank or 0..15. A blank cell leaves columns at 0 and passes, and only a
        // non-blank bad value is refused.
        if (ReadCount(cell[5], 0, 15, &columns) == NumberCell::Invalid)
            return fail(QuotedMessage(QStringLiteral("Xlsx 第 %1 行，列数无效："), r, TrimText(cell[5])));
        if (Unusable(cell[6])) return fail(RowMessage(QStringLiteral("字号有误"), r));
        // The font size is never refused. Any text becomes a value through AwardFontSizeFromText.
        const int fontSize = AwardFontSizeFromText(TrimText(cell[6]));
        // Between the fields.
        if (quota < perDraw)
            return fail(kHead + QStringLiteral("要求，每次抽取数 ≤ 名额：\nXlsx 第 %1 行，名额 %2，每次抽取数 %3\n\n ")
                                    .arg(r)
                                    .arg(quota)
                                    .arg(perDraw));
        // A column count of 0 skips this test. Otherwise, per-draw 5 with 8 columns, for example,
        // is refused.
        if (columns != 0 && perDraw < columns)
            return fail(kHead + QStringLiteral("要求，列数 ≤ 每次抽取数：\nXlsx 第 %1 行，每次抽取数 %2，列数 %3\n\n ")
                                    .arg(r)
                                    .arg(perDraw)
                                    .arg(columns));
        // Reserved words are matched exactly against the trimmed name, so a name that only
        // contains one of them is accepted.
        for (const char16_t* reserved : {u"全部奖项", u"弃奖名单", u"弃奖", u"奖池剩余名单"}) {
            const QString word = QString::fromUtf16(reserved);
            if (name == word)
                return fail(kHead + QStringLiteral("奖项名不能是 \"%1\"  (Xlsx 第 %2 行)\n\n\n ").arg(word).arg(r));
        }
        // Duplicates are checked against the existing list and against rows collected earlier from
        // this same workbook.
        if (FindAward(working, name) >= 0 || FindAward(result.awards, name) >= 0)
            return fail(QuotedMessage(QStringLiteral("Xlsx 第 %1 行，此奖项已存在："), r, name));

        Award award;
        SetFixedText(award.name, name);
        award.quota = static_cast<int32_t>(quota);
        award.perDraw = static_cast<int32_t>(perDraw);
        SetFixedText(award.prizeName, prizeName);
        SetFixedText(award.prizePicture, picture);
        award.columns = static_cast<int32_t>(columns);
        award.fontSize = fontSize;

        // A bad suffix or a picture that fails to load is only listed, and the award still keeps
        // its picture name. A failure to write the re-encoded picture into prizeFolder ends the
        // whole import.
        if (!picture.isEmpty()) {
            if (!HasPictureSuffix(picture)) {
                result.failures.push_back({r, picture, QStringLiteral("图片后缀名无效")});
            } else {
                // RepairAccess runs on the source folder at most once per import, at the first
                // picture that needs loading.
                if (!sourceRepaired) RepairAccess(sourceFolder);
                sourceRepaired = true;
                Picture loaded;
                // The name comes from the sheet; it passed the file-name test
                // above, so it cannot leave the picture folder.
                if (!loaded.LoadFile(sourceFolder + u'/' + picture, false)) {
                    result.failures.push_back({r, picture, loaded.lastError});
                } else {
                    // The picture is reduced with LimitSize(700) and then re-encoded. The stored
                    // file is the new encoding, not the original bytes.
                    loaded.LimitSize(700);
                    const QString target = prizeFolder + u'/' + picture;
                    const QString caption = kHeadShort + QStringLiteral("Xlsx 第 %1 行，写文件报错").arg(r);
                    // Probes the target first, so an unwritable file stops the import with a
                    // system code before any encoding is done.
                    if (const int code = TestWritable(target); code != ERROR_SUCCESS)
                        return fail(PrizeFileErrorText(caption, target, code));
                    QByteArray bytes, format;
                    QString encoderError;
                    if (!EncodePicture(loaded, &bytes, &format, &encoderError))
                        return fail(caption + QStringLiteral("：\n%1\n( %2 )").arg(target, encoderError));
                    if (const int code = WritePictureFile(target, bytes); code != ERROR_SUCCESS)
                        return fail(PrizeFileErrorText(caption, target, code));
                }
            }
        }
        result.awards.push_back(std::move(award));
    }
    return result;
}
