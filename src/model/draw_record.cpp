/*
 * Supplies the randomness and hashing for draw records through libsodium. A random seed is
 * committed to by its SHA-256. A StopStream keyed by the seed turns each stop number into a
 * repeatable word stream, and PartialShuffle uses that stream to choose distinct indexes. The file
 * also hashes entry lists, formats short fingerprints and record file names, and stores the seed
 * in an envelope file. Record lines are appended to a JSONL file and synced, after any torn last
 * line is cut away.
 */
#include "model/draw_record.h"

#include <QDir>
#include <QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "files/envelope.h"

namespace {

void InitSodium() {
    // The static initializer runs once, even across threads. Each entry point in this file calls
    // InitSodium before it uses any libsodium function.
    static const int ready = sodium_init();  // 0 first time, 1 after; -1 is unusable
    if (ready < 0) std::abort();             // no safe randomness: never draw without it
}

QString Errno(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

constexpr uint32_t kSeedFileVersion = 1;

}  // namespace

RecordSeed NewRecordSeed() {
    InitSodium();
    RecordSeed seed;
    randombytes_buf(seed.data(), seed.size());
    return seed;
}

QByteArray Sha256(const QByteArray& bytes) {
    InitSodium();
    QByteArray out(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char*>(out.data()),
                       reinterpret_cast<const unsigned char*>(bytes.constData()),
                       static_cast<unsigned long long>(bytes.size()));
    return out;
}

// Hashes the raw seed bytes, so anyone who holds the seed can recompute this value and compare it.
QByteArray SeedCommitment(const RecordSeed& seed) {
    return Sha256(QByteArray(reinterpret_cast<const char*>(seed.data()), qsizetype(seed.size())));
}

StopStream::StopStream(const RecordSeed& seed, uint32_t stop) : seed_(seed), stop_(stop) { InitSodium(); }

// The message is the stop and then the block counter, both big-endian. For stop 2 and block 0 the
// eight bytes are 00 00 00 02 00 00 00 00. Bumping block_ makes the next refill use a new message
// under the same key.
void StopStream::Refill() {
    const unsigned char message[8] = {
        static_cast<unsigned char>(stop_ >> 24), static_cast<unsigned char>(stop_ >> 16),
        static_cast<unsigned char>(stop_ >> 8),  static_cast<unsigned char>(stop_),
        static_cast<unsigned char>(block_ >> 24), static_cast<unsigned char>(block_ >> 16),
        static_cast<unsigned char>(block_ >> 8),  static_cast<unsigned char>(block_)};
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, seed_.data(), seed_.size());
    crypto_auth_hmacsha256_update(&state, message, sizeof message);
    crypto_auth_hmacsha256_final(&state, bytes_.data());
    ++block_;
    used_ = 0;
}

uint32_t StopStream::NextWord() {
    // A refill happens once fewer than 4 unused bytes remain. With a 32-byte HMAC block, that
    // gives eight words per refill.
    if (used_ + 4 > bytes_.size()) Refill();
    const unsigned char* b = bytes_.data() + used_;
    used_ += 4;
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

// Rejection sampling drops the top partial cycle so every value below bound is equally likely. For
// bound 3, 2^32 mod 3 is 1, so only the word 4294967295 is rejected. For bound 1 every word passes
// and the result is 0.
uint32_t StopStream::Below(uint32_t bound) {
    if (bound == 0) return 0;
    const uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % bound);
    for (;;) {
        const uint32_t word = NextWord();
        if (word < limit) return word % bound;
    }
}

