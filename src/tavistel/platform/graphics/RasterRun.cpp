// The routines that drawing uses: the fast ones, at the best level this processor runs, or the
// reference routines alone in a reference build.
#include "tavistel/platform/graphics/Raster.h"
#include "tavistel/platform/graphics/RasterMask.h"

namespace tav {

#ifdef TAVISTEL_REFERENCE_RASTER
void RunRaster(const TRasterJob& Job) {
    ReferenceRaster(Job);
}
void RunRaster(const TKeyMaskJob& Job) {
    ReferenceRaster(Job);
}
void RunRaster(const TMaskedCopyJob& Job) {
    ReferenceRaster(Job);
}
#else
void RunRaster(const TRasterJob& Job) {
    FastRaster(Job);
}
void RunRaster(const TKeyMaskJob& Job) {
    FastRaster(Job, BestRasterLevel());
}
void RunRaster(const TMaskedCopyJob& Job) {
    FastRaster(Job, BestRasterLevel());
}
#endif

} // namespace tav
