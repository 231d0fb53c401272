/*
 * Builds the table of program and data paths, constructs the process-wide Application record, and
 * holds the pointer that App() returns. The constructor seeds the random engine, picks the data
 * folder, builds the paths from it, and only then resets the draw state and the three screen
 * settings. SetApp swaps the installed record and hands back the old one, so ScopedApp can restore
 * it when its scope ends.
 */
#include "model/application.h"

#include <QCoreApplication>
#include <QDir>

#include "files/data_folder.h"
#include "model/random.h"

namespace {
Application* g_app = nullptr;
}

// Every path hangs off two roots, the cleaned program folder and the data folder. For
// programFolder "/opt/x/" with an empty dataHome, base is "/opt/x" and data is
// "/opt/x/Lotix_8x_data".
ProgramPaths BuildPaths(const QString& programFolder, const QString& dataHome, bool perUserData) {
    ProgramPaths p;
    const QString base = QDir::cleanPath(programFolder);
    auto under = [](const QString& folder, const QString& name) { return folder + u'/' + name; };
    p.programFolder = base;
    p.program = under(base, QStringLiteral("lx82"));
    p.tools = under(base, QStringLiteral("Lotix_8x_tools"));
    p.res = under(base, QStringLiteral("Lotix_8x_res"));
    p.demoPhotos = under(p.res, QStringLiteral("演示照片"));
    p.data = under(dataHome.isEmpty() ? base : QDir::cleanPath(dataHome), QStringLiteral("Lotix_8x_data"));
    p.perUserData = perUserData;
    p.printFile = under(p.data, QStringLiteral("打印.lx8"));
    p.antiMisPressFile = under(p.data, QStringLiteral("防误按.lx8"));
    p.windowFile = under(p.data, QStringLiteral("窗口投影.lx8"));
    p.core = under(p.data, QStringLiteral("核心"));
    p.coreFile = under(p.core, QStringLiteral("核心数据.lx8"));
    p.prizePictures = under(p.core, QStringLiteral("奖品图"));
    p.photos = under(p.core, QStringLiteral("照片"));
    const QString screens[3] = {QStringLiteral("抽奖主界面"), QStringLiteral("播放中奖名单"),
                                QStringLiteral("播放参选名单")};
    // Index 0 is the main draw screen, 1 play-winners and 2 play-participants, the same order as
    // the screens array above.
    for (int i = 0; i < 3; ++i) {
        p.screenFolder[i] = under(p.data, QStringLiteral("界面_") + screens[i]);
        p.screenFile[i] = under(p.screenFolder[i], screens[i] + QStringLiteral(".lx8"));
        p.screenLogos[i] = under(p.screenFolder[i], QStringLiteral("Logos"));
        p.screenBackgrounds[i] = under(p.screenFolder[i], QStringLiteral("背景图"));
    }
    p.sound = under(p.data, QStringLiteral("音效"));
    p.soundFile = under(p.sound, QStringLiteral("音效设置.lx8"));
    p.rollSounds = under(p.sound, QStringLiteral("滚动音效"));
    p.stopSounds = under(p.sound, QStringLiteral("停止音效"));
    p.music = under(p.sound, QStringLiteral("背景音乐"));
    return p;
}

Application::Application() : Application(QCoreApplication::applicationDirPath()) {}

Application::Application(const QString& programFolder)
    : rng(std::make_unique<std::mt19937>(MakeSeededEngine())), paths([&programFolder] {
          const DataFolderChoice choice = ChooseDataFolder(programFolder);
          return BuildPaths(programFolder, choice.home, choice.perUser);
      }()) {
    // These resets run after every member initializer, so the defaults they write replace the
    // in-class initial values.
    ResetDrawState(draw);
    ResetMainScreen(mainScreen);
    ResetPlayWinners(playWinnersScreen);
    ResetPlayParticipants(playParticipantsScreen);
}

Application& App() {
    Q_ASSERT(g_app);
    return *g_app;
}

bool HasApp() { return g_app != nullptr; }

// Hands back the previous record so the caller can put it back, which is how ScopedApp restores
// it.
Application* SetApp(Application* app) {
    Application* previous = g_app;
    g_app = app;
    return previous;
}
