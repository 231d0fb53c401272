#include "app/startup_ui.h"

#include <QApplication>

#include "app/application.h"

int ProgramEntry(int argc, char** argv) {
    QApplication qapp(argc, argv);
    Application app;
    SetApp(&app);
    const int rc = 0;
    SetApp(nullptr);
    return rc;
}
