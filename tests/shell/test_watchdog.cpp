// The watchdog. Its decision is a table: a crash restarts, the third crash
// within a minute stops, a quit, a refused start and a kill end it. The rest
// runs for real under an X server: this test program started again is lx82
// (only its folder and the answers to its questions are swapped), so the
// watchdog forks the program, its stage comes up, keys are typed through
// XTest, and real signals end it: SIGSEGV while it rolls (on the second
// screen), SIGABRT while it idles (windowed), SIGKILL and SIGSEGV in the
// middle of a save. After each: the winners and the pool on disk, the stage
// back in its place taking the next keys, the operator told once, the crash
// loop, and the draw record verifying after the end.
#include <signal.h>
#include <sys/inotify.h>
#include <sys/poll.h>
#include <unistd.h>

#include <cstdio>

#include <QtTest>

#include <QApplication>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "engine/record_verify.h"
#include "files/envelope.h"
#include "model/anti_mis_press.h"
#include "model/application.h"
#include "model/core_file.h"
#include "platform/messagebox_ui.h"
#include "platform/messages.h"
#include "shell/crash_marker.h"
#include "shell/restart_policy.h"
#include "shell/startup_ui.h"
#include "support/x11_session.h"

namespace {

constexpr char kChildFolder[] = "LOTIX_WATCHDOG_CHILD_FOLDER";

// The program's messages become lines on its output. Questions are answered
// Yes (end the event, quit); a notice is also shown for real, so the stage
// has to keep its keys beside it.
int ChildProgram(int argc, char** argv) {
    ProgramSetup setup;
    setup.programFolder = qEnvironmentVariable(kChildFolder);
    setup.presenter = [](const MessageRequest& r) {
        QString text = r.text;
        text.replace(u'\n', QStringLiteral("\\n"));
        std::printf("%s %d: %s\n", r.modeless ? "notice" : "message", int(::getpid()), qUtf8Printable(text));
        std::fflush(stdout);
        if (r.modeless) ShowNoticeBox(r);
        const unsigned buttons = r.flags & 0xF;
        return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
    };
    return ProgramEntry(argc, argv, setup);
}

std::optional<std::pair<QRect, QRect>> g_monitors;

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) return false;
        QThread::msleep(10);
    }
    return true;
}

// A program folder with an event to run: participants, one award, no
// anti-mis-press, a window file that starts full screen without the
// second-screen help.
struct EventFolder {
    QTemporaryDir dir;
    QTemporaryDir lockFolder;  // the single-instance lock, away from any other lx82
    ProgramPaths paths;
    QStringList everyone;

