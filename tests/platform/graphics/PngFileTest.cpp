// PNG pictures: the reader and what a bitmap and a picture make of it.
#include "tavistel/platform/graphics/PngFile.h"

#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/graphics/Canvas.h"
#include "tavistel/platform/graphics/Picture.h"
#include "tests/platform/graphics/PngBuilder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tav {
namespace {

using test::LoadedPicture;
using test::RgbaPng;
using test::TPngBuilder;

// Values come out row by row from the top, left to right, the order in which the tests list them.
// A picture without alpha still answers 255 for a pixel, so this list alone cannot tell it from an
// opaque one; the tests ask HasAlpha as well.
std::vector<std::uint8_t> AlphaOf(const TBitmap& Picture) {
    std::vector<std::uint8_t> alpha;
    for (int y = 0; y < Picture.Height(); ++y)
        for (int x = 0; x < Picture.Width(); ++x) alpha.push_back(Picture.Alpha(x, y));
    return alpha;
}

// A second call with the same name overwrites the first file, so names have to differ where both
// contents matter.
std::string Scratch(const std::string& Name, const std::vector<std::uint8_t>& Bytes) {
    const std::string path = (std::filesystem::path(testing::TempDir()) / Name).string();
    // The stream is a temporary that is closed at the semicolon, so the bytes are on disk before
    // the path is handed to a loader.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()),
               static_cast<std::streamsize>(Bytes.size()));
    return path;
}

