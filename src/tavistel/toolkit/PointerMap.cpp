#include "tavistel/toolkit/PointerMap.h"

namespace tav {

std::size_t TPointerMap::Home(const void* Key) const {
    // Fibonacci hashing: the top bits of the product take in every bit of the address.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(Key));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15u) >> shift_);
}

std::size_t TPointerMap::Probe(const void* Key) const {
    std::size_t at = Home(Key);
    while (entries_[at].Key && entries_[at].Key != Key) at = Next(at);
    return at;
}

int* TPointerMap::Find(const void* Key) {
    return const_cast<int*>(static_cast<const TPointerMap&>(*this).Find(Key));
}

const int* TPointerMap::Find(const void* Key) const {
    if (size_ == 0) return nullptr;
    const TEntry& entry = entries_[Probe(Key)];
    return entry.Key ? &entry.Value : nullptr;
}

std::pair<int*, bool> TPointerMap::Insert(const void* Key, int Value) {
    if (2 * (size_ + 1) > entries_.size()) Grow();
    TEntry& entry = entries_[Probe(Key)];
    if (entry.Key) return {&entry.Value, false};
    entry = {Key, Value};
    ++size_;
    return {&entry.Value, true};
}

void TPointerMap::Erase(const void* Key) {
    if (size_ == 0) return;
    std::size_t hole = Probe(Key);
    if (!entries_[hole].Key) return;
    // Entries after the hole that would no longer be found past it move into it, so that no
    // probe meets a free entry before its key (no tombstones).
    for (std::size_t at = Next(hole); entries_[at].Key; at = Next(at)) {
        const std::size_t home = Home(entries_[at].Key);
        const bool between = hole <= at ? hole < home && home <= at : hole < home || home <= at;
        if (between) continue;
        entries_[hole] = entries_[at];
        hole = at;
    }
    entries_[hole] = TEntry{};
    --size_;
}

void TPointerMap::Grow() {
    std::vector<TEntry> old(entries_.empty() ? 16 : 2 * entries_.size());
    old.swap(entries_);
    shift_ = 64;
    for (std::size_t n = entries_.size(); n > 1; n /= 2) --shift_;
    for (const TEntry& entry : old)
        if (entry.Key) entries_[Probe(entry.Key)] = entry;
}

} // namespace tav
