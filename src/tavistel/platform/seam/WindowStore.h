// Our own windows as the queue-keeping backends hold them: their settings, backing stores and
// invalid areas, the tree of parents and children, and the stacking order.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace tav {

// The largest backing store a window gets: no side longer than 16384 pixels and no more than
// 32 Mi pixels (128 MiB) in all, which holds an 8K screen or four 4K screens side by side. A
// window that claims more, such as a preview pane of 100000 x 100000, is drawn as far as its
// store reaches, from its top-left corner, instead of costing 40 GB.
inline constexpr std::int32_t kMaxStoreSide = 16384;
inline constexpr std::int64_t kMaxStorePixels = std::int64_t{1} << 25;

// The backing store's size for a client area of that size: each side from 0 to kMaxStoreSide,
// and the height cut so that the store holds at most kMaxStorePixels.
PixelSize StoreSize(std::int32_t width, std::int32_t height);
// Bounds whose client area fits a backing store: the right and bottom edges pulled in to
// StoreSize's, never before the left and top.
TRect FitToStore(const TRect& bounds);

struct OwnWindow {
    HWND Handle = 0;
    WindowParams Params; // as created; Bounds and Caption follow later changes
    bool ParentIsOurs = false;
    bool Visible = false;
    bool Enabled = true;
    bool TopMost = false;
    // Another program's window that we draw into (WindowParams::Adopt): it stays theirs.
    bool Adopted = false;
    PixelBuffer Store;
    TRect Invalid; // client coordinates; empty when nothing needs paint
    bool EraseNeeded = false;
    TRect Painting;             // the area of the BeginPaint under way, for the default erase
    std::vector<HWND> Children; // front first

    bool IsChild() const;
    PixelSize ClientSize() const { return {Params.Bounds.Width(), Params.Bounds.Height()}; }
};

class WindowStore {
public:
    // Takes the window into the stacking order: a top-level window (or a child of another
    // program's window) goes to the front of its layer, a child to the front of its siblings.
    OwnWindow& Add(std::shared_ptr<OwnWindow> window);
    // Removes the window and its children; returns them, children first, so that the caller
    // can still reach them while it takes them down.
    std::vector<std::shared_ptr<OwnWindow>> Remove(HWND handle);

    OwnWindow* Find(HWND handle) const;
    std::shared_ptr<OwnWindow> Share(HWND handle) const;

    // Front of its layer (top-most or not) or front among its siblings.
    void BringToFront(HWND handle);
    void SetTopMost(HWND handle, bool topMost);

    // Every window, front to back as they cover each other: a window's children before it.
    std::vector<const OwnWindow*> FrontToBack() const;
    // The roots of the stacking order, front first.
    const std::vector<HWND>& Roots() const { return roots_; }
    // Visible itself and every parent of ours visible too.
    bool Shown(const OwnWindow& window) const;
    // The first window (in creation order) that is shown and has an invalid area.
    const OwnWindow* FirstNeedingPaint() const;

private:
    void AppendFrontToBack(HWND handle, std::vector<const OwnWindow*>& out) const;
    std::vector<HWND>& SiblingsOf(const OwnWindow& window);

    std::vector<std::shared_ptr<OwnWindow>> windows_; // creation order
    std::vector<HWND> roots_;                         // front first
};

} // namespace tav
