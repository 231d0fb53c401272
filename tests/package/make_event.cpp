// Writes a small event into the data folder a program folder uses (beside it,
// or the user's own for an installed program): 30 participants and one award
// of 10 places drawn 5 at a time, not started. The package test prepares a
// user's draw with it, as an operator would have with the dialogs.
//
//   make_event PROGRAM_FOLDER
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstring>

#include "model/application.h"
#include "model/core_file.h"
#include "support/core_fixture.h"

using corefix::Entry;
using corefix::Save;

int main(int argc, char** argv) {
    QCoreApplication core(argc, argv);
    if (argc != 2) {
        std::fputs("usage: make_event PROGRAM_FOLDER\n", stderr);
        return 2;
    }
    Application app(QString::fromLocal8Bit(argv[1]));
    ScopedApp scoped(&app);
    if (!QDir().mkpath(app.paths.core)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(app.paths.core));
        return 1;
    }
    CoreData event;
    for (int i = 1; i <= 30; ++i) event.participants.push_back(Entry(QStringLiteral("员工%1").arg(i, 2, 10, QLatin1Char('0'))));
    Award award;
    SetFixedText(award.name, QStringLiteral("一等奖"));
    award.quota = 10;
    award.perDraw = 5;
    event.awards.push_back(award);
    if (const FileResult saved = Save(event); !saved) {
        std::fprintf(stderr, "cannot save %s: %s\n", qPrintable(saved.error().path),
                     std::strerror(saved.error().systemError));
        return 1;
    }
    std::printf("%s\n", qPrintable(app.paths.coreFile));
    return 0;
}
