// "保存" of the winners management: the question, the save, and its failure
// worded over the dialog.
#pragma once

#include <QObject>

#include "engine/winners.h"

// Asks (when anything was taken back), then CommitWinnerChanges. A declined
// question or a failed write leaves the copy as it was; the failure is shown
// to owner.
WinnerSaveResult SaveWinnerChanges(QObject* owner, DrawState& working, const WinnerEdits& edits);
