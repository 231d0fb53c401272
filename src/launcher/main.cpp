#include <QApplication>
#include <QProcess>

#include <clocale>

#include "launcher/launcher.h"
#include "platform/messagebox_ui.h"
#include "platform/toolkit_language_ui.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    PreferChineseSystemLocale();
    QApplication qapp(argc, argv);
    InstallToolkitLanguage();
    InstallMessageBoxPresenter();
    LauncherContext context;
    context.programFolder = QCoreApplication::applicationDirPath();
    // Detached, no arguments, our own current folder: lx82 outlives us and
    // keeps its own single instance.
    context.start = [](const QString& program) { QProcess::startDetached(program, {}); };
    return LauncherMain(context);
}
