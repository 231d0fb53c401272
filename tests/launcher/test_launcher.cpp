// The launcher: what it says about an incomplete installation, when it starts
// lx82, and the crash message of the last run, told once.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QtTest>

#include "launcher/launcher.h"
#include "model/application.h"
#include "platform/messages.h"
#include "shell/crash_marker.h"
#include "support/message_responder.h"

namespace {

constexpr unsigned kFlags = 0x50010;  // error icon, foreground, topmost

// StandAlone: the launcher looks alone and shows the missing-file box with its hints. Lx82Missing:
// the installation is there without lx82, and the lost-file box shows in the wide size. Started:
// lx82 is started with no box.
enum class Outcome { StandAlone, Lx82Missing, Started };

// "name" is a file, "name/" a folder.
void Plant(const QString& folder, const QStringList& entries) {
    // An entry ending in '/' becomes a folder, made with mkpath; any other entry becomes an empty
    // file.
    for (const QString& entry : entries) {
        if (entry.endsWith(u'/')) {
            QVERIFY(QDir(folder).mkpath(entry));
        } else {
            QFile file(folder + u'/' + entry);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
}

// Every entry of a complete installation: lx82 and its three folders.
QStringList Complete() { return {"lx82", "Lotix_8x_data/", "Lotix_8x_res/", "Lotix_8x_tools/"}; }

// Runs the launcher on a folder, recording what it started.
struct Run {
    QStringList started;
    // The default probe looks at the disk, and tests pass their own to inject errors. LauncherMain
    // must return 0 in every case, including when nothing starts.
    void operator()(const QString& folder, ProbeFunction probe = &ProbePath) {
        LauncherContext context;
        context.programFolder = folder;
        context.probe = std::move(probe);
        // start records the program instead of running it.
        context.start = [this](const QString& program) { started << program; };
        QCOMPARE(LauncherMain(context), 0);
    }
};

void Expect(const MessageResponder& messages, const Run& run, Outcome outcome, const QString& folder) {
    const QString lx82 = folder + QStringLiteral("/lx82");
    switch (outcome) {
    case Outcome::Started:
        // A start shows no box at all and starts lx82 by its full path.
        QCOMPARE(messages.count(), 0);
        QCOMPARE(run.started, QStringList{lx82});
        return;
    case Outcome::StandAlone:
    case Outcome::Lx82Missing: {
        // Otherwise nothing starts and exactly one box appears, with no owner, the program caption
        // and kFlags.
        QCOMPARE(run.started, QStringList{});
        QCOMPARE(messages.count(), 1);
        const MessageRequest shown = messages.last();
        QCOMPARE(shown.caption, QStringLiteral("Lotix抽奖软件 8.2"));
        QCOMPARE(shown.flags, kFlags);
        QCOMPARE(shown.owner, nullptr);
        if (outcome == Outcome::StandAlone) {
            QCOMPARE(shown.text, QStringLiteral("文件缺失：\n") + lx82 +
                                     QStringLiteral("\n\n1. 压缩包中吗 ?  请先完整解压\n2. 移动软件吗 ?  需复制整个软件文件夹\n"
                                                    "3. 放到桌面吗 ?  官网->帮助->创建桌面快捷方式"));
            QCOMPARE(shown.width, 0);
        } else {
            QCOMPARE(shown.text, QStringLiteral("文件丢失：\n") + lx82 +
                                     QStringLiteral("\n( 常见原因：杀毒乱删 / 用户误删 )\n\n您可：\n"
                                                    "官网下载软件 8.2 版，临时解压后，找到丢失的文件，复制回来"));
            QCOMPARE(shown.width, 230);  // the wide box
        }
        return;
    }
    }
}

}  // namespace

Q_DECLARE_METATYPE(Outcome)

class TestLauncher : public QObject {
    Q_OBJECT
  private slots:
    void installation_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("alone in an empty folder") << QStringList{} << Outcome::StandAlone;
        QTest::newRow("only the resource folder") << QStringList{"Lotix_8x_res/"} << Outcome::Lx82Missing;
        QTest::newRow("everything there") << Complete() << Outcome::Started;
        // Each entry of a complete installation is left out in turn.
        for (const QString& entry : Complete()) {
            QStringList rest = Complete();
            rest.removeOne(entry);
            // Only lx82 stops the start; the folders only tell a lone launcher apart.
            QTest::addRow("without %s", qPrintable(entry))
                << rest << (entry == "lx82" ? Outcome::Lx82Missing : Outcome::Started);
        }
        QTest::newRow("lx82 alone") << QStringList{"lx82"} << Outcome::Started;
        // lx82 must be a file; a folder with that name counts as missing.
        QTest::newRow("a folder named lx82") << QStringList{"lx82/", "Lotix_8x_data/", "Lotix_8x_res/", "Lotix_8x_tools/"}
                                             << Outcome::Lx82Missing;
        QTest::newRow("a folder named lx82, nothing else") << QStringList{"lx82/"} << Outcome::StandAlone;
        // Files named like the folders do not count, so the launcher looks alone.
        QTest::newRow("files named like the folders")
            << QStringList{"Lotix_8x_data", "Lotix_8x_res", "Lotix_8x_tools"} << Outcome::StandAlone;
        // Neither lx82.exe nor a folder named data stands in for lx82.
        QTest::newRow("unrelated files only") << QStringList{"readme.txt", "lx82.exe", "data/"} << Outcome::StandAlone;
    }
    void installation() {
        QFETCH(QStringList, entries);
        QFETCH(Outcome, outcome);
        QTemporaryDir dir;
        Plant(dir.path(), entries);
        MessageResponder messages(MessageResponder::AnswerDefault);
        Run run;
        run(dir.path());
        Expect(messages, run, outcome, dir.path());
    }

    // An existence test that fails but for "not found" counts the item as
    // there: injected errors, since root's rights hide access denied.
    void failedTestCountsAsPresent_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<Outcome>("outcome");
        // A probe error other than not-found counts as present: with EACCES or EIO on lx82, the
        // launcher starts it even in an empty folder.
        QTest::newRow("lx82 access denied") << "lx82" << EACCES << QStringList{} << Outcome::Started;
        QTest::newRow("lx82 I/O error") << "lx82" << EIO << QStringList{} << Outcome::Started;
        // A failing folder probe makes the installation look present, but lx82 is really absent.
        QTest::newRow("a folder access denied, lx82 missing")
            << "Lotix_8x_tools" << EACCES << QStringList{} << Outcome::Lx82Missing;
        QTest::newRow("lx82 not found") << "lx82" << ENOENT << QStringList{} << Outcome::StandAlone;
        // ENOTDIR counts as not found, like ENOENT; the folders exist, so this is Lx82Missing.
        QTest::newRow("lx82 path not found") << "lx82" << ENOTDIR << Complete() << Outcome::Lx82Missing;
    }
    void failedTestCountsAsPresent() {
        QFETCH(QString, failing);
        QFETCH(int, error);
        QFETCH(QStringList, entries);
        QFETCH(Outcome, outcome);
        QTemporaryDir dir;
        Plant(dir.path(), entries);
        MessageResponder messages(MessageResponder::AnswerDefault);
        Run run;
        run(dir.path(), [&](const QString& path) {
            // Only the entry with the given file name gets the injected error; everything else is
            // probed on disk.
            return QFileInfo(path).fileName() == failing ? Probe{error, false} : ProbePath(path);
        });
        Expect(messages, run, outcome, dir.path());
    }

