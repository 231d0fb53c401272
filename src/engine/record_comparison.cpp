/*
 * Turns a core data file's draw state into award-by-award texts and holds them against a record's
 * replayed state, returning a sentence about the first place where they differ, or an empty string
 * when they agree. Winners are compared first, then abandoned entries, then the pool, so the
 * difference reported is the earliest in that order. An export is compared on winners only, with a
 * looser name match than the exact one used for the core data file.
 */
#include "engine/record_comparison.h"

#include <algorithm>

namespace {

// Drops every character QChar counts as white space, inner ones too: " a  b " becomes "ab".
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
    // dot > 0 keeps a name whose only dot comes first, such as ".jpg", from matching an empty
    // text; "x.jpg" against the text "x" matches through this branch.
    const qsizetype dot = exported.lastIndexOf(u'.');
    return dot > 0 && Normalized(exported.left(dot)) == b;
}

// Leaves out awards with no texts, so an award listed with nobody under it is no difference
// against a side that omits it.
AwardTexts NonEmpty(const AwardTexts& list) {
    AwardTexts out;
    for (const auto& node : list)
        if (!node.second.isEmpty()) out.append(node);
    return out;
}

// Keeps award order and entry order and skips nodes with no entries, as NonEmpty does for the
// record's side.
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
QString CompareNodes(const QString& what, const QString& other, const AwardTexts& theirs,
                     const AwardTexts& ours, bool (*same)(const QString&, const QString&)) {
    // Each of their awards is looked up in ours by name; one we lack compares as an empty list, so
    // its first place reports the record having nobody.
    for (const auto& node : theirs) {
        const QStringList* mine = FindAwardTexts(ours, node.first);
        const QStringList empty;
        const QStringList& want = mine ? *mine : empty;
        // Runs to the longer of the two lists: with theirs [a, b] and ours [a], i = 1 finds ours
        // short and reports place 2 as the core data file having "b" and the record nobody.
        for (qsizetype i = 0; i < std::max(node.second.size(), want.size()); ++i) {
            const QString got = i < node.second.size() ? node.second[i] : QStringLiteral("nobody");
            const QString rec = i < want.size() ? want[i] : QStringLiteral("nobody");
            if (i >= node.second.size() || i >= want.size() || !same(node.second[i], want[i]))
                return QStringLiteral("%1 of %2, place %3: the %4 has %5, the record %6")
                    .arg(what, Quoted(node.first))
                    .arg(i + 1)
                    .arg(other, got == u"nobody" ? got : Quoted(got),
                         rec == u"nobody" ? rec : Quoted(rec));
        }
    }
    // Reached only when all of their awards matched; an award only the record has is reported with
    // the count of its entries, not their texts.
    for (const auto& node : ours)
        if (!FindAwardTexts(theirs, node.first))
            return QStringLiteral("%1 of %2: the record has %3, the %4 none")
                .arg(what, Quoted(node.first))
                .arg(node.second.size())
                .arg(other);
    return {};
}

// Texts from the core data file must agree character for character, unlike an export's padded or
// file-named ones.
bool Exact(const QString& a, const QString& b) { return a == b; }

}  // namespace

DrawTexts TextsOfDraw(const DrawState& draw) {
    DrawTexts texts;
    texts.winners = FromDraw(draw.winners);
    texts.abandoned = FromDraw(draw.abandoned);
    texts.pool.reserve(qsizetype(draw.pool.size()));
    for (const ParticipantEntry& e : draw.pool) texts.pool << EntryText(e);
    return texts;
}

QString CompareWithDraw(const ReplayState& state, const DrawTexts& draw) {
    if (QString p = CompareNodes(QStringLiteral("winners"), QStringLiteral("core data file"),
                                 draw.winners, NonEmpty(state.winners), Exact);
        !p.isEmpty())
        return p;
    if (QString p = CompareNodes(QStringLiteral("abandoned"), QStringLiteral("core data file"),
                                 draw.abandoned, NonEmpty(state.abandoned), Exact);
        !p.isEmpty())
        return p;
    // Walked in place rather than built: this runs after every entry when a
    // copy from during the event is looked for.
    const qsizetype pooled = qsizetype(std::count(state.out.begin(), state.out.end(), 0));
    // A zero in state.out marks a list entry still in the pool; checking the count first keeps the
    // draw.pool indexing below in range.
    if (draw.pool.size() != pooled)
        return QStringLiteral("the pool: the core data file has %1, the record %2")
            .arg(draw.pool.size())
            .arg(pooled);
    qsizetype place = 0;
    for (qsizetype i = 0; i < state.list.size(); ++i) {
        if (state.out[std::size_t(i)]) continue;
        // place moves only over pooled entries: with list [a, b, c] and out [0, 1, 0] the record's
        // pool is [a, c], held against draw.pool[0] and draw.pool[1].
        if (draw.pool[place] != state.list[i])
            return QStringLiteral("the pool, place %1: the core data file has %2, the record %3")
                .arg(place + 1)
                .arg(Quoted(draw.pool[place]), Quoted(state.list[i]));
        ++place;
    }
    return {};
}

// For a single comparison; the DrawTexts overload spares repeated ones the conversion.
QString CompareWithDraw(const ReplayState& state, const DrawState& draw) {
    return CompareWithDraw(state, TextsOfDraw(draw));
}

// Only winners are compared, with SameName, and empty awards are dropped on both sides.
QString CompareWithExport(const ReplayState& state, const ExportedWinners& exported) {
    return CompareNodes(QStringLiteral("winners"), QStringLiteral("export"),
                        NonEmpty(exported.winners), NonEmpty(state.winners), SameName);
}
