// The reference routines of the mask operations: one pixel at a time, straight from their
// definitions.
#include "tavistel/platform/graphics/RasterMask.h"

namespace tav {

void ReferenceRaster(const TKeyMaskJob& Job) {
    TBitmapImage& mask = *Job.Mask;
    for (int y = Job.Area.Top; y < Job.Area.Bottom; ++y)
        for (int x = Job.Area.Left; x < Job.Area.Right; ++x) {
            // The offset comes from Colour but also indexes Writable, so both need the same
            // layout.
            const std::size_t at = Job.Colour->Offset(x, y);
            // Reads the mask bit from before this call, so it must precede SetBit; a pixel
            // blackened to 0 becomes exactly Restored.
            if (Job.Restore)
                Job.Writable->Pixels[at] |= mask.Bit(x, y) ? Job.Restored : Job.RestoredText;
            const bool key = Job.Colour->Pixels[at] == Job.Key;
            mask.SetBit(x, y, key);
            if (Job.Blacken && key) Job.Writable->Pixels[at] = 0;
        }
}

void ReferenceRaster(const TMaskedCopyJob& Job) {
    const TRect& area = Job.Area;
    for (int y = Job.Clip.Top; y < Job.Clip.Bottom; ++y)
        for (int x = Job.Clip.Left; x < Job.Clip.Right; ++x) {
            int column = x - Job.X;
            int row = y - Job.Y;
            // Clip may reach beyond the area placed at X, Y; those destination pixels stay
            // untouched.
            if (column < 0 || column >= area.Width() || row < 0 || row >= area.Height()) continue;
            // Mirrors within the area: at width 10, column 2 reads column 7.
            if (Job.MirrorX) column = area.Width() - 1 - column;
            if (Job.MirrorY) row = area.Height() - 1 - row;
            const int sx = area.Left + column;
            const int sy = area.Top + row;
            std::uint32_t& d = Job.Dest->Pixels[Job.Dest->Offset(x, y)];
            // A set mask bit with Background all ones and a source pixel of 0 keeps the
            // destination.
            d = (d & (Job.Mask->Bit(sx, sy) ? Job.Background : Job.Text)) |
                Job.Source->Pixels[Job.Source->Offset(sx, sy)];
        }
}

} // namespace tav
