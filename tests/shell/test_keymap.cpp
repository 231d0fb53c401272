/*
 * Checks the stage's key and menu rules as plain functions, with no window or event loop.
 * AcceleratorCommand maps a screen, the edit-mode flag, a key and its modifiers to a command, or
 * to 0 when the key is not handled. DecideStageKey adds the event state and auto-repeat, and
 * answers with a decision kind plus a command. CurrentScreen and MenuCommandEnabled are checked on
 * their own. Each `_data` slot streams rows into columns that the matching slot reads back by name
 * with QFETCH, so the names, types and order in the two slots must agree.
 */
#include <QtTest>

#include "model/commands.h"
#include "shell/keymap.h"

// StageScreen must be a registered meta type before it can serve as a QTest column type or be read
// back with QFETCH.
Q_DECLARE_METATYPE(StageScreen)

namespace {
// Short aliases that keep each table row on one line; they can be combined with `|` just like the
// Qt flags they alias.
constexpr auto kNone = Qt::NoModifier;
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kAlt = Qt::AltModifier;
constexpr auto kShift = Qt::ShiftModifier;
}  // namespace

class TestKeymap : public QObject {
    Q_OBJECT
private slots:
    void accelerators_data() {
        QTest::addColumn<StageScreen>("screen");
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<int>("command");
        const auto main = StageScreen::Main, winners = StageScreen::PlayWinners,
                   people = StageScreen::PlayParticipants;
        // The lambda streams its arguments in the same order as the addColumn calls above, so a
        // new column must be added in both places.
        auto row = [](const char* name, StageScreen s, bool edit, int key, Qt::KeyboardModifiers m, int c) {
            QTest::newRow(name) << s << edit << key << m << c;
        };
        row("main Esc cancels", main, false, Qt::Key_Escape, kNone, kCmdCancelRoll);
        row("main Ctrl+R ends", main, false, Qt::Key_R, kCtrl, kCmdEndEvent);
        row("main Ctrl+G unlocks", main, false, Qt::Key_G, kCtrl, kCmdUnlock);
        row("main Ctrl+Alt+C clears", main, false, Qt::Key_C, kCtrl | kAlt, kCmdClearAwardLists);
        // Modifiers must match as a whole: Ctrl+C alone maps to 0, while Ctrl+Alt+C clears the
        // award lists.
        row("main Ctrl+C is nothing", main, false, Qt::Key_C, kCtrl, 0);
        row("main Alt+2 second screen", main, false, Qt::Key_2, kAlt, kCmdSecondScreen);
        // Adding Shift to Alt+2 turns the key into the global hot key, which the stage itself
        // leaves alone (0), even though Alt+2 opens the second screen.
        row("main Shift+Alt+2 is the hot key", main, false, Qt::Key_2, kAlt | kShift, 0);
        row("main Ctrl+2 music 2", main, false, Qt::Key_2, kCtrl, kCmdToggleMusic2);
        // The keypad flag is disregarded: keypad Ctrl+2 acts like Ctrl+2, and keypad * acts like
        // Shift+*. Ctrl+* still maps to nothing.
        row("main keypad Ctrl+2", main, false, Qt::Key_2, kCtrl | Qt::KeypadModifier, kCmdToggleMusic2);
        row("main Tab music 1", main, false, Qt::Key_Tab, kNone, kCmdToggleMusic1);
        row("main Home all winners", main, false, Qt::Key_Home, kNone, kCmdPlayAllWinners);
        row("main PageUp current", main, false, Qt::Key_PageUp, kNone, kCmdPlayCurrentWinners);
        row("main Up current", main, false, Qt::Key_Up, kNone, kCmdPlayCurrentWinners);
        row("main Shift+* chosen", main, false, Qt::Key_Asterisk, kShift, kCmdPlayChosenWinners);
        row("main keypad * chosen", main, false, Qt::Key_Asterisk, Qt::KeypadModifier, kCmdPlayChosenWinners);
        row("main Ctrl+* nothing", main, false, Qt::Key_Asterisk, kCtrl, 0);
        row("main Alt+M participants", main, false, Qt::Key_M, kAlt, kCmdPlayParticipants);
        row("main Ctrl+M list", main, false, Qt::Key_M, kCtrl, kCmdParticipants);
        row("main Ctrl+Z management", main, false, Qt::Key_Z, kCtrl, kCmdWinnersManagement);
        row("main Ctrl+U edit", main, false, Qt::Key_U, kCtrl, kCmdEditMain);
        row("main F1 help", main, false, Qt::Key_F1, kNone, kCmdHelpCenter);
        row("main Ctrl+S nothing", main, false, Qt::Key_S, kCtrl, 0);
        // Space has no accelerator; it is decided by DecideStageKey as a presenter key, which the
        // presenterKeys rows cover.
        row("main Space is no accelerator", main, false, Qt::Key_Space, kNone, 0);
        row("winners Esc leaves", winners, false, Qt::Key_Escape, kNone, kCmdLeaveWinners);
        row("winners Up leaves", winners, false, Qt::Key_Up, kNone, kCmdLeaveWinners);
        row("winners Ctrl+J awards", winners, false, Qt::Key_J, kCtrl, kCmdAwards);
        // Each screen has its own table: Ctrl+R and Home work on the main screen but do nothing on
        // the winners screen.
        row("winners Ctrl+R nothing", winners, false, Qt::Key_R, kCtrl, 0);
        row("winners Home nothing", winners, false, Qt::Key_Home, kNone, 0);
        row("people PageUp leaves", people, false, Qt::Key_PageUp, kNone, kCmdLeaveParticipants);
        row("people Ctrl+J nothing", people, false, Qt::Key_J, kCtrl, 0);
        row("people Ctrl+P nothing", people, false, Qt::Key_P, kCtrl, 0);
        row("people Ctrl+G unlocks", people, false, Qt::Key_G, kCtrl, kCmdUnlock);
        row("winners Ctrl+Alt+C clears", winners, false, Qt::Key_C, kCtrl | kAlt, kCmdClearAwardLists);
        row("people Ctrl+Alt+C clears", people, false, Qt::Key_C, kCtrl | kAlt, kCmdClearAwardLists);
        // Edit mode keeps Ctrl+Alt+C, adds Ctrl+S on any screen, and drops Esc, Ctrl+U and Ctrl+R
        // on the main screen. Leaving a play screen still works in edit mode.
        row("edit Ctrl+Alt+C clears", main, true, Qt::Key_C, kCtrl | kAlt, kCmdClearAwardLists);
        row("edit Ctrl+S saves", main, true, Qt::Key_S, kCtrl, kCmdEditSave);
        row("edit winners Ctrl+S saves", winners, true, Qt::Key_S, kCtrl, kCmdEditSave);
        row("edit Esc nothing", main, true, Qt::Key_Escape, kNone, 0);
        row("edit main Ctrl+U nothing", main, true, Qt::Key_U, kCtrl, 0);
        row("edit winners Esc leaves", winners, true, Qt::Key_Escape, kNone, kCmdLeaveWinners);
        row("edit people PageUp leaves", people, true, Qt::Key_PageUp, kNone, kCmdLeaveParticipants);
        // Shift+Up maps to nothing on the participants screen in edit mode, so an extra modifier
        // defeats the leave key there.
        row("edit people Shift+Up nothing", people, true, Qt::Key_Up, Qt::ShiftModifier, 0);
        row("edit Ctrl+R nothing", main, true, Qt::Key_R, kCtrl, 0);
        // Ctrl+P prints only on the participants screen in edit mode; outside edit mode the same
        // key maps to 0 there.
        row("edit people Ctrl+P prints", people, true, Qt::Key_P, kCtrl, kCmdOneKeyPrint);
    }
    void accelerators() {
        QFETCH(StageScreen, screen);
        QFETCH(bool, editMode);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(int, command);
        QCOMPARE(AcceleratorCommand(screen, editMode, key, mods), command);
    }

