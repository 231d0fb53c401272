/*
 * Reads the first worksheet of an xlsx workbook into rows of text cells, either from a file or
 * from bytes already in memory. ReadXlsxFile loads the file under the size cap and hands the bytes
 * to ReadXlsxBytes. ReadXlsxBytes opens them as a zip through Archive and follows the relationship
 * parts from the package root to the workbook, its first sheet, the shared strings and the styles.
 * Archive counts every unpacked byte against the limits, and ResolvePart keeps each part name
 * inside the archive. ParseSheet turns each cell into text, looks up shared strings, and shows
 * numbers whose style marks a date or time in ISO form. Any failure gives an Invalid sheet with a
 * detail and no rows.
 */
#include "files/xlsx_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>

#include <QDate>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <cmath>
#include <memory>

#include "platform/error_codes.h"

namespace {

// ParseSheet checks row numbers against this; a row numbered 0 or above this makes the whole sheet
// invalid.
constexpr int kMaxSheetRows = 1048576;  // what the format allows
// Cell references at or past this column reject the sheet. The caller's maxColumns is clamped to
// this value, so it also bounds which columns are kept.
constexpr int kMaxSheetColumns = 16384;

struct ZipCloser {
    // zip_discard closes the archive without writing anything back, which matches the read-only
    // open.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The open archive and what has been unpacked from it so far.
class Archive {
public:
    // The source is created with freep 0, so libzip never frees the bytes. The bytes and the
    // limits are both held by reference, and the caller must keep both alive while the Archive is
    // in use.
    Archive(const QByteArray& bytes, const XlsxLimits& limits, QString* error) : limits_(limits) {
        zip_error_t ze;
        zip_error_init(&ze);
        zip_source_t* source = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &ze);
        if (source) {
            zip.reset(zip_open_from_source(source, ZIP_RDONLY, &ze));
            // When zip_open_from_source fails, the source stays with the caller, so it is freed
            // here. On success the archive owns the source, and ZipCloser releases both.
            if (!zip) zip_source_free(source);
        }
        // On failure zip stays empty, which ReadXlsxBytes checks. An archive with more entries
        // than maxEntries is also dropped here, before any part is read.
        if (!zip) {
            *error = QStringLiteral("not a zip archive (%1)").arg(QString::fromUtf8(zip_error_strerror(&ze)));
        } else if (zip_get_num_entries(zip.get(), 0) > limits.maxEntries) {
            *error = QStringLiteral("too many entries");
            zip.reset();
        }
        zip_error_fini(&ze);
    }

    bool Has(const QString& name) const {
        // The lookup ignores case, as Read does, so "XL/Workbook.xml" finds "xl/workbook.xml".
        return zip && zip_name_locate(zip.get(), name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }

    // One part, unpacked. False when it is missing, damaged or over a cap.
    bool Read(const QString& name, QByteArray* out, QString* error) {
        // out is emptied first so that every failure path leaves it empty. The over-cap path
        // clears it again after earlier chunks were appended.
        out->clear();
        const zip_int64_t index = zip_name_locate(zip.get(), name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0) {
            *error = QStringLiteral("no part %1").arg(name);
            return false;
        }
        std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(index), 0));
        if (!file) {
            *error = QStringLiteral("cannot open part %1").arg(name);
            return false;
        }
        // The sizes in the directory are the writer's word; count what comes out.
        char chunk[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
            if (n < 0) {
                *error = QStringLiteral("damaged part %1").arg(name);
                return false;
            }
            if (n == 0) break;
            // total_ adds up across every Read on this Archive, so maxTotalBytes caps all parts
            // together while maxPartBytes caps this one. Both checks run before the append, so out
            // never holds more than the cap. A part whose output crosses the cap fails at the
            // chunk that crosses it.
            total_ += n;
            if (out->size() + n > limits_.maxPartBytes || total_ > limits_.maxTotalBytes) {
                *error = QStringLiteral("part %1 unpacks too large").arg(name);
                out->clear();
                return false;
            }
            out->append(chunk, static_cast<qsizetype>(n));
        }
        return true;
    }

