// The crash marker and the crash message, shared by lx82 and the launcher:
// whichever starts first after a crash tells it, once.
#pragma once

#include <QString>

#include <optional>

// The crash message for a code (a signal number mapped to the exception code
// Windows would report, or the code of an uncaught exception).
QString CrashMessage(unsigned code);

// After a fatal signal the handler leaves the code in this small file beside
// the data (it writes nothing else), and the next start shows the message.
QString CrashMarkerPath(const QString& dataFolder);
// Reads and removes the marker: the code of the last run's crash, if any
// (0 when the file is there but unreadable).
std::optional<unsigned> TakeCrashMarker(const QString& path);