    // The presenter keys by event state and screen, repeat ignored, edit
    // mode answering with its notice; F5 / Shift+F5 act like Space.
    void presenterKeys_data() {
        QTest::addColumn<StageScreen>("screen");
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<bool>("event");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("command");
        // The decision kinds are stored as plain ints because the column is int; presenterKeys
        // casts d.kind to int before comparing.
        const int cmd = StageKeyDecision::Command, none = StageKeyDecision::None,
                  notice = StageKeyDecision::EditModeNotice;
        const auto main = StageScreen::Main, winners = StageScreen::PlayWinners,
                   people = StageScreen::PlayParticipants;
        auto row = [](const char* name, StageScreen s, bool edit, bool ev, int key, Qt::KeyboardModifiers m,
                      bool rep, int kind, int c) {
            QTest::newRow(name) << s << edit << ev << key << m << rep << kind << c;
        };
        row("main, event, Space", main, false, true, Qt::Key_Space, kNone, false, cmd, kCmdRollStopNext);
        row("main, event, PageDown", main, false, true, Qt::Key_PageDown, kNone, false, cmd, kCmdRollStopNext);
        row("main, event, Down", main, false, true, Qt::Key_Down, kNone, false, cmd, kCmdRollStopNext);
        row("main, no event, Space", main, false, false, Qt::Key_Space, kNone, false, cmd, kCmdStartEvent);
        // An auto-repeated presenter key yields None, so holding Space does not keep rolling or
        // stopping.
        row("main, held Space", main, false, true, Qt::Key_Space, kNone, true, none, 0);
        // Alt+Space is not a presenter key, while Shift+F5 below is, so only some modifiers are
        // passed over.
        row("main, Alt+Space", main, false, true, Qt::Key_Space, kAlt, false, none, 0);
        row("winners, event", winners, false, true, Qt::Key_Space, kNone, false, cmd, kCmdToggleWinnersPlay);
        // Before an event the winners screen ignores presenter keys, but the participants screen
        // toggles its play whether or not an event has started.
        row("winners, no event", winners, false, false, Qt::Key_PageDown, kNone, false, none, 0);
        row("people, event", people, false, true, Qt::Key_Down, kNone, false, cmd, kCmdToggleParticipantsPlay);
        row("people, no event", people, false, false, Qt::Key_Space, kNone, false, cmd,
            kCmdToggleParticipantsPlay);
        // In edit mode a fresh presenter key gives the notice kind with command 0. A repeated
        // press gives None, so the notice does not repeat while the key is held.
        row("edit mode", main, true, true, Qt::Key_Space, kNone, false, notice, 0);
        row("edit mode, held", main, true, true, Qt::Key_Space, kNone, true, none, 0);
        row("clicker F5", main, false, true, Qt::Key_F5, kNone, false, cmd, kCmdRollStopNext);
        row("clicker Shift+F5", main, false, false, Qt::Key_F5, kShift, false, cmd, kCmdStartEvent);
        // Ctrl+F5 yields None, whereas Shift+F5 counts as F5.
        row("Ctrl+F5 nothing", main, false, true, Qt::Key_F5, kCtrl, false, none, 0);
        row("clicker blank B nothing", main, false, true, Qt::Key_B, kNone, false, none, 0);
        row("clicker blank . nothing", main, false, true, Qt::Key_Period, kNone, false, none, 0);
        // Accelerators also pass through DecideStageKey as Command decisions. In the PageUp row
        // repeat is true and the command is still sent, so repeat filtering applies only to
        // presenter keys.
        row("clicker back: Esc cancels", main, false, true, Qt::Key_Escape, kNone, false, cmd, kCmdCancelRoll);
        row("clicker back: PageUp", main, false, true, Qt::Key_PageUp, kNone, true, cmd, kCmdPlayCurrentWinners);
    }
    void presenterKeys() {
        QFETCH(StageScreen, screen);
        QFETCH(bool, editMode);
        QFETCH(bool, event);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(bool, repeat);
        QFETCH(int, kind);
        QFETCH(int, command);
        const StageKeyDecision d = DecideStageKey(screen, editMode, event, key, mods, repeat);
        QCOMPARE(int(d.kind), kind);
        QCOMPARE(d.command, command);
    }

