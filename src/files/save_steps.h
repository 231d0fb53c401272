// The steps of a save, and a seam that lets a test stop or fail one of them.
#pragma once

#include <functional>

// Lets a test stop a save at a chosen step as a crash would (what was written
// so far stays on disk, nothing is cleaned up), or fail a step with a chosen
// error where file permissions cannot do it (root ignores them). The program
// never installs a hook.
enum class SaveStep {
    Write,       // before each payload item (and the trailer) is written
    Flush,       // before the stream is flushed to the system
    SyncFile,    // before the temporary file is made durable
    Close,       // before it is closed
    Rename,      // before it replaces the file
    SyncFolder,  // after the rename, before the folder is made durable
};
struct SaveStepOutcome {
    enum Action { Go, Fail, Crash } action = Go;
    int code = 0;  // with Fail: the Windows-style error to fail with
};
using SaveStepHook = std::function<SaveStepOutcome(SaveStep)>;
void SetSaveStepHook(SaveStepHook hook);
constexpr int kSaveInterrupted = -1;

// Asks the installed hook what to do at this step (Go when there is none).
SaveStepOutcome AtSaveStep(SaveStep step);
