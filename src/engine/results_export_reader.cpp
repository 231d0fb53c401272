/*
 * Reads a results export back into winner texts per award and the fingerprint it printed, from
 * either an .xlsx workbook or a text file. Workbook rows after the header carry the award in
 * column 0 and the winner's text in the later columns. Text files are decoded, split into lines,
 * and scanned for award headers, each followed by a dashed separator and as many winner lines as
 * the header counts. The result's read flag is set whenever the file could be opened, even if no
 * award was found.
 */
#include "engine/results_export_reader.h"

#include <QFile>
#include <QRegularExpression>

#include "files/xlsx_reader.h"

// The marker of the fingerprint: in the workbook it fills column 0 of its row, in the text form it
// starts a line followed by a full-width colon and a space.
QString FingerprintLabel() { return QStringLiteral("抽奖记录指纹"); }

ExportedWinners ReadResultsExport(const QString& path) {
    ExportedWinners out;
    const QString label = FingerprintLabel();
    if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        const XlsxSheet sheet = ReadXlsxFile(path);
        if (sheet.status != XlsxStatus::Ok) {
            out.error = QStringLiteral("cannot read the workbook %1").arg(path);
            return out;
        }
        for (const XlsxRow& row : sheet.rows) {
            if (row.number == 1) continue;  // the header
            QString award, name;
            // Column 1 counts only on the fingerprint row, and only if column 0 came before it in
            // the row's cells; column 2 is never read; columns 3 and up are joined with no
            // separator.
            for (const XlsxCell& cell : row.cells) {
                if (cell.column == 0)
                    award = cell.text;
                else if (cell.column == 1 && award == label)
                    name = cell.text;
                else if (cell.column >= 3)
                    name += cell.text;
            }
            // A row with an empty award column is skipped; any other row adds one winner text,
            // possibly empty, to its award.
            if (award == label)
                out.fingerprint = name.trimmed();
            else if (!award.isEmpty())
                AwardTextsOf(out.winners, award) << name;
        }
        out.read = true;
        return out;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return out;
    }
    QByteArray bytes = f.readAll();
    QString text;
    // A UTF-16 little-endian byte-order mark selects UTF-16 decoding of the bytes after it, and
    // the halving drops an odd trailing byte; anything else is read as UTF-8.
    if (bytes.startsWith("\xff\xfe"))
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2);
    else
        text = QString::fromUtf8(bytes);
    // Lines are split on CRLF only, so a file with bare LF line ends comes through as one line
    // with no award headers.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // A header is a name, a full-width colon and a space, a digit count followed by 名, and
    // optionally a full-width comma with more text; "一等奖： 3名，…" gives the name 一等奖 and the count
    // 3.
    static const QRegularExpression header(QStringLiteral("^(.+)： (\\d+)名(，.*)?$"));
    const QString separator(64, u'-');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(label + QStringLiteral("： "))) {
            out.fingerprint = lines[i].mid(label.size() + 2).trimmed();
            continue;
        }
        const QRegularExpressionMatch m = header.match(lines[i]);
        if (!m.hasMatch()) continue;
        // The separator of 64 dashes must be one of the three lines after the header (j stops at i
        // + 3); otherwise the header is passed over.
        qsizetype j = i + 1;
        while (j < lines.size() && lines[j] != separator && j < i + 3) ++j;
        if (j >= lines.size() || lines[j] != separator) continue;
        const int count = m.captured(2).toInt();
        QStringList& node = AwardTextsOf(out.winners, m.captured(1));
        for (int k = 0; k < count && j + 1 + k < lines.size(); ++k) node << lines[j + 1 + k];
        i = j + count;
    }
    out.read = true;
    return out;
}
