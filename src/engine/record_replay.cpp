/*
 * Checks a draw record line by line and replays it. A first pass walks the hash chain, where each
 * line must carry its zero-based seq and the hex SHA-256 of the line before it. It then reads the
 * seed from the end entry, or from the options when the record has not ended. A second pass feeds
 * the entries in order to one handler per type, and each handler checks its fields against a
 * ReplayState holding the list, award rules, winners, abandonments and who is out of the pool. The
 * verdict keeps the first failure, the chain head and fingerprint, the final state and optional
 * snapshots.
 */
#include "engine/record_replay.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

// The prev value the first entry must carry: 64 zeros, the hex width of a SHA-256 hash.
const QString kZeroHash = QString(64, u'0');

// toHex gives lowercase digits, so every digest compared below is lowercase.
QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

bool IsHex64(const QString& s) {
    // Lowercase only, to match what Hex produces; an uppercase commitment or seed is rejected as
    // missing.
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{64}$"));
    return re.match(s).hasMatch();
}

// Field readers: false when the field is missing or of another type.
bool Text(const QJsonObject& o, const char* key, QString& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString()) return false;
    out = v.toString();
    return true;
}
// JSON numbers arrive as doubles; a fractional value fails the round trip, e.g. 2.5 becomes 2, and
// 2.0 differs from 2.5, so the reader returns false.
bool Int(const QJsonObject& o, const char* key, qint64& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble()) return false;
    const double d = v.toDouble();
    if (d != double(qint64(d))) return false;
    out = qint64(d);
    return true;
}
// On a non-string item it returns false with out already holding the strings before it; callers
// then abandon the entry.
bool Texts(const QJsonObject& o, const char* key, QStringList& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isArray()) return false;
    out.clear();
    for (const QJsonValue& item : v.toArray()) {
        if (!item.isString()) return false;
        out << item.toString();
    }
    return true;
}
// A name given twice keeps the later rule, since insert replaces; quota and per_draw are narrowed
// to int.
bool Awards(const QJsonObject& o, QHash<QString, AwardRule>& out) {
    const QJsonValue v = o.value(QLatin1String("awards"));
    if (!v.isArray()) return false;
    out.clear();
    for (const QJsonValue& item : v.toArray()) {
        if (!item.isObject()) return false;
        QString name;
        qint64 quota = 0, perDraw = 0;
        if (!Text(item.toObject(), "name", name) || !Int(item.toObject(), "quota", quota) ||
            !Int(item.toObject(), "per_draw", perDraw))
            return false;
        out.insert(name, AwardRule{int(quota), int(perDraw)});
    }
    return true;
}
// A list of {"award", "text"} objects.
bool Pairs(const QJsonObject& o, const char* key, QList<QPair<QString, QString>>& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isArray()) return false;
    out.clear();
    for (const QJsonValue& item : v.toArray()) {
        QString award, text;
        if (!item.isObject() || !Text(item.toObject(), "award", award) ||
            !Text(item.toObject(), "text", text))
            return false;
        out.append({award, text});
    }
    return true;
}

// The entry types a void entry may directly follow. Start, restart, end and void itself cannot be
// cancelled.
bool Cancellable(const QString& type) {
    return type == u"stop" || type == u"takeback" || type == u"list" || type == u"awards";
}

// kind ends up in brackets at the head of the verdict's problem text.
struct EntryFault {
    QString kind;  // format, chain, seed, replay, batch
    QString problem;
};
using EntryResult = std::optional<EntryFault>;

EntryResult Fault(const QString& kind, const QString& problem) { return EntryFault{kind, problem}; }

// --- one handler per entry type: each checks its entry against the state and
// moves the state on (unless a void entry cancels it).