    std::unique_ptr<zip_t, ZipCloser> zip;

private:
    // This is a reference, so the XlsxLimits given to the constructor must outlive the Archive.
    const XlsxLimits& limits_;
    qint64 total_ = 0;
};

// A part name resolved against the folder of the part that names it, inside
// the archive only: ".." never climbs above its root.
QString ResolvePart(const QString& baseFolder, QString target) {
    // Backslashes count as separators. A target that starts with '/' counts from the archive root
    // and ignores baseFolder. Examples: base "xl" with "worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml"; "/xl/styles.xml" gives "xl/styles.xml"; "../../x" from "xl"
    // returns an empty string, which names no part.
    target.replace(u'\\', u'/');
    QStringList parts;
    if (!target.startsWith(u'/')) parts = baseFolder.split(u'/', Qt::SkipEmptyParts);
    for (const QString& piece : target.split(u'/', Qt::SkipEmptyParts)) {
        if (piece == u"..") {
            if (parts.isEmpty()) return QString();
            parts.removeLast();
        } else if (piece != u".") {
            parts << piece;
        }
    }
    return parts.join(u'/');
}

// Returns the folder without its trailing slash, or an empty string for a part at the archive
// root.
QString FolderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// Returns the relationship part that belongs to a part. For example, "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels", and "book.xml" gives "_rels/book.xml.rels".
QString RelsOf(const QString& part) {
    const QString folder = FolderOf(part);
    const QString name = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + name + QStringLiteral(".rels");
}

struct Relationship {
    QString type;  // the last segment of the type URI ("worksheet", "sharedStrings"...)
    QString target;
};

// Relationships are keyed by Id, and a repeated Id keeps the later entry because QHash::insert
// replaces. Any XML error discards them all, so a damaged rels part reads like one with no
// relationships.
QHash<QString, Relationship> ParseRels(const QByteArray& xml) {
    QHash<QString, Relationship> rels;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"Relationship") {
            const auto a = reader.attributes();
            const QString type = a.value(QStringLiteral("Type")).toString();
            rels.insert(a.value(QStringLiteral("Id")).toString(),
                        {type.mid(type.lastIndexOf(u'/') + 1), a.value(QStringLiteral("Target")).toString()});
        }
        if (reader.hasError()) return {};
    }
    return rels;
}

// Returns the target of a relationship whose type's last segment matches, or an empty string when
// none does.
QString TargetOfType(const QHash<QString, Relationship>& rels, QStringView type) {
    for (const Relationship& r : rels)
        if (r.type == type) return r.target;
    return {};
}

// The text of a string item or an inline string: its own <t> or the <t> of
// every rich-text run, without the phonetic runs (<rPh>).
bool ReadStringItem(QXmlStreamReader& reader, QString* text) {
    const QStringView end = reader.name();
    // name() is a view into the reader's data, and the next readNext may change it, so it is
    // copied first. The item ends at the end tag that carries the same name as its start tag (si
    // or is).
    const QString endName = end.toString();
    text->clear();
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == endName) return true;
        if (!reader.isStartElement()) continue;
        // Phonetic elements are skipped whole, so their <t> children never join the text.
        // Rich-text runs are not skipped, so each run's <t> is appended in order.
        if (reader.name() == u"rPh" || reader.name() == u"phoneticPr") {
            reader.skipCurrentElement();
        } else if (reader.name() == u"t") {
            *text += reader.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    // This is reached only when no matching end tag came; it succeeds only if the reader stopped
    // without an error.
    return !reader.hasError();
}

// Number formats that show a date or a time (the built-in ids, or a custom
// code with date or time letters outside quotes and brackets).
enum class NumberKind { Plain, Date, Time };

