/*
 * Drives a stage window with keys, mouse clicks and scripted dialogs, then checks the application
 * state, the saved core file and the pictures painted. Before each test, init makes a fresh
 * temporary program, a fake clock, a filled participant list and awards, and a shown stage window;
 * cleanup takes them down in reverse order. Tests read and change the shared state through App(),
 * Session() and StageMainScreen(). They catch saves through SetSaveStepHook and messages through
 * MessageResponder or SetMessagePresenter, and set each back when done so that the next test
 * starts clean.
 */
#include <QtTest>

#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include <functional>
#include <memory>

#include "model/commands.h"
#include "model/screen_settings.h"
#include "features/rendering/main_screen.h"
#include "features/stage/main_screen_ui.h"
#include "shell/context_menus_ui.h"
#include "shell/dispatch_ui.h"
#include "shell/keymap.h"
#include "shell/stage_window_ui.h"
#include "model/anti_mis_press.h"
#include "features/stage/anti_mis_press_ui.h"
#include "features/stage/draw_dialogs_ui.h"
#include "platform/hyperlink_ui.h"
#include "support/controls.h"
#include "support/engine_fixture.h"
#include "support/message_responder.h"
#include "support/modal_script.h"
#include "support/temp_program.h"

using namespace drawfix;

namespace {

// The first award's name as Fill sets it up; WinnersOf and the stage's batch texts are compared by
// this name.
const QString kFirst = QStringLiteral("一等奖");

// Press and release both go through sendEvent, which is synchronous, so the stage's handlers (and
// any save they start) have run when this returns; autoRepeat marks both events as those of a held
// key.
void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, mods, QString(), autoRepeat);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, QString(), autoRepeat);
    QApplication::sendEvent(w, &release);
}

// What the window shows on its screen now, as the platform holds it (not a
// fresh rendering of the widget).
QImage OnScreen(QWidget* w) {
    // grabWindow by winId reads back what the platform holds for the window, and the RGB32
    // conversion puts it in the same format as Composed so the two compare pixel by pixel.
    return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The dynamic layer of the stage's main screen: the picture the window is expected to show at that
// moment.
QImage Composed() { return StageMainScreen().dynamicLayer().convertToFormat(QImage::Format_RGB32); }

// The composed screen at every paint of the window while it is installed.
struct FrameWatch : QObject {
    // The watched widget; the filter is removed from it in the destructor, so a FrameWatch must
    // not outlive it.
    QWidget* window;
    // One image of the composed screen per Paint event, in order, taken as each paint starts.
    QList<QImage> frames;
    explicit FrameWatch(QWidget* w) : window(w) { w->installEventFilter(this); }
    ~FrameWatch() override { window->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        // Returning false lets the paint go on to the widget; only the composed picture at that
        // instant is kept.
        if (e->type() == QEvent::Paint) frames << Composed();
        return false;
    }
};

}  // namespace

// Each test runs on its own program folder and stage window, rebuilt by init and removed by
// cleanup.
class TestStageDispatch : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgram> program_;
    // Made after the program and reset before it in cleanup, so it lives inside the program's
    // lifetime.
    std::unique_ptr<FakeClock> clock_;
    // Owned here; cleanup closes it with CloseNow before it is destroyed.
    std::unique_ptr<StageWindow> stage_;

    // Winners in memory and on disk agree after a stop.
    void CheckDiskMatches() {
        // ReadDisk reports through loaded whether the core file could be read; the winners and
        // pool texts from disk must equal those in memory, so a stop that was not saved fails
        // here.
        bool loaded = false;
        const CoreData disk = ReadDisk(&loaded);
        QVERIFY(loaded);
        QCOMPARE(AllWinners(disk.draw), AllWinners(App().draw));
        QCOMPARE(Texts(disk.draw.pool), Texts(App().draw.pool));
    }

