// The core data file loader (LoadCoreData), then what start-up does next with
// what it loaded: resume the interrupted event and roll once.
//
// The input is a whole 核心数据.lx8; an input that ends in the tag gets the
// right digest (see WriteSealed), so the value checks behind the digest are
// what gets fuzzed. A load either refuses the file (one message, empty data)
// or gives a state that the rest of the program can trust as indexes and
// sizes, and that writes back to the same bytes it was read from.

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "fuzz_program.h"
#include "model/core_file.h"

namespace {

constexpr std::size_t kBatchBlock = kMaxBatch * (sizeof(ParticipantEntry) + 2 * sizeof(int32_t));

void CheckEntry(const ParticipantEntry& e) {
    FUZZ_CHECK(e.text[kMaxEntryText] == 0);
    FUZZ_CHECK(e.photoFile[95] == 0);
    for (const ColumnSpan& span : e.columnSpans)
        FUZZ_CHECK(span.start <= span.end && span.end <= kMaxEntryText);
}

void CheckList(const EntryList& list) {
    FUZZ_CHECK(list.size() <= std::size_t(kMaxParticipants));
    for (const ParticipantEntry& e : list) CheckEntry(e);
}

void CheckAwardList(const AwardList& list) {
    FUZZ_CHECK(list.size() <= std::size_t(kMaxAwards));
    for (const AwardNode& node : list) {
        FUZZ_CHECK(node.awardName[47] == 0);
        CheckList(node.entries);
    }
}

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

void CheckLoaded(const Application& app) {
    const ListSettings& s = app.listSettings;
    FUZZ_CHECK(In(s.photoMode, 0, 1) && In(s.photoSize, 100, 700) && In(s.columnCount, 0, kMaxColumns));
    for (int32_t align : s.columnAlign) FUZZ_CHECK(In(align, 0, 2));
    FUZZ_CHECK(std::isfinite(s.lineWidthRatio) && s.lineWidthRatio >= 0);
    FUZZ_CHECK(s.tabReplacement[7] == 0 && s.longestLine[95] == 0);
    CheckList(app.participants);

    FUZZ_CHECK(app.awards.size() <= std::size_t(kMaxAwards));
    for (const Award& a : app.awards) {
        FUZZ_CHECK(a.name[47] == 0 && a.prizeName[47] == 0 && a.prizePicture[63] == 0);
        FUZZ_CHECK(In(a.perDraw, 1, kMaxBatch) && In(a.quota, a.perDraw, kMaxParticipants));
        FUZZ_CHECK(In(a.columns, 0, 15) && (a.columns == 0 || a.columns <= a.perDraw));
        FUZZ_CHECK(a.fontSize == 0 || In(a.fontSize, 16, 200));
        CheckList(a.whiteList);
        CheckList(a.blackList);
        CheckList(a.chanceList);
        for (const ParticipantEntry& e : a.whiteList) FUZZ_CHECK(In(e.winOrder, 0, kMaxParticipants));
        for (const ParticipantEntry& e : a.chanceList) FUZZ_CHECK(In(e.chanceFactor, 2, 30));
    }

    const DrawState& d = app.draw;
    FUZZ_CHECK(In(d.currentAward, -1, int32_t(app.awards.size()) - 1));
    FUZZ_CHECK(In(d.batchCount, 0, kMaxBatch));
    if (d.currentAward >= 0) FUZZ_CHECK(d.batchCount <= app.awards[std::size_t(d.currentAward)].perDraw);
    FUZZ_CHECK(app.eventStarted == (d.currentAward >= 0 ? 1 : 0));
    for (const ParticipantEntry& e : d.batch) CheckEntry(e);
    CheckList(d.pool);
    CheckAwardList(d.winners);
    CheckAwardList(d.abandoned);
    CheckAwardList(d.withdrawn);

    // What was loaded is what a save writes back, and that loads again unchanged.
    // (The buffers and the second state are kept from run to run: large
    // allocations cost more than the rest of a run.)
    static QByteArray payload, payloadAgain;
    static auto again = std::make_unique<CoreData>();
    fuzz::WriteCorePayloadTo(payload, s, app.participants, app.awards, d);
    FUZZ_CHECK(fuzz::ReadCorePayloadBytes(payload, *again));
    fuzz::WriteCorePayloadTo(payloadAgain, again->listSettings, again->participants, again->awards, again->draw);
    FUZZ_CHECK(payloadAgain == payload);
}

void CheckRefused(const Application& app) {
    FUZZ_CHECK(app.participants.empty() && app.awards.empty());
    FUZZ_CHECK(app.draw.currentAward == -1 && app.draw.batchCount == 0 && app.draw.pool.empty());
    FUZZ_CHECK(app.draw.winners.empty() && app.eventStarted == 0);
}

// Where the batch block (500 entry slots and two flag arrays, 220,000 bytes)
// starts in a file laid out like the program's, or 0 when the counts before
// it do not fit the input.
std::size_t BatchBlockAt(const uint8_t* data, std::size_t size) {
    std::size_t at = 284;  // list settings
    auto count = [&](uint32_t limit, uint32_t* n) {
        if (at + 4 > size) return false;
        std::memcpy(n, data + at, 4);
        at += 4;
        return *n <= limit;
    };
    auto entries = [&] {
        uint32_t n = 0;
        if (!count(kMaxParticipants, &n)) return false;
        at += std::size_t(n) * sizeof(ParticipantEntry);
        return at <= size;
    };
    uint32_t awards = 0;
    if (!entries() || !count(kMaxAwards, &awards)) return 0;
    for (uint32_t i = 0; i < awards; ++i) {
        at += 336;
        if (!entries() || !entries() || !entries()) return 0;
        at += 8;
    }
    at += 8;  // current award, batch count
    return at + kBatchBlock <= size ? at : 0;
}

}  // namespace

