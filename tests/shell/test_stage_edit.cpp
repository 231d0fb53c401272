// The edit mode on the real stage window: mouse drags move and resize the
// areas, Ctrl+S writes them, Cancel and the defaults put records back, a
// failed save keeps everything, and the questions guard unsaved changes.
// Runs offscreen and again under Xvfb.
#include <QtTest>

#include <QApplication>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

#include <cstring>
#include <memory>

#include "features/stage/edit_mode.h"
#include "features/stage/edit_mode_ui.h"
#include "media/fonts.h"
#include "features/rendering/main_screen.h"
#include "features/stage/main_screen_ui.h"
#include "features/rendering/play_screen.h"
#include "features/stage/play_screen_ui.h"
#include "features/stage/stage_render_ui.h"
#include "files/envelope.h"
#include "model/commands.h"
#include "model/screen_settings.h"
#include "shell/context_menus_ui.h"
#include "shell/dispatch_ui.h"
#include "shell/keymap.h"
#include "shell/stage_window_ui.h"
#include "support/engine_fixture.h"
#include "support/message_responder.h"
#include "support/modal_script.h"
#include "support/temp_program.h"

using namespace drawfix;

namespace {

// init checks that the main screen's canvas width equals this width, and the save test checks both
// dimensions on disk, so canvas coordinates follow the window size in every test.
constexpr QSize kWindow(1200, 700);  // fits the 1280 x 800 Xvfb screen

// Copies the in-memory record of one screen, using the size that ScreenRecord reports, into a
// QByteArray that owns its own bytes. Later edits to the record therefore don't change a snapshot,
// and two snapshots compare with plain equality.
QByteArray RecordBytes(int screen) {
    std::size_t size = 0;
    const void* record = ScreenRecord(screen, &size);
    return QByteArray(static_cast<const char*>(record), qsizetype(size));
}

// Returns the whole file, or an empty array when the file can't be opened, so a missing file
// compares equal to an empty one.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The main screen's record as stored in its file (the payload leads the file).
MainScreenSettings MainOnDisk() {
    // Value-initialised, so a missing file or one shorter than the struct yields an all-zero
    // record. The leading bytes are copied only when the file holds at least sizeof s bytes.
    MainScreenSettings s{};
    const QByteArray bytes = FileBytes(App().paths.screenFile[kMainScreen]);
    if (bytes.size() >= qsizetype(sizeof s)) std::memcpy(&s, bytes.constData(), sizeof s);
    return s;
}

// Reads the committed rectangle of one area from the edit-mode view of a screen. During a drag
// this value stays put while EditDragRect follows the pointer.
QRect AreaOf(int screen, int area) { return EditAreasOf(App(), screen).areas[area].rect(); }

// Sets a fixed-size text field of a record.
template <std::size_t N>
void SetText(char16_t (&field)[N], const QString& text) {
    // Zeroes the whole field first, then copies at most N - 1 UTF-16 units, so the last unit
    // always stays zero. Longer text is cut: 12 units into a char16_t[8] keeps 7. An empty QString
    // copies nothing and leaves the field all zero.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.utf16(), sizeof(char16_t) * std::min<std::size_t>(N - 1, text.size()));
}

}  // namespace

// init gives each test a fresh temporary program, fake clock and shown stage window, and cleanup
// tears them down in reverse order. The tests drive the stage only through input events and
// dispatched commands, then check the state through App().
class TestStageEdit : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<FakeClock> clock_;
    // All mouse and key events go to this window. Area rectangles are used directly as widget
    // positions, so widget and canvas coordinates coincide while the canvas matches kWindow.
    std::unique_ptr<StageWindow> stage_;

    // Sends a press, a move to the midpoint, a move to the target and a release, so the stage sees
    // two motion events before the release. Only the release writes the record, as
    // dragMovesAndResizesThenSaves checks.
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(stage_.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(stage_.get(), (from + to) / 2);
        QTest::mouseMove(stage_.get(), to);
        QTest::mouseRelease(stage_.get(), Qt::LeftButton, {}, to);
    }
    // The settings files of all three screens on disk, as the tests compare them.
    QList<QByteArray> SettingsFiles() {
        // Keeps the fixed order main, winners, participants, so two snapshots compare entry by
        // entry. A missing file shows up as an empty entry.
        QList<QByteArray> files;
        for (int s : {kMainScreen, kPlayWinnersScreen, kPlayParticipantsScreen})
            files << FileBytes(App().paths.screenFile[s]);
        return files;
    }

