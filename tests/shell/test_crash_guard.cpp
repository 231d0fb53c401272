// The crash guard. A fatal signal ends the process at once and writes nothing
// but the crash marker; the next start shows the message. An uncaught
// exception leaves the process sound: it is reported at once and the program
// shuts down in order. Both end with a non-zero status.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <QtTest>

#include "model/anti_mis_press.h"
#include "model/application.h"
#include "model/core_file.h"
#include "model/screen_settings.h"
#include "platform/messages.h"
#include "shell/stage_window_ui.h"
#include "shell/startup_ui.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

namespace {

// The test program started again as the crashing program: the folder and the
// way it crashes come in through the environment.
constexpr char kChildFolder[] = "LOTIX_CRASH_CHILD_FOLDER";
constexpr char kChildCrash[] = "LOTIX_CRASH_CHILD_KIND";

// Faults for real, the way a bug would (the compiler cannot see the null).
void Crash(const QByteArray& kind) {
    static volatile std::uintptr_t nowhere = 0;
    static volatile int one = 1;
    static volatile int zero = 0;
    if (kind == "null write") *reinterpret_cast<volatile int*>(nowhere) = 1;
    if (kind == "divide by zero") zero = one / zero;
    if (kind == "abort") std::abort();
    if (kind == "worker thread") std::thread([] { *reinterpret_cast<volatile int*>(nowhere) = 1; }).join();
}

int CrashingChild(int argc, char** argv) {
    GuardedApplication qapp(argc, argv);
    qapp.setQuitOnLastWindowClosed(false);
    Application app(qEnvironmentVariable(kChildFolder));
    SetApp(&app);
    // Whatever the program shows goes to the parent, which expects nothing.
    SetMessagePresenter([](const MessageRequest& r) {
        std::printf("message: %s\n", qPrintable(r.text));
        std::fflush(stdout);
        return IDOK;
    });
    const QByteArray kind = qgetenv(kChildCrash);
    return RunMessageLoop(qapp, [&] {
        if (!StartUp()) return false;
        QTimer::singleShot(0, qApp, [kind] { Crash(kind); });
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::quit(); });  // it did not crash
        return true;
    });
}

// Every file under a folder with its bytes.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly)) files.insert(file.fileName(), file.readAll());
    }
    return files;
}

}  // namespace