// Nearly all of a core data file is the batch block, which the loader copies
// as it is; mutations spent there reach nothing. So most mutations go to the
// bytes before or after that block, and the block is carried over unchanged.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    const std::size_t block = BatchBlockAt(data, size);
    if (block == 0 || maxSize < size || seed % 16 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    const std::size_t tail = block + kBatchBlock;
    const std::size_t room = maxSize - kBatchBlock;
    // The part before the block or the part after it, by their sizes.
    const bool before = (seed >> 4) % (size - kBatchBlock) < block;
    static std::vector<uint8_t> part;  // kept: a fresh large allocation costs more than the run
    part.resize(std::max(part.size(), room));
    const std::size_t partSize = before ? block : size - tail;
    std::memcpy(part.data(), data + (before ? 0 : tail), partSize);
    const std::size_t other = size - kBatchBlock - partSize;
    const std::size_t mutated = LLVMFuzzerMutate(part.data(), partSize, room - other);
    if (before) {
        std::memmove(data + mutated, data + block, size - block);
        std::memcpy(data, part.data(), mutated);
    } else {
        std::memcpy(data + tail, part.data(), mutated);
    }
    return size - partSize + mutated;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Program();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Application& app = fuzz::Program();
    fuzz::WriteSealed(app.paths.coreFile, EnvelopeVariant::A, data, size);
    app.coreReadFailed = 0;
    const FileResult result = LoadCoreData();
    const bool loaded = result.ok();
    // The load words nothing itself: start-up shows what it returns.
    FUZZ_CHECK(fuzz::TakeMessageCount() == 0);
    // Damage, never a system error.
    FUZZ_CHECK(loaded || result.error().kind == FileError::Kind::Damaged);
    FUZZ_CHECK(app.coreReadFailed == 0);
    if (!loaded) {
        CheckRefused(app);
        return 0;
    }
    CheckLoaded(app);

    // Start-up carries an interrupted event on; the operator then rolls.
    ResumeEvent();
    if (app.eventStarted) {
        RollOrNext();
        RollTick();
        FUZZ_CHECK(In(app.draw.batchCount, 0, kMaxBatch));
        FUZZ_CHECK(!app.rolling || std::size_t(app.draw.batchCount) <= app.draw.candidates.size());
        CancelRoll();
    }
    fuzz::TakeMessageCount();
    app.rolling = 0;
    return 0;
}
