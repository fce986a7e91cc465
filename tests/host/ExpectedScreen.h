// The run mode's screen worked out from the pictures and the layout rules, apart from the
// program: the desktop white, the background and a frame's text laid out for the primary
// monitor's size divided by the scale, each of those pixels a scale x scale block.
#pragma once

#include "tavistel/platform/classes/Streams.h"
#include "tavistel/platform/graphics/Bitmap.h"
#include "tavistel/platform/seam/Types.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tav::runtest {

// Where a frame lies in the banner strip (resources/pictures/frames.txt).
struct StripFrame {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};
inline constexpr StripFrame kFrame0{0, 0, 240, 30};

inline std::unique_ptr<TBitmap> PictureFile(const std::string& name) {
    TFileStream file(std::string(TAVISTEL_SOURCE_DIR) + "/resources/pictures/" + name,
                     TFileMode::fmOpenRead);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromStream(file);
    return bitmap;
}

// The screen over `desktop` (screen coordinates; pixel (0, 0) is its top-left corner) with
// the picture on `primary` at `scale`, showing `frame` in the banner when there is one.
inline PixelBuffer ExpectedScreen(const TRect& desktop, const TRect& primary, std::int32_t scale,
                                  std::optional<StripFrame> frame) {
    constexpr std::uint32_t kWhite = 0x00FFFFFF;
    const std::int32_t width = primary.Width() / scale;
    const std::int32_t height = primary.Height() / scale;
    PixelBuffer layout(width, height, kWhite);
    auto put = [&layout](std::int32_t x, std::int32_t y, std::uint32_t pixel) {
        if (x >= 0 && y >= 0 && x < layout.Width() && y < layout.Height())
            layout.View().Row(y)[x] = pixel;
    };
    // The whole picture centred, cut by the screen's edges; the banner centred on the picture.
    const std::int32_t left = (width - 800) / 2;
    const std::int32_t top = (height - 600) / 2;
    const std::unique_ptr<TBitmap> background = PictureFile("background.bmp");
    for (std::int32_t y = 0; y < 600; ++y)
        for (std::int32_t x = 0; x < 800; ++x) put(left + x, top + y, background->PixelRow(y)[x]);
    if (frame) {
        const std::unique_ptr<TBitmap> strip = PictureFile("banner-strip.bmp");
        const std::int32_t frameLeft = left + 67 + (666 - frame->Width) / 2;
        const std::int32_t frameTop = top + 268 + (63 - frame->Height) / 2;
        for (std::int32_t y = 0; y < frame->Height; ++y)
            for (std::int32_t x = 0; x < frame->Width; ++x) {
                const std::uint32_t pixel = strip->PixelRow(frame->Top + y)[frame->Left + x];
                if (pixel != 0) put(frameLeft + x, frameTop + y, pixel);
            }
    }
    PixelBuffer screen(desktop.Width(), desktop.Height(), kWhite);
    const PixelView out = screen.View();
    for (std::int32_t y = 0; y < height * scale; ++y)
        for (std::int32_t x = 0; x < width * scale; ++x)
            out.Row(primary.Top - desktop.Top + y)[primary.Left - desktop.Left + x] =
                layout.At(x / scale, y / scale);
    return screen;
}

// How many pixels of the two differ; sizes that differ count every pixel of the larger.
inline std::int64_t PixelsDiffering(const PixelBuffer& a, const PixelBuffer& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return std::int64_t{std::max(a.Width(), b.Width())} * std::max(a.Height(), b.Height());
    std::int64_t differing = 0;
    for (std::int32_t y = 0; y < a.Height(); ++y)
        for (std::int32_t x = 0; x < a.Width(); ++x)
            if (a.At(x, y) != b.At(x, y)) ++differing;
    return differing;
}

} // namespace tav::runtest
