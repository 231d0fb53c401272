// What the command line asks for, decided before any window or display is
// touched: `--help`, `--version` and `--verify` answer on the terminal, an
// unknown option is refused there, and Qt's own options (-platform …) pass.
#pragma once

#include <QString>
#include <QStringList>

struct CommandLine {
    enum class Action { RunStage, Help, Version, Verify, Refuse };
    Action action = Action::RunStage;
    QStringList verifyArguments;  // Verify: what follows --verify
    QString problem;              // Refuse: the offending argument
};

// arguments: argv without argv[0].
CommandLine ReadCommandLine(const QStringList& arguments);

// The texts printed on the terminal; program is the name it was started as.
QString CommandLineHelp(const QString& program);
QString CommandLineVersion();
QString CommandLineRefusal(const QString& program, const QString& problem);
// True when Qt has a display to open: a platform named in the environment or
// on the command line, an X display or a Wayland display.
bool HasDisplay(const QStringList& arguments);
QString NoDisplayText(const QString& program);
