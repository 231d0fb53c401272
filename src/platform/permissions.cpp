#include "platform/permissions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <QFile>

bool IsAdministrator(AdminMethod) { return geteuid() == 0; }

namespace {

// Changes the mode of the item pinned by fd (opened without following a link).
void ChangeMode(int fd, const char* path, const struct stat& pinned, mode_t mode) {
    // The descriptor's /proc entry reaches exactly the pinned item, even if
    // the path has been swapped for a link since.
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (::chmod(self, mode) == 0 || errno != ENOENT) return;
    // Without /proc: open the path again, refusing a link, and check it is still the same item.
    const int again = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (again < 0) return;
    struct stat st {};
    if (::fstat(again, &st) == 0 && st.st_dev == pinned.st_dev && st.st_ino == pinned.st_ino) ::fchmod(again, mode);
    ::close(again);
}

}  // namespace

void RepairAccess(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    const uid_t me = geteuid();
    if (::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) && (st.st_uid == me || me == 0)) {
        mode_t wanted = st.st_mode | S_IRUSR | S_IWUSR;
        if (S_ISDIR(st.st_mode)) wanted |= S_IXUSR;
        if (wanted != st.st_mode) ChangeMode(fd, native.constData(), st, wanted & 07777);
    }
    ::close(fd);
}
