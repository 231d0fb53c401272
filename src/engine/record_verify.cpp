/*
 * Checks a hash-chained draw record, one JSON object per line, and replays it into the event's
 * state. VerifyRecordLines first links every line to the SHA-256 of the line before it, then
 * checks the start entry and the revealed seed against its commitment, then replays each entry
 * into a ReplayState, recomputing each stop's batch with DerivedPicks whenever a seed is known.
 * VerifyRecordFile only reads the lines and hands them on. CompareWithDraw and CompareWithExport
 * set a replayed state against a core data file's draw or a results export. RunVerifyCommand ties
 * these together for the command line, installing a per-entry callback to find where a core data
 * copy fits, and writes a report with exit code 0, 1 or 2.
 */
#include "engine/record_verify.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

#include "files/envelope.h"
#include "files/xlsx_reader.h"
#include "model/core_file.h"

namespace {

// The prev value the first line must carry, since no line precedes it; 64 characters, the length
// of a hex SHA-256.
const QString kZeroHash = QString(64, u'0');

// Lowercase hex, as toHex yields, so it compares directly with fields that passed IsHex64.
QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

bool IsHex64(const QString& s) {
    // Only lowercase digits pass, so an uppercase commitment or seed is rejected.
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
// JSON numbers arrive as doubles; a value such as 2.5 becomes 2 and back 2.0, differs, and is
// rejected, so only whole numbers pass.
bool Int(const QJsonObject& o, const char* key, qint64& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble()) return false;
    const double d = v.toDouble();
    if (d != double(qint64(d))) return false;
    out = qint64(d);
    return true;
}
// One non-string item rejects the whole array; out may then hold the items read before it.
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
// An award named twice keeps its later rule, since insert replaces; quota and per_draw are
// narrowed to int.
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
        // A non-object item, or one lacking either string field, fails the whole list.
        if (!item.isObject() || !Text(item.toObject(), "award", award) || !Text(item.toObject(), "text", text))
            return false;
        out.append({award, text});
    }
    return true;
}

// A linear search keeps nodes in the order awards first appeared; a missing award gets an empty
// node appended, and its list is returned so callers can append to it directly.
QStringList& NodeOf(AwardTexts& list, const QString& award) {
    for (auto& node : list)
        if (node.first == award) return node.second;
    list.append({award, {}});
    return list.last().second;
}
// The read-only lookup: nullptr when the award has no node, and nothing is added.
const QStringList* FindNodeOf(const AwardTexts& list, const QString& award) {
    for (const auto& node : list)
        if (node.first == award) return &node.second;
    return nullptr;
}

// The entry types a following void entry may cancel; the same test sets lastEntryUndoable.
bool Cancellable(const QString& type) {
    return type == u"stop" || type == u"takeback" || type == u"list" || type == u"awards";
}

QString Quote(const QString& s) { return u'"' + s + u'"'; }

// Drops every white-space character, inner ones too, so "A  B" and "AB" normalize alike.
QString Normalized(const QString& s) {
    QString out;
    for (QChar c : s)
        if (!c.isSpace()) out += c;
    return out;
}

// A name from an export matches a participant's text when they agree with
// all white space removed (exports pad columns), or, for photos, when the
// exported file name less its extension does.
bool SameName(const QString& exported, const QString& text) {
    const QString a = Normalized(exported), b = Normalized(text);
    if (a == b) return true;
    // For "photo.jpg" dot is 5 and "photo" is compared; dot > 0 means a name that starts with its
    // only dot is never cut.
    const qsizetype dot = exported.lastIndexOf(u'.');
    return dot > 0 && Normalized(exported.left(dot)) == b;
}

// Drops awards with no texts, for example one whose winners were all taken back, so an empty node
// on one side is not a difference.
AwardTexts NonEmpty(const AwardTexts& list) {
    AwardTexts out;
    for (const auto& node : list)
        if (!node.second.isEmpty()) out.append(node);
    return out;
}

