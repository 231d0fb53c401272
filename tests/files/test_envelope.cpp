#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "files/file_errors.h"
#include "support/core_fixture.h"
#include "files/envelope.h"
#include "platform/error_codes.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

using namespace corefix;

namespace {

// A small settings record standing in for the screen, sound and window files.
struct Settings {
    int32_t mode = 1;
    char16_t name[8] = {u'd', u'e', u'f'};
};

struct SettingsFile {
    explicit SettingsFile(QString p, EnvelopeVariant v = EnvelopeVariant::A, Settings s = {})
        : path(std::move(p)), variant(v), value(s) {}
    QString path;
    EnvelopeVariant variant = EnvelopeVariant::A;
    Settings value;
    int defaultsPut = 0;

    bool Load() {
        return LoadSettingsFile(
            nullptr, path, variant,
            [this](PayloadReader& in) {
                if (!in.Value(value.mode) || !in.Read(value.name, sizeof value.name)) return false;
                if (value.mode < 0 || value.mode > 3) in.Damage();
                return !in.damaged();
            },
            [this] {
                value = Settings{};
                ++defaultsPut;
            });
    }
    bool Save(const Settings& s) {
        return SaveSettingsFile(nullptr, path, variant, [&s](PayloadWriter& out) {
            return out.Value(s.mode) && out.Write(s.name, sizeof s.name);
        });
    }
};

Settings Custom(int mode) {
    Settings s;
    s.mode = mode;
    SetFixedText(s.name, QStringLiteral("窗口"));
    return s;
}

QByteArray PayloadOf(const Settings& s) {
    return QByteArray(reinterpret_cast<const char*>(&s.mode), 4) +
           QByteArray(reinterpret_cast<const char*>(s.name), sizeof s.name);
}

bool IsRoot() { return ::geteuid() == 0; }

}  // namespace

Q_DECLARE_METATYPE(EnvelopeVariant)

class TestEnvelope : public QObject {
    Q_OBJECT
private slots:
    void variants_data() {
        QTest::addColumn<EnvelopeVariant>("variant");
        QTest::addColumn<QByteArray>("tag");
        QTest::newRow("A") << EnvelopeVariant::A << QByteArray("mhr\0", 4);
        QTest::newRow("B") << EnvelopeVariant::B << QByteArray();
    }
    void variants() {
        QFETCH(EnvelopeVariant, variant);
        QFETCH(QByteArray, tag);
        TempProgram program;
        MessageResponder none;
        SettingsFile file{program.app().paths.windowFile, variant};
        QVERIFY(file.Save(Custom(2)));
        const QByteArray payload = PayloadOf(Custom(2));
        QCOMPARE(ReadAll(file.path),
                 payload + QCryptographicHash::hash(payload, QCryptographicHash::Md5) + tag);
        QVERIFY(file.Load());
        QCOMPARE(file.value.mode, 2);
        QCOMPARE(FixedText(file.value.name), QStringLiteral("窗口"));
        QCOMPARE(file.defaultsPut, 0);
    }

    void missingFileKeepsDefaults() {
        TempProgram program;
        MessageResponder none;
        SettingsFile file{program.app().paths.printFile, EnvelopeVariant::B, Custom(3)};
        QVERIFY(file.Load());
        QCOMPARE(file.value.mode, 3);
        QCOMPARE(file.defaultsPut, 0);
    }