    EventFolder(int participants, int quota, int perDraw) : paths(BuildPaths(dir.path())) {
        Application app(dir.path());
        ScopedApp scoped(&app);
        for (int i = 0; i < participants; ++i) {
            everyone << QStringLiteral("参加者%1").arg(i + 1, 5, 10, QLatin1Char('0'));
            app.participants.push_back(MakeEntry(everyone.last()));
        }
        Award award;
        SetFixedText(award.name, QStringLiteral("一等奖"));
        award.quota = quota;
        award.perDraw = perDraw;
        app.awards.push_back(award);
        QVERIFY(SaveCoreData(app.listSettings, app.participants, app.awards, app.draw));
        QVERIFY(SaveAntiMisPress(AntiMisPress{0, 5, 0}));
        const ProjectionSettings window{kFullScreen, 60, 40, 800, 500, 0};
        const QByteArray payload(reinterpret_cast<const char*>(&window), sizeof window);
        QFile file(paths.windowFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(payload + QCryptographicHash::hash(payload, QCryptographicHash::Md5));
    }

    QString record() const {
        const QStringList found = QDir(paths.core).entryList({QStringLiteral("抽奖记录_*.jsonl")}, QDir::Files);
        return found.size() == 1 ? paths.core + u'/' + found.first() : QString();
    }
    QStringList recordTypes() const {
        QStringList types;
        QFile file(record());
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (!line.isEmpty()) types << QJsonDocument::fromJson(line).object().value(u"type").toString();
        return types;
    }
};

// What the next start loads.
struct Disk {
    bool loaded = false;
    bool running = false;
    QStringList winners;
    QStringList pool;
    bool operator==(const Disk&) const = default;
};
Disk ReadDisk(const EventFolder& event) {
    CoreData data;
    int err = 0;
    Disk disk;
    disk.loaded = ReadEnvelopeFile(event.paths.coreFile, EnvelopeVariant::A, CoreFileMaxBytes(),
                                   [&](PayloadReader& in) { return ReadCorePayload(in, data); }, &err,
                                   nullptr) == EnvelopeRead::Loaded;
    disk.running = data.draw.currentAward >= 0;
    for (const AwardNode& node : data.draw.winners)
        for (const ParticipantEntry& e : node.entries) disk.winners << EntryText(e);
    for (const ParticipantEntry& e : data.draw.pool) disk.pool << EntryText(e);
    return disk;
}
char* toString(const Disk& d) {
    return QTest::toString(QStringLiteral("loaded %1, running %2, winners [%3], pool of %4")
                               .arg(d.loaded).arg(d.running).arg(d.winners.join(u',')).arg(d.pool.size()));
}

// The pool is the list without the winners, in list order.
bool PoolFollowsWinners(const EventFolder& event, const Disk& disk) {
    QStringList rest = event.everyone;
    for (const QString& winner : disk.winners) rest.removeOne(winner);
    return disk.running && rest == disk.pool;
}

// lx82 as the operator starts it: the watchdog with the program in its child.
class Lx82 {
public:
    explicit Lx82(const EventFolder& event)
        : output_(event.dir.filePath(QStringLiteral("output%1.txt").arg(++started_))) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildFolder, event.dir.path());
        env.insert(QStringLiteral("TMPDIR"), event.lockFolder.path());
        process_.setProcessEnvironment(env);
        process_.setStandardOutputFile(output_, QIODevice::Append);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationFilePath(), {});
        process_.waitForStarted();
        pid_ = pid_t(process_.processId());
    }
    ~Lx82() {
        if (process_.state() != QProcess::NotRunning) {
            ::kill(pid_, SIGTERM);  // passed on to the program
            if (!process_.waitForFinished(10000)) process_.kill();
            process_.waitForFinished(5000);
        }
        // Gone already, unless the test failed half way: a program still
        // running this test's executable is one of ours.
        for (pid_t program : programs)
            if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(program)).symLinkTarget() ==
                QCoreApplication::applicationFilePath())
                ::kill(program, SIGKILL);
    }
    Lx82(const Lx82&) = delete;
    Lx82& operator=(const Lx82&) = delete;

    pid_t pid() const { return pid_; }
    bool ended(int timeoutMs) { return process_.waitForFinished(timeoutMs); }
    int status() const { return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1; }

    // The lines the watchdog and its programs wrote, starting with prefix.
    QStringList lines(const QString& prefix) const {
        QFile file(output_);
        QStringList out;
        if (file.open(QIODevice::ReadOnly))
            for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
                if (line.startsWith(prefix)) out << line;
        return out;
    }

    // The stage of a program of this watchdog that is not one seen before,
    // with the keyboard.
    std::optional<XSession::Stage> nextStage(XSession& x, int timeoutMs = 20000) {
        std::vector<pid_t> seen = programs;
        seen.push_back(pid());
        std::optional<XSession::Stage> stage = x.WaitForStage(seen, timeoutMs);
        if (stage) programs.push_back(stage->pid);
        return stage;
    }

    std::vector<pid_t> programs;

private:
    static inline int started_ = 0;
    QString output_;
    QProcess process_;
    pid_t pid_ = 0;
};

// The operator's press that rolls and the press that stops: the stage must
// roll between them and the stop must reach the disk.
void RollAndStop(XSession& x, const XSession::Stage& stage, const EventFolder& event, int winnersAfter) {
    x.Type(XK_space);
    QVERIFY2(x.Changes(stage.window, 5000), "the stage does not roll");
    x.Type(XK_space);
    QVERIFY2(WaitUntil([&] { return ReadDisk(event).winners.size() == winnersAfter; }, 10000),
             qPrintable(QStringLiteral("%1 winners on disk, %2 expected").arg(ReadDisk(event).winners.size()).arg(winnersAfter)));
}

void StartEvent(XSession& x, const EventFolder& event) {
    x.Type(XK_space);
    QVERIFY2(WaitUntil([&] { return !event.record().isEmpty(); }, 10000), "the event did not start");
}

// To look at: the screen as the operator sees it, when asked.
void Snapshot(XSession& x, const QString& name) {
    const QString folder = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    QTest::qWait(1000);  // painted by then
    QVERIFY(x.GrabScreen().save(folder + u'/' + name + QStringLiteral(".png")));
}

