// One whole event through the real dialogs and keys: paste a two-column
// list, define three awards, save, start with Space, draw everything, end
// the event, then start the program again from its files.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include "shell/stage_window_ui.h"
#include "model/core_file.h"
#include "support/modal_script.h"
#include "features/stage/fonts.h"
#include "features/lists/award_dialog_ui.h"
#include "features/lists/award_rules.h"
#include "features/lists/participant_dialog_ui.h"
#include "features/lists/text_import_ui.h"
#include "support/controls.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

namespace {

// A press and then a release, each delivered at once through sendEvent, so the stage has handled
// both before this returns.
void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

// Controls are found by their numeric id, the same ids the dialogs use.
void Press(QDialog* d, int id) { ControlById<QPushButton>(d, id)->click(); }
void Set(QDialog* d, int id, const QString& text) { ControlById<QLineEdit>(d, id)->setText(text); }

// Returns a ModalScript handler that copies its arguments, fills name, quota and per-draw count,
// and presses OK.
std::function<void(QDialog*)> FillAward(const QString& name, int quota, int perDraw) {
    return [=](QDialog* d) {
        Set(d, kAwardName, name);
        Set(d, kAwardQuota, QString::number(quota));
        Set(d, kAwardPerDraw, QString::number(perDraw));
        Press(d, IDOK);
    };
}

int Drawn(const Application& app) { return CountInList(app.draw.winners, QString()); }

}  // namespace

class TestEventEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterEmbeddedFont(); }

    void wholeEvent() {
        TempProgram program;
        Application& app = program.app();
        app.antiMisPress.minRollOn = 0;  // the presses follow each other at once
        StageWindow stage;
        // The window must be exposed before key events reach it.
        stage.resize(1024, 600);
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));

        MessageResponder messages(MessageResponder::AnswerDefault);
        QStringList staff;
        // Twelve tab-separated lines. Odd i gives "销售部" and even i gives "研发中心", then "员工" and i.
        for (int i = 1; i <= 12; ++i) staff << QString("%1\t员工%2").arg(i % 2 ? "销售部" : "研发中心").arg(i);
        {
            // The handlers are used in the order listed. The participant dialog appears twice: the
            // first time it starts the reimport, the second time it is closed with OK after the
            // text import and alignment dialogs.
            ModalScript script;
            script.on("dialog290", [](QDialog* d) { Press(d, kParticipantReimportButton); })
                .on("dialog136", [&staff](QDialog* d) {
                    ControlById<QPlainTextEdit>(d, kTextImportBox)->setPlainText(staff.join("\r\n"));
                    Press(d, kTextImportNextButton);
                })
                .click("dialog203", IDOK)
                .click("dialog290", IDOK);
            // Ctrl+M opens the participant dialog, which leads through the whole chain above
            // before the call returns.
            SendKey(&stage, Qt::Key_M, Qt::ControlModifier);
            QVERIFY(script.finished());
        }
        QCOMPARE(int(app.participants.size()), 12);
        QVERIFY(messages.texts().join("|").contains("共导入 12 条名单，每条 2 列"));
        // The first column is padded to its widest entry: "研发中心" is 8 cells and "销售部" 6, so 2 pad
        // spaces plus the separator give 3 spaces. "员工1" is 5 cells against "员工12"'s 6, hence one
        // trailing space.
        QCOMPARE(EntryText(app.participants[0]), QString("销售部   员工1 "));  // both columns aligned
        {
            ModalScript script;
            // The award settings dialog comes back after each add, so three adds need three
            // handlers each for dialogs 130 and 134.
            script.on("dialog130", [](QDialog* d) { Press(d, kAwardAddButton); })
                .on("dialog134", FillAward("三等奖", 5, 5))
                .on("dialog130", [](QDialog* d) { Press(d, kAwardAddButton); })
                .on("dialog134", FillAward("二等奖", 2, 1))
                .on("dialog130", [](QDialog* d) { Press(d, kAwardAddButton); })
                .on("dialog134", FillAward("一等奖", 1, 1))
                .click("dialog130", IDOK);
            SendKey(&stage, Qt::Key_J, Qt::ControlModifier);
            QVERIFY(script.finished());
        }
        QCOMPARE(int(app.awards.size()), 3);

        // The first Space starts the event. The loop keeps pressing while any award is open, but
        // at most 40 times, so a stuck draw ends in the check below rather than hanging.
        SendKey(&stage, Qt::Key_Space);
        QVERIFY(app.eventStarted);
        for (int press = 0; press < 40 && NextOpenAward(app.awards, app.draw.winners) >= 0; ++press)
            SendKey(&stage, Qt::Key_Space);
        QVERIFY2(NextOpenAward(app.awards, app.draw.winners) < 0, "awards still open after 40 presses");
        QVERIFY(!app.rolling);
        // Quotas 5 + 2 + 1 give 8 winners, which leaves 12 − 8 = 4 in the pool.
        QCOMPARE(Drawn(app), 8);
        QCOMPARE(int(app.draw.pool.size()), 4);

        // Every stop is on disk.
        {
            // A second Application on the same folder is installed only for this scope. Reading
            // the core files there proves each stop was already saved while the event is still
            // running.
            Application reread(program.folder());
            ScopedApp installed(&reread);
            QVERIFY(LoadCoreData(nullptr));
            QCOMPARE(Drawn(reread), 8);
            QVERIFY(reread.eventStarted);
        }

        // Two yes answers are queued for the confirmations that Ctrl+R raises when it ends the
        // event.
        messages.answer(IDYES, "");
        messages.answer(IDYES, "");
        SendKey(&stage, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(!app.eventStarted);
        stage.CloseNow();

        // Starts again from the files alone, with the original Application still alive but no
        // longer installed.
        Application restarted(program.folder());
        ScopedApp installed(&restarted);
        QVERIFY(LoadCoreData(nullptr));
        QCOMPARE(int(restarted.participants.size()), 12);
        // "研发中心" is the widest first column, so it gets no padding, only the separator; "员工12" is
        // the widest second column and gets no trailing space.
        QCOMPARE(EntryText(restarted.participants[11]), QString("研发中心 员工12"));
        QCOMPARE(restarted.listSettings.columnCount, 2);
        QCOMPARE(int(restarted.awards.size()), 3);
        // The last award added is stored third, so the order of adding is kept.
        QCOMPARE(FixedText(restarted.awards[2].name), QString("一等奖"));
        QCOMPARE(restarted.draw.currentAward, -1);
        QVERIFY(!restarted.eventStarted);
    }
};

QTEST_MAIN(TestEventEndToEnd)
#include "test_event_end_to_end.moc"
