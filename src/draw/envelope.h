// The protected-file envelope shared by every .lx8 settings file: a payload,
// the MD5 of the payload, and (variant A) the tag "mhr\0". Saves go through a
// temporary twin (the name with "t" appended) that is made durable and then
// swapped in, so a crash leaves either the old or the new file complete.
#pragma once

#include <QCryptographicHash>
#include <QObject>
#include <QString>

#include <cstdio>
#include <functional>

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

private:
    std::FILE* file_;
    QCryptographicHash md5_{QCryptographicHash::Md5};
    bool damaged_ = false;
    int systemError_ = 0;
};

// Writes payload items into a buffered file, feeding every byte into the MD5.
class PayloadWriter {
public:
    explicit PayloadWriter(std::FILE* file);
    bool Write(const void* src, std::size_t n);
    template <class T>
    bool Value(const T& v) { return Write(&v, sizeof v); }
    int systemError() const { return systemError_; }
    QByteArray Digest() { return md5_.result(); }

private:
    std::FILE* file_;
    QCryptographicHash md5_{QCryptographicHash::Md5};
    int systemError_ = 0;
};

QString TempPathOf(const QString& path);  // path + "t"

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

// Loads a settings file: readPayload reads the items (calling Damage() on a
// violated limit); putDefaults restores the defaults after a failure. Shows
// the read-failure message to owner and returns false on damage or error; a
// missing file is success with the defaults.
bool LoadSettingsFile(QObject* owner, const QString& path, EnvelopeVariant variant,
                      const std::function<bool(PayloadReader&)>& readPayload,
                      const std::function<void()>& putDefaults);

// Saves a settings file through its temporary twin, creating folders on the
// way (each level from the data folder down to the file's folder). Shows
// the write-failure message to owner and returns false on failure.
bool SaveSettingsFile(QObject* owner, const QString& path, EnvelopeVariant variant,
                      const std::function<bool(PayloadWriter&)>& writePayload);
