#include "platform/permissions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

bool IsAdministrator(AdminMethod) { return geteuid() == 0; }

bool TakeOwnership(const QString& path) {
    if (geteuid() != 0) return false;
    const QByteArray native = QFile::encodeName(path);
    return ::lchown(native.constData(), 0, 0) == 0;
}

void RepairAccess(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || S_ISLNK(st.st_mode)) return;
    if (st.st_uid != geteuid() && IsAdministrator(AdminMethod::Groups)) TakeOwnership(path);
    mode_t wanted = st.st_mode | S_IRUSR | S_IWUSR;
    if (S_ISDIR(st.st_mode)) wanted |= S_IXUSR;
    if (wanted != st.st_mode) ::chmod(native.constData(), wanted & 07777);
}
