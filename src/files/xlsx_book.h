// Every xlsx the program writes: one unnamed worksheet, the three formats
// (header, text, number), strings as UTF-8, and one close that either leaves
// a complete file or deletes the partial one.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// The library's error code as text; with the system's error number of a
// failed write (a full disk, ...) its cause follows, since the library's own
// words ("Zip generic error") do not say what went wrong.
QString XlsxErrorText(int code, int systemErrno = 0);

class XlsxBook {
  public:
    enum Format { kHeader, kText, kNumber };

    // Nothing reaches the disk before Close().
    explicit XlsxBook(const QString& path);
    ~XlsxBook();
    XlsxBook(const XlsxBook&) = delete;
    XlsxBook& operator=(const XlsxBook&) = delete;

    // Header: centred, bold, light blue with a thin blue frame; text: left;
    // number: right (numbers and right-aligned columns).
    void Write(int row, int column, const QString& text, Format format);
    void Write(int row, int column, const char* utf8, Format format);
    void WriteNumber(int row, int column, double value, Format format);
    void Merge(int row, int firstColumn, int lastColumn, const QString& text, Format format);

    // Columns are widened to their longest text when the book is closed, so
    // that a long prize or department name is not cut off by its neighbour.
    // Writes the file; on failure deletes what was written and returns the
    // library's error code (0 = success).
    int Close();
    // The system's error number when Close() failed on a file operation, else 0.
    int SystemErrno() const { return systemErrno_; }

  private:
    lxw_format* FormatOf(Format format) const;
    void Measure(int column, const QString& text);

    QString path_;
    int systemErrno_ = 0;
    QByteArray utf8_;  // reused for every cell: a conversion per cell, no allocation
    QStringEncoder encoder_{QStringEncoder::Utf8};
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* formats_[3] = {};
    std::vector<int> widths_;  // per column, in character cells (a Chinese character is two)
};
