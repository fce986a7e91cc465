/*
 * Runs a raster job by handing it unchanged to ReferenceRaster.
 */
#include "platform/graphics/Raster.h"

namespace tav {

void FastRaster(const TRasterJob& Job) {
    ReferenceRaster(Job);
}

} // namespace tav
