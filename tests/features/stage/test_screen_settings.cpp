// Screen settings: the stored bytes, the defaults, the files and how areas
// follow the window size.
#include <QtTest>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "model/screen_settings.h"
#include "support/message_responder.h"
#include "support/temp_program.h"
#include "support/file_reports.h"

class TestScreenSettings : public QObject {
    Q_OBJECT
private slots:
    void defaults();
    void clampArea_data();
    void clampArea();
    void rescaleKeepsRelativePlaces();
    void frameClampedOnMainScreen();
    void saveWritesRecordDigestAndTag();
    void loadRoundTripClearsReserved();
    void damagedFilesFallBackToDefaults_data();
    void damagedFilesFallBackToDefaults();
    void temporaryTwinIsLoaded();
    void storedCoordinatesEndInsideWindow_data();
    void storedCoordinatesEndInsideWindow();
    void rollTimerPeriod_data();
    void rollTimerPeriod();
};

// Copies n raw bytes from an object, so a settings struct can be written to a file exactly as it
// lies in memory.
static QByteArray Bytes(const void* p, int n) { return QByteArray(static_cast<const char*>(p), n); }

// Builds the file layout the loader accepts: the payload, then its 16-byte MD5 digest, then a
// 4-byte tag, which includes its trailing zero byte.
static QByteArray Envelope(const QByteArray& payload, const QByteArray& tag = QByteArray("mhr\0", 4)) {
    return payload + QCryptographicHash::hash(payload, QCryptographicHash::Md5) + tag;
}

// Creates the parent directory first. A failed open fails the test, and QVERIFY returns from this
// helper only.
static void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// TempProgram gives a fresh application whose three screen records hold their reset defaults.
void TestScreenSettings::defaults() {
    TempProgram program;
    const MainScreenSettings& m = program.app().mainScreen;
    QCOMPARE(m.base.backgroundColor, ColorRef(235, 0, 0));
    QCOMPARE(FixedText(m.base.backgroundFile), QStringLiteral("BG01.jpg"));
    QCOMPARE(FixedText(m.base.logoFile), QStringLiteral("Logo.png"));
    QCOMPARE(FixedText(m.base.titleText), kDefaultMainTitle);
    QCOMPARE(FixedText(m.base.subtitleText), QStringLiteral("顶级产品   简约设计"));
    QCOMPARE(m.base.titleStyle.size, 100);
    QCOMPARE(m.base.titleStyle.charset, 134);
    QCOMPARE(FaceName(m.base.titleStyle), kEmbeddedFamily);
    QCOMPARE(m.rollingSpeed, 50);
    QCOMPARE(m.rollingStyle.size, 46);
    QCOMPARE(m.rollingStyle.color, ColorRef(255, 255, 0));
    QCOMPARE(m.buttonColor, ColorRef(0, 128, 255));
    QCOMPARE(m.buttonStyle.bold, 0);
    QCOMPARE(m.buttonStyle.shadow, 0);
    QCOMPARE(m.buttonStyle.gradientEnd, ColorRef(245, 245, 0));
    QCOMPARE(m.buttonBorder.widthPermille, 75);
    QCOMPARE(m.buttonBorder.maxWidth, 100);
    QCOMPARE(m.photoBorder.maxWidth, 20);
    QCOMPARE(m.progressFormat, 1);
    QCOMPARE(m.privacyCount, 4);
    // Default areas are in canvas coordinates for a canvas 1366 wide.
    QCOMPARE(m.areas[kAreaRolling].rect(), QRect(190, 220, 688, 390));
    QCOMPARE(m.areas[kAreaLogo].rect(), QRect(80, 45, 120, 85));
    QCOMPARE(m.base.frame.rect(), QRect(138, 190, 1090, 445));
    QCOMPARE(m.canvasWidth, 1366);

    // The two play screens share the base fields but differ in heading style and logo place.
    const PlayWinnersSettings& w = program.app().playWinnersScreen;
    const PlayParticipantsSettings& p = program.app().playParticipantsScreen;
    QCOMPARE(w.base.frameAlpha, 70);
    QCOMPARE(w.base.titleStyle.size, 40);
    QCOMPARE(w.playSpeed, 20);
    QCOMPARE(w.headingStyle, 1);
    QCOMPARE(p.headingStyle, 0);
    QCOMPARE(w.reverseOrder, 1);
    QCOMPARE(w.areas[kAreaPlayLogo].rect(), QRect(75, 25, 120, 85));
    QCOMPARE(p.areas[kAreaPlayLogo].rect(), QRect(80, 20, 120, 85));
    QVERIFY(!FixedText(w.base.titleText).isEmpty());
}

