// Adding pictures to a frame list at run time: single pictures and sprite sheets, their masks
// from a colour key or from the picture's alpha.
#include "tavistel/toolkit/Sprframe.h"
#include "tavistel/toolkit/TName.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace tav {

namespace {

constexpr int StripLimit = std::numeric_limits<std::int16_t>::max();
// Alpha from which a pixel counts as opaque: half up.
constexpr std::uint8_t OpaqueAlpha = 128;

bool Opaque(const TBitmap& Sheet, int X, int Y) {
    return Sheet.Alpha(X, Y) >= OpaqueAlpha;
}

} // namespace

// Passes the whole picture to AppendCells as a single cell. The new frame is added at the end of
// the list, which owns it; the returned pointer is only a view of it.
TFrame* TFrameList::AddPicture(std::string_view Name, const TBitmap& Picture) {
    AppendCells(Picture, {Rect(0, 0, Picture.Width(), Picture.Height())}, {std::string(Name)});
    return Frames(Count() - 1);
}

// Cuts the sheet row by row into whole cells and names them Name0, Name1 and so on. A 100 x 70
// sheet with 32 x 32 cells gives 3 columns and 2 rows, so 6 frames; the 4 columns at the right and
// 6 rows at the bottom are left out. A sheet smaller than one cell adds nothing and returns 0.
int TFrameList::AddSheet(std::string_view Name, const TBitmap& Sheet, int CellWidth,
                         int CellHeight) {
    if (CellWidth < 1 || CellHeight < 1)
        throw EFrame("FrameList.AddSheet: cells of " + std::to_string(CellWidth) + " x " +
                     std::to_string(CellHeight) + " pixels hold no picture");
    const int columns = Sheet.Width() / CellWidth;
    const int rows = Sheet.Height() / CellHeight;
    std::vector<TRect> cells;
    std::vector<std::string> names;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const int left = column * CellWidth;
            const int top = row * CellHeight;
            cells.push_back(Rect(left, top, left + CellWidth, top + CellHeight));
            names.push_back(std::string(Name) + std::to_string(names.size()));
        }
    // The last name carries the highest number and so is the longest: checking it covers them all,
    // before anything is added.
    if (!names.empty() && names.back().size() > MaxNameLength)
        throw EFrame("FrameList.AddSheet: the frame name " + names.back() +
                     " is longer than 80 characters");
    if (!cells.empty()) AppendCells(Sheet, cells, names);
    return static_cast<int>(cells.size());
}

// Appends the cells side by side at the right end of the strip and adds a frame for each. The
// limits and the choice of key come first, so that a refusal there leaves strip and frames as they
// were.
void TFrameList::AppendCells(const TBitmap& Sheet, const std::vector<TRect>& Cells,
                             const std::vector<std::string>& Names) {
    const int left = strip_->Width();
    std::int64_t width = 0;
    int height = 0;
    for (const TRect& cell : Cells) {
        width += cell.Width();
        height = std::max(height, cell.Height());
    }
    // Strip positions and sizes are kept in 16 bits, hence the limit. A strip 32000 columns wide
    // takes 767 more. The sums are 64-bit, so that many wide cells cannot overflow before the
    // test.
    if (Count() + static_cast<std::int64_t>(Cells.size()) > StripLimit ||
        width > StripLimit - left || height > StripLimit)
        throw EFrame("FrameList: the strip cannot hold more than 32767 columns, "
                     "rows or frames");
    // A strip that no reader would take back is refused before it grows.
    CheckPictureBudget(left + width, std::max(strip_->Height(), height));
    TColor key = transparentColor_;
    // Masks are built from the key colour, so an opaque pixel that happens to have it would turn
    // transparent. A picture with alpha therefore gets another key when one of its opaque pixels
    // uses the current one. Without alpha the key stays, and pixels of that colour are meant to be
    // transparent.
    if (Sheet.HasAlpha()) {
        const std::uint32_t keyPixel = ColorToPixel(key);
        bool keyTaken = false;
        for (const TRect& cell : Cells)
            for (int y = cell.Top; y < cell.Bottom && !keyTaken; ++y)
                for (int x = cell.Left; x < cell.Right && !keyTaken; ++x)
                    keyTaken = Opaque(Sheet, x, y) && Sheet.Image().PixelAt(x, y) == keyPixel;
        if (keyTaken) key = FreeColor(Sheet, Cells);
    }
    // Before the strip grows, while its masks still describe the pixels stored under the old key.
    if (key != transparentColor_) Rekey(key);
    {
        // New columns and rows: the pictures, and white below every shorter frame. Transparent
        // pixels of a picture with alpha take the key, from which the masks are built.
        const std::uint32_t keyPixel = ColorToPixel(key);
        const int oldHeight = strip_->Height();
        const int newHeight = std::max(oldHeight, height);
        const int newWidth = left + static_cast<int>(width);
        strip_->SetSize(newWidth, newHeight);
        mask_->SetSize(newWidth, newHeight);
        TBitmapImage& pixels = strip_->MutableImage();
        // Only the columns of the earlier frames need white here; the loop below fills the new
        // columns over their full height.
        for (int y = oldHeight; y < newHeight; ++y) {
            std::uint32_t* row = pixels.Pixels.data() + pixels.Offset(0, y);
            std::fill(row, row + left, 0xFFFFFFu);
        }
        int at = left;
        for (const TRect& cell : Cells) {
            for (int y = 0; y < newHeight; ++y) {
                std::uint32_t* row = pixels.Pixels.data() + pixels.Offset(at, y);
                for (int x = 0; x < cell.Width(); ++x) {
                    const int sx = cell.Left + x;
                    const int sy = cell.Top + y;
                    // The height is tested first, so that rows below a short cell never read the
                    // sheet: a cell 20 high in a strip 32 high gets white in rows 20 to 31.
                    row[x] = y >= cell.Height()       ? 0xFFFFFFu
                             : !Opaque(Sheet, sx, sy) ? keyPixel
                                                      : Sheet.Image().PixelAt(sx, sy);
                }
            }
            at += cell.Width();
        }
        strip_->Changed();
    }
    int at = left;
    for (std::size_t i = 0; i < Cells.size(); ++i) {
        auto frame = std::make_unique<TFrame>(this);
        frame->SetName(Names[i]);
        frame->stripLeft_ = static_cast<std::int16_t>(at);
        frame->stripTop_ = 0;
        frame->frameWidth_ = static_cast<std::int16_t>(Cells[i].Width());
        frame->frameHeight_ = static_cast<std::int16_t>(Cells[i].Height());
        frame->BuildMask(key, true);
        frame->ResizeTempBitmap();
        at += Cells[i].Width();
        Add(std::move(frame));
    }
}

