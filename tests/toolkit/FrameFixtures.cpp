/*
 * Builds frame-list data byte by byte, runs it through TFrameList in both directions, and makes
 * pictures to test with. Numbers are written low byte first, and FrameListData joins the count,
 * the records and an optional strip block in the order ReadData takes them. The picture makers
 * draw from a generator passed by reference, so successive calls continue one random sequence.
 * PlotByRecipe draws a frame using plain canvas copies, as a reference for the frame's own
 * drawing.
 */
#include "tests/toolkit/FrameFixtures.h"

#include "tavistel/toolkit/Real6.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tav::test {

// The change to unsigned comes first, so the shift brings in zeros for negative values too: -32768
// becomes 00 80, and 300 becomes 2C 01.
Bytes Int16Bytes(std::int16_t Value) {
    auto bits = static_cast<std::uint16_t>(Value);
    return {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>(bits >> 8)};
}

Bytes Int32Bytes(std::uint32_t Value) {
    return {static_cast<std::uint8_t>(Value), static_cast<std::uint8_t>(Value >> 8),
            static_cast<std::uint8_t>(Value >> 16), static_cast<std::uint8_t>(Value >> 24)};
}

Bytes Concat(std::initializer_list<Bytes> Parts) {
    Bytes all;
    for (const Bytes& part : Parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Byte 0 stays zero, which ReadData insists on. Byte 1 is the name length, bytes 2 to 81 hold the
// name padded with zeros, and bytes 82 to 89 hold left, top, width and height at two bytes each.
Bytes FrameRecord(const TFrameSpec& Frame, int NameLength) {
    Bytes record(90, 0);
    // The length is not limited to the 80 bytes of the name field, so a test can write a length
    // that disagrees with the name stored.
    record[1] = static_cast<std::uint8_t>(NameLength >= 0 ? NameLength : Frame.Name.size());
    for (std::size_t i = 0; i < Frame.Name.size() && i < 80; ++i)
        record[2 + i] = static_cast<std::uint8_t>(Frame.Name[i]);
    int fields[] = {Frame.Left, Frame.Top, Frame.Width, Frame.Height};
    for (int i = 0; i < 4; ++i) {
        Bytes value = Int16Bytes(static_cast<std::int16_t>(fields[i]));
        record[82 + 2 * i] = value[0];
        record[83 + 2 * i] = value[1];
    }
    return record;
}

// The count comes from Frames, so count and records agree here. Tests that need them to disagree
// join the pieces themselves. Without a strip the data ends right after the last record.
Bytes FrameListData(const std::vector<TFrameSpec>& Frames, const TBitmap* Strip) {
    Bytes data = Int16Bytes(static_cast<std::int16_t>(Frames.size()));
    for (const TFrameSpec& frame : Frames) {
        Bytes record = FrameRecord(frame);
        data.insert(data.end(), record.begin(), record.end());
    }
    if (Strip) {
        TMemoryStream block;
        Strip->WriteData(block);
        data.insert(data.end(), block.Bytes().begin(), block.Bytes().end());
    }
    return data;
}

// A file that cannot be opened gives an empty result and no error, so callers have to check for
// that themselves.
Bytes ReadBinaryFile(const std::string& Path) {
    std::ifstream file(Path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string StoredFrameListPath() {
    return std::string(TAVISTEL_SOURCE_DIR) + "/resources/pictures/framelist.data";
}

// An exception from ReadData passes on to the caller and the half-read list is freed with it. To
// look at what a failed read keeps, a test must own the list itself.
std::unique_ptr<TFrameList> ReadFrameList(const Bytes& Data, TColor Transparent) {
    auto list = std::make_unique<TFrameList>(Transparent);
    TReadOnlyMemoryStream stream(Data.data(), Data.size());
    list->ReadData(stream);
    return list;
}

Bytes WriteFrameList(TFrameList& List) {
    TMemoryStream stream;
    List.WriteData(stream);
    return stream.Bytes();
}

std::unique_ptr<TBitmap> RandomPicture(std::mt19937& Random, int Width, int Height,
                                       const std::vector<TColor>& Colors) {
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(Width, Height);
    // Colors must hold at least one entry, since size() - 1 wraps round for an empty list.
    std::uniform_int_distribution<std::size_t> pick(0, Colors.size() - 1);
    for (int y = 0; y < Height; ++y) {
        std::uint32_t* row = picture->MutablePixelRow(y);
        for (int x = 0; x < Width; ++x) row[x] = ColorToPixel(Colors[pick(Random)]);
    }
    picture->Changed();
    return picture;
}

std::unique_ptr<TBitmap> RunsPicture(std::mt19937& Random, int Width, int Height,
                                     const std::vector<TColor>& Colors, int MaxRun) {
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(Width, Height);
    std::uniform_int_distribution<std::size_t> pick(0, Colors.size() - 1);
    std::uniform_int_distribution<int> length(1, MaxRun);
    for (int y = 0; y < Height; ++y) {
        std::uint32_t* row = picture->MutablePixelRow(y);
        for (int x = 0; x < Width;) {
            const std::uint32_t pixel = ColorToPixel(Colors[pick(Random)]);
            // This loop advances the same x as the loop around it, so the next run starts where
            // this one ended. The last run is cut at the edge: with Width 10, x 8 and a length of
            // 5, end is 10. Neighbouring runs may pick the same colour and so look longer than
            // MaxRun.
            for (int end = std::min(Width, x + length(Random)); x < end; ++x) row[x] = pixel;
        }
    }
    picture->Changed();
    return picture;
}

std::unique_ptr<TBitmap> FilledBitmap(int Width, int Height, TColor Color) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(Width, Height);
    bitmap->Canvas().Brush.Color = Color;
    bitmap->Canvas().FillRect(Rect(0, 0, Width, Height));
    return bitmap;
}

// Compares the stored form and not only the look: a monochrome and a colour picture differ even
// when they show the same colours.
bool SamePixels(const TBitmap& A, const TBitmap& B) {
    const TBitmapImage& a = A.Image();
    const TBitmapImage& b = B.Image();
    return a.Width == b.Width && a.Height == b.Height && a.Monochrome == b.Monochrome &&
           a.Pixels == b.Pixels && a.Bits == b.Bits;
}

std::unique_ptr<TBitmap> CopyOf(const TBitmap& Source) {
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(&Source);
    copy->MutableImage(); // its own pixels from now on
    return copy;
}

void PlotByRecipe(TCanvas& Canvas, TFrame& Frame, int X, int Y, bool MirrorX, bool MirrorY,
                  bool Transparent, long double Scale) {
    auto width = static_cast<int>(RoundHalfEven(Frame.FrameWidth() * Scale));
    auto height = static_cast<int>(RoundHalfEven(Frame.FrameHeight() * Scale));
    TRect dest = Rect(X, Y, X + width, Y + height);
    // Swapped edges are what mirrors the copy: X = 10 with a width of 4 gives Left 14 and Right
    // 10.
    if (MirrorX) std::swap(dest.Left, dest.Right);
    if (MirrorY) std::swap(dest.Top, dest.Bottom);
    TRect source = Frame.StripRect();
    // The mask has to go first. ANDing it clears the ground where the mask is black and keeps it
    // where the mask is white. ORing the picture then fills the cleared part, and its black pixels
    // leave the rest as it is. The canvas keeps the last copy mode set here.
    if (Transparent) {
        Canvas.SetCopyMode(SRCAND);
        Canvas.CopyRect(dest, Frame.MaskBitmap().Canvas(), source);
    }
    Canvas.SetCopyMode(Transparent ? SRCPAINT : SRCCOPY);
    Canvas.CopyRect(dest, Frame.StripCanvas(), source);
}

} // namespace tav::test
