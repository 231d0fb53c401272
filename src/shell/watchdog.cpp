#include "shell/watchdog.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <new>
#include <vector>

#include "shell/restart_policy.h"

namespace {

// The page the program writes the stage's placement to and the watchdog
// reads after the program died. The sequence is odd while a write is under
// way, so a crash in the middle of one leaves a placement nobody trusts.
struct SharedNote {
    std::atomic<std::uint32_t> sequence{0};
    std::atomic<std::uint32_t> written{0};
    StagePlacement placement;
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

SharedNote* g_note = nullptr;
std::optional<CrashRestart> g_restart;
volatile sig_atomic_t g_child = 0;

constexpr int kForwardedSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
struct sigaction g_inherited[std::size(kForwardedSignals)];

// Ending the watchdog is meant for the program: pass it on, and the program's
// end (not a crash) then ends the watchdog.
void ForwardToProgram(int signal) {
    const pid_t child = g_child;
    if (child > 0) ::kill(child, signal);
}

// The watchdog forwards; the program gets what the watchdog inherited (a
// program started with Ctrl+C ignored keeps ignoring it).
void StartForwarding() {
    struct sigaction sa {};
    sa.sa_handler = ForwardToProgram;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kForwardedSignals); ++i) sigaction(kForwardedSignals[i], &sa, &g_inherited[i]);
}
void StopForwarding() {
    for (std::size_t i = 0; i < std::size(kForwardedSignals); ++i) sigaction(kForwardedSignals[i], &g_inherited[i], nullptr);
}

std::int64_t MonotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<StagePlacement> ReadNote() {
    if (!g_note) return std::nullopt;
    const std::uint32_t sequence = g_note->sequence.load();
    if (sequence % 2 != 0 || !g_note->written.load()) return std::nullopt;
    return g_note->placement;
}

ProgramEnd WaitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return {};  // cannot happen for our own child; counts as a plain end
    if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
    return {false, WEXITSTATUS(status)};
}

}  // namespace

std::optional<int> RunUnderWatchdog(const WatchdogHooks& hooks) {
    void* page = ::mmap(nullptr, sizeof(SharedNote), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    g_note = page == MAP_FAILED ? nullptr : new (page) SharedNote;
    std::vector<std::int64_t> crashes;
    std::optional<ProgramEnd> lastEnd;
    StartForwarding();
    for (;;) {
        const pid_t child = ::fork();
        if (child == 0) {
            StopForwarding();
            return std::nullopt;
        }
        if (child < 0) {
            StopForwarding();
            if (lastEnd) return WatchdogExitStatus(*lastEnd);  // nothing left to run
            // No child at all: the program runs here, unwatched.
            g_note = nullptr;
            return std::nullopt;
        }
        g_child = child;
        const ProgramEnd end = WaitFor(child);
        g_child = 0;
        lastEnd = end;
        const RestartDecision decision = DecideAfterEnd(end, MonotonicMs(), crashes);
        crashes = decision.crashTimesMs;
        switch (decision.action) {
            case AfterEnd::Restart:
                g_restart = CrashRestart{decision.crashCode, ReadNote()};
                continue;
            case AfterEnd::CrashLoop:
                StopForwarding();
                if (hooks.onCrashLoop) hooks.onCrashLoop(decision.crashCode);
                return WatchdogExitStatus(end);
            case AfterEnd::Finish:
            case AfterEnd::Killed:
                StopForwarding();
                return WatchdogExitStatus(end);
        }
    }
}

const std::optional<CrashRestart>& RestartedAfterCrash() { return g_restart; }

void NoteStagePlacement(const StagePlacement& placement) {
    if (!g_note) return;
    g_note->sequence.fetch_add(1);
    g_note->placement = placement;
    g_note->written.store(1);
    g_note->sequence.fetch_add(1);
}