void TestScreenSettings::clampArea_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("index");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QRect>("in");
    QTest::addColumn<QRect>("out");
    // 4.5% of 768 = 34.56 and 35% = 268.8: fractions are truncated.
    QTest::newRow("title too low") << 0 << int(kAreaTitle) << QSize(1366, 768)
                                   << QRect(220, 50, 930, 20) << QRect(220, 50, 930, 34);
    QTest::newRow("title too high") << 0 << int(kAreaTitle) << QSize(1366, 768)
                                    << QRect(220, 50, 930, 300) << QRect(220, 50, 930, 268);
    // 8% of 1920 is 153.6, so the width becomes 153.
    QTest::newRow("logo too narrow") << 0 << int(kAreaLogo) << QSize(1920, 1080)
                                     << QRect(112, 63, 98, 119) << QRect(112, 63, 153, 119);
    // The width is capped at 350 on a 1000-wide canvas.
    QTest::newRow("button too wide") << 0 << int(kAreaButton) << QSize(1000, 1000)
                                     << QRect(0, 0, 400, 40) << QRect(0, 0, 350, 40);
    // The area keeps its size and is moved back inside: 900 + 300 > 1000 gives left 700, and 700 +
    // 200 > 800 gives top 600.
    QTest::newRow("sticks out right and below") << 0 << int(kAreaRolling) << QSize(1000, 800)
                                                << QRect(900, 700, 300, 200) << QRect(700, 600, 300, 200);
    QTest::newRow("above and left") << 0 << int(kAreaProgress) << QSize(1000, 800)
                                    << QRect(-30, -5, 200, 40) << QRect(0, 0, 200, 40);
    // On screen 1 the play logo is raised to at least 80 x 90.
    QTest::newRow("play logo") << 1 << int(kAreaPlayLogo) << QSize(1000, 1000)
                               << QRect(10, 10, 10, 10) << QRect(10, 10, 80, 90);
    // 990 is cut to 950, 95% of 1000, in both directions.
    QTest::newRow("play area") << 2 << int(kAreaPlay) << QSize(1000, 1000)
                               << QRect(10, 10, 990, 990) << QRect(10, 10, 950, 950);
}

void TestScreenSettings::clampArea() {
    QFETCH(int, screen);
    QFETCH(int, index);
    QFETCH(QSize, canvas);
    QFETCH(QRect, in);
    QFETCH(QRect, out);
    // StageArea stores edges with right = left + width, so rect() gives back the same size as in.
    StageArea a{in.left(), in.top(), in.left() + in.width(), in.top() + in.height()};
    ClampArea(screen, index, canvas.width(), canvas.height(), a);
    QCOMPARE(a.rect(), out);
}

void TestScreenSettings::rescaleKeepsRelativePlaces() {
    TempProgram program;
    MainScreenSettings& m = program.app().mainScreen;
    m.areas[kAreaLogo] = {80, 45, 150, 130};  // 70 wide: 98.4 after scaling, below 8%
    // Acts on the application's main screen, which m refers to, and records the new canvas size.
    RescaleAreas(kMainScreen, 1920, 1080);
    QCOMPARE(m.canvasWidth, 1920);
    QCOMPARE(m.canvasHeight, 1080);
    // 220 * 1920/1366 = 309.2, 50 * 1080/768 = 70.3, 1150 -> 1616.4, 97 -> 136.4
    QCOMPARE(m.areas[kAreaTitle].rect(), QRect(QPoint(309, 70), QPoint(1615, 135)));
    // 80 * 1920 / 1366 = 112.4 gives left 112. The width is raised to 153, 8% of 1920 truncated.
    QCOMPARE(m.areas[kAreaLogo].left, 112);
    QCOMPARE(m.areas[kAreaLogo].width(), 153);
    // Back to the design size: every default area comes back within a pixel.
    MainScreenSettings fresh;
    ResetMainScreen(fresh);
    RescaleAreas(kMainScreen, 1366, 768);
    for (int i = 0; i < kMainAreaCount; ++i) {
        if (i == kAreaLogo) continue;
        QVERIFY(qAbs(m.areas[i].left - fresh.areas[i].left) <= 1);
        QVERIFY(qAbs(m.areas[i].bottom - fresh.areas[i].bottom) <= 1);
    }
}

void TestScreenSettings::frameClampedOnMainScreen() {
    MainScreenSettings m;
    ResetMainScreen(m);
    m.base.frame = {0, 0, 1366, 60};  // 60 < 12% of 768
    RescaleMainScreen(m, 1366, 768);
    // 12% of 768 is 92.16 and 95% of 1366 is 1297.7; both are truncated.
    QCOMPARE(m.base.frame.height(), 92);
    QCOMPARE(m.base.frame.width(), 1297);  // 95% of 1366
}

