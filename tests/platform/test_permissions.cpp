#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/permissions.h"

namespace {
mode_t ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}
uid_t OwnerOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_uid;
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
        SetMode(folder, 0);
        RepairAccess(folder);
        const mode_t mode = ModeOf(folder);
        QCOMPARE(mode & S_IRWXU, mode_t(S_IRWXU));
        QCOMPARE(mode & (S_IRWXG | S_IRWXO), mode_t(0));  // nobody else gains anything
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
        QCOMPARE(ModeOf(path), mode_t(0644));  // no execute bit on a file
        QVERIFY(file.open(QIODevice::ReadWrite));
    }

    void missingPathIsLeftAlone() {
        QTemporaryDir dir;
        const QString path = dir.filePath("none/deeper");
        RepairAccess(path);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(dir.filePath("none")));
    }

    void rootTakesOverAnotherUsersFolder() {
        if (geteuid() != 0) QSKIP("only root can give an item to another user");
        QTemporaryDir dir;
        const QString folder = dir.filePath("theirs");
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), 4321, 4321), 0);
        SetMode(folder, 0);
        RepairAccess(folder);
        QCOMPARE(OwnerOf(folder), uid_t(0));
        QCOMPARE(ModeOf(folder) & S_IRWXU, mode_t(S_IRWXU));
    }

    void userCannotTakeOverAnotherUsersFolder() {
        if (geteuid() == 0) QSKIP("root owns everything it repairs");
        QVERIFY(!TakeOwnership(QDir::rootPath()));
    }
};

QTEST_GUILESS_MAIN(TestPermissions)
#include "test_permissions.moc"