// Empty award nodes are left out here too, matching NonEmpty on the record's side.
AwardTexts FromDraw(const AwardList& list) {
    AwardTexts out;
    for (const AwardNode& node : list) {
        QStringList texts;
        for (const ParticipantEntry& e : node.entries) texts << EntryText(e);
        if (!texts.isEmpty()) out.append({FixedText(node.awardName), texts});
    }
    return out;
}

// The first difference between two lists of award nodes, compared by award.
QString CompareNodes(const QString& what, const QString& other, const AwardTexts& theirs, const AwardTexts& ours,
                     bool (*same)(const QString&, const QString&)) {
    // Walks the other side's awards, comparing place by place up to the longer list; a missing
    // place reads "nobody". Example: theirs [A, B], ours [A] gives place 2: the other has "B", the
    // record nobody.
    for (const auto& node : theirs) {
        const QStringList* mine = FindNodeOf(ours, node.first);
        const QStringList empty;
        const QStringList& want = mine ? *mine : empty;
        for (qsizetype i = 0; i < std::max(node.second.size(), want.size()); ++i) {
            const QString got = i < node.second.size() ? node.second[i] : QStringLiteral("nobody");
            const QString rec = i < want.size() ? want[i] : QStringLiteral("nobody");
            if (i >= node.second.size() || i >= want.size() || !same(node.second[i], want[i]))
                return QStringLiteral("%1 of %2, place %3: the %4 has %5, the record %6")
                    .arg(what, Quote(node.first)).arg(i + 1).arg(other, got == u"nobody" ? got : Quote(got),
                                                                 rec == u"nobody" ? rec : Quote(rec));
        }
    }
    // Awards only the record has are reported with their count. Only the first difference is
    // returned; an empty string means agreement.
    for (const auto& node : ours)
        if (!FindNodeOf(theirs, node.first))
            return QStringLiteral("%1 of %2: the record has %3, the %4 none")
                .arg(what, Quote(node.first)).arg(node.second.size()).arg(other);
    return {};
}

// Used for the core data file, whose texts must match exactly, unlike the export's padded names.
bool Exact(const QString& a, const QString& b) { return a == b; }

// "entry 12 (stop 5)": where a copy of the core data file from during the
// event belongs in the record.
QString MatchedPoint(int entry, uint32_t stops) {
    // stops is the count of counted stops after the entry, so 0 means none has counted yet.
    return stops == 0 ? QStringLiteral("entry %1 (before the first stop)").arg(entry)
                      : QStringLiteral("entry %1 (stop %2)").arg(entry).arg(stops);
}

}  // namespace

// out is indexed by place in list and kept the same length by the start and list entries, so list
// order is pool order.
QStringList ReplayState::Pool() const {
    QStringList pool;
    pool.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        if (!out[std::size_t(i)]) pool << list[i];
    return pool;
}

bool ReplayState::InPool(const QString& text) const {
    // A text not in the list gives -1 and is never in the pool.
    const qsizetype at = inList.value(text, -1);
    return at >= 0 && !out[std::size_t(at)];
}

void ReplayState::SetOut(const QString& text, bool isOut) {
    // Texts not in the list are ignored.
    const qsizetype at = inList.value(text, -1);
    if (at >= 0) out[std::size_t(at)] = isOut;
}

// The label the results export puts before the record's fingerprint: in column 0 of a workbook
// row, or at the start of a text line followed by a full-width colon and a space.
QString FingerprintLabel() { return QStringLiteral("抽奖记录指纹"); }

