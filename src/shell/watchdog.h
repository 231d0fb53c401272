// lx82 watches itself. The process that is started stays a small watchdog
// (it never opens a window) and runs the program in a child; when the child
// dies of a crash the watchdog starts it again at once, on the stage's screen
// and in its window mode, and the new program tells the operator. A crash
// loop, a quit and a kill end the watchdog with the program.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// Where the stage stands: what a program started again after a crash needs
// to put it back. Window pixels, as the program keeps them while it runs.
struct StagePlacement {
    std::int32_t mode = 1;  // WindowMode
    std::int32_t modeBeforeSecondScreen = 1;
    std::int32_t left = 0, top = 0, width = 0, height = 0;
};

// What a program started again after a crash is told by its watchdog.
struct CrashRestart {
    unsigned crashCode = 0;  // from how the last program ended
    std::optional<StagePlacement> placement;  // none when it never showed its stage
};

struct WatchdogHooks {
    // Runs in the watchdog when it stops restarting after a crash loop, with
    // the last crash's code, before the watchdog ends.
    std::function<void(unsigned crashCode)> onCrashLoop;
};

// Forks the program and watches it. In the program's process this returns
// std::nullopt and the caller goes on to run the program; in the watchdog it
// returns, once nothing is to be started again, the status to end with. When
// no child can be made at all, the caller runs the program unwatched (nullopt
// in the same process). Call before anything starts a thread.
std::optional<int> RunUnderWatchdog(const WatchdogHooks& hooks);

// In the program: set when its watchdog started it again after a crash.
const std::optional<CrashRestart>& RestartedAfterCrash();

// In the program: where the stage stands now, kept where the watchdog reads
// it after a crash (a page both processes share). Nothing without a watchdog.
void NoteStagePlacement(const StagePlacement& placement);
