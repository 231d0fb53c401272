// Dialog 408 "Lotix抽奖 - 打印", the page setup and print dialogs it opens,
// and the print job behind dialog 426 (progress and cancel).
#pragma once

#include <QDialog>

#include <functional>

#include "features/output/print_layout.h"
#include "model/records.h"

class QPrinter;

void ShowPrintDialog(QWidget* owner, const DrawState& draw);

// The system dialogs, replaceable by tests (empty = QPrintDialog and
// QPageSetupDialog). Each returns QDialog::Accepted or Rejected.
using PrinterDialogRunner = std::function<int(QWidget* owner, QPrinter& printer)>;
void SetPrintDialogRunner(PrinterDialogRunner runner);
void SetPageSetupRunner(PrinterDialogRunner runner);

// The settings of this process (loaded from the file on the first opening).
PrintSettings& CurrentPrintSettings();
// Forgets the settings and the printer, so the next opening loads again (tests).
void ResetPrintState();

// Prints the plan on printer behind dialog 426; false when the job failed
// (already told) or was cancelled.
bool RunPrintJob(QWidget* owner, QPrinter& printer, const PrintRequest& request, const PrintPlan& plan);

enum PrintControl : int {
    kPrintWinners = 2237,
    kPrintAbandoned = 2238,
    kPrintWinnersAward = 2239,
    kPrintAbandonedAward = 1996,
    kPrintTitle = 2139,
    kPrintWithPrize = 2079,
    kPrintRemarkWidth = 2051,
    kPrintTextSize = 2140,
    kPrintSizeHint = 2243,
    kPrintStyleBoth = 2143,
    kPrintStyleNames = 2142,
    kPrintStylePhotos = 2141,
    kPrintSize10 = 2144,
    kPrintSize15 = 2145,
    kPrintSize20 = 2087,
    kPrintPageSetup = 2245,
    kPrintCancelLabel = 2433,
};
