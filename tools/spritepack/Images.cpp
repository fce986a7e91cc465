#include "tools/spritepack/Images.h"

#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/classes/Identifiers.h"
#include "tools/common/ToolFiles.h"
#include "tools/common/ToolMain.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <png.h>
#include <string>
#include <vector>

namespace tav::spritepack {

namespace {

// A frame's sides are 16-bit numbers.
constexpr png_uint_32 kMaxSide = 32767;
// Deflate packs at most 1032 bytes into one: compressed data shorter than the rows need by
// that factor cannot be a whole picture.
constexpr std::uint64_t kMostDeflateRatio = 1032;
// The largest ancillary chunk (text, colour profile) that libpng keeps.
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;

std::string Extension(const std::string& Path) {
    std::size_t dot = Path.rfind('.');
    std::size_t slash = Path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return Lower(Path.substr(dot + 1));
}

// libpng reports faults by a long jump back to the setjmp of the function that called it.
// The functions that arm one (Header, Rows) keep only plain data of their own: a jump skips
// no destructor. The message waits here until the caller throws it.
struct TPngRead {
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t At = 0;
    char Failure[200] = {};
    char Warning[200] = {}; // the last one: it says why a header is refused
    png_structp Png = nullptr;
    png_infop Info = nullptr;

    TPngRead(const std::uint8_t* Bytes, std::size_t Count) : Data(Bytes), Size(Count) {}
    ~TPngRead() { png_destroy_read_struct(&Png, &Info, nullptr); }
    TPngRead(const TPngRead&) = delete;
    TPngRead& operator=(const TPngRead&) = delete;
};

void OnError(png_structp Png, png_const_charp Message) {
    auto* read = static_cast<TPngRead*>(png_get_error_ptr(Png));
    std::snprintf(read->Failure, sizeof read->Failure, "%s", Message);
    png_longjmp(Png, 1);
}

void OnWarning(png_structp Png, png_const_charp Message) {
    auto* read = static_cast<TPngRead*>(png_get_error_ptr(Png));
    std::snprintf(read->Warning, sizeof read->Warning, "%s", Message);
}

void ReadBytes(png_structp Png, png_bytep Out, png_size_t Count) {
    auto* read = static_cast<TPngRead*>(png_get_io_ptr(Png));
    if (Count > read->Size - read->At) png_error(Png, "file cut short");
    std::memcpy(Out, read->Data + read->At, Count);
    read->At += Count;
}

// Reads the header and asks for 8-bit BGRA rows (little-endian 0xAARRGGBB words). Gives the
// size and the bytes the stored rows need, or false with the failure in Read.
bool Header(TPngRead& Read, png_uint_32& Width, png_uint_32& Height, std::uint64_t& RawBytes) {
    if (setjmp(png_jmpbuf(Read.Png))) return false;
    png_set_user_limits(Read.Png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(Read.Png, kMaxChunkBytes);
    png_set_read_fn(Read.Png, &Read, ReadBytes);
    png_read_info(Read.Png, Read.Info);
    Width = png_get_image_width(Read.Png, Read.Info);
    Height = png_get_image_height(Read.Png, Read.Info);
    RawBytes = std::uint64_t{Height} * (1 + png_get_rowbytes(Read.Png, Read.Info));
    png_set_expand(Read.Png);
    png_set_scale_16(Read.Png);
    png_set_gray_to_rgb(Read.Png);
    png_set_add_alpha(Read.Png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(Read.Png);
    png_set_interlace_handling(Read.Png);
    png_read_update_info(Read.Png, Read.Info);
    if (png_get_rowbytes(Read.Png, Read.Info) != std::size_t{Width} * 4)
        png_error(Read.Png, "rows that do not turn into four bytes a pixel");
    return true;
}

bool Rows(TPngRead& Read, png_bytepp RowPointers) {
    if (setjmp(png_jmpbuf(Read.Png))) return false;
    png_read_image(Read.Png, RowPointers);
    png_read_end(Read.Png, nullptr);
    return true;
}

[[noreturn]] void Invalid(const std::string& What) {
    throw EInvalidGraphic("PNG image is not valid: " + What);
}

// libpng allocates a chunk's claimed length before it reads the chunk: 90 bytes that claim a
// 2 GB text chunk would cost 2 GB. The whole file is at hand, so every chunk up to IEND must
// fit in what is left of it before libpng sees any.
void CheckChunksFit(const std::uint8_t* Data, std::size_t Size) {
    constexpr std::size_t kFraming = 12; // length, type, checksum
    for (std::size_t at = 8; Size - at >= kFraming;) {
        const std::uint32_t claimed = png_get_uint_32(Data + at);
        const std::string type(reinterpret_cast<const char*>(Data + at + 4), 4);
        const std::size_t left = Size - at - kFraming;
        if (claimed > left)
            Invalid("file cut short: a chunk claims " + std::to_string(claimed) +
                    " bytes, the file has " + std::to_string(left) + " left");
        if (type == "IEND") return;
        at += kFraming + claimed;
    }
    Invalid("file cut short");
}

[[noreturn]] void Invalid(const TPngRead& Read) {
    Invalid(std::string(Read.Failure) +
            (Read.Warning[0] ? " (" + std::string(Read.Warning) + ")" : std::string()));
}

void LoadPng(const std::string& Path, TColor Transparent, TBitmap& Picture) {
    const std::string bytes = tools::ReadFileBytes(Path);
    try {
        ReadPng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), Transparent,
                Picture);
    } catch (const Exception& e) {
        throw tools::EFileError{Path, e.Message()};
    }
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
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr))
        throw tools::EFileError{Path, image.message};
    std::string file(size, '\0');
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0, nullptr))
        throw tools::EFileError{Path, image.message};
    file.resize(size);
    tools::WriteFileBytes(Path, file);
}

} // namespace

