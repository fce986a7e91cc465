/*
 * Keeps each window in two places: windows_ owns it in creation order, while the stacking order is
 * held as bare handles in roots_ and in the parents' Children. Add, Remove and BringToFront pick
 * the list to edit through SiblingsOf, which goes by the parent link, so that link must not change
 * while a window is stored. Front-to-back order and visibility are worked out on demand.
 */
#include "tavistel/platform/seam/WindowStore.h"

#include "tavistel/platform/seam/Messages.h"

#include <algorithm>

namespace tav {

PixelSize StoreSize(std::int32_t width, std::int32_t height) {
    const std::int32_t w = std::clamp(width, 0, kMaxStoreSide);
    std::int32_t h = std::clamp(height, 0, kMaxStoreSide);
    // A side of 0 makes the product 0, so the division never sees w == 0. For 100000 x 100000 both
    // sides clamp to 16384, the product passes 33554432, and h becomes 33554432 / 16384 = 2048.
    if (std::int64_t{w} * h > kMaxStorePixels) h = static_cast<std::int32_t>(kMaxStorePixels / w);
    return {w, h};
}

TRect FitToStore(const TRect& bounds) {
    const PixelSize size = StoreSize(bounds.Width(), bounds.Height());
    // Left + a side of at most the original span cannot pass the original right edge.
    return {bounds.Left, bounds.Top, bounds.Left + size.Width, bounds.Top + size.Height};
}

bool OwnWindow::IsChild() const {
    return (Params.Style & WS_CHILD) != 0 && ParentIsOurs;
}

OwnWindow& WindowStore::Add(std::shared_ptr<OwnWindow> window) {
    OwnWindow& added = *window;
    windows_.push_back(std::move(window));
    std::vector<HWND>& siblings = SiblingsOf(added);
    // With roots T1, T2, A, the T's top-most, a plain window B goes in at index 2, giving T1, T2,
    // B, A; a child or a top-most window stays at index 0.
    auto position = siblings.begin();
    if (!added.IsChild() && !added.TopMost) {
        // Behind every top-most root.
        position = std::find_if(siblings.begin(), siblings.end(), [this](HWND h) {
            const OwnWindow* w = Find(h);
            return w == nullptr || !w->TopMost;
        });
    }
    siblings.insert(position, added.Handle);
    return added;
}

std::vector<std::shared_ptr<OwnWindow>> WindowStore::Remove(HWND handle) {
    std::vector<std::shared_ptr<OwnWindow>> removed;
    std::shared_ptr<OwnWindow> window = Share(handle);
    if (!window) return removed;
    // Remove(child) erases from this window's Children, so the loop walks a copy. Children go
    // while their parent is still in windows_; otherwise SiblingsOf would fall back to roots_ and
    // miss their list.
    for (HWND child : std::vector<HWND>(window->Children)) {
        auto below = Remove(child);
        removed.insert(removed.end(), below.begin(), below.end());
    }
    std::erase(SiblingsOf(*window), handle);
    std::erase(windows_, window);
    removed.push_back(std::move(window));
    return removed;
}

OwnWindow* WindowStore::Find(HWND handle) const {
    if (handle == 0) return nullptr;
    auto it = std::find_if(windows_.begin(), windows_.end(),
                           [handle](const auto& w) { return w->Handle == handle; });
    return it == windows_.end() ? nullptr : it->get();
}

std::shared_ptr<OwnWindow> WindowStore::Share(HWND handle) const {
    auto it = std::find_if(windows_.begin(), windows_.end(),
                           [handle](const auto& w) { return w->Handle == handle; });
    return it == windows_.end() ? nullptr : *it;
}

void WindowStore::BringToFront(HWND handle) {
    OwnWindow* window = Find(handle);
    if (window == nullptr) return;
    std::vector<HWND>& siblings = SiblingsOf(*window);
    std::erase(siblings, handle);
    auto position = siblings.begin();
    if (!window->IsChild() && !window->TopMost)
        position = std::find_if(siblings.begin(), siblings.end(), [this](HWND h) {
            const OwnWindow* w = Find(h);
            return w == nullptr || !w->TopMost;
        });
    siblings.insert(position, handle);
}

void WindowStore::SetTopMost(HWND handle, bool topMost) {
    if (OwnWindow* window = Find(handle)) {
        // BringToFront reads this flag, so it is set first: when T1 of T1, T2, A loses it, the
        // order becomes T2, T1, A.
        window->TopMost = topMost;
        BringToFront(handle);
    }
}

std::vector<const OwnWindow*> WindowStore::FrontToBack() const {
    std::vector<const OwnWindow*> out;
    for (HWND root : roots_) AppendFrontToBack(root, out);
    return out;
}

void WindowStore::AppendFrontToBack(HWND handle, std::vector<const OwnWindow*>& out) const {
    const OwnWindow* window = Find(handle);
    if (window == nullptr) return;
    for (HWND child : window->Children) AppendFrontToBack(child, out);
    out.push_back(window);
}

// The walk ends at the first window that is not a child, or at a parent the store does not hold;
// neither hides the window.
bool WindowStore::Shown(const OwnWindow& window) const {
    for (const OwnWindow* w = &window; w != nullptr;
         w = w->IsChild() ? Find(w->Params.Parent) : nullptr)
        if (!w->Visible) return false;
    return true;
}

const OwnWindow* WindowStore::FirstNeedingPaint() const {
    for (const auto& w : windows_)
        if (!w->Invalid.Empty() && Shown(*w)) return w.get();
    return nullptr;
}

std::vector<HWND>& WindowStore::SiblingsOf(const OwnWindow& window) {
    if (window.IsChild())
        if (OwnWindow* parent = Find(window.Params.Parent)) return parent->Children;
    return roots_;
}

} // namespace tav
