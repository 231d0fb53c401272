/*
 * Tests RepairAccess and IsAdministrator against real files in temporary folders. RepairAccess is
 * expected to give the owner read and write back, with execute on folders, and to add nothing for
 * group or others. It must leave missing paths and symbolic links as they are, and must not change
 * an item's owner or group. Small helpers read the mode and ownership back through stat. The
 * non-ASCII names check that paths pass through QFile::encodeName. The root-only case forks a
 * child that takes on the item's owner, to show that the repaired items work for that user.
 */
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/permissions.h"

namespace {
mode_t ModeOf(const QString& path) {
    struct stat st {};
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits. A failed stat gives 0.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}
uid_t OwnerOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_uid;
}
gid_t GroupOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_gid;
}
void SetMode(const QString& path, mode_t mode) {
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}
}  // namespace

class TestPermissions : public QObject {
    Q_OBJECT
  private slots:
    void administratorMeansRoot() {
        const bool root = geteuid() == 0;
        // Both ways of asking must agree with the effective uid, so running the suite as root
        // flips the expected answer.
        QCOMPARE(IsAdministrator(AdminMethod::Groups), root);
        QCOMPARE(IsAdministrator(AdminMethod::Membership), root);
    }

    void lockedFolderBecomesUsable() {
        QTemporaryDir dir;
        const QString folder = dir.filePath("数据");
        QVERIFY(QDir().mkdir(folder));
        QFile seed(folder + "/a.lx8");
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.close();
        // Mode 0 removes even the owner's bits, so the folder can be neither listed nor entered
        // until it is repaired.
        SetMode(folder, 0);
        RepairAccess(folder);
        const mode_t mode = ModeOf(folder);
        QCOMPARE(mode & S_IRWXU, mode_t(S_IRWXU));
        QCOMPARE(mode & (S_IRWXG | S_IRWXO), mode_t(0));  // nobody else gains anything
        // Listing the old file and then creating a new one show that read, execute and write are
        // all back for the owner.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"a.lx8"});
        QFile fresh(folder + "/b.lx8");
        QVERIFY(fresh.open(QIODevice::WriteOnly));
    }

    void readOnlyFileBecomesWritable() {
        QTemporaryDir dir;
        const QString path = dir.filePath("核心数据.lx8");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        SetMode(path, 0444);
        RepairAccess(path);
        // 0444 becomes 0644: the owner gets write back, and the read bits that group and others
        // already had are kept.
        QCOMPARE(ModeOf(path), mode_t(0644));  // no execute bit on a file
        QVERIFY(file.open(QIODevice::ReadWrite));
    }

    void missingPathIsLeftAlone() {
        QTemporaryDir dir;
        const QString path = dir.filePath("none/deeper");
        // The parent does not exist, and neither the item nor its parent may be created.
        RepairAccess(path);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(dir.filePath("none")));
    }

    // A link is neither repaired nor followed: the item it points at may be
    // anything, anywhere.
    void linkIsNotFollowed_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("to a file") << false;
        QTest::newRow("to a folder") << true;
    }
    void linkIsNotFollowed() {
        QFETCH(bool, folder);
        QTemporaryDir dir;
        const QString target = dir.filePath("elsewhere");
        if (folder) {
            QVERIFY(QDir().mkdir(target));
        } else {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The target is made read-only, 0500 for a folder and 0400 for a file, so following the
        // link would show up as a changed mode.
        SetMode(target, folder ? 0500 : 0400);
        const QString link = dir.filePath("核心数据.lx8");
        QVERIFY(QFile::link(target, link));
        RepairAccess(link);
        QCOMPARE(ModeOf(target), mode_t(folder ? 0500 : 0400));
        QVERIFY(QFileInfo(link).isSymLink());
        SetMode(target, 0700);  // so the folder can be cleaned up
    }

    // Root restores the owner's bits and leaves the items with their owner,
    // who can then write again.
    void rootRepairsWithoutTakingOwnership() {
        if (geteuid() != 0) QSKIP("only root can repair another user's items");
        const uid_t owner = 65534;  // nobody
        const gid_t group = 65534;
        QTemporaryDir dir;
        // QTemporaryDir creates its folder private to its owner, which is root here. 0755 lets the
        // child, once it has become the item's owner, reach the folder inside.
        SetMode(dir.path(), 0755);
        const QString folder = dir.filePath("Lotix_8x_data");
        const QString file = folder + "/核心数据.lx8";
        QVERIFY(QDir().mkdir(folder));
        QFile seed(file);
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.close();
        for (const QString& item : {folder, file}) {
            QCOMPARE(::chown(QFile::encodeName(item).constData(), owner, group), 0);
            // With mode 0 on an item owned by another user, only root can still change it.
            SetMode(item, 0);
            RepairAccess(item);
            QCOMPARE(OwnerOf(item), owner);
            QCOMPARE(GroupOf(item), group);
        }
        QCOMPARE(ModeOf(folder), mode_t(0700));
        QCOMPARE(ModeOf(file), mode_t(0600));
        // The owner writes in the folder and to the file.
        const QByteArray fresh = QFile::encodeName(folder + "/b.lx8");
        const QByteArray existing = QFile::encodeName(file);
        const pid_t child = fork();
        if (child == 0) {
            // Supplementary groups and the gid are dropped before the uid, because after setuid
            // the process can no longer change them. Exit 2 means the switch failed and exit 1
            // means an open failed.
            if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(owner) != 0) _exit(2);
            // O_EXCL forces a new file, which needs write and execute on the folder. The second
            // open needs write on the existing file.
            const int a = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            const int b = ::open(existing.constData(), O_WRONLY);
            _exit(a >= 0 && b >= 0 ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

QTEST_GUILESS_MAIN(TestPermissions)
#include "test_permissions.moc"
