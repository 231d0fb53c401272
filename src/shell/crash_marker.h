// The crash marker and the crash messages, shared by lx82, its watchdog and
// the launcher: whichever starts first after a crash tells it, once.
#pragma once

#include <QString>

#include <csignal>
#include <optional>

// The signals the crash guard catches: faults, after which the process is
// not trusted.
inline constexpr int kCrashGuardSignals[] = {SIGSEGV, SIGFPE, SIGILL, SIGBUS, SIGABRT};
bool IsCrashGuardSignal(int signal);
// Exception code for a fatal signal (the code Windows would report).
unsigned CrashCodeForSignal(int signal);
// The code Windows gives an uncaught C++ exception.
constexpr unsigned kCppExceptionCode = 0xE06D7363u;
// An uncaught exception is reported, the program shuts down in order and
// ends with this status.
constexpr int kExceptionExitCode = 70;  // EX_SOFTWARE

// The crash message for a code (a signal number mapped to the exception code
// Windows would report, or the code of an uncaught exception).
QString CrashMessage(unsigned code);
// What the program started again by its watchdog tells the operator, once;
// batchLost when the winners on the stage at the crash were never saved.
QString RestartedAfterCrashText(unsigned code, bool batchLost);
// What the watchdog says when it stops restarting a program that keeps crashing.
QString CrashLoopText(unsigned code);

// After a fatal signal the handler leaves the code in this small file beside
// the data (it writes nothing else), and the next start shows the message.
QString CrashMarkerPath(const QString& dataFolder);
// Reads and removes the marker: the code of the last run's crash, if any
// (0 when the file is there but unreadable).
std::optional<unsigned> TakeCrashMarker(const QString& path);
