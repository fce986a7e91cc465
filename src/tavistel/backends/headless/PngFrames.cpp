/*
 * Turns each frame into a PNG file of its own through libpng's simplified write calls. AddFrame
 * writes the file at once, so nothing is pending at the end; after a failed write later frames are
 * still tried, and Finish reports the failure.
 */
#include "tavistel/backends/headless/PngFrames.h"

#include <cstdio>
#include <png.h>
#include <vector>

namespace tav {

bool WritePng(const PixelBuffer& pixels, const std::string& path) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(pixels.Width()) *
                static_cast<std::size_t>(pixels.Height()) * 3);
    for (std::int32_t y = 0; y < pixels.Height(); ++y)
        for (std::int32_t x = 0; x < pixels.Width(); ++x) {
            const std::uint32_t pixel = pixels.At(x, y);
            // The top byte is dropped: 0x00FF8000 becomes the bytes FF, 80, 00.
            rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
            rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
            rgb.push_back(static_cast<std::uint8_t>(pixel));
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.Width());
    image.height = static_cast<png_uint_32>(pixels.Height());
    image.format = PNG_FORMAT_RGB;
    // The row stride of 0 tells libpng that the rows are packed without gaps.
    const bool written = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
    png_image_free(&image);
    return written;
}

std::string PngFrames::FramePath(std::uint64_t index) const {
    char number[32];
    // Five digits are the least, not the limit: 7 gives -00007.png, 123456 gives -123456.png.
    std::snprintf(number, sizeof number, "-%05llu.png", static_cast<unsigned long long>(index));
    return base_ + number;
}

void PngFrames::AddFrame(const PixelBuffer& screen) {
    if (!WritePng(screen, FramePath(next_++))) failed_ = true;
}

} // namespace tav
