/*
 * Builds, copies, resizes and fills pixel buffers, and copies pixels between views with clipping.
 * A buffer's pixel pointer leads either to allocator memory or to its own vector. Resizing or
 * assigning replaces that memory, so views must be taken again afterwards.
 */
#include "tavistel/platform/seam/Types.h"

#include <algorithm>
#include <cstring>

namespace tav {

PixelBuffer::PixelBuffer(std::int32_t width, std::int32_t height, std::uint32_t fill,
                         PixelAllocator allocate)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), stride_(DrawingStride(width_)),
      allocate_(std::move(allocate)) {
    const std::size_t count = static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_);
    if (allocate_ && count > 0) lent_ = allocate_(stride_, height_);
    if (lent_.Pixels) {
        pixels_ = lent_.Pixels;
        std::fill_n(pixels_, count, fill);
    } else {
        // Drops a keeper that came without pixels, so Keeper() is null whenever the vector holds
        // the memory.
        lent_ = {};
        own_.assign(count, fill);
        pixels_ = own_.data();
    }
}

// The allocator is not copied, so a later Resize of the copy uses its own vector too. own_ is
// declared before pixels_ and is therefore filled when data() is taken.
PixelBuffer::PixelBuffer(const PixelBuffer& other)
    : width_(other.width_), height_(other.height_), stride_(other.stride_),
      own_(other.pixels_,
           other.pixels_ + static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_)),
      pixels_(own_.data()) {}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
    if (this != &other) *this = PixelBuffer(other);
    return *this;
}

void PixelBuffer::Resize(std::int32_t width, std::int32_t height, std::uint32_t fill) {
    // A separate buffer keeps the old pixels alive until they are copied.
    PixelBuffer resized(width, height, fill, allocate_);
    CopyPixels(View(), resized.View(), 0, 0);
    *this = std::move(resized);
}

void PixelBuffer::Fill(const TRect& rect, std::uint32_t colour) {
    const TRect area = rect.Intersect({0, 0, width_, height_});
    for (std::int32_t y = area.Top; y < area.Bottom; ++y) {
        std::uint32_t* row = View().Row(y);
        std::fill(row + area.Left, row + area.Right, colour);
    }
}

void CopyPixels(const ConstPixelView& source, const PixelView& target, std::int32_t x,
                std::int32_t y) {
    const TRect placed = TRect{x, y, x + source.Width, y + source.Height}.Intersect(
        {0, 0, target.Width, target.Height});
    for (std::int32_t row = placed.Top; row < placed.Bottom; ++row) {
        // With x = -3, placed.Left is 0 and reading starts at source column 3.
        const std::uint32_t* from = source.Row(row - y) + (placed.Left - x);
        std::memcpy(target.Row(row) + placed.Left, from,
                    static_cast<std::size_t>(placed.Width()) * sizeof(std::uint32_t));
    }
}

} // namespace tav
