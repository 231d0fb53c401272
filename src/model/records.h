// The records every part of the program reads: participant entries, awards,
// the draw state of an event and the participant-list settings.
#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// Limits that recur throughout the program.
constexpr int kMaxParticipants = 80000;
constexpr int kMaxAwards = 256;
constexpr int kMaxBatch = 500;
constexpr int kMaxEntryText = 95;
constexpr int kMaxColumns = 8;

// Copies text into a fixed, zero-terminated array (truncating to N-1 characters).
template <std::size_t N>
void SetFixedText(char16_t (&dst)[N], const QString& text) {
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.size()), N - 1);
    for (std::size_t i = 0; i < n; ++i) dst[i] = text.at(static_cast<qsizetype>(i)).unicode();
    for (std::size_t i = n; i < N; ++i) dst[i] = 0;
}

// Reads a fixed array up to its terminator (or its full length if there is none).
// The units are taken as they are: fromUtf16 would drop a leading U+FEFF as a
// byte-order mark, and a name that starts with one would read back shorter.
template <std::size_t N>
QString FixedText(const char16_t (&src)[N]) {
    std::size_t n = 0;
    while (n < N && src[n] != 0) ++n;
    return QString(reinterpret_cast<const QChar*>(src), static_cast<qsizetype>(n));
}

// Local time as Windows keeps it; stored as eight little-endian u16.
struct SystemTime {
    uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0;
    uint16_t hour = 0, minute = 0, second = 0, milliseconds = 0;
    bool operator==(const SystemTime&) const = default;
};
static_assert(sizeof(SystemTime) == 16);
SystemTime LocalTimeNow();

struct ColumnSpan {
    uint8_t start;
    uint8_t end;  // exclusive
};

// One participant. The same 432 bytes in memory and in the core data file.
struct ParticipantEntry {
    char16_t text[96];
    uint32_t textHash;
    char16_t photoFile[96];
    int32_t winOrder;
    int32_t chanceFactor;
    int32_t withdrawCount;
    uint16_t columnWidths[8];
    ColumnSpan columnSpans[8];
};
static_assert(sizeof(ParticipantEntry) == 432);
static_assert(std::is_trivially_copyable_v<ParticipantEntry>);
static_assert(std::is_standard_layout_v<ParticipantEntry>);
static_assert(offsetof(ParticipantEntry, text) == 0);
static_assert(offsetof(ParticipantEntry, textHash) == 192);
static_assert(offsetof(ParticipantEntry, photoFile) == 196);
static_assert(offsetof(ParticipantEntry, winOrder) == 388);
static_assert(offsetof(ParticipantEntry, chanceFactor) == 392);
static_assert(offsetof(ParticipantEntry, withdrawCount) == 396);
static_assert(offsetof(ParticipantEntry, columnWidths) == 400);
static_assert(offsetof(ParticipantEntry, columnSpans) == 416);

using EntryList = std::vector<ParticipantEntry>;

struct Award {
    char16_t name[48] = {};
    int32_t quota = 0;
    int32_t perDraw = 1;
    char16_t prizeName[48] = {};
    char16_t prizePicture[64] = {};
    int32_t columns = 0;   // 0 = automatic, 1..15
    int32_t fontSize = 0;  // 0 = default, 16..200
    EntryList whiteList;
    EntryList blackList;
    EntryList chanceList;
    int32_t whiteOnly = 0;
    int32_t createdFlag = 0;
};

struct AwardNode {
    char16_t awardName[48] = {};
    EntryList entries;
};
using AwardList = std::vector<AwardNode>;

struct DrawState {
    int32_t currentAward = -1;
    int32_t batchCount = 0;
    std::array<ParticipantEntry, kMaxBatch> batch{};
    std::array<int32_t, kMaxBatch> slotAbandoned{};
    std::array<int32_t, kMaxBatch> slotWithdrawn{};
    EntryList pool;
    EntryList candidates;  // not stored; rebuilt after loading
    // CandidateKey of each candidate, in the same order, kept beside them so
    // that a stop finds a batch drawn from the record's seed in 320 KB rather
    // than in 35 MB of records. Not stored.
    std::vector<uint32_t> candidateKeys;
    AwardList winners;
    AwardList abandoned;
    AwardList withdrawn;
    SystemTime startTime;
    uint32_t participantsAtStart = 0;
    uint32_t listChanges = 0;
    uint32_t windowModeRecorded = 1;
    uint32_t canvasWidthRecorded = 0;
    uint32_t canvasHeightRecorded = 0;
};

struct ListSettings {
    int32_t photoMode = 0;
    int32_t alignColumns = 1;
    int32_t columnAlign[8] = {};
    char16_t tabReplacement[8] = {u' '};  // the separator; unit 6 keeps the names' sizing (list_sizing.h)
    int32_t photoSize = 300;
    int32_t numberList = 0;
    char16_t longestLine[96] = {};
    int32_t columnCount = 0;
    uint16_t columnMaxWidths[8] = {};
    double lineWidthRatio = 0.0;
};

// --- entry helpers -------------------------------------------------------

uint32_t EntryHash(const char16_t* text);
inline uint32_t EntryHash(const QString& text) { return EntryHash(reinterpret_cast<const char16_t*>(text.utf16())); }
bool SameEntry(const ParticipantEntry& a, const ParticipantEntry& b);
// A key of the text for finding entries in memory: entries SameEntry finds
// equal have equal keys, and unlike textHash (which keeps little more than
// the last characters: 868 values over 80,000 numbered names) different
// texts rarely share one. Not stored.
uint32_t CandidateKey(const ParticipantEntry& e);
ParticipantEntry MakeEntry(const QString& text);
inline QString EntryText(const ParticipantEntry& e) { return FixedText(e.text); }

int FindEntry(const EntryList& list, const ParticipantEntry& entry);
bool RemoveEntry(EntryList& list, const ParticipantEntry& entry);

// --- award lists -----------------------------------------------------------

int FindAward(const std::vector<Award>& awards, const QString& name);
int FindNode(const AwardList& list, const QString& awardName);
// With a non-empty award name: that award's count; otherwise the total.
int CountInList(const AwardList& list, const QString& awardName);
int CountAwardsWithWinners(const AwardList& winners, bool onlyNonEmpty = false);
void AddWinner(AwardList& winners, const QString& awardName, const ParticipantEntry& entry);
int NextOpenAward(const std::vector<Award>& awards, const AwardList& winners);

void ResetDrawState(DrawState& draw);
DrawState CopyDrawState(const DrawState& draw);
void ResetListSettings(ListSettings& settings, EntryList& participants);