RecordVerdict VerifyRecordLines(const std::vector<QByteArray>& lines, bool torn, const VerifyOptions& options) {
    RecordVerdict v;
    v.entries = int(lines.size());
    QString reason;
    // Marks the verdict failed and returns a copy of it, so each early return carries what was
    // filled in so far, such as chainOk, head and the state replayed up to that entry. entry -1
    // leaves the message without an entry number.
    auto fail = [&](int entry, const QString& kind, const QString& problem) {
        v.ok = false;
        v.failedEntry = entry;
        v.problem = entry >= 0 ? QStringLiteral("[%1] entry %2: %3").arg(kind).arg(entry).arg(problem)
                               : QStringLiteral("[%1] %2").arg(kind, problem);
        return v;
    };
    // An empty record fails with failedEntry -1.
    if (lines.empty()) return fail(-1, QStringLiteral("format"), QStringLiteral("the record is empty"));

    // The chain: every line is a JSON object that names its place and the
    // hash of the line before it.
    std::vector<QJsonObject> entries;
    std::vector<QString> types;
    std::vector<QString> fingerprints;
    QString prev = kZeroHash;
    QByteArray hash;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int at = int(i);
        // A last line without a line end fails even if it would parse.
        if (torn && i + 1 == lines.size())
            return fail(at, QStringLiteral("format"), QStringLiteral("the line is cut short (no line end)"));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(lines[i], &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return fail(at, QStringLiteral("format"), QStringLiteral("not a JSON object"));
        const QJsonObject o = doc.object();
        qint64 seq = -1;
        QString link, type;
        if (!Int(o, "seq", seq) || !Text(o, "prev", link) || !Text(o, "type", type))
            return fail(at, QStringLiteral("format"), QStringLiteral("seq, prev or type missing"));
        // seq must equal the line's position; seq 4 on the line at index 3 fails, which shows a
        // dropped or reordered line.
        if (seq != qint64(i))
            return fail(at, QStringLiteral("chain"),
                        QStringLiteral("seq is %1, expected %2: an entry is missing or out of place").arg(seq).arg(i));
        // prev must be the hex SHA-256 of the raw bytes of the line before, so changing any byte
        // of an earlier line breaks the link at the next one.
        if (link != prev)
            return fail(at, QStringLiteral("chain"),
                        QStringLiteral("prev does not match the hash of entry %1: the record was changed").arg(at - 1));
        // The hash covers the line's bytes as read, not the parsed JSON, so even a change of
        // spacing counts.
        hash = Sha256(lines[i]);
        prev = Hex(hash);
        entries.push_back(o);
        types.push_back(type);
        fingerprints.push_back(Fingerprint(hash));
        // pinFound is settled in this pass over the whole chain; the pinned state itself is only
        // taken during the replay.
        if (fingerprints.back() == options.pinFingerprint) v.pinFound = true;
    }
    // From here chainOk stays true whatever fails later, and head and fingerprint describe the
    // last line.
    v.chainOk = true;
    v.head = hash;
    v.fingerprint = Fingerprint(hash);
    const int n = int(entries.size());

    if (types[0] != u"start")
        return fail(0, QStringLiteral("format"), QStringLiteral("the first entry is not a start entry"));
    qint64 version = 0;
    QString commitment;
    // Only version 1 is understood.
    if (!Int(entries[0], "version", version) || version != 1)
        return fail(0, QStringLiteral("format"), QStringLiteral("unknown record version"));
    if (!Text(entries[0], "commitment", commitment) || !IsHex64(commitment))
        return fail(0, QStringLiteral("format"), QStringLiteral("no seed commitment"));

    // The seed: revealed by the end entry, which must be the last one.
    std::optional<RecordSeed> seed;
    // An end entry anywhere but last fails, with failedEntry pointing at the entry that follows
    // it.
    for (int i = 0; i < n; ++i) {
        if (types[std::size_t(i)] != u"end") continue;
        if (i != n - 1) return fail(i + 1, QStringLiteral("format"), QStringLiteral("an entry after the end entry"));
        QString hex;
        if (!Text(entries[std::size_t(i)], "seed", hex) || !IsHex64(hex))
            return fail(i, QStringLiteral("format"), QStringLiteral("the end entry reveals no seed"));
        // No line follows the end to guard it, so it may hold nothing that is not checked.
        if (entries[std::size_t(i)].size() != 4)
            return fail(i, QStringLiteral("format"), QStringLiteral("the end entry holds more than seq, prev, type and seed"));
        // The 64 checked hex digits decode to 32 bytes, copied from the start of s.
        const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
        RecordSeed s;
        std::copy(bytes.begin(), bytes.end(), s.begin());
        // The reveal is tested by recomputing the commitment from the seed and comparing it, in
        // hex, with the start entry's.
        if (Hex(SeedCommitment(s)) != commitment)
            return fail(i, QStringLiteral("seed"),
                        QStringLiteral("the revealed seed does not match the commitment of the start entry"));
        seed = s;
        v.ended = true;
    }
    // A seed given in options is used only when the record reveals none; it too must match the
    // commitment, failing at entry 0.
    if (!seed && options.seed) {
        if (Hex(SeedCommitment(*options.seed)) != commitment)
            return fail(0, QStringLiteral("seed"), QStringLiteral("the seed file does not match the commitment"));
        seed = *options.seed;
    }
    // Without a seed, stops are only checked for pool membership and repeats, and batchesChecked
    // stays false.
    v.batchesChecked = seed.has_value();

    // The replay: the pool at every stop, the batch the seed gives for it.
    ReplayState& state = v.state;
    for (int i = 0; i < n; ++i) {
        const QJsonObject& o = entries[std::size_t(i)];
        const QString& type = types[std::size_t(i)];
        // An entry directly followed by a void entry is still checked in full, but leaves the
        // state as it was.
        const bool voided = i + 1 < n && types[std::size_t(i) + 1] == u"void";
        // Copied before the last entry is applied: the state that undoing that entry would return
        // to.
        if (options.keepBeforeLast && i == n - 1) v.beforeLast = state;
        if (type == u"start") {
            if (i != 0) return fail(i, QStringLiteral("format"), QStringLiteral("a second start entry"));
            qint64 count = 0;
            QString digest;
            if (!Texts(o, "list", state.list) || !Int(o, "list_count", count) || !Text(o, "list_digest", digest) ||
                !Awards(o, state.awards))
                return fail(i, QStringLiteral("format"), QStringLiteral("list, list_count, list_digest or awards missing"));
            state.inList.reserve(state.list.size());
            // QHash keeps one place per text, the later one, so a size below the list's reveals a
            // duplicate.
            for (qsizetype at = 0; at < state.list.size(); ++at) state.inList.insert(state.list[at], at);
            // Everyone starts in the pool.
            state.out.assign(std::size_t(state.list.size()), 0);
            if (state.inList.size() != state.list.size())
                return fail(i, QStringLiteral("replay"), QStringLiteral("the list holds a participant twice"));
            if (count != state.list.size() || digest != Hex(ListDigest(state.list)))
                return fail(i, QStringLiteral("replay"), QStringLiteral("list_count or list_digest does not match the list"));
        } else if (type == u"stop") {
            qint64 stop = 0, poolSize = 0;
            QString award, digest;
            QStringList batch;
            if (!Int(o, "stop", stop) || !Text(o, "award", award) || !Int(o, "pool_size", poolSize) ||
                !Text(o, "pool_digest", digest) || !Texts(o, "batch", batch))
                return fail(i, QStringLiteral("format"), QStringLiteral("a stop field is missing"));
            // Stops are numbered over counted stops only, so after a voided stop 3 the next stop
            // must again be 3.
            if (stop != qint64(state.stops) + 1)
                return fail(i, QStringLiteral("replay"),
                            QStringLiteral("stop number %1, expected %2").arg(stop).arg(state.stops + 1));
            if (!state.awards.contains(award))
                return fail(i, QStringLiteral("replay"), QStringLiteral("award %1 is not in the award list").arg(Quote(award)));
            // The pool leaves out winners and the abandoned; takebacks return only the withdrawn
            // to it.
            const QStringList pool = state.Pool();
            if (poolSize != pool.size())
                return fail(i, QStringLiteral("replay"),
                            QStringLiteral("pool_size %1, the replay gives %2").arg(poolSize).arg(pool.size()));
            if (digest != Hex(ListDigest(pool)))
                return fail(i, QStringLiteral("replay"), QStringLiteral("pool_digest does not match the replayed pool"));
            const AwardRule rule = state.awards.value(award);
            const QStringList* won = FindNodeOf(state.winners, award);
            const qsizetype already = won ? won->size() : 0;
            // Example: quota 10 with 8 already won rejects a batch of 3. already counts current
            // winners, so takebacks free quota again.
            if (batch.isEmpty() || batch.size() > rule.perDraw || batch.size() > pool.size() ||
                already + batch.size() > rule.quota)
                return fail(i, QStringLiteral("replay"),
                            QStringLiteral("a batch of %1 is outside the award's rules").arg(batch.size()));
            if (seed) {
                // DerivedPicks gives positions in the current pool, in list order, for this stop
                // number and batch size; each slot must name the pool member at its position.
                const std::vector<std::size_t> picks =
                    DerivedPicks(*seed, uint32_t(stop), std::size_t(pool.size()), int(batch.size()));
                for (std::size_t s = 0; s < picks.size(); ++s)
                    if (pool[qsizetype(picks[s])] != batch[qsizetype(s)])
                        return fail(i, QStringLiteral("batch"),
                                    QStringLiteral("stop %1, slot %2 has %3, the seed gives %4")
                                        .arg(stop).arg(s + 1).arg(Quote(batch[qsizetype(s)]), Quote(pool[qsizetype(picks[s])])));
            } else {
                // Without a seed, each name must be in the pool and none may appear twice.
                const QSet<QString> distinct(batch.begin(), batch.end());
                for (const QString& t : batch)
                    if (!state.InPool(t))
                        return fail(i, QStringLiteral("replay"), QStringLiteral("%1 is not in the pool").arg(Quote(t)));
                if (distinct.size() != batch.size())
                    return fail(i, QStringLiteral("replay"), QStringLiteral("the batch names someone twice"));
            }
            // A counted stop appends the batch to the award's winners, takes them out of the pool
            // and advances the stop count.
            if (!voided) {
                NodeOf(state.winners, award) << batch;
                for (const QString& t : batch) state.SetOut(t, true);
                ++state.stops;
            }
        } else if (type == u"takeback") {
            QList<QPair<QString, QString>> withdraw, abandon;
            if (!Pairs(o, "withdraw", withdraw) || !Pairs(o, "abandon", abandon))
                return fail(i, QStringLiteral("format"), QStringLiteral("withdraw or abandon missing"));
            // Works on a copy, so a voided takeback is still checked in full without touching the
            // state.
            ReplayState next = state;
            for (int kind = 0; kind < 2; ++kind) {
                // Withdrawals are handled before abandons. Each pair removes one current winner of
                // that award, so naming someone twice fails the second time. Withdrawn winners
                // return to the pool; abandoned ones stay out and are listed under the award.
                for (const auto& [award, text] : kind == 0 ? withdraw : abandon) {
                    QStringList& won = NodeOf(next.winners, award);
                    if (!won.removeOne(text))
                        return fail(i, QStringLiteral("replay"),
                                    QStringLiteral("%1 is not a winner of %2").arg(Quote(text), Quote(award)));
                    if (kind == 0) next.SetOut(text, false);
                    else NodeOf(next.abandoned, award) << text;
                }
            }
            if (!voided) state = std::move(next);
        } else if (type == u"list") {
            QStringList added;
            qint64 count = 0;
            QString digest;
            if (!Texts(o, "added", added) || !Int(o, "list_count", count) || !Text(o, "list_digest", digest))
                return fail(i, QStringLiteral("format"), QStringLiteral("added, list_count or list_digest missing"));
            // New participants go at the end of the list; the count and digest must describe the
            // grown list.
            QStringList list = state.list;
            QHash<QString, qsizetype> inList = state.inList;
            for (const QString& t : added) {
                if (inList.contains(t))
                    return fail(i, QStringLiteral("replay"), QStringLiteral("%1 is in the list already").arg(Quote(t)));
                inList.insert(t, list.size());
                list << t;
            }
            if (count != list.size() || digest != Hex(ListDigest(list)))
                return fail(i, QStringLiteral("replay"), QStringLiteral("list_count or list_digest does not match the list"));
            if (!voided) {
                state.list = std::move(list);
                state.inList = std::move(inList);
                // The new places start at 0, in the pool.
                state.out.resize(std::size_t(state.list.size()), 0);
            }
        } else if (type == u"awards") {
            QHash<QString, AwardRule> awards;
            if (!Awards(o, awards)) return fail(i, QStringLiteral("format"), QStringLiteral("awards missing"));
            // The whole award table is replaced; winners already recorded stay under their awards.
            if (!voided) state.awards = std::move(awards);
        } else if (type == u"void") {
            // types[i - 1] exists here because entry 0 must be the start entry.
            if (!Cancellable(types[std::size_t(i) - 1]))
                return fail(i, QStringLiteral("format"), QStringLiteral("a void entry that cancels nothing"));
        } else if (type != u"restart" && type != u"end") {
            return fail(i, QStringLiteral("format"), QStringLiteral("unknown entry type %1").arg(Quote(type)));
        }
        // Taken after the entry is applied; for a voided entry that is the state from before it.
        if (!options.pinFingerprint.isEmpty() && fingerprints[std::size_t(i)] == options.pinFingerprint)
            v.pinned = state;
        // Called in order for each entry that passed; entries after a failure are never reported.
        if (options.afterEntry) options.afterEntry(i, state);
    }
    // The last entry cannot have a void after it, so only its type decides.
    v.lastEntryUndoable = Cancellable(types.back());
    v.ok = true;
    return v;
}