    void damage_data() {
        QTest::addColumn<EnvelopeVariant>("variant");
        QTest::addColumn<int>("cut");   // bytes chopped from the end
        QTest::addColumn<int>("flip");  // offset flipped, -1 none
        QTest::addColumn<QByteArray>("append");
        QTest::addColumn<int>("mode");  // value written
        QTest::addColumn<bool>("loads");
        const auto A = EnvelopeVariant::A, B = EnvelopeVariant::B;
        QTest::newRow("A intact plus trailing bytes") << A << 0 << -1 << QByteArray("zz") << 2 << true;
        QTest::newRow("B intact plus trailing bytes") << B << 0 << -1 << QByteArray("zz") << 2 << true;
        QTest::newRow("A fourth tag byte") << A << 1 << -1 << QByteArray("X") << 2 << true;
        QTest::newRow("A wrong tag") << A << 4 << -1 << QByteArray("mhx\0", 4) << 2 << false;
        QTest::newRow("A no tag") << A << 4 << -1 << QByteArray() << 2 << false;
        QTest::newRow("B cut in digest") << B << 1 << -1 << QByteArray() << 2 << false;
        QTest::newRow("A flipped payload") << A << 0 << 5 << QByteArray() << 2 << false;
        QTest::newRow("B flipped digest") << B << 0 << 20 << QByteArray() << 2 << false;
        QTest::newRow("B only part of the payload") << B << 16 + 10 << -1 << QByteArray() << 2 << false;
        QTest::newRow("A empty file") << A << 40 << -1 << QByteArray() << 2 << false;
        QTest::newRow("A value out of range") << A << 0 << -1 << QByteArray() << 7 << false;
    }
    void damage() {
        QFETCH(EnvelopeVariant, variant);
        QFETCH(int, cut);
        QFETCH(int, flip);
        QFETCH(QByteArray, append);
        QFETCH(int, mode);
        QFETCH(bool, loads);
        TempProgram program;
        SettingsFile file{program.app().paths.antiMisPressFile, variant};
        {
            MessageResponder none;
            QVERIFY(file.Save(Custom(mode)));
        }
        QByteArray bytes = ReadAll(file.path);
        bytes.chop(cut);
        if (flip >= 0) bytes[flip] ^= 1;
        QVERIFY(WriteAll(file.path, bytes + append));
        file.value = Custom(1);
        MessageResponder messages;
        if (!loads) messages.answer(IDOK, QStringLiteral("文件内容有错误"));
        QCOMPARE(file.Load(), loads);
        if (loads) {
            QCOMPARE(file.value.mode, mode);
            return;
        }
        QCOMPARE(file.defaultsPut, 1);
        QCOMPARE(file.value.mode, Settings{}.mode);
        QCOMPARE(messages.last().text, NormalizeMessageText(DamagedFileText(file.path)));
        QCOMPARE(messages.last().flags, MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
    }

    // What an interrupted save left behind is settled before the next one.
    void prepareSave_data() {
        QTest::addColumn<QString>("fileIs");  // "", "file", "folder"
        QTest::addColumn<QString>("tempIs");
        QTest::addColumn<QByteArray>("expected");  // what the file holds afterwards, "" = nothing
        QTest::newRow("nothing") << "" << "" << QByteArray();
        QTest::newRow("only the temporary file") << "" << "file" << QByteArray("new");
        QTest::newRow("both files") << "file" << "file" << QByteArray("old");
        QTest::newRow("temporary folder") << "file" << "folder" << QByteArray("old");
        QTest::newRow("folder on the name") << "folder" << "" << QByteArray();
        QTest::newRow("folder and temporary file") << "folder" << "file" << QByteArray("new");
    }
    void prepareSave() {
        QFETCH(QString, fileIs);
        QFETCH(QString, tempIs);
        QFETCH(QByteArray, expected);
        TempProgram program;
        const QString path = program.app().paths.screenFile[0];
        const QString temp = TempPathOf(path);
        QVERIFY(QDir().mkpath(program.app().paths.screenFolder[0]));
        auto make = [](const QString& p, const QString& what, const QByteArray& content) {
            if (what == "file") QVERIFY(WriteAll(p, content));
            if (what == "folder") {
                QVERIFY(QDir().mkpath(p + "/sub"));
                QVERIFY(WriteAll(p + "/sub/f", "x"));
            }
        };
        make(path, fileIs, "old");
        make(temp, tempIs, "new");
        QCOMPARE(PrepareSave(path, program.app().paths.screenFolder[0]), 0);
        QVERIFY(!QFileInfo::exists(temp));
        QCOMPARE(QFileInfo::exists(path), !expected.isEmpty());
        if (!expected.isEmpty()) QCOMPARE(ReadAll(path), expected);
    }

    void onlyTheTemporaryFileIsLoadedAndSettled() {
        TempProgram program;
        MessageResponder none;
        SettingsFile file{program.app().paths.soundFile};
        QVERIFY(file.Save(Custom(2)));
        QVERIFY(QFile::rename(file.path, TempPathOf(file.path)));
        QVERIFY(file.Load());
        QCOMPARE(file.value.mode, 2);
        QVERIFY(file.Save(Custom(3)));
        QVERIFY(!QFileInfo::exists(TempPathOf(file.path)));
        QVERIFY(file.Load());
        QCOMPARE(file.value.mode, 3);
    }

    void foldersAreMadeAndSquattersReplaced() {
        TempProgram program;
        MessageResponder none;
        const ProgramPaths& paths = program.app().paths;
        QVERIFY(QDir().mkpath(paths.data));
        QVERIFY(WriteAll(paths.screenFolder[1], "a file where the folder belongs"));
        SettingsFile file{paths.screenFile[1]};
        QVERIFY(file.Save(Custom(1)));
        QVERIFY(QFileInfo(paths.screenFolder[1]).isDir());
        QVERIFY(file.Load());
    }

    void openProcedures() {
        TempProgram program;
        const QString folder = program.folder() + "/sub";
        QVERIFY(QDir().mkpath(folder + "/inner"));
        int err = 0;
        QVERIFY(!OpenForRead(folder, &err));  // a folder: no stream, no error
        QCOMPARE(err, 0);
        QVERIFY(!OpenForRead(folder + "/missing", &err));
        QCOMPARE(err, 0);
        QVERIFY(!OpenForRead(folder + "/missing/deeper", &err));
        QCOMPARE(err, 0);
        std::FILE* f = OpenForWrite(folder, &err);  // the folder goes, a file takes its place
        QVERIFY(f);
        std::fclose(f);
        QVERIFY(QFileInfo(folder).isFile());
        QVERIFY(!OpenForWrite(folder + "/under-a-file", &err));
        QCOMPARE(ClassifyFileError(err), FileErrorKind::Other);
        QVERIFY(err != 0);
    }

    // A real failure that root meets too: a name longer than the system allows.
    void systemErrorTextOnWrite() {
        TempProgram program;
        SettingsFile file{program.app().paths.data + "/" + QString(300, u'x') + ".lx8"};
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("写文件失败："));
        QVERIFY(!file.Save(Custom(1)));
        const QString rel = QStringLiteral("Lotix_8x_data/") + QString(300, u'x') + ".lx8t";
        QCOMPARE(messages.last().text,
                 QStringLiteral("写文件失败：\n%1\n\n%2").arg(rel, SystemErrorText(ERROR_FILENAME_EXCED_RANGE)));
        QCOMPARE(messages.last().flags, MB_ICONERROR);
        QCOMPARE(messages.last().width, 0);
    }

