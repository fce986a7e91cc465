// The PNG reader of a build without libpng: every PNG is refused, saying why.
#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/graphics/PngFile.h"

namespace tav {

TPngContent ReadPng(const std::uint8_t*, std::size_t) {
    throw EInvalidGraphic("a PNG picture, which this build cannot read (it has no libpng): "
                          "use a BMP picture");
}

} // namespace tav
