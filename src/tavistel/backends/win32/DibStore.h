// A window's backing store: a top-down 32-bit DIB section, whose pixels are the seam's
// 0x00RRGGBB words as they are, selected into a memory device context for BitBlt. The section
// is DrawingStride(width) pixels wide, as the seam's stores are laid out for drawing sprites;
// the columns past the window's width are never shown.
#pragma once

#include "tavistel/backends/win32/SystemHeaders.h"
#include "tavistel/platform/seam/Types.h"

#include <cstdint>

namespace tav {

class DibStore {
public:
    DibStore();
    ~DibStore();
    DibStore(const DibStore&) = delete;
    DibStore& operator=(const DibStore&) = delete;

    // Keeps the top-left pixels that still fit; new pixels get `fill`. An empty size holds no
    // pixels at all.
    void Resize(std::int32_t width, std::int32_t height, std::uint32_t fill);
    PixelView View() const;
    void Fill(const TRect& rect, std::uint32_t colour);
    // BitBlt of `rect` (store coordinates, clipped to the store) to the same place of `target`.
    void ShowOn(::HDC target, const TRect& rect) const;
    // The memory device context that holds the store, for GDI drawing into it; GdiFlush
    // before the pixels are read (View does).
    ::HDC DC() const { return dc_; }

private:
    ::HDC dc_ = nullptr;
    ::HBITMAP bitmap_ = nullptr;
    ::HGDIOBJ original_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t stride_ = 0;
};

} // namespace tav