    // Every failing step leaves the previous file as it was and no temporary file.
    void failedStepKeepsThePreviousFile_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("code");
        QTest::newRow("write, in use") << int(SaveStep::Write) << 32;
        QTest::newRow("flush, denied") << int(SaveStep::Flush) << 5;
        QTest::newRow("sync, disk full") << int(SaveStep::SyncFile) << 112;
        QTest::newRow("close, lock") << int(SaveStep::Close) << 33;
        QTest::newRow("rename, denied") << int(SaveStep::Rename) << 5;
    }
    void failedStepKeepsThePreviousFile() {
        QFETCH(int, step);
        QFETCH(int, code);
        TempProgram program;
        SettingsFile file{program.app().paths.screenFile[2]};
        {
            MessageResponder none;
            QVERIFY(file.Save(Custom(1)));
        }
        const QByteArray before = ReadAll(file.path);
        SetSaveStepHook([&](SaveStep s) {
            return s == SaveStep(step) ? SaveStepOutcome{SaveStepOutcome::Fail, code} : SaveStepOutcome{};
        });
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("写文件失败："));
        const bool saved = file.Save(Custom(2));
        SetSaveStepHook({});
        QVERIFY(!saved);
        QCOMPARE(ReadAll(file.path), before);
        QVERIFY(!QFileInfo::exists(TempPathOf(file.path)));
        const QString expected = SettingsWriteFailureText(
            QStringLiteral("Lotix_8x_data/界面_播放参选名单/播放参选名单.lx8t"), code, AdviceKind());
        QCOMPARE(messages.last().text, NormalizeMessageText(expected));
        const bool wide = code == 5 && !IsRoot();
        QCOMPARE(expected.contains(QStringLiteral("新复制的软件")), wide);
        QCOMPARE(messages.last().width, wide ? 260 : 0);
    }

    // Once the new file has taken the name, a folder that will not sync does
    // not turn a done save into a reported failure.
    void folderSyncFailureDoesNotUndoTheSave() {
        TempProgram program;
        MessageResponder none;
        SettingsFile file{program.app().paths.windowFile, EnvelopeVariant::B};
        QVERIFY(file.Save(Custom(1)));
        SetSaveStepHook([](SaveStep s) {
            return s == SaveStep::SyncFolder ? SaveStepOutcome{SaveStepOutcome::Fail, 5} : SaveStepOutcome{};
        });
        const bool saved = file.Save(Custom(2));
        SetSaveStepHook({});
        QVERIFY(saved);
        QVERIFY(file.Load());
        QCOMPARE(file.value.mode, 2);
    }
};

QTEST_GUILESS_MAIN(TestEnvelope)
#include "test_envelope.moc"
