/*
 * MakeFolder makes one folder after removing a file in its way, and inside the data tree asks
 * RepairAccess to open up the parent once before it fails; MakeFolderChain gathers the levels from
 * the data folder down to the leaf and makes them top first.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "files/folders.h"

#include "platform/error_codes.h"
#include "platform/permissions.h"

namespace {
QString ParentOf(const QString& path) { return QFileInfo(path).absolutePath(); }
const QString kDataFolderName = QStringLiteral("Lotix_8x_data");
bool InDataTree(const QString& parent) { return parent.contains(kDataFolderName); }
// The data folder that holds path ("…/Lotix_8x_data"), or empty when it lies outside one.
QString DataFolderOf(const QString& path) {
    // Example: for "/d/Lotix_8x_data/a", at is 2 and end is 16, where the "/" confirms the whole
    // name, so "/d/Lotix_8x_data" is returned; "/d/Lotix_8x_dataX" is rejected.
    const qsizetype at = path.lastIndexOf(u'/' + kDataFolderName);
    if (at < 0) return QString();
    const qsizetype end = at + 1 + kDataFolderName.size();
    if (end < path.size() && path[end] != u'/') return QString();
    return path.left(end);
}
}  // namespace

int MakeFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    bool repairedParent = false;
    for (int round = 0; round < 2; ++round) {
        struct stat st {};
        if (::stat(native.constData(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) return 0;
            // A file squats on the folder's name: it goes.
            if (::unlink(native.constData()) != 0) {
                RepairAccess(path);
                RepairAccess(ParentOf(path));
                if (::unlink(native.constData()) != 0) return LastErrorCode();
            }
        } else if (errno == EACCES) {
            // Only the first round may repair and retry; repairedParent keeps the mkdir branch
            // from repairing the same parent again.
            if (round == 0 && InDataTree(ParentOf(path))) {
                RepairAccess(ParentOf(path));
                repairedParent = true;
                continue;
            }
            return ERROR_ACCESS_DENIED;
        }
        if (::mkdir(native.constData(), 0777) == 0) return 0;
        int code = LastErrorCode();
        if (code == ERROR_ACCESS_DENIED && InDataTree(ParentOf(path)) && !repairedParent) {
            RepairAccess(ParentOf(path));
            repairedParent = true;
            if (::mkdir(native.constData(), 0777) == 0) return 0;
            code = LastErrorCode();
        }
        return code;
    }
    return ERROR_ACCESS_DENIED;
}

int MakeFolderChain(const QString& leaf) {
    QString target = QDir::cleanPath(leaf);
    const QString data = DataFolderOf(target);
    QStringList levels;
    // Walk up from the leaf to the data folder; levels outside it are not ours to create.
    while (!target.isEmpty()) {
        levels.prepend(target);
        // With no data folder, the loop stops after the leaf, so the leaf is made alone.
        if (target == data || data.isEmpty()) break;
        const QString parent = ParentOf(target);
        // A parent equal to target means the root was reached.
        if (parent == target || !target.startsWith(data)) break;
        target = parent;
    }
    for (const QString& level : levels)
        if (int code = MakeFolder(level); code != 0) return code;
    return 0;
}
