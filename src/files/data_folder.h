// Where the program keeps its data. A program folder the user may write (a
// portable copy unpacked anywhere) keeps them beside itself, as it always
// has. An installed program (a folder owned by someone else, or marked as a
// package install) keeps each user's data under $XDG_DATA_HOME/lotix/,
// filled from the shipped defaults on the first start.
#pragma once

#include <QString>

// The file a package install puts beside the executable: data go per user
// even for a user (root) who could write the program folder.
inline constexpr char kPerUserDataMarker[] = "per-user-data";

struct DataFolderChoice {
    QString home;    // the folder that holds "Lotix_8x_data"
    bool perUser = false;
};

// The decision for a program folder (no side effects).
DataFolderChoice ChooseDataFolder(const QString& programFolder);

// $XDG_DATA_HOME/lotix, or ~/.local/share/lotix.
QString PerUserDataHome();

// The first start of a user: copies the shipped "Lotix_8x_data" into
// home/Lotix_8x_data, whole or not at all (built beside it, then renamed),
// with the folders readable by this user alone. Nothing happens when the
// data folder exists. On failure returns false with *failedPath and *error
// (an errno) set.
bool SeedPerUserData(const QString& shippedData, const QString& home, QString* failedPath, int* error);