NumberKind KindOfFormatCode(const QString& code) {
    // A quote toggles literal text, a backslash skips the next character, and anything inside
    // brackets is ignored. y or d mark a date, h or s mark a time, and m counts as a month only
    // when no h or s came before it. Examples: "h:mm" gives Time, "yyyy-mm-dd" gives Date, and
    // "[Red]0.00" gives Plain because the d inside the brackets is skipped.
    bool inQuote = false, inBracket = false, date = false, time = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == u'"') inQuote = !inQuote;
        else if (inQuote) continue;
        else if (c == u'\\' ) ++i;
        else if (c == u'[') inBracket = true;
        else if (c == u']') inBracket = false;
        else if (inBracket) continue;
        else if (c == u'y' || c == u'd') date = true;
        else if (c == u'h' || c == u's') time = true;
        else if (c == u'm') date = date || !time;  // minutes when after hours
    }
    // A code with both date and time letters counts as Date; DateText then adds the time whenever
    // the fraction is not zero.
    return date ? NumberKind::Date : time ? NumberKind::Time : NumberKind::Plain;
}

NumberKind KindOfBuiltinFormat(int id) {
    // Used only for ids without a custom numFmt. These ranges count as date or time, and every
    // other id counts as Plain.
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return NumberKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return NumberKind::Time;
    return NumberKind::Plain;
}

// The kind of number each cell style shows, by style index.
std::vector<NumberKind> ParseStyles(const QByteArray& xml) {
    // Only xf elements inside cellXfs are counted, in order, so the vector index is the style
    // index in a cell's s attribute. A custom numFmt overrides the built-in of the same id, but
    // only if it appears before the xf that uses it. At most 65536 styles are kept. An XML error
    // simply ends the loop with what was collected so far.
    QHash<int, NumberKind> custom;
    std::vector<NumberKind> kinds;
    QXmlStreamReader reader(xml);
    bool inCellXfs = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == u"cellXfs") inCellXfs = false;
        if (!reader.isStartElement()) continue;
        const auto a = reader.attributes();
        if (reader.name() == u"numFmt") {
            custom.insert(a.value(QStringLiteral("numFmtId")).toInt(),
                          KindOfFormatCode(a.value(QStringLiteral("formatCode")).toString()));
        } else if (reader.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (inCellXfs && reader.name() == u"xf" && kinds.size() < 65536) {
            const int id = a.value(QStringLiteral("numFmtId")).toInt();
            kinds.push_back(custom.contains(id) ? custom.value(id) : KindOfBuiltinFormat(id));
        }
    }
    return kinds;  // a damaged styles part only costs the date display
}

QString NumberText(double value) {
    // Whole values below 1e15 in magnitude print as integers, so 42.0 gives "42". Other values use
    // 15 significant digits, so 0.1 gives "0.1". NaN and infinity give empty text.
    if (!std::isfinite(value)) return QString();
    if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

// A date serial as the sheet shows it, in ISO form.
QString DateText(double serial, NumberKind kind, bool base1904) {
    // Negative, non-finite or too-large serials fall back to the plain number. The integer part
    // counts days, and the fraction is rounded to whole seconds: 0.5 gives 43200, shown as
    // 12:00:00. In the 1900 system, serial 60 and later move back one day: 59 gives 1900-02-28 and
    // 61 gives 1900-03-01. In the 1904 system, serial 0 is 1904-01-01.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466) return NumberText(serial);
    double days = std::floor(serial);
    const qint64 seconds = std::llround((serial - days) * 86400.0);
    QDate date;
    if (base1904) date = QDate(1904, 1, 1).addDays(static_cast<qint64>(days));
    else date = QDate(1899, 12, 31).addDays(static_cast<qint64>(days) - (days >= 60 ? 1 : 0));  // 1900 is no leap year
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600 % 24, 2, 10, QChar(u'0'))
                             .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
                             .arg(seconds % 60, 2, 10, QChar(u'0'));
    // A Time style shows only the clock. A date shows the day alone when the seconds round to
    // zero; otherwise it shows the day, a space and the time.
    if (kind == NumberKind::Time) return time;
    const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
    return seconds == 0 ? day : day + u' ' + time;
}

// shared and styles point into locals of ReadXlsxBytes, which must outlive the parse.
struct SheetContext {
    const std::vector<QString>* shared;
    const std::vector<NumberKind>* styles;
    bool base1904 = false;
    int maxColumns = kMaxSheetColumns;
};

