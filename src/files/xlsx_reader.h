// Reads the cells of a workbook's first worksheet (xlsx: a zip of XML parts).
// Written for files from outside: every part is read with a cap on its
// unpacked size, the archive may hold only so many entries, and names found
// inside the workbook are looked up in the archive only, never on disk.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

struct XlsxCell {
    int column = 0;  // 0 = A
    QString text;    // the value as text; a cell without a value is not listed
};

struct XlsxRow {
    int number = 0;  // 1-based, as the sheet numbers it
    std::vector<XlsxCell> cells;  // in column order
};

struct XlsxLimits {
    qint64 maxFileBytes = 64ll << 20;    // the packed file
    qint64 maxPartBytes = 64ll << 20;    // one unpacked part
    qint64 maxTotalBytes = 160ll << 20;  // every part read, unpacked
    qint64 maxEntries = 4096;            // entries of the archive
    qint64 maxSharedStrings = 1 << 20;
    int maxColumns = 16384;  // cells right of this are not kept
};

enum class XlsxStatus {
    Ok,
    Invalid,     // not a workbook we can read (or one over a limit)
    CannotOpen,  // the file itself could not be read; systemError says why
};

struct XlsxSheet {
    XlsxStatus status = XlsxStatus::Invalid;
    int systemError = 0;  // Windows-style code with CannotOpen
    QString detail;       // what was wrong, for logs and tests
    std::vector<XlsxRow> rows;  // rows with at least one kept cell, in order
};

// The first worksheet of the file at path.
XlsxSheet ReadXlsxFile(const QString& path, const XlsxLimits& limits = {});
// The same for a file already in memory.
XlsxSheet ReadXlsxBytes(const QByteArray& bytes, const XlsxLimits& limits = {});

// "A" -> 0, "AB12" -> 27; -1 when the reference has no valid column.
int XlsxColumnOf(QStringView reference);
