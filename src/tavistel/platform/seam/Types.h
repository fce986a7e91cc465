// The vocabulary that crosses the seam: handles as opaque integers, the message record,
// pixel rectangles and views, window creation parameters. No system header is needed to use
// it; each backend maps these to its own system's types at its edge.
#pragma once

#include "tavistel/platform/graphics/Rect.h"
#include "tavistel/platform/graphics/RowStride.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tav {

// Handles. 0 always means "none". A handle from another program (a preview pane, a window
// named on the command line) is carried unchanged.
using HWND = std::uintptr_t;
using HKEY = std::uintptr_t;
using HMODULE = std::uintptr_t;

using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using BOOL = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;

struct PixelPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

struct PixelSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// One monitor of the desktop.
struct Monitor {
    TRect Bounds;          // in screen coordinates
    bool Primary = false;  // the one that the taskbar, the desktop's icons and dialogs go to
    std::int32_t Dpi = 96; // the density the system gives it, in pixels per inch
    friend bool operator==(const Monitor&, const Monitor&) = default;
};

// A message as the queue hands it out.
struct TMsg {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0; // the tick count when it was queued
    PixelPoint pt;  // the cursor's screen position when it was queued
};

// 32-bit pixels, one little-endian 0x00RRGGBB word each, rows `Stride` pixels apart.
struct PixelView {
    std::uint32_t* Pixels = nullptr;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Stride = 0;

    std::uint32_t* Row(std::int32_t y) const { return Pixels + std::ptrdiff_t{y} * Stride; }
};

struct ConstPixelView {
    const std::uint32_t* Pixels = nullptr;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Stride = 0;

    ConstPixelView() = default;
    ConstPixelView(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                   std::int32_t stride)
        : Pixels(pixels), Width(width), Height(height), Stride(stride) {}
    ConstPixelView(const PixelView& view) // NOLINT: a writable view is also a readable one
        : Pixels(view.Pixels), Width(view.Width), Height(view.Height), Stride(view.Stride) {}

    const std::uint32_t* Row(std::int32_t y) const { return Pixels + std::ptrdiff_t{y} * Stride; }
};

// Memory for Stride x Height pixels that a backend hands out from where it shows pixels (a
// shared-memory segment), with what keeps it: the memory lives while Keeper does. Null Pixels:
// none to be had, the buffer takes memory of its own.
struct PixelMemory {
    std::uint32_t* Pixels = nullptr;
    std::shared_ptr<void> Keeper;
};
using PixelAllocator = std::function<PixelMemory(std::int32_t stride, std::int32_t height)>;

// Pixels of one size; what a window's surface or a virtual screen is made of, its rows laid out
// as a surface's are (Backend.h).
// The memory is the buffer's own, or comes from an allocator, which a resize asks again. A
// copy always has memory of its own.
class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(std::int32_t width, std::int32_t height, std::uint32_t fill,
                PixelAllocator allocate = {});
    PixelBuffer(const PixelBuffer& other);
    PixelBuffer& operator=(const PixelBuffer& other);
    PixelBuffer(PixelBuffer&&) noexcept = default;
    PixelBuffer& operator=(PixelBuffer&&) noexcept = default;

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    PixelView View() { return {pixels_, width_, height_, stride_}; }
    ConstPixelView View() const { return {pixels_, width_, height_, stride_}; }
    std::uint32_t At(std::int32_t x, std::int32_t y) const {
        return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_) +
                       static_cast<std::size_t>(x)];
    }
    // What keeps allocated memory, or null for memory of the buffer's own.
    const std::shared_ptr<void>& Keeper() const { return lent_.Keeper; }

    // Keeps the top-left pixels that still fit; new pixels get `fill`.
    void Resize(std::int32_t width, std::int32_t height, std::uint32_t fill);
    void Fill(const TRect& rect, std::uint32_t colour);

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t stride_ = 0;
    std::vector<std::uint32_t> own_;
    PixelMemory lent_;
    PixelAllocator allocate_;
    std::uint32_t* pixels_ = nullptr; // own_'s or lent_'s
};

// Copies `source` into `target` with the source's top-left at (x, y), clipped to the target.
void CopyPixels(const ConstPixelView& source, const PixelView& target, std::int32_t x,
                std::int32_t y);

// A window procedure: what a window does with a message sent or dispatched to it.
using WindowProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
// A timer callback, given the window, WM_TIMER, the timer id and the tick count.
using TimerProc = std::function<void(HWND, UINT, UINT_PTR, DWORD)>;

struct WindowParams {
    std::string ClassName;
    std::string Caption;
    DWORD Style = 0;   // WS_ bits
    DWORD ExStyle = 0; // WS_EX_ bits
    // The outer rectangle; for a child window relative to its parent's client area.
    TRect Bounds;
    // With WS_CHILD the parent (one of ours or another program's); otherwise the owner.
    HWND Parent = 0;
    // What the backing store starts as and what the default erase fills with (0x00RRGGBB).
    std::uint32_t Background = 0x00FFFFFF;
    WindowProc Proc;
    // Not 0: another program's window to draw straight into instead of making one (the window
    // that a screensaver host hands its display mode); see Backend::CreateWnd.
    HWND Adopt = 0;
};

// What BeginPaint hands to a WM_PAINT handler.
struct PaintInfo {
    PixelView Store;  // the window's surface
    TRect Dirty;      // the part that needs painting, in client coordinates
    bool EraseNeeded; // the background was not erased by WM_ERASEBKGND
};

enum class PeekMode { NoRemove, Remove };

enum class RegistryAccess { Read, AllAccess };

// The program's icon as the system hands it out: `Mask` holds 1 where the icon is transparent.
// An icon with an alpha channel keeps each pixel's opacity in the top byte of `Pixels`
// (0xAARRGGBB, 0 clear to 255 opaque) and is blended by it; when every top byte is 0 the mask
// decides, as the system does with such icons.
struct IconImage {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint32_t> Pixels;
    std::vector<std::uint8_t> Mask;
};

// The command line as the system gives it: on Windows one string that the program splits
// itself, elsewhere the arguments already split, the program's own name first.
struct RawCommandLine {
    std::optional<std::string> Whole;
    std::vector<std::string> Arguments;
};

} // namespace tav