// One bad reference, shared index, number or cell order rejects the whole sheet. sheet->detail
// says why, and ReadXlsxBytes then drops any rows.
bool ParseSheet(const QByteArray& xml, const SheetContext& context, XlsxSheet* sheet) {
    QXmlStreamReader reader(xml);
    int rowNumber = 0;
    XlsxRow row;
    // endRow runs at </row>, at the next <row> and at the end. It resets row after moving it, so a
    // row is never stored twice, and a row with no kept cell is never stored.
    auto endRow = [&] {
        if (!row.cells.empty()) sheet->rows.push_back(std::move(row));
        row = XlsxRow{};
    };
    int column = -1;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == u"row") endRow();
        if (!reader.isStartElement()) continue;
        if (reader.name() == u"row") {
            endRow();
            const QStringView r = reader.attributes().value(QStringLiteral("r"));
            // A row without r continues from the previous number: r="3" followed by a row with no
            // r gives 4.
            rowNumber = r.isEmpty() ? rowNumber + 1 : r.toInt();
            if (rowNumber < 1 || rowNumber > kMaxSheetRows) {
                sheet->detail = QStringLiteral("row number out of range");
                return false;
            }
            row.number = rowNumber;
            column = -1;
        } else if (reader.name() == u"c") {
            if (row.number == 0) {
                sheet->detail = QStringLiteral("cell outside a row");
                return false;
            }
            const auto a = reader.attributes();
            const QStringView ref = a.value(QStringLiteral("r"));
            // A cell without r takes the next column, and the column is reset to -1 at each row,
            // so the first such cell is A. For example, "C5" gives 2, and a following cell without
            // r gives 3.
            column = ref.isEmpty() ? column + 1 : XlsxColumnOf(ref);
            if (column < 0 || column >= kMaxSheetColumns) {
                sheet->detail = QStringLiteral("bad cell reference");
                return false;
            }
            const QString type = a.value(QStringLiteral("t")).toString();
            const int style = a.value(QStringLiteral("s")).toInt();
            QString value;
            bool hasValue = false;
            QString inlineText;
            bool hasInline = false;
            // Reads up to the cell's end tag: v holds the raw value, is holds an inline string,
            // and anything else is skipped whole.
            while (!reader.atEnd()) {
                reader.readNext();
                if (reader.isEndElement() && reader.name() == u"c") break;
                if (!reader.isStartElement()) continue;
                if (reader.name() == u"v") {
                    value = reader.readElementText(QXmlStreamReader::SkipChildElements);
                    hasValue = true;
                } else if (reader.name() == u"is") {
                    if (!ReadStringItem(reader, &inlineText)) break;
                    hasInline = true;
                } else {
                    reader.skipCurrentElement();  // formulas and extensions
                }
            }
            // This only leaves the loop; the XML error is reported after it.
            if (reader.hasError()) break;
            // Cells at or past maxColumns are read to their end, so the reader stays in step, and
            // then they are dropped without the order check.
            if (column >= context.maxColumns) continue;
            XlsxCell cell{column, {}};
            if (type == u"inlineStr") {
                if (!hasInline) continue;
                cell.text = inlineText;
            } else if (!hasValue) {
                continue;  // a blank (formatted) cell
            } else if (type == u"s") {
                bool ok = false;
                const qint64 index = value.trimmed().toLongLong(&ok);
                // The index must be a non-negative integer below the number of shared strings.
                if (!ok || index < 0 || index >= static_cast<qint64>(context.shared->size())) {
                    sheet->detail = QStringLiteral("shared string index out of range");
                    return false;
                }
                cell.text = (*context.shared)[static_cast<std::size_t>(index)];
            } else if (type == u"b") {
                // Only "1" gives TRUE; any other value gives FALSE.
                cell.text = value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type == u"str" || type == u"e" || type == u"d") {
                // These types keep the value text exactly as written.
                cell.text = value;
            } else {
                // A cell with no t, or with any other type, is read as a number.
                bool ok = false;
                const double number = value.trimmed().toDouble(&ok);
                if (!ok) {
                    sheet->detail = QStringLiteral("bad number");
                    return false;
                }
                // A missing s attribute reads as 0, so the cell takes style 0's kind. An index
                // past the end of the style list counts as Plain.
                const NumberKind kind = style >= 0 && static_cast<std::size_t>(style) < context.styles->size()
                                            ? (*context.styles)[static_cast<std::size_t>(style)]
                                            : NumberKind::Plain;
                cell.text = kind == NumberKind::Plain ? NumberText(number) : DateText(number, kind, context.base1904);
            }
            // Columns must rise strictly within a row: a repeated column, or C after D, rejects
            // the sheet.
            if (!row.cells.empty() && row.cells.back().column >= cell.column) {
                sheet->detail = QStringLiteral("cells out of order");
                return false;
            }
            row.cells.push_back(std::move(cell));
        }
    }
    if (reader.hasError()) {
        sheet->detail = QStringLiteral("sheet XML: %1").arg(reader.errorString());
        return false;
    }
    endRow();
    return true;
}