// Runs a Fisher-Yates shuffle on 0..n-1 without storing the whole array: moved records only the
// positions that were swapped, so memory grows with k. Example n=5, count=2: pick(5)=3 outputs 3
// and sets moved[3]=0; pick(4)=2 gives j=3, which outputs 0. pick must return less than its bound.
std::vector<std::size_t> PartialShuffle(std::size_t n, int count, const std::function<uint32_t(uint32_t)>& pick) {
    std::vector<std::size_t> out;
    if (count <= 0 || n == 0) return out;
    const std::size_t k = std::min(n, std::size_t(count));
    out.reserve(k);
    std::unordered_map<std::size_t, std::size_t> moved;  // position -> what it holds now, when not itself
    moved.reserve(2 * k);
    auto at = [&](std::size_t p) {
        const auto it = moved.find(p);
        return it == moved.end() ? p : it->second;
    };
    for (std::size_t i = 0; i < k; ++i) {
        const std::size_t j = i + pick(uint32_t(n - i));
        const std::size_t held = at(j);
        moved[j] = at(i);
        out.push_back(held);
    }
    return out;
}

// The stream depends only on the seed and the stop, so the same seed, stop, n and count always
// give the same picks.
std::vector<std::size_t> DerivedPicks(const RecordSeed& seed, uint32_t stop, std::size_t n, int count) {
    StopStream stream(seed, stop);
    return PartialShuffle(n, count, [&](uint32_t bound) { return stream.Below(bound); });
}