TEST(PngFile, EveryColourTypeReadsAsColourPixelsWithTheAlphaBeside) {
    // Each row given to WithRows starts with its PNG filter byte, here 0 for no filter. In the
    // 2-bit palette case 0x18 is 00 01 10 00: entries 0, 1 and 2, then two unused bits. Its tRNS
    // has two values, so the third entry counts as opaque, 255. The 16-bit case keeps the high
    // byte of each sample: 0x1234 becomes 0x12.
    struct Case {
        const char* What;
        std::vector<std::uint8_t> File;
        // Colours are 0xRRGGBB and not multiplied by alpha: the fully transparent grey 0x80 still
        // reads as 0x808080.
        TPixelVector Pixels;
        std::vector<std::uint8_t> Alpha; // empty: the picture has none
    } cases[] = {
        {"grey", TPngBuilder(2, 1, 8, 0).WithRows({0, 0x10, 0xF0}), {0x101010, 0xF0F0F0}, {}},
        {"palette with a transparent entry, 2 bits",
         TPngBuilder(3, 1, 2, 3)
             .Chunk("PLTE", {0, 0, 0, 255, 0, 0, 0, 0, 255})
             .Chunk("tRNS", {255, 0})
             .WithRows({0, 0x18}),
         {0x000000, 0xFF0000, 0x0000FF},
         {255, 0, 255}},
        {"RGB, 16 bits",
         TPngBuilder(1, 1, 16, 2).WithRows({0, 0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF}),
         {0x12ABFF},
         {}},
        {"grey and alpha",
         TPngBuilder(2, 1, 8, 4).WithRows({0, 0x40, 255, 0x80, 0}),
         {0x404040, 0x808080},
         {255, 0}},
        {"RGBA, interlaced",
         TPngBuilder(1, 1, 8, 6, 1).WithRows({0, 1, 2, 3, 200}),
         {0x010203},
         {200}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TBitmap> picture = LoadedPicture(c.File);
        EXPECT_EQ(picture->Image().Pixels, c.Pixels) << c.What;
        EXPECT_EQ(picture->HasAlpha(), !c.Alpha.empty()) << c.What;
        if (picture->HasAlpha()) {
            EXPECT_EQ(AlphaOf(*picture), c.Alpha) << c.What;
        }
        // The format stays 24-bit even with alpha, which is kept apart from the pixels.
        EXPECT_EQ(picture->PixelFormat(), pf24bit) << c.What;
    }
}

// Gives the refusal's message, or "read" when the file is accepted, which matches no expected
// message. Other exception types are not caught here, so they fail the test.
std::string PngError(const std::vector<std::uint8_t>& File) {
    try {
        ReadPng(File.data(), File.size());
    } catch (const EInvalidGraphic& e) {
        return e.Message();
    }
    return "read";
}

// The limit, 67108864, is 8192 x 8192 or 2^26 pixels. The row of exactly 2^26 pixels is within it
// and is refused only for having too little data, so the two checks are told apart. 100000 x
// 100000 is 10^10, more than 32 bits hold, so the count needs a wider type.
TEST(PngFile, PicturesLargerThanTheirDataOrTheBudgetAreRefusedBeforeAllocating) {
    const std::vector<std::uint8_t> few = {0, 0, 0, 0};
    // A complete small file for the truncation cases to cut. Its last 12 bytes are the end chunk:
    // length, type and CRC, 4 bytes each. Cutting 20 also takes the data chunk's CRC and 4 of its
    // 11 data bytes. Of the 7 bytes left after that chunk's header, 4 are set aside for a CRC,
    // hence "3 left" in the message.
    const std::vector<std::uint8_t> whole = TPngBuilder(2, 1, 8, 0).WithRows({0, 1, 2});
    struct Case {
        const char* What;
        std::vector<std::uint8_t> File;
        std::string Message;
    } cases[] = {
        {"100000 x 100000", TPngBuilder(100000, 100000, 8, 6).WithRows(few),
         "PNG of 100000 \u00D7 100000 pixels, above the limit of 67108864 pixels"},
        {"one pixel above the budget", TPngBuilder(8193, 8192, 8, 0).WithRows(few),
         "PNG of 8193 \u00D7 8192 pixels, above the limit of 67108864 pixels"},
        {"4096 x 4096 in a few bytes", TPngBuilder(4096, 4096, 8, 2).WithRows(few),
         "PNG image is not valid: 69 bytes cannot hold 4096 x 4096 pixels"},
        {"a row of 2^26 pixels in a few bytes", TPngBuilder(1 << 26, 1, 16, 6).WithRows(few),
         "PNG image is not valid: 69 bytes cannot hold 67108864 x 1 pixels"},
        {"rows cut short", TPngBuilder(2, 2, 8, 0).WithRows({0, 1, 2}),
         "PNG image is not valid: Not enough image data"},
        {"file cut short",
         {whole.begin(), whole.end() - 20},
         "PNG image is not valid: file cut short: a chunk claims 11 bytes, the file has 3 left"},
        {"no end chunk",
         {whole.begin(), whole.end() - 12},
         "PNG image is not valid: file cut short"},
        {"a text chunk that claims 1.9 GB, refused before libpng allocates them",
         TPngBuilder(2, 1, 8, 0)
             .Raw({0x73, 0x52, 0x47, 0x42, 't', 'E', 'X', 't', 'a', 0, 'b', 0, 0, 0, 0})
             .WithRows({0, 1, 2}),
         "PNG image is not valid: file cut short: a chunk claims 1934772034 bytes, the file has "
         "38 left"},
        {"not a PNG", {'B', 'M', 0, 0, 0, 0, 0, 0, 0}, "PNG image is not valid: no PNG signature"},
    };
    // Whole messages are compared, so a file refused for the wrong reason fails too.
    for (const Case& c : cases) EXPECT_EQ(PngError(c.File), c.Message) << c.What;
}

// The message must be the path, a colon and the reason, whichever reader refused the file. The
// bytes starting with BM get as far as being read as a BMP and fail there, while the JPEG header
// matches neither format.
TEST(PngFile, LoadingFromAFileNamesItAndWhatWasFound) {
    struct Case {
        std::string Name;
        std::vector<std::uint8_t> Bytes;
        std::string What;
    } cases[] = {
        {"background.jpg",
         {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'},
         "neither a BMP nor a PNG picture"},
        {"big.png", TPngBuilder(100000, 100000, 8, 6).WithRows({0}),
         "PNG of 100000 \u00D7 100000 pixels, above the limit of 67108864 pixels"},
        {"broken.bmp", {'B', 'M', 1, 2, 3}, "Stream read error"},
    };
    for (const Case& c : cases) {
        const std::string path = Scratch(c.Name, c.Bytes);
        TBitmap picture;
        try {
            picture.LoadFromFile(path);
            ADD_FAILURE() << c.Name;
        } catch (const Exception& e) {
            // Caught as the base Exception, since the cases fail in different readers and only the
            // text matters here.
            EXPECT_EQ(e.Message(), path + ": " + c.What);
        }
    }
    // A picture keeps what it held when a file cannot be read.
    TPicture picture;
    // The loaded bitmap is destroyed at the end of this statement, so the checks below rely on the
    // picture holding the content itself.
    picture.SetGraphic(LoadedPicture(RgbaPng(1, 1, {0xFF123456})).get());
    // Only the first four of the signature's eight bytes, so the load fails after the picture
    // already has content to lose.
    EXPECT_THROW(picture.LoadFromFile(Scratch("bad.png", {0x89, 'P', 'N', 'G'})), EInvalidGraphic);
    ASSERT_EQ(picture.Width(), 1);
    picture.LoadFromFile(Scratch("two.png", RgbaPng(2, 1, {0xFF000000, 0x00FFFFFF})));
    // The second pixel has alpha 0 and still reads as white: the top byte of 0xAARRGGBB goes to
    // the alpha, not to the pixel.
    EXPECT_EQ(picture.Bitmap().Image().Pixels, (TPixelVector{0x000000, 0xFFFFFF}));
}

// Alpha lives beside the pixels in memory only. The test follows it through saving, assigning,
// drawing and resizing, and ends with the stored form, which takes no PNG.
TEST(PngFile, APngPictureIsStoredAsABmpAndItsAlphaLastsWhileItsPixelsDo) {
    std::unique_ptr<TBitmap> picture =
        LoadedPicture(RgbaPng(2, 2, {0xFF102030, 0x00405060, 0x80708090, 0x7FA0B0C0}));
    ASSERT_TRUE(picture->HasAlpha());
    EXPECT_EQ(AlphaOf(*picture), (std::vector<std::uint8_t>{255, 0, 128, 127}));
    TMemoryStream file;
    picture->SaveToStream(file);
    // Stops the test here if the stream is too short, before the first byte is indexed.
    ASSERT_GE(file.Bytes().size(), 2u);
    EXPECT_EQ(file.Bytes()[0], 'B');
    // Writing left the position at the end, so it has to go back before the stream is read.
    file.SetPosition(0);
    TBitmap back;
    back.LoadFromStream(file);
    EXPECT_EQ(back.Image().Pixels, picture->Image().Pixels);
    EXPECT_FALSE(back.HasAlpha());

    TBitmap shared;
    shared.Assign(picture.get());
    EXPECT_EQ(AlphaOf(shared), AlphaOf(*picture));
    shared.Canvas().Pixel(0, 0); // reading changes nothing
    EXPECT_TRUE(shared.HasAlpha());
    // One changed pixel drops the alpha of the whole picture: (1, 0) was transparent and now
    // answers 255.
    shared.Canvas().SetPixel(0, 0, clRed);
    EXPECT_FALSE(shared.HasAlpha());
    EXPECT_EQ(shared.Alpha(1, 0), 255);
    // The write reached only the assigned copy; the picture it came from keeps its alpha.
    EXPECT_TRUE(picture->HasAlpha());
    picture->SetSize(3, 2);
    EXPECT_FALSE(picture->HasAlpha());

    // What a form stores is read as a BMP, as ever.
    const std::vector<std::uint8_t> png = RgbaPng(1, 1, {0xFF000000});
    TMemoryStream data;
    // Stored data is a 32-bit little-endian byte count followed by the file's bytes. The count is
    // right here, so the refusal is down to the content.
    data.WriteLE(static_cast<std::uint32_t>(png.size()));
    data.WriteBuffer(png.data(), static_cast<std::int64_t>(png.size()));
    data.SetPosition(0);
    try {
        back.ReadData(data);
        ADD_FAILURE() << "read a PNG as stored data";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "Bitmap image is not valid");
    }
}

} // namespace
} // namespace tav
