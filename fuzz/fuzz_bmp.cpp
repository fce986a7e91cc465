// Feeds arbitrary bytes to the BMP reader, both as a bare file and as a bitmap's "Data"
// property. A picture that reads must write a file that reads back to the same pixels.
#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/graphics/Bitmap.h"

#include <cstdint>
#include <cstdlib>

namespace {

void CheckRoundTrip(const tav::TBitmap& Bitmap) {
    tav::TMemoryStream file;
    Bitmap.SaveToStream(file);
    file.SetPosition(0);
    tav::TBitmap back;
    back.LoadFromStream(file);
    const tav::TBitmapImage& a = Bitmap.Image();
    const tav::TBitmapImage& b = back.Image();
    if (a.Width != b.Width || a.Height != b.Height || a.Monochrome != b.Monochrome) std::abort();
    // Palette pictures may map a pixel to its nearest entry; everything else is exact.
    if (Bitmap.PixelFormat() >= tav::pf24bit || Bitmap.Monochrome())
        if (a.Pixels != b.Pixels || a.Bits != b.Bits) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    tav::TBitmap bitmap;
    try {
        tav::TReadOnlyMemoryStream stream(Data, Size);
        bitmap.LoadFromStream(stream);
        CheckRoundTrip(bitmap);
    } catch (const tav::Exception&) {
    }
    try {
        tav::TReadOnlyMemoryStream stream(Data, Size);
        bitmap.ReadData(stream);
    } catch (const tav::Exception&) {
    }
    return 0;
}