EntryResult ReplayStart(const QJsonObject& o, ReplayState& state) {
    qint64 count = 0;
    QString digest;
    if (!Texts(o, "list", state.list) || !Int(o, "list_count", count) ||
        !Text(o, "list_digest", digest) || !Awards(o, state.awards))
        return Fault(QStringLiteral("format"),
                     QStringLiteral("list, list_count, list_digest or awards missing"));
    state.inList.reserve(state.list.size());
    for (qsizetype at = 0; at < state.list.size(); ++at) state.inList.insert(state.list[at], at);
    state.out.assign(std::size_t(state.list.size()), 0);
    // inList keeps one key per distinct text, so a repeated participant leaves it smaller than the
    // list.
    if (state.inList.size() != state.list.size())
        return Fault(QStringLiteral("replay"),
                     QStringLiteral("the list holds a participant twice"));
    if (count != state.list.size() || digest != Hex(ListDigest(state.list)))
        return Fault(QStringLiteral("replay"),
                     QStringLiteral("list_count or list_digest does not match the list"));
    return {};
}

// Checks run in order: numbering, award, pool size and digest, the award's rules, then the batch
// itself. A voided stop is checked in full but changes nothing, stops included, so the next stop
// must carry the same number again.
EntryResult ReplayStop(const QJsonObject& o, ReplayState& state,
                       const std::optional<RecordSeed>& seed, bool voided) {
    qint64 stop = 0, poolSize = 0;
    QString award, digest;
    QStringList batch;
    if (!Int(o, "stop", stop) || !Text(o, "award", award) || !Int(o, "pool_size", poolSize) ||
        !Text(o, "pool_digest", digest) || !Texts(o, "batch", batch))
        return Fault(QStringLiteral("format"), QStringLiteral("a stop field is missing"));
    // Stops count from 1: after two applied stops the next must be number 3.
    if (stop != qint64(state.stops) + 1)
        return Fault(QStringLiteral("replay"),
                     QStringLiteral("stop number %1, expected %2").arg(stop).arg(state.stops + 1));
    if (!state.awards.contains(award))
        return Fault(QStringLiteral("replay"),
                     QStringLiteral("award %1 is not in the award list").arg(Quoted(award)));
    const QStringList pool = state.Pool();
    if (poolSize != pool.size())
        return Fault(
            QStringLiteral("replay"),
            QStringLiteral("pool_size %1, the replay gives %2").arg(poolSize).arg(pool.size()));
    if (digest != Hex(ListDigest(pool)))
        return Fault(QStringLiteral("replay"),
                     QStringLiteral("pool_digest does not match the replayed pool"));
    const AwardRule rule = state.awards.value(award);
    const QStringList* won = FindAwardTexts(state.winners, award);
    const qsizetype already = won ? won->size() : 0;
    // Example: quota 5, per_draw 3 and 4 winners so far; a batch of 2 fails because 4 + 2 exceeds
    // 5.
    if (batch.isEmpty() || batch.size() > rule.perDraw || batch.size() > pool.size() ||
        already + batch.size() > rule.quota)
        return Fault(
            QStringLiteral("replay"),
            QStringLiteral("a batch of %1 is outside the award's rules").arg(batch.size()));
    // With a seed, slot s must equal pool[picks[s]], so the batch's order matters. Without one,
    // only membership and distinctness can be checked.
    if (seed) {
        const std::vector<std::size_t> picks =
            DerivedPicks(*seed, uint32_t(stop), std::size_t(pool.size()), int(batch.size()));
        for (std::size_t s = 0; s < picks.size(); ++s)
            if (pool[qsizetype(picks[s])] != batch[qsizetype(s)])
                return Fault(
                    QStringLiteral("batch"),
                    QStringLiteral("stop %1, slot %2 has %3, the seed gives %4")
                        .arg(stop)
                        .arg(s + 1)
                        .arg(Quoted(batch[qsizetype(s)]), Quoted(pool[qsizetype(picks[s])])));
    } else {
        const QSet<QString> distinct(batch.begin(), batch.end());
        for (const QString& t : batch)
            if (!state.InPool(t))
                return Fault(QStringLiteral("replay"),
                             QStringLiteral("%1 is not in the pool").arg(Quoted(t)));
        if (distinct.size() != batch.size())
            return Fault(QStringLiteral("replay"), QStringLiteral("the batch names someone twice"));
    }
    if (!voided) {
        AwardTextsOf(state.winners, award) << batch;
        for (const QString& t : batch) state.SetOut(t, true);
        ++state.stops;
    }
    return {};
}

