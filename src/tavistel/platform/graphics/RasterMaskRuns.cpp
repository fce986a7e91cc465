// Finding the opaque runs of a mask, and whether they are worth keeping: copying a run costs
// about as much as copying a few vectors through the mask bits, so runs pay where they are long.
#include "tavistel/platform/graphics/MaskBits.h"
#include "tavistel/platform/graphics/RasterMask.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>

namespace tav {

namespace {

// Runs at least this long on average copy faster than the mask bits, by level; measured with
// bench_raster's BM_MaskedCopyRuns beside BM_MaskedCopyBits and bench_frames's banner frames
// on an AMD EPYC with AVX2. The portable level's mask walk is run by run itself, so any runs
// pay there. AVX-512 takes AVX2's runs copy and figure, not measured on a processor that has
// it.
int LeastMeanRun(TRasterLevel Level) {
    switch (Level) {
    case TRasterLevel::Portable:
        return 1;
    case TRasterLevel::Sse2:
    case TRasterLevel::Avx2:
    case TRasterLevel::Avx512:
        return 5;
    default:
        return std::numeric_limits<int>::max();
    }
}

// Shorter runs on average pay at no level but the portable one, and there the table would cost
// more bytes than the opaque pixels themselves (12 a run).
constexpr std::int64_t kLeastMeanRunKept = 3;

// Calls Take(First, Length) for every run of 0 bits in row Y of Mask's Area, left to right,
// with First counted from the Area's left edge.
template <typename F>
void ForEachRun(const TBitmapImage& Mask, const TRect& Area, int Y, F Take) {
    const std::uint64_t* row = Mask.Bits.data() + static_cast<std::ptrdiff_t>(Y) * Mask.BitStride;
    const int width = Area.Width();
    int open = -1; // the first column of a run that reaches the end of the word before
    for (int x = 0; x < width; x += 64) {
        const int count = std::min(64, width - x);
        const std::uint64_t all = count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
        std::uint64_t opaque = ~ReadMaskBits(row, Mask.BitStride, Area.Left + x) & all;
        if (open >= 0 && (opaque & 1) == 0) {
            Take(open, x - open);
            open = -1;
        }
        while (opaque != 0) {
            const int start = std::countr_zero(opaque);
            const int end = start + std::countr_one(opaque >> start);
            const int first = open >= 0 ? open : x + start; // an open run goes on at bit 0
            open = -1;
            if (end == 64 && x + 64 < width) {
                open = first;
                break;
            }
            Take(first, x + end - first);
            opaque = end == 64 ? 0 : opaque & (~std::uint64_t{0} << end);
        }
    }
}

} // namespace

TOpaqueRuns OpaqueRunsOf(const TBitmapImage& Mask, const TRect& Area, std::size_t Expected) {
    TOpaqueRuns found;
    found.Width = Area.Width();
    found.Height = Area.Height();
    found.RowStart.reserve(static_cast<std::size_t>(found.Height) + 1);
    found.Runs.reserve(Expected);
    for (int y = Area.Top; y < Area.Bottom; ++y) {
        found.RowStart.push_back(static_cast<std::uint32_t>(found.Runs.size()));
        ForEachRun(Mask, Area, y, [&](int First, int Length) {
            found.Runs.push_back({y - Area.Top, First, Length});
            found.Opaque += Length;
        });
    }
    found.RowStart.push_back(static_cast<std::uint32_t>(found.Runs.size()));
    return found;
}

std::optional<TOpaqueRuns> OpaqueRunsWorthCopying(const TBitmapImage& Mask, const TRect& Area) {
    // Counted first, so that a mask of short runs costs no table.
    std::int64_t runs = 0, opaque = 0;
    for (int y = Area.Top; y < Area.Bottom; ++y)
        ForEachRun(Mask, Area, y, [&](int, int Length) {
            ++runs;
            opaque += Length;
        });
    if (opaque < kLeastMeanRunKept * runs) return std::nullopt;
    return OpaqueRunsOf(Mask, Area, static_cast<std::size_t>(runs));
}

bool RunsPay(const TOpaqueRuns& Runs, TRasterLevel Level) {
    return Runs.Opaque >= std::int64_t{LeastMeanRun(Level)} * std::ssize(Runs.Runs);
}

} // namespace tav
