// The crash guard: a fatal signal or an uncaught exception inside the event
// loop shows the crash message with its code and shuts the program down,
// leaving the data files as they were.
#include <csignal>
#include <stdexcept>

#include <QtTest>

#include "model/application.h"
#include "platform/messages.h"
#include "shell/stage_window_ui.h"
#include "shell/startup_ui.h"
#include "model/core_file.h"
#include "support/temp_program.h"

class TestCrashGuard : public QObject {
    Q_OBJECT

    QStringList texts_;
    MessagePresenter previous_;

    void RunAndCrashWith(const std::function<void()>& crash) {
        const int rc = RunMessageLoop(*qApp, [&] {
            if (!StartUp()) return false;
            QTimer::singleShot(50, qApp, crash);
            return true;
        });
        QCOMPARE(rc, 0);
    }

private slots:
    void init() {
        texts_.clear();
        previous_ = SetMessagePresenter([this](const MessageRequest& r) {
            texts_ << r.text;
            return IDOK;
        });
    }
    void cleanup() { SetMessagePresenter(previous_); }

    void signalCodes_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<uint>("code");
        QTest::newRow("segv") << SIGSEGV << 0xC0000005u;
        QTest::newRow("fpe") << SIGFPE << 0xC0000094u;
        QTest::newRow("ill") << SIGILL << 0xC000001Du;
    }
    void signalCodes() {
        QFETCH(int, signal);
        QFETCH(uint, code);
        QCOMPARE(CrashCodeForSignal(signal), code);
        QVERIFY(CrashMessage(code).contains(QString::number(code, 16).toUpper()));
    }

    void uncaughtExceptionShowsCodeAndShutsDown() {
        TempProgram program;
        RunAndCrashWith([] { throw std::runtime_error("boom"); });
        QCOMPARE(texts_.size(), 1);
        QVERIFY2(texts_[0].contains("0xE06D7363"), qPrintable(texts_[0]));
        QVERIFY(!MainStage());
    }

    // Last: after a fatal signal the process is only fit to report and end.
    void fatalSignalShowsCodeAndShutsDown() {
        TempProgram program;
        Application& app = program.app();
        app.participants.push_back(MakeEntry("张三"));
        QVERIFY(SaveCoreData(nullptr, app.listSettings, app.participants, app.awards, app.draw,
                             kSaveParticipants));
        QFile file(app.paths.coreFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        RunMessageLoop(*qApp, [] {
            if (!StartUp()) return false;
            QTimer::singleShot(50, qApp, [] { std::raise(SIGSEGV); });
            return true;
        });

        QCOMPARE(texts_.size(), 1);
        QVERIFY2(texts_[0].contains("0xC0000005"), qPrintable(texts_[0]));
        QVERIFY(!MainStage());  // shut down
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
};

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestCrashGuard test;
    const int failures = QTest::qExec(&test, argc, argv);
    std::_Exit(failures);  // the fatal-signal test leaves Qt unfit for an orderly exit
}
#include "test_crash_guard.moc"
