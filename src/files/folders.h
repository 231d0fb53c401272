// Folders of the program's tree, created on demand.
#pragma once

#include <QString>

// Creates a folder, replacing a file that squats on its name. Returns a
// Windows-style error code (0 = success).
int MakeFolder(const QString& path);
// MakeFolder on each level from the data folder ("Lotix_8x_data") down to
// leaf, stopping at the first failure. A leaf outside a data folder is made
// alone.
int MakeFolderChain(const QString& leaf);
