/*
 * Chained hash table over two entry lists: each bucket head indexes a node vector, each node names
 * an entry by a signed reference, and Contains walks one bucket comparing entries with SameEntry.
 */
#include "lists/entry_index.h"

EntryIndex::EntryIndex(const EntryList& existing, const EntryList& accepted, std::size_t expected)
    : existing_(existing), accepted_(accepted) {
    std::size_t size = 64;
    while (size < expected * 2) size *= 2;
    mask_ = static_cast<uint32_t>(size - 1);
    heads_.assign(size, -1);
    nodes_.reserve(expected);
}

bool EntryIndex::Contains(const ParticipantEntry& entry) const {
    for (int32_t n = heads_[entry.textHash & mask_]; n >= 0; n = nodes_[static_cast<std::size_t>(n)].next)
        if (SameEntry(At(nodes_[static_cast<std::size_t>(n)].ref), entry)) return true;
    return false;
}

void EntryIndex::Add(uint32_t hash, int32_t ref) {
    int32_t& head = heads_[hash & mask_];
    nodes_.push_back(Node{ref, head});
    head = static_cast<int32_t>(nodes_.size() - 1);
}
