/*
 * Turns the arguments after the program name into one action before Qt starts, and formats the
 * texts printed for help, version, refusal and a missing display. ReadCommandLine scans the
 * arguments left to right and stops at the first one that settles the action, so nothing after
 * --help, --version or --verify is checked. Qt's own options are stepped over, together with their
 * value. HasDisplay reads the environment and looks for a platform option using the same
 * OptionName parsing, so it can be asked before any window exists.
 */
#include "shell/command_line.h"

#include <QSet>

#ifndef LOTIX_VERSION
// Fallback version when the build does not define one; both the help text and the version text use
// it.
#define LOTIX_VERSION "8.2"
#endif

namespace {

// Qt's own options (QGuiApplication and the xcb platform), with or without a
// value after them; Qt takes them off the command line itself.
const QSet<QString> kQtOptionsWithValue = {
    QStringLiteral("platform"),   QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),     QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowtitle"),
    QStringLiteral("qwindowicon"), QStringLiteral("style"),             QStringLiteral("stylesheet"),
    QStringLiteral("session"),    QStringLiteral("display"),            QStringLiteral("name"),
    QStringLiteral("geometry"),   QStringLiteral("title"),              QStringLiteral("visual"),
};
// Options that take no value; given with "=value" they match neither set and are refused.
const QSet<QString> kQtFlags = {
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
    QStringLiteral("dograb"),  QStringLiteral("sync"),
};

// "-platform", "--platform" and "-platform=offscreen" all name "platform".
QString OptionName(const QString& argument, bool* hasInlineValue) {
    // One or two leading dashes are dropped, and the rest up to any '=' is the name. Example:
    // "--platform=offscreen" loses "--", finds '=' at index 8 and yields "platform" with
    // hasInlineValue set to true.
    QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(u'=');
    *hasInlineValue = equals >= 0;
    if (equals >= 0) name.truncate(equals);
    return name;
}

}  // namespace

CommandLine ReadCommandLine(const QStringList& arguments) {
    CommandLine line;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (a == QStringLiteral("--version")) {
            line.action = CommandLine::Action::Version;
            return line;
        }
        if (a == QStringLiteral("--verify")) {
            line.action = CommandLine::Action::Verify;
            // Everything after --verify goes to the verifier unchecked here, even words that look
            // like help or Qt options.
            line.verifyArguments = arguments.mid(i + 1);
            return line;
        }
        bool inlineValue = false;
        // Only arguments that start with '-' and are longer than one character are parsed.
        // Anything else, such as a bare "-" or a plain word, gets an empty name that matches no
        // set and is refused below.
        const QString name = a.startsWith(u'-') && a.size() > 1 ? OptionName(a, &inlineValue) : QString();
        if (kQtFlags.contains(name) && !inlineValue) continue;
        if (kQtOptionsWithValue.contains(name)) {
            if (!inlineValue) {
                // A value option given as the last argument has nothing to take, so it is refused,
                // with that option reported as the problem.
                if (i + 1 >= arguments.size()) {
                    line.action = CommandLine::Action::Refuse;
                    line.problem = a;
                    return line;
                }
                // Skips the separate value, so "-platform offscreen" consumes both entries.
                ++i;
            }
            continue;
        }
        line.action = CommandLine::Action::Refuse;
        line.problem = a;
        return line;
    }
    // No arguments, or only Qt options, leave the default RunStage.
    return line;
}

QString CommandLineHelp(const QString& program) {
    return QStringLiteral(
               "用法：%1 [选项]\n"
               "Lotix抽奖软件 %2：现场活动抽奖。不带选项时打开抽奖舞台（全屏）。\n"
               "\n"
               "  --verify 记录 [--core 核心数据.lx8] [--export 全部奖项.txt|全部奖项.xlsx]\n"
               "                 检查抽奖记录（核心文件夹中的 抽奖记录_*.jsonl）：哈希链、种子与承诺、\n"
               "                 每一批中奖者重新计算；可同时核对核心数据文件和导出的结果。\n"
               "                 不打开窗口，最后一行是结论；退出码 0 = 通过，1 = 未通过，2 = 用法错误。\n"
               "  --help, -h     显示本帮助并退出\n"
               "  --version      显示版本并退出\n"
               "\n"
               "数据文件夹：程序文件夹可写时（便携版）在程序旁边的 Lotix_8x_data；\n"
               "安装版在每个用户自己的 $XDG_DATA_HOME/lotix/Lotix_8x_data\n"
               "（默认 ~/.local/share/lotix/Lotix_8x_data），首次启动时从安装的默认设置复制。\n"
               "\n"
               "退出码：0 = 正常结束；1 = 拒绝启动（已在运行、数据文件夹不可写、没有显示器）；\n"
               "2 = 用法错误。\n")
        .arg(program, QStringLiteral(LOTIX_VERSION));
}

QString CommandLineVersion() { return QStringLiteral("Lotix抽奖软件 %1\n").arg(QStringLiteral(LOTIX_VERSION)); }

QString CommandLineRefusal(const QString& program, const QString& problem) {
    return QStringLiteral("%1：无法识别的选项或参数“%2”\n请用“%1 --help”查看用法。\n").arg(program, problem);
}

bool HasDisplay(const QStringList& arguments) {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(name)) return true;
    // Matches -platform in any of its forms, with or without a value; only the name is compared.
    for (const QString& a : arguments) {
        bool inlineValue = false;
        if (a.startsWith(u'-') && OptionName(a, &inlineValue) == QStringLiteral("platform")) return true;
    }
    return false;
}

QString NoDisplayText(const QString& program) {
    return QStringLiteral("%1：没有可用的显示器（DISPLAY 和 WAYLAND_DISPLAY 都没有设置），无法打开抽奖舞台。\n")
        .arg(program);
}
