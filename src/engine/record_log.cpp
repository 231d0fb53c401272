/*
 * Keeps the running event's draw record: a file of JSON lines, each with a sequence number and the
 * hash of the line before it, so the lines form a chain. One process-wide RecordState holds the
 * path, seed, last hash and stop count, and Live() ties the writers to the event App() is running.
 * An entry is appended before its core data save and marked pending; RecordOutcome then counts the
 * stop or appends a void line. ResumeRecord and CloseLeftoverRecord rebuild the state from the
 * seed file and the record's lines after a restart, and RecordEventEnd writes the seed into the
 * last line and removes the seed file.
 */
#include "engine/record_log.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "engine/engine.h"
#include "engine/event_session.h"
#include "engine/record_verify.h"
#include "model/application.h"
#include "platform/error_codes.h"

namespace {

struct RecordState {
    bool active = false;
    QString coreFolder;      // the event belongs to this program folder's data
    SystemTime start;        // and to the event that started then
    QString path;
    RecordSeed seed{};
    // Empty before the first line; Append then writes 64 zeros as prev.
    QByteArray lastHash;
    // After a resume this equals the number of whole lines in the file.
    qint64 nextSeq = 0;
    uint32_t stops = 0;      // stops that count
    bool pending = false;    // the last entry waits for its save's outcome
    bool pendingIsStop = false;
    // Keeps ReportOnce to one recordFailed signal until the state is replaced.
    bool failureShown = false;
    bool stopCancelledAtResume = false;  // a stop shown before a crash, never saved
};

// One state for the whole process; the start, resume and reset functions replace it whole rather
// than field by field.
RecordState& S() {
    static RecordState session;
    return session;
}

// The pool's digest, worked out when a roll starts so that the stop, where
// the audience waits, does not hash 80,000 names. Kept with the pool's size
// and a cheap order-sensitive mix of its hashes: a pool changed since (names
// added during the roll) is hashed again at the stop.
struct PoolDigest {
    bool valid = false;
    std::size_t size = 0;
    uint64_t mix = 0;
    QByteArray digest;
};

PoolDigest& Cached() {
    static PoolDigest cached;
    return cached;
}

// Each step multiplies before adding the next hash, so the result depends on the order of the
// entries as well as on their hashes.
uint64_t Mix(const EntryList& pool) {
    uint64_t h = pool.size();
    for (const ParticipantEntry& e : pool) h = h * 0x100000001b3ull + e.textHash;
    return h;
}

// Reuses the digest from the roll's start only while both size and mix still match the pool;
// otherwise the whole pool is hashed here.
QByteArray DigestOf(const EntryList& pool) {
    PoolDigest& c = Cached();
    if (c.valid && c.size == pool.size() && c.mix == Mix(pool)) return c.digest;
    return ListDigest(pool);
}

SeedSource& Source() {
    static SeedSource source;
    return source;
}

// The session belongs to App()'s running event (tests swap program folders).
bool Live() {
    const RecordState& s = S();
    const Application& app = App();
    // A state left from another program folder or an earlier event is inert: the stop, take-back,
    // list and award writers return early when this is false.
    return s.active && app.eventStarted && s.coreFolder == app.paths.core && s.start == app.draw.startTime;
}

SystemTime NowTime() { return ::Session().Now(); }

// Every field is zero-padded to a fixed width, four digits for the year and three for
// milliseconds, so the texts line up and sort as times.
QString TimeText(const SystemTime& t) {
    return QStringLiteral("%1-%2-%3 %4:%5:%6.%7")
        .arg(t.year, 4, 10, QChar(u'0'))
        .arg(t.month, 2, 10, QChar(u'0'))
        .arg(t.day, 2, 10, QChar(u'0'))
        .arg(t.hour, 2, 10, QChar(u'0'))
        .arg(t.minute, 2, 10, QChar(u'0'))
        .arg(t.second, 2, 10, QChar(u'0'))
        .arg(t.milliseconds, 3, 10, QChar(u'0'));
}

// from lets a list line carry only the names appended from that index on.
QJsonArray TextsOf(const EntryList& list, std::size_t from = 0) {
    QJsonArray out;
    for (std::size_t i = from; i < list.size(); ++i) out.append(EntryText(list[i]));
    return out;
}

QJsonArray AwardsOf(const std::vector<Award>& awards) {
    QJsonArray out;
    for (const Award& a : awards)
        out.append(QJsonObject{{QStringLiteral("name"), FixedText(a.name)},
                               {QStringLiteral("quota"), a.quota},
                               {QStringLiteral("per_draw"), a.perDraw}});
    return out;
}

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

void ReportOnce(const QString& error) {
    RecordState& s = S();
    if (s.failureShown) return;
    s.failureShown = true;
    emit Session().recordFailed(s.path, error);
}

// Adds the common fields and appends; the chain moves on only when the
// line is on the disk.
bool Append(const QString& type, QJsonObject fields, bool withTime = true) {
    RecordState& s = S();
    fields.insert(QStringLiteral("seq"), s.nextSeq);
    // 64 zeros is the width of a hex-encoded hash, so the first line's prev has the same shape as
    // every later one.
    fields.insert(QStringLiteral("prev"), s.lastHash.isEmpty() ? QString(64, u'0') : Hex(s.lastHash));
    fields.insert(QStringLiteral("type"), type);
    if (withTime) fields.insert(QStringLiteral("time"), TimeText(NowTime()));
    const QByteArray line = QJsonDocument(fields).toJson(QJsonDocument::Compact);
    QString error;
    if (!AppendRecordLines(s.path, {line}, &error)) {
        ReportOnce(error);
        return false;
    }
    // Hash and seq move on only after a successful write, so after a failure the next line reuses
    // this seq and still points at the last line on the disk.
    s.lastHash = Sha256(line);
    ++s.nextSeq;
    return true;
}

void AppendPending(const QString& type, const QJsonObject& fields, bool isStop) {
    // pending holds whether the line reached the disk: a failed append leaves RecordOutcome
    // nothing to count or void.
    S().pending = Append(type, fields);
    S().pendingIsStop = isStop;
}

}  // namespace

