/*
 * Moves pictures between files and TBitmap by way of memory. Loading checks the extension, reads
 * the whole file and lets the bitmap decode it; saving encodes the complete file before
 * WriteFileBytes is called, so an encoding fault happens before any writing. The extension alone
 * chooses the format written.
 */
#include "tools/spritepack/Images.h"

#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/classes/Identifiers.h"
#include "tools/common/ToolFiles.h"
#include "tools/common/ToolMain.h"

#include <algorithm>
#include <png.h>
#include <string>
#include <vector>

namespace tav::spritepack {

namespace {

// A dot before the last slash belongs to a folder: "a.b/c" has no extension, while "a/c.PNG" gives
// "png".
std::string Extension(const std::string& Path) {
    std::size_t dot = Path.rfind('.');
    std::size_t slash = Path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return Lower(Path.substr(dot + 1));
}

void SavePng(const std::string& Path, const TBitmap& Picture, TColor Transparent,
             bool MarkTransparent) {
    // libpng wants the structure zeroed and its version set before any call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(Picture.Width());
    image.height = static_cast<png_uint_32>(Picture.Height());
    image.format = PNG_FORMAT_BGRA;
    // Compared over all 32 bits below, so a pixel matches only if its top byte agrees too.
    const std::uint32_t transparent = ColorToPixel(Transparent);
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(Picture.Width()) * Picture.Height());
    for (int y = 0; y < Picture.Height(); ++y)
        for (int x = 0; x < Picture.Width(); ++x) {
            std::uint32_t pixel = Picture.Image().PixelAt(x, y);
            bool clear = MarkTransparent && pixel == transparent;
            // The top byte is alpha. Pixels not marked clear become opaque, whatever that byte
            // held.
            pixels.push_back(clear ? pixel : pixel | 0xFF000000u);
        }
    // The first call only measures, the second writes. Row stride 0 means rows packed without
    // gaps, as the loop stored them.
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr))
        throw tools::EFileError{Path, image.message};
    std::string file(size, '\0');
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0, nullptr))
        throw tools::EFileError{Path, image.message};
    // The second call sets size to the bytes really written.
    file.resize(size);
    tools::WriteFileBytes(Path, file);
}

} // namespace

bool IsImagePath(const std::string& Path) {
    std::string extension = Extension(Path);
    return extension == "png" || extension == "bmp";
}

void LoadImage(const std::string& Path, TBitmap& Picture) {
    if (!IsImagePath(Path)) throw tools::EFileError{Path, "not a .png or .bmp file"};
    const std::string bytes = tools::ReadFileBytes(Path);
    if (bytes.empty())
        throw tools::EFileError{Path, "an empty file, not a " +
                                          std::string(Extension(Path) == "png" ? "PNG" : "BMP") +
                                          " picture"};
    // The file is read before the try, so faults of reading pass unchanged and only decoding
    // faults gain the path here.
    try {
        TReadOnlyMemoryStream file(bytes.data(), bytes.size());
        Picture.LoadFromStream(file);
    } catch (const Exception& e) {
        throw tools::EFileError{Path, e.Message()};
    }
    // Callers are promised a colour bitmap.
    if (Picture.Monochrome()) Picture.SetMonochrome(false);
}

void SaveImage(const std::string& Path, const TBitmap& Picture, TColor Transparent,
               bool MarkTransparent) {
    std::string extension = Extension(Path);
    if (extension == "png") {
        SavePng(Path, Picture, Transparent, MarkTransparent);
        return;
    }
    if (extension != "bmp") throw tools::EFileError{Path, "not a .png or .bmp file"};
    // BMP output ignores Transparent and MarkTransparent.
    TMemoryStream file;
    Picture.SaveToStream(file);
    tools::WriteFileBytes(Path, std::string_view(reinterpret_cast<const char*>(file.Bytes().data()),
                                                 file.Bytes().size()));
}

} // namespace tav::spritepack
