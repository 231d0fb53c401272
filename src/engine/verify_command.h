// The command line check of a draw record, with a core data file and an export.
#pragma once

#include <QString>
#include <QStringList>

// lx82 --verify RECORD [--core FILE] [--export FILE]: prints the verdict to
// out and returns the exit code (0 verified, 1 not).
int RunVerifyCommand(const QStringList& arguments, QString& out);
