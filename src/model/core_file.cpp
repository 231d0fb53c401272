#include "model/core_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

#include "model/application.h"

// Records go to disk byte for byte, which is only the file's layout on a
// little-endian machine.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr std::size_t kEntryBytes = sizeof(ParticipantEntry);
constexpr std::size_t kListSettingsBytes = 284;
constexpr std::size_t kAwardHeadBytes = 96 + 4 + 4 + 96 + 128 + 4 + 4;
constexpr std::size_t kNodeNameBytes = sizeof(AwardNode::awardName);
constexpr qint64 kDrawStatsBytes = sizeof(SystemTime) + 5 * sizeof(uint32_t);

// Payload bytes with `entries` entries in every list, `awards` awards and
// `nodes` nodes in every result list.
constexpr qint64 CorePayloadBytes(qint64 entries, qint64 awards, qint64 nodes) {
    const qint64 list = 4 + entries * qint64(kEntryBytes);
    const qint64 award = qint64(kAwardHeadBytes) + 3 * list + 4 + 4;
    const qint64 results = 4 + nodes * (qint64(kNodeNameBytes) + list);
    const qint64 draw = 4 + 4 + qint64(sizeof(DrawState::batch) + sizeof(DrawState::slotAbandoned) +
                                       sizeof(DrawState::slotWithdrawn)) +
                        list + 3 * results + kDrawStatsBytes;
    return qint64(kListSettingsBytes) + list + 4 + awards * award + draw;
}
static_assert(CorePayloadBytes(0, 0, 0) + 20 == 220372, "the empty file");

// Field-by-field image of a record; the in-memory layout has padding the
// file does not.
class Packer {
public:
    explicit Packer(char* bytes) : at_(bytes) {}
    template <class T>
    void operator()(const T& field) {
        std::memcpy(at_, &field, sizeof field);
        at_ += sizeof field;
    }

private:
    char* at_;
};

class Unpacker {
public:
    explicit Unpacker(const char* bytes) : at_(bytes) {}
    template <class T>
    void operator()(T& field) {
        std::memcpy(&field, at_, sizeof field);
        at_ += sizeof field;
    }

private:
    const char* at_;
};

template <class Fields, class S>
void ListSettingsFields(S& s, Fields&& f) {
    f(s.photoMode);
    f(s.alignColumns);
    f(s.columnAlign);
    f(s.tabReplacement);
    f(s.photoSize);
    f(s.numberList);
    f(s.longestLine);
    f(s.columnCount);
    f(s.columnMaxWidths);
    f(s.lineWidthRatio);
}

template <class Fields, class A>
void AwardHeadFields(A& a, Fields&& f) {
    f(a.name);
    f(a.quota);
    f(a.perDraw);
    f(a.prizeName);
    f(a.prizePicture);
    f(a.columns);
    f(a.fontSize);
}

template <std::size_t N>
void Terminate(char16_t (&text)[N]) {
    text[N - 1] = 0;
}

// Besides the terminators, the column spans are kept inside the text: they
// only split a line for display and export, so a stray one is trimmed rather
// than costing the whole file.
void Terminate(ParticipantEntry& entry) {
    Terminate(entry.text);
    Terminate(entry.photoFile);
    for (ColumnSpan& span : entry.columnSpans) {
        span.end = std::min<uint8_t>(span.end, kMaxEntryText);
        span.start = std::min(span.start, span.end);
    }
}

// A file name stored in the file is joined to its folder as it is. One that
// could lead out of the folder (a separator, "." or "..") or that no dialog
// lets through (a control character, U+0000-001F and U+007F-009F) is not one
// this program wrote. Empty is fine: no file.
template <std::size_t N>
bool PlainFileName(const char16_t (&name)[N]) {
    std::size_t n = 0;
    for (; n < N && name[n] != 0; ++n) {
        const char16_t c = name[n];
        if (c == u'/' || c == u'\\' || c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    }
    return !(name[0] == u'.' && (n == 1 || (n == 2 && name[1] == u'.')));
}

// --- what a sound file may hold ------------------------------------------------
// The digest only proves the bytes are the ones written. Values that no part
// of the program can produce (a column count of 9, a font size of 5, a
// current award past the end of the list) would be trusted by the stage and
// the draw as indexes and sizes, so a file holding one is treated as damaged,
// exactly like a count above its limit.

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

bool ValidListSettings(const ListSettings& s) {
    if (!InRange(s.photoMode, 0, 1) || !InRange(s.photoSize, 100, 700) ||
        !InRange(s.columnCount, 0, kMaxColumns))
        return false;
    for (int32_t align : s.columnAlign)
        if (!InRange(align, 0, 2)) return false;
    return std::isfinite(s.lineWidthRatio) && s.lineWidthRatio >= 0.0;
}

bool ValidAward(const Award& a) {
    if (!InRange(a.quota, 1, kMaxParticipants) || !InRange(a.perDraw, 1, kMaxBatch) ||
        a.perDraw > a.quota)
        return false;
    if (!InRange(a.columns, 0, 15) || (a.columns != 0 && a.columns > a.perDraw)) return false;
    if (!PlainFileName(a.prizePicture)) return false;
    return a.fontSize == 0 || InRange(a.fontSize, 16, 200);
}

bool ValidAwardLists(const Award& a) {
    for (const ParticipantEntry& e : a.whiteList)
        if (!InRange(e.winOrder, 0, kMaxParticipants)) return false;
    for (const ParticipantEntry& e : a.chanceList)
        if (!InRange(e.chanceFactor, 2, 30)) return false;
    return true;
}

bool ValidDrawPosition(const DrawState& draw, const std::vector<Award>& awards) {
    if (draw.currentAward < -1 || draw.currentAward >= static_cast<int32_t>(awards.size()))
        return false;
    if (!InRange(draw.batchCount, 0, kMaxBatch)) return false;
    return draw.currentAward < 0 || draw.batchCount <= awards[draw.currentAward].perDraw;
}

// --- reading ---------------------------------------------------------------------

bool ReadCount(PayloadReader& in, uint32_t limit, uint32_t* count) {
    if (!in.Value(*count)) return false;
    // Signed counts in the file read the same way: a negative one is huge here.
    if (*count > limit) {
        in.Damage();
        return false;
    }
    return true;
}

// Terminates the texts of entries read from the file and checks their
// photo names.
bool SettleEntries(PayloadReader& in, ParticipantEntry* entries, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        Terminate(entries[i]);
        if (!PlainFileName(entries[i].photoFile)) {
            in.Damage();
            return false;
        }
    }
    return true;
}

