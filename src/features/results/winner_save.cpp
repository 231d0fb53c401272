/*
 * Saves the winners management's edits: it asks first (No as default) only when there is an edit,
 * otherwise commits through CommitWinnerChanges directly, and shows a write failure over owner,
 * returning Declined, Saved or Failed.
 */
#include "features/results/winner_save.h"

#include "features/kit/file_messages.h"
#include "model/application.h"
#include "model/core_file.h"
#include "platform/messages.h"

WinnerSaveResult SaveWinnerChanges(QObject* owner, DrawState& working, const WinnerEdits& edits) {
    if (edits.Any() &&
        ShowMessage(owner, SaveQuestion(edits), App().title, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return WinnerSaveResult::Declined;
    const FileResult saved = CommitWinnerChanges(working, edits);
    if (saved) return WinnerSaveResult::Saved;
    ShowCoreWriteFailure(owner, kSaveWinnersManagement, saved.error(), CoreMessageLayout::M);
    return WinnerSaveResult::Failed;
}
