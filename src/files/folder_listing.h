// Plain listing of one folder's files, with the reason when it fails (Qt's
// QDir only says that a listing came back empty).
#pragma once

#include <QString>
#include <QStringList>

// The names of the files (or links to files) directly in `path` whose
// suffix, dot included and compared without letter case, is one of
// `suffixes`, in the order the file system gives them. A folder that does
// not exist is an empty folder (code 0); any other failure gives an empty
// list and its Windows-style code in *code.
QStringList ListFolderFiles(const QString& path, const QStringList& suffixes, int* code);
