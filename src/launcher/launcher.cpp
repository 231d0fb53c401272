/*
 * Decides, before lx82 runs, whether the installation folder is complete enough to start it. Every
 * check goes through context.probe, so tests can substitute the file system. If no installation
 * item is present, it shows the stand-alone message. If a required file is missing, it shows the
 * missing-file message in a wide box. Otherwise it takes any crash marker, reports that crash
 * once, and calls context.start.
 */
#include "launcher/launcher.h"

#include <sys/stat.h>

#include <cerrno>

#include <QDir>
#include <QFile>

#include "model/application.h"
#include "platform/error_codes.h"
#include "platform/messages.h"
#include "shell/crash_marker.h"

namespace {
constexpr unsigned kLauncherFlags = MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST;
constexpr int kWideBoxWidth = 230;

QString ItemPath(const QString& folder, const QString& name) {
    return QDir::cleanPath(folder + u'/' + name);
}
}  // namespace

const std::vector<InstallItem>& InstallationItems() {
    // The order here is also the order in which LauncherMain probes the items.
    static const std::vector<InstallItem> items = {
        {QStringLiteral("lx82"), ItemKind::File},
        {QStringLiteral("Lotix_8x_data"), ItemKind::Folder},
        {QStringLiteral("Lotix_8x_res"), ItemKind::Folder},
        {QStringLiteral("Lotix_8x_tools"), ItemKind::Folder},
    };
    return items;
}

const std::vector<InstallItem>& RequiredFiles() {
    static const std::vector<InstallItem> files = {{QStringLiteral("lx82"), ItemKind::File}};
    return files;
}

Probe ProbePath(const QString& path) {
    struct stat st {};
    // stat follows links, so a link to a folder counts as a folder, and a broken link reports the
    // errno of its missing target.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {errno, false};
    return {0, S_ISDIR(st.st_mode)};
}

bool IsPresent(const Probe& probe, ItemKind kind) {
    // An error other than not-found counts as present whatever the kind.
    if (probe.error != 0) {
        const int code = WinCodeFromErrno(probe.error);
        return code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND;
    }
    // An existing path of the wrong kind counts as absent: "lx82" found as a folder fails a File
    // item.
    return probe.isFolder == (kind == ItemKind::Folder);
}

QString LauncherCaption() { return QStringLiteral("Lotix抽奖软件 8.2"); }

QString StandAloneText(const QString& programPath) {
    return QStringLiteral("文件缺失：\n%1\n\n1. 压缩包中吗 ?  请先完整解压\n2. 移动软件吗 ?  需复制整个软件文件夹\n"
                          "3. 放到桌面吗 ?  官网->帮助->创建桌面快捷方式")
        .arg(programPath);
}

QString MissingFileText(const QString& filePath) {
    return QStringLiteral("文件丢失：\n%1\n( 常见原因：杀毒乱删 / 用户误删 )\n\n您可：\n"
                          "官网下载软件 8.2 版，临时解压后，找到丢失的文件，复制回来")
        .arg(filePath);
}

int LauncherMain(const LauncherContext& context) {
    const QString& folder = context.programFolder;
    const QString program = ItemPath(folder, QStringLiteral("lx82"));

    // Nothing of the installation around us: the launcher was copied away
    // alone, or runs from inside an archive.
    bool anyPresent = false;
    // The || stops probing once any item is found, so later items are not tested.
    for (const InstallItem& item : InstallationItems())
        anyPresent = anyPresent || IsPresent(context.probe(ItemPath(folder, item.name)), item.kind);
    // This check comes before the required-file check, so a folder with nothing installed gets the
    // stand-alone text rather than a missing-file report.
    if (!anyPresent) {
        ShowMessage(nullptr, StandAloneText(program), LauncherCaption(), kLauncherFlags);
        return 0;
    }

    for (const InstallItem& file : RequiredFiles()) {
        const QString path = ItemPath(folder, file.name);
        // Reports only the first missing file and stops there, without starting lx82.
        if (!IsPresent(context.probe(path), file.kind)) {
            ShowWideMessage(nullptr, MissingFileText(path), LauncherCaption(), kLauncherFlags, kWideBoxWidth);
            return 0;
        }
    }

    // The last run's crash is told once, by whichever of us starts first;
    // taking the marker before lx82 starts keeps it from telling it again.
    const QString marker = CrashMarkerPath(BuildPaths(folder).data);
    if (const std::optional<unsigned> code = TakeCrashMarker(marker))
        ShowMessage(nullptr, CrashMessage(*code), LauncherCaption(), kLauncherFlags);

    // With no start function set, the checks and messages still run and nothing is started.
    if (context.start) context.start(program);
    return 0;
}
