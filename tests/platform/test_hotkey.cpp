/*
 * Tests the Shift+Alt+2 stage hot key on X11. It covers a pure matcher for key presses,
 * registration when no X server is present, and the menu command that stands in for the key. With
 * an X server it also checks a real exclusive grab from a second client connection. `init`
 * installs a counting handler before each test and `cleanup` releases the key and clears the
 * handler, so no grab or handler carries over into the next test.
 */
#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QtTest>

#include <xcb/xcb.h>

#include "model/application.h"
#include "model/commands.h"
#include "shell/dispatch_ui.h"
#include "shell/stage_window_ui.h"
#include "platform/hotkey_ui.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

constexpr unsigned kShiftAlt = kX11ShiftMask | kX11Mod1Mask;
// Caps Lock and the Mod2 lock bit, passed to the matcher as bits to ignore.
constexpr unsigned kLocks = kX11LockMask | kX11Mod2Mask;
constexpr unsigned kKey2 = 11;

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Hands a fabricated key press to the installed native filters; true when one took it.
bool FeedKeyPress(unsigned keycode, unsigned state) {
    // Only the type, keycode and state are filled in; the rest stays zero. The event goes through
    // the same native filters that Qt's xcb backend feeds real events to.
    xcb_key_press_event_t press{};
    press.response_type = XCB_KEY_PRESS;
    press.detail = static_cast<xcb_keycode_t>(keycode);
    press.state = static_cast<uint16_t>(state);
    qintptr result = 0;
    return QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &press, &result);
}

int g_otherClientError = 0;
// Error handler for the second connection. It records the X error code and returns, so an error
// from that connection becomes a checkable value.
int RecordOtherClientError(Display*, XErrorEvent* e) {
    g_otherClientError = e->error_code;
    return 0;
}

}  // namespace

class TestHotKey : public QObject {
    Q_OBJECT
    int handled_ = 0;

private slots:
    void init() {
        handled_ = 0;
        // Counts each call, so tests can tell whether the hot key action ran.
        SetStageHotKeyHandler([this] { ++handled_; });
    }
    void cleanup() {
        UnregisterStageHotKey();
        SetStageHotKeyHandler(nullptr);
    }

    void matcher_data() {
        QTest::addColumn<unsigned>("hot");
        QTest::addColumn<unsigned>("keycode");
        QTest::addColumn<unsigned>("state");
        QTest::addColumn<bool>("match");
        QTest::newRow("shift+alt+2") << kKey2 << kKey2 << kShiftAlt << true;
        QTest::newRow("caps lock on") << kKey2 << kKey2 << (kShiftAlt | kX11LockMask) << true;
        QTest::newRow("num lock on") << kKey2 << kKey2 << (kShiftAlt | kX11Mod2Mask) << true;
        // The rows show that Caps Lock, the Mod2 bit and the held-button bit are ignored, while
        // Control or Mod4 added to Shift+Alt breaks the match.
        QTest::newRow("both locks, button held") << kKey2 << kKey2 << (kShiftAlt | kLocks | 0x100u) << true;
        QTest::newRow("another key") << kKey2 << kKey2 + 1 << kShiftAlt << false;
        QTest::newRow("alt only") << kKey2 << kKey2 << kX11Mod1Mask << false;
        QTest::newRow("shift only, locks") << kKey2 << kKey2 << (kX11ShiftMask | kLocks) << false;
        QTest::newRow("ctrl added") << kKey2 << kKey2 << (kShiftAlt | kX11ControlMask) << false;
        QTest::newRow("super added") << kKey2 << kKey2 << (kShiftAlt | kX11Mod4Mask) << false;
        // A hot keycode of 0 stands for "not grabbed yet" and matches nothing, not even keycode 0.
        QTest::newRow("no grab yet") << 0u << 0u << kShiftAlt << false;
    }
    void matcher() {
        QFETCH(unsigned, hot);
        QFETCH(unsigned, keycode);
        QFETCH(unsigned, state);
        QFETCH(bool, match);
        QCOMPARE(IsStageHotKeyPress(keycode, state, hot, kLocks), match);
    }

    void withoutX11ThereIsAReason() {
        if (OnX11()) QSKIP("a real X server is present");
        QString reason = QStringLiteral("stale");
        // Without X, registration fails and replaces the caller's reason with a fresh non-empty
        // text.
        QVERIFY(!RegisterStageHotKey(&reason));
        QVERIFY(!reason.isEmpty());
        QVERIFY(reason != QStringLiteral("stale"));
        QVERIFY(!StageHotKeyRegistered());
        UnregisterStageHotKey();  // nothing to release: harmless
    }