namespace {

// SHA-256 over each text's UTF-16 units (little-endian, as in memory and on
// disk) followed by two zero bytes; texts(add) calls add(units, count) for
// each text in order.
template <typename Texts>
QByteArray TextsDigest(Texts texts) {
    InitSodium();
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    // The two zero bytes after each text keep ["ab","c"] and ["a","bc"] from hashing alike.
    static const unsigned char zero[2] = {0, 0};
    texts([&state](const char16_t* units, std::size_t count) {
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(units), count * 2);
        crypto_hash_sha256_update(&state, zero, 2);
    });
    QByteArray out(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256_final(&state, reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

}  // namespace

QByteArray ListDigest(const EntryList& list) {
    return TextsDigest([&list](auto add) {
        for (const ParticipantEntry& e : list) {
            std::size_t len = 0;
            while (len < std::size(e.text) && e.text[len] != 0) ++len;
            add(e.text, len);
        }
    });
}

QByteArray ListDigest(const QStringList& texts) {
    return TextsDigest([&texts](auto add) {
        // Feeds the same UTF-16 units as the entry-list overload, so equal texts give equal
        // digests.
        for (const QString& t : texts) add(reinterpret_cast<const char16_t*>(t.utf16()), std::size_t(t.size()));
    });
}

// Takes the first 16 bytes as 32 hex digits and joins them in eight groups of four with '-'. A
// shorter hash drops any group of fewer than four digits.
QString Fingerprint(const QByteArray& hash) {
    const QString hex = QString::fromLatin1(hash.left(16).toHex());
    QStringList groups;
    for (int i = 0; i + 4 <= hex.size(); i += 4) groups << hex.mid(i, 4);
    return groups.join(u'-');
}

// Each field is zero-padded to a fixed width, so the names sort in time order.
QString RecordFileName(const SystemTime& t) {
    return QStringLiteral("抽奖记录_%1%2%3-%4%5%6-%7.jsonl")
        .arg(t.year, 4, 10, QChar(u'0'))
        .arg(t.month, 2, 10, QChar(u'0'))
        .arg(t.day, 2, 10, QChar(u'0'))
        .arg(t.hour, 2, 10, QChar(u'0'))
        .arg(t.minute, 2, 10, QChar(u'0'))
        .arg(t.second, 2, 10, QChar(u'0'))
        .arg(t.milliseconds, 3, 10, QChar(u'0'));
}

QString SeedFilePath(const QString& coreFolder) { return coreFolder + QStringLiteral("/抽奖种子.lx8"); }

// The payload is version, seed bytes, UTF-8 name length, then name. mkpath runs first so a missing
// folder doesn't make the write fail. *error gets WriteEnvelopeFile's code, where 0 means success.
bool SaveSeedFile(const QString& path, const SeedFile& file, int* error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = file.recordName.toUtf8();
    const int code = WriteEnvelopeFile(path, EnvelopeVariant::B, [&](PayloadWriter& out) {
        const uint32_t length = uint32_t(name.size());
        return out.Value(kSeedFileVersion) && out.Write(file.seed.data(), file.seed.size()) &&
               out.Value(length) && out.Write(name.constData(), std::size_t(name.size()));
    });
    if (error) *error = code;
    return code == 0;
}

// Reads into a temporary, so file is changed only on a full load. The cap allows a 32-byte seed
// and a name of up to 4096 bytes. A missing, damaged or unreadable file all return false.
bool LoadSeedFile(const QString& path, SeedFile& file) {
    int err = 0;
    SeedFile read;
    const EnvelopeRead r = ReadEnvelopeFile(
        path, EnvelopeVariant::B, EnvelopeFileCap(4 + 32 + 4 + 4096),
        [&](PayloadReader& in) {
            uint32_t version = 0, length = 0;
            if (!in.Value(version) || !in.Read(read.seed.data(), read.seed.size()) || !in.Value(length)) return false;
            if (version != kSeedFileVersion || length > 4096) {
                in.Damage();
                return false;
            }
            QByteArray name(qsizetype(length), '\0');
            if (!in.Read(name.data(), length)) return false;
            read.recordName = QString::fromUtf8(name);
            return true;
        },
        &err, nullptr);
    if (r != EnvelopeRead::Loaded) return false;
    file = read;
    return true;
}

bool AppendRecordLines(const QString& path, const std::vector<QByteArray>& lines, QString* error) {
    const QByteArray native = QFile::encodeName(path);
    // Checked before open, because O_CREAT would make the file exist.
    const bool existed = QFileInfo::exists(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = Errno(errno);
        return false;
    }
    bool ok = true;
    // Cut a half-written last line: it was never made durable as a whole.
    const off_t size = ::lseek(fd, 0, SEEK_END);
    // Trims back to just after the last newline. For "a\nbc" (size 4), keep walks from 3 to 2,
    // leaving "a\n".
    if (size > 0) {
        char last = 0;
        if (::pread(fd, &last, 1, size - 1) == 1 && last != '\n') {
            off_t keep = size - 1;
            char c = 0;
            while (keep > 0 && ::pread(fd, &c, 1, keep - 1) == 1 && c != '\n') --keep;
            ok = ::ftruncate(fd, keep) == 0 && ::lseek(fd, keep, SEEK_SET) == keep;
        }
    }
    QByteArray all;
    for (const QByteArray& line : lines) {
        all += line;
        all += '\n';
    }
    // fdatasync must succeed before true is returned, so a reported append is on disk.
    ok = ok && WriteAll(fd, all.constData(), std::size_t(all.size())) && ::fdatasync(fd) == 0;
    // Saved before close, which may change errno.
    const int err = errno;
    ::close(fd);
    if (!ok) {
        if (error) *error = Errno(err);
        return false;
    }
    // Syncs the folder so the new file's directory entry survives a crash.
    if (!existed) SyncFolder(QFileInfo(path).absolutePath());
    return true;
}

// Splits on '\n', without the newline. An empty line in the middle is kept, a final piece with no
// newline is still returned and marked torn, and an empty file gives no lines with torn false.
bool ReadRecordLines(const QString& path, std::vector<QByteArray>& lines, bool* torn, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    const QByteArray all = f.readAll();
    lines.clear();
    qsizetype start = 0;
    while (start < all.size()) {
        const qsizetype end = all.indexOf('\n', start);
        if (end < 0) {
            lines.push_back(all.mid(start));
            break;
        }
        lines.push_back(all.mid(start, end - start));
        start = end + 1;
    }
    if (torn) *torn = !all.isEmpty() && !all.endsWith('\n');
    return true;
}