private slots:
    // The program comes first, since Fill and the stage work on its data. In Fill the second
    // figure of an award is its total and the third the batch size, as the counts below show: two
    // stops of 3 give 6 winners of the first award.
    void init() {
        program_ = std::make_unique<TempProgram>();
        clock_ = std::make_unique<FakeClock>();
        Fill(20, {{kFirst, 6, 3}, {QStringLiteral("二等奖"), 2, 2}});
        stage_ = std::make_unique<StageWindow>();
        // A fixed size keeps the painted-area sums below the same on every run.
        stage_->resize(1024, 600);
        stage_->show();
        // Grabs and paint counts only mean something once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(stage_.get()));
    }
    // The hook is cleared here too, so a test that fails between setting and clearing it does not
    // leave saves failing for the next test.
    void cleanup() {
        stage_->CloseNow();
        stage_.reset();
        SetSaveStepHook(nullptr);
        clock_.reset();
        program_.reset();
    }

    // Space starts, rolls and stops; the roll timer ticks on its own; a
    // held Space (auto-repeat) changes nothing; each stop is on disk.
    void spaceDrivesTheDraw() {
        // No answers are queued: the test ends by checking that no message appeared at all.
        MessageResponder messages;
        QWidget* w = stage_.get();
        // The first Space only starts the event; rolling needs a second press.
        SendKey(w, Qt::Key_Space);
        QVERIFY(App().eventStarted);
        QVERIFY(!App().rolling);
        for (int stop = 0; stop < 2; ++stop) {
            SendKey(w, Qt::Key_Space);
            QVERIFY(App().rolling);
            QVERIFY(Session().rollTimerActive());
            const QStringList first = BatchTexts();
            // QTRY_VERIFY processes events while it polls, which lets the roll timer tick and draw
            // a new batch.
            QTRY_VERIFY(BatchTexts() != first);  // ticks draw fresh batches
            // Five held-key repeats must not stop the roll.
            for (int i = 0; i < 5; ++i) SendKey(w, Qt::Key_Space, Qt::NoModifier, true);
            QVERIFY(App().rolling);
            // Page Down stops just as Space does.
            SendKey(w, Qt::Key_PageDown);
            QVERIFY(!App().rolling);
            QVERIFY(!Session().rollTimerActive());
            // The stage shows the stop's winners (drawn from the record's seed).
            QVERIFY(!BatchTexts().isEmpty());
            // The last name shown in the batch is the last winner recorded for the first award.
            QVERIFY(WinnersOf(App().draw, kFirst).endsWith(BatchTexts().last()));
            CheckDiskMatches();
            // Repeats after a stop must not start the next roll either.
            for (int i = 0; i < 5; ++i) SendKey(w, Qt::Key_Space, Qt::NoModifier, true);
            QVERIFY(!App().rolling);
        }
        // Two stops of 3 make 6, the award's total.
        QCOMPARE(WinnersOf(App().draw, kFirst).size(), 6);
        // With the award full, this press moves to the second award (index 1).
        SendKey(w, Qt::Key_Down);  // the award is complete: the next press switches
        QCOMPARE(App().draw.currentAward, 1);
        // F5 rolls and Shift+F5 stops, as a presenter clicker sends them.
        SendKey(w, Qt::Key_F5);    // a clicker's start button rolls too
        QVERIFY(App().rolling);
        SendKey(w, Qt::Key_F5, Qt::ShiftModifier);
        QVERIFY(!App().rolling);
        CheckDiskMatches();
        QCOMPARE(messages.count(), 0);
    }

    // While names roll only the rolling area (and the button) are repainted,
    // and what the window shows is still exactly the composed screen.
    void rollingTicksRepaintOnlyTheRollingArea() {
        // No answers are queued, so any message would fail the last check of the run.
        MessageResponder messages;
        QWidget* w = stage_.get();
        // Start the event, then begin rolling.
        SendKey(w, Qt::Key_Space);
        SendKey(w, Qt::Key_Space);
        QVERIFY(App().rolling);
        // Pending paints from the start are run now, so the watch below sees only the paints from
        // roll ticks.
        QCoreApplication::processEvents();
        // Joins the region of every paint into one, and counts the paints.
        struct PaintWatch : QObject {
            QRegion painted;
            int paints = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint) {
                    painted += static_cast<QPaintEvent*>(e)->region();
                    ++paints;
                }
                return false;
            }
        } watch;
        w->installEventFilter(&watch);
        const QStringList first = BatchTexts();
        // Wait for a new batch and at least two paints before taking the filter off.
        QTRY_VERIFY(BatchTexts() != first && watch.paints >= 2);
        w->removeEventFilter(&watch);
        const MainScreenSettings& s = App().mainScreen;
        const QRect rolling = s.areas[kAreaRolling].rect();
        QVERIFY(!watch.painted.isEmpty());
        // A 4x4 corner at the origin is outside the rolling area, so a paint there means a full
        // repaint.
        QVERIFY(!watch.painted.contains(QRect(0, 0, 4, 4)));  // the corner is title and background
        const QRect bounds = watch.painted.boundingRect();
        // The painted bounds must stay under three quarters of the window; at 1024x600 that is
        // 460800 of 614400 pixels.
        QVERIFY2(bounds.width() * bounds.height() < w->width() * w->height() * 3 / 4,
                 qPrintable(QStringLiteral("repainted %1x%2").arg(bounds.width()).arg(bounds.height())));
        QVERIFY(watch.painted.contains(rolling));
        // The widget's own rendering must match the composed layer exactly, so partial repaints
        // leave no stale pixels.
        QCOMPARE(w->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 StageMainScreen().dynamicLayer().convertToFormat(QImage::Format_RGB32));
        SendKey(w, Qt::Key_Space);
        QVERIFY(!App().rolling);
    }

    // A stop shows its winners in the first frame after the key, before the
    // save starts, with the progress already counting them; no other names
    // come between the last rolled frame and the winners, and the winners on
    // screen are the ones that reach the file. The slowest roll and a large
    // list leave no tick to paint them by chance and make the save long.
    void stopShowsItsWinnersBeforeItsSave() {
        // 20000 names make the save long, and a batch of 10 from a total of 30 gives a full batch
        // at the first stop.
        MessageResponder messages;
        Fill(20000, {{kFirst, 30, 10}});
        // The slowest roll speed, so no roll tick is likely to paint the winners by chance before
        // the stop paints them.
        App().mainScreen.rollingSpeed = 5;
        QWidget* w = stage_.get();
        SendKey(w, Qt::Key_Space);
        SendKey(w, Qt::Key_Space);
        QVERIFY(App().rolling);
        // Waits until the platform shows the composed picture, so rolled is a frame that was
        // really on screen.
        QTRY_COMPARE(OnScreen(w), Composed());  // the first rolled names are out
        const QImage rolled = OnScreen(w);

        // Watching starts after rolled is taken, so frames holds only paints from after the stop
        // key.
        FrameWatch watch(w);
        QImage atSave;
        qsizetype framesAtSave = -1;
        // Runs at each save step; only the first call records the frame count and the screen,
        // which is the state at the moment the save begins. The default outcome lets each step go
        // on, unlike the Fail outcomes used in later tests.
        SetSaveStepHook([&](SaveStep) {
            if (framesAtSave < 0) {
                framesAtSave = watch.frames.size();
                atSave = OnScreen(w);
            }
            return SaveStepOutcome{};
        });
        // The stop key; the whole save runs inside this call.
        SendKey(w, Qt::Key_Space);
        SetSaveStepHook(nullptr);
        QVERIFY(!App().rolling);

        const QStringList shownWinners = BatchTexts();
        QCOMPARE(shownWinners.size(), 10);
        // The 10 names shown are exactly the first award's winners as read back from the file.
        QCOMPARE(WinnersOf(ReadDisk().draw, kFirst), shownWinners);
        const QImage final = Composed();
        QVERIFY(final != rolled);
        // At least one frame must have been painted before the first save step, and each such
        // frame must already be the final picture.
        QVERIFY2(framesAtSave >= 1, "nothing was painted before the save");
        for (qsizetype i = 0; i < framesAtSave; ++i) QVERIFY2(watch.frames[i] == final, "other names were shown");
        QVERIFY(atSave == final);
        // When the environment variable is set, the two frames are kept as PNG files for a person
        // to look at.
        if (const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            rolled.save(dir + QStringLiteral("/stop_0_last_rolled_frame.png"));
            atSave.save(dir + QStringLiteral("/stop_1_first_frame_after_key.png"));
        }
        // The stop redraws only what changed: a whole new composition is the same picture.
        StageMainScreen().RebuildAll(App());
        // A full rebuild gives the same picture as the stop's partial redraw.
        QVERIFY(Composed() == final);
        // The progress is part of that frame: the same screen with the old count differs.
        QVERIFY(App().mainScreen.shown[kAreaProgress] != 0);
        // Clearing the winners and rebuilding the static layer, then the dynamic one, must change
        // the picture, which shows the count is drawn in it; init rebuilds everything for the next
        // test.
        App().draw.winners.clear();
        StageMainScreen().RebuildStatic(App());
        StageMainScreen().RebuildDynamic(App());
        QVERIFY(Composed() != final);
        QCOMPARE(messages.count(), 0);
    }

    // A stop whose save fails takes its winners off the stage again, and the
    // error says that the batch does not count.
    void failedStopSaveTakesTheWinnersBack() {
        // 2000 names with a batch of 10, so the stop has winners to take back.
        Fill(2000, {{kFirst, 30, 10}});
        QWidget* w = stage_.get();
        SendKey(w, Qt::Key_Space);
        // idle is the started event before any roll, the picture a failed stop must return to.
        QTRY_COMPARE(OnScreen(w), Composed());
        const QImage idle = OnScreen(w);
        SendKey(w, Qt::Key_Space);
        QVERIFY(App().rolling);
        QImage whileSaving, whileError;
        // Every step up to the rename passes. At the rename the screen is captured and the step
        // fails with code 112, so the save fails only at its last step.
        SetSaveStepHook([&](SaveStep step) {
            if (step != SaveStep::Rename) return SaveStepOutcome{};
            whileSaving = OnScreen(w);
            return SaveStepOutcome{SaveStepOutcome::Fail, 112};
        });
        QStringList errorTexts;
        // SetMessagePresenter returns the presenter it replaces, which is put back after the stop.
        const MessagePresenter before = SetMessagePresenter([&](const MessageRequest& r) {
            errorTexts << r.text;
            whileError = OnScreen(w);
            return IDOK;
        });
        // The stop whose save fails.
        SendKey(w, Qt::Key_Space);
        SetSaveStepHook(nullptr);
        SetMessagePresenter(before);
        QVERIFY(!App().rolling);
        // The winners were on screen while the save ran and were gone again by the time the error
        // showed.
        QVERIFY(whileSaving != idle);  // the winners were out while the save ran
        QCOMPARE(errorTexts.size(), 1);
        QVERIFY2(errorTexts[0].contains(QStringLiteral("不算中奖")), qPrintable(errorTexts[0]));
        QVERIFY2(whileError == idle, "the winners of a failed save were still on screen");
        // No batch is counted, no winner of the first award is kept, and all 2000 names are back
        // in the pool.
        QCOMPARE(App().draw.batchCount, 0);
        QVERIFY(App().draw.winners.empty() || WinnersOf(App().draw, kFirst).isEmpty());
        QCOMPARE(App().draw.pool.size(), std::size_t(2000));
    }

    // Escape during a roll stops it with nothing recorded.
    void escCancelsWithoutRecording() {
        MessageResponder messages;
        QWidget* w = stage_.get();
        SendKey(w, Qt::Key_Space);
        SendKey(w, Qt::Key_Space);
        QVERIFY(App().rolling);
        SendKey(w, Qt::Key_Escape);
        QVERIFY(!App().rolling);
        QVERIFY(!Session().rollTimerActive());
        QVERIFY(App().draw.winners.empty());
        // All 20 names from init are still in the pool.
        QCOMPARE(App().draw.pool.size(), std::size_t(20));
        // Starting, rolling and cancelling wrote no core file at all.
        QVERIFY(!QFile::exists(App().paths.coreFile));
    }

    void ctrlGUnlocksBeforeEachRoll() {
        // AnswerDefault answers each message with its default, so the unlock prompts do not block.
        MessageResponder messages(MessageResponder::AnswerDefault);
        // With unlockFirst set, every roll must be unlocked with Ctrl+G first.
        App().antiMisPress.unlockFirst = 1;
        QWidget* w = stage_.get();
        SendKey(w, Qt::Key_Space);
        // The roll press is refused while locked, and one prompt names Ctrl+G.
        SendKey(w, Qt::Key_Space);
        QVERIFY(!App().rolling);
        QCOMPARE(messages.texts().filter(QStringLiteral("Ctrl+G")).size(), 1);
        SendKey(w, Qt::Key_G, Qt::ControlModifier);
        QVERIFY(!App().rollLocked);
        SendKey(w, Qt::Key_Space);
        QVERIFY(App().rolling);
        // Stopping locks the next roll again.
        SendKey(w, Qt::Key_Space);
        QVERIFY(App().rollLocked);
        CheckDiskMatches();
        // Refused once more, which makes a second Ctrl+G prompt.
        SendKey(w, Qt::Key_Space);
        QVERIFY(!App().rolling);
        QCOMPARE(messages.texts().filter(QStringLiteral("Ctrl+G")).size(), 2);
    }

    // Ctrl+R asks two questions before it ends an event.
    void ctrlREndsAfterTwoQuestions() {
        MessageResponder messages;
        QWidget* w = stage_.get();
        // Start, roll and stop, so there is a saved batch before the event ends.
        SendKey(w, Qt::Key_Space);
        SendKey(w, Qt::Key_Space);
        SendKey(w, Qt::Key_Space);
        CheckDiskMatches();
        // Two yes answers, one for each question.
        messages.answer(IDYES).answer(IDYES);
        SendKey(w, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(!App().eventStarted);
        // On disk the ended event has no current award (-1).
        QCOMPARE(ReadDisk().draw.currentAward, -1);
        SendKey(w, Qt::Key_R, Qt::ControlModifier);  // no event: nothing is asked
        QCOMPARE(messages.count(), 2);
    }

    // Without an event the keys say so.
    void printAndExportTellWhyNot_data() {
        // Both rows run with no event, so StartEvent is never called here.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("event");
        QTest::addColumn<QString>("says");
        QTest::newRow("Ctrl+P") << int(Qt::Key_P) << false << "还没有开始";
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << false << "还没有开始";
    }
    void printAndExportTellWhyNot() {
        QFETCH(int, key);
        QFETCH(bool, event);
        QFETCH(QString, says);
        MessageResponder messages;
        if (event) StartEvent();
        // The file is read before and after, so the check below shows that the key wrote nothing.
        const QByteArray before = ReadAll(App().paths.coreFile);
        messages.answer(IDOK, says);
        SendKey(stage_.get(), key, Qt::ControlModifier);
        // 0xF0 keeps only the icon bits of the message box flags, so the message must carry the
        // information icon.
        QCOMPARE(messages.last().flags & 0xF0u, MB_ICONINFORMATION);
        QCOMPARE(ReadAll(App().paths.coreFile), before);
    }

    // The script clicks Cancel in the export dialog; finished() shows the dialog did open.
    void ctrlDOpensTheExportDuringAnEvent() {
        MessageResponder messages;
        StartEvent();
        ModalScript script;
        script.click("resultsExportDialog", "cancelButton");
        SendKey(stage_.get(), Qt::Key_D, Qt::ControlModifier);
        QVERIFY(script.finished());
    }

    // The script rejects the print dialog as it opens; finished() shows Ctrl+P opened it.
    void printKeyOpensPrintDialogDuringEvent() {
        MessageResponder messages;
        StartEvent();
        ModalScript script;
        script.on("printDialog", [](QDialog* d) { d->reject(); });
        SendKey(stage_.get(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(script.finished());
    }

    // In edit mode, Space answers with a notice (the one answer queued) and starts no event.
    void editModeAnswersPresenterKeys() {
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("设置状态"));
        App().editMode = 1;
        SendKey(stage_.get(), Qt::Key_Space);
        QVERIFY(!App().eventStarted);
        SendKey(stage_.get(), Qt::Key_Space, Qt::NoModifier, true);  // held: not even the notice
    }

    // A zero answer queues nothing, for rows where no question should be asked; window mode 2 is
    // the second-screen row.
    void closeAsksDuringUnfinishedEvent_data() {
        QTest::addColumn<bool>("event");
        QTest::addColumn<int>("windowMode");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("no event") << false << 1 << 0 << true;
        QTest::newRow("event, no") << true << 1 << IDNO << false;
        QTest::newRow("event, yes") << true << 1 << IDYES << true;
        QTest::newRow("event on second screen") << true << 2 << 0 << true;
    }
    void closeAsksDuringUnfinishedEvent() {
        QFETCH(bool, event);
        QFETCH(int, windowMode);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        MessageResponder messages;
        // An answer is queued only for rows that expect the question.
        if (answer) messages.answer(answer, QStringLiteral("没有结束"));
        if (event) StartEvent();
        // Set after StartEvent, so ConfirmClose sees the running event together with this window
        // mode.
        App().projection.mode = windowMode;
        QCOMPARE(ConfirmClose(*stage_), closes);
    }

    // Ctrl+Alt+C clears the award lists and saves, but only when there is something to clear.
    void clearAwardListsKeySaves() {
        MessageResponder messages;
        Application& app = App();
        // A first save so that a core file, and an inode, exist.
        QVERIFY(SaveCoreData(app.listSettings, app.participants, app.awards, app.draw));
        // A save renames a fresh file over the old one: a new inode.
        auto inode = [&] {
            // Returns 0 when stat fails, which the check below rules out for the first file.
            struct stat st {};
            return ::stat(QFile::encodeName(app.paths.coreFile).constData(), &st) == 0 ? st.st_ino : 0;
        };
        const auto before = inode();
        QVERIFY(before != 0);
        SendKey(stage_.get(), Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(inode(), before);  // nothing to clear: nothing written

        // One entry in the first award's white list, one in the second award's chance list, and
        // the second award set to white list only; then saved.
        app.awards[0].whiteList.push_back(MakeEntry(Name(1)));
        app.awards[1].chanceList.push_back(MakeEntry(Name(2)));
        app.awards[1].whiteOnly = 1;
        QVERIFY(SaveCoreData(app.listSettings, app.participants, app.awards, app.draw));
        QVERIFY(!ReadDisk().awards[0].whiteList.empty());
        SendKey(stage_.get(), Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
        // Cleared in memory, and on disk each list is empty and the white-only flag is 0.
        QVERIFY(app.awards[0].whiteList.empty());
        const CoreData disk = ReadDisk();
        QVERIFY(disk.awards[0].whiteList.empty());
        QVERIFY(disk.awards[1].chanceList.empty());
        QCOMPARE(disk.awards[1].whiteOnly, 0);
        QCOMPARE(messages.count(), 0);
    }

    // The menus carry their texts; items for work not built yet are there, disabled.
    void contextMenus() {
        // BuildContextMenu hands back a menu the caller owns, hence the unique_ptr; the main
        // screen outside edit mode is named menu110.
        std::unique_ptr<QMenu> main(BuildContextMenu(stage_.get(), StageScreen::Main, false, StageCommandEnabled));
        QCOMPARE(main->objectName(), QStringLiteral("menu110"));
        // Actions are found by an object name equal to their command number.
        auto item = [](QMenu* m, int id) { return m->findChild<QAction*>(QString::number(id)); };
        QVERIFY(item(main.get(), kCmdStartEvent));
        QCOMPARE(item(main.get(), kCmdStartEvent)->text(), QStringLiteral("开始抽奖活动 \t 空格/下翻页"));
        QVERIFY(item(main.get(), kCmdStartEvent)->isEnabled());
        QVERIFY(!item(main.get(), kCmdRollStopNext)->isEnabled());
        QVERIFY(!item(main.get(), kCmdEndEvent)->isEnabled());
        QVERIFY(item(main.get(), kCmdAwards)->isEnabled());
        QVERIFY(item(main.get(), kCmdPlayParticipants));
        // Playing the participants is on before an event; playing all winners needs one.
        QVERIFY(item(main.get(), kCmdPlayParticipants)->isEnabled());  // also before the event
        QVERIFY(!item(main.get(), kCmdPlayAllWinners)->isEnabled());     // winners need one
        QVERIFY(item(main.get(), kCmdAntiMisPress)->isEnabled());
        QCOMPARE(item(main.get(), kCmdAntiMisPress)->text(), QStringLiteral("防误按...   (可锁定)"));

        // After the event starts, Start is off and roll/stop/next and End are on.
        StartEvent();
        main.reset(BuildContextMenu(stage_.get(), StageScreen::Main, false, StageCommandEnabled));
        QVERIFY(!item(main.get(), kCmdStartEvent)->isEnabled());
        QVERIFY(item(main.get(), kCmdRollStopNext)->isEnabled());
        QVERIFY(item(main.get(), kCmdEndEvent)->isEnabled());

        const std::pair<StageScreen, bool> kinds[] = {{StageScreen::PlayWinners, false},
                                                      {StageScreen::PlayParticipants, false},
                                                      {StageScreen::Main, true},
                                                      {StageScreen::PlayWinners, true},
                                                      {StageScreen::PlayParticipants, true}};
        // Object names expected for the kinds above, in the same order.
        const int ids[] = {197, 199, 200, 202, 204};
        for (int i = 0; i < 5; ++i) {
            std::unique_ptr<QMenu> m(
                BuildContextMenu(stage_.get(), kinds[i].first, kinds[i].second, StageCommandEnabled));
            QCOMPARE(m->objectName(), QStringLiteral("menu%1").arg(ids[i]));
            QVERIFY(item(m.get(), kCmdMinimize));
        }
        std::unique_ptr<QMenu> edit(BuildContextMenu(stage_.get(), StageScreen::Main, true, StageCommandEnabled));
        QCOMPARE(item(edit.get(), kCmdEditSave)->text(), QStringLiteral("保存 \t Ctrl+S"));
        QVERIFY(item(edit.get(), kCmdEditRollingArea));
        std::unique_ptr<QMenu> editWinners(
            BuildContextMenu(stage_.get(), StageScreen::PlayWinners, true, StageCommandEnabled));
        QVERIFY(item(editWinners.get(), kCmdEditWinnersPlayArea));
        QVERIFY(!item(editWinners.get(), kCmdEditRollingArea));
    }

    // A key a menu item shows after its Tab is a key of that screen: an
    // accelerator of the screen (or the global hot key). Spelled wrong, it
    // parses as no key at all.
    void menuKeysAreKeysOfTheirScreen() {
        // The global hot key, the one key shown in a menu that need not be a screen accelerator.
        const QKeySequence hotKey(Qt::SHIFT | Qt::ALT | Qt::Key_2);
        const std::pair<StageScreen, bool> kinds[] = {
            {StageScreen::Main, false},         {StageScreen::PlayWinners, false},
            {StageScreen::PlayParticipants, false}, {StageScreen::Main, true},
            {StageScreen::PlayWinners, true},   {StageScreen::PlayParticipants, true}};
        int keysChecked = 0;
        for (const auto& [screen, edit] : kinds) {
            std::unique_ptr<QMenu> menu(BuildContextMenu(stage_.get(), screen, edit, StageCommandEnabled));
            for (QAction* action : menu->findChildren<QAction*>()) {
                const QString text = action->text();
                const qsizetype tab = text.indexOf(u'\t');
                // Only text after a Tab names keys.
                if (tab < 0) continue;
                // Texts such as "主/副标题" and "空格/下翻页" name no combination.
                for (QString part : text.mid(tab + 1).split(u'/')) {
                    part = part.trimmed();
                    // Single keys and Fn+ parts are left out; only combinations with '+' are
                    // parsed.
                    if (!part.contains(u'+') || part.startsWith(QStringLiteral("Fn+"))) continue;
                    // A misspelled combination parses to no key or to Key_unknown, which the check
                    // below catches.
                    const QKeySequence key = QKeySequence::fromString(part, QKeySequence::PortableText);
                    const QString where = text + QStringLiteral(" (menu%1)").arg(ContextMenuId(screen, edit));
                    QVERIFY2(key.count() == 1 && key[0].key() != Qt::Key_unknown, qPrintable(where));
                    const QKeyCombination combo = key[0];
                    // AcceleratorCommand returns 0 when the screen has no command for that key and
                    // modifiers.
                    QVERIFY2(key == hotKey ||
                                 AcceleratorCommand(screen, edit, combo.key(), combo.keyboardModifiers()) != 0,
                             qPrintable(where));
                    ++keysChecked;
                }
            }
        }
        // Makes sure the loop really checked keys and did not pass on menus with no key texts.
        QVERIFY(keysChecked > 20);
    }

    // The right button opens the screen's menu; a chosen item is dispatched.
    void rightClickRunsTheChosenItem() {
        MessageResponder messages;
        QString menuName;  // the menu is gone once the command has run
        ModalScript script;
        // When the popup appears, the anti-mis-press item is made active and Return runs it; the
        // dialog it opens is then rejected.
        script
            .onNext<QMenu>([&](QMenu* shown) {
                menuName = shown->objectName();
                for (QAction* a : shown->actions())
                    if (a->objectName() == QString::number(kCmdAntiMisPress)) shown->setActiveAction(a);
                QTest::keyClick(shown, Qt::Key_Return);
            })
            .on("antiMisPressDialog", [](QDialog* dialog) { dialog->reject(); });
        // The right click opens the menu in a loop of its own, and the script runs inside that
        // loop.
        QTest::mouseClick(stage_.get(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
        QCOMPARE(menuName, QStringLiteral("menu110"));
        QTRY_VERIFY(script.finished());
        // Back to 0 once the menu loop has ended.
        QCOMPARE(App().menuLoop, 0);
    }

    // Whatever runs while the menu is open may take the window, and the menu
    // with it, away: nothing of either is touched afterwards.
    void windowGoneWhileItsMenuIsOpen() {
        MessageResponder messages;
        // Allocated on the heap so that the timer can delete it while its menu is open.
        auto* doomed = new StageWindow;
        doomed->resize(400, 300);
        doomed->show();
        QVERIFY(QTest::qWaitForWindowExposed(doomed));
        QPointer<QMenu> shown;
        // Fires while the menu opened by the press below is running; it selects the anti-mis-press
        // item and then deletes the window under the menu.
        QTimer::singleShot(50, [&] {
            shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!shown) return;
            for (QAction* a : shown->actions())
                if (a->objectName() == QString::number(kCmdAntiMisPress)) shown->setActiveAction(a);
            delete doomed;
        });
        // Returns only after the menu loop has ended.
        QTest::mousePress(doomed, Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
        QVERIFY(App().mainWindow != doomed);
        // The menu went with its window, and no modal dialog shows that the selected item was
        // never run.
        QVERIFY(shown.isNull());
        QCOMPARE(App().menuLoop, 0);
        QVERIFY(!QApplication::activeModalWidget());  // nothing was dispatched
    }

    // Dialog 418: seconds checked only when the minimum is on; saved before applied.
    void antiMisPressDialog_data() {
        // Rows that are not accepted expect a message matching the text queued at 820, with the
        // old 5 seconds kept; with the minimum off, the seconds are not checked and stay 5.
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("storedSeconds");
        QTest::newRow("12") << true << "12" << true << 12;
        QTest::newRow(" 7 trimmed") << true << " 7 " << true << 7;
        QTest::newRow("2 too few") << true << "2" << false << 5;
        QTest::newRow("07") << true << "07" << false << 5;
        QTest::newRow("empty") << true << "" << false << 5;
        QTest::newRow("off, junk kept out") << false << "abc" << true << 5;
        QTest::newRow("off, 30") << false << "30" << true << 5;
    }
    void antiMisPressDialog() {
        QFETCH(bool, on);
        QFETCH(QString, seconds);
        QFETCH(bool, accepted);
        QFETCH(int, storedSeconds);
        MessageResponder messages;
        if (!accepted) messages.answer(IDOK, QStringLiteral("3 到 15"));
        // Starts with 5 seconds and unlockFirst 0: the values a refused OK must leave in place.
        App().antiMisPress = AntiMisPress{1, 5, 0};
        AntiMisPressDialog dialog(stage_.get());
        dialog.show();
        ControlNamed<QCheckBox>(&dialog, "minRollCheck")->setChecked(on);
        ControlNamed<QCheckBox>(&dialog, "unlockFirstCheck")->setChecked(true);
        auto* edit = ControlNamed<QLineEdit>(&dialog, "minRollSecondsEdit");
        // The seconds field is enabled only while the minimum check is on.
        QCOMPARE(edit->isEnabled(), on);
        edit->setText(seconds);
        ControlNamed<QPushButton>(&dialog, "okButton")->click();
        // Accepting closes the dialog; a refusal leaves it open with the bad text selected.
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        QCOMPARE(dialog.isVisible(), !accepted);
        QCOMPARE(App().antiMisPress.unlockFirst, accepted ? 1 : 0);
        QCOMPARE(App().antiMisPress.minRollSeconds, accepted ? storedSeconds : 5);
        if (!accepted) QCOMPARE(edit->selectedText(), seconds);
        if (accepted) {
            // Reset to the defaults and read back from the file, so the accepted values must have
            // been saved.
            App().antiMisPress = AntiMisPress{};
            QVERIFY(LoadAntiMisPress());
            QCOMPARE(App().antiMisPress.minRollSeconds, storedSeconds);
            QCOMPARE(App().antiMisPress.minRollOn, on ? 1 : 0);
        }
    }

    void antiMisPressDialogKeepsOldValuesWhenSaveFails() {
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("写文件失败"));
        // Every save step fails with code 5.
        SetSaveStepHook([](SaveStep) { return SaveStepOutcome{SaveStepOutcome::Fail, 5}; });
        AntiMisPressDialog dialog(stage_.get());
        dialog.show();
        ControlNamed<QLineEdit>(&dialog, "minRollSecondsEdit")->setText("9");
        ControlNamed<QPushButton>(&dialog, "okButton")->click();
        // The dialog stays open and the value from before the press is kept.
        QVERIFY(dialog.isVisible());
        QCOMPARE(App().antiMisPress.minRollSeconds, 5);
    }

    // The prompts close themselves after six ticks, or at once on Esc.
    void countdownClosesItself() {
        // With 10 as its last argument the prompt ends on its own: exec returns with count() at 1,
        // and not before 50 ms.
        CountdownPrompt prompt(stage_.get(), kDialogAllAwardsDrawn, "提 示", "播放中奖名单：", "请按相应快捷键", false, 10);
        QElapsedTimer clock;
        clock.start();
        prompt.exec();
        QCOMPARE(prompt.count(), 1);
        QVERIFY(clock.elapsed() >= 50);
        // With 10000, Esc must end it well before any tick: under 5000 ms, with the count still at
        // its start.
        CountdownPrompt escaped(stage_.get(), kDialogUnlockFirst, "防误按", "请先解锁：", "x", true, 10000);
        ModalScript script;
        script.on("unlockFirstDialog", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
        clock.restart();
        escaped.exec();
        QVERIFY(script.finished());
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(escaped.count(), CountdownPrompt::kStartCount);
    }

    // The prompt keeps the keys; its link is one Tab away.
    void countdownKeepsTheFocusOffItsLink() {
        // The prompt takes focus itself; a single Tab moves it to the link label.
        CountdownPrompt prompt(stage_.get(), 441, "防误按", "请先解锁：", "x", true, 60000);
        prompt.show();
        prompt.activateWindow();
        QTRY_VERIFY(prompt.isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), &prompt);
        QTest::keyClick(&prompt, Qt::Key_Tab);
        QVERIFY(CHyperLink::Of(QApplication::focusWidget()));
        QCOMPARE(qobject_cast<QLabel*>(QApplication::focusWidget())->text(), QStringLiteral("改设置"));
    }

    // While the settings dialog of its link is open the prompt stays; it
    // closes on the first tick after.
    void countdownWaitsForItsSettingsDialog() {
        // The prompt's link opens the settings dialog, which is rejected after 150 ms. With 10 as
        // its last argument the prompt would have ended long before then, so still being open with
        // count() below 1 shows it waited.
        CountdownPrompt prompt(stage_.get(), kDialogRollTooShort, "防误按", "防误按：", "每次至少滚动 5 秒", true, 10);
        bool promptStayed = false;
        ModalScript script;
        script
            .on("rollTooShortDialog",
                [](QDialog* d) {
                    QLabel* link = nullptr;
                    for (QLabel* l : d->findChildren<QLabel*>())
                        if (l->text() == QStringLiteral("改设置")) link = l;
                    QVERIFY(link);
                    QTest::mouseClick(link, Qt::LeftButton);
                })
            .on("antiMisPressDialog", [&](QDialog* settings) {
                QTimer::singleShot(150, settings, [&, settings] {
                    promptStayed = prompt.isVisible() && prompt.count() < 1;
                    settings->reject();
                });
            });
        prompt.exec();
        QVERIFY(script.finished());
        QVERIFY(promptStayed);
    }

    // Dialog 446 through the installed dialogs: cancel is the default.
    void quotaDialog_data() {
        // Enter on the Cancel button cancels; the other row clicks OK to go on.
        QTest::addColumn<bool>("goOn");
        QTest::newRow("Enter cancels") << false;
        QTest::newRow("继续抽奖") << true;
    }
    void quotaDialog() {
        QFETCH(bool, goOn);
        // Puts the real draw dialogs in place, so StartEvent shows the quota dialog.
        InstallDrawDialogs();
        // A total of 5 for only 3 participants is what brings up the quota dialog.
        Fill(3, {{kFirst, 5, 1}});
        ModalScript script;
        script.on("quotaAboveParticipantsDialog", [goOn](QDialog* dialog) {
            if (goOn)
                ControlNamed<QPushButton>(dialog, "okButton")->click();
            else
                QTest::keyClick(ControlNamed<QPushButton>(dialog, "cancelButton"), Qt::Key_Return);
        });
        StartEvent();
        QVERIFY(script.finished());
        // The event starts only when the script went on.
        QCOMPARE(bool(App().eventStarted), goOn);
    }
};

// Runs each private slot in turn, with init before it and cleanup after it.
QTEST_MAIN(TestStageDispatch)
#include "test_stage_dispatch.moc"