    // The first flag selects the winners screen and the second the participants screen; when both
    // are false the result is Main. Both true is not checked.
    void screenFromFlags() {
        QCOMPARE(CurrentScreen(false, false), StageScreen::Main);
        QCOMPARE(CurrentScreen(true, false), StageScreen::PlayWinners);
        QCOMPARE(CurrentScreen(false, true), StageScreen::PlayParticipants);
    }

    // Each row gives a command's enabled state before and during an event; for example, start is
    // enabled only before an event, and awards are enabled in both states.
    void menuEnableRules_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("withoutEvent");
        QTest::addColumn<bool>("withEvent");
        QTest::newRow("start") << int(kCmdStartEvent) << true << false;
        QTest::newRow("roll") << int(kCmdRollStopNext) << false << true;
        QTest::newRow("end") << int(kCmdEndEvent) << false << true;
        QTest::newRow("management") << int(kCmdWinnersManagementMidway) << false << true;
        QTest::newRow("play current") << int(kCmdPlayCurrentWinners) << false << true;
        QTest::newRow("add awards midway") << int(kCmdAddAwardsMidway) << false << true;
        QTest::newRow("awards") << int(kCmdAwards) << true << true;
        QTest::newRow("play participants") << int(kCmdPlayParticipants) << true << true;
    }
    void menuEnableRules() {
        QFETCH(int, command);
        QFETCH(bool, withoutEvent);
        QFETCH(bool, withEvent);
        QCOMPARE(MenuCommandEnabled(command, false), withoutEvent);
        QCOMPARE(MenuCommandEnabled(command, true), withEvent);
    }
};

// No QApplication with widgets is needed, because every check calls plain functions.
QTEST_GUILESS_MAIN(TestKeymap)
#include "test_keymap.moc"