bool RecordActive() { return Live(); }

// Called when a roll starts; hashes the full pool once so DigestOf at the stop can reuse it.
void PrepareStopDigest(const EntryList& pool) {
    if (!Live()) return;
    Cached() = PoolDigest{true, pool.size(), Mix(pool), ListDigest(pool)};
}

void SetRecordSeedSource(SeedSource source) { Source() = std::move(source); }

void ResetRecordSession() {
    S() = RecordState{};
    Cached() = PoolDigest{};
}

QString RecordPath() { return Live() ? S().path : QString(); }

bool ResumeCancelledAStop() { return S().stopCancelledAtResume; }

QString RecordFingerprint() { return Live() && !S().lastHash.isEmpty() ? Fingerprint(S().lastHash) : QString(); }

void RecordEventStart() {
    const Application& app = App();
    RecordState s;
    s.coreFolder = app.paths.core;
    s.start = app.draw.startTime;
    // Never append to another event's record (the clock can be set back).
    QString name = RecordFileName(s.start);
    // While a file of that name exists, tries _2, _3 and on before ".jsonl" until a name is free.
    for (int n = 2; QFile::exists(app.paths.core + u'/' + name); ++n)
        name = RecordFileName(s.start).replace(QStringLiteral(".jsonl"), QStringLiteral("_%1.jsonl").arg(n));
    s.path = app.paths.core + u'/' + name;
    // A seed source set by SetRecordSeedSource wins over a fresh seed.
    s.seed = Source() ? Source()() : NewRecordSeed();
    // Installed inactive, so Live() stays false until the seed file is written; the path is
    // already set for ReportOnce.
    S() = s;
    QDir().mkpath(app.paths.core);
    // The seed is on the disk before anything depends on it, so a restart
    // draws on from the same seed.
    int seedError = 0;
    if (!SaveSeedFile(SeedFilePath(app.paths.core), SeedFile{s.seed, name}, &seedError)) {
        ReportOnce(QStringLiteral("种子文件写不进去：\n%1\n( %2 )")
                       .arg(QDir::toNativeSeparators(SeedFilePath(app.paths.core)), SystemErrorText(seedError)));
        return;
    }
    S().active = true;
    // The start line carries only the seed's commitment; the seed itself goes into the end line.
    const bool ok = Append(QStringLiteral("start"),
                           QJsonObject{{QStringLiteral("version"), 1},
                                       {QStringLiteral("list"), TextsOf(app.participants)},
                                       {QStringLiteral("list_count"), qint64(app.participants.size())},
                                       {QStringLiteral("list_digest"), Hex(ListDigest(app.participants))},
                                       {QStringLiteral("awards"), AwardsOf(app.awards)},
                                       {QStringLiteral("commitment"), Hex(SeedCommitment(s.seed))}});
    // A start line that never reached the disk leaves the record off for this event; ReportOnce
    // has already told the operator.
    if (!ok) S().active = false;
}

