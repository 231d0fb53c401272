// The sound settings file: its exact layout, what a damaged or half-saved
// file loads as, and the folders a save of a sound file needs.
#include <QtTest>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "model/application.h"
#include "model/sound_settings.h"
#include "model/records.h"
#include "support/message_responder.h"
#include "support/temp_program.h"
#include "support/file_reports.h"

namespace {

// Copies the struct's bytes exactly as they sit in memory, padding included, so the tests check
// the on-disk image and not just the field values. `defaultsAndLayout` pins the size at 1036
// bytes.
QByteArray Record(const SoundSettings& s) { return QByteArray(reinterpret_cast<const char*>(&s), sizeof s); }

// Builds the file layout the loader accepts: the record, then the 16-byte MD5 digest of the
// record, then a 4-byte tag. For a 1036-byte record that is 1036 + 16 + 4 = 1056 bytes, with the
// digest in bytes 1036 to 1051.
QByteArray Envelope(const QByteArray& payload, const QByteArray& tag = QByteArray("mhr\0", 4)) {
    return payload + QCryptographicHash::hash(payload, QCryptographicHash::Md5) + tag;
}

void Write(const QString& path, const QByteArray& bytes) {
    // The parent folders are made first because each test starts from a fresh program folder that
    // has no data folder yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Changes a switch, the volume and two text fields, using non-ASCII text. A load that falls back
// to the defaults then differs from this record, and the UTF-16 text has to survive the round
// trip.
SoundSettings Custom() {
    SoundSettings s = DefaultSoundSettings();
    s.rollSoundEnabled = 0;
    s.volume = 55;
    SetFixedText(s.music2File, QStringLiteral("晚会.flac"));
    SetFixedText(s.outputDevice, QStringLiteral("HDMI 投影仪"));
    return s;
}

}  // namespace

class TestSoundSettings : public QObject {
    Q_OBJECT
private slots:
    void defaultsAndLayout() {
        const SoundSettings s = DefaultSoundSettings();
        const QByteArray bytes = Record(s);
        // 1036 = two 4-byte switches + four names of 64 UTF-16 units (128 bytes each) + a 4-byte
        // volume + a 256-unit device name (512 bytes). That puts the volume at 8 + 512 = 520 and
        // the device at 524.
        QCOMPARE(bytes.size(), 1036);
        // Field offsets as stored: two switches, four names of 64 units, the volume, the device.
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData()), 1);
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 4), 1);
        // Each name is read as UTF-16 up to its terminator, and the names sit 128 bytes apart.
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 8)), u"Roll-01.mp3");
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 8 + 128)), u"Stop-01.wav");
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 8 + 256)), u"颁奖A.mp3");
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 8 + 384)),
                 u"EnglishSongA.mp3");
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 520), 80);
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 524)),
                 u"Default DirectSound Device");
    }

    void saveWritesVariantA() {
        TempProgram program;
        MessageResponder messages;
        const SoundSettings s = Custom();
        // The saved file must equal the envelope with the default tag, byte for byte.
        QVERIFY(SaveSoundSettings(s));
        QFile f(program.app().paths.soundFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), Envelope(Record(s)));
        // After a successful save, no file is left at the settings path with 't' appended (the
        // temporary twin).
        QVERIFY(!QFile::exists(program.app().paths.soundFile + u't'));
        // Loading what was just saved must give back the identical record.
        QVERIFY(LoadSoundSettings());
        QCOMPARE(Record(program.app().sound), Record(s));
    }

    void load_data() {
        QTest::addColumn<QByteArray>("file");       // the settings file ("" = absent)
        QTest::addColumn<QByteArray>("tempFile");   // its temporary twin ("" = absent)
        QTest::addColumn<bool>("loaded");           // the custom record (else the defaults)
        QTest::addColumn<bool>("reported");         // the content-error message
        const QByteArray good = Envelope(Record(Custom()));
        QByteArray badDigest = good;
        // Flips one bit inside the digest (bytes 1036 to 1051). The record itself is intact, so
        // only the digest check can reject it.
        badDigest[1040] = char(badDigest[1040] ^ 1);
        QByteArray badTag = Envelope(Record(Custom()), "mhX\0");
        // Only the fourth tag byte differs, and the row expects a normal load: just the first
        // three tag bytes are compared.
        QByteArray ignoredFourth = Envelope(Record(Custom()), QByteArray("mhr\x7f", 4));
        QTest::newRow("no file") << QByteArray() << QByteArray() << false << false;
        // With the main file absent, the loader reads the temporary twin instead and reports
        // nothing.
        QTest::newRow("only the temporary file") << QByteArray() << good << true << false;
        QTest::newRow("good") << good << QByteArray() << true << false;
        QTest::newRow("fourth tag byte is not checked") << ignoredFourth << QByteArray() << true << false;
        QTest::newRow("digest mismatch") << badDigest << QByteArray() << false << true;
        QTest::newRow("wrong tag") << badTag << QByteArray() << false << true;
        // 1000 bytes is shorter than the 1036-byte record alone.
        QTest::newRow("short") << good.left(1000) << QByteArray() << false << true;
        // The bare 1036-byte record, with no digest and no tag, counts as damaged content.
        QTest::newRow("no trailer") << Record(Custom()) << QByteArray() << false << true;
    }
    void load() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, tempFile);
        QFETCH(bool, loaded);
        QFETCH(bool, reported);
        TempProgram program;
        const QString path = program.app().paths.soundFile;
        if (!file.isEmpty()) Write(path, file);
        if (!tempFile.isEmpty()) Write(path + u't', tempFile);
        program.app().sound.volume = 99;  // anything not loaded must go back to the defaults
        MessageResponder messages;
        // The message is scripted only for rows that report. Elsewhere the responder is strict, so
        // any message box fails the row.
        if (reported) messages.answer(IDOK, QStringLiteral("文件内容有错误"));
        // The shown-read result must be false exactly in the rows where the content error is
        // reported.
        QCOMPARE(ShownRead(LoadSoundSettings()), !reported);
        QCOMPARE(Record(program.app().sound), Record(loaded ? Custom() : DefaultSoundSettings()));
    }

    void terminatorsAreForced() {
        TempProgram program;
        SoundSettings s = Custom();
        // Both fields are filled to their last unit, with no terminator anywhere.
        for (char16_t& c : s.rollSoundFile) c = u'x';
        for (char16_t& c : s.outputDevice) c = u'y';
        Write(program.app().paths.soundFile, Envelope(Record(s)));
        MessageResponder messages;
        QVERIFY(LoadSoundSettings());
        // The loaded text keeps 63 of the 64 units, and 255 of the 256 below, because the loader
        // writes a terminator into the last unit.
        QCOMPARE(FixedText(program.app().sound.rollSoundFile), QString(63, u'x'));
        QCOMPARE(FixedText(program.app().sound.outputDevice), QString(255, u'y'));
    }

    void extensionsAndFolders() {
        // Matching ignores case ("a.MP3") and needs a name and a dot before the extension; a bare
        // "mp3" fails.
        QCOMPARE(SoundExtensions().size(), 16);
        QVERIFY(HasSoundExtension(QStringLiteral("a.MP3")));
        QVERIFY(HasSoundExtension(QStringLiteral("b.wv")));
        QVERIFY(!HasSoundExtension(QStringLiteral("c.mp4")));
        QVERIFY(!HasSoundExtension(QStringLiteral("mp3")));
        TempProgram program;
        // 0 means success. Only the folder for the requested kind is made; the folder for another
        // kind stays absent.
        QCOMPARE(EnsureSoundFolder(SoundKind::Music), 0);
        QVERIFY(QFileInfo(program.folder() + QStringLiteral("/Lotix_8x_data/音效/背景音乐")).isDir());
        QVERIFY(!QFileInfo::exists(program.folder() + QStringLiteral("/Lotix_8x_data/音效/滚动音效")));
        // A file squatting on the sound folder's name gives way to the folder.
        Write(program.folder() + QStringLiteral("/Lotix_8x_data/音效/停止音效"), "x");
        // The plain file written at the folder's path is replaced, and the call still returns 0.
        QCOMPARE(EnsureSoundFolder(SoundKind::Stop), 0);
        QVERIFY(QFileInfo(SoundFolder(SoundKind::Stop)).isDir());
    }
};

QTEST_GUILESS_MAIN(TestSoundSettings)
#include "test_sound_settings.moc"