// Works on a copy, so a failing or voided entry leaves state as it was. All withdrawals are
// applied before any abandonment.
EntryResult ReplayTakeBack(const QJsonObject& o, ReplayState& state, bool voided) {
    QList<QPair<QString, QString>> withdraw, abandon;
    if (!Pairs(o, "withdraw", withdraw) || !Pairs(o, "abandon", abandon))
        return Fault(QStringLiteral("format"), QStringLiteral("withdraw or abandon missing"));
    ReplayState next = state;
    for (int kind = 0; kind < 2; ++kind) {
        for (const auto& [award, text] : kind == 0 ? withdraw : abandon) {
            QStringList& won = AwardTextsOf(next.winners, award);
            // removeOne drops one occurrence; AwardTextsOf may add an empty node for an unknown
            // award, but only in the copy.
            if (!won.removeOne(text))
                return Fault(
                    QStringLiteral("replay"),
                    QStringLiteral("%1 is not a winner of %2").arg(Quoted(text), Quoted(award)));
            // A withdrawn winner goes back into the pool; an abandoned one stays out and is listed
            // under abandoned.
            if (kind == 0)
                next.SetOut(text, false);
            else
                AwardTextsOf(next.abandoned, award) << text;
        }
    }
    if (!voided) state = std::move(next);
    return {};
}

// Added texts are appended in the given order, and list_count and list_digest describe the whole
// list after the append.
EntryResult ReplayListChange(const QJsonObject& o, ReplayState& state, bool voided) {
    QStringList added;
    qint64 count = 0;
    QString digest;
    if (!Texts(o, "added", added) || !Int(o, "list_count", count) ||
        !Text(o, "list_digest", digest))
        return Fault(QStringLiteral("format"),
                     QStringLiteral("added, list_count or list_digest missing"));
    QStringList list = state.list;
    QHash<QString, qsizetype> inList = state.inList;
    for (const QString& t : added) {
        if (inList.contains(t))
            return Fault(QStringLiteral("replay"),
                         QStringLiteral("%1 is in the list already").arg(Quoted(t)));
        inList.insert(t, list.size());
        list << t;
    }
    if (count != list.size() || digest != Hex(ListDigest(list)))
        return Fault(QStringLiteral("replay"),
                     QStringLiteral("list_count or list_digest does not match the list"));
    if (!voided) {
        state.list = std::move(list);
        state.inList = std::move(inList);
        // The new participants get out flags of zero and so join the pool at once.
        state.out.resize(std::size_t(state.list.size()), 0);
    }
    return {};
}

// Replaces the whole rule set; winners so far stay, and later stops count them against the new
// quotas.
EntryResult ReplayAwards(const QJsonObject& o, ReplayState& state, bool voided) {
    QHash<QString, AwardRule> awards;
    if (!Awards(o, awards))
        return Fault(QStringLiteral("format"), QStringLiteral("awards missing"));
    if (!voided) state.awards = std::move(awards);
    return {};
}

}  // namespace

// Linear search keeps awards in order of first use. When the award is absent, an empty node is
// appended and returned.
QStringList& AwardTextsOf(AwardTexts& list, const QString& award) {
    for (auto& node : list)
        if (node.first == award) return node.second;
    list.append({award, {}});
    return list.last().second;
}
// Unlike AwardTextsOf it never inserts; null when the award has no node.
const QStringList* FindAwardTexts(const AwardTexts& list, const QString& award) {
    for (const auto& node : list)
        if (node.first == award) return &node.second;
    return nullptr;
}

// The pool in list order, the order in which ListDigest hashes it and DerivedPicks indexes into
// it.
QStringList ReplayState::Pool() const {
    QStringList pool;
    pool.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        if (!out[std::size_t(i)]) pool << list[i];
    return pool;
}

// A text not in the list is never in the pool.
bool ReplayState::InPool(const QString& text) const {
    const qsizetype at = inList.value(text, -1);
    return at >= 0 && !out[std::size_t(at)];
}

