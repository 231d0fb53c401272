/*
 * Tests the envelope that settings and data files are saved in: a payload, then its MD5 digest
 * and, for variant A, a four-byte tag, written to a temporary file that is renamed over the old
 * one. SettingsFile drives the shared load and save routines with a small record. Its reader
 * counts its calls and marks out-of-range values as damage, and its defaults callback counts how
 * often the defaults were put back. SetSaveStepHook makes chosen save steps fail. The syscalls
 * wrappers record calls only while g_recording is set, which lets SaveSteps check the order in
 * which a save reaches the system.
 */
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "features/kit/file_messages.h"
#include "support/core_fixture.h"
#include "files/envelope.h"
#include "model/anti_mis_press.h"
#include "model/screen_settings.h"
#include "platform/error_codes.h"
#include "support/message_responder.h"
#include "support/temp_program.h"
#include "support/file_reports.h"

using namespace corefix;

// --- the system calls a save makes ----------------------------------------------
// This program is linked with --wrap for these functions (tests/CMakeLists.txt):
// calls from our code land here and are noted, then go to the system.
namespace syscalls {

// One system call seen while recording. SaveSteps matches path and to against Resolved names, so
// both hold full paths with the folder's links resolved.
struct Call {
    QByteArray name;  // write, flush, fsync, rename
    QString path;     // the descriptor's file, or the rename's source
    QString to;       // the rename's target
    // Taken with fstat at the fsync, so comparing it with the final file size shows whether every
    // byte had reached the file before it was synced. It stays -1 for every other call, or when
    // fstat fails.
    qint64 size = -1; // fsync: the file's size on the system at that moment
};

// Off by default, so the wrappers pass calls straight through. A test switches it on only around
// the one save it studies, which keeps the calls of setup and of Qt's own file work out of the
// list.
bool g_recording = false;

// A function-local static, so the list exists before any wrapped call touches it, however early
// that call comes.
std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
}

// Asks /proc which file a descriptor is open on. readlink adds no terminating zero, so exactly n
// bytes are taken. A failed call (n of -1) gives an empty string, which matches no path in
// SaveSteps.
QString PathOfDescriptor(int fd) {
    char buffer[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    return n > 0 ? QFile::decodeName(QByteArray(buffer, n)) : QString();
}

// Folder resolved, so names compare with what /proc shows.
QString Resolved(const QString& path) {
    // Only the folder is made canonical, because the file itself may not exist yet and
    // canonicalFilePath gives an empty string for a missing path.
    const QFileInfo info(path);
    return QFileInfo(info.absolutePath()).canonicalFilePath() + u'/' + info.fileName();
}

void Note(const char* name, int fd) {
    // A negative descriptor comes from fileno on a stream without one; such calls are dropped.
    if (!g_recording || fd < 0) return;
    Call call{name, PathOfDescriptor(fd), {}};
    // The size is wanted only for fsync. fstat runs before the real fsync, which does not change
    // the size.
    if (call.name == "fsync") {
        struct stat st {};
        if (::fstat(fd, &st) == 0) call.size = st.st_size;
    }
    Calls().push_back(call);
}

}  // namespace syscalls

extern "C" {
// The linker's --wrap option sends our calls to the __wrap_ functions and makes the __real_ names
// reach the system functions. Each wrapper notes the call, then forwards it and its return value
// unchanged.
int __real_fsync(int fd);
int __real_rename(const char* from, const char* to);
int __real_fflush(std::FILE* file);
std::size_t __real_fwrite(const void* data, std::size_t size, std::size_t n, std::FILE* file);
ssize_t __real_write(int fd, const void* data, std::size_t n);

int __wrap_fsync(int fd) {
    syscalls::Note("fsync", fd);
    return __real_fsync(fd);
}
int __wrap_rename(const char* from, const char* to) {
    if (syscalls::g_recording)
        syscalls::Calls().push_back({"rename", syscalls::Resolved(QFile::decodeName(from)),
                                     syscalls::Resolved(QFile::decodeName(to))});
    return __real_rename(from, to);
}
int __wrap_fflush(std::FILE* file) {
    // fflush with a null stream flushes every stream; that call names no file, so it is passed on
    // unnoted.
    if (file) syscalls::Note("flush", ::fileno(file));
    return __real_fflush(file);
}
std::size_t __wrap_fwrite(const void* data, std::size_t size, std::size_t n, std::FILE* file) {
    // A buffered fwrite is noted as a write even if its bytes are still in the stream's buffer.
    // The test expects the flush after the writes to be noted as its own step.
    syscalls::Note("write", ::fileno(file));
    return __real_fwrite(data, size, n, file);
}
// Descriptor-level writes are noted under the same name as fwrite, so a save matches whichever of
// the two it uses.
ssize_t __wrap_write(int fd, const void* data, std::size_t n) {
    syscalls::Note("write", fd);
    return __real_write(fd, data, n);
}
}

