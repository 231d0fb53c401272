// The playback screens driven from the stage window: the keys that open
// them (and their refusals), the presenter keys that pause and resume, the
// keys that leave, the award chooser, the play-area settings dialog, and
// the refresh after the winners changed.
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include <memory>

#include "engine/event_session.h"
#include "media/fonts.h"
#include "features/rendering/play_screen.h"
#include "features/stage/play_screen_ui.h"
#include "model/commands.h"
#include "shell/dispatch_ui.h"
#include "shell/stage_window_ui.h"
#include "support/engine_fixture.h"
#include "support/message_responder.h"
#include "support/modal_script.h"
#include "support/temp_program.h"

using namespace drawfix;

namespace {

const QString kFirst = QStringLiteral("一等奖");
const QString kSecond = QStringLiteral("二等奖");

void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

}  // namespace

class TestPlaybackCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<FakeClock> clock_;
    std::unique_ptr<StageWindow> stage_;
    int stopMomentsOver_ = 0;  // each fades the stop sound

    const PlayList& WinnersPage() { return StagePlayScreen(kPlayWinnersScreen).list(); }

    // Draws the first award's six places (two stops).
    void DrawFirstAward() {
        StartEvent();
        RollAndStop();
        RollAndStop();
        QCOMPARE(WinnersOf(App().draw, kFirst).size(), 6);
    }