// Whether the rest of the file holds n more bytes (true when that cannot be
// told: the read decides). A count the file cannot back is damage found
// before the list is allocated: a short file claiming 80,000 entries would
// otherwise cost 35 MB of zeroed memory per list first.
bool FileHolds(PayloadReader& in, uint64_t n) {
    struct stat st {};
    const long at = std::ftell(in.file());
    if (at < 0 || ::fstat(::fileno(in.file()), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    return uint64_t(st.st_size) >= uint64_t(at) + n;
}

bool ReadEntries(PayloadReader& in, uint32_t count, EntryList& list) {
    if (!FileHolds(in, uint64_t(count) * kEntryBytes)) {
        in.Damage();
        return false;
    }
    list.resize(count);
    if (count != 0 && !in.Read(list.data(), count * kEntryBytes)) return false;
    return SettleEntries(in, list.data(), list.size());
}

bool ReadEntryList(PayloadReader& in, EntryList& list) {
    uint32_t count = 0;
    return ReadCount(in, kMaxParticipants, &count) && ReadEntries(in, count, list);
}

bool ReadAward(PayloadReader& in, Award& award) {
    char head[kAwardHeadBytes];
    if (!in.Read(head, sizeof head)) return false;
    AwardHeadFields(award, Unpacker(head));
    Terminate(award.name);
    Terminate(award.prizeName);
    Terminate(award.prizePicture);
    if (!ReadEntryList(in, award.whiteList) || !ReadEntryList(in, award.blackList) ||
        !ReadEntryList(in, award.chanceList) || !in.Value(award.whiteOnly) ||
        !in.Value(award.createdFlag))
        return false;
    if (!ValidAward(award) || !ValidAwardLists(award)) {
        in.Damage();
        return false;
    }
    return true;
}

bool ReadAwardList(PayloadReader& in, AwardList& list) {
    uint32_t nodes = 0;
    if (!ReadCount(in, kMaxAwards, &nodes)) return false;
    list.resize(nodes);
    for (AwardNode& node : list) {
        if (!in.Read(node.awardName, kNodeNameBytes)) return false;
        Terminate(node.awardName);
        if (!ReadEntryList(in, node.entries)) return false;
    }
    return true;
}

// --- writing ---------------------------------------------------------------------

bool WriteEntries(PayloadWriter& out, const EntryList& list) {
    const uint32_t count = static_cast<uint32_t>(list.size());
    return out.Value(count) && (count == 0 || out.Write(list.data(), count * kEntryBytes));
}

bool WriteAward(PayloadWriter& out, const Award& award) {
    char head[kAwardHeadBytes];
    AwardHeadFields(award, Packer(head));
    return out.Write(head, sizeof head) && WriteEntries(out, award.whiteList) &&
           WriteEntries(out, award.blackList) && WriteEntries(out, award.chanceList) &&
           out.Value(award.whiteOnly) && out.Value(award.createdFlag);
}

bool WriteAwardList(PayloadWriter& out, const AwardList& list) {
    if (!out.Value(static_cast<uint32_t>(list.size()))) return false;
    for (const AwardNode& node : list)
        if (!out.Write(node.awardName, kNodeNameBytes) || !WriteEntries(out, node.entries))
            return false;
    return true;
}

void ResetAppData(Application& app) {
    ResetListSettings(app.listSettings, app.participants);
    app.awards.clear();
    ResetDrawState(app.draw);
    app.eventStarted = 0;
}

}  // namespace

qint64 CoreFileMaxBytes() {
    return EnvelopeFileCap(CorePayloadBytes(kMaxParticipants, kMaxAwards, kMaxAwards));
}

bool ReadCorePayload(PayloadReader& in, CoreData& data) {
    char settings[kListSettingsBytes];
    if (!in.Read(settings, sizeof settings)) return false;
    ListSettingsFields(data.listSettings, Unpacker(settings));
    Terminate(data.listSettings.tabReplacement);
    Terminate(data.listSettings.longestLine);
    if (!ValidListSettings(data.listSettings)) {
        in.Damage();
        return false;
    }
    if (!ReadEntryList(in, data.participants)) return false;

    uint32_t awardCount = 0;
    if (!ReadCount(in, kMaxAwards, &awardCount)) return false;
    data.awards.resize(awardCount);
    for (Award& award : data.awards)
        if (!ReadAward(in, award)) return false;

    DrawState& draw = data.draw;
    uint32_t batchCount = 0;
    if (!in.Value(draw.currentAward) || !in.Value(batchCount)) return false;
    draw.batchCount = batchCount > uint32_t(kMaxBatch) ? -1 : static_cast<int32_t>(batchCount);
    if (!ValidDrawPosition(draw, data.awards)) {
        in.Damage();
        return false;
    }
    if (!in.Read(draw.batch.data(), sizeof draw.batch) ||
        !in.Read(draw.slotAbandoned.data(), sizeof draw.slotAbandoned) ||
        !in.Read(draw.slotWithdrawn.data(), sizeof draw.slotWithdrawn))
        return false;
    if (!SettleEntries(in, draw.batch.data(), draw.batch.size())) return false;
    if (!ReadEntryList(in, draw.pool)) return false;
    if (!ReadAwardList(in, draw.winners) || !ReadAwardList(in, draw.abandoned) ||
        !ReadAwardList(in, draw.withdrawn))
        return false;
    return in.Value(draw.startTime) && in.Value(draw.participantsAtStart) &&
           in.Value(draw.listChanges) && in.Value(draw.windowModeRecorded) &&
           in.Value(draw.canvasWidthRecorded) && in.Value(draw.canvasHeightRecorded);
}

bool WriteCorePayload(PayloadWriter& out, const ListSettings& listSettings,
                      const EntryList& participants, const std::vector<Award>& awards,
                      const DrawState& draw) {
    char settings[kListSettingsBytes];
    ListSettingsFields(listSettings, Packer(settings));
    if (!out.Write(settings, sizeof settings) || !WriteEntries(out, participants)) return false;
    if (!out.Value(static_cast<uint32_t>(awards.size()))) return false;
    for (const Award& award : awards)
        if (!WriteAward(out, award)) return false;
    return out.Value(draw.currentAward) && out.Value(static_cast<uint32_t>(draw.batchCount)) &&
           out.Write(draw.batch.data(), sizeof draw.batch) &&
           out.Write(draw.slotAbandoned.data(), sizeof draw.slotAbandoned) &&
           out.Write(draw.slotWithdrawn.data(), sizeof draw.slotWithdrawn) &&
           WriteEntries(out, draw.pool) && WriteAwardList(out, draw.winners) &&
           WriteAwardList(out, draw.abandoned) && WriteAwardList(out, draw.withdrawn) &&
           out.Value(draw.startTime) && out.Value(draw.participantsAtStart) &&
           out.Value(draw.listChanges) && out.Value(draw.windowModeRecorded) &&
           out.Value(draw.canvasWidthRecorded) && out.Value(draw.canvasHeightRecorded);
}

FileResult LoadCoreData() {
    Application& app = App();
    ResetAppData(app);
    auto data = std::make_unique<CoreData>();
    int code = 0;
    QString shown;
    const EnvelopeRead result = ReadEnvelopeFile(
        app.paths.coreFile, EnvelopeVariant::A, CoreFileMaxBytes(),
        [&data](PayloadReader& in) { return ReadCorePayload(in, *data); }, &code, &shown);
    if (result == EnvelopeRead::Missing) return {};
    if (result == EnvelopeRead::Loaded) {
        app.listSettings = data->listSettings;
        app.participants = std::move(data->participants);
        app.awards = std::move(data->awards);
        app.draw = std::move(data->draw);
        app.eventStarted = app.draw.currentAward >= 0 ? 1 : 0;
        return {};
    }
    if (result == EnvelopeRead::Damaged) return DamagedFileError(shown);
    app.coreReadFailed = 1;
    return FileErrorFromCode(code, shown);
}

FileResult SaveCoreData(const ListSettings& listSettings, const EntryList& participants,
                        const std::vector<Award>& awards, const DrawState& draw) {
    Application& app = App();
    const int code = WriteEnvelopeFile(app.paths.coreFile, EnvelopeVariant::A, [&](PayloadWriter& out) {
        return WriteCorePayload(out, listSettings, participants, awards, draw);
    });
    if (code == 0) {
        app.coreReadFailed = 0;
        return {};
    }
    if (code == kSaveInterrupted) return InterruptedSave(app.paths.coreFile);
    return FileErrorFromCode(code, app.paths.coreFile);
}
