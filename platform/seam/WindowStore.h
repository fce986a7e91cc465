// Our own windows as the queue-keeping backends hold them: their settings, backing stores and
// invalid areas, the tree of parents and children, and the stacking order.
#pragma once

#include "platform/seam/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace tav {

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
    PixelRect Invalid; // client coordinates; empty when nothing needs paint
    bool EraseNeeded = false;
    PixelRect Painting;         // the area of the BeginPaint under way, for the default erase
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