class TestCrashGuard : public QObject {
    Q_OBJECT

private slots:
    void signalCodes_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<uint>("code");
        QTest::newRow("segv") << SIGSEGV << 0xC0000005u;
        QTest::newRow("fpe") << SIGFPE << 0xC0000094u;
        QTest::newRow("ill") << SIGILL << 0xC000001Du;
        QTest::newRow("bus") << SIGBUS << 0xC0000006u;
        QTest::newRow("abrt") << SIGABRT << 0xC0000409u;
    }
    void signalCodes() {
        QFETCH(int, signal);
        QFETCH(uint, code);
        QCOMPARE(CrashCodeForSignal(signal), code);
        QVERIFY(CrashMessage(code).contains("0x" + QString::number(code, 16).toUpper()));
    }

    // The process is sound after an exception: it reports at once, shuts
    // down in order and says it failed. No marker: nothing is left to show.
    void uncaughtExceptionIsReportedAndShutsDown_data() {
        QTest::addColumn<bool>("inEvent");
        QTest::newRow("in an event") << true;
        QTest::newRow("in the start-up") << false;
    }
    void uncaughtExceptionIsReportedAndShutsDown() {
        QFETCH(bool, inEvent);
        TempProgram program;
        MessageResponder messages;
        messages.answer(IDOK, CrashMessage(kCppExceptionCode));
        const int rc = RunMessageLoop(*qApp, [&] {
            if (!StartUp()) return false;
            if (!inEvent) throw std::runtime_error("boom");
            QTimer::singleShot(0, qApp, [] { throw std::runtime_error("boom"); });
            return true;
        });
        QCOMPARE(rc, kExceptionExitCode);
        QCOMPARE(messages.last().flags, MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
        QVERIFY(!MainStage());
        QVERIFY(!QFileInfo::exists(CrashMarkerPath(program.app().paths.data)));
    }

    // A real fault in a separate process: the data files stay byte for byte,
    // the crashed process shows nothing and fails, and the next start shows
    // the message once.
    void fatalSignalLeavesTheDataAndIsShownOnTheNextStart_data() {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<int>("signal");
        QTest::addColumn<uint>("code");
        QTest::newRow("null write") << QByteArray("null write") << SIGSEGV << 0xC0000005u;
        QTest::newRow("worker thread") << QByteArray("worker thread") << SIGSEGV << 0xC0000005u;
        QTest::newRow("divide by zero") << QByteArray("divide by zero") << SIGFPE << 0xC0000094u;
        QTest::newRow("abort") << QByteArray("abort") << SIGABRT << 0xC0000409u;
    }
    void fatalSignalLeavesTheDataAndIsShownOnTheNextStart() {
#ifdef LOTIX_ASAN
        QSKIP("the sanitizer build has no crash guard: the sanitizers report the fault");
#endif
        QFETCH(QByteArray, kind);
        QFETCH(int, signal);
        QFETCH(uint, code);
        TempProgram program;
        Application& app = program.app();
        app.participants.push_back(MakeEntry("张三"));
        QVERIFY(SaveCoreData(app.listSettings, app.participants, app.awards, app.draw));
        QVERIFY(SaveAntiMisPress(AntiMisPress{1, 7, 1}));
        QVERIFY(SaveScreenSettings(kMainScreen));
        const QMap<QString, QByteArray> before = Snapshot(app.paths.data);
        QCOMPARE(before.size(), 3);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildFolder, program.folder());
        env.insert(kChildCrash, QString::fromLatin1(kind));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray shown = child.readAllStandardOutput();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 128 + signal);
        QVERIFY2(!shown.contains("message:"), shown.constData());

        QMap<QString, QByteArray> after = Snapshot(app.paths.data);
        const QString marker = CrashMarkerPath(app.paths.data);
        QVERIFY(after.remove(marker) == 1);
        QCOMPARE(after.keys(), before.keys());
        for (const QString& file : before.keys()) QVERIFY2(after[file] == before[file], qPrintable(file));

        {
            MessageResponder messages;  // strict: exactly this message
            messages.answer(IDOK, CrashMessage(code));
            QVERIFY(StartUp());
            QCOMPARE(messages.last().flags, MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
            QCOMPARE(app.participants.size(), std::size_t(1));
            ShutDown();
        }
        QVERIFY(!QFileInfo::exists(marker));
        {
            MessageResponder messages;  // the start after shows nothing
            QVERIFY(StartUp());
            ShutDown();
        }
    }

    // The marker is read once and removed, whatever it holds.
    void markerIsTakenOnce_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<uint>("code");
        QTest::newRow("written by the guard") << QByteArray("0xC0000094\n") << 0xC0000094u;
        QTest::newRow("cut short") << QByteArray("0xC00") << 0xC00u;
        QTest::newRow("empty") << QByteArray() << 0u;
        QTest::newRow("garbage") << QByteArray("\xff\xfe junk") << 0u;
    }
    void markerIsTakenOnce() {
        QFETCH(QByteArray, content);
        QFETCH(uint, code);
        QTemporaryDir dir;
        const QString marker = CrashMarkerPath(dir.path());
        QVERIFY(!TakeCrashMarker(marker));
        QFile file(marker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QCOMPARE(TakeCrashMarker(marker), std::optional<unsigned>(code));
        QVERIFY(!file.exists());
        QVERIFY(!TakeCrashMarker(marker));
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kChildFolder)) return CrashingChild(argc, argv);
    GuardedApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestCrashGuard test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_crash_guard.moc"