// Ends the program with a signal. Its watchdog must bring the stage back
// where it stood, with the event as it was saved and one notice beside it,
// and the stage takes the next roll and stop (the keys still go to it).
void CrashAndComeBack(XSession& x, Lx82& lx82, const EventFolder& event, XSession::Stage& stage, int signal,
                      int winnersAfter, const QString& snapshot) {
    const QRect place = x.Geometry(stage.window);
    const Disk before = ReadDisk(event);
    QVERIFY(PoolFollowsWinners(event, before));
    QCOMPARE(::kill(stage.pid, signal), 0);
    const std::optional<XSession::Stage> again = lx82.nextStage(x);
    QVERIFY2(again, "the watchdog did not start the program again");
    stage = *again;
    QCOMPARE(x.Geometry(stage.window), place);
    QTRY_COMPARE(x.DialogCount(stage.pid), 1);
    Snapshot(x, snapshot);
    QCOMPARE(ReadDisk(event), before);
    QVERIFY(!QFile::exists(CrashMarkerPath(event.paths.data)));  // taken by the new program
    RollAndStop(x, stage, event, winnersAfter);
    const Disk after = ReadDisk(event);
    QCOMPARE(after.winners.mid(0, before.winners.size()), before.winners);
    QVERIFY(PoolFollowsWinners(event, after));
}

// The two questions before an event ends.
const QStringList kEndQuestions{QStringLiteral("确定结束抽奖活动"), QStringLiteral("再次确认")};

// The messages of a run but the end's questions, one per line.
QString OtherMessages(const Lx82& lx82) {
    QStringList other = lx82.lines("message");
    for (const QString& question : kEndQuestions) other.removeIf([&](const QString& m) { return m.contains(question); });
    return other.join(u'\n');
}

// Ctrl+R ends the event (both questions answered Yes), Ctrl+Q quits: the
// watchdog ends with the program and starts nothing.
void EndAndQuit(XSession& x, Lx82& lx82, const EventFolder& event) {
    x.Type(XK_r, {XK_Control_L});
    QVERIFY2(WaitUntil([&] { return !ReadDisk(event).running; }, 10000), "the event did not end");
    for (const QString& question : kEndQuestions) QCOMPARE(lx82.lines("message").filter(question).size(), 1);
    x.Type(XK_q, {XK_Control_L});
    QVERIFY2(lx82.ended(15000), "a quit did not end the watchdog");
    QCOMPARE(lx82.status(), 0);
    QVERIFY(WaitUntil([&] { return !x.FindStage(); }, 5000));
}

// Both checkers accept the finished record with the core data file.
void RecordVerifies(const EventFolder& event) {
    const QString record = event.record();
    QVERIFY(!record.isEmpty());
    QString out;
    QVERIFY2(RunVerifyCommand({record, QStringLiteral("--core"), event.paths.coreFile}, out) == 0, qPrintable(out));
    QProcess python;
    python.start(QStringLiteral("python3"), {qEnvironmentVariable("LOTIX_SOURCE_DIR") + "/tools/verify_draw_record.py",
                                             record, QStringLiteral("--core"), event.paths.coreFile});
    QVERIFY(python.waitForFinished(60000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardOutput().constData());
}

QString Code(unsigned code) { return QStringLiteral("0x%1").arg(code, 8, 16, QLatin1Char('0')).toUpper().replace("0X", "0x"); }

// Why the real programs cannot run here, or nullptr.
const char* WhyNotHere() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return "needs an X server (ctest label x11)";
#ifdef LOTIX_ASAN
    return "the sanitizer build has no crash guard: the sanitizers end the program themselves";
#endif
    return nullptr;
}

}  // namespace

Q_DECLARE_METATYPE(AfterEnd)

