/*
 * Hands files, folders and web addresses to the desktop. Both entry points first run the hook the
 * stage window installs. They then pass the URL either to a replacement opener or to the desktop.
 * ExternalUrl decides whether a target is an address or a local path.
 */
#include "platform/open_external_ui.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
BeforeOpenExternalHook beforeOpenHook = nullptr;

UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}
}  // namespace

BeforeOpenExternalHook SetBeforeOpenExternalHook(BeforeOpenExternalHook hook) {
    return std::exchange(beforeOpenHook, hook);
}

UrlOpener SetUrlOpener(UrlOpener opener) { return std::exchange(Opener(), std::move(opener)); }

QUrl ExternalUrl(const QString& target, const QString& folder) {
    // A Windows-style or local path is a file; anything with a scheme is an address.
    const QUrl asUrl(target);
    // A one-letter scheme is a drive letter, so a path like C:\data\a.txt is treated as a file
    // rather than an address.
    const bool hasScheme = asUrl.isValid() && asUrl.scheme().size() > 1;
    if (hasScheme) return asUrl;
    if (target.startsWith(QLatin1String("www."))) return QUrl(QStringLiteral("http://") + target);
    QString path = QDir::fromNativeSeparators(target);
    if (QFileInfo(path).isRelative() && !folder.isEmpty()) path = QDir(folder).filePath(path);
    // A path that is still relative, because folder was empty, is resolved against the current
    // directory by absoluteFilePath.
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

bool OpenExternal(const QString& verb, const QString& target, const QString& parameters,
                  const QString& folder) {
    Q_UNUSED(verb);
    Q_UNUSED(parameters);
    // An empty target returns before the hook runs, so the hook never runs for it.
    if (target.isEmpty()) return false;
    if (beforeOpenHook) beforeOpenHook();
    const QUrl url = ExternalUrl(target, folder);
    if (Opener()) return Opener()(url);
    return QDesktopServices::openUrl(url);
}

bool RevealFile(const QString& path) {
    if (beforeOpenHook) beforeOpenHook();
    const QFileInfo info(path);
    const QUrl folder = QUrl::fromLocalFile(info.absolutePath());
    if (Opener()) return Opener()(folder);
    const QString dbusSend = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
    if (!dbusSend.isEmpty() && info.exists()) {
        const QStringList args{QStringLiteral("--session"),
                               QStringLiteral("--dest=org.freedesktop.FileManager1"),
                               QStringLiteral("--type=method_call"),
                               QStringLiteral("/org/freedesktop/FileManager1"),
                               QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                               QStringLiteral("array:string:") + QUrl::fromLocalFile(info.absoluteFilePath()).toString(),
                               QStringLiteral("string:")};
        QProcess call;
        call.start(dbusSend, args);
        // The file manager counts as shown only when dbus-send exits normally with code 0 within
        // three seconds; any other outcome falls through to opening the folder.
        if (call.waitForFinished(3000) && call.exitStatus() == QProcess::NormalExit && call.exitCode() == 0) return true;
    }
    return QDesktopServices::openUrl(folder);
}