// Each si becomes one entry, in order, so an entry's index is the number a type-s cell stores. The
// cap is checked before each item, so with a cap of 2 the third si fails. A failed ReadStringItem
// breaks the loop, and the XML error is reported below.
bool ParseSharedStrings(const QByteArray& xml, qint64 cap, std::vector<QString>* out, QString* error) {
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != u"si") continue;
        if (static_cast<qint64>(out->size()) >= cap) {
            *error = QStringLiteral("too many shared strings");
            return false;
        }
        QString text;
        if (!ReadStringItem(reader, &text)) break;
        out->push_back(std::move(text));
    }
    if (reader.hasError()) {
        *error = QStringLiteral("shared strings XML: %1").arg(reader.errorString());
        return false;
    }
    return true;
}

}  // namespace

int XlsxColumnOf(QStringView reference) {
    // Reads letters from the start, ignoring case, and stops at the first other character. It
    // counts in base 26 with A as 1 and subtracts one at the end. For example, "AB12" gives A=1,
    // then 1*26+2=28, so the result is 27, and "XFD" gives 16383, the last column below
    // kMaxSheetColumns. More than three letters, or no leading letter, gives -1.
    int column = 0, letters = 0;
    for (QChar c : reference) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z') break;
        if (++letters > 3) return -1;
        column = column * 26 + (u - u'A' + 1);
    }
    return letters == 0 ? -1 : column - 1;
}

