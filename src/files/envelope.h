// The protected-file envelope shared by every .lx8 settings file: a payload,
// the MD5 of the payload, and (variant A) the tag "mhr\0". Saves go through a
// temporary twin (the name with "t" appended) that is made durable and then
// swapped in, so a crash leaves either the old or the new file complete.
#pragma once

#include <QCryptographicHash>
#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <vector>

enum class EnvelopeVariant { A, B };  // A: digest + tag, B: digest only

// Reads payload items from an open file, feeding every byte into the MD5.
class PayloadReader {
public:
    explicit PayloadReader(std::FILE* file);
    // Reads exactly n bytes. False on a short read (damage at end of file,
    // or a system error: see systemError()).
    bool Read(void* dst, std::size_t n);
    template <class T>
    bool Value(T& v) { return Read(&v, sizeof v); }
    // Marks the payload as damaged (a violated count or range); Read then fails.
    void Damage() { damaged_ = true; }
    bool damaged() const { return damaged_; }
    int systemError() const { return systemError_; }  // Windows-style code, 0 = none
    QByteArray Digest() { return md5_.result(); }
    std::FILE* file() const { return file_; }
    // Reads the digest (and the tag of variant A) and checks them against the
    // payload read so far; a mismatch is damage. Nothing after it is read.
    bool ReadTrailer(EnvelopeVariant variant);

private:
    bool ReadRaw(void* dst, std::size_t n);

    std::FILE* file_;
    QCryptographicHash md5_{QCryptographicHash::Md5};
    bool damaged_ = false;
    int systemError_ = 0;
};

// Writes payload items into a file, feeding every byte into the MD5. Small
// items are gathered in a large buffer, so both the file and the MD5 see big
// chunks; large items (record vectors) go straight through.
class PayloadWriter {
public:
    explicit PayloadWriter(std::FILE* file);
    bool Write(const void* src, std::size_t n);
    template <class T>
    bool Value(const T& v) { return Write(&v, sizeof v); }
    int systemError() const { return systemError_; }
    QByteArray Digest() { return md5_.result(); }
    // Writes the digest of the payload (and the tag of variant A) and hands
    // everything buffered to the file.
    bool WriteTrailer(EnvelopeVariant variant);
    // Hands the buffered bytes to the file (not to the disk).
    bool Flush();
    bool crashed() const { return crashed_; }

private:
    bool Emit(const void* src, std::size_t n);  // to the file, counted by the MD5

    std::FILE* file_;
    QCryptographicHash md5_{QCryptographicHash::Md5};
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    int systemError_ = 0;
    bool crashed_ = false;
};

QString TempPathOf(const QString& path);  // path + "t"

// Makes a rename or a new file in the folder durable. A folder that cannot be
// synced (some file systems refuse) does not undo what has happened in it.
void SyncFolder(const QString& folder);
// Writes every byte to fd, going on after interrupted writes; false on error
// (errno tells which).
bool WriteAll(int fd, const char* data, std::size_t size);

// Opens a file with the permission-repair retries; err receives a
// Windows-style code. OpenForRead returns nullptr with err 0 when the path
// does not exist (or is a folder).
std::FILE* OpenForRead(const QString& path, int* err);
std::FILE* OpenForWrite(const QString& path, int* err);

// Settles what an interrupted save left behind. folder is the folder repaired
// on access denial. Returns a Windows-style code (0 = ready to save).
int PrepareSave(const QString& path, const QString& folder);
// Swaps the written temporary file in. Returns a Windows-style code.
int CommitSave(const QString& path);

// What reading an envelope file came to.
enum class EnvelopeRead { Loaded, Missing, Damaged, SystemError };

// The largest file a loader takes, from the largest payload it accepts: the
// payload, the digest and tag, and a little room for stray bytes after the
// tag (loading ignores them). A longer file is damaged and is not read.
constexpr qint64 kEnvelopeTrailerBytes = 20;
constexpr qint64 kEnvelopeSlackBytes = 4096;
constexpr qint64 EnvelopeFileCap(qint64 maxPayloadBytes) {
    return maxPayloadBytes + kEnvelopeTrailerBytes + kEnvelopeSlackBytes;
}

// Reads path (or, when it is absent, its temporary twin) without any
// message: the caller words the failure. A file longer than maxBytes is
// damaged and none of it is read. *err gets the system error, and
// *shownPath the path of the file that was opened or failed.
EnvelopeRead ReadEnvelopeFile(const QString& path, EnvelopeVariant variant, qint64 maxBytes,
                              const std::function<bool(PayloadReader&)>& readPayload, int* err,
                              QString* shownPath);

// Writes path through its temporary twin without any message. Returns a
// Windows-style code, 0 on success, kSaveInterrupted when a test stopped it.
int WriteEnvelopeFile(const QString& path, EnvelopeVariant variant,
                      const std::function<bool(PayloadWriter&)>& writePayload);

// Loads a settings file: readPayload reads the items (calling Damage() on a
// violated limit); putDefaults restores the defaults after a failure. Shows
// the read-failure message to owner and returns false on damage or error
// (a file longer than maxBytes is damage); a missing file is success with
// the defaults.
bool LoadSettingsFile(QObject* owner, const QString& path, EnvelopeVariant variant, qint64 maxBytes,
                      const std::function<bool(PayloadReader&)>& readPayload,
                      const std::function<void()>& putDefaults);

// Saves a settings file through its temporary twin, creating folders on the
// way (each level from the data folder down to the file's folder). Shows
// the write-failure message to owner and returns false on failure.
bool SaveSettingsFile(QObject* owner, const QString& path, EnvelopeVariant variant,
                      const std::function<bool(PayloadWriter&)>& writePayload);

// --- test seam ---------------------------------------------------------------
// Lets a test stop a save at a chosen step as a crash would (what was written
// so far stays on disk, nothing is cleaned up), or fail a step with a chosen
// error where file permissions cannot do it (root ignores them). The program
// never installs a hook.
enum class SaveStep {
    Write,       // before each payload item (and the trailer) is written
    Flush,       // before the stream is flushed to the system
    SyncFile,    // before the temporary file is made durable
    Close,       // before it is closed
    Rename,      // before it replaces the file
    SyncFolder,  // after the rename, before the folder is made durable
};
struct SaveStepOutcome {
    enum Action { Go, Fail, Crash } action = Go;
    int code = 0;  // with Fail: the Windows-style error to fail with
};
using SaveStepHook = std::function<SaveStepOutcome(SaveStep)>;
void SetSaveStepHook(SaveStepHook hook);
constexpr int kSaveInterrupted = -1;