private slots:
    // Registers the font once per run, before any window draws text. If registration fails, Qt
    // skips every test.
    void initTestCase() { QVERIFY(RegisterEmbeddedFont()); }
    void init() {
        // Creates the program and clock before anything below reads App().paths.
        program_ = std::make_unique<TempProgram>();
        clock_ = std::make_unique<FakeClock>();
        // The shipped backgrounds and logos, so Cancel has pictures to bring back.
        const QString source = qEnvironmentVariable("LOTIX_SOURCE_DIR") + "/dist/Lotix_8x_data";
        // Copies each file under the source tree to the same relative path under App().paths.data.
        // mid(source.size()) keeps the leading slash, so <source>/x/a.png becomes <data>/x/a.png.
        // Missing folders are made first. QFile::copy does not overwrite an existing file, and its
        // result is not checked.
        QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = App().paths.data + from.mid(source.size());
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
        }
        Fill(40, {{QStringLiteral("一等奖"), 6, 3}});
        stage_ = std::make_unique<StageWindow>();
        // Resizes before show, so the first exposure already has kWindow. The width check then
        // confirms that the coordinate arithmetic in each test rests on a 1200-wide canvas.
        stage_->resize(kWindow);
        stage_->show();
        QVERIFY(QTest::qWaitForWindowExposed(stage_.get()));
        QCOMPARE(App().mainScreen.canvasWidth, kWindow.width());
    }
    void cleanup() {
        // Qt runs cleanup even after a failed check. The hook is cleared first, so the failing
        // hook from failedSaveKeepsEditMode cannot reach the next test, and any open edit mode is
        // cancelled before the window closes.
        SetSaveStepHook(nullptr);
        if (App().editMode) CancelEditing();
        stage_->CloseNow();
        stage_.reset();
        clock_.reset();
        program_.reset();
    }

    // Ctrl+U, a move and a resize with the mouse, Ctrl+S: the file holds the new rectangle.
    void dragMovesAndResizesThenSaves() {
        // Uses a default responder; the test ends by expecting that it saw no message at all.
        MessageResponder messages;
        QTest::keyClick(stage_.get(), Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(App().editMode, 1);
        // Every later expectation derives from start, so the test does not depend on the default
        // layout.
        const QRect start = AreaOf(kMainScreen, kAreaRolling);

        // While dragging only the outline follows; the record waits for the release.
        const QPoint from = start.center();
        QTest::mousePress(stage_.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(stage_.get(), from + QPoint(30, 10));
        QTest::mouseMove(stage_.get(), from + QPoint(60, 25));
        // The outline equals start moved by the pointer's total offset (60, 25), while the
        // committed area is still start.
        QCOMPARE(EditDragRect(), start.translated(60, 25));
        QCOMPARE(AreaOf(kMainScreen, kAreaRolling), start);
        QTest::mouseRelease(stage_.get(), Qt::LeftButton, {}, from + QPoint(60, 25));
        // The release commits the change: the outline clears to a null rectangle and the record
        // takes the translated rectangle.
        QVERIFY(EditDragRect().isNull());
        const QRect moved = start.translated(60, 25);
        QCOMPARE(AreaOf(kMainScreen, kAreaRolling), moved);

        // Resize from the bottom-right corner.
        Drag(moved.bottomRight() - QPoint(2, 2), moved.bottomRight() + QPoint(38, 18));
        const QRect resized = moved.adjusted(0, 0, 40, 20);
        QCOMPARE(AreaOf(kMainScreen, kAreaRolling), resized);
        QVERIFY(EditHasChanges(App()));

        // Ctrl+S leaves edit mode and writes the record. The file must hold the resized rectangle
        // and the canvas size it was laid out on, with no message shown.
        QTest::keyClick(stage_.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(App().editMode, 0);
        const MainScreenSettings disk = MainOnDisk();
        QCOMPARE(disk.areas[kAreaRolling].rect(), resized);
        QCOMPARE(disk.canvasWidth, kWindow.width());
        QCOMPARE(disk.canvasHeight, kWindow.height());
        QCOMPARE(messages.count(), 0);
    }

    // Dragged partly off the window and released: pushed back inside.
    void releaseClampsIntoTheCanvas() {
        MessageResponder messages;
        // Enters edit mode through the command dispatcher instead of the key.
        DispatchCommand(*stage_, kCmdEditMain);
        const QRect logo = AreaOf(kMainScreen, kAreaLogo);
        // Moves the logo by (-200, -200). The expected result sits at the canvas origin with its
        // size kept, so left and top are clamped to 0 when the drag overshoots.
        Drag(logo.center(), logo.center() - QPoint(200, 200));
        QCOMPARE(AreaOf(kMainScreen, kAreaLogo), QRect(QPoint(0, 0), logo.size()));

        // A resize mid-drag ends the drag unwritten: the release changes nothing.
        const QRect rolling = AreaOf(kMainScreen, kAreaRolling);
        // Presses and moves to start an outline, then resizes the window before releasing.
        QTest::mousePress(stage_.get(), Qt::LeftButton, {}, rolling.center());
        QTest::mouseMove(stage_.get(), rolling.center() + QPoint(80, 0));
        QVERIFY(!EditDragRect().isNull());
        stage_->resize(kWindow.width(), kWindow.height() - 100);  // (the window mode may size it anew)
        // QTRY_VERIFY spins the event loop until the outline clears after the resize.
        QTRY_VERIFY(EditDragRect().isNull());
        // Reads the area after the resize, which may rescale it; the late release must leave
        // exactly this value.
        const QRect rescaled = AreaOf(kMainScreen, kAreaRolling);
        QTest::mouseRelease(stage_.get(), Qt::LeftButton, {}, rolling.center() + QPoint(80, 0));
        QCOMPARE(AreaOf(kMainScreen, kAreaRolling), rescaled);
    }

    // Cancel puts back colours, texts, positions and pictures of each screen; no file changes.
    void cancelRestoresEverything_data() {
        // dragOutlineShows_data reuses these rows.
        QTest::addColumn<int>("screen");
        QTest::newRow("main") << kMainScreen;
        QTest::newRow("play winners") << kPlayWinnersScreen;
        QTest::newRow("play participants") << kPlayParticipantsScreen;
    }
    void cancelRestoresEverything() {
        QFETCH(int, screen);
        MessageResponder messages;
        // Saves all three screens first, so the files exist and the comparison after Cancel proves
        // that no file was written.
        for (int s : {kMainScreen, kPlayWinnersScreen, kPlayParticipantsScreen}) QVERIFY(SaveScreenSettings(s));
        const QList<QByteArray> files = SettingsFiles();
        // Puts the chosen play screen on stage, so the edit command below targets the screen being
        // shown, as EditedScreen then confirms.
        if (screen == kPlayWinnersScreen) {
            StartEvent();
            RollAndStop();
            QVERIFY(StartPlayWinners(QString()));
        } else if (screen == kPlayParticipantsScreen) {
            QVERIFY(StartPlayParticipants());
        }
        DispatchCommand(*stage_, screen == kMainScreen       ? kCmdEditMain
                                 : screen == kPlayWinnersScreen ? kCmdEditWinners
                                                                : kCmdEditParticipants);
        QCOMPARE(EditedScreen(App()), screen);
        // Takes both snapshots inside edit mode before any change; Cancel must return to exactly
        // these bytes.
        const QByteArray before = RecordBytes(screen);
        const QImage layerBefore = screen == kMainScreen ? StageMainScreen().staticLayer()
                                                         : StagePlayScreen(screen).staticLayer();

        // Colour, text, position and pictures change.
        ScreenBase* base = screen == kMainScreen ? &App().mainScreen.base
                           : screen == kPlayWinnersScreen ? &App().playWinnersScreen.base
                                                          : &App().playParticipantsScreen.base;
        // Writes straight into the live record without any dialog. The background file is emptied
        // and the logo file is set to a name absent from the copied data.
        base->backgroundColor = 0x00FF00;
        SetText(base->titleText, QStringLiteral("改过的标题"));
        SetText(base->backgroundFile, QString());
        SetText(base->logoFile, QStringLiteral("没有这个.png"));
        // The title area has a different index on the main screen and on the play screens.
        const QRect title = AreaOf(screen, screen == kMainScreen ? int(kAreaTitle) : int(kAreaPlayTitle));
        Drag(title.center(), title.center() + QPoint(40, 30));
        QVERIFY(AreaOf(screen, screen == kMainScreen ? int(kAreaTitle) : int(kAreaPlayTitle)) != title);
        if (screen == kMainScreen) {
            // Clears the loaded pictures to empty values, so the IsLoaded checks after Cancel show
            // that the pictures came back.
            StageMainScreen().pictures().background = Picture{};
            StageMainScreen().pictures().logo = Picture{};
        } else {
            StagePlayScreen(screen).pictures().background = Picture{};
            StagePlayScreen(screen).pictures().logo = Picture{};
        }
        QVERIFY(EditHasChanges(App()));

        DispatchCommand(*stage_, kCmdEditCancel);
        QCOMPARE(App().editMode, 0);
        // After Cancel, the record matches the edit-mode snapshot byte for byte, and all three
        // files equal those saved at the start.
        QCOMPARE(RecordBytes(screen), before);
        QCOMPARE(SettingsFiles(), files);
        const Picture& logo = screen == kMainScreen ? StageMainScreen().pictures().logo
                                                    : StagePlayScreen(screen).pictures().logo;
        const Picture& background = screen == kMainScreen ? StageMainScreen().pictures().background
                                                          : StagePlayScreen(screen).pictures().background;
        QVERIFY(logo.IsLoaded());
        QVERIFY(background.IsLoaded());
        // Placeholders and outlines are gone with the edit mode: the layer differs from the edit one.
        const QImage layerAfter = screen == kMainScreen ? StageMainScreen().staticLayer()
                                                        : StagePlayScreen(screen).staticLayer();
        QVERIFY(layerAfter != layerBefore);
        QCOMPARE(messages.count(), 0);
    }

    // 恢复默认 asks; No keeps the record, Yes brings the defaults to this canvas, unsaved.
    // The area dialogs from the edit menu change the live record and the
    // stage while they are open; Cancel of the edit mode takes it all back.
    void areaDialogsShowAtOnceAndCancel_data() {
        QTest::addColumn<int>("screen");
        QTest::newRow("main") << kMainScreen;
        QTest::newRow("play participants") << kPlayParticipantsScreen;
    }
    void areaDialogsShowAtOnceAndCancel() {
        QFETCH(int, screen);
        MessageResponder messages(MessageResponder::AnswerDefault);
        if (screen == kPlayParticipantsScreen) QVERIFY(StartPlayParticipants());
        // Takes the snapshot before edit mode, so Cancel must return the record to its state from
        // before editing began.
        const QByteArray before = RecordBytes(screen);
        DispatchCommand(*stage_, screen == kMainScreen ? kCmdEditMain : kCmdEditParticipants);
        QVERIFY(App().editMode);
        ScreenBase& base = screen == kMainScreen ? App().mainScreen.base : App().playParticipantsScreen.base;
        // Copies the frame, so the dialog's move can be measured against the old top.
        const StageArea frame = base.frame;
        // Takes a screenshot before any dialog, to show later that the stage redrew while the
        // dialog was still open.
        const QImage shown = stage_->grab().toImage();
        ModalScript script;
        // Each handler runs while its modal dialog is open, inside the DispatchCommand call below.
        // Its checks therefore see the record and the stage after a change but before the dialog
        // closes: picking row 3 and pressing the button must move frame.top down by 8 at once.
        script.on("dialog438", [&](QDialog* d) {
            ControlById<QListWidget>(d, 1626)->setCurrentRow(3);  // 上下, 8 pixels
            ControlById<QPushButton>(d, 1628)->click();
            QCOMPARE(base.frame.top, frame.top + 8);
            QVERIFY(stage_->grab().toImage() != shown);  // the stage shows it while the dialog is open
            ControlNamed<QPushButton>(d, "closeButton")->click();
        });
        // OK keeps the new title in the live record; only the Cancel of edit mode below removes
        // it.
        script.on("dialog265", [](QDialog* d) {
            ControlById<QLineEdit>(d, 1642)->setText(QStringLiteral("新的主标题"));
            ControlNamed<QPushButton>(d, "okButton")->click();
        });
        DispatchCommand(*stage_, kCmdEditFrame);
        DispatchCommand(*stage_, kCmdEditTitles);
        // finished() confirms that both dialogs opened and their handlers ran.
        QVERIFY(script.finished());
        QCOMPARE(QString::fromUtf16(base.titleText), QStringLiteral("新的主标题"));
        QVERIFY(EditHasChanges(App()));
        DispatchCommand(*stage_, kCmdEditCancel);
        QVERIFY(!App().editMode);
        QCOMPARE(RecordBytes(screen), before);
    }

    // Defaults replace the record in memory only; the file saved at the start must stay
    // byte-identical.
    void defaultsRestored() {
        MessageResponder messages;
        QVERIFY(SaveScreenSettings(kMainScreen));
        const QByteArray file = FileBytes(App().paths.screenFile[kMainScreen]);
        DispatchCommand(*stage_, kCmdEditMain);
        // Makes two changes, one direct field write and one drag, so the record differs from both
        // the file and the defaults.
        App().mainScreen.base.frameAlpha = 200;
        const QRect rolling = AreaOf(kMainScreen, kAreaRolling);
        Drag(rolling.center(), rolling.center() + QPoint(-50, 40));
        const QByteArray changed = RecordBytes(kMainScreen);

        // The answer is chosen for the question carrying this phrase. No leaves the changed record
        // as it was.
        messages.answer(IDNO, QStringLiteral("恢复当前界面的默认设置"));
        DispatchCommand(*stage_, kCmdEditDefaults);
        QCOMPARE(RecordBytes(kMainScreen), changed);

        messages.answer(IDYES, QStringLiteral("恢复当前界面的默认设置"));
        DispatchCommand(*stage_, kCmdEditDefaults);
        QCOMPARE(App().editMode, 1);
        // Builds the expected record the way the stage must: reset to defaults, then rescaled to
        // the 1200 x 700 canvas. It is compared with memcmp over the whole struct, and edit mode
        // stays on.
        MainScreenSettings expected;
        ResetMainScreen(expected);
        RescaleMainScreen(expected, kWindow.width(), kWindow.height());
        QVERIFY(std::memcmp(&expected, &App().mainScreen, sizeof expected) == 0);
        QCOMPARE(FileBytes(App().paths.screenFile[kMainScreen]), file);
    }

    // A save that fails keeps the edit mode and the changes; the next one succeeds.
    void failedSaveKeepsEditMode() {
        // Failure text is read from the responder below.
        MessageResponder messages(MessageResponder::AnswerDefault);
        DispatchCommand(*stage_, kCmdEditMain);
        const QRect rolling = AreaOf(kMainScreen, kAreaRolling);
        Drag(rolling.center(), rolling.center() + QPoint(25, 15));
        const QByteArray changed = RecordBytes(kMainScreen);
        // Only the Rename step reports Fail with code 5; every other step gets a
        // default-constructed outcome.
        SetSaveStepHook([](SaveStep step) {
            SaveStepOutcome out;
            if (step == SaveStep::Rename) out = {SaveStepOutcome::Fail, 5};
            return out;
        });
        QTest::keyClick(stage_.get(), Qt::Key_S, Qt::ControlModifier);
        // Exactly one message, the write failure naming the main screen's file. Edit mode, the
        // record bytes and the change flag all survive. No file exists, because this test never
        // saved before and the save failed at the rename step.
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().text.startsWith(QStringLiteral("写文件失败")));
        QVERIFY(messages.last().text.contains(QStringLiteral("抽奖主界面.lx8")));
        QCOMPARE(App().editMode, 1);
        QCOMPARE(RecordBytes(kMainScreen), changed);
        QVERIFY(EditHasChanges(App()));
        QVERIFY(!QFileInfo::exists(App().paths.screenFile[kMainScreen]));

        // With the hook cleared, Ctrl+S writes the unchanged edits: the rectangle on disk is the
        // one from the drag before the failure.
        SetSaveStepHook(nullptr);
        QTest::keyClick(stage_.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(App().editMode, 0);
        QCOMPARE(MainOnDisk().areas[kAreaRolling].rect(), rolling.translated(25, 15));
    }

    // The questions: quitting and leaving a play screen with changes; none without.
    void unsavedChangesAsk() {
        {
            MessageResponder messages;  // strict: no changes, no question
            QVERIFY(StartPlayParticipants());
            DispatchCommand(*stage_, kCmdEditParticipants);
            QCOMPARE(App().editMode, 1);
            // With no changes, Escape leaves edit mode and the play screen together without a
            // question.
            QTest::keyClick(stage_.get(), Qt::Key_Escape);
            QCOMPARE(App().editMode, 0);
            QCOMPARE(App().playParticipantsShown, 0);
        }
        QVERIFY(StartPlayParticipants());
        DispatchCommand(*stage_, kCmdEditParticipants);
        const QByteArray before = RecordBytes(kPlayParticipantsScreen);
        const QRect play = AreaOf(kPlayParticipantsScreen, kAreaPlay);
        // A real change this time, so each way out must now ask first.
        Drag(play.center(), play.center() + QPoint(10, 10));
        {
            MessageResponder messages;
            // Answering No to discarding makes PageUp do nothing: the play screen and edit mode
            // stay.
            messages.answer(IDNO, QStringLiteral("放弃这些修改吗"));
            QTest::keyClick(stage_.get(), Qt::Key_PageUp);
            QCOMPARE(App().playParticipantsShown, 1);
            QCOMPARE(App().editMode, 1);
            messages.answer(IDNO, QStringLiteral("确定退出软件"));
            // Answering No to quitting makes close() return false; the window stays visible and in
            // edit mode.
            QVERIFY(!stage_->close());
            QVERIFY(stage_->isVisible());
            QCOMPARE(App().editMode, 1);
            // Answering Yes to discarding lets Escape leave both, and the record returns to its
            // bytes from before the drag.
            messages.answer(IDYES, QStringLiteral("放弃这些修改吗"));
            QTest::keyClick(stage_.get(), Qt::Key_Escape);
            QCOMPARE(App().playParticipantsShown, 0);
            QCOMPARE(App().editMode, 0);
            QCOMPARE(RecordBytes(kPlayParticipantsScreen), before);
        }
    }

    // Mid-drag on each screen the outline follows the pointer over the edit
    // mode's placeholders. With LOTIX_SNAPSHOT_DIR set the stage is written there.
    void dragOutlineShows_data() { cancelRestoresEverything_data(); }
    void dragOutlineShows() {
        QFETCH(int, screen);
        MessageResponder messages;
        // Every row, the main screen included, starts an event and stops a roll before editing.
        StartEvent();
        RollAndStop();
        if (screen == kPlayWinnersScreen) QVERIFY(StartPlayWinners(QString()));
        if (screen == kPlayParticipantsScreen) QVERIFY(StartPlayParticipants());
        if (screen != kMainScreen) {
            PlayTick(300);  // the page has scrolled in
            TogglePlayPause();
        }
        DispatchCommand(*stage_, screen == kMainScreen       ? kCmdEditMain
                                 : screen == kPlayWinnersScreen ? kCmdEditWinners
                                                                : kCmdEditParticipants);
        const QRect title = AreaOf(screen, screen == kMainScreen ? int(kAreaTitle) : int(kAreaPlayTitle));
        const QPoint from = title.center();
        // Pressed but not yet released: the outline is the title moved by (70, 160).
        QTest::mousePress(stage_.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(stage_.get(), from + QPoint(70, 160));
        const QRect dragged = title.translated(70, 160);
        QCOMPARE(EditDragRect(), dragged);
        const QImage shot = stage_->grab().toImage();
        // Along the dragged rectangle's left edge: a white line with a dark rim outside.
        for (int y : {dragged.top() + 5, dragged.center().y(), dragged.bottom() - 5}) {
            QVERIFY2(qGray(shot.pixel(dragged.left(), y)) > 220, qPrintable(QString::number(y)));
            QVERIFY2(qGray(shot.pixel(dragged.left() - 2, y)) < 60, qPrintable(QString::number(y)));
        }
        if (const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            const char* names[] = {"main", "play_winners", "play_participants"};
            // names[screen] indexes by the screen constant, so the three constants must be 0, 1
            // and 2 in this order for the file names to match.
            shot.save(dir + QStringLiteral("/edit_mode_%1.png").arg(names[screen]));
        }
        // The release commits exactly the rectangle the outline showed.
        QTest::mouseRelease(stage_.get(), Qt::LeftButton, {}, from + QPoint(70, 160));
        QCOMPARE(AreaOf(screen, screen == kMainScreen ? int(kAreaTitle) : int(kAreaPlayTitle)), dragged);
    }

    // The backup note names the edited screen's folder; the menus offer what exists.
    void backupNoteAndMenus() {
        MessageResponder messages(MessageResponder::AnswerDefault);
        DispatchCommand(*stage_, kCmdEditMain);
        // The backup command shows a single note with a fixed heading, followed by the main
        // screen's folder in native separators.
        DispatchCommand(*stage_, kCmdEditBackup);
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().text.startsWith(QStringLiteral("┄┄  主界面设置  ┄┄\n\n存放于：\n")));
        QVERIFY(messages.last().text.contains(QDir::toNativeSeparators(App().paths.screenFolder[kMainScreen])));

        // Builds the main screen's context menu in edit mode, with StageCommandEnabled deciding
        // which items are enabled. Each action is found by its object name, the command number as
        // text, and every listed command must be enabled.
        std::unique_ptr<QMenu> menu(BuildContextMenu(stage_.get(), StageScreen::Main, true, StageCommandEnabled));
        auto item = [&](int command) { return menu->findChild<QAction*>(QString::number(command)); };
        for (int c : {kCmdEditSave, kCmdEditCancel, kCmdEditDefaults, kCmdEditBackup, kCmdMinimize, kCmdEditTitles,
                      kCmdEditRollingArea, kCmdEditOtherAreas, kCmdEditFrame, kCmdEditBackground, kCmdEditLogo})
            QVERIFY2(item(c)->isEnabled(), qPrintable(QString::number(c)));
        // Off the areas a press belongs to the window (it drags a windowed stage).
        QVERIFY(StageButtonAt(*stage_, AreaOf(kMainScreen, kAreaRolling).center()));
        QVERIFY(!StageButtonAt(*stage_, QPoint(3, kWindow.height() - 3)));
        // Ctrl+U again changes nothing; the play screens cannot start.
        DispatchCommand(*stage_, kCmdEditMain);
        QCOMPARE(App().editMode, 1);
        QVERIFY(!StartPlayParticipants());
    }
};

// QTEST_MAIN supplies main(), creating the application and running the private slots, with init
// and cleanup around each test and the _data slots supplying rows.
QTEST_MAIN(TestStageEdit)
#include "test_stage_edit.moc"