private slots:
    void initTestCase() { QVERIFY(RegisterEmbeddedFont()); }
    void init() {
        program_ = std::make_unique<TempProgram>();
        clock_ = std::make_unique<FakeClock>();
        Fill(40, {{kFirst, 6, 3}, {kSecond, 2, 2}});
        stage_ = std::make_unique<StageWindow>();
        stage_->resize(1024, 600);
        stage_->show();
        QVERIFY(QTest::qWaitForWindowExposed(stage_.get()));
        stopMomentsOver_ = 0;
        connect(&Session(), &EventSession::stopMomentOver, this, [this] { ++stopMomentsOver_; });
    }
    void cleanup() {
        stage_->CloseNow();
        stage_.reset();
        clock_.reset();
        program_.reset();
    }

    // Home and Page Up need an event and winners; each refusal is a message
    // and the main screen stays.
    void refusals() {
        MessageResponder messages;
        SendKey(stage_.get(), Qt::Key_Home);  // no event: the key does nothing
        QVERIFY(!App().playWinnersShown);
        StartEvent();
        messages.answer(IDOK, QStringLiteral("还没有中奖名单"));
        SendKey(stage_.get(), Qt::Key_Home);
        QVERIFY(!App().playWinnersShown);
        RollOrNext();
        QVERIFY(App().rolling);
        messages.answer(IDOK, QStringLiteral("正在滚动"));
        SendKey(stage_.get(), Qt::Key_Home);
        messages.answer(IDOK, QStringLiteral("正在滚动"));
        SendKey(stage_.get(), Qt::Key_M, Qt::AltModifier);
        QVERIFY(!App().playWinnersShown && !App().playParticipantsShown);
        StopAndDraw();
        // The current award has winners, the second one not yet.
        QVERIFY(StartPlayWinners(kFirst));
        StopPlayback();
        messages.answer(IDOK, QStringLiteral("“二等奖” 还没有中奖名单"));
        QVERIFY(!StartPlayWinners(kSecond));
        QVERIFY(!App().playWinnersShown);
        QVERIFY(!PlaybackTimerRunning());
        App().participants.clear();
        messages.answer(IDOK, QStringLiteral("参选名单是空的"));
        stopMomentsOver_ = 0;
        SendKey(stage_.get(), Qt::Key_M, Qt::AltModifier);
        QVERIFY(!App().playParticipantsShown);
        QCOMPARE(stopMomentsOver_, 0);  // nothing opened, the stop sound untouched
    }

    // Home plays every award, Page Up the current one; Space pauses and
    // resumes; Esc, Page Up or Up go back; opening again starts from below.
    void winnersScreenRoundTrip() {
        MessageResponder messages;
        DrawFirstAward();
        RollOrNext();  // next award
        RollAndStop();
        stopMomentsOver_ = 0;
        SendKey(stage_.get(), Qt::Key_Home);
        QVERIFY(App().playWinnersShown);
        QVERIFY(PlaybackTimerRunning());
        QCOMPARE(stopMomentsOver_, 1);
        QVERIFY(WinnersPage().filter.isEmpty());
        QCOMPARE(WinnersPage().items.front().text, QStringLiteral("二等奖 (2名)"));  // reverse order by default
        QTRY_VERIFY(WinnersPage().offset > 3);  // the timer moves it
        SendKey(stage_.get(), Qt::Key_Space);
        QVERIFY(WinnersPage().paused);
        const double offset = WinnersPage().offset;
        QTest::qWait(60);
        QCOMPARE(WinnersPage().offset, offset);
        SendKey(stage_.get(), Qt::Key_F5);  // a clicker resumes
        QVERIFY(!WinnersPage().paused);
        QTRY_VERIFY(WinnersPage().offset > offset);
        SendKey(stage_.get(), Qt::Key_Space);
        stopMomentsOver_ = 0;
        SendKey(stage_.get(), Qt::Key_Escape);
        QVERIFY(!App().playWinnersShown);
        // Back on the main screen the stop sound fades out, as it did on the way in.
        QCOMPARE(stopMomentsOver_, 1);
        QVERIFY(!PlaybackTimerRunning());
        QVERIFY(!StagePlayScreen(kPlayWinnersScreen).isOpen());
        QVERIFY(App().eventStarted);  // Esc left the screen, it cancelled nothing
        // Page Up: the current award only, from the bottom again.
        SendKey(stage_.get(), Qt::Key_PageUp);
        QVERIFY(App().playWinnersShown);
        QCOMPARE(WinnersPage().filter, kSecond);
        QVERIFY(WinnersPage().offset < 3 && !WinnersPage().paused);
        SendKey(stage_.get(), Qt::Key_Up);
        QVERIFY(!App().playWinnersShown);
        QCOMPARE(messages.count(), 0);
    }

    // "*" asks which award; Cancel plays nothing.
    void chosenAward() {
        MessageResponder messages;
        DrawFirstAward();
        {
            ModalScript script;
            script.click("dialog328", "cancelButton");
            SendKey(stage_.get(), Qt::Key_Asterisk, Qt::ShiftModifier);
            QVERIFY(script.finished());
        }
        QVERIFY(!App().playWinnersShown);
        {
            ModalScript script;
            script.on("dialog328", [](QDialog* d) {
                QCOMPARE(d->windowTitle(), QStringLiteral("播放中奖名单 - 指定奖项"));
                auto* list = d->findChild<QListWidget*>("1401");
                QCOMPARE(list->count(), 2);
                list->setCurrentRow(0);
                d->findChild<QPushButton*>("okButton")->click();
            });
            SendKey(stage_.get(), Qt::Key_Asterisk);
            QVERIFY(script.finished());
        }
        QVERIFY(App().playWinnersShown);
        QCOMPARE(WinnersPage().filter, kFirst);
        DispatchCommand(*stage_, kCmdLeaveWinners);
        // An award without winners: the chooser, then the message.
        {
            ModalScript script;
            script.on("dialog328", [](QDialog* d) {
                d->findChild<QListWidget*>("1401")->setCurrentRow(1);
                d->findChild<QPushButton*>("okButton")->click();
            });
            messages.answer(IDOK, kSecond);
            SendKey(stage_.get(), Qt::Key_Asterisk);
            QVERIFY(script.finished());
        }
        QVERIFY(!App().playWinnersShown);
    }

    // Alt+M before the event: the whole list; the presenter keys pause it.
    void participantsScreen() {
        MessageResponder messages;
        SendKey(stage_.get(), Qt::Key_M, Qt::AltModifier);
        QVERIFY(App().playParticipantsShown);
        QVERIFY(PlaybackTimerRunning());
        const PlayList& page = StagePlayScreen(kPlayParticipantsScreen).list();
        QCOMPARE(int(page.items.size()), 40 + 1);
        QCOMPARE(page.items.front().text, QStringLiteral("参选名单 (40名)"));
        SendKey(stage_.get(), Qt::Key_PageDown);
        QVERIFY(page.paused);
        SendKey(stage_.get(), Qt::Key_Down);
        QVERIFY(!page.paused);
        SendKey(stage_.get(), Qt::Key_Home);  // not a key of this screen
        QVERIFY(App().playParticipantsShown && !App().playWinnersShown);
        SendKey(stage_.get(), Qt::Key_PageUp);
        QVERIFY(!App().playParticipantsShown);
        QVERIFY(!PlaybackTimerRunning());
        QVERIFY(!App().eventStarted);  // the presenter keys did not start the event
    }

    // A late tick moves the page by the time that passed, not one step only.
    void tickFollowsTime() {
        MessageResponder messages;
        DrawFirstAward();
        QVERIFY(StartPlayWinners(QString()));
        StopPlaybackTimer();  // ticks by hand
        const double step = WinnersPage().step;
        QTest::qWait(40);
        PlayTick();
        QVERIFY2(WinnersPage().offset > 2.5 * step, qPrintable(QString::number(WinnersPage().offset / step)));
        const double before = WinnersPage().offset;
        QTest::qWait(500);  // a stall: at most five steps at once
        PlayTick();
        QVERIFY(WinnersPage().offset - before <= 5 * step + 1e-9);
        PlayTick(2.0);
        StopPlayback();
    }

    // After the winners management saved: the page is laid out again, or the
    // screen closes when its award has no winners left.
    void refreshAfterWinnersChanged() {
        MessageResponder messages;
        DrawFirstAward();
        QVERIFY(StartPlayWinners(kFirst));
        App().draw.winners[0].entries.pop_back();
        RefreshPlayWinnersScreen();
        QVERIFY(App().playWinnersShown);
        QCOMPARE(WinnersPage().items.front().text, QStringLiteral("一等奖 (5名)"));
        App().draw.winners[0].entries.clear();
        RefreshPlayWinnersScreen();
        QVERIFY(!App().playWinnersShown);
        QVERIFY(!PlaybackTimerRunning());
    }

    // "设置..." on the play screen: the play-area settings; OK and Apply
    // store into the live record and start the page over.
    void playAreaSettings() {
        MessageResponder messages;
        DrawFirstAward();
        QVERIFY(StartPlayWinners(QString()));
        PlayTick(100);
        QVERIFY(WinnersPage().offset > 0);
        // Paused, so the restart below is not hidden by ticks of a slow machine.
        TogglePlayPause();
        QVERIFY(WinnersPage().paused);
        {
            ModalScript script;
            script.on("dialog269", [](QDialog* d) {
                QVERIFY(d->findChild<QPushButton*>("1503")->isEnabled());  // the font dialogs
                QVERIFY(d->findChild<QPushButton*>("1504")->isEnabled());
                auto* speed = d->findChild<QSlider*>("1501");
                QCOMPARE(speed->minimum(), 5);
                QCOMPARE(speed->maximum(), 50);
                QCOMPARE(speed->pageStep(), 5);
                speed->setValue(40);
                d->findChild<QComboBox*>("1502")->setCurrentIndex(3);
                auto* columns = d->findChild<QLineEdit*>("1505");
                columns->setText("20");
                d->findChild<QPushButton*>("1516")->click();  // 应用
                QCOMPARE(columns->text(), QStringLiteral("15"));
                QCOMPARE(App().playWinnersScreen.columns, 15);
                columns->setText("0");
                d->findChild<QCheckBox*>("1512")->setChecked(false);
                d->findChild<QPushButton*>("okButton")->click();
            });
            DispatchCommand(*stage_, kCmdEditWinnersPlayArea);
            QVERIFY(script.finished());
        }
        const PlayWinnersSettings& s = App().playWinnersScreen;
        QCOMPARE(s.playSpeed, 40);
        QCOMPARE(s.headingStyle, 3);
        QCOMPARE(s.columns, 1);
        QCOMPARE(s.reverseOrder, 0);
        QVERIFY(WinnersPage().offset < 5 * WinnersPage().step);  // from the bottom again
        QCOMPARE(WinnersPage().items.front().text, kFirst);
        QCOMPARE(WinnersPage().geometry.columns, 1);
        // Cancel leaves the record alone.
        {
            ModalScript script;
            script.on("dialog269", [](QDialog* d) {
                d->findChild<QSlider*>("1501")->setValue(5);
                d->findChild<QPushButton*>("cancelButton")->click();
            });
            DispatchCommand(*stage_, kCmdEditWinnersPlayArea);
            QVERIFY(script.finished());
        }
        QCOMPARE(s.playSpeed, 40);
        // The participants' dialog has no reverse order, and its own title styles.
        {
            ModalScript script;
            script.on("dialog273", [](QDialog* d) {
                QVERIFY(!d->findChild<QCheckBox*>("1512"));
                QCOMPARE(d->findChild<QComboBox*>("1502")->count(), 2);
                d->findChild<QPushButton*>("cancelButton")->click();
            });
            DispatchCommand(*stage_, kCmdEditParticipantsPlayArea);
            QVERIFY(script.finished());
        }
    }

    // The links of the settings dialog explain.
    void settingsLinks() {
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("卡抖，可尝试："));
        messages.answer(IDOK, QStringLiteral("同于主界面的 {滚动区}"));
        ModalScript script;
        script.on("dialog273", [](QDialog* d) {
            QTest::mouseClick(d->findChild<QWidget*>("1514"), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QWidget*>("1515"), Qt::LeftButton);
            d->findChild<QPushButton*>("cancelButton")->click();
        });
        DispatchCommand(*stage_, kCmdEditParticipantsPlayArea);
        QVERIFY(script.finished());
    }
};

QTEST_MAIN(TestPlaybackCommands)
#include "test_playback_commands.moc"
