// The draw button on the stage window: hover look, and a click that drives
// the draw exactly like the space bar.
#include <QtTest>

#include "shell/stage_window_ui.h"
#include "engine/event_session.h"
#include "media/fonts.h"
#include "features/rendering/main_screen.h"
#include "features/stage/main_screen_ui.h"
#include "model/screen_settings.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

class TestStageMouse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(RegisterEmbeddedFont()); }
    void clickDrivesTheDraw();
};

// Four participants and one award with quota 2 and one winner per draw give enough for the event
// to start and a roll to begin.
void TestStageMouse::clickDrivesTheDraw() {
    TempProgram program;
    MessageResponder messages(MessageResponder::AnswerDefault);
    Application& app = program.app();
    for (const char* name : {"张三", "李四", "王五", "赵六"}) app.participants.push_back(MakeEntry(name));
    Award award{};
    SetFixedText(award.name, QStringLiteral("三等奖"));
    award.quota = 2;
    award.perDraw = 1;
    app.awards.push_back(award);

    // 1366×768 is the size the canvas must match. `ButtonRect` is computed from `app`, so the
    // button's place follows this size.
    StageWindow window;
    window.resize(1366, 768);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Confirms the screen layout already follows the resized window. Otherwise `ButtonRect` would
    // be computed for a different canvas than the mouse acts on.
    QCOMPARE(app.mainScreen.canvasWidth, window.width());
    const QRect button = StageMainScreen().ButtonRect(app);
    QVERIFY(!button.isEmpty());
    const QPoint centre = button.center();
    // Forty pixels right of the button's bottom-right corner, so this point is outside the button.
    const QPoint outside = button.bottomRight() + QPoint(40, 0);

    QTest::mouseMove(&window, centre);
    // QTRY because hover changes arrive through the event loop after the move.
    QTRY_VERIFY(StageMainScreen().hover());
    QTest::mouseMove(&window, outside);
    QTRY_VERIFY(!StageMainScreen().hover());

    // Pressed on the button, released beside it: nothing happens.
    QTest::mousePress(&window, Qt::LeftButton, {}, centre);
    QVERIFY(StageMainScreen().pressed());
    QTest::mouseRelease(&window, Qt::LeftButton, {}, outside);
    // A press on the button followed by a release off it must not count as a click, so the event
    // stays unstarted.
    QCOMPARE(app.eventStarted, 0);
    // Before the event the button starts it; then it rolls.
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre);
    QCOMPARE(app.eventStarted, 1);
    // The first click only starts the event. Rolling must still be 0 until the second click.
    QCOMPARE(app.rolling, 0);
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre);
    QCOMPARE(app.rolling, 1);
    QVERIFY(Session().rollTimerActive());
    QCOMPARE(ButtonLabel(ButtonStateOf(app)), QStringLiteral(" 停止滚动 "));
    // Stops the roll so its timer does not keep running after the test.
    Session().CancelRoll();
}

QTEST_MAIN(TestStageMouse)
#include "test_stage_mouse.moc"
