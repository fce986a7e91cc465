/*
 * Checks that pictures survive being saved and loaded as PNG and BMP, and that failures are
 * reported usably. The round trips write the small bitmap from Picture to a scratch file, load it
 * into another bitmap and compare pixels, and for PNG alpha as well. The last test expects
 * LoadImage to throw.
 */
#include "tools/spritepack/Images.h"

#include "tavistel/platform/classes/Exceptions.h"
#include "tools/common/ToolMain.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tav::spritepack {
namespace {

std::string Scratch(const std::string& Name) {
    return (std::filesystem::path(testing::TempDir()) / ("spritepack_" + Name)).string();
}

// Three by two pixels, stored row by row, so the last value, fuchsia, lies at x = 2, y = 1.
// Changed is called once the pixels have been written directly.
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
    LoadImage(path, back);
    ASSERT_EQ(back.Width(), 3);
    ASSERT_EQ(back.Height(), 2);
    // The fuchsia pixel came out transparent, the others opaque.
    EXPECT_EQ(back.Image().Pixels, Picture()->Image().Pixels);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(back.Alpha(x, y), x == 2 && y == 1 ? 0 : 255);
    // The same file and bitmap are used again, so the alpha of 0 from the first load must give way
    // to 255.
    SaveImage(path, *Picture(), clFuchsia, false);
    LoadImage(path, back);
    EXPECT_EQ(back.Image().Pixels, Picture()->Image().Pixels);
    EXPECT_EQ(back.Alpha(2, 1), 255);
}

TEST(Images, BmpKeepsPixels) {
    // The upper-case extension must still select the BMP format.
    std::string path = Scratch("plain.BMP");
    SaveImage(path, *Picture(), clBlack, false);
    TBitmap back;
    LoadImage(path, back);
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
    // None of these files is created here; the .gif is refused for its extension, before any
    // attempt to open it shows in the message.
    for (const Case& c : cases) {
        try {
            LoadImage(c.Path, picture);
            ADD_FAILURE() << c.Path;
        } catch (const tools::EFileError& e) {
            EXPECT_EQ(e.File, c.Path);
            // Finding the text at position 0 means that the message starts with it. The path
            // belongs in File alone, so that a caller printing both does not repeat it.
            EXPECT_EQ(e.What.rfind(c.What, 0), 0u) << e.What;
            EXPECT_EQ(e.What.find(c.Path), std::string::npos) << e.What;
        }
    }
    EXPECT_TRUE(IsImagePath("a.PNG"));
    // Only the end of the path counts, not an extension on a directory.
    EXPECT_FALSE(IsImagePath("dir.png/a"));
}

} // namespace
} // namespace tav::spritepack
