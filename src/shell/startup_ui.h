// The life of lx82: single instance, start-up sequence, message loop under the
// crash guard, and the orderly shutdown.
#pragma once

#include <QApplication>
#include <QString>

#include "platform/messages.h"
#include "shell/crash_marker.h"

#include <functional>
#include <optional>
#include <vector>

class QWidget;

// What a test changes about the program: where its folder is and who
// answers its messages. The program itself runs with the defaults.
struct ProgramSetup {
    QString programFolder;        // empty: the folder of the executable
    MessagePresenter presenter;   // empty: message boxes
};

// lx82's entry: the watchdog, then the program in its child.
int ProgramEntry(int argc, char** argv, const ProgramSetup& setup = {});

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

// QApplication whose event delivery runs under the crash guard: an uncaught
// exception shows the crash message and shuts the program down.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs startUp and the event loop under the crash guard. A fatal signal ends
// the process at once with 128 + the signal number, leaving only the marker.
// An uncaught exception (the process is still sound) shows the crash message,
// shuts down in order and makes the loop return kExceptionExitCode.
int RunMessageLoop(QApplication& qapp, const std::function<bool()>& startUp);
// The exit status of a start that was refused (already running, no data
// folder it could write): not 0, so scripts and the session see it failed.
constexpr int kRefusedStartExitCode = 1;
// The guard's answer to an uncaught exception: message, ShutDown, loop ends.
void ReportException();

// The data live beside the executable, so a program folder installed for
// another user (root's /opt) cannot keep them. The folder the program cannot
// write to (the data folder, or the program folder while there is none yet),
// or empty when all is well.
QString UnwritableDataFolder(const QString& programFolder);
// What the operator is told before the program ends.
QString ReadOnlyInstallText(const QString& folder);
// The first start of an installed program could not make the user's data folder.
QString PerUserDataFailedText(const QString& path, int error);

// Texts of the start-up.
QString AlreadyRunningText();
QString AlreadyRunningCaption();
