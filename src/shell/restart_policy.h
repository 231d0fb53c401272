// What the watchdog does when the program's process ends: start it again
// after a crash, stop after a crash loop, and leave it ended when it was
// quit or ended from outside. A pure function of how the process ended and
// when the earlier crashes were, so a table tests it.
#pragma once

#include <cstdint>
#include <vector>

// How the program's process ended, as waitpid(2) tells it.
struct ProgramEnd {
    bool bySignal = false;  // a signal ended it (number), else it exited (number is the status)
    int number = 0;
};

enum class AfterEnd {
    Finish,     // it ended on purpose: a quit, a start refused by the data-folder check, a second instance
    Killed,     // someone ended it (SIGKILL, SIGTERM, Ctrl+C, the session's end): not a crash
    Restart,    // a crash: start it again at once
    CrashLoop,  // a crash too many within the window: stop restarting and say why
};

constexpr int kCrashLoopCount = 3;               // crashes …
constexpr std::int64_t kCrashLoopWindowMs = 60'000;  // … within this time make a loop

struct RestartDecision {
    AfterEnd action = AfterEnd::Finish;
    unsigned crashCode = 0;                 // Restart and CrashLoop: the code the operator is shown
    std::vector<std::int64_t> crashTimesMs;  // the crashes still inside the window, this one included
};

// The crash code of an end, or 0 when it was no crash: a signal that no
// person or system sends to end a program, the crash guard's exit (128 + a
// fault signal), or the exit of an uncaught exception.
unsigned CrashCodeOfEnd(const ProgramEnd& end);

// What follows an end at nowMs (a monotonic clock), given the times of the
// earlier crashes.
RestartDecision DecideAfterEnd(const ProgramEnd& end, std::int64_t nowMs,
                               const std::vector<std::int64_t>& earlierCrashTimesMs);

// The status the watchdog itself ends with: the program's exit status, or
// 128 + the signal that ended it, as a shell reports it.
int WatchdogExitStatus(const ProgramEnd& end);