XlsxSheet ReadXlsxBytes(const QByteArray& bytes, const XlsxLimits& limits) {
    XlsxSheet sheet;
    // invalid clears the rows and returns a copy of sheet, so rows from a partly parsed sheet
    // never reach the caller.
    auto invalid = [&sheet](const QString& why) {
        sheet.status = XlsxStatus::Invalid;
        sheet.detail = why;
        sheet.rows.clear();
        return sheet;
    };
    // Applies the same packed-size cap as ReadXlsxFile, for bytes passed in directly.
    if (bytes.size() > limits.maxFileBytes) return invalid(QStringLiteral("file too large"));
    QString error;
    Archive archive(bytes, limits, &error);
    if (!archive.zip) return invalid(error);

    QByteArray xml;
    // The workbook part comes from the root relationship of type officeDocument. It stays
    // xl/workbook.xml when the root rels part is missing or names no such target.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (archive.Has(QStringLiteral("_rels/.rels"))) {
        if (!archive.Read(QStringLiteral("_rels/.rels"), &xml, &error)) return invalid(error);
        const QString target = TargetOfType(ParseRels(xml), u"officeDocument");
        if (!target.isEmpty()) workbookPart = ResolvePart(QString(), target);
    }
    if (!archive.Read(workbookPart, &xml, &error)) return invalid(error);
    QString sheetId;
    bool base1904 = false;
    {
        QXmlStreamReader reader(xml);
        // The scan stops at the first sheet element, so only the first sheet is read, and only a
        // workbookPr before it sets the date base. The relationship id is taken from the attribute
        // named id in any namespace.
        while (!reader.atEnd() && sheetId.isEmpty()) {
            reader.readNext();
            if (!reader.isStartElement()) continue;
            if (reader.name() == u"workbookPr") {
                const QStringView v = reader.attributes().value(QStringLiteral("date1904"));
                base1904 = v == u"1" || v == u"true";
            } else if (reader.name() == u"sheet") {
                for (const QXmlStreamAttribute& a : reader.attributes())
                    if (a.name() == u"id" && !a.namespaceUri().isEmpty()) sheetId = a.value().toString();
                if (sheetId.isEmpty()) return invalid(QStringLiteral("sheet without a relationship"));
            }
        }
        if (reader.hasError()) return invalid(QStringLiteral("workbook XML: %1").arg(reader.errorString()));
    }
    if (sheetId.isEmpty()) return invalid(QStringLiteral("no worksheet"));

    // The workbook's own relationships, such as "xl/_rels/workbook.xml.rels", are required because
    // the sheet can only be found through them.
    const QString rels = RelsOf(workbookPart);
    if (!archive.Read(rels, &xml, &error)) return invalid(error);
    const QHash<QString, Relationship> relations = ParseRels(xml);
    const QString folder = FolderOf(workbookPart);
    // An unknown id yields an empty type and fails the worksheet check below, as does a
    // relationship of any other type.
    const QString sheetPart = ResolvePart(folder, relations.value(sheetId).target);
    if (sheetPart.isEmpty() || relations.value(sheetId).type != u"worksheet")
        return invalid(QStringLiteral("first sheet is not a worksheet"));

    std::vector<QString> shared;
    // Shared strings are required once the workbook names them, so a missing or unreadable part
    // makes the file invalid. Styles are optional: a missing styles part leaves styles empty, and
    // every number is then shown Plain.
    const QString sharedTarget = TargetOfType(relations, u"sharedStrings");
    if (!sharedTarget.isEmpty()) {
        const QString part = ResolvePart(folder, sharedTarget);
        if (part.isEmpty() || !archive.Read(part, &xml, &error)) return invalid(error.isEmpty() ? QStringLiteral("shared strings") : error);
        if (!ParseSharedStrings(xml, limits.maxSharedStrings, &shared, &error)) return invalid(error);
    }
    std::vector<NumberKind> styles;
    const QString stylesTarget = TargetOfType(relations, u"styles");
    if (!stylesTarget.isEmpty()) {
        const QString part = ResolvePart(folder, stylesTarget);
        if (!part.isEmpty() && archive.Has(part)) {
            if (!archive.Read(part, &xml, &error)) return invalid(error);
            styles = ParseStyles(xml);
        }
    }
    if (!archive.Read(sheetPart, &xml, &error)) return invalid(error);
    // maxColumns is clamped to 0..kMaxSheetColumns. With 0 no cell is kept, and the sheet comes
    // back Ok with no rows.
    const SheetContext context{&shared, &styles, base1904, std::clamp(limits.maxColumns, 0, kMaxSheetColumns)};
    if (!ParseSheet(xml, context, &sheet)) return invalid(sheet.detail);
    sheet.status = XlsxStatus::Ok;
    return sheet;
}

XlsxSheet ReadXlsxFile(const QString& path, const XlsxLimits& limits) {
    XlsxSheet sheet;
    auto cannotOpen = [&sheet] {
        sheet.status = XlsxStatus::CannotOpen;
        sheet.systemError = LastErrorCode();
        return sheet;
    };
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // cannotOpen stores the status and the system error code taken right after the failing call.
    if (fd < 0) return cannotOpen();
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The error is captured before ::close, so anything close does to errno cannot replace it.
        XlsxSheet failed = cannotOpen();
        ::close(fd);
        return failed;
    }
    // A file already over the cap is refused by its stat size without being read. Its status stays
    // at the default Invalid, and the detail says why.
    if (st.st_size > limits.maxFileBytes) {
        ::close(fd);
        sheet.detail = QStringLiteral("file too large");
        return sheet;
    }
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // An interrupted read is retried instead of being reported as an open failure.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            XlsxSheet failed = cannotOpen();
            ::close(fd);
            return failed;
        }
        if (n == 0) break;
        if (bytes.size() + n > limits.maxFileBytes) {  // grew while we read
            ::close(fd);
            sheet.detail = QStringLiteral("file too large");
            return sheet;
        }
        bytes.append(chunk, n);
    }
    ::close(fd);
    // Only the bytes are passed on, so the same caps are checked again in ReadXlsxBytes.
    return ReadXlsxBytes(bytes, limits);
}
