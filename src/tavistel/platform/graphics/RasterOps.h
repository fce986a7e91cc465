// Raster operations with their Windows codes. The third byte of a code is the operation's
// truth table: bit (4p + 2s + d) is the result for pattern bit p, source bit s and destination
// bit d, applied to every bit of the pixels.
#pragma once

#include <cstdint>

namespace tav {

// A raster operation: its Windows code (SRCCOPY, SRCPAINT, ...).
using TCopyMode = std::uint32_t;

inline constexpr TCopyMode SRCCOPY = 0x00CC0020;   // source
inline constexpr TCopyMode SRCAND = 0x008800C6;    // source AND destination
inline constexpr TCopyMode SRCPAINT = 0x00EE0086;  // source OR destination
inline constexpr TCopyMode SRCINVERT = 0x00660046; // source XOR destination
inline constexpr TCopyMode DSTINVERT = 0x00550009; // NOT destination
inline constexpr TCopyMode BLACKNESS = 0x00000042; // all 0
inline constexpr TCopyMode WHITENESS = 0x00FF0062; // all 1
inline constexpr TCopyMode PATCOPY = 0x00F00021;   // the brush

// The operation's truth table, the code's third byte.
inline unsigned RopTable(TCopyMode Rop) {
    return (Rop >> 16) & 0xFF;
}

// The operation applied to whole words of pixel bits.
template <typename T>
T Rop3(TCopyMode Rop, T Pattern, T Source, T Dest) {
    unsigned table = RopTable(Rop);
    T result = 0;
    for (unsigned i = 0; i < 8; ++i)
        if ((table >> i) & 1)
            result |= static_cast<T>((i & 4 ? Pattern : ~Pattern) & (i & 2 ? Source : ~Source) &
                                     (i & 1 ? Dest : ~Dest));
    return result;
}

// Whether the result depends on the source (or the pattern): the truth table differs between
// s = 0 and s = 1 somewhere.
inline bool RopUsesSource(TCopyMode Rop) {
    unsigned t = RopTable(Rop);
    return ((t >> 2) ^ t) & 0x33;
}
// Whether the result depends on the pattern (the brush).
inline bool RopUsesPattern(TCopyMode Rop) {
    unsigned t = RopTable(Rop);
    return ((t >> 4) ^ t) & 0x0F;
}

} // namespace tav
