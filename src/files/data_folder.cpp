/*
 * Decides where the program keeps its data and, for a per-user home, fills that home from the
 * shipped data. ChooseDataFolder keeps the program folder when no package marker sits in it and
 * the folder is writable or owned by the effective user; otherwise it picks PerUserDataHome.
 * SeedPerUserData then copies the shipped tree under a ".new" name, with folders at 0700 and files
 * at 0600, and renames it into place. Last, it syncs the home folder so the rename is kept. The
 * helpers use POSIX calls on Qt-encoded file names.
 */
#include "files/data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

const QString kDataFolderName = QStringLiteral("Lotix_8x_data");

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// lstat does not follow links, so a dangling symbolic link still counts as existing.
bool Exists(const QString& path) {
    struct stat st {};
    return ::lstat(Native(path).constData(), &st) == 0;
}

// Makes every missing level of path, each new one private to this user.
bool MakePrivatePath(const QString& path, int* error) {
    const QString clean = QDir::cleanPath(path);
    QStringList missing;
    // Walks up until some level exists, and stops at the root, whose parent is itself. Example:
    // for /home/u/.local/share/lotix with only /home/u present, prepend leaves .local,
    // .local/share and lotix in that order, so each mkdir finds its parent already made.
    for (QString level = clean; !level.isEmpty() && !Exists(level);) {
        missing.prepend(level);
        const QString parent = QFileInfo(level).absolutePath();
        if (parent == level) break;
        level = parent;
    }
    for (const QString& level : missing) {
        // A level that appeared after the probe is accepted rather than failing.
        if (::mkdir(Native(level).constData(), 0700) != 0 && errno != EEXIST) {
            *error = errno;
            return false;
        }
    }
    return true;
}

bool CopyFile(const QString& from, const QString& to, int* error) {
    const int in = ::open(Native(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *error = errno;
        return false;
    }
    // O_EXCL makes an existing target a failure instead of overwriting it.
    const int out = ::open(Native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        *error = errno;
        ::close(in);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // Partial writes are resumed here. The break below leaves only this loop, so the check
        // after it also ends the reading loop.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                ok = false;
                break;
            }
            done += put;
        }
        if (!ok) break;
    }
    // The copied bytes reach the disk before the rename makes the folder visible under its final
    // name.
    if (ok && ::fsync(out) != 0) ok = false;
    // *error takes errno from whichever call failed: read, write or fsync.
    if (!ok) *error = errno;
    ::close(in);
    // A failing close is reported only when nothing failed earlier, so the first error is kept.
    if (::close(out) != 0 && ok) {
        *error = errno;
        ok = false;
    }
    return ok;
}

void RemoveTree(const QString& path) { QDir(path).removeRecursively(); }

}  // namespace

QString PerUserDataHome() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // Relative values are to be ignored, as the base directory rules say.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base) + QStringLiteral("/lotix");
}

DataFolderChoice ChooseDataFolder(const QString& programFolder) {
    const QString folder = QDir::cleanPath(programFolder);
    // The marker wins even over a folder this user could write.
    if (Exists(folder + u'/' + QLatin1String(kPerUserDataMarker))) return {PerUserDataHome(), true};
    const QByteArray native = Native(folder);
    if (::access(native.constData(), W_OK | X_OK) == 0) return {folder, false};
    // Our own folder with its bits taken away stays ours: saves repair it.
    struct stat st {};
    if (::stat(native.constData(), &st) == 0 && st.st_uid == ::geteuid()) return {folder, false};
    return {PerUserDataHome(), true};
}

bool SeedPerUserData(const QString& shippedData, const QString& home, QString* failedPath, int* error) {
    const QString target = QDir::cleanPath(home) + u'/' + kDataFolderName;
    // An existing data folder is taken as it is, whatever it holds.
    if (Exists(target)) return true;
    *failedPath = home;
    if (!MakePrivatePath(home, error)) return false;
    // Built beside its final name, so a start that dies half-way leaves no
    // half-filled data folder behind to be taken for a whole one.
    const QString building = target + QStringLiteral(".new");
    // Leftovers from an earlier start that died are cleared first, so the mkdir below may treat
    // EEXIST as a failure.
    RemoveTree(building);
    if (::mkdir(Native(building).constData(), 0700) != 0) {
        *failedPath = building;
        *error = errno;
        return false;
    }
    // When shippedData is no folder, an empty data folder is still created and renamed into place.
    if (QFileInfo(shippedData).isDir()) {
        const QDir source(shippedData);
        QDirIterator it(shippedData, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = building + u'/' + source.relativeFilePath(from);
            const QFileInfo info = it.fileInfo();
            const bool ok = info.isDir() ? ::mkdir(Native(to).constData(), 0700) == 0 || errno == EEXIST
                                         : CopyFile(from, to, error);
            if (!ok) {
                // CopyFile fills *error itself; for a folder, errno from mkdir is taken here.
                if (info.isDir()) *error = errno;
                *failedPath = to;
                RemoveTree(building);
                return false;
            }
        }
    }
    if (::rename(Native(building).constData(), Native(target).constData()) != 0) {
        *error = errno;
        *failedPath = target;
        RemoveTree(building);
        return false;
    }
    // The rename is kept only once its folder is on disk.
    const int dir = ::open(Native(home).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
