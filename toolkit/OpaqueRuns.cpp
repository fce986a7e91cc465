#include "toolkit/OpaqueRuns.h"

#include "toolkit/MaskBits.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tav {

namespace {

// Copies Count pixels with fixed-size moves, which the compiler keeps inline: runs in text
// are a few pixels long and a library call per run would cost more than the copy.
inline void CopyPixels(std::uint32_t* Dest, const std::uint32_t* Source, int Count) {
    if (Count >= 4) {
        int i = 0;
        for (; i + 4 <= Count; i += 4) std::memcpy(Dest + i, Source + i, 16);
        if (i < Count) std::memcpy(Dest + Count - 4, Source + Count - 4, 16);
    } else if (Count >= 2) {
        std::memcpy(Dest, Source, 8);
        std::memcpy(Dest + Count - 2, Source + Count - 2, 8);
    } else if (Count == 1) {
        *Dest = *Source;
    }
}

inline void CopyPixelsReversed(std::uint32_t* Dest, const std::uint32_t* Source, int Count) {
    // Dest[i] := Source[Count - 1 - i]
    std::reverse_copy(Source, Source + Count, Dest);
}

} // namespace

TOpaqueRuns TOpaqueRuns::FromMask(const TBitmapImage& Mask, const TRect& Area) {
    TOpaqueRuns result;
    result.width_ = Area.Width();
    int height = Area.Height();
    result.rowStart_.reserve(static_cast<std::size_t>(height) + 1);
    for (int y = 0; y < height; ++y) {
        const std::uint64_t* row =
            Mask.Bits.data() + static_cast<std::ptrdiff_t>(Area.Top + y) * Mask.BitStride;
        int runStart = -1; // a run still open at the end of the previous chunk
        for (int x = 0; x < result.width_; x += 64) {
            int valid = std::min(64, result.width_ - x);
            std::uint64_t opaque = ~ReadMaskBits(row, Mask.BitStride, Area.Left + x);
            if (valid < 64) opaque &= (std::uint64_t{1} << valid) - 1;
            int at = 0;
            while (at < valid) {
                std::uint64_t rest = opaque >> at;
                if (runStart < 0) {
                    if (rest == 0) break;
                    int skip = std::countr_zero(rest);
                    at += skip;
                    runStart = x + at;
                    rest >>= skip;
                }
                at += std::countr_one(rest);
                if (at >= valid) break; // the run may go on in the next chunk
                result.runs_.push_back({static_cast<std::uint16_t>(runStart),
                                        static_cast<std::uint16_t>(x + at - runStart)});
                runStart = -1;
            }
        }
        if (runStart >= 0)
            result.runs_.push_back({static_cast<std::uint16_t>(runStart),
                                    static_cast<std::uint16_t>(result.width_ - runStart)});
        result.rowStart_.push_back(static_cast<std::uint32_t>(result.runs_.size()));
    }
    return result;
}

void PlotOpaqueRuns(const TOpaqueRuns& Runs, const TBitmapImage& Strip, const TRunPlacement& Where,
                    TBitmapImage& Dest, const TRect& Clip) {
    if (Runs.Empty()) return;
    const int width = Runs.Width();
    const int height = Runs.Height();
    const int firstRow = std::max(0, Clip.Top - Where.Y);
    const int endRow = std::min(height, Clip.Bottom - Where.Y);
    if (firstRow >= endRow) return;
    // Destination columns are X + c for frame column c (mirrored: X + width - 1 - c).
    const int clipLow = Clip.Left - Where.X;
    const int clipHigh = Clip.Right - Where.X;
    const std::uint32_t* frame =
        Strip.Pixels.data() + Strip.Offset(Where.Area.Left, Where.Area.Top);
    // Column 0 of the destination row, which steps down a row at a time: X itself may lie left
    // of the bitmap.
    std::uint32_t* dest = Dest.Pixels.data() + Dest.Offset(0, Where.Y + firstRow);
    for (int row = firstRow; row < endRow; ++row, dest += Dest.Width) {
        const int sourceRow = Where.MirrorY ? height - 1 - row : row;
        const std::uint32_t* source = frame + static_cast<std::ptrdiff_t>(sourceRow) * Strip.Width;
        for (TOpaqueRun run : Runs.Row(sourceRow)) {
            const int start = run.Start;
            const int end = run.Start + run.Length;
            if (!Where.MirrorX) {
                const int low = std::max(start, clipLow);
                const int high = std::min(end, clipHigh);
                if (low < high) CopyPixels(dest + (Where.X + low), source + low, high - low);
            } else {
                // Frame columns [start, end) land on [width - end, width - start), reversed.
                const int low = std::max(width - end, clipLow);
                const int high = std::min(width - start, clipHigh);
                if (low < high)
                    CopyPixelsReversed(dest + (Where.X + low), source + (width - high), high - low);
            }
        }
    }
}

} // namespace tav