class TestWatchdog : public QObject {
    Q_OBJECT

private slots:
    void decision_data() {
        QTest::addColumn<bool>("bySignal");
        QTest::addColumn<int>("number");
        QTest::addColumn<QList<qint64>>("earlier");  // crash times, the end comes at 100000 ms
        QTest::addColumn<AfterEnd>("action");
        QTest::addColumn<uint>("code");
        QTest::addColumn<int>("remembered");  // crashes kept for the next decision
        const QList<qint64> none;
        QTest::newRow("quit") << false << 0 << none << AfterEnd::Finish << 0u << 0;
        QTest::newRow("quit after two crashes") << false << 0 << QList<qint64>{99000, 99500} << AfterEnd::Finish << 0u << 2;
        QTest::newRow("start refused, lone launcher's status") << false << 1 << none << AfterEnd::Finish << 0u << 0;
        QTest::newRow("crash guard: segv") << false << 128 + SIGSEGV << none << AfterEnd::Restart << 0xC0000005u << 1;
        QTest::newRow("crash guard: abort") << false << 128 + SIGABRT << none << AfterEnd::Restart << 0xC0000409u << 1;
        QTest::newRow("crash guard: fpe") << false << 128 + SIGFPE << none << AfterEnd::Restart << 0xC0000094u << 1;
        QTest::newRow("uncaught exception") << false << kExceptionExitCode << none << AfterEnd::Restart << kCppExceptionCode << 1;
        QTest::newRow("status 128 + SIGTERM is no guard's") << false << 128 + SIGTERM << none << AfterEnd::Finish << 0u << 0;
        QTest::newRow("segv without the guard") << true << SIGSEGV << none << AfterEnd::Restart << 0xC0000005u << 1;
        QTest::newRow("a stray signal") << true << SIGPIPE << none << AfterEnd::Restart << (0xC0000000u | SIGPIPE) << 1;
        QTest::newRow("SIGKILL") << true << SIGKILL << none << AfterEnd::Killed << 0u << 0;
        QTest::newRow("SIGTERM") << true << SIGTERM << none << AfterEnd::Killed << 0u << 0;
        QTest::newRow("Ctrl+C") << true << SIGINT << none << AfterEnd::Killed << 0u << 0;
        QTest::newRow("the session ends") << true << SIGHUP << none << AfterEnd::Killed << 0u << 0;
        QTest::newRow("second crash") << false << 128 + SIGSEGV << QList<qint64>{50000} << AfterEnd::Restart << 0xC0000005u << 2;
        QTest::newRow("third crash within 60 s")
            << false << 128 + SIGSEGV << QList<qint64>{40000, 90000} << AfterEnd::CrashLoop << 0xC0000005u << 3;
        QTest::newRow("third crash, first exactly 60 s ago")
            << false << 128 + SIGSEGV << QList<qint64>{40000, 99000} << AfterEnd::CrashLoop << 0xC0000005u << 3;
        QTest::newRow("third crash, first 60.001 s ago")
            << false << 128 + SIGSEGV << QList<qint64>{39999, 99000} << AfterEnd::Restart << 0xC0000005u << 2;
        QTest::newRow("crashes spread over hours")
            << true << SIGBUS << QList<qint64>{-7200000, -3600000, 30000} << AfterEnd::Restart << 0xC0000006u << 1;
        QTest::newRow("a kill does not count as a crash")
            << true << SIGKILL << QList<qint64>{90000, 95000} << AfterEnd::Killed << 0u << 2;
    }
    void decision() {
        QFETCH(bool, bySignal);
        QFETCH(int, number);
        QFETCH(QList<qint64>, earlier);
        QFETCH(AfterEnd, action);
        QFETCH(uint, code);
        QFETCH(int, remembered);
        const std::vector<std::int64_t> times(earlier.begin(), earlier.end());
        const RestartDecision decision = DecideAfterEnd({bySignal, number}, 100000, times);
        QCOMPARE(decision.action, action);
        QCOMPARE(decision.crashCode, code);
        QCOMPARE(int(decision.crashTimesMs.size()), remembered);
        QCOMPARE(WatchdogExitStatus({bySignal, number}), bySignal ? 128 + number : number);
    }

    // Three crashes one after the other: restart, restart, stop.
    void crashLoopAcrossDecisions() {
        std::vector<std::int64_t> crashes;
        QList<AfterEnd> actions;
        for (std::int64_t t : {1000, 2000, 3000}) {
            const RestartDecision d = DecideAfterEnd({false, 128 + SIGSEGV}, t, crashes);
            crashes = d.crashTimesMs;
            actions << d.action;
        }
        QCOMPARE(actions, (QList<AfterEnd>{AfterEnd::Restart, AfterEnd::Restart, AfterEnd::CrashLoop}));
    }

