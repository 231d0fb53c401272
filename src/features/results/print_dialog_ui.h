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

// Prints the plan on printer behind its progress dialog; false when the job failed
// (already told) or was cancelled.
bool RunPrintJob(QWidget* owner, QPrinter& printer, const PrintRequest& request, const PrintPlan& plan);

