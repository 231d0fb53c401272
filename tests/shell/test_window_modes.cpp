// The stage's window modes on two offscreen screens: the limits of the
// windowed rectangle, the settings file, each mode across restarts, the
// projector unplugged, the hot key, the smallest canvas and activation.
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qwindowsysteminterface.h>

#include "features/rendering/main_screen.h"
#include "features/stage/main_screen_ui.h"
#include "features/rendering/painting.h"
#include "model/commands.h"
#include "model/projection_settings.h"
#include "platform/hotkey_ui.h"
#include "shell/stage_window_ui.h"
#include "shell/startup_ui.h"
#include "shell/window_modes.h"
#include "shell/window_modes_ui.h"
#include "support/controls.h"
#include "support/keys.h"
#include "support/message_responder.h"
#include "support/modal_script.h"
#include "support/temp_program.h"
#include "support/file_reports.h"

namespace {

// The two screens sit side by side: the projector starts where the primary screen ends, at x =
// 1280, so a window on it has a positive x beyond the primary width.
const QRect kPrimary(0, 0, 1280, 800);
const QRect kSecondary(1280, 0, 1024, 768);

// Builds one screen entry in the form the offscreen platform reads, both from the config file in
// main and through setConfiguration; dpr sets the device pixel ratio, and the projector test
// passes 2 to get a 200% screen.
QJsonObject Screen(const QString& name, const QRect& r, double dpi = 96, double dpr = 1) {
    return QJsonObject{{"name", name},       {"x", r.x()},          {"y", r.y()},
                       {"width", r.width()}, {"height", r.height()}, {"logicalDpi", dpi},
                       {"logicalBaseDpi", 96}, {"dpr", dpr}};
}
QJsonArray TwoScreens() { return {Screen("A", kPrimary), Screen("B", kSecondary)}; }

// Plugs screens in and out of the offscreen platform, as a projector cable would.
void SetScreens(const QJsonArray& screens) {
    // The offscreen platform exposes its reconfiguration as a plain function pointer under the
    // resource name "setConfiguration", taking the new configuration and the native interface.
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    using SetConfiguration = void (*)(const QJsonObject&, QPlatformNativeInterface*);
    auto set = reinterpret_cast<SetConfiguration>(native->nativeResourceForIntegration("setConfiguration"));
    QVERIFY(set);
    set(QJsonObject{{"screens", screens}}, native);
    // Screen additions and removals arrive as events, so they are processed here before the caller
    // checks where the stage went.
    QCoreApplication::processEvents();
}

// Mirrors the settings file as the assertions expect it: the raw bytes of the struct followed by
// their MD5 hash, so a test can write a file directly or compare one byte for byte.
QByteArray Stored(const ProjectionSettings& s) {
    const QByteArray payload(reinterpret_cast<const char*>(&s), sizeof s);
    return payload + QCryptographicHash::hash(payload, QCryptographicHash::Md5);
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // A missing or unreadable file gives an empty array, which never equals a Stored record.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    // The settings file may live in a folder the temporary program has not yet created.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Starts the program in the temporary folder and returns its stage.
StageWindow* Start() {
    // Start returns null either when start-up fails or when the stage never gets exposed, so
    // callers need only one QVERIFY.
    if (!StartUp()) return nullptr;
    StageWindow* stage = MainStage();
    // Waiting for exposure makes the later geometry checks see the window as the platform placed
    // it.
    if (stage && !QTest::qWaitForWindowExposed(stage)) return nullptr;
    return stage;
}

void Stop() {
    ShutDown();
    // Windows removed with deleteLater are destroyed here, so no stage from this test is left for
    // the next one to find.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A program folder whose stage is shut down before the program record goes,
// so the stage can still be found and deleted.
struct Program : TempProgram {
    // The derived destructor runs before TempProgram's, so the stage is shut down while the
    // program record still exists.
    ~Program() { Stop(); }
};

}  // namespace

class TestWindowModes : public QObject {
    Q_OBJECT
private slots:
    // Each test starts from the same two screens, since some tests unplug the projector or replace
    // the screens.
    void init() { SetScreens(TwoScreens()); }
    void cleanup() {
        Stop();
        // Clearing the handler keeps one test's hot key behaviour from reaching the next.
        SetStageHotKeyHandler({});
    }

    void clampWindowRect_data() {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QRect>("expected");
        // The smallest window is 600 x 400 scaled by the DPI factor: at 1.5 the 100 x 100 request
        // becomes 900 x 600.
        QTest::newRow("too small") << QRect(10, 10, 100, 100) << 1.0 << QRect(10, 10, 600, 400);
        QTest::newRow("too small at 150%") << QRect(10, 10, 100, 100) << 1.5 << QRect(10, 10, 900, 600);
        // An oversized rectangle is cut to 90% of the 1280 x 800 screen, giving 1152 x 720.
        QTest::newRow("larger than the screen") << QRect(0, 0, 5000, 9000) << 1.0 << QRect(0, 0, 1152, 720);
        // A window that overhangs is pushed back in, keeping its size: x = 1280 - 800 = 480 and y
        // = 800 - 500 = 300.
        QTest::newRow("hanging off right and bottom") << QRect(1000, 700, 800, 500) << 1.0 << QRect(480, 300, 800, 500);
        QTest::newRow("above and left of the screen") << QRect(-50, -20, 800, 500) << 1.0 << QRect(0, 0, 800, 500);
        QTest::newRow("fits") << QRect(100, 50, 800, 500) << 1.0 << QRect(100, 50, 800, 500);
    }
    void clampWindowRect() {
        QFETCH(QRect, rect);
        QFETCH(double, dpi);
        QFETCH(QRect, expected);
        QCOMPARE(ClampWindowRect(rect, kPrimary, dpi), expected);
    }

    void canvasSize_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QSize>("canvas");
        // The canvas never goes below 600 x 400, even when the window is smaller, and never above
        // 8192 on either side.
        QTest::newRow("small window") << QSize(500, 300) << QSize(600, 400);
        QTest::newRow("ordinary") << QSize(1280, 800) << QSize(1280, 800);
        QTest::newRow("huge") << QSize(10000, 9000) << QSize(8192, 8192);
    }
    void canvasSize() {
        QFETCH(QSize, client);
        QFETCH(QSize, canvas);
        QCOMPARE(CanvasSize(client), canvas);
    }

    void keepWindowMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("previous");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<bool>("secondary");
        QTest::addColumn<int>("modeAfter");
        // A null target means KeepWindowMode returns no rectangle, so the stage is left where it
        // is.
        QTest::addColumn<QRect>("target");  // null: stays
        QTest::newRow("full screen in place") << 1 << 1 << kPrimary << true << 1 << QRect();
        // Full screen that no longer covers the primary screen is sent back to cover it.
        QTest::newRow("full screen moved") << 1 << 1 << QRect(5, 5, 900, 600) << true << 1 << kPrimary;
        QTest::newRow("second screen moved") << 2 << 1 << kPrimary << true << 2 << kSecondary;
        // With the projector gone, the stage falls back to the previous mode: full screen to the
        // primary screen, windowed to the stored windowed rectangle 40,30 800 x 500.
        QTest::newRow("second screen gone, was full") << 2 << 1 << kSecondary << false << 1 << kPrimary;
        QTest::newRow("second screen gone, was windowed")
            << 2 << 0 << kSecondary << false << 0 << QRect(40, 30, 800, 500);
        // A dragged window is clamped like ClampWindowRect does: 900 + 800 overhangs 1280, so x
        // becomes 480.
        QTest::newRow("windowed dragged off") << 0 << 1 << QRect(900, 30, 800, 500) << true << 0 << QRect(480, 30, 800, 500);
        QTest::newRow("windowed shrunk") << 0 << 1 << QRect(40, 30, 300, 200) << true << 0 << QRect(40, 30, 600, 400);
    }
    void keepWindowMode() {
        QFETCH(int, mode);
        QFETCH(int, previous);
        QFETCH(QRect, window);
        QFETCH(bool, secondary);
        QFETCH(int, modeAfter);
        QFETCH(QRect, target);
        ProjectionSettings s;
        s.mode = mode;
        s.setWindowedRect(QRect(40, 30, 800, 500));
        // The second screen is optional; nullopt models the projector being unplugged.
        StageScreens screens{kPrimary, secondary ? std::optional<QRect>(kSecondary) : std::nullopt};
        const std::optional<QRect> moved = KeepWindowMode(s, previous, window, screens, 1.0);
        QCOMPARE(s.mode, modeAfter);
        QCOMPARE(moved.value_or(QRect()), target);
        // In windowed mode the stored rectangle follows the window, or the clamped target when the
        // stage had to be moved.
        if (mode == kWindowed) QCOMPARE(s.windowedRect(), target.isNull() ? window : target);
    }

