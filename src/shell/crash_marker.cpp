/*
 * Maps fatal signals to exception-style codes, formats the crash texts the operator sees, and
 * reads the one-line marker file that a crash leaves in the data folder. TakeCrashMarker deletes
 * the file as it reads it, so a crash is reported only by the first start that finds the marker.
 */
#include "shell/crash_marker.h"

#include <QFile>

#include "shell/restart_policy.h"

namespace {
QString CodeText(unsigned code) {
    // Eight upper-case hex digits after a lower-case "0x" prefix, because the prefix is added
    // after toUpper; code 0xc0000005 becomes "0xC0000005".
    return QStringLiteral("0x") + QStringLiteral("%1").arg(code, 8, 16, QLatin1Char('0')).toUpper();
}
}  // namespace

bool IsCrashGuardSignal(int signal) {
    for (int caught : kCrashGuardSignals)
        if (signal == caught) return true;
    return false;
}

unsigned CrashCodeForSignal(int signal) {
    switch (signal) {
        case SIGSEGV: return 0xC0000005u;  // access violation
        case SIGFPE: return 0xC0000094u;   // integer divide by zero
        case SIGILL: return 0xC000001Du;   // illegal instruction
        case SIGBUS: return 0xC0000006u;   // in-page error
        case SIGABRT: return 0xC0000409u;  // fail-fast
        // Any other signal keeps its number in the low bits; signal number 15, for example, gives
        // 0xC000000F.
        default: return 0xC0000000u | static_cast<unsigned>(signal);
    }
}

QString CrashMessage(unsigned code) {
    return QStringLiteral("软件遇到严重错误，需要关闭。\n\n错误代码：%1\n\n已保存的数据不受影响，重新打开软件即可继续。")
        .arg(CodeText(code));
}

QString RestartedAfterCrashText(unsigned code, bool batchLost) {
    return QStringLiteral("软件刚才遇到严重错误，已自动重新打开。\n\n错误代码：%1\n\n%2")
        .arg(CodeText(code), batchLost ? QStringLiteral("出错时屏幕上的那一批中奖者还没有保存，不算中奖，请重新抽取。\n"
                                                        "之前抽取的结果都已保存，可以继续抽奖。")
                                       : QStringLiteral("已抽取的结果都已保存，可以继续抽奖。"));
}

// The time window is shown in whole seconds, truncated by the integer division.
QString CrashLoopText(unsigned code) {
    return QStringLiteral("软件在 %1 秒内连续 %2 次遇到严重错误，已停止自动重新打开，以免反复闪退。\n\n"
                          "错误代码：%3\n\n已保存的数据不受影响。请重新打开软件；若仍然出错，请联系技术支持。")
        .arg(kCrashLoopWindowMs / 1000)
        .arg(kCrashLoopCount)
        .arg(CodeText(code));
}

QString CrashMarkerPath(const QString& dataFolder) {
    return dataFolder + QStringLiteral("/崩溃代码.txt");
}

std::optional<unsigned> TakeCrashMarker(const QString& path) {
    QFile file(path);
    if (!file.exists()) return std::nullopt;
    QByteArray text;
    if (file.open(QIODevice::ReadOnly)) text = file.read(64).trimmed();
    file.close();
    // The file is removed even when it could not be opened or parsed, so a bad marker is not
    // reported a second time.
    file.remove();
    bool ok = false;
    // At most 64 bytes are read. Text without the "0x" prefix, or with characters that are not hex
    // digits, leaves ok false and yields a present value of 0.
    const unsigned code = text.startsWith("0x") ? text.mid(2).toUInt(&ok, 16) : 0;
    return ok ? code : 0;
}
