// The launcher: checks that the installation around it is complete, explains
// what is wrong when it is not, and otherwise starts lx82 and ends. It has no
// window; everything it says is a message box.
#pragma once

#include <QString>

#include <functional>
#include <vector>

enum class ItemKind { File, Folder };

struct InstallItem {
    QString name;
    ItemKind kind;
};

// What this build ships beside the launcher. The libraries come from the
// system's packages and no web shortcut ships, so neither is an item here.
const std::vector<InstallItem>& InstallationItems();
// The items whose absence stops the start, in the order they are reported.
const std::vector<InstallItem>& RequiredFiles();

// What the existence test saw: 0 when the path exists (isFolder says what it
// is), or the errno of the failed test.
struct Probe {
    int error = 0;
    bool isFolder = false;
};
using ProbeFunction = std::function<Probe(const QString& path)>;
Probe ProbePath(const QString& path);  // stat(2), following links

// Present when it exists and is of its kind. A test that fails for any reason
// but "not found" counts as present: the file is likely there and merely
// unreadable to us, and lx82 will say more precisely what is wrong.
bool IsPresent(const Probe& probe, ItemKind kind);

QString LauncherCaption();
QString StandAloneText(const QString& programPath);
QString MissingFileText(const QString& filePath);

struct LauncherContext {
    QString programFolder;  // the folder of the launcher's own executable
    ProbeFunction probe = &ProbePath;
    // Starts lx82 detached, with no arguments, in the launcher's current folder.
    std::function<void(const QString& program)> start;
};

// Runs the checks, shows what must be shown, starts lx82 when all is there.
// Always 0: the launcher's exit code tells nothing.
int LauncherMain(const LauncherContext& context);
