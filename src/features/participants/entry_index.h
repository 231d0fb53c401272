// Duplicate detection for imports: entries bucketed by a hash of their
// case-folded text, so each new line is compared only with the few entries
// that could be the same participant. (The entry hash itself is too weak to
// bucket by: numbered lists share a few thousand values among 80,000 lines.)
#pragma once

#include <cstdint>
#include <vector>

#include "model/records.h"

class EntryIndex {
public:
    // existing: entries already in the list (may be empty); accepted: the
    // import's own growing result. Both must outlive the index.
    EntryIndex(const EntryList& existing, const EntryList& accepted, std::size_t expected);

    // Equal for any two entries that can be SameEntry.
    static std::size_t KeyOf(const ParticipantEntry& entry);

    // The same participant is already indexed.
    bool Contains(const ParticipantEntry& entry, std::size_t key) const;
    void AddExisting(std::size_t i);
    void AddAccepted(std::size_t i, std::size_t key) { Add(key, static_cast<int32_t>(i)); }

private:
    void Add(std::size_t key, int32_t ref);
    const ParticipantEntry& At(int32_t ref) const {
        return ref >= 0 ? accepted_[static_cast<std::size_t>(ref)]
                        : existing_[static_cast<std::size_t>(-ref - 1)];
    }

    const EntryList& existing_;
    const EntryList& accepted_;
    std::size_t mask_ = 0;
    std::vector<int32_t> heads_;  // first node of each bucket, -1 = none
    struct Node {
        std::size_t key;
        int32_t ref;   // >= 0: accepted index; < 0: -(existing index) - 1
        int32_t next;  // next node in the bucket, -1 = end
    };
    std::vector<Node> nodes_;
};
