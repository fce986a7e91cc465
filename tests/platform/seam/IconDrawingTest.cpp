/*
 * Draws small icons onto a buffer of one ground colour and compares the target as rows of hex
 * words. Each case goes through Draw, which makes a new target, calls DrawIconImage and turns the
 * pixels into text with Rows. The cases cover icons with a mask alone and icons whose pixels carry
 * alpha, at equal, larger and smaller sizes and partly or wholly off the target.
 */
#include "tavistel/platform/seam/IconDrawing.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tav {
namespace {

constexpr std::uint32_t kGround = 0x00123456;

// Rows of a target after drawing, as hex words, for readable failures.
std::vector<std::string> Rows(const PixelBuffer& target) {
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < target.Height(); ++y) {
        std::string row;
        for (std::int32_t x = 0; x < target.Width(); ++x) {
            // Ten characters hold even a pixel with its top byte set: eight hex digits, the space
            // and the closing zero.
            char word[10];
            std::snprintf(word, sizeof word, "%06X ", target.At(x, y));
            row += word;
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> Draw(const IconImage& icon, PixelSize size, const TRect& where) {
    PixelBuffer target(size.Width, size.Height, kGround);
    DrawIconImage(icon, target.View(), where);
    return Rows(target);
}

// 2 x 2: opaque red and green on the left; on the right a transparent black pixel (the ground
// stays) and a transparent white one (the ground is inverted, as the system's XOR does).
const IconImage kIcon{2, 2, {0xFF0000, 0x000000, 0x00FF00, 0xFFFFFF}, {0, 1, 0, 1}};

TEST(IconDrawing, CombinesMaskAndPictureStretchedOrShrunkAndClipped) {
    const std::string g = "123456 "; // the ground
    const std::string r = "FF0000 ";
    const std::string n = "00FF00 ";
    const std::string i = "EDCBA9 "; // the ground inverted
    struct Case {
        const char* What;
        IconImage Icon;
        PixelSize Target;
        TRect Where;
        std::vector<std::string> Rows;
    };
    // Worked values: white at alpha 0x80 over red 0x12 gives 128 + 18 * 127 / 255 = 137, or 0x89.
    // Shrinking 2 x 2 with two clear pixels gives half coverage, so red is 0.5 * 127.5 + 0.5 * 18
    // = 72.75, or 0x49. Shrinking 3 columns to 2 puts 1.5 columns under each pixel: (0 + 0.5 *
    // 0x5A) / 1.5 = 30, or 0x1E. A mask of three entries for four pixels draws nothing.
    const Case cases[] = {
        {"as it is", kIcon, {2, 2}, {0, 0, 2, 2}, {r + g, n + i}},
        {"twice the size, the right and bottom edges cut off",
         kIcon,
         {4, 4},
         {1, 1, 5, 5},
         {g + g + g + g, g + r + r + g, g + r + r + g, g + n + n + i}},
        {"above and left of the target", kIcon, {2, 2}, {-2, -2, 2, 2}, {i + i, i + i}},
        {"shrunk to one pixel", kIcon, {2, 1}, {1, 0, 2, 1}, {g + r}},
        {"outside the target", kIcon, {2, 2}, {2, 0, 4, 2}, {g + g, g + g}},
        {"no icon", IconImage{}, {1, 1}, {0, 0, 1, 1}, {g}},
        {"with alpha, which decides instead of the mask: opaque, half and clear",
         IconImage{3, 1, {0xFFFF0000, 0x80FFFFFF, 0x0000FF00}, {1, 1, 0}},
         {3, 1},
         {0, 0, 3, 1},
         {r + "899AAB " + g}},
        {"with alpha and smaller: the alpha-weighted average of the pixels under each, blended",
         IconImage{2, 2, {0xFFFF0000, 0x00000000, 0xFF0000FF, 0x00000000}, {0, 1, 0, 1}},
         {1, 1},
         {0, 0, 1, 1},
         {"491A6B "}},
        {"with alpha and smaller by a fraction: each pixel's share of those under it",
         IconImage{3,
                   2,
                   {0xFF000000, 0xFF5A0000, 0xFFB40000, 0xFF000000, 0xFF5A0000, 0xFFB40000},
                   {0, 0, 0, 0, 0, 0}},
         {2, 1},
         {0, 0, 2, 1},
         {"1E0000 960000 "}},
        {"a mask that does not fit",
         IconImage{2, 2, kIcon.Pixels, {0, 0, 0}},
         {1, 1},
         {0, 0, 1, 1},
         {g}},
    };
    for (const Case& c : cases) EXPECT_EQ(Draw(c.Icon, c.Target, c.Where), c.Rows) << c.What;
}

} // namespace
} // namespace tav
