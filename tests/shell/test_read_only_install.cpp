// A program folder the user may not write to (an install owned by root, or
// one marked as a package install): each user's data live in their own home,
// filled from the shipped defaults. A data folder the user cannot write:
// start-up says so and ends instead of running draws it could not save.
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QtTest>

#include "files/data_folder.h"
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
        if (layout == "data") {
            LinkDataToRoot(dir.path());
            expected = dir.filePath("Lotix_8x_data");
        } else {
            QVERIFY(QDir().mkdir(dir.filePath("Lotix_8x_data")));
            QCOMPARE(::symlink("/", QFile::encodeName(dir.filePath("Lotix_8x_data/核心")).constData()), 0);
            expected = dir.filePath("Lotix_8x_data/核心");
        }
        QCOMPARE(UnwritableDataFolder(program), expected);
    }

    // Which folder holds the data, by what the program folder is.
    void dataFolderChoice_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("perUser");
        QTest::newRow("portable folder") << "temp" << false << false;
        QTest::newRow("package install marked") << "temp" << true << true;
        QTest::newRow("system folder of another user") << "/usr" << false << !Root();
    }
    void dataFolderChoice() {
        QFETCH(QString, program);
        QFETCH(bool, marked);
        QFETCH(bool, perUser);
        QTemporaryDir dir, home;
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        if (program == "temp") program = dir.path();
        if (marked) QVERIFY(QFile(dir.filePath(kPerUserDataMarker)).open(QIODevice::WriteOnly));
        const DataFolderChoice choice = ChooseDataFolder(program);
        QCOMPARE(choice.perUser, perUser);
        QCOMPARE(choice.home, perUser ? home.path() + "/lotix" : QDir::cleanPath(program));
        const Application app(program);
        QCOMPARE(app.paths.data, choice.home + "/Lotix_8x_data");
        QCOMPARE(app.paths.coreFile, choice.home + "/Lotix_8x_data/核心/核心数据.lx8");
        QCOMPARE(app.paths.perUserData, perUser);
        qunsetenv("XDG_DATA_HOME");
    }

    // An installed program started by two users: each gets the shipped
    // defaults in a data folder of their own that only they can read, and the
    // program folder is never written.
    void installedProgramKeepsEachUsersData() {
        QTemporaryDir install, homes;
        QVERIFY(QDir(install.path()).mkpath("Lotix_8x_data/音效/停止音效"));
        QFile shipped(install.filePath("Lotix_8x_data/音效/停止音效/stop.wav"));
        QVERIFY(shipped.open(QIODevice::WriteOnly));
        shipped.write("RIFF-shipped");
        shipped.close();
        QVERIFY(QFile(install.filePath(kPerUserDataMarker)).open(QIODevice::WriteOnly));
        const auto listing = [](const QString& folder) {
            QStringList all;
            QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) all << it.next() + "@" + QString::number(QFileInfo(it.filePath()).lastModified().toMSecsSinceEpoch());
            all.sort();
            return all;
        };
        const QStringList before = listing(install.path());
        for (const QString user : {"ann", "bo"}) {
            const QString home = homes.filePath(user);
            qputenv("XDG_DATA_HOME", home.toUtf8());
            {
                Application app(install.path());
                ScopedApp scoped(&app);
                MessageResponder messages;
                QVERIFY(StartUp());
                QVERIFY(MainStage());
                QCOMPARE(messages.count(), 0);
                ShutDown();
            }
            const QString data = home + "/lotix/Lotix_8x_data";
            QFile copy(data + "/音效/停止音效/stop.wav");
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), QByteArray("RIFF-shipped"));
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(home + "/lotix").constData(), &st), 0);
            QCOMPARE(st.st_mode & 0777, 0700u);
            QCOMPARE(::stat(QFile::encodeName(data).constData(), &st), 0);
            QCOMPARE(st.st_mode & 077, 0u);
            QVERIFY(!QFileInfo::exists(data + ".new"));
        }
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(listing(install.path()), before);
    }

    // A home where the data folder cannot be made: said, and no start.
    void perUserDataThatCannotBeMade() {
        QTemporaryDir install, homes;
        QVERIFY(QFile(install.filePath(kPerUserDataMarker)).open(QIODevice::WriteOnly));
        QFile squatter(homes.filePath("lotix"));  // a file where the folder would go
        QVERIFY(squatter.open(QIODevice::WriteOnly));
        squatter.close();
        qputenv("XDG_DATA_HOME", homes.path().toUtf8());
        {
            Application app(install.path());
            ScopedApp scoped(&app);
            MessageResponder messages;
            messages.answer(IDOK, QStringLiteral("无法创建数据文件夹"));
            QVERIFY(!StartUp());
            QVERIFY(!MainStage());
            QVERIFY(messages.last().text.contains(homes.filePath("lotix")));
            ShutDown();
        }
        qunsetenv("XDG_DATA_HOME");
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
