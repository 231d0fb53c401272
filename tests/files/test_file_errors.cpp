/*
 * Checks the message side of file errors. ClassifyFileError sorts numeric codes, including those
 * WinCodeFromErrno makes from errno, into kinds, and AdviceKind picks advice from the effective
 * user. The read, settings-write and damaged-file texts are compared character for character for
 * each code and advice. A MessageResponder records what ShowFileReadMessage and
 * ShowFileWriteMessage would show, with the width and flags of each box, and answers every box so
 * none blocks.
 */
#include <QtTest>

#include <unistd.h>

#include "files/file_errors.h"
#include "platform/error_codes.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

// Lets Advice go into QTest data columns.
Q_DECLARE_METATYPE(Advice)

class TestFileErrors : public QObject {
    Q_OBJECT
private slots:
    void classify() {
        QCOMPARE(ClassifyFileError(5), FileErrorKind::AccessDenied);
        QCOMPARE(ClassifyFileError(32), FileErrorKind::InUse);
        QCOMPARE(ClassifyFileError(33), FileErrorKind::InUse);
        // Code 2 gets no kind of its own here and lands in Other.
        QCOMPARE(ClassifyFileError(2), FileErrorKind::Other);
        // Errno values converted by WinCodeFromErrno must reach the same kinds as the numeric
        // codes.
        QCOMPARE(ClassifyFileError(WinCodeFromErrno(EACCES)), FileErrorKind::AccessDenied);
        QCOMPARE(ClassifyFileError(WinCodeFromErrno(EBUSY)), FileErrorKind::InUse);
    }

    void adviceFollowsTheUsersRights() {
        // Root gets no advice, and any other user is told to run as administrator.
        QCOMPARE(AdviceKind(), ::geteuid() == 0 ? Advice::None : Advice::RunAsAdmin);
    }

    // The read and settings-write families: the error and the advice pick the text.
    void families_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<Advice>("advice");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("write");
        // The system's own text for code 5; it is appended whenever no advice is given.
        const QString sys5 = SystemErrorText(5);
        QTest::newRow("denied, run as admin")
            << 5 << Advice::RunAsAdmin
            << QStringLiteral("读文件失败：\nF\n( 拒绝访问 )\n\n您可尝试：\n以管理员身份重新运行  -  用鼠标右键点击软件图标 > 弹出菜单 > 选择以管理员身份运行")
            << QStringLiteral("写文件失败：\nF   (拒绝访问)\n\n(1) 尝试管理员身份重运行  -  用鼠标右键点击软件图标，会弹出菜单，选择 {以管理员身份运行}。\n(2) 或者，新复制软件一份  -  复制软件（文件夹）一份，建议复制到桌面、非系统盘等位置，用新复制的软件抽奖。");
        QTest::newRow("denied, log in as admin")
            << 5 << Advice::LogInAsAdmin
            << QStringLiteral("读文件失败：\nF\n( 拒绝访问 )\n\n您可尝试：\n以管理员身份登录电脑，重新运行软件")
            << QStringLiteral("写文件失败：\nF   (拒绝访问)\n\n您可尝试：\n(1) 以管理员身份登录电脑。\n(2) 或者，新复制软件一份。 复制软件（文件夹）一份，建议复制到桌面、非系统盘等位置，用新复制的软件抽奖。");
        // With Advice::None the access-denied texts drop the bracketed reason and the hints and
        // end with the system text instead.
        QTest::newRow("denied, administrator")
            << 5 << Advice::None << QStringLiteral("读文件失败：\nF\n\n") + sys5
            << QStringLiteral("写文件失败：\nF\n\n") + sys5;
        // The in-use text is the same for read and write, and it shows no administrator hint even
        // though this row passes RunAsAdmin.
        QTest::newRow("in use")
            << 33 << Advice::RunAsAdmin
            << QStringLiteral("读文件失败：\nF\n( 被别的程序占用 )\n\n您可尝试：\n关闭相关程序，或重启下电脑再试")
            << QStringLiteral("写文件失败：\nF\n( 被别的程序占用 )\n\n您可尝试：\n关闭相关程序，或重启下电脑再试");
        // For a code of no known kind the advice is ignored, and the system text follows the path.
        QTest::newRow("other")
            << 112 << Advice::RunAsAdmin << QStringLiteral("读文件失败：\nF\n\n") + SystemErrorText(112)
            << QStringLiteral("写文件失败：\nF\n\n") + SystemErrorText(112);
    }
    void families() {
        QFETCH(int, code);
        QFETCH(Advice, advice);
        QFETCH(QString, read);
        QFETCH(QString, write);
        QCOMPARE(ReadFailureText("F", code, advice), read);
        QCOMPARE(SettingsWriteFailureText("F", code, advice), write);
    }

    // The path is inserted as literal text; if it were used as a format string, %s or %1 inside it
    // would be replaced.
    void pathsWithPercentSignsAreShownAsTheyAre() {
        // The expected text pins the exact colon and the trailing spaces of the damaged-file
        // message.
        QCOMPARE(DamagedFileText("a%s%1.lx8"),
                 QStringLiteral("读文件失败:\na%s%1.lx8\n\n文件内容有错误          "));
        QCOMPARE(ReadFailureText("%s", 112, Advice::None),
                 QStringLiteral("读文件失败：\n%s\n\n") + SystemErrorText(112));
    }

    void relativeToProgramFolder() {
        TempProgram program;
        // The core file path with "t" appended comes back relative to the program folder, with its
        // data and core folder names kept.
        QCOMPARE(RelativeToProgramFolder(program.app().paths.coreFile + "t"),
                 QStringLiteral("Lotix_8x_data/核心/核心数据.lx8t"));
    }

    void wideBoxes() {
        MessageResponder messages;
        // One IDOK for each of the four boxes, so no box waits for input.
        messages.answer(IDOK).answer(IDOK).answer(IDOK).answer(IDOK);
        ShowFileReadMessage(nullptr, ReadFailureText("F", 5, Advice::RunAsAdmin));
        ShowFileReadMessage(nullptr, ReadFailureText("F", 5, Advice::LogInAsAdmin));
        ShowFileWriteMessage(nullptr, SettingsWriteFailureText("F", 5, Advice::LogInAsAdmin));
        ShowFileWriteMessage(nullptr, SettingsWriteFailureText("F", 32, Advice::RunAsAdmin));
        const QList<MessageRequest> r = messages.requests();
        QCOMPARE(r.size(), 4);
        // The run-as-admin read text gets the 230 width, while the log-in read text keeps the
        // default width of 0.
        QCOMPARE(r[0].width, 230);
        QCOMPARE(r[1].width, 0);
        // Read boxes are raised with error icon, foreground and topmost.
        QCOMPARE(r[0].flags, MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
        // The log-in write text gets a 260 width, and the in-use write box below keeps the default
        // width with the error icon alone.
        QCOMPARE(r[2].width, 260);
        QCOMPARE(r[3].width, 0);
        QCOMPARE(r[3].flags, MB_ICONERROR);
    }
};

QTEST_GUILESS_MAIN(TestFileErrors)
#include "test_file_errors.moc"
