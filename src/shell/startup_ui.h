// The life of lx82: single instance, start-up sequence, message loop under the
// crash guard, and the orderly shutdown.
#pragma once

#include <QApplication>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

int ProgramEntry(int argc, char** argv);

// One loader of the start-up sequence. Each reports its own errors against
// the loading window and falls back to defaults; none can stop the start.
struct StartupLoader {
    const char* name;
    std::function<void(QWidget* owner)> load;
};
// The loaders in the order they run.
std::vector<StartupLoader> StartupLoaders();

// Builds the loading window, loads everything, restores an interrupted event
// and shows the stage. False ends the program.
bool StartUp();
// The orderly end: called on close and by the crash guard. Safe to call twice.
void ShutDown();

// The crash message for a code (a signal number mapped to the exception code
// Windows would report, or the code of an uncaught exception).
QString CrashMessage(unsigned code);
// Exception code for a fatal signal.
unsigned CrashCodeForSignal(int signal);

// QApplication whose event delivery runs under the crash guard: an uncaught
// exception shows the crash message and shuts the program down.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs startUp and the event loop under the crash guard (fatal signals and
// uncaught exceptions): the crash message with its code, then ShutDown.
// Returns the loop's exit code, or kCrashedExitCode after a fatal signal
// (the process should end then: Qt's own state is no longer sound).
constexpr int kCrashedExitCode = -0x10C;
int RunMessageLoop(QApplication& qapp, const std::function<bool()>& startUp);
// Reports a crash and shuts down; used by the guard. loopIntact: the event
// loop can still be told to end (an exception, not a fatal signal).
void ReportCrash(unsigned code, bool loopIntact);

// Texts of the start-up.
QString AlreadyRunningText();
QString AlreadyRunningCaption();