namespace {

// A small settings record standing in for the screen, sound and window files.
struct Settings {
    // Mode takes 4 bytes and name 8 UTF-16 units; the default name fills three units and leaves
    // the other five zero.
    int32_t mode = 1;
    char16_t name[8] = {u'd', u'e', u'f'};
};

// 4 + 16 = 20, the payload size without padding, which both the file cap and the byte layout in
// PayloadOf follow.
constexpr qint64 kPayloadBytes = sizeof(Settings::mode) + sizeof(Settings::name);

// Ties one path and envelope variant to the generic load and save routines; value is what the
// reader fills and what the defaults callback resets.
struct SettingsFile {
    explicit SettingsFile(QString p, EnvelopeVariant v = EnvelopeVariant::A, Settings s = {})
        : path(std::move(p)), variant(v), value(s) {}
    QString path;
    EnvelopeVariant variant = EnvelopeVariant::A;
    Settings value;
    // Tests expect 0 after an intact or missing file and 1 after a damaged one.
    int defaultsPut = 0;
    // A count of 0 after a load shows the file was refused before its payload was read.
    int payloadReads = 0;

    bool Load() {
        return ShownRead(LoadSettingsFile(
            path, variant, EnvelopeFileCap(kPayloadBytes),
            [this](PayloadReader& in) {
                ++payloadReads;
                // Reads the mode, then the 16 name bytes; a short read ends the reader with
                // failure at once.
                if (!in.Value(value.mode) || !in.Read(value.name, sizeof value.name)) return false;
                // Only modes 0 to 3 are accepted. A mode of 7 is read in full but marked damaged,
                // so the load fails as if its bytes were bad.
                if (value.mode < 0 || value.mode > 3) in.Damage();
                return !in.damaged();
            },
            [this] {
                // On damage the whole record returns to its defaults, mode 1 and the default name,
                // not just the field that was wrong.
                value = Settings{};
                ++defaultsPut;
            }));
    }
    bool Save(const Settings& s) {
        // The writer puts the payload in the order the reader takes it. The variants test shows
        // the shared save routine adding the digest, and for variant A the tag.
        return ShownSettingsWrite(SaveSettingsFile(path, variant, [&s](PayloadWriter& out) {
            return out.Value(s.mode) && out.Write(s.name, sizeof s.name);
        }));
    }
};

Settings Custom(int mode) {
    Settings s;
    s.mode = mode;
    // Gives the record a name unlike the default, so a load that fell back to defaults is seen.
    SetFixedText(s.name, QStringLiteral("窗口"));
    return s;
}

QByteArray PayloadOf(const Settings& s) {
    // Copies mode and then name as they lie in memory, so the expected bytes follow this machine's
    // byte order, as the writer does.
    return QByteArray(reinterpret_cast<const char*>(&s.mode), 4) +
           QByteArray(reinterpret_cast<const char*>(s.name), sizeof s.name);
}

// Decides which failure message the access-denied row expects.
bool IsRoot() { return ::geteuid() == 0; }

// Lengthens (or shortens) a file without writing: the added bytes are zeros
// that take no room on disk.
bool Resize(const QString& path, qint64 size) {
    // A failing truncate returns -1, and Resize then reports false.
    return ::truncate(QFile::encodeName(path).constData(), off_t(size)) == 0;
}

// The calls of one save that concern path, named by what they did to it,
// repeats folded: the order the crash safety depends on.
QStringList SaveSteps(const QString& path, qint64* syncedSize) {
    // Paths must be in the same resolved form that the wrappers recorded.
    const QString file = syscalls::Resolved(path);
    // The temporary name is the file's name with a t appended, as the .lx8t names in the failure
    // messages show.
    const QString temp = file + u't';
    // An fsync whose descriptor resolves to the folder itself counts as the folder sync.
    const QString folder = QFileInfo(file).absolutePath();
    QStringList steps;
    for (const syscalls::Call& c : syscalls::Calls()) {
        QString step;
        // The order of checks matters. A rename is known by its target before the temp filter
        // runs, and a folder sync is kept although its path is not the temporary file. Every other
        // call that is not on the temporary file is skipped.
        if (c.name == "rename" && c.path == temp && c.to == file) step = "rename";
        else if (c.name == "fsync" && c.path == folder) step = "sync folder";
        else if (c.path != temp) continue;
        else if (c.name == "fsync") step = "sync file";
        else step = QString::fromLatin1(c.name);
        // If the temporary file is synced more than once, the size from the last sync is kept.
        if (step == "sync file") *syncedSize = c.size;
        // Only neighbours fold. Write, write, flush gives write, flush; write, flush, write keeps
        // three steps and fails the expected list.
        if (steps.isEmpty() || steps.back() != step) steps << step;
    }
    return steps;
}

}  // namespace