// Picks by index from the seed and the next stop's number (stops so far plus one), so replaying
// with the seed gives the same batch. count is clamped to 0 … min(kMaxBatch, pool size): asking 10
// from a pool of 4 picks 4. Without a live record it returns false and leaves draw untouched.
bool DeriveStopBatch(DrawState& draw, int count) {
    if (!Live()) return false;
    count = std::clamp(count, 0, std::min(kMaxBatch, int(draw.pool.size())));
    const std::vector<std::size_t> picks = DerivedPicks(S().seed, S().stops + 1, draw.pool.size(), count);
    for (std::size_t i = 0; i < picks.size(); ++i) draw.batch[i] = draw.pool[picks[i]];
    draw.batchCount = int(picks.size());
    return true;
}

// Uses the same stop number DeriveStopBatch used as long as no outcome counted a stop in between;
// returns empty fields without a live record, which RecordStopEntry skips.
StopEntry PrepareStopEntry(const DrawState& draw, const QString& awardName) {
    if (!Live()) return {};
    QJsonArray batch;
    for (int i = 0; i < std::clamp(draw.batchCount, 0, kMaxBatch); ++i) batch.append(EntryText(draw.batch[std::size_t(i)]));
    return {QJsonObject{{QStringLiteral("stop"), qint64(S().stops) + 1},
                        {QStringLiteral("award"), awardName},
                        {QStringLiteral("pool_size"), qint64(draw.pool.size())},
                        {QStringLiteral("pool_digest"), Hex(DigestOf(draw.pool))},
                        {QStringLiteral("batch"), batch}}};
}

void RecordStopEntry(const StopEntry& entry) {
    if (!Live() || entry.fields.isEmpty()) return;
    AppendPending(QStringLiteral("stop"), entry.fields, true);
}

void RecordStopEntry(const DrawState& draw, const QString& awardName) {
    RecordStopEntry(PrepareStopEntry(draw, awardName));
}

void RecordTakeBacks(const DrawState& before, const DrawState& after) {
    if (!Live()) return;
    QJsonArray withdraw, abandon;
    // An entry of a before-node missing from the same award's winners after is reported: as
    // abandoned when the after abandoned list has it and the before one did not, otherwise as
    // withdrawn.
    for (const AwardNode& node : before.winners) {
        const QString award = FixedText(node.awardName);
        const int now = FindNode(after.winners, award);
        const int gone = FindNode(after.abandoned, award);
        for (const ParticipantEntry& e : node.entries) {
            if (now >= 0 && FindEntry(after.winners[std::size_t(now)].entries, e) >= 0) continue;
            const int wasAbandoned = FindNode(before.abandoned, award);
            const bool abandonedNow =
                gone >= 0 && FindEntry(after.abandoned[std::size_t(gone)].entries, e) >= 0 &&
                (wasAbandoned < 0 || FindEntry(before.abandoned[std::size_t(wasAbandoned)].entries, e) < 0);
            const QJsonObject item{{QStringLiteral("award"), award}, {QStringLiteral("text"), EntryText(e)}};
            (abandonedNow ? abandon : withdraw).append(item);
        }
    }
    // Nothing changed: pending is cleared so a later RecordOutcome neither counts nor voids an
    // earlier entry.
    if (withdraw.isEmpty() && abandon.isEmpty()) {
        S().pending = false;
        return;
    }
    AppendPending(QStringLiteral("takeback"),
                  QJsonObject{{QStringLiteral("withdraw"), withdraw}, {QStringLiteral("abandon"), abandon}}, false);
}

