// A draw run through the stage's keys with every sound on (the roll sound
// looping, the stop sound at each stop, background music playing) against
// the same draw with the sounds off: the time from the stop key until the
// winners are saved and painted. Turns alternate, so a disturbance of the
// shared machine weighs on both alike; "ratio" is on / off (target <= 1.1).
// Needs an output device (tools/sound_server.sh start): "device" is 0 without.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QKeyEvent>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/engine.h"
#include "engine/event_session.h"
#include "features/sound/channels_ui.h"
#include "features/sound/player_ui.h"
#include "model/application.h"
#include "model/records.h"
#include "platform/messages.h"
#include "shell/stage_window_ui.h"

namespace {

using Clock = std::chrono::steady_clock;

void CopyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

// A key pressed and released on the stage, as the operator's keyboard sends it.
void Press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, mods);
    QKeyEvent up(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &down);
    QApplication::sendEvent(w, &up);
}

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_StopWithSoundVsWithout(benchmark::State& state) {
    QTemporaryDir dir;
    auto app = std::make_unique<Application>(dir.path());
    SetApp(app.get());
    SetMessagePresenter([](const MessageRequest& r) {
        std::fprintf(stderr, "unexpected message: %s\n", qUtf8Printable(r.text));
        std::abort();
        return 0;
    });
    SessionServices services;
    services.onRemovableDrive = [](const QString&) { return false; };
    InstallSession(services);
    // The shipped sounds, from the program folder the build stages.
    CopyTree(QCoreApplication::applicationDirPath() + QStringLiteral("/../program/Lotix_8x_data/音效"), app->paths.sound);
    app->rng = std::make_unique<std::mt19937>(20261213u);
    app->antiMisPress.minRollOn = 0;
    for (int i = 0; i < 5000; ++i) app->participants.push_back(MakeEntry(QStringLiteral("员工%1").arg(i)));
    Award award;
    SetFixedText(award.name, QStringLiteral("一等奖"));
    award.quota = 5000;
    award.perDraw = 10;
    app->awards.push_back(award);
    InstallSoundChannels();
    auto stage = std::make_unique<StageWindow>();
    stage->resize(1280, 720);
    stage->show();
    Press(stage.get(), Qt::Key_Space);  // starts the event
    Pump(300);

    auto setSound = [&](bool on) {
        app->sound.rollSoundEnabled = app->sound.stopSoundEnabled = on ? 1 : 0;
        const bool musicOn = ChannelPlayer(Channel::Music1) != nullptr;
        if (musicOn != on) Press(stage.get(), Qt::Key_Tab);
    };
    // One roll (untimed) and its stop (timed until the winners are painted).
    auto stopTurn = [&](bool on) {
        setSound(on);
        Press(stage.get(), Qt::Key_Space);
        Pump(250);  // names roll, the roll sound plays
        const int before = CountInList(app->draw.winners, QString());
        const auto t = Clock::now();
        Press(stage.get(), Qt::Key_Space);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const double s = std::chrono::duration<double>(Clock::now() - t).count();
        if (CountInList(app->draw.winners, QString()) != before + 10) state.SkipWithError("a stop did not count");
        Pump(150);
        return s;
    };
    state.counters["device"] = QMediaDevices::defaultAudioOutput().isNull() ? 0 : 1;
    stopTurn(true);  // warm up: the players are built, the file exists
    stopTurn(false);
    double onTotal = 0, offTotal = 0;
    bool onFirst = true;
    for (auto _ : state) {
        double on = 0, off = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if (onFirst == (turn == 0))
                on = stopTurn(true);
            else
                off = stopTurn(false);
        }
        onFirst = !onFirst;
        state.SetIterationTime(on);
        onTotal += on;
        offTotal += off;
    }
    state.counters["roll_player_built"] = ChannelPlayer(Channel::Roll) ? 1 : 0;
    const double n = static_cast<double>(state.iterations());
    state.counters["on_ms"] = onTotal / n * 1000.0;
    state.counters["off_ms"] = offTotal / n * 1000.0;
    state.counters["ratio"] = onTotal / offTotal;
    ReleaseAllChannels();
    stage.reset();
    SetApp(nullptr);
}

}  // namespace

BENCHMARK(BM_StopWithSoundVsWithout)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