// Lets EnvelopeVariant serve as a QTest column and a QFETCH type.
Q_DECLARE_METATYPE(EnvelopeVariant)

class TestEnvelope : public QObject {
    Q_OBJECT
private slots:
    void variants_data() {
        QTest::addColumn<EnvelopeVariant>("variant");
        QTest::addColumn<QByteArray>("tag");
        // Variant A ends with these four tag bytes; variant B has no tag, so its file ends with
        // the digest.
        QTest::newRow("A") << EnvelopeVariant::A << QByteArray("mhr\0", 4);
        QTest::newRow("B") << EnvelopeVariant::B << QByteArray();
    }
    void variants() {
        QFETCH(EnvelopeVariant, variant);
        QFETCH(QByteArray, tag);
        TempProgram program;
        MessageResponder none;
        SettingsFile file{program.app().paths.windowFile, variant};
        QVERIFY(file.Save(Custom(2)));
        const QByteArray payload = PayloadOf(Custom(2));
        // A 20-byte payload plus a 16-byte digest, plus 4 tag bytes for A: 40 bytes for A and 36
        // for B.
        QCOMPARE(ReadAll(file.path),
                 payload + QCryptographicHash::hash(payload, QCryptographicHash::Md5) + tag);
        QVERIFY(file.Load());
        QCOMPARE(file.value.mode, 2);
        QCOMPARE(FixedText(file.value.name), QStringLiteral("窗口"));
        // An intact file must not reach the defaults callback.
        QCOMPARE(file.defaultsPut, 0);
    }

    void missingFileKeepsDefaults() {
        TempProgram program;
        MessageResponder none;
        // Mode 3 is set beforehand so that a load that put the defaults back would show mode 1.
        SettingsFile file{program.app().paths.printFile, EnvelopeVariant::B, Custom(3)};
        // A missing file is not damage: the load succeeds with no message, and the defaults
        // callback is not called.
        QVERIFY(file.Load());
        QCOMPARE(file.value.mode, 3);
        QCOMPARE(file.defaultsPut, 0);
    }

