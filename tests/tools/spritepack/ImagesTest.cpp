#include "tools/spritepack/Images.h"

#include <filesystem>
#include <gtest/gtest.h>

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

TEST(Images, FaultsNameTheFile) {
    TBitmap picture;
    struct Case {
        std::string Path;
        std::string Start;
    } cases[] = {{Scratch("missing.png"), Scratch("missing.png") + ": "},
                 {Scratch("missing.bmp"), Scratch("missing.bmp") + ": "},
                 {Scratch("picture.gif"), Scratch("picture.gif") + ": not a .png or .bmp file"}};
    for (const Case& c : cases) {
        try {
            LoadImage(c.Path, clBlack, picture);
            ADD_FAILURE() << c.Path;
        } catch (const EImageError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.Start, 0), 0u) << e.what();
        }
    }
    EXPECT_TRUE(IsImagePath("a.PNG"));
    EXPECT_FALSE(IsImagePath("dir.png/a"));
}

} // namespace
} // namespace tav::spritepack
