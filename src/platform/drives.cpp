#include "platform/drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// Mount points in mountinfo escape space, tab, newline and backslash as \ooo.
QString UnescapeMountPath(const QString& s) {
    auto octal = [](QChar c) { return c >= u'0' && c <= u'7'; };
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 3 < s.size() && octal(s[i + 1]) && octal(s[i + 2]) && octal(s[i + 3])) {
            out += QChar(s.mid(i + 1, 3).toInt(nullptr, 8));
            i += 3;
            continue;
        }
        out += s[i];
    }
    return out;
}

bool UnderMount(const QString& path, const QString& mount) {
    if (mount == u"/") return true;
    return path == mount || path.startsWith(mount + u'/');
}

QString ReadTrimmed(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll()).trimmed();
}

}  // namespace

bool IsOnRemovableDriveIn(const QString& path, const QString& mountInfo, const QString& sysRoot) {
    QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());

    // The last mount listed on the longest matching mount point is the one in effect.
    QString device;
    qsizetype bestLength = -1;
    for (const QString& line : mountInfo.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u' ');
        if (fields.size() < 5) continue;
        const QString mount = UnescapeMountPath(fields[4]);
        if (!UnderMount(target, mount) || mount.size() < bestLength) continue;
        bestLength = mount.size();
        device = fields[2];  // major:minor
    }
    if (device.isEmpty()) return false;

    // /sys/dev/block/M:m points at the device, or at a partition inside it.
    QString node = QFileInfo(sysRoot + QStringLiteral("/dev/block/") + device).canonicalFilePath();
    if (node.isEmpty()) return false;  // no block device (tmpfs, overlay, network)
    if (QFileInfo::exists(node + QStringLiteral("/partition"))) node = QFileInfo(node).path();
    return ReadTrimmed(node + QStringLiteral("/removable")) == u"1";
}

bool IsOnRemovableDrive(const QString& path) {
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    return IsOnRemovableDriveIn(path, QString::fromUtf8(f.readAll()), QStringLiteral("/sys"));
}