// A read failure gives a default verdict: ok false, 0 entries, failedEntry -1, and a format
// message.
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

// Converts the draw to texts once, so it can be compared after every entry without rebuilding it.
DrawTexts TextsOfDraw(const DrawState& draw) {
    DrawTexts texts;
    texts.winners = FromDraw(draw.winners);
    texts.abandoned = FromDraw(draw.abandoned);
    texts.pool.reserve(qsizetype(draw.pool.size()));
    for (const ParticipantEntry& e : draw.pool) texts.pool << EntryText(e);
    return texts;
}

// Compares winners, then the abandoned, then the pool, and returns the first difference; an empty
// string means they agree.
QString CompareWithDraw(const ReplayState& state, const DrawTexts& draw) {
    if (QString p = CompareNodes(QStringLiteral("winners"), QStringLiteral("core data file"), draw.winners,
                                 NonEmpty(state.winners), Exact);
        !p.isEmpty())
        return p;
    if (QString p = CompareNodes(QStringLiteral("abandoned"), QStringLiteral("core data file"), draw.abandoned,
                                 NonEmpty(state.abandoned), Exact);
        !p.isEmpty())
        return p;
    // Walked in place rather than built: this runs after every entry when a
    // copy from during the event is looked for.
    const qsizetype pooled = qsizetype(std::count(state.out.begin(), state.out.end(), 0));
    // The sizes must agree first, which also keeps draw.pool[place] in range in the walk below.
    if (draw.pool.size() != pooled)
        return QStringLiteral("the pool: the core data file has %1, the record %2").arg(draw.pool.size()).arg(pooled);
    qsizetype place = 0;
    // Walks the list skipping places that are out, so the draw's pool must be in list order too.
    for (qsizetype i = 0; i < state.list.size(); ++i) {
        if (state.out[std::size_t(i)]) continue;
        if (draw.pool[place] != state.list[i])
            return QStringLiteral("the pool, place %1: the core data file has %2, the record %3")
                .arg(place + 1).arg(Quote(draw.pool[place]), Quote(state.list[i]));
        ++place;
    }
    return {};
}

