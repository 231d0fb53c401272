/*
 * Holds the helpers for entries, awards and the draw state. Entries are matched by a stored 31-bit
 * hash of the lower-cased text and then by case-insensitive text; awards and winner nodes are
 * found by case-insensitive name, first match in list order. Winners are grouped in one node per
 * award name, created on the first winner, and NextOpenAward compares each node's count with its
 * award's quota.
 */
#include "model/records.h"

#include <QDateTime>

SystemTime LocalTimeNow() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    SystemTime st;
    st.year = static_cast<uint16_t>(d.year());
    st.month = static_cast<uint16_t>(d.month());
    // Qt numbers Monday 1 to Sunday 7, so only Sunday changes.
    st.dayOfWeek = static_cast<uint16_t>(d.dayOfWeek() % 7);  // Sunday = 0
    st.day = static_cast<uint16_t>(d.day());
    st.hour = static_cast<uint16_t>(t.hour());
    st.minute = static_cast<uint16_t>(t.minute());
    st.second = static_cast<uint16_t>(t.second());
    st.milliseconds = static_cast<uint16_t>(t.msec());
    return st;
}

// Classic ELF hash over the UTF-16LE bytes of the lower-cased text.
uint32_t EntryHash(const char16_t* text) {
    uint32_t h = 0;
    auto feed = [&h](uint8_t b) {
        // Each byte shifts in a nibble; a set top nibble is folded back into bits 4–7 and cleared,
        // so h never grows past 28 bits.
        h = (h << 4) + b;
        const uint32_t g = h & 0xF0000000u;
        if (g != 0) h ^= g >> 24;
        h &= ~g;
    };
    std::size_t n = 0;
    while (text[n] != 0) ++n;
    const QString lower = QString(reinterpret_cast<const QChar*>(text), static_cast<qsizetype>(n)).toLower();
    for (QChar c : lower) {
        const char16_t u = c.unicode();
        // Low byte first, as UTF-16LE stores it.
        feed(static_cast<uint8_t>(u & 0xFF));
        feed(static_cast<uint8_t>(u >> 8));
    }
    return h & 0x7FFFFFFFu;
}

bool SameEntry(const ParticipantEntry& a, const ParticipantEntry& b) {
    // Different hashes end the comparison before any text is built.
    if (a.textHash != b.textHash) return false;
    return EntryText(a).compare(EntryText(b), Qt::CaseInsensitive) == 0;
}

uint32_t CandidateKey(const ParticipantEntry& e) {
    // FNV-1a over the case-folded code points, folded to 32 bits.
    uint64_t h = 1469598103934665603ull;
    const std::size_t size = std::size(e.text);
    for (std::size_t i = 0; i < size && e.text[i] != 0; ++i) {
        char32_t c = e.text[i];
        // A valid surrogate pair is folded as one code point; a lone surrogate is folded by
        // itself.
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(e.text[i + 1]))
            c = QChar::surrogateToUcs4(e.text[i], e.text[i + 1]), ++i;
        h ^= QChar::toCaseFolded(c);
        h *= 1099511628211ull;
    }
    // Folds the high half into the low so all 64 bits bear on the key.
    return uint32_t(h ^ (h >> 32));
}

ParticipantEntry MakeEntry(const QString& text) {
    ParticipantEntry e{};
    SetFixedText(e.text, text);
    // Hashed from e.text after storing, so the hash covers what the entry holds rather than the
    // argument.
    e.textHash = EntryHash(e.text);
    return e;
}

int FindEntry(const EntryList& list, const ParticipantEntry& entry) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (SameEntry(list[i], entry)) return static_cast<int>(i);
    return -1;
}

bool RemoveEntry(EntryList& list, const ParticipantEntry& entry) {
    const int i = FindEntry(list, entry);
    if (i < 0) return false;
    list.erase(list.begin() + i);
    return true;
}

int FindAward(const std::vector<Award>& awards, const QString& name) {
    for (std::size_t i = 0; i < awards.size(); ++i)
        if (FixedText(awards[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int FindNode(const AwardList& list, const QString& awardName) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (FixedText(list[i].awardName).compare(awardName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int CountInList(const AwardList& list, const QString& awardName) {
    // A name counts only its own node, 0 when none exists; an empty name counts every winner.
    if (!awardName.isEmpty()) {
        const int i = FindNode(list, awardName);
        return i < 0 ? 0 : static_cast<int>(list[i].entries.size());
    }
    int total = 0;
    for (const AwardNode& node : list) total += static_cast<int>(node.entries.size());
    return total;
}

int CountAwardsWithWinners(const AwardList& winners, bool onlyNonEmpty) {
    if (!onlyNonEmpty) return static_cast<int>(winners.size());
    int n = 0;
    for (const AwardNode& node : winners)
        if (!node.entries.empty()) ++n;
    return n;
}

void AddWinner(AwardList& winners, const QString& awardName, const ParticipantEntry& entry) {
    int i = FindNode(winners, awardName);
    // A node is appended on an award's first winner, so nodes follow the order of first wins.
    if (i < 0) {
        AwardNode node;
        SetFixedText(node.awardName, awardName);
        winners.push_back(std::move(node));
        i = static_cast<int>(winners.size()) - 1;
    }
    winners[i].entries.push_back(entry);
}

int NextOpenAward(const std::vector<Award>& awards, const AwardList& winners) {
    for (std::size_t i = 0; i < awards.size(); ++i)
        if (CountInList(winners, FixedText(awards[i].name)) < awards[i].quota)
            return static_cast<int>(i);
    return -1;
}

void ResetDrawState(DrawState& draw) {
    draw.currentAward = -1;
    draw.batchCount = 0;
    // Every slot is cleared, not only the first batchCount.
    draw.batch.fill(ParticipantEntry{});
    draw.slotAbandoned.fill(0);
    draw.slotWithdrawn.fill(0);
    draw.pool.clear();
    draw.candidates.clear();
    draw.candidateKeys.clear();
    draw.winners.clear();
    draw.abandoned.clear();
    draw.withdrawn.clear();
    draw.startTime = SystemTime{};
    draw.participantsAtStart = 0;
    draw.listChanges = 0;
    draw.windowModeRecorded = 1;
    draw.canvasWidthRecorded = 0;
    draw.canvasHeightRecorded = 0;
}

DrawState CopyDrawState(const DrawState& draw) { return draw; }

void ResetListSettings(ListSettings& settings, EntryList& participants) {
    // Settings return to their defaults and the list is emptied together.
    settings = ListSettings{};
    participants.clear();
}
