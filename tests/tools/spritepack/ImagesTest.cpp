#include "tools/spritepack/Images.h"

#include "tavistel/platform/classes/Exceptions.h"
#include "tools/common/ToolMain.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>
#include <zlib.h>

namespace tav::spritepack {
namespace {

std::string Scratch(const std::string& Name) {
    return (std::filesystem::path(testing::TempDir()) / ("spritepack_" + Name)).string();
}

std::unique_ptr<TBitmap> Picture() {
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(3, 2);
    TBitmapImage& image = picture->MutableImage();
    image.Pixels = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFF00FF};
    picture->Changed();
    return picture;
}

TEST(Images, PngKeepsPixelsAndMarksTheTransparentColour) {
    std::string path = Scratch("marked.png");
    SaveImage(path, *Picture(), clFuchsia, true);
    TBitmap back;
    LoadImage(path, clBlack, back);
    ASSERT_EQ(back.Width(), 3);
    ASSERT_EQ(back.Height(), 2);
    // The fuchsia pixel came out transparent and takes the colour asked for on reading.
    EXPECT_EQ(back.Image().Pixels,
              (TPixelVector{0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0x000000}));
    SaveImage(path, *Picture(), clFuchsia, false);
    LoadImage(path, clBlack, back);
    EXPECT_EQ(back.Image().Pixels, Picture()->Image().Pixels);
}

TEST(Images, BmpKeepsPixels) {
    std::string path = Scratch("plain.BMP");
    SaveImage(path, *Picture(), clBlack, false);
    TBitmap back;
    LoadImage(path, clBlack, back);
    EXPECT_EQ(back.Image().Pixels, Picture()->Image().Pixels);
    EXPECT_FALSE(back.Monochrome());
}

TEST(Images, FaultsNameTheFileOnce) {
    TBitmap picture;
    struct Case {
        std::string Path;
        std::string What; // how the message starts
    } cases[] = {{Scratch("missing.png"), "Cannot open file: "},
                 {Scratch("missing.bmp"), "Cannot open file: "},
                 {Scratch("picture.gif"), "not a .png or .bmp file"}};
    for (const Case& c : cases) {
        try {
            LoadImage(c.Path, clBlack, picture);
            ADD_FAILURE() << c.Path;
        } catch (const tools::EFileError& e) {
            EXPECT_EQ(e.File, c.Path);
            EXPECT_EQ(e.What.rfind(c.What, 0), 0u) << e.What;
            EXPECT_EQ(e.What.find(c.Path), std::string::npos) << e.What;
        }
    }
    EXPECT_TRUE(IsImagePath("a.PNG"));
    EXPECT_FALSE(IsImagePath("dir.png/a"));
}

// A PNG file written chunk by chunk, checksums included.
class TPngBuilder {
public:
    TPngBuilder(std::uint32_t Width, std::uint32_t Height, int Depth, int ColourType,
                int Interlace = 0) {
        file_ = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::vector<std::uint8_t> header;
        PutBig(header, Width);
        PutBig(header, Height);
        header.insert(header.end(),
                      {static_cast<std::uint8_t>(Depth), static_cast<std::uint8_t>(ColourType), 0,
                       0, static_cast<std::uint8_t>(Interlace)});
        Chunk("IHDR", header);
    }

