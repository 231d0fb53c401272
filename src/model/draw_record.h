// The draw record of an event: an append-only file of one JSON line per
// action, each line carrying the SHA-256 of the line before it, and the
// event's secret seed from which every stop's batch is derived. The format is
// written up in docs/draw-record.md; tools/verify_draw_record.py checks it
// without this code, so every rule here is mirrored there.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/records.h"

using RecordSeed = std::array<unsigned char, 32>;

// 256 bits from the operating system (libsodium's randombytes_buf).
RecordSeed NewRecordSeed();

QByteArray Sha256(const QByteArray& bytes);
// What the start entry publishes: SHA-256 of the 32 seed bytes.
QByteArray SeedCommitment(const RecordSeed& seed);

// The byte stream of one stop: HMAC-SHA256(seed, stop as u32 BE || block as
// u32 BE) for block 0, 1, 2, …, read as big-endian 32-bit words.
class StopStream {
public:
    StopStream(const RecordSeed& seed, uint32_t stop);
    uint32_t NextWord();
    // Uniform in 0 … bound−1 (bound ≥ 1): a word below 2^32 − (2^32 mod bound)
    // is taken modulo bound, any other word is thrown away.
    uint32_t Below(uint32_t bound);

private:
    void Refill();
    RecordSeed seed_;
    uint32_t stop_;
    uint32_t block_ = 0;
    std::array<unsigned char, 32> bytes_{};
    std::size_t used_ = 32;
};

// Partial Fisher–Yates over positions 0 … n−1: for i = 0 … count−1,
// j = i + pick(n − i), swap positions i and j, and position i is the i-th
// winner. Only the swapped positions are kept, so a draw costs O(count)
// whatever n is. Returns the chosen positions in batch order.
std::vector<std::size_t> PartialShuffle(std::size_t n, int count, const std::function<uint32_t(uint32_t)>& pick);

// The batch of stop `stop` over n candidates in list order.
std::vector<std::size_t> DerivedPicks(const RecordSeed& seed, uint32_t stop, std::size_t n, int count);

// SHA-256 over each entry's text as UTF-16LE followed by two zero bytes.
QByteArray ListDigest(const EntryList& list);
QByteArray ListDigest(const QStringList& texts);

// 8 groups of 4 hex digits: the first 16 bytes of a chain hash.
QString Fingerprint(const QByteArray& hash);

// --- the files ------------------------------------------------------------

// Record file of an event that started at t, inside the core folder.
QString RecordFileName(const SystemTime& t);

// The seed file: the seed and the name of the record it belongs to, in the
// envelope every settings file uses (digest, temporary twin, fsync, rename).
struct SeedFile {
    RecordSeed seed{};
    QString recordName;
};
QString SeedFilePath(const QString& coreFolder);
// On failure *error (when given) holds the system's error code, for the message.
bool SaveSeedFile(const QString& path, const SeedFile& file, int* error = nullptr);
// False when missing or damaged.
bool LoadSeedFile(const QString& path, SeedFile& file);

// Appends whole lines (each without its newline) and makes them durable
// before returning; a new file's folder entry is made durable too. A line
// left half-written by a crash (no newline at the end of the file) is cut off
// first, since nothing ever relied on it. False with *error on failure.
bool AppendRecordLines(const QString& path, const std::vector<QByteArray>& lines, QString* error = nullptr);

// The lines of a record file, without their newlines; torn is set when the
// file does not end in a newline (its last line is then incomplete).
bool ReadRecordLines(const QString& path, std::vector<QByteArray>& lines, bool* torn, QString* error = nullptr);
