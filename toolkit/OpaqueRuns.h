// The opaque pixels of a frame's mask, row by row, as runs of columns: what a mask build
// learns once so that every later transparent draw copies those runs and skips the rest
// without reading the mask again.
#pragma once

#include "platform/graphics/BitmapImage.h"
#include "platform/graphics/Rect.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tav {

struct TOpaqueRun {
    std::uint16_t Start; // column, relative to the frame's left edge
    std::uint16_t Length;
};

class TOpaqueRuns {
public:
    // The runs of 0 bits of Mask inside Area, which lies inside Mask and is at most 65535
    // pixels wide.
    static TOpaqueRuns FromMask(const TBitmapImage& Mask, const TRect& Area);

    int Width() const { return width_; }
    bool Empty() const { return runs_.empty(); }
    int Height() const { return static_cast<int>(rowStart_.size()) - 1; }
    std::span<const TOpaqueRun> Row(int Y) const {
        auto y = static_cast<std::size_t>(Y);
        return {runs_.data() + rowStart_[y], runs_.data() + rowStart_[y + 1]};
    }

private:
    int width_ = 0;
    std::vector<std::uint32_t> rowStart_{0};
    std::vector<TOpaqueRun> runs_;
};

// Where a frame goes: its rectangle in the strip, the destination's top-left corner and the
// mirroring, as an unscaled block copy places them.
struct TRunPlacement {
    TRect Area;
    int X = 0;
    int Y = 0;
    bool MirrorX = false;
    bool MirrorY = false;
};

// Copies Strip's pixels under the opaque runs onto Dest, the others left alone, limited to
// Clip (inside Dest). Area lies inside Strip, and Dest is a colour image that is not Strip.
void PlotOpaqueRuns(const TOpaqueRuns& Runs, const TBitmapImage& Strip, const TRunPlacement& Where,
                    TBitmapImage& Dest, const TRect& Clip);

} // namespace tav