    // SIGSEGV while the stage rolls on the projector: the program is back
    // on the second screen with the event as saved, says so once, and the
    // next roll and stop work; the record verifies after the end.
    void segvWhileRolling() {
        if (const char* why = WhyNotHere()) QSKIP(why);
        if (!g_monitors) QSKIP("the X server offers no RandR monitors");
        const auto [primary, secondary] = *g_monitors;
        XSession x;
        QVERIFY(x.ok());
        EventFolder event(40, 10, 2);
        Lx82 lx82(event);
        const std::optional<XSession::Stage> first = lx82.nextStage(x);
        QVERIFY2(first, "no stage with the keyboard");
        QTRY_COMPARE(x.Geometry(first->window), primary);
        x.Type(XK_2, {XK_Alt_L});
        QTRY_COMPARE(x.Geometry(first->window), secondary);

        StartEvent(x, event);
        RollAndStop(x, *first, event, 2);
        x.Type(XK_space);
        QVERIFY2(x.Changes(first->window, 5000), "the stage does not roll");
        XSession::Stage stage = *first;
        CrashAndComeBack(x, lx82, event, stage, SIGSEGV, 4, QStringLiteral("restarted_second_screen"));
        if (QTest::currentTestFailed()) return;
        QCOMPARE(x.Geometry(stage.window), secondary);

        EndAndQuit(x, lx82, event);
        QCOMPARE(lx82.lines("notice"),
                 QStringList{QStringLiteral("notice %1: ").arg(stage.pid) +
                             RestartedAfterCrashText(0xC0000005u, false).replace(u'\n', QStringLiteral("\\n"))});
        QVERIFY2(OtherMessages(lx82).isEmpty(), qPrintable(OtherMessages(lx82)));
        RecordVerifies(event);
        QCOMPARE(event.recordTypes().count(QStringLiteral("restart")), 1);
        QCOMPARE(event.recordTypes().count(QStringLiteral("void")), 0);
    }

    // SIGABRT while the windowed stage idles: back in its window. Two more
    // crashes within the minute: the first is restarted, the second stops
    // the watchdog, which says why. The next start by hand carries on.
    void abortWhileIdleThenACrashLoop() {
        if (const char* why = WhyNotHere()) QSKIP(why);
        XSession x;
        QVERIFY(x.ok());
        EventFolder event(40, 10, 2);
        QRect windowed;
        {
            Lx82 lx82(event);
            const std::optional<XSession::Stage> first = lx82.nextStage(x);
            QVERIFY2(first, "no stage with the keyboard");
            const QRect fullScreen = x.Geometry(first->window);
            x.Type(XK_w, {XK_Alt_L});
            QTRY_VERIFY(x.Geometry(first->window) != fullScreen);
            windowed = x.Geometry(first->window);
            QVERIFY(windowed.width() < fullScreen.width());
            StartEvent(x, event);
            RollAndStop(x, *first, event, 2);
            XSession::Stage stage = *first;
            CrashAndComeBack(x, lx82, event, stage, SIGABRT, 4, QStringLiteral("restarted_windowed"));
            if (QTest::currentTestFailed()) return;
            QCOMPARE(x.Geometry(stage.window), windowed);
            QCOMPARE(lx82.lines("notice").size(), 1);
            QVERIFY(lx82.lines("notice").first().contains(Code(0xC0000409u)));

            const Disk saved = ReadDisk(event);
            QCOMPARE(::kill(stage.pid, SIGSEGV), 0);
            const std::optional<XSession::Stage> third = lx82.nextStage(x);
            QVERIFY2(third, "the second crash within the minute was not restarted");
            QCOMPARE(::kill(third->pid, SIGSEGV), 0);
            QVERIFY2(lx82.ended(15000), "the watchdog went on after the third crash within the minute");
            QCOMPARE(lx82.status(), 128 + SIGSEGV);
            QVERIFY(WaitUntil([&] { return !x.FindStage(); }, 5000));
            QCOMPARE(lx82.lines("notice").size(), 2);
            QCOMPARE(lx82.lines("message"),
                     QStringList{QStringLiteral("message %1: ").arg(lx82.pid()) +
                                 CrashLoopText(0xC0000005u).replace(u'\n', QStringLiteral("\\n"))});
            QCOMPARE(ReadDisk(event), saved);
            QVERIFY(!QFile::exists(CrashMarkerPath(event.paths.data)));  // told: the next start says nothing
        }
        Lx82 again(event);
        const std::optional<XSession::Stage> stage = again.nextStage(x);
        QVERIFY(stage);
        RollAndStop(x, *stage, event, 6);
        EndAndQuit(x, again, event);
        QVERIFY2(OtherMessages(again).isEmpty(), qPrintable(OtherMessages(again)));
        QVERIFY(again.lines("notice").isEmpty());
        RecordVerifies(event);
        QCOMPARE(event.recordTypes().count(QStringLiteral("restart")), 3);
    }

