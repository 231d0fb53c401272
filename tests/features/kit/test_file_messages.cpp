/*
 * Checks the wording, box width and showing of file-failure messages. For each error code and
 * advice kind, ReadFailureText and SettingsWriteFailureText must give an exact string, and the
 * same words must come whether they are given a plain path and code or a FileError built by
 * FileErrorFromCode. ReadFailureWidth and WriteFailureWidth ask for a wider box only for the long
 * access-denied advice. The Show functions hand text, width and flags to a MessageResponder, which
 * records each request, so the checks read those records back.
 */
#include <QtTest>

#include <unistd.h>

#include "features/kit/file_messages.h"
#include "files/file_error.h"
#include "platform/error_codes.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

// Lets the Advice enum travel through QVariant, which QTest::addColumn<Advice> and QFETCH need in
// order to use it as a data column.
Q_DECLARE_METATYPE(Advice)

class TestFileMessages : public QObject {
    Q_OBJECT
private slots:

    void adviceFollowsTheUsersRights() {
        // The expected advice follows the effective user id: user 0 gets Advice::None, and any
        // other user gets RunAsAdmin.
        QCOMPARE(AdviceKind(), ::geteuid() == 0 ? Advice::None : Advice::RunAsAdmin);
    }

    // The read and settings-write families: the error and the advice pick the text.
    void families_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<Advice>("advice");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("write");
        // Fetched once because the administrator row uses the platform's own text for code 5 in
        // both the read and the write expectation.
        const QString sys5 = SystemErrorText(5);
        QTest::newRow("denied, run as admin")
            << 5 << Advice::RunAsAdmin
            << QStringLiteral("读文件失败：\nF\n( 拒绝访问 )\n\n您可尝试：\n以管理员身份重新运行  -  用鼠标右键点击软件图标 > 弹出菜单 > 选择以管理员身份运行")
            << QStringLiteral("写文件失败：\nF   (拒绝访问)\n\n(1) 尝试管理员身份重运行  -  用鼠标右键点击软件图标，会弹出菜单，选择 {以管理员身份运行}。\n(2) 或者，新复制软件一份  -  复制软件（文件夹）一份，建议复制到桌面、非系统盘等位置，用新复制的软件抽奖。");
        QTest::newRow("denied, log in as admin")
            << 5 << Advice::LogInAsAdmin
            << QStringLiteral("读文件失败：\nF\n( 拒绝访问 )\n\n您可尝试：\n以管理员身份登录电脑，重新运行软件")
            << QStringLiteral("写文件失败：\nF   (拒绝访问)\n\n您可尝试：\n(1) 以管理员身份登录电脑。\n(2) 或者，新复制软件一份。 复制软件（文件夹）一份，建议复制到桌面、非系统盘等位置，用新复制的软件抽奖。");
        // With Advice::None, access-denied loses its own wording and falls back to the system text
        // after a blank line, the same shape as the "other" row.
        QTest::newRow("denied, administrator")
            << 5 << Advice::None << QStringLiteral("读文件失败：\nF\n\n") + sys5
            << QStringLiteral("写文件失败：\nF\n\n") + sys5;
        // For this code the write text repeats the read text's body word for word; only the first
        // word differs.
        QTest::newRow("in use")
            << 33 << Advice::RunAsAdmin
            << QStringLiteral("读文件失败：\nF\n( 被别的程序占用 )\n\n您可尝试：\n关闭相关程序，或重启下电脑再试")
            << QStringLiteral("写文件失败：\nF\n( 被别的程序占用 )\n\n您可尝试：\n关闭相关程序，或重启下电脑再试");
        // A code with no wording of its own shows the system text for that code after a blank
        // line.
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
        // A typed error is worded the same; the write names the temporary twin.
        QCOMPARE(ReadFailureText(FileErrorFromCode(code, "F"), advice), read);
        // QString::replace works in place and changes every "F", so the expected write text names
        // the path "Ft"; write is not used again afterwards.
        QCOMPARE(SettingsWriteFailureText(FileErrorFromCode(code, "F"), advice), write.replace("F", "Ft"));
    }

    void pathsWithPercentSignsAreShownAsTheyAre() {
        // Both a printf-style %s and a QString::arg-style %1 must come through unchanged, so the
        // path is never treated as a format string.
        QCOMPARE(DamagedFileText("a%s%1.lx8"),
                 QStringLiteral("读文件失败:\na%s%1.lx8\n\n文件内容有错误          "));
        QCOMPARE(ReadFailureText("%s", 112, Advice::None),
                 QStringLiteral("读文件失败：\n%s\n\n") + SystemErrorText(112));
    }

    void relativeToProgramFolder() {
        TempProgram program;
        // The program folder part of the path is dropped, leaving only the part under it, with the
        // appended "t" kept.
        QCOMPARE(RelativeToProgramFolder(program.app().paths.coreFile + "t"),
                 QStringLiteral("Lotix_8x_data/核心/核心数据.lx8t"));
    }

    // The long texts (another way to write access) take the wide box.
    void wideBoxes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<Advice>("advice");
        QTest::addColumn<int>("readWidth");
        QTest::addColumn<int>("writeWidth");
        // A width of 0 means the ordinary box. Only access-denied with advice asks for more: read
        // 230 with RunAsAdmin only, write 260 with either advice kind.
        QTest::newRow("denied, run as admin") << 5 << Advice::RunAsAdmin << 230 << 260;
        QTest::newRow("denied, log in as admin") << 5 << Advice::LogInAsAdmin << 0 << 260;
        QTest::newRow("denied, administrator") << 5 << Advice::None << 0 << 0;
        QTest::newRow("in use") << 32 << Advice::RunAsAdmin << 0 << 0;
        QTest::newRow("disk full") << 112 << Advice::RunAsAdmin << 0 << 0;
    }
    void wideBoxes() {
        QFETCH(int, code);
        QFETCH(Advice, advice);
        QFETCH(int, readWidth);
        QFETCH(int, writeWidth);
        // One typed error feeds both width functions, so a row checks read and write for the same
        // failure.
        const FileError error = FileErrorFromCode(code, "F");
        QCOMPARE(ReadFailureWidth(error, advice), readWidth);
        QCOMPARE(WriteFailureWidth(error, advice), writeWidth);
    }

    // Shown with the user's own advice: the error icon, the read in front.
    void shownFailures() {
        // The advice is taken from the running user, and every expectation below is computed from
        // it, so the test holds whether or not it runs as user 0.
        const Advice advice = AdviceKind();
        const FileError denied = FileErrorFromCode(5, "F");
        MessageResponder messages;
        // Three OK answers are queued, one for each box shown below, and each is matched by a
        // piece of its text.
        messages.answer(IDOK, "读文件失败").answer(IDOK, "写文件失败").answer(IDOK, "无法写入文件");
        ShowFileReadFailure(nullptr, denied);
        ShowSettingsWriteFailure(nullptr, denied);
        ShowCoreWriteFailure(nullptr, 4, denied, CoreMessageLayout::M, "\n\nafter");
        const QList<MessageRequest> r = messages.requests();
        QCOMPARE(r.size(), 3);
        // The Show functions pass the text through NormalizeMessageText before the box, so the
        // expectation does the same.
        QCOMPARE(r[0].text, NormalizeMessageText(ReadFailureText(denied, advice)));
        QCOMPARE(r[0].width, ReadFailureWidth(denied, advice));
        // Only the read box is brought to the foreground and kept on top; the two write boxes
        // carry just the error icon.
        QCOMPARE(r[0].flags, MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
        QCOMPARE(r[1].text, NormalizeMessageText(SettingsWriteFailureText(denied, advice)));
        QCOMPARE(r[1].width, WriteFailureWidth(denied, advice));
        QCOMPARE(r[1].flags, MB_ICONERROR);
        // The caller's tail "\n\nafter" is appended after the core write text.
        QCOMPARE(r[2].text, NormalizeMessageText(CoreWriteFailureText(4, denied, advice, CoreMessageLayout::M) +
                                                 "\n\nafter"));
        // The core write box uses the same width rule as the settings write box.
        QCOMPARE(r[2].width, WriteFailureWidth(denied, advice));
        // A save a test stopped as a crash would is shown to nobody.
        ShowSettingsWriteFailure(nullptr, InterruptedSave("F"));
        ShowCoreWriteFailure(nullptr, 4, InterruptedSave("F"), CoreMessageLayout::M);
        // The count is still 3, so neither call above added a request.
        QCOMPARE(messages.count(), 3);
    }
};

// Runs without a widget application: each box is only recorded by the responder.
QTEST_GUILESS_MAIN(TestFileMessages)
#include "test_file_messages.moc"
