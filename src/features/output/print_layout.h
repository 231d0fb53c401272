// Printed winners lists without a window: what is printed, how it is laid
// out on the printer's pages (a table of names, the abandoned table, or a
// grid of photos) and how each page is painted. The print dialog chooses,
// the job hands pages to the printer.
#pragma once

#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "features/output/print_settings.h"
#include "model/records.h"

class QPaintDevice;
class QPainter;

// The entries of one award, in the order drawn.
struct PrintGroup {
    QString award;
    QString prize;
    QStringList names;       // the printed names (photo mode: the photo's own file name)
    QStringList photoFiles;  // photo mode: the stored photo of each entry
};

struct PrintRequest {
    PrintSettings settings;
    bool allAwards = true;
    bool photoMode = false;
    double photoAspect = 0.75;  // photo width / height
    QString photoFolder;
    bool fixedPitch = false;  // column alignment in effect: names line up only in a fixed-pitch face
    std::vector<PrintGroup> groups;  // only awards with entries
    QDateTime printedAt;
    QString recordFingerprint;  // the draw record's, printed on every page; empty: none
};

// The groups of a draw state: the winners (or the abandoned) of one award,
// or of all when award is empty.
std::vector<PrintGroup> PrintGroups(const DrawState& draw, const std::vector<Award>& awards,
                                    const QString& award, bool abandoned, bool photoMode);
int CountPrintEntries(const std::vector<PrintGroup>& groups);

enum class PrintKind { Table, Abandoned, Photos };

struct PrintPlan {
    PrintKind kind = PrintKind::Table;
    bool pageTooSmall = false;   // nothing can be printed
    bool tooWide = false;        // the table runs past the right margin
    QString widestPhotoName;     // a name wider than a photo (photo + name style), else empty
    int pages = 0;
    int rowsPerPage = 0;         // table rows, or photo rows
    int photoColumns = 0;

    // Geometry in device pixels.
    int left = 0, top = 0, right = 0, bottom = 0;
    int e = 0, cy = 0, h = 0, line = 1;
    QFont text, bold, title, pageNumber;
    std::vector<int> columnWidths;  // with their padding; 0 = column absent
    // Photo grid.
    int photoW = 0, photoH = 0, gap = 0, gapAbove = 0, d = 0, u = 0, f = 0, pitch = 0;
    struct PhotoRow {
        int group;
        int first;
        int count;
    };
    std::vector<PhotoRow> photoRows;
};

// Lays the request out on a device (its size and resolution).
PrintPlan PlanPrint(const PrintRequest& request, const QPaintDevice& device);

// Paints page (0-based) of the plan.
void PaintPrintPage(QPainter& painter, const PrintRequest& request, const PrintPlan& plan, int page);

// The printing face (embedded, so every machine prints the same).
QString PrintFontFamily(bool fixedPitch);

// The file name printing to a file proposes: the page title and the day,
// "中奖名单 2026-12-14.pdf" (the list's name when the title is empty).
// Characters a file name cannot hold become "_".
QString ProposedPrintFileName(const QString& title, bool abandoned, const QDate& day);
