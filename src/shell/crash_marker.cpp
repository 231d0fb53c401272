#include "shell/crash_marker.h"

#include <QFile>

QString CrashMessage(unsigned code) {
    return QStringLiteral("软件遇到严重错误，需要关闭。\n\n错误代码：0x%1\n\n已保存的数据不受影响，重新打开软件即可继续。")
        .arg(code, 8, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QStringLiteral("0X"), QStringLiteral("0x"));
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
    file.remove();
    bool ok = false;
    const unsigned code = text.startsWith("0x") ? text.mid(2).toUInt(&ok, 16) : 0;
    return ok ? code : 0;
}