    // The same through the system: a link that loops cannot be tested for
    // existence (ELOOP), and a folder we may not search denies access.
    void realFailedTestCountsAsPresent() {
        QTemporaryDir dir;
        // The link points to itself, so probing it fails with ELOOP, which counts as present.
        QCOMPARE(::symlink("lx82", QFile::encodeName(dir.filePath("lx82")).constData()), 0);
        QCOMPARE(ProbePath(dir.filePath("lx82")).error, ELOOP);
        MessageResponder messages(MessageResponder::AnswerDefault);
        Run run;
        run(dir.path());
        Expect(messages, run, Outcome::Started, dir.path());
    }
    void unsearchableFolderCountsAsPresent() {
        if (geteuid() == 0) QSKIP("root may search any folder");
        QTemporaryDir dir;
        const QString folder = dir.filePath("程序");
        QVERIFY(QDir().mkdir(folder));
        // Mode 0 takes away the right to search the folder, so every probe inside fails with
        // access denied.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0), 0);
        MessageResponder messages(MessageResponder::AnswerDefault);
        Run run;
        run(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        Expect(messages, run, Outcome::Started, folder);
    }

    // The marker the crash guard leaves beside the data: the launcher tells it
    // before lx82 starts and removes it, so lx82 finds nothing to tell.
    void crashMarkerToldOnce() {
        QTemporaryDir dir;
        Plant(dir.path(), Complete());
        const QString marker = CrashMarkerPath(BuildPaths(dir.path()).data);
        QFile file(marker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The marker holds a crash code in hex followed by a newline.
        file.write("0xC0000005\n");
        file.close();
        {
            MessageResponder messages;
            messages.answer(IDOK, QStringLiteral("错误代码：0xC0000005"));
            Run run;
            run(dir.path());
            // The box text must be what CrashMessage builds from the code read back from the
            // marker.
            QCOMPARE(messages.last().text, CrashMessage(0xC0000005u));
            QCOMPARE(messages.last().caption, QStringLiteral("Lotix抽奖软件 8.2"));
            QCOMPARE(messages.last().flags, kFlags);
            QCOMPARE(run.started, QStringList{dir.path() + "/lx82"});
        }
        // The launcher removes the marker after telling it, so TakeCrashMarker then finds nothing.
        QVERIFY(!QFile::exists(marker));
        QVERIFY(!TakeCrashMarker(marker));  // what lx82's start-up asks
        // A default-built responder fails on any box, so a second crash report would fail here.
        MessageResponder again;  // strict: any message fails
        Run second;
        second(dir.path());
        QCOMPARE(second.started.size(), 1);
    }
    // A launcher that starts nothing leaves the marker for lx82's own start.
    void crashMarkerKeptWhenNothingStarts() {
        QTemporaryDir dir;
        // Only the data folder: the launcher reports lx82 lost, starts nothing and leaves the
        // marker in place.
        Plant(dir.path(), {"Lotix_8x_data/"});
        const QString marker = CrashMarkerPath(BuildPaths(dir.path()).data);
        QFile file(marker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        MessageResponder messages(MessageResponder::AnswerDefault);
        Run run;
        run(dir.path());
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().text.startsWith(QStringLiteral("文件丢失")));
        QVERIFY(QFile::exists(marker));
    }
};

QTEST_MAIN(TestLauncher)
#include "test_launcher.moc"
