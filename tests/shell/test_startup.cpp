/*
 * Checks the program's start-up path against a temporary program folder. It covers the
 * single-instance lock, which refuses a second holder until the first is gone or its process has
 * died, folder creation even over a file in the way, and paths built beside the program folder.
 * StartUp and ShutDown are driven either directly or through RunMessageLoop. A Recorder swaps the
 * message presenter so every text meant for the operator is collected and can be counted. Each
 * test creates its TempProgram before anything reads program.app().
 */
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <QDialog>
#include <QtTest>

#include "model/application.h"
#include "platform/messages.h"
#include "platform/single_instance.h"
#include "shell/stage_window_ui.h"
#include "shell/startup_ui.h"
#include "platform/hotkey_ui.h"
#include "support/temp_program.h"

namespace {
// For its lifetime, every message's text is appended to texts and answered IDOK, so no dialog
// waits for a person. The destructor restores the presenter that SetMessagePresenter returned, so
// the swap never outlives one test. The lambda captures this, so a Recorder has to stay where it
// was built.
struct Recorder {
    QStringList texts;
    MessagePresenter previous;
    Recorder() {
        previous = SetMessagePresenter([this](const MessageRequest& r) {
            texts << r.text;
            return IDOK;
        });
    }
    ~Recorder() { SetMessagePresenter(previous); }
};
}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void secondInstanceIsRefusedUntilTheFirstEnds() {
        QTemporaryDir dir;
        const QString lock = dir.filePath("LotixMain_Mutex.lock");
        auto first = std::make_unique<SingleInstance>(lock);
        QVERIFY(!first->alreadyRunning());
        QVERIFY(!first->unguarded());
        SingleInstance second(lock);
        QVERIFY(second.alreadyRunning());
        // Destroying the first holder through reset must free the lock for a new object on the
        // same path.
        first.reset();
        SingleInstance third(lock);
        QVERIFY(!third.alreadyRunning());
    }

    void lockOfAKilledInstanceDoesNotBlock() {
        QTemporaryDir dir;
        const QString lock = dir.filePath("LotixMain_Mutex.lock");
        // fork gives a real second process, so the lock belongs to a process that ends through
        // _exit without running any destructor.
        const pid_t child = fork();
        if (child == 0) {
            // Take the lock and die without releasing it, like a killed program.
            auto* instance = new SingleInstance(lock);
            _exit(instance->alreadyRunning() ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Status 0 means the child did get the lock. Its lock file is still on disk, yet the next
        // instance is not refused, so a leftover file alone does not count as a running program.
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(QFile::exists(lock));
        SingleInstance next(lock);
        QVERIFY(!next.alreadyRunning());
    }

    // A plain file sits where the core folder should be. MakeFolderChain for a folder below it
    // must return 0 and leave both as directories, so the file was replaced.
    void makeFolderReplacesASquattingFile() {
        TempProgram program;
        const QString core = program.app().paths.core;
        QVERIFY(QDir().mkpath(program.app().paths.data));
        QFile squatter(core);
        QVERIFY(squatter.open(QIODevice::WriteOnly));
        squatter.write("not a folder");
        squatter.close();
        QCOMPARE(MakeFolderChain(program.app().paths.prizePictures), 0);
        QVERIFY(QFileInfo(core).isDir());
        QVERIFY(QFileInfo(program.app().paths.prizePictures).isDir());
        QCOMPARE(MakeFolder(core), 0);  // an existing folder is fine
    }

    void pathsAreBuiltBesideTheProgram() {
        // BuildPaths only joins fixed parts under the given folder: data files land in the data
        // subfolder, per-screen files are indexed by screen, and demo photos go in the resource
        // subfolder.
        const ProgramPaths p = BuildPaths("/opt/lotix");
        QCOMPARE(p.coreFile, QString("/opt/lotix/Lotix_8x_data/核心/核心数据.lx8"));
        QCOMPARE(p.antiMisPressFile, QString("/opt/lotix/Lotix_8x_data/防误按.lx8"));
        QCOMPARE(p.screenFile[1], QString("/opt/lotix/Lotix_8x_data/界面_播放中奖名单/播放中奖名单.lx8"));
        QCOMPARE(p.screenBackgrounds[0], QString("/opt/lotix/Lotix_8x_data/界面_抽奖主界面/背景图"));
        QCOMPARE(p.music, QString("/opt/lotix/Lotix_8x_data/音效/背景音乐"));
        QCOMPARE(p.demoPhotos, QString("/opt/lotix/Lotix_8x_res/演示照片"));
    }

    void freshStartShowsTheStageAndCreatesNoFolder() {
        TempProgram program;
        Recorder messages;
        QVERIFY(StartUp());
        StageWindow* stage = MainStage();
        QVERIFY(stage);
        QCOMPARE(stage->objectName(), QString("LotixMain"));
        QCOMPARE(stage->windowTitle(), QString("Lotix抽奖软件 8.2"));
        QVERIFY(stage->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(stage->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(stage->geometry(), QGuiApplication::primaryScreen()->geometry());
        QVERIFY(stage->isVisible());
        QVERIFY(messages.texts.isEmpty());
        // A fresh start must show the stage without creating the data folder.
        QVERIFY(!QFileInfo::exists(program.app().paths.data));
        // The hot key is taken where the display allows it, else its reason is kept.
        QCOMPARE(program.app().hotKeyRegistered != 0, StageHotKeyRegistered());
        QCOMPARE(program.app().hotKeyError.isEmpty(), StageHotKeyRegistered());
        // ShutDown must drop both the stage and the hot key, so the next StartUp begins from
        // nothing.
        ShutDown();
        QVERIFY(!MainStage());
        QVERIFY(!StageHotKeyRegistered());
    }

    void ctrlQClosesThroughShutDown() {
        TempProgram program;
        Recorder messages;
        bool stageSeen = false;
        bool timedOut = false;
        // If Ctrl+Q did nothing the loop would run on; end it so the checks below fail.
        QTimer fallback;
        fallback.setSingleShot(true);
        connect(&fallback, &QTimer::timeout, [&] {
            // quit() ends the loop with 0, just as a clean shutdown would, so timedOut is the only
            // sign the fallback fired.
            timedOut = true;
            QCoreApplication::quit();
        });
        fallback.start(10000);
        const int rc = RunMessageLoop(*qApp, [&] {
            if (!StartUp()) return false;
            // The key click is queued with a zero timer so it is sent once the loop runs and the
            // stage exists.
            QTimer::singleShot(0, qApp, [&] {
                stageSeen = MainStage() != nullptr;
                QTest::keyClick(MainStage(), Qt::Key_Q, Qt::ControlModifier);
            });
            return true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(stageSeen);
        QVERIFY(!timedOut);
        QVERIFY(!MainStage());  // shut down, window gone
        QVERIFY(messages.texts.isEmpty());  // no event: no question
    }

    // SIGTERM (the session ends, `kill`) closes as Ctrl+Q does, even from a
    // modal dialog's loop, with status 0; the data files stay as they were.
    void sigtermClosesInOrder() {
        TempProgram program;
        Recorder messages;
        bool dialogSeen = false;
        bool timedOut = false;
        QTimer fallback;
        fallback.setSingleShot(true);
        connect(&fallback, &QTimer::timeout, [&] {
            timedOut = true;
            // Here the fallback exits with 99, so a stuck run also shows in rc.
            QCoreApplication::exit(99);
        });
        fallback.start(10000);
        QByteArray coreBefore;
        const int rc = RunMessageLoop(*qApp, [&] {
            if (!StartUp()) return false;
            QFile core(program.app().paths.coreFile);
            // If the core file cannot be opened, coreBefore stays empty. The end check then passes
            // only if the file is still unopenable, or if its contents equal the earlier ones.
            if (core.open(QIODevice::ReadOnly)) coreBefore = core.readAll();
            QTimer::singleShot(0, qApp, [&] {
                QDialog dialog(MainStage());
                // This timer is parented to the dialog, so it fires inside exec's nested loop once
                // the dialog is up; dialogSeen records that.
                QTimer::singleShot(0, &dialog, [&] {
                    dialogSeen = dialog.isVisible();
                    ::raise(SIGTERM);
                });
                dialog.exec();
            });
            return true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(dialogSeen);
        QVERIFY(!timedOut);
        QVERIFY(!MainStage());
        QVERIFY(messages.texts.isEmpty());
        QFile core(program.app().paths.coreFile);
        if (core.open(QIODevice::ReadOnly)) QCOMPARE(core.readAll(), coreBefore);
        else QVERIFY(coreBefore.isEmpty());
    }

    // A start that is refused ends the loop with a status that says so.
    void refusedStartIsNotSuccess() {
        TempProgram program;
        const int rc = RunMessageLoop(*qApp, [] { return false; });
        QCOMPARE(rc, kRefusedStartExitCode);
        // The second check keeps kRefusedStartExitCode from being 0, which would look like a clean
        // exit.
        QVERIFY(rc != 0);
    }

    void damagedCoreFileIsReportedAndStartContinues() {
        TempProgram program;
        QVERIFY(QDir().mkpath(program.app().paths.core));
        QFile file(program.app().paths.coreFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 1000 bytes of 'x' stand in for a damaged core file. StartUp must still return true and
        // show the stage, report exactly one message containing the content-error phrase, and load
        // no participants.
        file.write(QByteArray(1000, 'x'));
        file.close();
        Recorder messages;
        QVERIFY(StartUp());
        QVERIFY(MainStage());
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts[0].contains("文件内容有错误"));
        QVERIFY(program.app().participants.empty());
        ShutDown();
    }
};

// QTEST_MAIN supplies main and the application object that qApp and the stage windows need.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