QString CompareWithDraw(const ReplayState& state, const DrawState& draw) {
    return CompareWithDraw(state, TextsOfDraw(draw));
}

// The format is chosen by extension: .xlsx in any case reads a workbook, anything else a text
// file. On failure error is set and read stays false.
ExportedWinners ReadResultsExport(const QString& path) {
    ExportedWinners out;
    const QString label = FingerprintLabel();
    if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        const XlsxSheet sheet = ReadXlsxFile(path);
        if (sheet.status != XlsxStatus::Ok) {
            out.error = QStringLiteral("cannot read the workbook %1").arg(path);
            return out;
        }
        for (const XlsxRow& row : sheet.rows) {
            // Column 0 holds the award. The fingerprint row holds its value in column 1; other
            // rows build the name from columns 3 onwards, concatenated.
            if (row.number == 1) continue;  // the header
            QString award, name;
            for (const XlsxCell& cell : row.cells) {
                if (cell.column == 0) award = cell.text;
                else if (cell.column == 1 && award == label) name = cell.text;
                else if (cell.column >= 3) name += cell.text;
            }
            // Rows with nothing in column 0 are skipped.
            if (award == label) out.fingerprint = name.trimmed();
            else if (!award.isEmpty()) NodeOf(out.winners, award) << name;
        }
        out.read = true;
        return out;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return out;
    }
    QByteArray bytes = f.readAll();
    QString text;
    // A UTF-16 little-endian byte-order mark makes the rest decode as UTF-16, an odd last byte
    // dropped; anything else is read as UTF-8.
    if (bytes.startsWith("\xff\xfe"))
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    else
        text = QString::fromUtf8(bytes);
    // Only CRLF ends a line here.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Matches an award header: the award name, a full-width colon and a space, a number with a
    // suffix after it, and an optional clause after a full-width comma.
    static const QRegularExpression header(QStringLiteral("^(.+)： (\\d+)名(，.*)?$"));
    const QString separator(64, u'-');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(label + QStringLiteral("： "))) {
            out.fingerprint = lines[i].mid(label.size() + 2).trimmed();
            continue;
        }
        const QRegularExpressionMatch m = header.match(lines[i]);
        if (!m.hasMatch()) continue;
        qsizetype j = i + 1;
        while (j < lines.size() && lines[j] != separator && j < i + 3) ++j;
        if (j >= lines.size() || lines[j] != separator) continue;
        const int count = m.captured(2).toInt();
        QStringList& node = NodeOf(out.winners, m.captured(1));
        // Fewer names are taken when the text ends first.
        for (int k = 0; k < count && j + 1 + k < lines.size(); ++k) node << lines[j + 1 + k];
        i = j + count;
    }
    out.read = true;
    return out;
}