void RecordListAdded(const EntryList& list, std::size_t firstNew) {
    if (!Live()) return;
    AppendPending(QStringLiteral("list"),
                  QJsonObject{{QStringLiteral("added"), TextsOf(list, firstNew)},
                              {QStringLiteral("list_count"), qint64(list.size())},
                              {QStringLiteral("list_digest"), Hex(ListDigest(list))}},
                  false);
}

void RecordAwardsChanged(const std::vector<Award>& awards) {
    if (!Live()) return;
    AppendPending(QStringLiteral("awards"), QJsonObject{{QStringLiteral("awards"), AwardsOf(awards)}}, false);
}

// A saved stop raises stops, which moves the next derived batch on to the next stop number; an
// unsaved entry keeps its place in the chain and is cancelled by the void line after it.
void RecordOutcome(bool saved) {
    RecordState& s = S();
    if (!Live() || !s.pending) return;
    s.pending = false;
    if (saved) {
        if (s.pendingIsStop) ++s.stops;
        return;
    }
    Append(QStringLiteral("void"), QJsonObject{{QStringLiteral("reason"), QStringLiteral("save failed")}});
}

void RecordEventEnd() {
    RecordState& s = S();
    // Checks active and folder rather than Live(), so CloseLeftoverRecord can end a record whose
    // start time it never set.
    if (!s.active || s.coreFolder != App().paths.core) return;
    Append(QStringLiteral("end"),
           QJsonObject{{QStringLiteral("seed"),
                        Hex(QByteArray(reinterpret_cast<const char*>(s.seed.data()), qsizetype(s.seed.size())))}},
           false);  // nothing unchecked in the last line: no line after it guards it
    // Removed after the end line so a restart finds no event left to resume or close.
    QFile::remove(SeedFilePath(s.coreFolder));
    ResetRecordSession();
}

