// The reference raster routine: one pixel at a time, straight from the definitions.
#include "tavistel/platform/graphics/Raster.h"

namespace tav {

namespace {

// The source pixel at (X, Y) as a value of the destination's kind.
std::uint32_t SourceValue(const TRasterJob& Job, const TBitmapImage& Source, int X, int Y) {
    if (Job.Dest->Monochrome) {
        if (Source.Monochrome) return Source.Bit(X, Y);
        return Source.Pixels[Source.Offset(X, Y)] == Job.SourceBackground;
    }
    if (Source.Monochrome) return Source.Bit(X, Y) ? Job.DestBackground : Job.DestText;
    return Source.Pixels[Source.Offset(X, Y)];
}

} // namespace

void ReferenceRaster(const TRasterJob& Job) {
    TBitmapImage& dest = *Job.Dest;
    // A copy within one picture reads the picture as it was before the copy.
    TBitmapImage before;
    const TBitmapImage* source = Job.Source;
    if (source == &dest) {
        before = dest;
        source = &before;
    }
    std::uint32_t valueMask = dest.Monochrome ? 1 : 0xFFFFFF;
    for (int i = 0; i < Job.Y.Count; ++i)
        for (int j = 0; j < Job.X.Count; ++j) {
            int x = Job.X.First + j;
            int y = Job.Y.First + i;
            std::uint32_t s =
                source ? SourceValue(Job, *source, Job.X.Source(j), Job.Y.Source(i)) : 0;
            std::uint32_t d = dest.Monochrome ? dest.Bit(x, y) : dest.Pixels[dest.Offset(x, y)];
            std::uint32_t result = Rop3(Job.Rop, Job.Pattern, s, d) & valueMask;
            if (dest.Monochrome)
                dest.SetBit(x, y, result);
            else
                dest.Pixels[dest.Offset(x, y)] = result;
        }
}

} // namespace tav
