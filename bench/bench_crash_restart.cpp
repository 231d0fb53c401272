// How long a crash keeps the stage from the operator: the real lx82 (copied
// into a program folder of its own) runs an event under an X server, is sent
// SIGSEGV while it rolls, and the time runs until the stage its watchdog
// started again takes a key: the next Space typed through XTest makes it
// roll. The baseline is the same measure from a cold start of lx82 (launch
// to a stage that acts on Space): a restart should cost no more than a start,
// without the operator first noticing, finding the launcher and starting it.
// stage_shown_s is the part until the stage is on screen with the keyboard.
// Needs an X server:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_crash_restart
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

#include "model/anti_mis_press.h"
#include "model/application.h"
#include "files/envelope.h"
#include "model/core_file.h"
#include "support/x11_session.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// A program folder with lx82 and an event of `participants` (up to 1,000 winners
// of 10 per press, no anti-mis-press, full screen).
struct ProgramFolder {
    QTemporaryDir dir;
    QTemporaryDir lockFolder;
    QString lx82;
    bool ok = false;

    explicit ProgramFolder(int participants) : lx82(dir.filePath(QStringLiteral("lx82"))) {
        if (!QFile::copy(QStringLiteral(LOTIX_LX82), lx82)) return;
        Application app(dir.path());
        ScopedApp scoped(&app);
        for (int i = 0; i < participants; ++i)
            app.participants.push_back(MakeEntry(QStringLiteral("参加者%1").arg(i + 1, 5, 10, QLatin1Char('0'))));
        Award award;
        SetFixedText(award.name, QStringLiteral("一等奖"));
        award.quota = std::min(1000, participants / 2);  // more would ask first
        award.perDraw = 10;
        app.awards.push_back(award);
        const ProjectionSettings window{kFullScreen, 0, 0, 800, 500, 0};
        const QByteArray payload(reinterpret_cast<const char*>(&window), sizeof window);
        QDir().mkpath(QFileInfo(app.paths.windowFile).path());
        QFile file(app.paths.windowFile);
        ok = SaveCoreData(app.listSettings, app.participants, app.awards, app.draw) &&
             SaveAntiMisPress(AntiMisPress{0, 5, 0}) && file.open(QIODevice::WriteOnly) &&
             file.write(payload + QCryptographicHash::hash(payload, QCryptographicHash::Md5)) > 0;
    }

    // Starts lx82 (its watchdog) with the lock kept in our own folder.
    pid_t Start() const {
        const QByteArray tmp = "TMPDIR=" + QFile::encodeName(lockFolder.path());
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "TMPDIR=", 7) != 0) env.push_back(*e);
        env.push_back(const_cast<char*>(tmp.constData()));
        env.push_back(nullptr);
        const QByteArray path = QFile::encodeName(lx82);
        char* argv[] = {const_cast<char*>(path.constData()), nullptr};
        pid_t pid = 0;
        return posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, env.data()) == 0 ? pid : 0;
    }
};

// Ends a watchdog (SIGTERM reaches its program, which is no crash) and waits for it.
void End(pid_t watchdog) {
    ::kill(watchdog, SIGTERM);
    int status = 0;
    ::waitpid(watchdog, &status, 0);
}

// From now until a stage of a process not in `seen` takes Space: it rolls.
std::optional<XSession::Stage> UntilItTakesKeys(XSession& x, const std::vector<pid_t>& seen, Clock::time_point* mapped) {
    const std::optional<XSession::Stage> stage = x.WaitForStage(seen, 30000);
    if (!stage) return std::nullopt;
    *mapped = Clock::now();
    // A key typed before the stage can act on it is lost, as the operator's would be: type again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        x.Type(XK_space);
        if (x.Changes(stage->window, 100)) return stage;
    }
    return std::nullopt;
}

// The event started and its first stop saved, so every start after this one
// resumes it (an event that never stopped once is not kept).
bool StartTheEvent(XSession& x, const ProgramFolder& folder) {
    const QString coreFile = BuildPaths(folder.dir.path()).coreFile;
    auto stopped = [&] {
        CoreData data;
        int err = 0;
        return ReadEnvelopeFile(coreFile, EnvelopeVariant::A, CoreFileMaxBytes(),
                                [&](PayloadReader& in) { return ReadCorePayload(in, data); }, &err,
                                nullptr) == EnvelopeRead::Loaded &&
               CountInList(data.draw.winners, QString()) > 0;
    };
    const pid_t watchdog = folder.Start();
    Clock::time_point mapped;
    const std::optional<XSession::Stage> stage = UntilItTakesKeys(x, {watchdog}, &mapped);  // the event starts
    bool saved = false;
    if (stage) {
        // Whatever the keys that were taken did (start, roll), press on to a stop.
        for (int i = 0; i < 20 && !saved; ++i) {
            x.Type(XK_space);
            QThread::msleep(500);
            saved = stopped();
        }
        QThread::msleep(500);  // the record's outcome after the save
    }
    End(watchdog);
    return saved;
}

void Run(benchmark::State& state, bool crash) {
    XSession x;
    if (!x.ok()) {
        state.SkipWithError("needs an X server: run under xvfb-run -a");
        return;
    }
    ProgramFolder folder(int(state.range(0)));
    if (!folder.ok || !StartTheEvent(x, folder)) {
        state.SkipWithError("could not prepare the program folder and its event");
        return;
    }
    double mappedSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point launch = Clock::now();
        const pid_t watchdog = folder.Start();
        Clock::time_point mapped;
        const std::optional<XSession::Stage> first = UntilItTakesKeys(x, {watchdog}, &mapped);
        if (!first) {
            End(watchdog);
            state.SkipWithError("lx82 showed no stage that takes keys");
            return;
        }
        if (!crash) {
            state.SetIterationTime(Seconds(launch, Clock::now()));
            mappedSeconds += Seconds(launch, mapped);
            End(watchdog);
            continue;
        }
        // The Space that was taken started a roll; make sure it rolls.
        if (!x.Changes(first->window, 300)) {
            x.Type(XK_space);
            x.Changes(first->window, 1000);
        }
        const Clock::time_point crashed = Clock::now();
        ::kill(first->pid, SIGSEGV);
        const std::optional<XSession::Stage> again = UntilItTakesKeys(x, {watchdog, first->pid}, &mapped);
        const Clock::time_point takesKeys = Clock::now();
        End(watchdog);
        if (!again) {
            state.SkipWithError("the watchdog brought no stage back");
            return;
        }
        state.SetIterationTime(Seconds(crashed, takesKeys));
        mappedSeconds += Seconds(crashed, mapped);
    }
    state.counters["stage_shown_s"] = benchmark::Counter(mappedSeconds, benchmark::Counter::kAvgIterations);
}

void BM_ColdStartToKeys(benchmark::State& state) { Run(state, false); }
void BM_SegvToKeys(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_ColdStartToKeys)->Arg(200)->Arg(80000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegvToKeys)->Arg(200)->Arg(80000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
