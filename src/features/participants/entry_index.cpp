/*
 * Chained hash index over two entry lists: a power-of-two array of bucket heads, nodes appended to
 * one vector and linked by next, and a signed reference that picks the list, so Contains compares
 * only entries whose full key matches.
 */
#include "features/participants/entry_index.h"

#include <QHash>

EntryIndex::EntryIndex(const EntryList& existing, const EntryList& accepted, std::size_t expected)
    : existing_(existing), accepted_(accepted) {
    // At least 64 and at least twice expected, in powers of two; expected 100 gives 64, 128, 256,
    // so mask_ is 255.
    std::size_t size = 64;
    while (size < expected * 2) size *= 2;
    mask_ = size - 1;
    heads_.assign(size, -1);
    nodes_.reserve(expected);
}

std::size_t EntryIndex::KeyOf(const ParticipantEntry& entry) {
    return qHash(EntryText(entry).toCaseFolded());
}

bool EntryIndex::Contains(const ParticipantEntry& entry, std::size_t key) const {
    for (int32_t n = heads_[key & mask_]; n >= 0; n = nodes_[static_cast<std::size_t>(n)].next) {
        const Node& node = nodes_[static_cast<std::size_t>(n)];
        if (node.key == key && SameEntry(At(node.ref), entry)) return true;
    }
    return false;
}

void EntryIndex::AddExisting(std::size_t i) { Add(KeyOf(existing_[i]), -static_cast<int32_t>(i) - 1); }

void EntryIndex::Add(std::size_t key, int32_t ref) {
    int32_t& head = heads_[key & mask_];
    nodes_.push_back(Node{key, ref, head});
    head = static_cast<int32_t>(nodes_.size() - 1);
}
