// The payload of an envelope file, read and written item by item while its
// MD5 is computed on the way.
#pragma once

#include <QCryptographicHash>

#include <cstddef>
#include <cstdio>
#include <vector>

enum class EnvelopeVariant { A, B };  // A: digest + tag, B: digest only
inline constexpr char kEnvelopeTag[4] = {'m', 'h', 'r', '\0'};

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