    // The menu item explains a missing hot key with the stored reason, and
    // otherwise does what the hot key does.
    void menuItemFollowsTheRegistration() {
        TempProgram program;
        StageWindow stage;
        // The command stays enabled whether or not the key is registered.
        QVERIFY(StageCommandEnabled(kCmdLeaveSecondScreenKey));
        {
            program.app().hotKeyRegistered = 0;
            program.app().hotKeyError = QStringLiteral("热键被占了");
            MessageResponder messages;
            messages.answer(IDOK, QStringLiteral("热键被占了"));
            // With no registration, the command shows one message naming the key and carrying the
            // stored error, and does not run the handler.
            DispatchCommand(stage, kCmdLeaveSecondScreenKey);
            QCOMPARE(messages.count(), 1);
            QVERIFY(messages.last().text.contains(QStringLiteral("Shift+Alt+2")));
            // Lets any queued handler call run before the count is checked, so a late call would
            // still be caught.
            QCoreApplication::processEvents();
            QCOMPARE(handled_, 0);
        }
        {
            program.app().hotKeyRegistered = 1;
            MessageResponder messages;  // strict: no message allowed
            DispatchCommand(stage, kCmdLeaveSecondScreenKey);
            // Waits, because the handler may run from the event queue rather than inside the
            // dispatch.
            QTRY_COMPARE(handled_, 1);
            SetStageHotKeyHandler(nullptr);
            DispatchCommand(stage, kCmdLeaveSecondScreenKey);  // no handler: nothing happens
            QCoreApplication::processEvents();
            QCOMPARE(handled_, 1);
        }
    }

    // Needs an X server (QT_QPA_PLATFORM=xcb, e.g. under xvfb-run).
    void x11GrabIsExclusiveAndRecognised() {
        if (!OnX11()) QSKIP("needs the xcb platform");
        // A second connection acts as another program competing for the same key.
        Display* other = XOpenDisplay(nullptr);
        QVERIFY(other);
        const int key = XKeysymToKeycode(other, XK_2);
        const Window root = DefaultRootWindow(other);

        // Another program holds the key: refused with a reason.
        XGrabKey(other, key, kShiftAlt, root, True, GrabModeAsync, GrabModeAsync);
        XSync(other, False);
        QString reason;
        QVERIFY(!RegisterStageHotKey(&reason));
        QVERIFY(reason.contains(QStringLiteral("占用")));
        QVERIFY(!StageHotKeyRegistered());
        // The key is released and synced so the next registration meets a free key.
        XUngrabKey(other, key, kShiftAlt, root);
        XSync(other, False);

        QVERIFY2(RegisterStageHotKey(&reason), qPrintable(reason));
        QVERIFY(reason.isEmpty());
        // Now the other program is the one refused.
        g_otherClientError = 0;
        XErrorHandler previous = XSetErrorHandler(RecordOtherClientError);
        // The other client now tries Shift+Alt+Caps Lock and gets BadAccess, which shows that
        // registration also grabbed the lock variants. The handler is swapped in only around the
        // sync, which is where the error arrives.
        XGrabKey(other, key, kShiftAlt | kX11LockMask, root, True, GrabModeAsync, GrabModeAsync);
        XSync(other, False);
        XSetErrorHandler(previous);
        QCOMPARE(g_otherClientError, int(BadAccess));

        // The filter takes the hot key with Caps Lock but refuses it once Control is added.
        QVERIFY(FeedKeyPress(key, kShiftAlt | kX11LockMask));
        QVERIFY(!FeedKeyPress(key, kShiftAlt | kX11ControlMask));
        QTRY_COMPARE(handled_, 1);

        UnregisterStageHotKey();
        // After unregistering, the filter no longer takes the key.
        QVERIFY(!FeedKeyPress(key, kShiftAlt));
        // The other client can now grab the key without error; closing its display then releases
        // that grab.
        XGrabKey(other, key, kShiftAlt, root, True, GrabModeAsync, GrabModeAsync);
        XSync(other, False);
        XCloseDisplay(other);  // its grabs go with it
    }
};

QTEST_MAIN(TestHotKey)
#include "test_hotkey.moc"
