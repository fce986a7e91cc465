// TPointerMap: an int for each of a set of pointers, kept flat: one array of (key, value)
// pairs, open addressing with linear probing, at most half full. A look-up is one multiply
// and, mostly, one cache line, where a node-based map takes a division and two dependent
// misses; the sprite index asks it at every move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tav {

class TPointerMap {
public:
    std::size_t Size() const { return size_; }
    // Key's value, or null when Key is not in the map. Good until the next Insert or Erase.
    int* Find(const void* Key);
    const int* Find(const void* Key) const;
    // Key's value, set to Value when Key was not in the map, and whether it was added. Key is
    // not null.
    std::pair<int*, bool> Insert(const void* Key, int Value);
    void Erase(const void* Key);

private:
    struct TEntry {
        const void* Key = nullptr; // null: free
        int Value = 0;
    };

    std::size_t Home(const void* Key) const;
    std::size_t Next(std::size_t At) const { return (At + 1) & (entries_.size() - 1); }
    // Where Key is, or the free entry where it would go.
    std::size_t Probe(const void* Key) const;
    void Grow();

    std::vector<TEntry> entries_; // a power of two in size, or empty
    std::size_t size_ = 0;
    int shift_ = 64;
};

} // namespace tav
