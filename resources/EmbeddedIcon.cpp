#include "resources/EmbeddedIcon.h"

#include "tavistel/platform/graphics/BmpFile.h"

#include <cstddef>
#include <cstdint>

extern const std::uint8_t picture_icon[];
extern const std::size_t picture_icon_size;

namespace tav {

namespace {

// icon.bmp shows white only around the picture; the icon file masks exactly those pixels.
constexpr std::uint32_t kSurround = 0x00FFFFFF;

} // namespace

IconImage EmbeddedProgramIcon() {
    const TBmpContent content = ReadBmp(picture_icon, picture_icon_size);
    const TBitmapImage& image = *content.Image;
    IconImage icon;
    icon.Width = image.Width;
    icon.Height = image.Height;
    icon.Pixels.reserve(image.Pixels.size());
    icon.Mask.reserve(image.Pixels.size());
    for (const std::uint32_t pixel : image.Pixels) {
        const bool transparent = pixel == kSurround;
        // Black under the mask, as in the icon file, so that drawing keeps the background.
        icon.Pixels.push_back(transparent ? 0 : pixel);
        icon.Mask.push_back(transparent ? 1 : 0);
    }
    return icon;
}

} // namespace tav
