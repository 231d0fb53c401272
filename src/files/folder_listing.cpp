/*
 * Lists the regular files of one folder through opendir and readdir, keeps those whose suffix
 * matches, and reports why a listing failed as a Windows-style code.
 */
#include "files/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include <QFile>

#include "platform/error_codes.h"

namespace {

bool IsFile(DIR* dir, const dirent* entry) {
    if (entry->d_type == DT_REG) return true;
    // Links and entries of unknown type need fstatat, which follows links, so a link to a regular
    // file counts and a broken one does not.
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat st {};
    return ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

bool HasSuffix(const QString& name, const QStringList& suffixes) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && suffixes.contains(name.mid(dot), Qt::CaseInsensitive);
}

}  // namespace

QStringList ListFolderFiles(const QString& path, const QStringList& suffixes, int* code) {
    int failure = ERROR_SUCCESS;
    QStringList names;
    if (DIR* dir = ::opendir(QFile::encodeName(path).constData())) {
        for (;;) {
            // readdir returns null both at the end and on failure; only a set errno tells the two
            // apart.
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry) {
                if (errno != 0) failure = LastErrorCode();
                break;
            }
            if (!IsFile(dir, entry)) continue;
            const QString name = QFile::decodeName(entry->d_name);
            if (HasSuffix(name, suffixes)) names << name;
        }
        ::closedir(dir);
        if (failure != ERROR_SUCCESS) names.clear();
    } else if (errno != ENOENT) {
        failure = LastErrorCode();
    }
    if (code) *code = failure;
    return names;
}
