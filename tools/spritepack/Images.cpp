#include "tools/spritepack/Images.h"

#include "platform/classes/Exceptions.h"

#include <algorithm>
#include <cctype>
#include <png.h>
#include <vector>

namespace tav::spritepack {

namespace {

std::string Extension(const std::string& Path) {
    std::size_t dot = Path.rfind('.');
    std::size_t slash = Path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string extension = Path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

[[noreturn]] void Fail(const std::string& Path, const std::string& What) {
    throw EImageError(Path + ": " + What);
}

void LoadPng(const std::string& Path, TColor Transparent, TBitmap& Picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, Path.c_str())) Fail(Path, image.message);
    if (image.width > 32767 || image.height > 32767) {
        png_image_free(&image);
        Fail(Path, "larger than a frame may be (32767 pixels a side)");
    }
    image.format = PNG_FORMAT_BGRA; // little-endian 0xAARRGGBB words
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        Fail(Path, image.message);
    const std::uint32_t transparent = ColorToPixel(Transparent);
    Picture.SetSize(static_cast<int>(image.width), static_cast<int>(image.height));
    TBitmapImage& target = Picture.MutableImage();
    for (std::size_t i = 0; i < pixels.size(); ++i)
        target.Pixels[i] = pixels[i] >> 24 < 128 ? transparent : pixels[i] & 0xFFFFFF;
    Picture.Changed();
}

void SavePng(const std::string& Path, const TBitmap& Picture, TColor Transparent,
             bool MarkTransparent) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(Picture.Width());
    image.height = static_cast<png_uint_32>(Picture.Height());
    image.format = PNG_FORMAT_BGRA;
    const std::uint32_t transparent = ColorToPixel(Transparent);
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(Picture.Width()) * Picture.Height());
    for (int y = 0; y < Picture.Height(); ++y)
        for (int x = 0; x < Picture.Width(); ++x) {
            std::uint32_t pixel = Picture.Image().PixelAt(x, y);
            bool clear = MarkTransparent && pixel == transparent;
            pixels.push_back(clear ? pixel : pixel | 0xFF000000u);
        }
    if (!png_image_write_to_file(&image, Path.c_str(), 0, pixels.data(), 0, nullptr))
        Fail(Path, image.message);
}

} // namespace

bool IsImagePath(const std::string& Path) {
    std::string extension = Extension(Path);
    return extension == "png" || extension == "bmp";
}

void LoadImage(const std::string& Path, TColor Transparent, TBitmap& Picture) {
    std::string extension = Extension(Path);
    if (extension == "png") {
        LoadPng(Path, Transparent, Picture);
        return;
    }
    if (extension != "bmp") Fail(Path, "not a .png or .bmp file");
    try {
        Picture.LoadFromFile(Path);
    } catch (const Exception& e) {
        Fail(Path, e.Message());
    }
    if (Picture.Monochrome()) Picture.SetMonochrome(false);
}

void SaveImage(const std::string& Path, const TBitmap& Picture, TColor Transparent,
               bool MarkTransparent) {
    std::string extension = Extension(Path);
    if (extension == "png") {
        SavePng(Path, Picture, Transparent, MarkTransparent);
        return;
    }
    if (extension != "bmp") Fail(Path, "not a .png or .bmp file");
    try {
        Picture.SaveToFile(Path);
    } catch (const Exception& e) {
        Fail(Path, e.Message());
    }
}

} // namespace tav::spritepack