// The file must be exactly the 1860-byte record followed by its digest and tag. The temporary
// twin, the path plus "t", must be gone afterwards, and no message may be shown.
void TestScreenSettings::saveWritesRecordDigestAndTag() {
    TempProgram program;
    MessageResponder messages;
    program.app().mainScreen.rollingSpeed = 77;
    QVERIFY(SaveScreenSettings(kMainScreen));
    QFile f(program.app().paths.screenFile[kMainScreen]);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(bytes.size(), 1860 + 16 + 4);
    QCOMPARE(bytes, Envelope(Bytes(&program.app().mainScreen, 1860)));
    QVERIFY(!QFile::exists(program.app().paths.screenFile[kMainScreen] + "t"));
    QCOMPARE(messages.count(), 0);
}

// The loaded record keeps its real settings (columns 9), but its reserved byte and the
// unterminated text slot come back as zero.
void TestScreenSettings::loadRoundTripClearsReserved() {
    TempProgram program;
    MessageResponder messages;
    PlayWinnersSettings w;
    ResetPlayWinners(w);
    w.columns = 9;
    w.reserved[3] = 7;
    w.base.titleText[63] = u'X';  // an unterminated text
    WriteFile(program.app().paths.screenFile[kPlayWinnersScreen], Envelope(Bytes(&w, sizeof w)));
    QVERIFY(LoadScreenSettings(kPlayWinnersScreen));
    const PlayWinnersSettings& got = program.app().playWinnersScreen;
    QCOMPARE(got.columns, 9);
    QCOMPARE(got.reserved[3], uint8_t(0));
    QCOMPARE(got.base.titleText[63], u'\0');
    QCOMPARE(messages.count(), 0);
}

// Every row holds a file the loader must reject. The rows carry a speed of 9, so a file accepted
// by mistake would show 9 instead of the default.
void TestScreenSettings::damagedFilesFallBackToDefaults_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<QByteArray>("file");
    MainScreenSettings m;
    ResetMainScreen(m);
    m.rollingSpeed = 9;
    const QByteArray main = Bytes(&m, sizeof m);
    PlayWinnersSettings w;
    ResetPlayWinners(w);
    w.playSpeed = 9;
    QTest::newRow("wrong tag") << 0 << Envelope(main, QByteArray("mhx\0", 4));
    // The tag is correct but the digest is replaced by 16 'x' bytes.
    QTest::newRow("wrong digest") << 0 << QByteArray(main).append(QByteArray(16, 'x')).append("mhr", 4);
    QTest::newRow("short") << 0 << Envelope(main).left(1000);
    // A valid winners envelope placed at the participants screen's path must also be rejected.
    QTest::newRow("winners file over participants") << 2 << Envelope(Bytes(&w, sizeof w));
}

void TestScreenSettings::damagedFilesFallBackToDefaults() {
    QFETCH(int, screen);
    QFETCH(QByteArray, file);
    TempProgram program;
    // The responder answers the single error box with its default. After rejection the screen
    // holds its defaults: speed 50 on the main screen, 20 on a play screen.
    MessageResponder messages(MessageResponder::AnswerDefault);
    WriteFile(program.app().paths.screenFile[screen], file);
    QVERIFY(!ShownRead(LoadScreenSettings(screen)));
    QCOMPARE(messages.count(), 1);
    QVERIFY(messages.last().text.contains(QStringLiteral("文件内容有错误")));
    if (screen == kMainScreen) QCOMPARE(program.app().mainScreen.rollingSpeed, 50);
    else QCOMPARE(program.app().playParticipantsScreen.playSpeed, 20);
}

// Only the twin file, the path plus "t", exists, and the loader reads it. Speed 100 gives a 10 ms
// timer period.
void TestScreenSettings::temporaryTwinIsLoaded() {
    TempProgram program;
    MessageResponder messages;
    MainScreenSettings m;
    ResetMainScreen(m);
    m.rollingSpeed = 100;
    WriteFile(program.app().paths.screenFile[kMainScreen] + "t", Envelope(Bytes(&m, sizeof m)));
    QVERIFY(LoadScreenSettings(kMainScreen));
    QCOMPARE(program.app().mainScreen.rollingSpeed, 100);
    QCOMPARE(RollTimerPeriodMs(), 10);
}

