// The areas that a sprite box's update batch has to redraw, gathered request by request and
// then reduced to what is cheapest to compose: overlapping areas merged into their bounding
// rectangles, or the whole box in one piece when composing the areas one by one would cost
// about as much.
#pragma once

#include "tavistel/platform/graphics/Rect.h"

#include <vector>

namespace tav {

class TRedrawAreas {
public:
    // Area lies inside the box and is not empty.
    void Add(const TRect& Area) { areas_.push_back(Area); }
    bool Empty() const { return areas_.empty(); }
    void Clear() { areas_.clear(); }

    // What to compose for the gathered areas on a box of Whole (its own rectangle): areas that
    // cover every gathered pixel, no two of them overlapping, or Whole alone.
    std::vector<TRect> ToCompose(const TRect& Whole) const;

private:
    std::vector<TRect> areas_;
};

// Every group of overlapping rectangles (overlapping in turn, through their bounding
// rectangles too) as its bounding rectangle, until no two overlap; touching is no overlap.
std::vector<TRect> MergeOverlapping(std::vector<TRect> Areas);

} // namespace tav