// Marks the colours of all opaque pixels, in the new cells and in the frames already listed, and
// returns one that is unmarked: fuchsia if possible, otherwise the lowest free pixel value.
TColor TFrameList::FreeColor(const TBitmap& Sheet, const std::vector<TRect>& Cells) const {
    // One bit for each of the 2^24 colours.
    std::vector<std::uint64_t> taken((1u << 24) / 64);
    // Pixel 67 is bit 3 of word 1. Values must stay below 2^24 to fall inside the table.
    auto take = [&](std::uint32_t Pixel) { taken[Pixel >> 6] |= std::uint64_t{1} << (Pixel & 63); };
    for (const TRect& cell : Cells)
        for (int y = cell.Top; y < cell.Bottom; ++y)
            for (int x = cell.Left; x < cell.Right; ++x)
                if (Opaque(Sheet, x, y)) take(Sheet.Image().PixelAt(x, y));
    for (int i = 0; i < Count(); ++i) {
        const TFrame& frame = *Frames(i);
        if (!frame.InsideStrips()) continue;
        const TRect r = frame.StripRect();
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (!mask_->Image().Bit(x, y)) take(strip_->Image().PixelAt(x, y));
    }
    const std::uint32_t fuchsia = ColorToPixel(clFuchsia);
    if (!((taken[fuchsia >> 6] >> (fuchsia & 63)) & 1)) return clFuchsia;
    // The first word with a free bit decides: if word 0 is full and word 1 ends in the bits 0111,
    // the result is 64 + 3 = 67.
    for (std::size_t word = 0; word < taken.size(); ++word)
        if (~taken[word])
            return PixelToColor(
                static_cast<std::uint32_t>(word * 64 + std::countr_one(taken[word])));
    throw EFrame("FrameList.AddSheet: opaque pixels take every colour, leaving none to mark "
                 "the transparent ones");
}

// Moves the list to another key: repaints the transparent pixels of the frames, found through the
// current masks, then rebuilds the masks from the new colour. No opaque pixel may have Color
// already, or it would become transparent.
void TFrameList::Rekey(TColor Color) {
    const std::uint32_t pixel = ColorToPixel(Color);
    {
        for (int i = 0; i < Count(); ++i) {
            const TFrame& frame = *Frames(i);
            if (!frame.InsideStrips()) continue;
            const TRect r = frame.StripRect();
            TBitmapImage& strip = strip_->MutableImage();
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    if (mask_->Image().Bit(x, y)) strip.Pixels[strip.Offset(x, y)] = pixel;
        }
        strip_->Changed();
    }
    // The pictures are now as stored for Color, and no opaque pixel has it: the masks come out
    // as they were.
    for (int i = 0; i < Count(); ++i) Frames(i)->BuildMask(Color, true);
    transparentColor_ = Color;
}

} // namespace tav
