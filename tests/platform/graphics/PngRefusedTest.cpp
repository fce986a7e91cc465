// A build without libpng refuses PNG pictures, naming the file and saying why.
#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/graphics/Bitmap.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(PngRefused, APngFileIsRefusedByName) {
    const std::string path = (std::filesystem::path(testing::TempDir()) / "sheet.png").string();
    std::ofstream(path, std::ios::binary).write("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    TBitmap picture;
    try {
        picture.LoadFromFile(path);
        ADD_FAILURE() << "read a PNG";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), path + ": a PNG picture, which this build cannot read (it has no "
                                      "libpng): use a BMP picture");
    }
    EXPECT_TRUE(picture.Empty());
}

} // namespace
} // namespace tav
