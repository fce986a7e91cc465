// PNG files from outside, through the bitmap's PNG reader. Most mutations of a PNG break a chunk's
// checksum and die there, so the target writes every chunk's right checksum first: the
// fuzzer's changes to the header and the data reach the decoder. A picture may be refused only
// with the platform's exceptions, and one that reads is within the pixel budget, with one alpha
// value a pixel when it has any.
#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/graphics/Bitmap.h"

#include <cstdint>
#include <cstdlib>
#include <vector>
#include <zlib.h>

namespace {

std::uint32_t BigEndian(const std::uint8_t* Bytes) {
    return std::uint32_t{Bytes[0]} << 24 | std::uint32_t{Bytes[1]} << 16 |
           std::uint32_t{Bytes[2]} << 8 | Bytes[3];
}

// Each chunk: a 4-byte length, a 4-byte type, the data, and the CRC of type and data.
void WriteChecksums(std::vector<std::uint8_t>& File) {
    std::size_t at = 8;
    while (at + 12 <= File.size()) {
        const std::uint32_t length = BigEndian(&File[at]);
        if (length > File.size() - at - 12) return;
        const std::uint32_t crc =
            static_cast<std::uint32_t>(crc32(0, &File[at + 4], static_cast<uInt>(length + 4)));
        std::uint8_t* place = &File[at + 8 + length];
        for (int i = 0; i < 4; ++i) place[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    std::vector<std::uint8_t> file(Data, Data + Size);
    WriteChecksums(file);
    tav::TBitmap picture;
    try {
        tav::TReadOnlyMemoryStream stream(file.data(), file.size());
        picture.LoadFromStream(stream);
    } catch (const tav::Exception&) {
        return 0;
    }
    const std::int64_t width = picture.Width(), height = picture.Height();
    if (width * height > tav::kMaxPicturePixels) std::abort();
    // The last pixel's alpha lies inside what was read (AddressSanitizer watches the read).
    if (picture.HasAlpha() && width * height > 0) {
        volatile std::uint8_t last =
            picture.Alpha(static_cast<int>(width - 1), static_cast<int>(height - 1));
        (void)last;
    }
    return 0;
}