QString ResumeRecord(const std::vector<Award>&, const EntryList&, const DrawState& draw) {
    const Application& app = App();
    ResetRecordSession();
    SeedFile seedFile;
    // chopped(6) removes ".jsonl"; the rest is also the prefix of the numbered names _2, _3 made
    // at the start.
    const QString expected = RecordFileName(draw.startTime).chopped(6);  // less ".jsonl"
    // The seed file must name a record of this event lying directly in the core folder.
    if (!LoadSeedFile(SeedFilePath(app.paths.core), seedFile) || !seedFile.recordName.startsWith(expected) ||
        seedFile.recordName.contains(u'/')) {
        // An event that never had a record (started by a version without
        // one) has nothing to report.
        if (QDir(app.paths.core).entryList({expected + QStringLiteral("*.jsonl")}, QDir::Files).isEmpty()) return {};
        return QStringLiteral("找不到这次抽奖活动的种子文件，抽奖记录不能接着写。\n\n"
                              "抽奖照常进行，接下来的中奖者由程序自己的随机数抽取，不进记录。");
    }
    RecordState s;
    s.coreFolder = app.paths.core;
    s.start = draw.startTime;
    s.path = app.paths.core + u'/' + seedFile.recordName;
    s.seed = seedFile.seed;

    std::vector<QByteArray> lines;
    bool torn = false;
    // A single torn line means not even the start line was written whole.
    if (!ReadRecordLines(s.path, lines, &torn) || lines.empty() || (torn && lines.size() == 1))
        return QStringLiteral("抽奖记录文件不见了或是空的：\n%1\n\n抽奖照常进行，接下来的中奖者由程序自己的随机数抽取，不进记录。")
            .arg(QDir::toNativeSeparators(s.path));
    // A line the crash cut short never counted: AppendRecordLines drops it
    // before the next entry.
    if (torn) lines.pop_back();
    VerifyOptions options;
    options.seed = &s.seed;
    options.keepBeforeLast = true;
    const RecordVerdict v = VerifyRecordLines(lines, false, options);
    // lastHash and nextSeq come from the last whole line, so the next append carries the chain on
    // from it.
    s.lastHash = Sha256(lines.back());
    s.nextSeq = qint64(lines.size());
    s.active = true;
    QString problem;
    if (!v.ok) {
        problem = QStringLiteral("抽奖记录没有通过检查：\n%1\n\n%2\n\n抽奖数据以核心数据文件为准，记录接着写下去，"
                                 "这处问题会留在记录里。")
                      .arg(QDir::toNativeSeparators(s.path), v.problem);
        // Stops counted the way the engine counts them: every stop not voided.
        s.stops = 0;
        // For lines start, stop, void, stop, the first stop is followed by a void and does not
        // count, giving stops = 1.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const QJsonObject o = QJsonDocument::fromJson(lines[i]).object();
            const bool voided = i + 1 < lines.size() &&
                                QJsonDocument::fromJson(lines[i + 1]).object().value(u"type").toString() == u"void";
            if (o.value(u"type").toString() == u"stop" && !voided) ++s.stops;
        }
        S() = s;
    } else if (CompareWithDraw(v.state, draw).isEmpty()) {
        s.stops = v.state.stops;
        S() = s;
    } else if (v.lastEntryUndoable && CompareWithDraw(v.beforeLast, draw).isEmpty()) {
        // The program stopped between the entry and its save: the data never
        // saw it, so the record cancels it.
        s.stops = v.beforeLast.stops;
        // Only a stop sets this flag; an undone take-back, list or awards entry is voided without
        // it.
        s.stopCancelledAtResume = QJsonDocument::fromJson(lines.back()).object().value(u"type").toString() == u"stop";
        S() = s;
        Append(QStringLiteral("void"), QJsonObject{{QStringLiteral("reason"), QStringLiteral("not saved before a restart")}});
    } else {
        // On a mismatch the record's own stop count is kept, and the difference goes into the
        // problem text.
        s.stops = v.state.stops;
        S() = s;
        problem = QStringLiteral("抽奖记录和核心数据文件对不上：\n%1\n\n%2\n\n抽奖数据以核心数据文件为准，记录接着写下去。")
                      .arg(QDir::toNativeSeparators(s.path), CompareWithDraw(v.state, draw));
    }
    // Every resume that gets this far appends a restart line, after any void line written above.
    Append(QStringLiteral("restart"), QJsonObject{});
    return problem;
}

// A seed file still in the folder means an event whose record was never ended: the record is ended
// now with that seed, or, when it has no whole lines, only the seed file is removed.
void CloseLeftoverRecord(const QString& coreFolder) {
    SeedFile seedFile;
    const QString seedPath = SeedFilePath(coreFolder);
    if (!QFile::exists(seedPath)) return;
    if (LoadSeedFile(seedPath, seedFile) && QFile::exists(coreFolder + u'/' + seedFile.recordName)) {
        std::vector<QByteArray> lines;
        bool torn = false;
        if (ReadRecordLines(coreFolder + u'/' + seedFile.recordName, lines, &torn) && torn) lines.pop_back();
        if (!lines.empty()) {
            // start stays default: RecordEventEnd checks only active and the folder.
            RecordState s;
            s.active = true;
            s.coreFolder = coreFolder;
            s.path = coreFolder + u'/' + seedFile.recordName;
            s.seed = seedFile.seed;
            s.lastHash = Sha256(lines.back());
            s.nextSeq = qint64(lines.size());
            S() = s;
            RecordEventEnd();
            return;
        }
    }
    QFile::remove(seedPath);
}
