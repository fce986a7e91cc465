/*
 * Tests, intersects and joins rectangles with exclusive right and bottom edges, storing an empty
 * result as all zeros so that callers see one form of it.
 */
#include "platform/graphics/Rect.h"

#include <algorithm>

namespace tav {

bool IsRectEmpty(const TRect& R) {
    return R.Right <= R.Left || R.Bottom <= R.Top;
}

bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B) {
    // Built in a local first, so Dest may be the same object as A or B.
    TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
            std::min(A.Bottom, B.Bottom)};
    Dest = IsRectEmpty(r) ? TRect{} : r;
    return !IsRectEmpty(r);
}

bool UnionRect(TRect& Dest, const TRect& A, const TRect& B) {
    if (IsRectEmpty(A))
        Dest = IsRectEmpty(B) ? TRect{} : B;
    else if (IsRectEmpty(B))
        Dest = A;
    else
        Dest = TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                     std::max(A.Bottom, B.Bottom)};
    return !IsRectEmpty(Dest);
}

} // namespace tav
