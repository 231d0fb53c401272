// The stage on a projector under a real X server: two monitors on one
// screen, Alt+2 puts the stage on the second, and Shift+Alt+2 typed on the
// keyboard (from another client, anywhere) brings it back.
#include <QtTest>

#include <QApplication>
#include <QCryptographicHash>
#include <QScreen>

#include "model/application.h"
#include "model/projection_settings.h"
#include "platform/hotkey_ui.h"
#include "shell/stage_window_ui.h"
#include "shell/startup_ui.h"
#include "support/keys.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
// Xlib's event-type macros clash with Qt's enum names.
#undef KeyPress
#undef KeyRelease

namespace {

// Two side-by-side monitors cut out of the X screen; the first is primary.
// The connection that made them is left open on purpose.
bool SplitIntoTwoMonitors() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Window root = DefaultRootWindow(display);
    const int w = DisplayWidth(display, DefaultScreen(display)), h = DisplayHeight(display, DefaultScreen(display));
    // The first takes over the screen's own output (replacing the automatic
    // monitor of that output); the second is a monitor without an output.
    int existing = 0;
    XRRMonitorInfo* before = XRRGetMonitors(display, root, True, &existing);
    const RROutput output = before && existing > 0 && before[0].noutput > 0 ? before[0].outputs[0] : None;
    if (before) XRRFreeMonitors(before);
    const char* names[] = {"LOTIX-A", "LOTIX-B"};
    for (int i = 0; i < 2; ++i) {
        XRRMonitorInfo* monitor = XRRAllocateMonitor(display, i == 0 && output != None ? 1 : 0);
        if (i == 0 && output != None) monitor->outputs[0] = output;
        monitor->name = XInternAtom(display, names[i], False);
        monitor->primary = i == 0;
        monitor->automatic = False;
        monitor->x = i * (w / 2);
        monitor->y = 0;
        monitor->width = w / 2;
        monitor->height = h;
        monitor->mwidth = w / 8;
        monitor->mheight = h / 4;
        XRRSetMonitor(display, root, monitor);
        XRRFreeMonitors(monitor);
    }
    XSync(display, False);
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    if (monitors) XRRFreeMonitors(monitors);
    // The monitors live as long as the client that made them: the display
    // stays open until the test ends.
    return count == 2;
}

// Types Shift+Alt+2 as a keyboard would, through another client.
void TypeHotKey() {
    Display* display = XOpenDisplay(nullptr);
    QVERIFY(display);
    const KeyCode keys[] = {XKeysymToKeycode(display, XK_Shift_L), XKeysymToKeycode(display, XK_Alt_L),
                            XKeysymToKeycode(display, XK_2)};
    for (KeyCode key : keys) XTestFakeKeyEvent(display, key, True, 0);
    for (int i = 2; i >= 0; --i) XTestFakeKeyEvent(display, keys[i], False, 0);
    XSync(display, False);
    XCloseDisplay(display);
}

QByteArray Stored(const ProjectionSettings& s) {
    const QByteArray payload(reinterpret_cast<const char*>(&s), sizeof s);
    return payload + QCryptographicHash::hash(payload, QCryptographicHash::Md5);
}

bool g_split = false;

}  // namespace

class TestSecondScreen : public QObject {
    Q_OBJECT
private slots:
    void typedHotKeyBringsTheStageBack() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
        if (!g_split) QSKIP("the X server offers no RandR monitors");
        QCOMPARE(QGuiApplication::screens().size(), 2);
        const QRect primary = QGuiApplication::primaryScreen()->geometry();
        QRect secondary;
        for (QScreen* s : QGuiApplication::screens())
            if (s != QGuiApplication::primaryScreen()) secondary = s->geometry();

        TempProgram program;
        MessageResponder messages;
        {
            QFile file(program.app().paths.windowFile);
            QDir().mkpath(QFileInfo(file).path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(Stored({kFullScreen, 50, 60, 800, 500, 0}));  // no second-screen help
        }
        QVERIFY(StartUp());
        StageWindow* stage = MainStage();
        QVERIFY(stage);
        QVERIFY(QTest::qWaitForWindowExposed(stage));
        QVERIFY2(StageHotKeyRegistered(), qPrintable(program.app().hotKeyError));
        QTRY_COMPARE(stage->geometry(), primary);

        SendKey(stage, Qt::Key_2, Qt::AltModifier);
        QTRY_COMPARE(stage->geometry(), secondary);
        QCOMPARE(program.app().projection.mode, int(kSecondScreen));

        TypeHotKey();
        QTRY_COMPARE(stage->geometry(), primary);
        QCOMPARE(program.app().projection.mode, int(kFullScreen));
        ShutDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

int main(int argc, char** argv) {
    // The monitors must exist before the application reads the screens.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb") g_split = SplitIntoTwoMonitors();
    QApplication app(argc, argv);
    TestSecondScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_second_screen.moc"