// A file may hold any coordinates and canvas (only its digest is checked);
// whatever they are, rescaling to the window puts every area inside it.
void TestScreenSettings::storedCoordinatesEndInsideWindow_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QRect>("corners");  // left, top, right, bottom as stored
    // The rows use the extremes of int32_t, reversed edges, a one-pixel canvas and a canvas with
    // zero width and negative height.
    constexpr int kMin = std::numeric_limits<int32_t>::min();
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    QTest::newRow("edges of int") << 0 << QSize(1366, 768) << QRect(QPoint(kMin, kMin), QPoint(kMax, kMax));
    QTest::newRow("reversed edges") << 0 << QSize(1366, 768) << QRect(QPoint(kMax, kMax), QPoint(kMin, kMin));
    QTest::newRow("one-pixel canvas") << 0 << QSize(1, 1) << QRect(QPoint(-(1 << 30), 0), QPoint(1 << 30, 5));
    QTest::newRow("far right, no canvas") << 1 << QSize(0, -5) << QRect(QPoint(kMax - 10, 0), QPoint(kMax, 10));
    QTest::newRow("play screen, edges") << 2 << QSize(3, 2) << QRect(QPoint(kMin, kMin), QPoint(kMax, kMax));
}

void TestScreenSettings::storedCoordinatesEndInsideWindow() {
    QFETCH(int, screen);
    QFETCH(QSize, canvas);
    QFETCH(QRect, corners);
    TempProgram program;
    MessageResponder messages;
    const StageArea stored{corners.left(), corners.top(), corners.right(), corners.bottom()};
    Application& app = program.app();
    // canvasHeight is written through storedCanvas[1], so in each settings struct canvasHeight
    // must directly follow canvasWidth.
    int32_t* storedCanvas = &app.mainScreen.canvasWidth;
    StageArea* areas = app.mainScreen.areas;
    int count = kMainAreaCount;
    if (screen == kPlayWinnersScreen) {
        storedCanvas = &app.playWinnersScreen.canvasWidth;
        areas = app.playWinnersScreen.areas;
        count = kPlayAreaCount;
    } else if (screen == kPlayParticipantsScreen) {
        storedCanvas = &app.playParticipantsScreen.canvasWidth;
        areas = app.playParticipantsScreen.areas;
        count = kPlayAreaCount;
    }
    storedCanvas[0] = canvas.width();
    storedCanvas[1] = canvas.height();
    std::fill(areas, areas + count, stored);
    // The main frame is overwritten for every row, but it is checked only when the main screen is
    // loaded.
    app.mainScreen.base.frame = stored;
    std::size_t size = 0;
    // The record is written as it stands, then reset to defaults. The load must then bring back
    // the stored coordinates, as the next check confirms.
    const void* record = ScreenRecord(screen, &size);
    WriteFile(app.paths.screenFile[screen], Envelope(Bytes(record, int(size))));
    ResetScreenSettings(screen);

    QVERIFY(LoadScreenSettings(screen));
    QCOMPARE(areas[0].left, stored.left);  // loaded as stored
    RescaleAreas(screen, 1366, 768);
    // After rescaling, every area must be ordered and lie within 0..1366 by 0..768.
    for (int i = 0; i < count; ++i) {
        const StageArea& a = areas[i];
        QVERIFY2(a.left >= 0 && a.top >= 0 && a.left <= a.right && a.top <= a.bottom && a.right <= 1366 &&
                     a.bottom <= 768,
                 qPrintable(QStringLiteral("area %1: %2 %3 %4 %5").arg(i).arg(a.left).arg(a.top).arg(a.right).arg(a.bottom)));
    }
    if (screen == kMainScreen) {
        const StageArea& f = app.mainScreen.base.frame;
        QVERIFY(f.left >= 0 && f.top >= 0 && f.right <= 1366 && f.bottom <= 768);
    }
}

// The period is 1000 / speed, truncated: 50 gives 20, 30 gives 33 and 5 gives 200. Speed 0 gets
// 200, the same as the slowest speed.
void TestScreenSettings::rollTimerPeriod_data() {
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("period");
    QTest::newRow("default") << 50 << 20;
    QTest::newRow("fastest") << 100 << 10;
    QTest::newRow("slowest") << 5 << 200;
    QTest::newRow("truncated") << 30 << 33;
    QTest::newRow("out of range") << 0 << 200;
}

void TestScreenSettings::rollTimerPeriod() {
    QFETCH(int, speed);
    QFETCH(int, period);
    TempProgram program;
    program.app().mainScreen.rollingSpeed = speed;
    QCOMPARE(RollTimerPeriodMs(), period);
}

QTEST_GUILESS_MAIN(TestScreenSettings)
#include "test_screen_settings.moc"
