// What the program's callers do with a load's or save's result: show its
// failure (over no window), and go on by whether it succeeded.
#pragma once

#include "features/kit/file_messages.h"

inline bool ShownRead(const FileResult& result) {
    return Reported(result, [](const FileError& e) { ShowFileReadFailure(nullptr, e); });
}
inline bool ShownSettingsWrite(const FileResult& result) {
    return Reported(result, [](const FileError& e) { ShowSettingsWriteFailure(nullptr, e); });
}
