// Runs of up to 64 pixels of a monochrome row at any bit position: pixel x is bit x % 64 of
// word x / 64, as monochrome bitmaps keep them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tav {

// The 64 bits of Row from bit First on; bits past the row's Words words read as 1 (white).
inline std::uint64_t ReadMaskBits(const std::uint64_t* Row, std::ptrdiff_t Words, int First) {
    std::ptrdiff_t word = First / 64;
    int shift = First % 64;
    std::uint64_t low = word < Words ? Row[word] : ~std::uint64_t{0};
    if (shift == 0) return low;
    std::uint64_t high = word + 1 < Words ? Row[word + 1] : ~std::uint64_t{0};
    return (low >> shift) | (high << (64 - shift));
}

// Stores the low Count bits of Value (Count 1 to 64) at bit First of Row; the row holds them.
inline void WriteMaskBits(std::uint64_t* Row, int First, int Count, std::uint64_t Value) {
    std::uint64_t keep = Count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << Count) - 1;
    Value &= keep;
    std::ptrdiff_t word = First / 64;
    int shift = First % 64;
    Row[word] = (Row[word] & ~(keep << shift)) | (Value << shift);
    if (shift != 0 && shift + Count > 64) {
        int spill = 64 - shift;
        Row[word + 1] = (Row[word + 1] & ~(keep >> spill)) | (Value >> spill);
    }
}

} // namespace tav
