/*
 * Turns rows of characters into bitmap pixels and back, so tests can state and compare pictures as
 * text. Both directions share one table of symbols for colour bitmaps and use 1 and 0 for
 * monochrome ones.
 */
#include "TextPictures.h"

#include <stdexcept>
#include <utility>

namespace tav {

namespace {

constexpr std::pair<char, TColor> kLegend[] = {
    {'.', clBlack},  {'W', clWhite}, {'R', clRed},     {'G', clLime}, {'B', clBlue},
    {'Y', clYellow}, {'C', clAqua},  {'M', clFuchsia}, {'g', clGray}, {'n', clNavy}};

} // namespace

TColor LegendColor(char Symbol) {
    for (auto [symbol, color] : kLegend)
        if (symbol == Symbol) return color;
    // An unknown symbol throws, so a typing slip in a test's picture cannot pass as some colour.
    throw std::invalid_argument(std::string("no colour for '") + Symbol + "'");
}

void Paint(TBitmap& Bitmap, const TTextPicture& Picture) {
    int height = static_cast<int>(Picture.size());
    // The first row sets the width, so no later row may be shorter. An empty picture gives 0 by 0
    // without touching row 0.
    int width = height ? static_cast<int>(Picture[0].size()) : 0;
    Bitmap.SetSize(width, height);
    TBitmapImage& image = Bitmap.MutableImage();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            char c = Picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            if (image.Monochrome)
                image.SetBit(x, y, c == '1');
            else
                image.Pixels[image.Offset(x, y)] = ColorToPixel(LegendColor(c));
        }
    // The pixels were written straight into the image, so the bitmap has to be told afterwards.
    Bitmap.Changed();
}

TTextPicture Text(const TBitmap& Bitmap) {
    const TBitmapImage& image = Bitmap.Image();
    TTextPicture rows;
    for (int y = 0; y < image.Height; ++y) {
        std::string row;
        for (int x = 0; x < image.Width; ++x) {
            if (image.Monochrome) {
                row += image.Bit(x, y) ? '1' : '0';
                continue;
            }
            TColor color = PixelToColor(image.Pixels[image.Offset(x, y)]);
            // A colour outside the table stays a question mark, which shows up in the comparison
            // instead of stopping it.
            char symbol = '?';
            for (auto [s, c] : kLegend)
                if (c == color) symbol = s;
            row += symbol;
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace tav
