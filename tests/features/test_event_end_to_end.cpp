// One whole event through the real dialogs and keys: paste a two-column
// list, define three awards, save, start with Space, draw everything, end
// the event, then start the program again from its files. And a photo event:
// the shipped demo photos imported, drawn half-way, the program restarted,
// the rest drawn. With LOTIX_SNAPSHOT_DIR set the photo stage is written there.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QSet>
#include <QTableView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include "shell/stage_window_ui.h"
#include "model/core_file.h"
#include "support/modal_script.h"
#include "media/fonts.h"
#include "features/awards/award_dialog_ui.h"
#include "features/awards/award_rules.h"
#include "features/participants/participant_dialog_ui.h"
#include "features/participants/photo_import_ui.h"
#include "shell/startup_ui.h"
#include "features/participants/text_import_ui.h"
#include "support/controls.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

namespace {

// Sends the press and the release through sendEvent, which delivers each one synchronously, so the
// stage has handled the key before this returns and the caller can check the program's state on
// the next line.
void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

// Both helpers act on whatever ControlNamed returns for the given name inside the dialog; the
// scripts below use them to drive each dialog without real mouse or keyboard input.
void Press(QDialog* d, const QString& name) { ControlNamed<QPushButton>(d, name)->click(); }
void Set(QDialog* d, const QString& name, const QString& text) { ControlNamed<QLineEdit>(d, name)->setText(text); }

// The lambda captures by value, so the returned callback stays valid after this call returns. It
// turns the numbers into text for the edits, e.g. FillAward("三等奖", 5, 5) types "5" into both the
// quota and per-draw fields before pressing OK.
std::function<void(QDialog*)> FillAward(const QString& name, int quota, int perDraw) {
    return [=](QDialog* d) {
        Set(d, "awardNameEdit", name);
        Set(d, "awardQuotaEdit", QString::number(quota));
        Set(d, "perDrawEdit", QString::number(perDraw));
        Press(d, "okButton");
    };
}

// Counts over every winner node with an empty name. In wholeEvent the three quotas 5 + 2 + 1 give
// the expected 8.
int Drawn(const Application& app) { return CountInList(app.draw.winners, QString()); }

// Winner texts per award, in drawing order.
QMap<QString, QStringList> WinnersByAward(const Application& app) {
    // Entries are appended node by node and then entry by entry, so each list keeps the order of
    // the winners. Comparing two of these maps checks both who won and the order they won in.
    QMap<QString, QStringList> byAward;
    for (const AwardNode& node : app.draw.winners)
        for (const ParticipantEntry& e : node.entries) byAward[FixedText(node.awardName)] << EntryText(e);
    return byAward;
}

// Ends the program's life when the test leaves early, before its Application goes.
struct ShutDownOnExit {
    // Flushes pending deleteLater calls right after ShutDown, so widgets scheduled for deletion
    // are gone before the Application. The guard is declared after the program or Application it
    // covers, so its destructor runs first.
    ~ShutDownOnExit() {
        ShutDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The whole stage as the audience sees it, kept when snapshots are asked for.
QImage Shot(QWidget* stage, const QString& name) {
    // grab() paints the widget off screen, so the image does not depend on other windows covering
    // the stage.
    const QImage image = stage->grab().toImage();
    // A file is written only when the variable is set and not empty. The directory is created
    // first, and the returned image is the same either way.
    if (const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        image.save(dir + "/photo_event_" + name + ".png");
    }
    return image;
}

// The share of pixels that differ between two grabs of the same size.
double ChangedShare(const QImage& a, const QImage& b) {
    // Both images are converted to RGB32 so pixels compare as plain QRgb words whatever format the
    // grab came in. A size mismatch or a null image returns 1.0, which counts as everything
    // changed.
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull()) return 1.0;
    qint64 changed = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        // The bool comparison adds 0 or 1. For example, a 1024x600 grab has 614400 pixels, and
        // 92160 of them differing gives exactly 0.15.
        for (int col = 0; col < x.width(); ++col) changed += p[col] != q[col];
    }
    return double(changed) / (double(x.width()) * x.height());
}

// Rolls, waits for the faces to change, stops: the stop shows a batch.
void RollAndStop(QWidget* stage, const QString& snapshotPrefix = {}) {
    // The first Space starts the roll. A failing QVERIFY here only returns from this helper, so
    // callers check QTest::currentTestFailed() afterwards.
    SendKey(stage, Qt::Key_Space);
    QVERIFY(App().rolling);
    const QImage first = stage->grab().toImage();
    // QTRY_VERIFY keeps polling new grabs until one differs from the first, up to its default
    // timeout, which proves the faces are animating before the stop.
    QTRY_VERIFY(stage->grab().toImage() != first);  // the faces roll
    if (!snapshotPrefix.isEmpty()) Shot(stage, snapshotPrefix + "_rolling");
    // The second Space stops the roll. minRollOn was set to 0 by the caller, so this stop is not
    // ignored as a mis-press.
    SendKey(stage, Qt::Key_Space);
    QVERIFY(!App().rolling);
    if (!snapshotPrefix.isEmpty()) Shot(stage, snapshotPrefix + "_stopped");
}

}  // namespace

class TestEventEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test function, so every dialog and stage is laid out with the embedded
    // font.
    void initTestCase() { RegisterEmbeddedFont(); }

    void wholeEvent() {
        TempProgram program;
        Application& app = program.app();
        app.antiMisPress.minRollOn = 0;  // the presses follow each other at once
        StageWindow stage;
        // A fixed size keeps the stage layout the same from run to run.
        stage.resize(1024, 600);
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));

        MessageResponder messages(MessageResponder::AnswerDefault);
        QStringList staff;
        // There are 12 lines, each with two tab-separated columns. Odd i gets the first department
        // and even i the second, e.g. i = 1 gives "销售部\t员工1".
        for (int i = 1; i <= 12; ++i) staff << QString("%1\t员工%2").arg(i % 2 ? "销售部" : "研发中心").arg(i);
        {
            // The steps are listed in the order the dialogs appear after Ctrl+M. The participant
            // dialog shows up twice: first to start the re-import, then again to confirm the
            // imported list.
            ModalScript script;
            script.on("participantDialog", [](QDialog* d) { Press(d, "reimportButton"); })
                .on("textImportDialog", [&staff](QDialog* d) {
                    // The lines are joined with CRLF, so the paste path has to split Windows line
                    // ends.
                    ControlNamed<QPlainTextEdit>(d, "pasteBox")->setPlainText(staff.join("\r\n"));
                    Press(d, "nextButton");
                })
                .click("columnAlignDialog", "okButton")
                .click("participantDialog", "okButton");
            SendKey(&stage, Qt::Key_M, Qt::ControlModifier);
            QVERIFY(script.finished());
        }
        QCOMPARE(int(app.participants.size()), 12);
        QVERIFY(messages.texts().join("|").contains("共导入 12 条名单，每条 2 列"));
        // The expected text carries padding spaces, which shows the first column was padded to a
        // common width when the columns were aligned.
        QCOMPARE(EntryText(app.participants[0]), QString("销售部   员工1 "));  // both columns aligned
        {
            ModalScript script;
            // The award settings dialog comes back after each add, so the three add rounds are
            // interleaved before the final OK.
            script.on("awardSettingsDialog", [](QDialog* d) { Press(d, "addAwardButton"); })
                .on("addAwardDialog", FillAward("三等奖", 5, 5))
                .on("awardSettingsDialog", [](QDialog* d) { Press(d, "addAwardButton"); })
                .on("addAwardDialog", FillAward("二等奖", 2, 1))
                .on("awardSettingsDialog", [](QDialog* d) { Press(d, "addAwardButton"); })
                .on("addAwardDialog", FillAward("一等奖", 1, 1))
                .click("awardSettingsDialog", "okButton");
            SendKey(&stage, Qt::Key_J, Qt::ControlModifier);
            QVERIFY(script.finished());
        }
        QCOMPARE(int(app.awards.size()), 3);

        // This first Space only starts the event; app.eventStarted is checked right after it.
        SendKey(&stage, Qt::Key_Space);
        QVERIFY(app.eventStarted);
        // Presses alternate between rolling and stopping. With per-draw counts 5, 1 and 1 the
        // awards need 1 + 2 + 1 = 4 stops. The limit of 40 only keeps the loop from hanging if an
        // award never closes.
        for (int press = 0; press < 40 && NextOpenAward(app.awards, app.draw.winners) >= 0; ++press)
            SendKey(&stage, Qt::Key_Space);
        QVERIFY2(NextOpenAward(app.awards, app.draw.winners) < 0, "awards still open after 40 presses");
        QVERIFY(!app.rolling);
        QCOMPARE(Drawn(app), 8);
        // 12 participants minus 8 winners leaves 4 in the pool.
        QCOMPARE(int(app.draw.pool.size()), 4);

        // Every stop is on disk.
        {
            // A second Application is read from the same folder and installed only inside this
            // block, which shows each stop was saved without the live program shutting down.
            Application reread(program.folder());
            ScopedApp installed(&reread);
            QVERIFY(LoadCoreData());
            QCOMPARE(Drawn(reread), 8);
            QVERIFY(reread.eventStarted);
        }

        // Two yes answers are queued ahead of Ctrl+R, one for each confirmation message it raises.
        messages.answer(IDYES, "");
        messages.answer(IDYES, "");
        SendKey(&stage, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(!app.eventStarted);
        // The stage is closed before a fresh Application reads the same folder.
        stage.CloseNow();

        Application restarted(program.folder());
        ScopedApp installed(&restarted);
        QVERIFY(LoadCoreData());
        QCOMPARE(int(restarted.participants.size()), 12);
        QCOMPARE(EntryText(restarted.participants[11]), QString("研发中心 员工12"));
        QCOMPARE(restarted.listSettings.columnCount, 2);
        QCOMPARE(int(restarted.awards.size()), 3);
        QCOMPARE(FixedText(restarted.awards[2].name), QString("一等奖"));
        // After the event was ended, the reloaded draw has no current award.
        QCOMPARE(restarted.draw.currentAward, -1);
        QVERIFY(!restarted.eventStarted);
    }

    void photoEventSurvivesARestart() {
        TempProgram program;
        Application& app = program.app();
        // The demo photos come from the source tree named by LOTIX_SOURCE_DIR, and are copied into
        // the temporary program's demo folder so the import reads its own copy.
        const QDir demo(qEnvironmentVariable("LOTIX_SOURCE_DIR") + "/dist/Lotix_8x_res/演示照片");
        const QStringList shipped = demo.entryList(QDir::Files);
        // The folder path is the failure message, so a missing checkout shows where the test
        // looked.
        QVERIFY2(shipped.size() >= 40, qPrintable(demo.path()));
        QVERIFY(QDir().mkpath(app.paths.demoPhotos));
        for (const QString& name : shipped)
            QVERIFY(QFile::copy(demo.filePath(name), app.paths.demoPhotos + '/' + name));

        MessageResponder messages;  // strict: only the messages scripted here
        // Declared after the MessageResponder, so ShutDown runs while the scripted answers are
        // still in place.
        ShutDownOnExit firstLife;
        // Unlike wholeEvent, the stage here comes from the program's own StartUp, the same path a
        // restart takes later.
        QVERIFY(StartUp());
        QWidget* stage = MainStage();
        QVERIFY(stage);
        QVERIFY(QTest::qWaitForWindowExposed(stage));
        app.antiMisPress.minRollOn = 0;  // the presses follow each other at once

        // This answer is queued before the demo link is clicked, because clicking it raises that
        // question.
        messages.answer(IDYES, "导入软件自带的演示照片？");
        {
            ModalScript script;
            script.on("participantDialog", [](QDialog* d) {
                      ControlNamed<QRadioButton>(d, "photoModeOption")->click();
                      Press(d, "reimportButton");
                  })
                .on("photoImportDialog", [](QDialog* d) {
                    QTest::mouseClick(ControlNamed<QLabel>(d, "demoPhotosLink"), Qt::LeftButton);
                })
                .on("participantDialog", [&shipped](QDialog* d) {
                    // The table is checked before OK: one row per shipped photo file.
                    QCOMPARE(ControlNamed<QTableView>(d, "participantTable")->model()->rowCount(), int(shipped.size()));
                    Press(d, "okButton");
                });
            SendKey(stage, Qt::Key_M, Qt::ControlModifier);
            QVERIFY(script.finished());
        }
        QCOMPARE(app.listSettings.photoMode, 1);
        QCOMPARE(int(app.participants.size()), int(shipped.size()));
        QSet<QString> people;
        // completeBaseName drops the extension, e.g. "name.jpg" becomes "name". Each entry's text
        // must equal one of these base names.
        for (const QString& name : shipped) people.insert(QFileInfo(name).completeBaseName());
        for (const ParticipantEntry& e : app.participants) {
            QVERIFY2(people.contains(EntryText(e)), qPrintable(EntryText(e)));
            QVERIFY(QFileInfo(app.paths.photos + '/' + FixedText(e.photoFile)).isFile());
        }
        {
            ModalScript script;
            // Quotas 6 and 2 with 3 and 1 per draw: the first award takes two stops and the second
            // takes two.
            script.on("awardSettingsDialog", [](QDialog* d) { Press(d, "addAwardButton"); })
                .on("addAwardDialog", FillAward("二等奖", 6, 3))
                .on("awardSettingsDialog", [](QDialog* d) { Press(d, "addAwardButton"); })
                .on("addAwardDialog", FillAward("一等奖", 2, 1))
                .click("awardSettingsDialog", "okButton");
            SendKey(stage, Qt::Key_J, Qt::ControlModifier);
            QVERIFY(script.finished());
        }
        QCOMPARE(int(app.awards.size()), 2);

        // The first award to its end, the first batch on camera.
        SendKey(stage, Qt::Key_Space);
        QVERIFY(app.eventStarted);
        // The first award is whichever one the program picks; it is not assumed to be index 0.
        const int first = app.draw.currentAward;
        QVERIFY(first >= 0);
        const QString firstName = FixedText(app.awards[first].name);
        RollAndStop(stage, "first_batch");
        // This stops the test if RollAndStop failed, since its QVERIFY only left the helper.
        QVERIFY(!QTest::currentTestFailed());
        const int firstQuota = app.awards[first].quota;
        // The first batch was already drawn by RollAndStop above. The cap of 10 rounds and the
        // failure check keep a broken draw from looping.
        for (int round = 0; round < 10 && !QTest::currentTestFailed() &&
                           CountInList(app.draw.winners, firstName) < firstQuota;
             ++round)
            RollAndStop(stage);
        QCOMPARE(CountInList(app.draw.winners, firstName), app.awards[first].quota);
        const QMap<QString, QStringList> before = WinnersByAward(app);
        const int poolBefore = int(app.draw.pool.size());
        // Each winner leaves the pool, so the pool shrinks by exactly the first award's quota.
        QCOMPARE(poolBefore, int(shipped.size()) - app.awards[first].quota);

        // The program ends and starts again from its files.
        ShutDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application restarted(program.folder());
        ScopedApp installed(&restarted);
        // Declared after restarted, so the second ShutDown runs before that Application is
        // destroyed.
        ShutDownOnExit secondLife;
        QVERIFY(StartUp());
        stage = MainStage();
        QVERIFY(stage);
        QVERIFY(QTest::qWaitForWindowExposed(stage));
        QVERIFY(restarted.eventStarted);
        QCOMPARE(WinnersByAward(restarted), before);
        QCOMPARE(int(restarted.draw.pool.size()), poolBefore);
        // The next roll draws from those who have not won.
        QCOMPARE(int(restarted.draw.candidates.size()), poolBefore);
        for (const AwardNode& node : restarted.draw.winners)
            for (const ParticipantEntry& e : node.entries) QCOMPARE(FindEntry(restarted.draw.candidates, e), -1);
        QCOMPARE(int(restarted.participants.size()), int(shipped.size()));
        for (const ParticipantEntry& e : restarted.participants)
            QVERIFY(QFileInfo(restarted.paths.photos + '/' + FixedText(e.photoFile)).isFile());
        Shot(stage, "after_restart");

        // The new Application does not inherit the setting from the first one, so it is zeroed
        // again.
        restarted.antiMisPress.minRollOn = 0;
        SendKey(stage, Qt::Key_Space);  // the first award is complete: on to the next
        QVERIFY(restarted.draw.currentAward != first);
        RollAndStop(stage, "second_award");
        QVERIFY(!QTest::currentTestFailed());
        // The loop runs until NextOpenAward reports no open award, with the same 10-round cap and
        // failure check as before.
        for (int round = 0; round < 10 && !QTest::currentTestFailed() &&
                           NextOpenAward(restarted.awards, restarted.draw.winners) >= 0;
             ++round)
            RollAndStop(stage);
        QVERIFY2(NextOpenAward(restarted.awards, restarted.draw.winners) < 0, "awards still open");
        Shot(stage, "last_stop");

        // Every winner once, each a participant whose photo is in the folder.
        const QMap<QString, QStringList> after = WinnersByAward(restarted);
        // Drawing the second award after the restart must leave the first award's winners and
        // their order unchanged.
        QCOMPARE(after.value(firstName), before.value(firstName));
        QSet<QString> won;
        int total = 0;
        for (const Award& award : restarted.awards) {
            const QString name = FixedText(award.name);
            // Every award ends with exactly its quota, and the text set catches anyone who won in
            // two awards.
            QCOMPARE(after.value(name).size(), award.quota);
            total += award.quota;
            for (const QString& text : after.value(name)) {
                QVERIFY2(!won.contains(text), qPrintable(text + " won twice"));
                won.insert(text);
                QVERIFY(people.contains(text));
            }
        }
        for (const AwardNode& node : restarted.draw.winners)
            for (const ParticipantEntry& e : node.entries) {
                QVERIFY(QFileInfo(restarted.paths.photos + '/' + FixedText(e.photoFile)).isFile());
                QCOMPARE(FindEntry(restarted.draw.pool, e), -1);
            }
        QCOMPARE(int(won.size()), total);
        // The pool keeps only non-winners, e.g. 40 photos minus 6 + 2 winners would leave 32.
        QCOMPARE(int(restarted.draw.pool.size()), int(shipped.size()) - total);

        // The results on the winners screen.
        SendKey(stage, Qt::Key_Home);
        // Home opens the winners screen.
        QVERIFY(restarted.playWinnersShown);
        // The page climbs in from below: wait until a good part of it is up.
        const QImage empty = stage->grab().toImage();
        // The winners page animates in, so the test waits up to 30 s until more than 15% of the
        // pixels differ from the frame grabbed just after Home.
        QTRY_VERIFY_WITH_TIMEOUT(ChangedShare(empty, stage->grab().toImage()) > 0.15, 30000);
        Shot(stage, "results");
        // Escape closes the winners screen again.
        SendKey(stage, Qt::Key_Escape);
        QVERIFY(!restarted.playWinnersShown);
    }
};

QTEST_MAIN(TestEventEndToEnd)
#include "test_event_end_to_end.moc"
