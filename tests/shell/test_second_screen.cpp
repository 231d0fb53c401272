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
#include "support/x11_session.h"

namespace {

// Types Shift+Alt+2 as a keyboard would, through another client.
void TypeHotKey() { XSession().Type(XK_2, {XK_Shift_L, XK_Alt_L}); }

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
    if (qgetenv("QT_QPA_PLATFORM") == "xcb") g_split = SplitIntoTwoMonitors().has_value();
    QApplication app(argc, argv);
    TestSecondScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_second_screen.moc"
