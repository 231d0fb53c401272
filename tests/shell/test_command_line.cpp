// The command line is answered before any window: help, version and the
// record check on the terminal, unknown options refused, Qt's own passed on.
#include <QtTest>

#include "shell/command_line.h"

using Action = CommandLine::Action;
// Registers the enum so that a QTest data column can hold it.
Q_DECLARE_METATYPE(Action)

class TestCommandLine : public QObject {
    Q_OBJECT
  private slots:
    void actions_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("detail");  // the refused argument, or the first argument of --verify
        QTest::newRow("nothing") << QStringList{} << Action::RunStage << "";
        QTest::newRow("help") << QStringList{"--help"} << Action::Help << "";
        QTest::newRow("short help") << QStringList{"-h"} << Action::Help << "";
        QTest::newRow("version") << QStringList{"--version"} << Action::Version << "";
        QTest::newRow("verify") << QStringList{"--verify", "r.jsonl", "--core", "c.lx8"} << Action::Verify << "r.jsonl";
        // A Qt option is skipped together with its value, so --verify is still found after it.
        QTest::newRow("verify after a Qt option") << QStringList{"-platform", "offscreen", "--verify", "r"} << Action::Verify << "r";
        QTest::newRow("Qt platform") << QStringList{"-platform", "offscreen"} << Action::RunStage << "";
        // The inline --name=value form of a Qt option passes just as the separate-argument form
        // does.
        QTest::newRow("Qt platform, inline") << QStringList{"--platform=xcb"} << Action::RunStage << "";
        QTest::newRow("Qt flag") << QStringList{"-reverse"} << Action::RunStage << "";
        // A Qt option that needs a value but has none is refused rather than passed on to Qt.
        QTest::newRow("Qt option without its value") << QStringList{"-platform"} << Action::Refuse << "-platform";
        QTest::newRow("unknown option") << QStringList{"--fullscreen"} << Action::Refuse << "--fullscreen";
        QTest::newRow("unknown short option") << QStringList{"-x"} << Action::Refuse << "-x";
        // A plain argument is not taken as a file, so anything that is not a known option is
        // refused.
        QTest::newRow("stray argument") << QStringList{"名单.txt"} << Action::Refuse << "名单.txt";
        // A Qt flag that takes no value is refused when it is given one with "=".
        QTest::newRow("flag with a value") << QStringList{"-reverse=1"} << Action::Refuse << "-reverse=1";
    }
    void actions() {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, detail);
        const CommandLine line = ReadCommandLine(arguments);
        QCOMPARE(line.action, action);
        // problem and verifyArguments are checked only for the actions that fill them. value(0)
        // gives an empty string on an empty list instead of failing.
        if (action == Action::Refuse) QCOMPARE(line.problem, detail);
        if (action == Action::Verify) QCOMPARE(line.verifyArguments.value(0), detail);
    }

    void textsNameTheProgramAndTheOptions() {
        // The help must use the program name it is given and mention every option and the data
        // folder. Each word is decoded from UTF-8 before it is searched for.
        const QString help = CommandLineHelp("lotix");
        for (const char* word : {"用法：lotix", "--verify", "--help", "--version", "~/.local/share/lotix"})
            QVERIFY2(help.contains(QString::fromUtf8(word)), word);
        QVERIFY(CommandLineVersion().contains("8.2"));
        // A refusal quotes the rejected argument in curly quotes and points to the given program
        // name's --help.
        QVERIFY(CommandLineRefusal("lx82", "--x").contains("“--x”"));
        QVERIFY(CommandLineRefusal("lx82", "--x").contains("lx82 --help"));
    }

    void displayIsLookedForWhereQtLooks() {
        // Saves and clears the three variables Qt looks at, so the machine's own display does not
        // decide the outcome. isNull tells an unset variable from an empty one when restoring.
        const QByteArray saved[] = {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")};
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) qunsetenv(name);
        QVERIFY(!HasDisplay({}));
        // A -platform argument counts as a display even with a bare environment, since Qt would
        // use it.
        QVERIFY(HasDisplay({"-platform", "offscreen"}));
        qputenv("WAYLAND_DISPLAY", "wayland-0");
        QVERIFY(HasDisplay({}));
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("DISPLAY", ":0");
        QVERIFY(HasDisplay({}));
        int i = 0;
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
            if (saved[i].isNull()) qunsetenv(name); else qputenv(name, saved[i]);
            ++i;
        }
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
