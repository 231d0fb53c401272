/*
 * Checks the removable-drive lookup against a fake sysfs tree and a hand-written mountinfo table,
 * then runs the real lookup once on the current folder. `initTestCase` builds both disks once for
 * all rows. Each row maps a path to the mount that holds it, follows that mount's major:minor
 * number into the fake tree, and expects the disk's removable flag back.
 */
#include <QtTest>

#include "platform/drives.h"

// A fake sysfs with a removable stick (8:17, a partition of sdb), a fixed
// disk (8:1) and a mount with no block device (0:40).
class TestDrives : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString sys_;

    // Mirrors the sysfs layout: the removable flag sits on the disk, the partition is a subfolder
    // marked by an empty `partition` file, and `dev/block/MAJOR:MINOR` links to the partition. The
    // lookup therefore has to climb from the partition to its disk.
    void Device(const QString& disk, const QString& part, const QString& majorMinor, bool removable) {
        const QString diskPath = sys_ + "/devices/pci0/" + disk;
        QVERIFY(QDir().mkpath(diskPath + "/" + part));
        QFile r(diskPath + "/removable");
        QVERIFY(r.open(QIODevice::WriteOnly));
        r.write(removable ? "1\n" : "0\n");
        QFile p(diskPath + "/" + part + "/partition");
        QVERIFY(p.open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(diskPath + "/" + part, sys_ + "/dev/block/" + majorMinor));
    }

private slots:
    void initTestCase() {
        sys_ = dir_.path() + "/sys";
        QVERIFY(QDir().mkpath(sys_ + "/dev/block"));
        Device("sda", "sda1", "8:1", false);
        Device("sdb", "sdb1", "8:17", true);
    }

    void removableFlagOfTheMount_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("removable");
        QTest::newRow("fixed disk") << "/home/user/lottery" << false;
        QTest::newRow("stick") << "/media/user/U盘/抽奖" << true;
        QTest::newRow("stick root") << "/media/user/U盘" << true;
        // "U盘2" shares its leading characters with a stick mount but belongs to the root mount
        // (8:1, fixed), so mount points must match whole path components.
        QTest::newRow("name sharing a prefix") << "/media/user/U盘2/x" << false;
        // mountinfo writes the space as \040. The row expects it decoded so the path matches.
        QTest::newRow("escaped space") << "/media/user/MY STICK/x" << true;
        // The deepest mount wins. The tmpfs at 0:40 has no entry under `dev/block`, so it reads as
        // not removable even though it sits on the stick.
        QTest::newRow("tmpfs over the stick") << "/media/user/U盘/tmp/x" << false;
    }
    void removableFlagOfTheMount() {
        QFETCH(QString, path);
        QFETCH(bool, removable);
        const QString mountInfo = QStringLiteral(
            "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
            "40 22 8:17 / /media/user/U盘 rw - vfat /dev/sdb1 rw\n"
            "41 22 8:17 / /media/user/MY\\040STICK rw - vfat /dev/sdb1 rw\n"
            "42 40 0:40 / /media/user/U盘/tmp rw - tmpfs tmpfs rw\n");
        QCOMPARE(IsOnRemovableDriveIn(path, mountInfo, sys_), removable);
    }

    void thisMachineAnswers() {
        // The build folder is not on a stick here; the real tables must parse.
        QVERIFY(!IsOnRemovableDrive(QDir::currentPath()));
    }
};

QTEST_GUILESS_MAIN(TestDrives)
#include "test_drives.moc"
