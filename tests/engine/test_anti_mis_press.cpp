/*
 * Tests how anti-mis-press settings are saved and loaded. Saving writes the three int32 fields
 * followed by their MD5 digest. Loading checks that the seconds lie between 3 and 15 when the
 * setting is on, and shows an error message for a bad file. A missing file leaves the values
 * already in force, and a failed save keeps the previous file on disk.
 */
#include <QtTest>

#include "model/anti_mis_press.h"
#include "files/envelope.h"
#include "support/message_responder.h"
#include "support/temp_program.h"
#include "support/file_reports.h"

namespace {
// Packs on, seconds and unlock as 4-byte ints in host byte order, giving the 12-byte payload the
// settings file holds.
QByteArray Payload(int32_t on, int32_t seconds, int32_t unlock) {
    QByteArray p;
    for (int32_t v : {on, seconds, unlock}) p.append(reinterpret_cast<const char*>(&v), 4);
    return p;
}
// Writes a payload with its MD5 appended, creating the folder first, so that load tests get past
// the digest check and reach the value checks.
void WriteSealed(const QString& path, const QByteArray& payload) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(payload + QCryptographicHash::hash(payload, QCryptographicHash::Md5));
}
}  // namespace

class TestAntiMisPress : public QObject {
    Q_OBJECT
private slots:
    // Clears the save hook after each test so that the failing hook set in
    // failedSaveKeepsTheOldFile cannot affect later tests.
    void cleanup() { SetSaveStepHook(nullptr); }

    // 12 bytes of payload and the digest, no tag.
    void savedFileIsPayloadAndDigest() {
        TempProgram program;
        QVERIFY(SaveAntiMisPress(AntiMisPress{1, 9, 1}));
        QFile f(App().paths.antiMisPressFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const QByteArray payload = Payload(1, 9, 1);
        QCOMPARE(bytes, payload + QCryptographicHash::hash(payload, QCryptographicHash::Md5));
        QCOMPARE(App().antiMisPress.minRollSeconds, 5);  // saving does not apply
    }

    // While on, 3 and 15 seconds are the accepted bounds, and 2 and 16 fall just outside them;
    // when off, the seconds are not checked at all.
    void load_data() {
        QTest::addColumn<int>("on");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("unlock");
        QTest::addColumn<bool>("valid");
        QTest::newRow("3 s") << 1 << 3 << 0 << true;
        QTest::newRow("15 s, unlock") << 1 << 15 << 1 << true;
        QTest::newRow("2 s") << 1 << 2 << 1 << false;
        QTest::newRow("16 s") << 1 << 16 << 0 << false;
        QTest::newRow("off, any seconds") << 0 << 99 << 1 << true;
    }
    void load() {
        QFETCH(int, on);
        QFETCH(int, seconds);
        QFETCH(int, unlock);
        QFETCH(bool, valid);
        TempProgram program;
        MessageResponder messages;
        // Each invalid row expects exactly one error message, answered with OK.
        if (!valid) messages.answer(IDOK, QStringLiteral("文件内容有错误"));
        WriteSealed(App().paths.antiMisPressFile, Payload(on, seconds, unlock));
        // In-force values differ from every row, so a load that applies nothing is detected.
        App().antiMisPress = AntiMisPress{0, 7, 1};
        QCOMPARE(ShownRead(LoadAntiMisPress()), valid);
        const AntiMisPress& now = App().antiMisPress;
        // A rejected file leaves a default-constructed AntiMisPress, not the {0, 7, 1} set before
        // the load.
        const AntiMisPress expected = valid ? AntiMisPress{on, seconds, unlock} : AntiMisPress{};
        QCOMPARE(now.minRollOn, expected.minRollOn);
        QCOMPARE(now.minRollSeconds, expected.minRollSeconds);
        QCOMPARE(now.unlockFirst, expected.unlockFirst);
    }

    void shortOrMissingFile() {
        TempProgram program;
        App().antiMisPress = AntiMisPress{0, 7, 1};
        QVERIFY(LoadAntiMisPress());  // no file: what is in force stays
        QCOMPARE(App().antiMisPress.minRollSeconds, 7);

        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("文件内容有错误"));
        // Keeping eight bytes drops unlock while the digest still matches, so only the length is
        // wrong.
        const QByteArray payload = Payload(1, 5, 0).left(8);
        WriteSealed(App().paths.antiMisPressFile, payload);
        QVERIFY(!ShownRead(LoadAntiMisPress()));
        QCOMPARE(App().antiMisPress.minRollOn, 1);
        QCOMPARE(App().antiMisPress.minRollSeconds, 5);
        QCOMPARE(App().antiMisPress.unlockFirst, 0);
    }

    void failedSaveKeepsTheOldFile() {
        TempProgram program;
        QVERIFY(SaveAntiMisPress(AntiMisPress{1, 4, 0}));
        // Every save step fails with code 5, so the second save must leave the first file intact.
        SetSaveStepHook([](SaveStep) { return SaveStepOutcome{SaveStepOutcome::Fail, 5}; });
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("写文件失败"));
        QVERIFY(!ShownSettingsWrite(SaveAntiMisPress(AntiMisPress{0, 12, 1})));
        SetSaveStepHook(nullptr);
        // Reloading shows that 4 seconds survived rather than 12.
        QVERIFY(LoadAntiMisPress());
        QCOMPARE(App().antiMisPress.minRollSeconds, 4);
    }
};

QTEST_GUILESS_MAIN(TestAntiMisPress)
#include "test_anti_mis_press.moc"