    TPngBuilder& Chunk(const char* Type, const std::vector<std::uint8_t>& Data) {
        PutBig(file_, static_cast<std::uint32_t>(Data.size()));
        std::vector<std::uint8_t> typed(Type, Type + 4);
        typed.insert(typed.end(), Data.begin(), Data.end());
        file_.insert(file_.end(), typed.begin(), typed.end());
        PutBig(file_,
               static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
        return *this;
    }

    // Bytes as they are, to make a chunk whose length lies.
    TPngBuilder& Raw(const std::vector<std::uint8_t>& Bytes) {
        file_.insert(file_.end(), Bytes.begin(), Bytes.end());
        return *this;
    }

    // The rows (each with its filter byte) deflated into one IDAT, then IEND.
    std::vector<std::uint8_t> WithRows(const std::vector<std::uint8_t>& Rows) {
        uLongf size = compressBound(static_cast<uLong>(Rows.size()));
        std::vector<std::uint8_t> packed(size);
        compress(packed.data(), &size, Rows.data(), static_cast<uLong>(Rows.size()));
        packed.resize(size);
        Chunk("IDAT", packed);
        Chunk("IEND", {});
        return file_;
    }

private:
    static void PutBig(std::vector<std::uint8_t>& Out, std::uint32_t Value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            Out.push_back(static_cast<std::uint8_t>(Value >> shift));
    }

    std::vector<std::uint8_t> file_;
};

std::string PngError(const std::vector<std::uint8_t>& File) {
    TBitmap picture;
    try {
        ReadPng(File.data(), File.size(), clBlack, picture);
    } catch (const EInvalidGraphic& e) {
        EXPECT_TRUE(picture.Empty()) << e.Message();
        return e.Message();
    }
    return "read";
}

TEST(Images, PngOfEveryColourTypeReadsAsBgrWithTransparentPixelsInTheColourAsked) {
    struct Case {
        const char* What;
        std::vector<std::uint8_t> File;
        TPixelVector Expected;
    } cases[] = {
        {"grey", TPngBuilder(2, 1, 8, 0).WithRows({0, 0x10, 0xF0}), {0x101010, 0xF0F0F0}},
        {"palette with a transparent entry, 2 bits",
         TPngBuilder(3, 1, 2, 3)
             .Chunk("PLTE", {0, 0, 0, 255, 0, 0, 0, 0, 255})
             .Chunk("tRNS", {255, 0})
             .WithRows({0, 0x18}),
         {0x000000, 0x00FF00, 0x0000FF}}, // entry 1 is transparent: the colour asked
        {"RGB, 16 bits",
         TPngBuilder(1, 1, 16, 2).WithRows({0, 0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF}),
         {0x12ABFF}},
        {"grey and alpha",
         TPngBuilder(2, 1, 8, 4).WithRows({0, 0x40, 255, 0x80, 0}),
         {0x404040, 0x00FF00}},
        {"RGBA, interlaced", TPngBuilder(1, 1, 8, 6, 1).WithRows({0, 1, 2, 3, 200}), {0x010203}},
    };
    for (const Case& c : cases) {
        TBitmap picture;
        ReadPng(c.File.data(), c.File.size(), clLime, picture);
        EXPECT_EQ(picture.Image().Pixels, c.Expected) << c.What;
    }
}

TEST(Images, PngPicturesLargerThanTheirDataOrTheBudgetAreRefusedBeforeAllocating) {
    const std::vector<std::uint8_t> few = {0, 0, 0, 0};
    const std::vector<std::uint8_t> whole = TPngBuilder(2, 1, 8, 0).WithRows({0, 1, 2});
    struct Case {
        const char* What;
        std::vector<std::uint8_t> File;
        std::string Message;
    } cases[] = {
        {"32767 x 32767 in a few bytes: 4 GB once", TPngBuilder(32767, 32767, 8, 6).WithRows(few),
         "Bitmap image is too large: 32767 x 32767 pixels, more than 67108864"},
        {"4096 x 4096 in a few bytes", TPngBuilder(4096, 4096, 8, 2).WithRows(few),
         "PNG image is not valid: 69 bytes cannot hold 4096 x 4096 pixels"},
        {"wider than a frame", TPngBuilder(32768, 1, 8, 0).WithRows(few),
         "PNG image is not valid: Invalid IHDR data (Image width exceeds user limit in IHDR)"},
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
    for (const Case& c : cases) EXPECT_EQ(PngError(c.File), c.Message) << c.What;
}

} // namespace
} // namespace tav::spritepack
