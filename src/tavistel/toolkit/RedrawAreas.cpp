#include "tavistel/toolkit/RedrawAreas.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace tav {

namespace {

// What composing an area costs besides its pixels (finding its sprites, clipping, the first
// rows of every copy), in pixels of background copied: measured on the stage benchmark.
constexpr std::int64_t AreaOverhead = 2048;

std::int64_t Cost(const std::vector<TRect>& Areas) {
    std::int64_t cost = 0;
    for (const TRect& a : Areas) cost += std::int64_t{a.Width()} * a.Height() + AreaOverhead;
    return cost;
}

class TGroups {
public:
    explicit TGroups(std::size_t Count) : parent_(Count) {
        std::iota(parent_.begin(), parent_.end(), std::size_t{0});
    }
    std::size_t Root(std::size_t I) {
        while (parent_[I] != I) I = parent_[I] = parent_[parent_[I]];
        return I;
    }
    bool Unite(std::size_t A, std::size_t B) {
        A = Root(A);
        B = Root(B);
        if (A == B) return false;
        parent_[B] = A;
        return true;
    }

private:
    std::vector<std::size_t> parent_;
};

} // namespace

std::vector<TRect> MergeOverlapping(std::vector<TRect> Areas) {
    for (;;) {
        // A sweep from left to right: each rectangle meets only those that still reach past
        // its left edge.
        std::sort(Areas.begin(), Areas.end(),
                  [](const TRect& A, const TRect& B) { return A.Left < B.Left; });
        TGroups groups(Areas.size());
        bool united = false;
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < Areas.size(); ++i) {
            const TRect& a = Areas[i];
            std::erase_if(open, [&](std::size_t j) { return Areas[j].Right <= a.Left; });
            for (std::size_t j : open)
                if (Areas[j].Top < a.Bottom && a.Top < Areas[j].Bottom)
                    united |= groups.Unite(j, i);
            open.push_back(i);
        }
        if (!united) return Areas;
        std::vector<TRect> merged;
        std::vector<std::size_t> at(Areas.size(), Areas.size());
        for (std::size_t i = 0; i < Areas.size(); ++i) {
            const std::size_t root = groups.Root(i);
            if (at[root] == Areas.size()) {
                at[root] = merged.size();
                merged.push_back(Areas[i]);
            } else {
                UnionRect(merged[at[root]], merged[at[root]], Areas[i]);
            }
        }
        Areas = std::move(merged);
    }
}

std::vector<TRect> TRedrawAreas::ToCompose(const TRect& Whole) const {
    const std::int64_t whole = std::int64_t{Whole.Width()} * Whole.Height();
    // Many or large areas go straight to the whole box. Otherwise their merged form is worth
    // finding: merging two overlapping areas saves the overhead of one and copies their common
    // pixels once.
    if (Cost(areas_) < whole) {
        std::vector<TRect> merged = MergeOverlapping(areas_);
        if (Cost(merged) < whole) return merged;
    }
    return {Whole};
}

} // namespace tav
