/*
 * Checks that file failures carry a typed kind, the system errno and the path. Errno values go
 * through FileErrorKindOfErrno and FileErrorFromErrno, and real saves are made to fail on a long
 * name or an unwritable folder. A load of a truncated file must report Damaged, and a save step
 * hook fakes a crash to check that the failure is marked as an interruption. The two helpers below
 * save and load one int32 of 7 in a settings file of envelope variant A, so every case goes
 * through the same save and load steps. The step hook is global, so the crash test clears it right
 * after its save.
 */
#include <QtTest>

#include <cerrno>
#include <unistd.h>

#include "files/envelope.h"
#include "files/file_error.h"
#include "files/save_steps.h"
#include "support/temp_program.h"

// Lets FileError::Kind go into QTest data columns and QFETCH.
Q_DECLARE_METATYPE(FileError::Kind)

namespace {

FileResult SaveOneValue(const QString& path) {
    // The payload is a single int32 of 7, and the writer's result is what the lambda hands back to
    // the save.
    return SaveSettingsFile(path, EnvelopeVariant::A, [](PayloadWriter& out) { return out.Value(int32_t(7)); });
}

FileResult LoadOneValue(const QString& path) {
    return LoadSettingsFile(
        path, EnvelopeVariant::A, EnvelopeFileCap(4),
        [](PayloadReader& in) {
            int32_t v = 0;
            // A value that cannot be read at all fails the read outright instead of marking
            // damage.
            if (!in.Value(v)) return false;
            // A readable value other than 7 marks the file damaged, so the load reports Damaged
            // instead of keeping a wrong setting.
            if (v != 7) in.Damage();
            return !in.damaged();
        },
        [] {});
}

}  // namespace

class TestFileError : public QObject {
    Q_OBJECT
private slots:
    // What the system said, sorted into what the messages tell apart.
    void kindOfErrno_data() {
        QTest::addColumn<int>("err");
        QTest::addColumn<FileError::Kind>("kind");
        using K = FileError::Kind;
        // ENOTDIR, a path component that is no folder, falls into NotFound together with ENOENT.
        QTest::newRow("ENOENT") << ENOENT << K::NotFound;
        QTest::newRow("ENOTDIR") << ENOTDIR << K::NotFound;
        QTest::newRow("EACCES") << EACCES << K::AccessDenied;
        QTest::newRow("EPERM") << EPERM << K::AccessDenied;
        QTest::newRow("EROFS") << EROFS << K::AccessDenied;
        QTest::newRow("EBUSY") << EBUSY << K::InUse;
        QTest::newRow("ETXTBSY") << ETXTBSY << K::InUse;
        // EWOULDBLOCK is grouped with the busy codes under InUse.
        QTest::newRow("EWOULDBLOCK") << EWOULDBLOCK << K::InUse;
        QTest::newRow("ENOSPC") << ENOSPC << K::DiskFull;
        QTest::newRow("EDQUOT") << EDQUOT << K::DiskFull;
        // Codes with no message of their own, EEXIST among them, fall to Other.
        QTest::newRow("EIO") << EIO << K::Other;
        QTest::newRow("ELOOP") << ELOOP << K::Other;
        QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << K::Other;
        QTest::newRow("EEXIST") << EEXIST << K::Other;
    }
    void kindOfErrno() {
        QFETCH(int, err);
        QFETCH(FileError::Kind, kind);
        QCOMPARE(FileErrorKindOfErrno(err), kind);
        // The relative path is kept as given, not resolved.
        const FileError e = FileErrorFromErrno(err, QStringLiteral("a/b.lx8"));
        QCOMPARE(e.kind, kind);
        QCOMPARE(e.systemError, err);
        QCOMPARE(e.path, QStringLiteral("a/b.lx8"));
        // The code the files' own steps pass up gives the same kind.
        QCOMPARE(FileErrorFromCode(e.code, e.path).kind, kind);
        // An error built from errno is never an interruption; only the crash hook in
        // interruptedSaveIsMarked produces one.
        QVERIFY(!IsInterruption(e));
    }

    // Real saves that fail: the kind, errno and path come from the system.
    void failingSaveIsTyped_data() {
        QTest::addColumn<QString>("where");  // under the program folder, or absolute
        QTest::addColumn<FileError::Kind>("kind");
        QTest::addColumn<int>("err");
        // Three hundred characters plus the extension exceed the usual 255-byte limit for one path
        // component, so the system refuses the name with ENAMETOOLONG.
        QTest::newRow("name too long") << QString(300, u'x') + ".lx8" << FileError::Kind::Other << ENAMETOOLONG;
        // A folder of another user's that we may not write (root may).
        QTest::newRow("read-only folder") << QStringLiteral("/lotix-denied.lx8") << FileError::Kind::AccessDenied
                                          << EACCES;
    }
    void failingSaveIsTyped() {
        QFETCH(QString, where);
        QFETCH(FileError::Kind, kind);
        QFETCH(int, err);
        // Root bypasses folder permissions, so for root the AccessDenied row would save
        // successfully, and it is skipped.
        if (kind == FileError::Kind::AccessDenied && ::geteuid() == 0)
            QSKIP("root writes anywhere; the unprivileged run covers this");
        TempProgram program;
        // Absolute rows are used as given, and relative ones are placed under the temporary
        // program folder.
        const QString path = where.startsWith(u'/') ? where : program.folder() + u'/' + where;
        const FileResult saved = SaveOneValue(path);
        QVERIFY(!saved);
        QCOMPARE(saved.error().kind, kind);
        QCOMPARE(saved.error().systemError, err);
        QCOMPARE(saved.error().path, path);
        // A failed save must leave nothing at the target path.
        QVERIFY(!QFileInfo::exists(path));
    }

    void loadsAreTyped() {
        TempProgram program;
        const QString path = program.folder() + "/value.lx8";
        QVERIFY(LoadOneValue(path));  // no file: the defaults, no error
        QVERIFY(SaveOneValue(path));
        QVERIFY(LoadOneValue(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Dropping the last byte leaves a file that opens but no longer reads fully. The load must
        // then say Damaged with systemError 0, because no system call failed.
        QVERIFY(file.resize(file.size() - 1));
        file.close();
        const FileResult damaged = LoadOneValue(path);
        QVERIFY(!damaged);
        QCOMPARE(damaged.error().kind, FileError::Kind::Damaged);
        QCOMPARE(damaged.error().systemError, 0);
        QCOMPARE(damaged.error().path, path);
    }

    // A save stopped as a crash would is no error anybody is told about.
    void interruptedSaveIsMarked() {
        TempProgram program;
        const QString path = program.folder() + "/value.lx8";
        SetSaveStepHook([](SaveStep step) {
            // Only the Rename step reports a crash; every other step gets the default outcome and
            // runs normally.
            return step == SaveStep::Rename ? SaveStepOutcome{SaveStepOutcome::Crash} : SaveStepOutcome{};
        });
        const FileResult saved = SaveOneValue(path);
        // The hook is cleared before any check, because a failing QVERIFY returns early and would
        // otherwise leave the crash hook on for later saves.
        SetSaveStepHook({});
        QVERIFY(!saved);
        QVERIFY(IsInterruption(saved.error()));
        QCOMPARE(saved.error().path, path);
    }
};

QTEST_GUILESS_MAIN(TestFileError)
#include "test_file_error.moc"
