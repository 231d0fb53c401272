/*
 * Turns the waitpid result of the watched process into a crash code and decides whether the
 * watchdog restarts it. DecideAfterEnd keeps a sliding list of recent crash times to detect a
 * loop. An end that is not a crash returns the earlier times unchanged.
 */
#include "shell/restart_policy.h"

#include <csignal>

#include "shell/crash_marker.h"

namespace {

// The signals a person or the system sends to end a program.
bool IsEndRequest(int signal) {
    return signal == SIGKILL || signal == SIGTERM || signal == SIGINT || signal == SIGHUP || signal == SIGQUIT;
}

}  // namespace

unsigned CrashCodeOfEnd(const ProgramEnd& end) {
    if (end.bySignal) return IsEndRequest(end.number) ? 0 : CrashCodeForSignal(end.number);
    if (end.number == kExceptionExitCode) return kCppExceptionCode;
    // An exit status above 128 is read as the crash guard's report: status 139 gives 11, which is
    // coded only if IsCrashGuardSignal accepts it.
    const int signal = end.number - 128;
    return IsCrashGuardSignal(signal) ? CrashCodeForSignal(signal) : 0;
}

RestartDecision DecideAfterEnd(const ProgramEnd& end, std::int64_t nowMs,
                               const std::vector<std::int64_t>& earlierCrashTimesMs) {
    RestartDecision decision;
    decision.crashCode = CrashCodeOfEnd(end);
    if (decision.crashCode == 0) {
        decision.action = end.bySignal ? AfterEnd::Killed : AfterEnd::Finish;
        decision.crashTimesMs = earlierCrashTimesMs;
        return decision;
    }
    // With crashes at 0 and 50 000 ms and now 70 000, the first is dropped, leaving two times;
    // that gives Restart, not CrashLoop.
    for (std::int64_t t : earlierCrashTimesMs)
        if (nowMs - t <= kCrashLoopWindowMs) decision.crashTimesMs.push_back(t);
    decision.crashTimesMs.push_back(nowMs);
    decision.action = int(decision.crashTimesMs.size()) >= kCrashLoopCount ? AfterEnd::CrashLoop : AfterEnd::Restart;
    return decision;
}

int WatchdogExitStatus(const ProgramEnd& end) { return end.bySignal ? 128 + end.number : end.number; }
