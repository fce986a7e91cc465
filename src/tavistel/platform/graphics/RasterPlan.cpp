/*
 * Turns a blit request into a job with clipping and scaling already worked out. PlanBlit cuts the
 * clip to the destination bitmap and plans each axis on its own with PlanAxis, which finds the run
 * of destination pixels to write and the source pixel for each, as a step or as a table. An axis
 * left without pixels ends the plan before the destination's pixels are asked for.
 */
#include "tavistel/platform/graphics/Raster.h"

#include <algorithm>

namespace tav {

namespace {

// Keeps the products in PlanAxis within 64 bits: with both extents at most 2^30, (2 * j + 1) *
// srcCount stays below 2^61.
constexpr std::int64_t kMaxExtent = std::int64_t{1} << 30;

// Plans one axis: destination Dest + DestExtent, source Src + SrcExtent (ignored without a
// source), destination pixels limited to [Low, High), source pixels to [0, SourceSize).
bool PlanAxis(std::int64_t Dest, std::int64_t DestExtent, std::int64_t Src, std::int64_t SrcExtent,
              std::int64_t Low, std::int64_t High, bool HasSource, std::int64_t SourceSize,
              TAxisMap& Map) {
    std::int64_t destCount = std::abs(DestExtent);
    std::int64_t srcCount = std::abs(SrcExtent);
    if (destCount == 0 || destCount > kMaxExtent) return false;
    if (HasSource && (srcCount == 0 || srcCount > kMaxExtent)) return false;
    // A negative extent runs left from its start: Dest 10 with extent -4 covers pixels 6 to 9.
    std::int64_t destLeft = std::min(Dest, Dest + DestExtent);
    std::int64_t srcLeft = std::min(Src, Src + SrcExtent);
    bool mirror = HasSource && (DestExtent < 0) != (SrcExtent < 0);
    std::int64_t first = std::max(destLeft, Low);
    std::int64_t end = std::min(destLeft + destCount, High);

    // The source pixel under the centre of destination pixel D.
    auto source = [&](std::int64_t D) {
        std::int64_t j = D - destLeft;
        if (mirror) j = destCount - 1 - j;
        return srcLeft + (2 * j + 1) * srcCount / (2 * destCount);
    };
    auto inSource = [&](std::int64_t D) {
        std::int64_t s = source(D);
        return s >= 0 && s < SourceSize;
    };
    // The source position only rises or only falls along the axis, so the pixels with a source
    // form one run and trimming its two ends is enough.
    if (HasSource) {
        while (first < end && !inSource(first)) ++first;
        while (end > first && !inSource(end - 1)) --end;
    }
    if (first >= end) return false;

    Map.First = static_cast<int>(first);
    Map.Count = static_cast<int>(end - first);
    Map.Table.clear();
    if (!HasSource) {
        Map.Step = 1;
        Map.SourceFirst = 0;
    } else if (srcCount == destCount) {
        Map.Step = mirror ? -1 : 1;
        Map.SourceFirst = static_cast<int>(source(first));
    } else {
        // Ascending in the unmirrored picture, one division for the whole run.
        std::int64_t j = mirror ? destLeft + destCount - end : first - destLeft;
        std::int64_t numerator = (2 * j + 1) * srcCount;
        std::int64_t denominator = 2 * destCount;
        std::int64_t offset = srcLeft + numerator / denominator;
        std::int64_t remainder = numerator % denominator;
        // Quotient and remainder are carried separately, so no rounding error builds up. For 3
        // source pixels onto 2, the denominator is 4: the first entry is 0 remainder 3, the step 1
        // remainder 2, and the carry makes the second entry 2, the same as 9 / 4.
        std::int64_t stepQuotient = 2 * srcCount / denominator;
        std::int64_t stepRemainder = 2 * srcCount % denominator;
        Map.Step = 0;
        Map.Table.resize(static_cast<std::size_t>(Map.Count));
        for (int& entry : Map.Table) {
            entry = static_cast<int>(offset);
            offset += stepQuotient;
            remainder += stepRemainder;
            if (remainder >= denominator) {
                ++offset;
                remainder -= denominator;
            }
        }
        // A mirrored run was filled from its last destination pixel back; reversed, entry 0
        // belongs to Map.First.
        if (mirror) std::reverse(Map.Table.begin(), Map.Table.end());
    }
    return true;
}

} // namespace

// White wins when twice the channel sum exceeds 765, so from 383: 0x808080 sums to 384 and is
// white, 0x7F7F7F to 381 and is black.
bool NearerToWhite(std::uint32_t Pixel) {
    // Squared distances to white and black differ by 255 * (2c - 255) per channel.
    return (Pixel & 0xFF) + ((Pixel >> 8) & 0xFF) + ((Pixel >> 16) & 0xFF) >= 383;
}

std::optional<TRasterJob> PlanBlit(TBitmap& Dest, const TRect& Clip, const TBlitRequest& Request,
                                   const TBitmap* Source, const TBlitColors& Colors) {
    bool hasSource = RopUsesSource(Request.Rop);
    if (hasSource && (!Source || Source->Empty())) return std::nullopt;
    TRect area;
    if (!IntersectRect(area, Clip, Rect(0, 0, Dest.Width(), Dest.Height()))) return std::nullopt;

    TRasterJob job;
    job.Rop = Request.Rop;
    if (!PlanAxis(Request.X, Request.Width, Request.XSrc, Request.WidthSrc, area.Left, area.Right,
                  hasSource, hasSource ? Source->Width() : 0, job.X) ||
        !PlanAxis(Request.Y, Request.Height, Request.YSrc, Request.HeightSrc, area.Top, area.Bottom,
                  hasSource, hasSource ? Source->Height() : 0, job.Y))
        return std::nullopt;

    // The destination first: if it shares its pixels with the source, the source keeps them.
    job.Dest = &Dest.MutableImage();
    job.Source = hasSource ? &Source->Image() : nullptr;
    job.SourceBackground = ColorToPixel(Colors.SourceBackground);
    job.DestBackground = ColorToPixel(Colors.DestBackground);
    job.DestText = ColorToPixel(Colors.DestText);
    std::uint32_t brush = ColorToPixel(Colors.Brush);
    // A monochrome destination takes the pattern as one bit, 1 for white.
    job.Pattern = job.Dest->Monochrome ? NearerToWhite(brush) : brush;
    return job;
}

} // namespace tav