    // The mode a stage starts in: never the projector at a start, but back on
    // it (while it is there) when the watchdog starts the program again.
    void startingMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("restarted");
        QTest::addColumn<bool>("secondary");
        QTest::addColumn<int>("starting");
        QTest::newRow("full screen") << 1 << 1 << false << true << 1;
        QTest::newRow("windowed") << 0 << 1 << false << true << 0;
        QTest::newRow("windowed after a crash") << 0 << 1 << true << true << 0;
        // Saved on the second screen but not restarted: the stage starts full screen, not on the
        // projector.
        QTest::newRow("second screen at a start") << 2 << 0 << false << true << 1;
        QTest::newRow("second screen after a crash") << 2 << 0 << true << true << 2;
        // Restarted with the projector gone, the stage uses the mode before the second screen.
        QTest::newRow("after a crash, projector gone, was windowed") << 2 << 0 << true << false << 0;
        QTest::newRow("after a crash, projector gone, was full") << 2 << 1 << true << false << 1;
    }
    void startingMode() {
        QFETCH(int, mode);
        QFETCH(int, before);
        QFETCH(bool, restarted);
        QFETCH(bool, secondary);
        QFETCH(int, starting);
        QCOMPARE(StartingMode(mode, before, restarted, secondary), starting);
    }

    void fileStoresSizesIn96DpiUnits() {
        Program program;
        MessageResponder messages;
        Application& app = program.app();
        // At 150% the 1200 x 750 window is written as 1200 / 1.5 = 800 by 750 / 1.5 = 500; the
        // position 30,40 is written unscaled.
        app.dpiScale = 1.5;
        app.projection = {kWindowed, 30, 40, 1200, 750, 0};
        QVERIFY(SaveProjectionSettings());
        QCOMPARE(ReadAll(app.paths.windowFile), Stored({kWindowed, 30, 40, 800, 500, 0}));
        app.projection = {};
        QVERIFY(LoadProjectionSettings());
        // Loading at the same scale multiplies back to 1200 x 750.
        QCOMPARE(app.projection.windowedRect(), QRect(30, 40, 1200, 750));
        QCOMPARE(app.projection.secondScreenHelp, 0);
    }

    void loadedFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("reported");
        // With no file the stage gets the defaults, full screen with a windowed rectangle of 0,0
        // 800 x 500, and no message is shown.
        QTest::newRow("absent: defaults") << QByteArray() << 1 << QRect(0, 0, 800, 500) << false;
        QTest::newRow("second screen starts full screen")
            << Stored({kSecondScreen, 5, 6, 700, 450, 1}) << 1 << QRect(5, 6, 700, 450) << false;
        QTest::newRow("windowed") << Stored({kWindowed, 5, 6, 700, 450, 1}) << 0 << QRect(5, 6, 700, 450) << false;
        QByteArray damaged = Stored({kWindowed, 5, 6, 700, 450, 1});
        // Changing one byte inside the payload leaves the trailing hash not matching, and the row
        // expects the load to fail and be reported.
        damaged[12] = 9;
        QTest::newRow("damaged: defaults and a message") << damaged << 1 << QRect(0, 0, 800, 500) << true;
        // The record is cut to its first 20 bytes.
        QTest::newRow("short: defaults and a message") << Stored({}).left(20) << 1 << QRect(0, 0, 800, 500) << true;
    }
    void loadedFile() {
        QFETCH(QByteArray, file);
        QFETCH(int, mode);
        QFETCH(QRect, rect);
        QFETCH(bool, reported);
        Program program;
        MessageResponder messages;
        // Only the failing rows prepare an answer for the error message.
        if (reported) messages.answer(IDOK, QStringLiteral("文件内容有错误"));
        // An empty row leaves the file absent rather than writing an empty one.
        if (!file.isEmpty()) WriteFile(program.app().paths.windowFile, file);
        QCOMPARE(ShownRead(LoadProjectionSettings()), !reported);
        QCOMPARE(program.app().projection.mode, mode);
        QCOMPARE(program.app().projection.windowedRect(), rect);
    }

    // Windowed, full screen and the second screen, each across a restart.
    void modesAcrossRestarts() {
        Program program;
        MessageResponder messages;
        StageWindow* stage = Start();
        QVERIFY(stage);
        // With no settings file, the first start is full screen on the primary screen.
        QCOMPARE(stage->geometry(), kPrimary);  // first start: full screen

        SendKey(stage, Qt::Key_W, Qt::AltModifier);
        // Alt+W switches to windowed, at the default rectangle on this first use.
        QTRY_COMPARE(stage->geometry(), QRect(0, 0, 800, 500));
        stage->setGeometry(300, 200, 900, 560);  // the operator moves and sizes it
        // Moving and sizing the window by hand updates the settings in memory, checked with
        // retries because the update follows the window events.
        QTRY_COMPARE(program.app().projection.windowedRect(), QRect(300, 200, 900, 560));
        // To look at: the primary screen with the windowed stage on it.
        if (const QString shots = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR"); !shots.isEmpty()) {
            stage->repaint();
            QDir().mkpath(shots);
            // Grabbing window 0 captures the whole primary screen, stage included; this runs only
            // when a snapshot folder is set.
            QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(shots + "/stage_windowed.png"));
        }
        Stop();
        // After the stop, the file holds the operator's rectangle, with the help flag still 1.
        QCOMPARE(ReadAll(program.app().paths.windowFile), Stored({kWindowed, 300, 200, 900, 560, 1}));

        stage = Start();
        QVERIFY(stage);
        // The second start restores both the windowed mode and the rectangle.
        QCOMPARE(stage->geometry(), QRect(300, 200, 900, 560));
        QCOMPARE(program.app().projection.mode, int(kWindowed));

        // Alt+2: the help first; "不再弹出" asks, and is saved at once.
        ModalScript script;
        script.on("dialog451", [](QDialog* d) {
            auto* noMore = d->findChild<QCheckBox*>("noMorePopup");
            QVERIFY(noMore && noMore->isVisible());
            noMore->click();
            QVERIFY(noMore->isChecked());
            // Ticking the box and pressing OK closes the help; the message that follows is
            // answered below.
            ControlNamed<QPushButton>(d, "okButton")->click();
        });
        messages.answer(IDOK, QStringLiteral("不再显示"));
        SendKey(stage, Qt::Key_2, Qt::AltModifier);
        QVERIFY(script.finished());
        QTRY_COMPARE(stage->geometry(), kSecondary);
        QCOMPARE(program.app().projection.mode, int(kSecondScreen));
        // The stage is on the projector, but the file still records windowed mode and the same
        // rectangle; only the help flag changed, to 0.
        QCOMPARE(ReadAll(program.app().paths.windowFile), Stored({kWindowed, 300, 200, 900, 560, 0}));

        // The help stays away from now on.
        SendKey(stage, Qt::Key_F, Qt::AltModifier);
        QTRY_COMPARE(stage->geometry(), kPrimary);
        // No script is set for the help dialog this time; the stage reaching the projector shows
        // the help was not shown again.
        SendKey(stage, Qt::Key_2, Qt::AltModifier);
        QTRY_COMPARE(stage->geometry(), kSecondary);
        Stop();

        // Never back on the projector at a start.
        stage = Start();
        QVERIFY(stage);
        // Even after the projector was used last, a fresh start goes full screen on the primary
        // screen.
        QCOMPARE(stage->geometry(), kPrimary);
        QCOMPARE(program.app().projection.mode, int(kFullScreen));
    }

    // The projector unplugged: back to the mode before, full screen or windowed.
    void secondScreenUnplugged_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<QRect>("back");
        QTest::newRow("was full screen") << int(kFullScreen) << kPrimary;
        QTest::newRow("was windowed") << int(kWindowed) << QRect(50, 60, 800, 500);
    }
    void secondScreenUnplugged() {
        QFETCH(int, before);
        QFETCH(QRect, back);
        Program program;
        MessageResponder messages;
        // The seeded file sets the mode to return to, and the windowed rectangle 50,60 800 x 500
        // used by the windowed row.
        WriteFile(program.app().paths.windowFile, Stored({before, 50, 60, 800, 500, 0}));
        StageWindow* stage = Start();
        QVERIFY(stage);
        SendKey(stage, Qt::Key_2, Qt::AltModifier);
        QTRY_COMPARE(stage->geometry(), kSecondary);
        // Unplugging leaves only screen A, and the stage must leave the vanished projector.
        SetScreens({Screen("A", kPrimary)});
        QTRY_COMPARE(stage->geometry(), back);
        // The mode before the projector is restored as well as the geometry.
        QCOMPARE(program.app().projection.mode, before);
    }

    void hotKeyBringsTheStageBack() {
        Program program;
        MessageResponder messages;
        WriteFile(program.app().paths.windowFile, Stored({kWindowed, 50, 60, 800, 500, 0}));
        StageWindow* stage = Start();
        QVERIFY(stage);
        // Outside the second screen the hot key does nothing.
        PostStageHotKey();
        // The short wait gives a stray hot key time to act, so an unchanged geometry means it did
        // nothing.
        QTest::qWait(20);
        QCOMPARE(stage->geometry(), QRect(50, 60, 800, 500));
        SendKey(stage, Qt::Key_2, Qt::AltModifier);
        QTRY_COMPARE(stage->geometry(), kSecondary);
        PostStageHotKey();
        // On the second screen the hot key brings the stage back to the windowed rectangle it came
        // from.
        QTRY_COMPARE(stage->geometry(), QRect(50, 60, 800, 500));
        QCOMPARE(program.app().projection.mode, int(kWindowed));
    }

    // A projector scaled to 200%: the stage draws its own device pixels there
    // (a 2048 x 1536 canvas, text twice the size) and each lands 1:1 on the
    // screen, and it is laid out for 1280 x 800 again when it comes back.
    void projectorOfTwiceThePixelsGetsEveryPixel() {
        // The projector is 1024 x 768 logical at a device pixel ratio of 2, so it has 2048 x 1536
        // device pixels.
        SetScreens({Screen("A", kPrimary), Screen("B", kSecondary, 96, 2)});
        Program program;
        MessageResponder messages;
        // Full screen is the mode to return to when the hot key is posted at the end.
        WriteFile(program.app().paths.windowFile, Stored({kFullScreen, 50, 60, 800, 500, 0}));
        StageWindow* stage = Start();
        QVERIFY(stage);
        const Application& app = program.app();
        QCOMPARE(StageMainScreen().size(), kPrimary.size());
        QCOMPARE(FontScale(), 1.0);
        SendKey(stage, Qt::Key_2, Qt::AltModifier);
        QTRY_COMPARE(stage->geometry(), kSecondary);
        QTRY_COMPARE(StageMainScreen().size(), kSecondary.size() * 2);
        // Both the painted screen and the stored canvas size take the device size, 1024 x 768
        // times 2.
        QCOMPARE(QSize(app.mainScreen.canvasWidth, app.mainScreen.canvasHeight), kSecondary.size() * 2);
        QCOMPARE(FontScale(), 2.0);
        QImage shown = stage->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), kSecondary.size() * 2);
        // The grab carries ratio 2; resetting it to 1 leaves it as plain device pixels before the
        // comparison.
        shown.setDevicePixelRatio(1);
        if (const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR"); !dir.isEmpty())
            shown.save(QDir(dir).filePath(QStringLiteral("stage_at_200_percent.png")));
        // The window content must equal the dynamic layer pixel for pixel, which holds only if
        // each canvas pixel maps to one screen pixel.
        QCOMPARE(shown, StageMainScreen().dynamicLayer().convertToFormat(QImage::Format_RGB32));
        PostStageHotKey();
        QTRY_COMPARE(stage->geometry(), kPrimary);
        // Back on the primary screen the canvas returns to 1280 x 800 at font scale 1.
        QTRY_COMPARE(StageMainScreen().size(), kPrimary.size());
        QCOMPARE(FontScale(), 1.0);
    }

    void noSecondScreenChangesNothing() {
        SetScreens({Screen("A", kPrimary)});
        Program program;
        MessageResponder messages;
        StageWindow* stage = Start();
        QVERIFY(stage);
        // With only one screen, Alt+2 shows a message, which is answered here, instead of moving
        // the stage.
        messages.answer(IDOK, QStringLiteral("没有检测到第二屏"));
        SendKey(stage, Qt::Key_2, Qt::AltModifier);
        QCOMPARE(program.app().projection.mode, int(kFullScreen));
        // The wait lets any move happen before checking that none did.
        QTest::qWait(20);
        QCOMPARE(stage->geometry(), kPrimary);
    }

    // A screen too small for the smallest canvas: the window is smaller, the
    // layout stays that of 600 x 400.
    void smallWindowKeepsTheSmallestCanvas() {
        SetScreens({Screen("A", QRect(0, 0, 640, 360))});
        Program program;
        MessageResponder messages;
        StageWindow* stage = Start();
        QVERIFY(stage);
        SendKey(stage, Qt::Key_W, Qt::AltModifier);
        // The 640 x 360 screen is smaller than the 600 x 400 minimum, so the window takes 90% of
        // the screen instead.
        QTRY_COMPARE(stage->size(), QSize(576, 324));  // 90% of the screen
        const Application& app = program.app();
        // Both canvases keep the 600 x 400 layout although the window is only 576 x 324.
        QCOMPARE(QSize(app.mainScreen.canvasWidth, app.mainScreen.canvasHeight), QSize(600, 400));
        QCOMPARE(QSize(app.playWinnersScreen.canvasWidth, app.playWinnersScreen.canvasHeight), QSize(600, 400));
        // Painting makes the main screen take the canvas size before it is checked.
        stage->repaint();
        QCOMPARE(StageMainScreen().size(), QSize(600, 400));
        QCOMPARE(StageMainScreen().dynamicLayer().size(), QSize(600, 400));
    }

    void windowPositionDialog_data() {
        QTest::addColumn<QStringList>("typed");  // x, y, width, height
        QTest::addColumn<QRect>("window");
        // Typed sizes go through the same minimum, so 100 x 100 becomes 600 x 400 at the typed
        // position.
        QTest::newRow("100 x 100 becomes the smallest") << QStringList{"20", "30", "100", "100"} << QRect(20, 30, 600, 400);
        QTest::newRow("as typed") << QStringList{"100", "80", "1000", "600"} << QRect(100, 80, 1000, 600);
    }
    void windowPositionDialog() {
        QFETCH(QStringList, typed);
        QFETCH(QRect, window);
        Program program;
        MessageResponder messages;
        StageWindow* stage = Start();
        QVERIFY(stage);
        ModalScript script;
        script.on("dialog193", [&typed](QDialog* d) {
            // The fields open with the current windowed rectangle, here its default width of 800.
            QCOMPARE(ControlNamed<QLineEdit>(d, "widthEdit")->text(), QString("800"));
            QStringList captions;
            for (QLabel* label : d->findChildren<QLabel*>()) captions << label->text();
            // The labels show the primary screen size as a guide for the typed values.
            QVERIFY(captions.contains("主屏宽: 1280"));
            QVERIFY(captions.contains("主屏高: 800"));
            const char* const fields[4] = {"xEdit", "yEdit", "widthEdit", "heightEdit"};
            for (int i = 0; i < 4; ++i) {
                auto* field = ControlNamed<QLineEdit>(d, fields[i]);
                // Every field is named by its label.
                bool named = false;
                // A field counts as labelled when some label in the dialog has it as its buddy.
                for (QLabel* label : d->findChildren<QLabel*>()) named = named || label->buddy() == field;
                QVERIFY(named);
                field->setText(typed[i]);
            }
            ControlNamed<QPushButton>(d, "okButton")->click();
        });
        // The command opens the dialog modally; the script fills it in and presses OK before
        // Dispatch returns.
        stage->Dispatch(kCmdWindowPosition);
        QVERIFY(script.finished());
        QTRY_COMPARE(stage->geometry(), window);
        // Accepting the dialog switches the stage to windowed even though it started full screen.
        QCOMPARE(program.app().projection.mode, int(kWindowed));
    }

    void activationMovesTheStageInAndOutOfTopmost() {
        Program program;
        MessageResponder messages;
        StageWindow* stage = Start();
        QVERIFY(stage);
        // A freshly started stage is full screen and stays on top.
        QVERIFY(stage->windowFlags() & Qt::WindowStaysOnTopHint);
        QWindowSystemInterface::handleApplicationStateChanged(Qt::ApplicationInactive);
        // Deactivation drops the stay-on-top flag from both the native window and the widget, and
        // the stage must stay visible.
        QTRY_VERIFY(!(stage->windowHandle()->flags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!(stage->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(stage->isVisible());
        QWindowSystemInterface::handleApplicationStateChanged(Qt::ApplicationActive);
        // Reactivating the application puts the stage back on top.
        QTRY_VERIFY(stage->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        QVERIFY(stage->windowFlags() & Qt::WindowStaysOnTopHint);
    }
};

int main(int argc, char** argv) {
    // Two screens side by side: the primary one and a projector.
    QTemporaryDir dir;
    // The config file lives in the temporary folder, which stays alive until the tests finish, so
    // the platform can still read it.
    const QString config = dir.filePath("screens.json");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(QJsonDocument(QJsonObject{{"screens", TwoScreens()}}).toJson());
    file.close();
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // The screen layout is applied only for the offscreen platform, or when none is chosen; any
    // other platform set in the environment is left alone.
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    // The platform is chosen when the application is constructed, so the environment must be set
    // before this line.
    QApplication app(argc, argv);
    TestWindowModes test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_modes.moc"
