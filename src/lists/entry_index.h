// Duplicate detection for imports: entries bucketed by their hash, so each
// new line is compared only with the few entries that share its hash.
#pragma once

#include <cstdint>
#include <vector>

#include "draw/records.h"

class EntryIndex {
public:
    // existing: entries already in the list (may be empty); accepted: the
    // import's own growing result. Both must outlive the index.
    EntryIndex(const EntryList& existing, const EntryList& accepted, std::size_t expected);

    // The same participant is already indexed.
    bool Contains(const ParticipantEntry& entry) const;
    void AddExisting(std::size_t i) { Add(existing_[i].textHash, -static_cast<int32_t>(i) - 1); }
    void AddAccepted(std::size_t i) { Add(accepted_[i].textHash, static_cast<int32_t>(i)); }

private:
    void Add(uint32_t hash, int32_t ref);
    const ParticipantEntry& At(int32_t ref) const {
        return ref >= 0 ? accepted_[static_cast<std::size_t>(ref)]
                        : existing_[static_cast<std::size_t>(-ref - 1)];
    }

    const EntryList& existing_;
    const EntryList& accepted_;
    uint32_t mask_ = 0;
    std::vector<int32_t> heads_;  // first node of each bucket, -1 = none
    struct Node {
        int32_t ref;   // >= 0: accepted index; < 0: -(existing index) - 1
        int32_t next;  // next node in the bucket, -1 = end
    };
    std::vector<Node> nodes_;
};