    // Ended while the stop's save is being written (20,000 participants make
    // it long enough to hit), its winners already on the stage. Nothing is
    // lost: the next start loads the old or the new state whole, and a stop
    // that did not reach the disk is void in the record. A kill is no crash:
    // the operator starts the program again. A SIGSEGV is: the watchdog does,
    // and the notice says when the winners on the stage did not count.
    void endedDuringASave_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGKILL") << SIGKILL;
        QTest::newRow("SIGSEGV") << SIGSEGV;
    }
    void endedDuringASave() {
        QFETCH(int, signal);
        if (const char* why = WhyNotHere()) QSKIP(why);
        XSession x;
        QVERIFY(x.ok());
        EventFolder event(20000, 100, 10);
        std::optional<Lx82> lx82(std::in_place, event);
        const std::optional<XSession::Stage> first = lx82->nextStage(x);
        QVERIFY2(first, "no stage with the keyboard");
        StartEvent(x, event);
        RollAndStop(x, *first, event, 10);
        const Disk before = ReadDisk(event);

        const int watch = inotify_init1(IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(event.paths.core).constData(), IN_MODIFY) >= 0);
        x.Type(XK_space);
        QVERIFY2(x.Changes(first->window, 5000), "the stage does not roll");
        x.Type(XK_space);
        // The first bytes of the temporary file: the save is under way.
        bool writing = false;
        char buffer[4096];
        pollfd wait{watch, POLLIN, 0};
        while (!writing && ::poll(&wait, 1, 10000) > 0) {
            const ssize_t n = ::read(watch, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + i);
                writing = writing || (e->len && QFile::decodeName(e->name) == QStringLiteral("核心数据.lx8t"));
                i += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        QCOMPARE(::kill(first->pid, signal), 0);
        ::close(watch);
        QVERIFY2(writing, "the save was not seen");

        std::optional<XSession::Stage> stage;
        if (signal == SIGKILL) {
            QVERIFY2(lx82->ended(15000), "the watchdog went on after a kill");
            QCOMPARE(lx82->status(), 128 + SIGKILL);
            QVERIFY(WaitUntil([&] { return !x.FindStage(); }, 5000));
            lx82.emplace(event);  // by hand
        }
        stage = lx82->nextStage(x);
        QVERIFY2(stage, "no stage after the save was cut short");
        const Disk after = ReadDisk(event);
        QVERIFY(after.loaded);
        const bool stopSaved = after.winners.size() == 20;
        qInfo("the program ended %s the save's rename", stopSaved ? "after" : "before");
        if (!stopSaved) QCOMPARE(after, before);
        QCOMPARE(after.winners.mid(0, 10), before.winners);
        QVERIFY(PoolFollowsWinners(event, after));
        const QStringList notices = signal == SIGKILL ? QStringList{}
                                                      : QStringList{QStringLiteral("notice %1: ").arg(stage->pid) +
                                                                    RestartedAfterCrashText(0xC0000005u, !stopSaved)
                                                                        .replace(u'\n', QStringLiteral("\\n"))};

        RollAndStop(x, *stage, event, after.winners.size() + 10);
        QCOMPARE(ReadDisk(event).winners.mid(0, after.winners.size()), after.winners);
        EndAndQuit(x, *lx82, event);
        QVERIFY2(OtherMessages(*lx82).isEmpty(), qPrintable(OtherMessages(*lx82)));
        QCOMPARE(lx82->lines("notice"), notices);
        RecordVerifies(event);
        QCOMPARE(event.recordTypes().count(QStringLiteral("void")), stopSaved ? 0 : 1);
        QCOMPARE(event.recordTypes().count(QStringLiteral("restart")), 1);
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kChildFolder)) return ChildProgram(argc, argv);
    // The monitors must exist before any program reads the screens.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb") g_monitors = SplitIntoTwoMonitors();
    QApplication app(argc, argv);
    TestWatchdog test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_watchdog.moc"