void ReadPng(const std::uint8_t* Data, std::size_t Size, TColor Transparent, TBitmap& Picture) {
    TPngRead read(Data, Size);
    if (Size < 8 || png_sig_cmp(Data, 0, 8) != 0) Invalid("no PNG signature");
    CheckChunksFit(Data, Size);
    read.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, OnError, OnWarning);
    read.Info = read.Png ? png_create_info_struct(read.Png) : nullptr;
    if (!read.Info) throw std::bad_alloc();
    png_uint_32 width = 0, height = 0;
    std::uint64_t rawBytes = 0;
    if (!Header(read, width, height, rawBytes)) Invalid(read);
    CheckPictureBudget(width, height);
    if (rawBytes > kMostDeflateRatio * Size)
        Invalid(std::to_string(Size) + " bytes cannot hold " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels");
    std::vector<std::uint32_t> pixels(std::size_t{width} * height);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(pixels.data() + std::size_t{y} * width);
    if (!Rows(read, rows.data())) Invalid(read);
    const std::uint32_t transparent = ColorToPixel(Transparent);
    Picture.SetSize(static_cast<int>(width), static_cast<int>(height));
    TBitmapImage& target = Picture.MutableImage();
    for (std::size_t i = 0; i < pixels.size(); ++i)
        target.Pixels[i] = pixels[i] >> 24 < 128 ? transparent : pixels[i] & 0xFFFFFF;
    Picture.Changed();
}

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
    if (extension != "bmp") throw tools::EFileError{Path, "not a .png or .bmp file"};
    const std::string bytes = tools::ReadFileBytes(Path);
    if (bytes.empty()) throw tools::EFileError{Path, "an empty file, not a BMP picture"};
    try {
        TReadOnlyMemoryStream file(bytes.data(), bytes.size());
        Picture.LoadFromStream(file);
    } catch (const Exception& e) {
        throw tools::EFileError{Path, e.Message()};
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
    if (extension != "bmp") throw tools::EFileError{Path, "not a .png or .bmp file"};
    TMemoryStream file;
    Picture.SaveToStream(file);
    tools::WriteFileBytes(Path, std::string_view(reinterpret_cast<const char*>(file.Bytes().data()),
                                                 file.Bytes().size()));
}

} // namespace tav::spritepack