// A text not in the list is ignored.
void ReplayState::SetOut(const QString& text, bool isOut) {
    const qsizetype at = inList.value(text, -1);
    if (at >= 0) out[std::size_t(at)] = isOut;
}

// Two passes over the lines: chain and seed first, then the replay. Entry numbers in failures are
// zero-based positions, the same as seq.
RecordVerdict VerifyRecordLines(const std::vector<QByteArray>& lines, bool torn,
                                const VerifyOptions& options) {
    RecordVerdict v;
    v.entries = int(lines.size());
    QString reason;
    // Returns a copy of v, so fields set before the failure, such as chainOk, head and pinFound,
    // reach the caller.
    auto fail = [&](int entry, const QString& kind, const QString& problem) {
        v.ok = false;
        v.failedEntry = entry;
        v.problem = entry >= 0
                        ? QStringLiteral("[%1] entry %2: %3").arg(kind).arg(entry).arg(problem)
                        : QStringLiteral("[%1] %2").arg(kind, problem);
        return v;
    };
    if (lines.empty())
        return fail(-1, QStringLiteral("format"), QStringLiteral("the record is empty"));

    // The chain: every line is a JSON object that names its place and the
    // hash of the line before it.
    std::vector<QJsonObject> entries;
    std::vector<QString> types;
    std::vector<QString> fingerprints;
    QString prev = kZeroHash;
    QByteArray hash;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int at = int(i);
        // A final line with no line end fails even if its JSON is complete.
        if (torn && i + 1 == lines.size())
            return fail(at, QStringLiteral("format"),
                        QStringLiteral("the line is cut short (no line end)"));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(lines[i], &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return fail(at, QStringLiteral("format"), QStringLiteral("not a JSON object"));
        const QJsonObject o = doc.object();
        qint64 seq = -1;
        QString link, type;
        if (!Int(o, "seq", seq) || !Text(o, "prev", link) || !Text(o, "type", type))
            return fail(at, QStringLiteral("format"), QStringLiteral("seq, prev or type missing"));
        // A seq of 3 at position 2 means a line was inserted, removed or moved.
        if (seq != qint64(i))
            return fail(
                at, QStringLiteral("chain"),
                QStringLiteral("seq is %1, expected %2: an entry is missing or out of place")
                    .arg(seq)
                    .arg(i));
        if (link != prev)
            return fail(
                at, QStringLiteral("chain"),
                QStringLiteral("prev does not match the hash of entry %1: the record was changed")
                    .arg(at - 1));
        // The hash covers the raw line bytes, so changing any byte, whitespace included, breaks
        // the next entry's prev.
        hash = Sha256(lines[i]);
        prev = Hex(hash);
        entries.push_back(o);
        types.push_back(type);
        fingerprints.push_back(Fingerprint(hash));
        // pinFound only says the fingerprint occurs; pinned is set later, and only if the replay
        // reaches that entry.
        if (fingerprints.back() == options.pinFingerprint) v.pinFound = true;
    }
    // Set as soon as the chain holds, even if a later check fails.
    v.chainOk = true;
    v.head = hash;
    v.fingerprint = Fingerprint(hash);
    const int n = int(entries.size());

    // types[0] exists because an empty record returned above.
    if (types[0] != u"start")
        return fail(0, QStringLiteral("format"),
                    QStringLiteral("the first entry is not a start entry"));
    qint64 version = 0;
    QString commitment;
    if (!Int(entries[0], "version", version) || version != 1)
        return fail(0, QStringLiteral("format"), QStringLiteral("unknown record version"));
    if (!Text(entries[0], "commitment", commitment) || !IsHex64(commitment))
        return fail(0, QStringLiteral("format"), QStringLiteral("no seed commitment"));

    // The seed: revealed by the end entry, which must be the last one.
    std::optional<RecordSeed> seed;
    // An end entry anywhere but last fails, reported against the entry after it; only an end in
    // last place supplies the seed.
    for (int i = 0; i < n; ++i) {
        if (types[std::size_t(i)] != u"end") continue;
        if (i != n - 1)
            return fail(i + 1, QStringLiteral("format"),
                        QStringLiteral("an entry after the end entry"));
        QString hex;
        if (!Text(entries[std::size_t(i)], "seed", hex) || !IsHex64(hex))
            return fail(i, QStringLiteral("format"),
                        QStringLiteral("the end entry reveals no seed"));
        // No line follows the end to guard it, so it may hold nothing that is not checked.
        if (entries[std::size_t(i)].size() != 4)
            return fail(i, QStringLiteral("format"),
                        QStringLiteral("the end entry holds more than seq, prev, type and seed"));
        // IsHex64 guarantees 64 hex digits, which decode to 32 bytes.
        const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
        RecordSeed s;
        std::copy(bytes.begin(), bytes.end(), s.begin());
        if (Hex(SeedCommitment(s)) != commitment)
            return fail(i, QStringLiteral("seed"),
                        QStringLiteral(
                            "the revealed seed does not match the commitment of the start entry"));
        seed = s;
        v.ended = true;
    }
    // The seed from the options is used only when the record has not revealed one, and a mismatch
    // is reported against the start entry.
    if (!seed && options.seed) {
        if (Hex(SeedCommitment(*options.seed)) != commitment)
            return fail(0, QStringLiteral("seed"),
                        QStringLiteral("the seed file does not match the commitment"));
        seed = *options.seed;
    }
    v.batchesChecked = seed.has_value();

    // The replay: the pool at every stop, the batch the seed gives for it.
    ReplayState& state = v.state;
    for (int i = 0; i < n; ++i) {
        const QJsonObject& o = entries[std::size_t(i)];
        const QString& type = types[std::size_t(i)];
        // An entry counts as cancelled when the next one is void; the last entry is never voided
        // here.
        const bool voided = i + 1 < n && types[std::size_t(i) + 1] == u"void";
        // The state before the last entry is applied, kept on request.
        if (options.keepBeforeLast && i == n - 1) v.beforeLast = state;
        EntryResult result;
        if (type == u"start") {
            // The start at position 0 was checked above; any later start fails.
            if (i != 0)
                return fail(i, QStringLiteral("format"), QStringLiteral("a second start entry"));
            result = ReplayStart(o, state);
        } else if (type == u"stop") {
            result = ReplayStop(o, state, seed, voided);
        } else if (type == u"takeback") {
            result = ReplayTakeBack(o, state, voided);
        } else if (type == u"list") {
            result = ReplayListChange(o, state, voided);
        } else if (type == u"awards") {
            result = ReplayAwards(o, state, voided);
        } else if (type == u"void") {
            // i is at least 1 here, since entry 0 is a start. A void after a void fails, because
            // void is not cancellable.
            if (!Cancellable(types[std::size_t(i) - 1]))
                return fail(i, QStringLiteral("format"),
                            QStringLiteral("a void entry that cancels nothing"));
        } else if (type != u"restart" && type != u"end") {
            return fail(i, QStringLiteral("format"),
                        QStringLiteral("unknown entry type %1").arg(Quoted(type)));
        }
        if (result) return fail(i, result->kind, result->problem);
        // The state right after the entry whose fingerprint matches the pin.
        if (!options.pinFingerprint.isEmpty() &&
            fingerprints[std::size_t(i)] == options.pinFingerprint)
            v.pinned = state;
        // Called with each position and the state after that entry, voided entries included.
        if (options.afterEntry) options.afterEntry(i, state);
    }
    // Whether the last entry is of a type a void entry could still cancel.
    v.lastEntryUndoable = Cancellable(types.back());
    v.ok = true;
    return v;
}

// A file that cannot be read gives a verdict holding only the problem text; the other fields keep
// their defaults.
RecordVerdict VerifyRecordFile(const QString& path, const VerifyOptions& options) {
    std::vector<QByteArray> lines;
    bool torn = false;
    QString error;
    if (!ReadRecordLines(path, lines, &torn, &error)) {
        RecordVerdict v;
        v.problem = QStringLiteral("[format] cannot read %1: %2").arg(path, error);
        return v;
    }
    return VerifyRecordLines(lines, torn, options);
}