    void damage_data() {
        QTest::addColumn<EnvelopeVariant>("variant");
        QTest::addColumn<int>("cut");   // bytes chopped from the end
        QTest::addColumn<int>("flip");  // offset flipped, -1 none
        QTest::addColumn<QByteArray>("append");
        QTest::addColumn<int>("mode");  // value written
        QTest::addColumn<bool>("loads");
        const auto A = EnvelopeVariant::A, B = EnvelopeVariant::B;
        // Trailing bytes after an intact file are accepted. Replacing only the fourth tag byte of
        // A still loads, so that byte is not compared.
        QTest::newRow("A intact plus trailing bytes") << A << 0 << -1 << QByteArray("zz") << 2 << true;
        QTest::newRow("B intact plus trailing bytes") << B << 0 << -1 << QByteArray("zz") << 2 << true;
        QTest::newRow("A fourth tag byte") << A << 1 << -1 << QByteArray("X") << 2 << true;
        // Chopping 4 bytes removes A's whole tag; a wrong tag or no tag makes the file damaged.
        QTest::newRow("A wrong tag") << A << 4 << -1 << QByteArray("mhx\0", 4) << 2 << false;
        QTest::newRow("A no tag") << A << 4 << -1 << QByteArray() << 2 << false;
        // Chopping 1 byte from B's 36 leaves a 15-byte digest.
        QTest::newRow("B cut in digest") << B << 1 << -1 << QByteArray() << 2 << false;
        // Offset 5 lies in the name, bytes 4 to 19; offset 20 in the next row is the first digest
        // byte.
        QTest::newRow("A flipped payload") << A << 0 << 5 << QByteArray() << 2 << false;
        QTest::newRow("B flipped digest") << B << 0 << 20 << QByteArray() << 2 << false;
        // Cutting 26 of B's 36 bytes leaves 10 payload bytes; cutting 40 empties an A file.
        QTest::newRow("B only part of the payload") << B << 16 + 10 << -1 << QByteArray() << 2 << false;
        QTest::newRow("A empty file") << A << 40 << -1 << QByteArray() << 2 << false;
        // Mode 7 passes the digest check but fails the reader's range of 0 to 3.
        QTest::newRow("A value out of range") << A << 0 << -1 << QByteArray() << 7 << false;
    }
    void damage() {
        QFETCH(EnvelopeVariant, variant);
        QFETCH(int, cut);
        QFETCH(int, flip);
        QFETCH(QByteArray, append);
        QFETCH(int, mode);
        QFETCH(bool, loads);
        TempProgram program;
        SettingsFile file{program.app().paths.antiMisPressFile, variant};
        {
            MessageResponder none;
            QVERIFY(file.Save(Custom(mode)));
        }
        QByteArray bytes = ReadAll(file.path);
        // chop with a count of at least the size empties the array, as in the empty-file row.
        bytes.chop(cut);
        if (flip >= 0) bytes[flip] ^= 1;
        QVERIFY(WriteAll(file.path, bytes + append));
        // Mode 1 is set first, so a successful load must have written the saved mode back.
        file.value = Custom(1);
        MessageResponder messages;
        // Only a failing load is expected to show the damaged-file message, which is answered with
        // OK.
        if (!loads) messages.answer(IDOK, QStringLiteral("文件内容有错误"));
        QCOMPARE(file.Load(), loads);
        if (loads) {
            QCOMPARE(file.value.mode, mode);
            return;
        }
        QCOMPARE(file.defaultsPut, 1);
        // Mode 1, the default, proves the defaults callback replaced the record.
        QCOMPARE(file.value.mode, Settings{}.mode);
        QCOMPARE(messages.last().text, NormalizeMessageText(DamagedFileText(file.path)));
        // The damaged-file box is expected with the error icon and brought to the front and top.
        QCOMPARE(messages.last().flags, MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
    }

    // What an interrupted save left behind is settled before the next one. A
    // temporary file alone takes the name only when it is whole: the first
    // save cut short leaves the front of one, which must never become the file.
    void prepareSave_data() {
        // Each row says what stands at the file's name and at the temporary name before
        // PrepareSave runs. A folder gets sub/f inside it, so clearing the folder means removing
        // its contents too.
        QTest::addColumn<QString>("fileIs");  // "", "file", "folder"
        QTest::addColumn<QString>("tempIs");
        QTest::addColumn<QByteArray>("tempHolds");
        QTest::addColumn<QByteArray>("expected");  // what the file holds afterwards, "" = nothing
        // whole is 3 payload bytes plus a 16-byte digest, 19 bytes in all. tagged adds the 4 tag
        // bytes for 23, and cut keeps the first 20: the front of a tagged file.
        const QByteArray whole = "new" + QCryptographicHash::hash("new", QCryptographicHash::Md5);
        const QByteArray tagged = whole + QByteArray("mhr\0", 4);
        const QByteArray cut = tagged.left(tagged.size() - 3);
        QTest::newRow("nothing") << "" << "" << whole << QByteArray();
        QTest::newRow("only the temporary file") << "" << "file" << whole << whole;
        QTest::newRow("only the temporary file, tagged") << "" << "file" << tagged << tagged;
        QTest::newRow("only a cut-short temporary file") << "" << "file" << cut << QByteArray();
        // Bare "new" with no digest must be thrown away.
        QTest::newRow("only a temporary file with a wrong digest") << "" << "file" << QByteArray("new") << QByteArray();
        // When a file holds the name, the temporary file or folder is removed and the old file
        // stays.
        QTest::newRow("both files") << "file" << "file" << whole << QByteArray("old");
        QTest::newRow("temporary folder") << "file" << "folder" << whole << QByteArray("old");
        QTest::newRow("folder on the name") << "folder" << "" << whole << QByteArray();
        // A folder on the name goes, and a whole temporary file then takes the name.
        QTest::newRow("folder and temporary file") << "folder" << "file" << whole << whole;
        QTest::newRow("folder and a cut-short temporary file") << "folder" << "file" << cut << QByteArray();
    }
    void prepareSave() {
        QFETCH(QString, fileIs);
        QFETCH(QString, tempIs);
        QFETCH(QByteArray, tempHolds);
        QFETCH(QByteArray, expected);
        TempProgram program;
        const QString path = program.app().paths.screenFile[0];
        const QString temp = TempPathOf(path);
        // The folder must exist before make writes into it.
        QVERIFY(QDir().mkpath(program.app().paths.screenFolder[0]));
        auto make = [](const QString& p, const QString& what, const QByteArray& content) {
            if (what == "file") QVERIFY(WriteAll(p, content));
            if (what == "folder") {
                QVERIFY(QDir().mkpath(p + "/sub"));
                QVERIFY(WriteAll(p + "/sub/f", "x"));
            }
        };
        make(path, fileIs, "old");
        make(temp, tempIs, tempHolds);
        // Every row expects 0, a free temporary name and the given content at the name.
        QCOMPARE(PrepareSave(path, program.app().paths.screenFolder[0]), 0);
        QVERIFY(!QFileInfo::exists(temp));
        // An empty expected means nothing may remain at the name, neither a file nor a folder.
        QCOMPARE(QFileInfo::exists(path), !expected.isEmpty());
        if (!expected.isEmpty()) QCOMPARE(ReadAll(path), expected);
    }

    void onlyTheTemporaryFileIsLoadedAndSettled() {
        TempProgram program;
        MessageResponder none;
        SettingsFile file{program.app().paths.soundFile};
        QVERIFY(file.Save(Custom(2)));
        // Leaves only the temporary file at the other name, as a save stopped after its sync and
        // before its rename would.
        QVERIFY(QFile::rename(file.path, TempPathOf(file.path)));
        QVERIFY(file.Load());
        QCOMPARE(file.value.mode, 2);
        QVERIFY(file.Save(Custom(3)));
        // The next save settles the temporary file first and leaves none behind.
        QVERIFY(!QFileInfo::exists(TempPathOf(file.path)));
        QVERIFY(file.Load());
        QCOMPARE(file.value.mode, 3);
    }

    void foldersAreMadeAndSquattersReplaced() {
        TempProgram program;
        MessageResponder none;
        const ProgramPaths& paths = program.app().paths;
        QVERIFY(QDir().mkpath(paths.data));
        // A plain file stands where the second screen's folder belongs.
        QVERIFY(WriteAll(paths.screenFolder[1], "a file where the folder belongs"));
        SettingsFile file{paths.screenFile[1]};
        QVERIFY(file.Save(Custom(1)));
        // The save replaced that file with a folder and wrote into it.
        QVERIFY(QFileInfo(paths.screenFolder[1]).isDir());
        QVERIFY(file.Load());
    }

    void openProcedures() {
        TempProgram program;
        const QString folder = program.folder() + "/sub";
        QVERIFY(QDir().mkpath(folder + "/inner"));
        int err = 0;
        // err stays 0 for a folder, a missing file and a path under a missing folder; none of
        // these counts as an error.
        QVERIFY(!OpenForRead(folder, &err));  // a folder: no stream, no error
        QCOMPARE(err, 0);
        QVERIFY(!OpenForRead(folder + "/missing", &err));
        QCOMPARE(err, 0);
        QVERIFY(!OpenForRead(folder + "/missing/deeper", &err));
        QCOMPARE(err, 0);
        // The folder is removed even though another folder is inside it.
        std::FILE* f = OpenForWrite(folder, &err);  // the folder goes, a file takes its place
        QVERIFY(f);
        std::fclose(f);
        QVERIFY(QFileInfo(folder).isFile());
        // A path under a regular file cannot be made; the test expects a nonzero code that
        // FileErrorKindOfCode sorts as NotFound.
        QVERIFY(!OpenForWrite(folder + "/under-a-file", &err));
        QCOMPARE(FileErrorKindOfCode(err), FileError::Kind::NotFound);  // not a folder
        QVERIFY(err != 0);
    }

    // A real failure that root meets too: a name longer than the system allows.
    void systemErrorTextOnWrite() {
        TempProgram program;
        // 300 x's plus .lx8 make a name the system refuses, so opening the temporary file fails
        // even for root.
        SettingsFile file{program.app().paths.data + "/" + QString(300, u'x') + ".lx8"};
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("写文件失败："));
        QVERIFY(!file.Save(Custom(1)));
        // The message names the temporary .lx8t file by a path starting at the data folder, since
        // the failure happens while writing that file.
        const QString rel = QStringLiteral("Lotix_8x_data/") + QString(300, u'x') + ".lx8t";
        QCOMPARE(messages.last().text,
                 QStringLiteral("写文件失败：\n%1\n\n%2").arg(rel, SystemErrorText(ERROR_FILENAME_EXCED_RANGE)));
        // Unlike the damaged-file box, this one carries only the error icon, and its width stays
        // 0.
        QCOMPARE(messages.last().flags, MB_ICONERROR);
        QCOMPARE(messages.last().width, 0);
    }

