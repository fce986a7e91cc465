/*
 * Holds 32-bit pixels in a GDI DIB section, so that the same memory can be written directly and
 * drawn with BitBlt. Resize swaps in a new bitmap and carries the old pixels over; the bitmap
 * stays selected into the store's own memory context, from which ShowOn copies. GDI may batch its
 * drawing, so it is flushed before pixels are touched directly.
 */
#include "tavistel/backends/win32/DibStore.h"

#include <algorithm>
#include <cstring>

namespace tav {

DibStore::DibStore() : dc_(::CreateCompatibleDC(nullptr)) {}

DibStore::~DibStore() {
    // GDI does not delete a bitmap that is selected into a context, so the context's first bitmap
    // goes back in before the deletions.
    if (original_ != nullptr) ::SelectObject(dc_, original_);
    if (bitmap_ != nullptr) ::DeleteObject(bitmap_);
    if (dc_ != nullptr) ::DeleteDC(dc_);
}

void DibStore::Resize(std::int32_t width, std::int32_t height, std::uint32_t fill) {
    if (width == width_ && height == height_) return;
    ::HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    const std::int32_t stride = DrawingStride(width);
    if (width > 0 && height > 0) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        // The bitmap is as wide as the stride, so rows lie `stride` pixels apart, of which the
        // first `width` are used.
        info.bmiHeader.biWidth = stride;
        info.bmiHeader.biHeight = -height; // top-down, as the seam's rows run
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap == nullptr) return; // the old store stays: better than none
    }
    ::GdiFlush();
    auto* fresh = static_cast<std::uint32_t*>(bits);
    for (std::int32_t y = 0; fresh != nullptr && y < height; ++y) {
        std::uint32_t* row = fresh + std::ptrdiff_t{y} * stride;
        // Growing from 100x50 to 120x60 keeps 100 pixels and fills 20 in rows 0 to 49, and fills
        // rows 50 to 59 whole.
        const std::int32_t kept = y < height_ ? std::min(width, width_) : 0;
        if (kept > 0)
            std::memcpy(row, bits_ + std::ptrdiff_t{y} * stride_,
                        static_cast<std::size_t>(kept) * sizeof(std::uint32_t));
        std::fill(row + kept, row + width, fill);
    }
    if (bitmap != nullptr) {
        const ::HGDIOBJ previous = ::SelectObject(dc_, bitmap);
        // Just the first selection returns the context's own bitmap; later ones return the store's
        // previous bitmap, which is deleted below.
        if (original_ == nullptr) original_ = previous;
    } else if (original_ != nullptr) {
        ::SelectObject(dc_, original_);
        original_ = nullptr;
    }
    // Deleted only now that its pixels are copied and it is no longer selected.
    if (bitmap_ != nullptr) ::DeleteObject(bitmap_);
    bitmap_ = bitmap;
    bits_ = fresh;
    width_ = width > 0 && height > 0 ? width : 0;
    height_ = width > 0 && height > 0 ? height : 0;
    stride_ = width > 0 && height > 0 ? stride : 0;
}

// The view points into the current bitmap, so a Resize that replaces the bitmap leaves it
// dangling.
PixelView DibStore::View() const {
    ::GdiFlush(); // the caller writes the pixels directly
    return {bits_, width_, height_, stride_};
}

void DibStore::Fill(const TRect& rect, std::uint32_t colour) {
    const TRect area = rect.Intersect({0, 0, width_, height_});
    if (area.Empty()) return;
    ::GdiFlush();
    for (std::int32_t y = area.Top; y < area.Bottom; ++y) {
        std::uint32_t* row = bits_ + std::ptrdiff_t{y} * stride_;
        std::fill(row + area.Left, row + area.Right, colour);
    }
}

void DibStore::ShowOn(::HDC target, const TRect& rect) const {
    const TRect area = rect.Intersect({0, 0, width_, height_});
    if (area.Empty() || target == nullptr) return;
    ::BitBlt(target, area.Left, area.Top, area.Width(), area.Height(), dc_, area.Left, area.Top,
             SRCCOPY);
}

} // namespace tav
