// The routines that drawing uses: those of the drawing level (RasterLevel.h).
#include "tavistel/platform/graphics/Raster.h"
#include "tavistel/platform/graphics/RasterMask.h"

namespace tav {

void RunRaster(const TRasterJob& Job) {
    if (DrawingRasterLevel() == TRasterLevel::Reference)
        ReferenceRaster(Job);
    else
        FastRaster(Job);
}

// The level is read once, so the choice made here and the level given to FastRaster are the same.
void RunRaster(const TKeyMaskJob& Job) {
    const TRasterLevel level = DrawingRasterLevel();
    if (level == TRasterLevel::Reference)
        ReferenceRaster(Job);
    else
        FastRaster(Job, level);
}

void RunRaster(const TMaskedCopyJob& Job) {
    RunRaster(Job, DrawingRasterLevel());
}

// The caller names the level, so a masked copy can run at another level than the drawing one.
void RunRaster(const TMaskedCopyJob& Job, TRasterLevel Level) {
    if (Level == TRasterLevel::Reference)
        ReferenceRaster(Job);
    else
        FastRaster(Job, Level);
}

} // namespace tav