    // Every failing step leaves the previous file as it was and no temporary file.
    void failedStepKeepsThePreviousFile_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("code");
        // Each row fails one step, in SaveStep terms, with the given code.
        QTest::newRow("write, in use") << int(SaveStep::Write) << 32;
        QTest::newRow("flush, denied") << int(SaveStep::Flush) << 5;
        QTest::newRow("sync, disk full") << int(SaveStep::SyncFile) << 112;
        QTest::newRow("close, lock") << int(SaveStep::Close) << 33;
        QTest::newRow("rename, denied") << int(SaveStep::Rename) << 5;
    }
    void failedStepKeepsThePreviousFile() {
        QFETCH(int, step);
        QFETCH(int, code);
        TempProgram program;
        SettingsFile file{program.app().paths.screenFile[2]};
        {
            MessageResponder none;
            // A first save makes a previous file to protect.
            QVERIFY(file.Save(Custom(1)));
        }
        const QByteArray before = ReadAll(file.path);
        // The hook is asked at every step and fails only the chosen one; a default outcome lets a
        // step run normally.
        SetSaveStepHook([&](SaveStep s) {
            return s == SaveStep(step) ? SaveStepOutcome{SaveStepOutcome::Fail, code} : SaveStepOutcome{};
        });
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("写文件失败："));
        const bool saved = file.Save(Custom(2));
        // Cleared before any check, so a failing check, which returns from the test, cannot leave
        // the hook set for later tests.
        SetSaveStepHook({});
        QVERIFY(!saved);
        QCOMPARE(ReadAll(file.path), before);
        // Whatever step failed, no temporary file remains.
        QVERIFY(!QFileInfo::exists(TempPathOf(file.path)));
        const QString expected = SettingsWriteFailureText(
            QStringLiteral("Lotix_8x_data/界面_播放参选名单/播放参选名单.lx8t"), code, AdviceKind());
        QCOMPARE(messages.last().text, NormalizeMessageText(expected));
        // Only code 5, and only when not run as root, is expected to bring the longer advice and a
        // box width of 260.
        const bool wide = code == 5 && !IsRoot();
        QCOMPARE(expected.contains(QStringLiteral("新复制的软件")), wide);
        QCOMPARE(messages.last().width, wide ? 260 : 0);
    }

    // Once the new file has taken the name, a folder that will not sync does
    // not turn a done save into a reported failure.
    void folderSyncFailureDoesNotUndoTheSave() {
        TempProgram program;
        MessageResponder none;
        SettingsFile file{program.app().paths.windowFile, EnvelopeVariant::B};
        QVERIFY(file.Save(Custom(1)));
        SetSaveStepHook([](SaveStep s) {
            // The folder sync comes after the rename, when the new file already holds the name.
            return s == SaveStep::SyncFolder ? SaveStepOutcome{SaveStepOutcome::Fail, 5} : SaveStepOutcome{};
        });
        const bool saved = file.Save(Custom(2));
        SetSaveStepHook({});
        // The save still reports success, and the load gives the new mode 2.
        QVERIFY(saved);
        QVERIFY(file.Load());
        QCOMPARE(file.value.mode, 2);
    }

    // The rename itself fails (the temporary file is gone when it runs): the
    // previous file is what the next start loads, so the save has failed.
    void failedRenameKeepsThePreviousFile() {
        TempProgram program;
        SettingsFile file{program.app().paths.screenFile[2]};
        {
            MessageResponder none;
            QVERIFY(file.Save(Custom(1)));
        }
        const QByteArray before = ReadAll(file.path);
        SetSaveStepHook([&](SaveStep s) {
            // Deleting the temporary file just before the rename makes the real rename fail with
            // not found, while the hook lets the step run.
            if (s == SaveStep::Rename) QFile::remove(TempPathOf(file.path));
            return SaveStepOutcome{};
        });
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("写文件失败："));
        const bool saved = file.Save(Custom(2));
        SetSaveStepHook({});
        QVERIFY(!saved);
        QCOMPARE(ReadAll(file.path), before);
        // The message reports the not-found code against the temporary file's path.
        QCOMPARE(messages.last().text,
                 NormalizeMessageText(SettingsWriteFailureText(
                     QStringLiteral("Lotix_8x_data/界面_播放参选名单/播放参选名单.lx8t"),
                     ERROR_FILE_NOT_FOUND, AdviceKind())));
    }

    // What reaches the system: every byte, then the flush, the sync of the
    // temporary file, the rename over the old file, the sync of the folder.
    // A crash between any two of them leaves the old file or the new one.
    void saveReachesTheSystemInOrder_data() {
        QTest::addColumn<bool>("core");
        // The core file is saved through Save(RichState()), the settings through SaveAntiMisPress,
        // and both are expected to follow the same order.
        QTest::newRow("core data file") << true;
        QTest::newRow("anti-mis-press settings") << false;
    }
    void saveReachesTheSystemInOrder() {
        QFETCH(bool, core);
        TempProgram program;
        MessageResponder none;
        const ProgramPaths& paths = program.app().paths;
        const QString path = core ? paths.coreFile : paths.antiMisPressFile;
        AntiMisPress settings;
        auto save = [&] { return (core ? Save(RichState()) : SaveAntiMisPress(settings)).ok(); };
        QVERIFY(save());  // the save below replaces a file
        // Changes a field before the second save.
        settings.minRollSeconds = 9;
        // Recording is cleared and switched on only around the studied save, so the first save's
        // calls are never matched.
        syscalls::Calls().clear();
        syscalls::g_recording = true;
        const bool saved = save();
        syscalls::g_recording = false;
        QVERIFY(saved);
        qint64 syncedSize = -1;
        QCOMPARE(SaveSteps(path, &syncedSize),
                 (QStringList{"write", "flush", "sync file", "rename", "sync folder"}));
        // Equal sizes show the temporary file held every byte when it was synced, and the rename
        // kept it.
        QCOMPARE(syncedSize, QFileInfo(path).size());  // nothing was left to hand over
    }

    // A file longer than its kind can be is damage, refused by its size
    // before a byte of it is read.
    void oversizedFileIsRefusedUnread_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("loads");
        // The cap for the 20-byte payload: a file of exactly this size still loads, and one byte
        // more is refused.
        const qint64 cap = EnvelopeFileCap(kPayloadBytes);
        QTest::newRow("at the cap") << cap << true;
        QTest::newRow("one byte over") << cap + 1 << false;
        QTest::newRow("a gigabyte") << (qint64(1) << 30) << false;
    }
    void oversizedFileIsRefusedUnread() {
        QFETCH(qint64, size);
        QFETCH(bool, loads);
        TempProgram program;
        SettingsFile file{program.app().paths.windowFile};
        {
            MessageResponder none;
            QVERIFY(file.Save(Custom(2)));
        }
        QVERIFY(Resize(file.path, size));  // a valid file, then zeros
        // Mode 3 before loading: a load that works gives back the saved 2, a refused one the
        // default 1.
        file.value = Custom(3);
        MessageResponder messages;
        if (!loads) messages.answer(IDOK, QStringLiteral("文件内容有错误"));
        QCOMPARE(file.Load(), loads);
        // The reader runs only for a file within the cap, so a count of 0 shows the size alone
        // refused the file.
        QCOMPARE(file.payloadReads, loads ? 1 : 0);
        QCOMPARE(file.value.mode, loads ? 2 : Settings{}.mode);
        if (!loads) QCOMPARE(messages.last().text, NormalizeMessageText(DamagedFileText(file.path)));
        // The refused file is neither truncated nor deleted.
        QCOMPARE(QFileInfo(file.path).size(), size);  // left as it is for the next save
    }

    // Each settings loader of the program has its cap: a valid file padded
    // to a gigabyte is refused and the defaults stand.
    void settingsLoadersRefuseAGigabyte_data() {
        // Each screen row indexes paths.screenFile with that constant.
        QTest::addColumn<int>("screen");  // -1: anti-mis-press
        QTest::newRow("main screen") << int(kMainScreen);
        QTest::newRow("play winners") << int(kPlayWinnersScreen);
        QTest::newRow("play participants") << int(kPlayParticipantsScreen);
        QTest::newRow("anti-mis-press") << -1;
    }
    void settingsLoadersRefuseAGigabyte() {
        QFETCH(int, screen);
        TempProgram program;
        Application& app = program.app();
        const bool antiMisPress = screen < 0;
        const QString path = antiMisPress ? app.paths.antiMisPressFile : app.paths.screenFile[screen];
        // Each loader is wrapped in ShownRead, whose result the test takes as success or failure.
        auto load = [&] { return ShownRead(antiMisPress ? LoadAntiMisPress() : LoadScreenSettings(screen)); };
        // One value of the record, to tell the saved record from the defaults.
        int32_t& value = antiMisPress ? app.antiMisPress.minRollSeconds
                         : screen == kMainScreen ? app.mainScreen.rollingSpeed
                         : screen == kPlayWinnersScreen ? app.playWinnersScreen.playSpeed
                                                        : app.playParticipantsScreen.playSpeed;
        // Captured before any change, to compare with after the refused load.
        const int32_t defaultValue = value;
        {
            MessageResponder none;
            value = 9;
            QVERIFY(antiMisPress ? SaveAntiMisPress(app.antiMisPress)
                                 : SaveScreenSettings(screen));
            // Restoring the default before loading makes the 9 seen afterwards come from the file.
            value = defaultValue;
            QVERIFY(load());
            QCOMPARE(value, 9);
        }
        // Pads the valid file to 1 GiB, far past any cap.
        QVERIFY(Resize(path, qint64(1) << 30));
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("文件内容有错误"));
        QVERIFY(!load());
        QCOMPARE(messages.last().text, NormalizeMessageText(DamagedFileText(path)));
        // The refused load left the record at its default.
        QCOMPARE(value, defaultValue);
    }
};

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestEnvelope)
#include "test_envelope.moc"
