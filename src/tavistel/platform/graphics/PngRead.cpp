// The PNG reader, through libpng.
#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/graphics/PngFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <png.h>
#include <string>

namespace tav {

namespace {

// Deflate packs at most 1032 bytes into one: compressed data shorter than the rows need by
// that factor cannot be a whole picture.
constexpr std::uint64_t kMostDeflateRatio = 1032;
// The largest ancillary chunk (text, colour profile) that libpng keeps.
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;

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

// Reads the header: whether the picture has transparency and the bytes its stored rows need.
// False with the failure in Read.
bool Header(TPngRead& Read, std::uint64_t& RawBytes, bool& HasAlpha) {
    if (setjmp(png_jmpbuf(Read.Png))) return false;
    // The budget is checked before libpng sees the file; its own limits only must not be lower.
    constexpr auto side = static_cast<png_uint_32>(kMaxPicturePixels);
    png_set_user_limits(Read.Png, side, side);
    png_set_chunk_malloc_max(Read.Png, kMaxChunkBytes);
    png_set_read_fn(Read.Png, &Read, ReadBytes);
    png_read_info(Read.Png, Read.Info);
    const png_uint_32 height = png_get_image_height(Read.Png, Read.Info);
    RawBytes = std::uint64_t{height} * (1 + png_get_rowbytes(Read.Png, Read.Info));
    HasAlpha = (png_get_color_type(Read.Png, Read.Info) & PNG_COLOR_MASK_ALPHA) != 0 ||
               png_get_valid(Read.Png, Read.Info, PNG_INFO_tRNS) != 0;
    return true;
}

// Asks for 8-bit BGRA rows (little-endian 0xAARRGGBB words); libpng allocates its row buffers
// here. False with the failure in Read.
bool Transform(TPngRead& Read) {
    if (setjmp(png_jmpbuf(Read.Png))) return false;
    png_set_expand(Read.Png);
    png_set_scale_16(Read.Png);
    png_set_gray_to_rgb(Read.Png);
    png_set_add_alpha(Read.Png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(Read.Png);
    png_set_interlace_handling(Read.Png);
    png_read_update_info(Read.Png, Read.Info);
    if (png_get_rowbytes(Read.Png, Read.Info) !=
        std::size_t{png_get_image_width(Read.Png, Read.Info)} * 4)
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

[[noreturn]] void Invalid(const TPngRead& Read) {
    Invalid(std::string(Read.Failure) +
            (Read.Warning[0] ? " (" + std::string(Read.Warning) + ")" : std::string()));
}

constexpr std::size_t kFraming = 12; // a chunk's length, type and checksum

// libpng allocates a chunk's claimed length before it reads the chunk: 90 bytes that claim a
// 2 GB text chunk would cost 2 GB. The whole file is at hand, so every chunk up to IEND must
// fit in what is left of it before libpng sees any.
void CheckChunksFit(const std::uint8_t* Data, std::size_t Size) {
    for (std::size_t at = 8; Size - at >= kFraming;) {
        const std::uint32_t claimed = png_get_uint_32(Data + at);
        const std::size_t left = Size - at - kFraming;
        if (claimed > left)
            Invalid("file cut short: a chunk claims " + std::to_string(claimed) +
                    " bytes, the file has " + std::to_string(left) + " left");
        if (std::memcmp(Data + at + 4, "IEND", 4) == 0) return;
        at += kFraming + claimed;
    }
    Invalid("file cut short");
}

void CheckBudget(std::uint64_t Width, std::uint64_t Height) {
    if (Width * Height > static_cast<std::uint64_t>(kMaxPicturePixels))
        throw EInvalidGraphic("PNG of " + std::to_string(Width) + " \u00D7 " +
                              std::to_string(Height) + " pixels, above the limit of " +
                              std::to_string(kMaxPicturePixels) + " pixels");
}

// The size that the header chunk, which comes first, claims: refused above the budget before
// libpng sees the file. A file without it first is libpng's to refuse.
void CheckClaimedSize(const std::uint8_t* Data, std::size_t Size) {
    constexpr std::size_t header = 8 + 8; // signature, then the chunk's length and type
    if (Size < header + 8 || std::memcmp(Data + 12, "IHDR", 4) != 0) return;
    CheckBudget(png_get_uint_32(Data + header), png_get_uint_32(Data + header + 4));
}

} // namespace

TPngContent ReadPng(const std::uint8_t* Data, std::size_t Size) {
    if (!IsPng(Data, Size)) Invalid("no PNG signature");
    CheckChunksFit(Data, Size);
    CheckClaimedSize(Data, Size);
    TPngRead read(Data, Size);
    read.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, OnError, OnWarning);
    read.Info = read.Png ? png_create_info_struct(read.Png) : nullptr;
    if (!read.Info) throw std::bad_alloc();
    std::uint64_t rawBytes = 0;
    bool hasAlpha = false;
    if (!Header(read, rawBytes, hasAlpha)) Invalid(read);
    const png_uint_32 width = png_get_image_width(read.Png, read.Info);
    const png_uint_32 height = png_get_image_height(read.Png, read.Info);
    CheckBudget(width, height);
    if (rawBytes > kMostDeflateRatio * Size)
        Invalid(std::to_string(Size) + " bytes cannot hold " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels");
    if (!Transform(read)) Invalid(read);
    auto image = std::make_shared<TBitmapImage>(
        TBitmapImage::Unfilled(static_cast<int>(width), static_cast<int>(height)));
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(image->Pixels.data() + image->Offset(0, y));
    if (!Rows(read, rows.data())) Invalid(read);
    TPngContent content;
    if (hasAlpha) {
        auto alpha = std::make_shared<std::vector<std::uint8_t>>(image->Pixels.size());
        for (std::size_t i = 0; i < alpha->size(); ++i)
            (*alpha)[i] = static_cast<std::uint8_t>(image->Pixels[i] >> 24);
        content.Alpha = std::move(alpha);
    }
    // Colour pixels keep their top byte 0.
    for (std::uint32_t& pixel : image->Pixels) pixel &= 0xFFFFFF;
    content.Image = std::move(image);
    return content;
}

} // namespace tav
