// A program folder the user may not write to (an install owned by root):
// start-up says so and ends instead of running draws it could not save.
#include <sys/stat.h>
#include <unistd.h>

#include <QtTest>

#include "model/application.h"
#include "shell/stage_window_ui.h"
#include "shell/startup_ui.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

namespace {
void SetMode(const QString& path, mode_t mode) { QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0); }

// A data folder that is not ours: a link to the root folder.
void LinkDataToRoot(const QString& programFolder) {
    QCOMPARE(::symlink("/", QFile::encodeName(programFolder + "/Lotix_8x_data").constData()), 0);
}
bool Root() { return geteuid() == 0; }
}  // namespace

class TestReadOnlyInstall : public QObject {
    Q_OBJECT
  private slots:
    void writableFolders() {
        QTemporaryDir dir;
        QCOMPARE(UnwritableDataFolder(dir.path()), QString());  // no data folder yet
        QVERIFY(QDir(dir.path()).mkpath("Lotix_8x_data/核心"));
        QCOMPARE(UnwritableDataFolder(dir.path()), QString());
    }

    // Our own folder with its write bit taken away is given back, as every save would.
    void ownFolderIsRepaired() {
        QTemporaryDir dir;
        const QString data = dir.filePath("Lotix_8x_data");
        QVERIFY(QDir().mkdir(data));
        SetMode(data, 0555);
        QCOMPARE(UnwritableDataFolder(dir.path()), QString());
        QVERIFY(QFileInfo(data).isWritable());
    }

    void foldersWeCannotWrite_data() {
        QTest::addColumn<QString>("layout");
        QTest::newRow("read-only program folder, no data yet") << "program";
        QTest::newRow("data folder of another user") << "data";
        QTest::newRow("core folder of another user") << "core";
    }
    void foldersWeCannotWrite() {
        if (Root()) QSKIP("root may write anywhere");
        QFETCH(QString, layout);
        QTemporaryDir dir;
        // Folders of another user, which we may not repair: a system folder,
        // or a link to the root folder standing where ours would be.
        QString program = dir.path(), expected;
        if (layout == "program") {
            program = expected = QStringLiteral("/usr");
        } else if (layout == "data") {
            LinkDataToRoot(dir.path());
            expected = dir.filePath("Lotix_8x_data");
        } else {
            QVERIFY(QDir().mkdir(dir.filePath("Lotix_8x_data")));
            QCOMPARE(::symlink("/", QFile::encodeName(dir.filePath("Lotix_8x_data/核心")).constData()), 0);
            expected = dir.filePath("Lotix_8x_data/核心");
        }
        QCOMPARE(UnwritableDataFolder(program), expected);
    }

    void startUpSaysSoAndEnds() {
        if (Root()) QSKIP("root may write anywhere");
        TempProgram program;
        LinkDataToRoot(program.folder());
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("无法写入数据文件夹"));
        QVERIFY(!StartUp());
        QVERIFY(!MainStage());
        const MessageRequest shown = messages.last();
        QVERIFY(shown.text.contains(program.app().paths.data));
        QVERIFY(shown.text.contains(QStringLiteral("sudo chown -R")));
        QCOMPARE(shown.caption, QStringLiteral("Lotix抽奖软件 8.2"));
        ShutDown();
    }
};

QTEST_MAIN(TestReadOnlyInstall)
#include "test_read_only_install.moc"