// Names are matched with SameName, and empty awards are dropped on both sides.
QString CompareWithExport(const ReplayState& state, const ExportedWinners& exported) {
    return CompareNodes(QStringLiteral("winners"), QStringLiteral("export"), NonEmpty(exported.winners),
                        NonEmpty(state.winners), SameName);
}

// Appends its report to out and returns 0 when verified, 1 when not, and 2 for a usage error.
int RunVerifyCommand(const QStringList& arguments, QString& out) {
    QString recordPath, corePath, exportPath;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // --core and --export take the next argument; the first other argument is the record, and
        // anything else, including a second record or an option with no value after it, prints
        // usage.
        if (a == u"--core" && i + 1 < arguments.size()) corePath = arguments[++i];
        else if (a == u"--export" && i + 1 < arguments.size()) exportPath = arguments[++i];
        else if (recordPath.isEmpty() && !a.startsWith(u"--")) recordPath = a;
        else {
            out += QStringLiteral("usage: lx82 --verify RECORD [--core 核心数据.lx8] [--export 全部奖项.txt|.xlsx]\n");
            return 2;
        }
    }
    if (recordPath.isEmpty()) {
        out += QStringLiteral("usage: lx82 --verify RECORD [--core 核心数据.lx8] [--export 全部奖项.txt|.xlsx]\n");
        return 2;
    }
    auto verdict = [&](bool ok, const QString& text) {
        out += (ok ? QStringLiteral("VERIFIED: ") : QStringLiteral("NOT VERIFIED: ")) + text + u'\n';
        return ok ? 0 : 1;
    };

    ExportedWinners exported;
    if (!exportPath.isEmpty()) {
        exported = ReadResultsExport(exportPath);
        if (!exported.read) return verdict(false, QStringLiteral("[export] ") + exported.error);
    }
    VerifyOptions options;
    // The export's fingerprint pins the replayed state at that entry, so the export is compared
    // with the state at the entry it names.
    options.pinFingerprint = exported.fingerprint;
    // The core data file is read before the replay: a copy kept from during
    // the event (a backup before its end, say) is looked for at every entry.
    CoreData data;
    bool coreLoaded = false;
    std::optional<DrawTexts> running;
    QStringList matches;  // the entries whose state the copy is, where each such stretch begins
    if (!corePath.isEmpty()) {
        int err = 0;
        // The core file counts as read only when the envelope reports Loaded.
        coreLoaded = ReadEnvelopeFile(
                         corePath, EnvelopeVariant::A, CoreFileMaxBytes(),
                         [&](PayloadReader& in) { return ReadCorePayload(in, data); }, &err,
                         nullptr) == EnvelopeRead::Loaded;
        // currentAward >= 0 is taken as a running event, and only then is the matcher installed.
        if (coreLoaded && data.draw.currentAward >= 0) {
            running = TextsOfDraw(data.draw);
            // same remembers whether the previous entry matched, so a run of matching entries is
            // reported once, at its first entry: entries 5 to 7 and 12 matching give "entry 5 ...,
            // and again after entry 12 ...".
            options.afterEntry = [&, same = false](int entry, const ReplayState& state) mutable {
                const bool now = CompareWithDraw(state, *running).isEmpty();
                if (now && !same) matches << MatchedPoint(entry, state.stops);
                same = now;
            };
        }
    }
    const RecordVerdict v = VerifyRecordFile(recordPath, options);
    out += QStringLiteral("record: %1\nentries: %2, stops: %3, fingerprint: %4\n")
               .arg(recordPath)
               .arg(v.entries)
               .arg(v.state.stops)
               .arg(v.fingerprint.isEmpty() ? QStringLiteral("-") : v.fingerprint);
    // A record that fails is reported before any core or export check.
    if (!v.ok) return verdict(false, v.problem);

    if (!corePath.isEmpty()) {
        if (!coreLoaded)
            return verdict(false, QStringLiteral("[core] cannot read the core data file %1").arg(corePath));
        // A core file with no running event is accepted only when the record's event has ended.
        if (!running) {
            if (!v.ended)
                return verdict(false, QStringLiteral("[core] the core data file holds no running event, "
                                                     "but the record's event has not ended"));
            out += QStringLiteral("core data file: the event has ended there, no winners left to compare\n");
        } else if (v.ended) {
            // A copy from before the end: it must be the record's state after some entry.
            if (matches.isEmpty())
                return verdict(false, QStringLiteral("[core] the core data file holds a running event that matches no "
                                                     "point of the record; against the record's end: %1")
                                          .arg(CompareWithDraw(v.state, *running)));
            out += QStringLiteral("core data file: a copy from during the event; its winners, the abandoned and the "
                                  "pool are the record's after %1\n")
                       .arg(matches.join(QStringLiteral(", and again after ")));
        } else {
            // For an event still open, the core file must match the record's final state.
            const QString p = CompareWithDraw(v.state, *running);
            if (!p.isEmpty()) return verdict(false, QStringLiteral("[core] ") + p);
            out += QStringLiteral("core data file: the winners, the abandoned and the pool agree with the record\n");
        }
    }
    if (!exportPath.isEmpty()) {
        // A fingerprint that names no entry fails; without one, the export is compared with the
        // final state.
        if (!exported.fingerprint.isEmpty() && !v.pinFound)
            return verdict(false, QStringLiteral("[export] the export's fingerprint %1 is no entry of this record")
                                      .arg(exported.fingerprint));
        const ReplayState& at = v.pinned ? *v.pinned : v.state;
        const QString p = CompareWithExport(at, exported);
        if (!p.isEmpty()) return verdict(false, QStringLiteral("[export] ") + p);
        out += QStringLiteral("export: the winners agree with the record%1\n")
                   .arg(exported.fingerprint.isEmpty() ? QString()
                                                       : QStringLiteral(" at fingerprint ") + exported.fingerprint);
    }
    // A record that passes every check but has no end entry is still NOT VERIFIED, exit code 1.
    if (!v.ended)
        return verdict(false, QStringLiteral("[open] the event has not ended, so its seed is not revealed and the "
                                             "batches cannot be recomputed yet (the chain is intact)"));
    // stops counts only stops that were not voided.
    return verdict(true, QStringLiteral("the chain is intact, the seed matches its commitment, and all %1 batches "
                                        "are the ones the seed gives")
                             .arg(v.state.stops));
}
