/*
 * Checks reading and writing of BMP files: headers, palettes, run-length data, padding, and the
 * refusal of broken or oversized pictures. Input comes from fixture files or from a TBmpSpec that
 * MakeBmp turns into bytes; Load and Save pass those bytes through memory streams, and the results
 * are compared as text, pixels or whole files. A test for one fault changes a valid spec in one
 * respect, so the fault under test is what gets the picture refused.
 */
#include "BmpBuilder.h"
#include "TextPictures.h"
#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/graphics/Canvas.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace tav {
namespace {

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// vector, not an error.
std::vector<std::uint8_t> FixtureBytes(const std::string& Name) {
    std::ifstream file(TAVISTEL_SOURCE_DIR "/tests/platform/graphics/fixtures/" + Name,
                       std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// An empty vector is accepted input and leaves the bitmap empty.
void Load(TBitmap& Bitmap, const std::vector<std::uint8_t>& Bytes) {
    TReadOnlyMemoryStream stream(Bytes.data(), Bytes.size());
    Bitmap.LoadFromStream(stream);
}

std::vector<std::uint8_t> Save(const TBitmap& Bitmap) {
    TMemoryStream stream;
    Bitmap.SaveToStream(stream);
    return stream.Bytes();
}

// Returns the pixel as 0x00RRGGBB. X is a plain index into the row, with no range check here.
std::uint32_t Pixel(const TBitmap& Bitmap, int X, int Y) {
    return Bitmap.PixelRow(Y)[X];
}

// The fixtures' picture: colour number (3x + 5y) mod n, see fixtures/make_fixtures.sh.
std::uint32_t FixtureColor(int X, int Y, int N) {
    // For X = 2, Y = 1 and N = 6 the colour number is 11 mod 6 = 5. That gives red 282 mod 256 =
    // 26, green 488 mod 256 = 232 and blue 256 mod 256 = 0, so 0x1AE800.
    std::uint32_t i = static_cast<std::uint32_t>((3 * X + 5 * Y) % N);
    return ((i * 53 + 17) % 256) << 16 | ((i * 97 + 3) % 256) << 8 | (i * 31 + 101) % 256;
}

TEST(BmpFile, ReadsWhatImageMagickWrites) {
    struct Case {
        const char* file;
        int colors;
        TPixelFormat format;
    } cases[] = {
        {"pal8.bmp", 20, pf8bit},   {"rle8.bmp", 20, pf8bit},    {"pal4.bmp", 6, pf4bit},
        {"core4.bmp", 6, pf4bit},   {"core24.bmp", 20, pf24bit}, {"v5-24.bmp", 20, pf24bit},
        {"v5-32.bmp", 20, pf32bit},
    };
    for (const Case& c : cases) {
        TBitmap b;
        b.LoadFromFile(TAVISTEL_SOURCE_DIR "/tests/platform/graphics/fixtures/" +
                       std::string(c.file));
        ASSERT_EQ(b.Width(), 13) << c.file;
        ASSERT_EQ(b.Height(), 7) << c.file;
        EXPECT_FALSE(b.Monochrome());
        EXPECT_EQ(b.PixelFormat(), c.format) << c.file;
        // Wrong pixels are counted so that a bad file fails once with its name, not up to 91
        // times.
        int wrong = 0;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x) wrong += Pixel(b, x, y) != FixtureColor(x, y, c.colors);
        EXPECT_EQ(wrong, 0) << c.file;
    }

    TBitmap mono;
    Load(mono, FixtureBytes("mono.bmp"));
    ASSERT_TRUE(mono.Monochrome());
    // Pixel (1, 2) is set, for example, as 1 + 2 is divisible by 3.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            EXPECT_EQ(mono.Image().Bit(x, y), (x * x + y) % 3 == 0) << x << "," << y;
}

TEST(BmpFile, UnchangedPicturesWriteBackByteForByte) {
    // ImageMagick's 8-bit palette repeats black 236 times; its 4-bit one has unused entries.
    for (const char* file : {"pal8.bmp", "pal4.bmp", "mono.bmp"}) {
        TBitmap b;
        Load(b, FixtureBytes(file));
        EXPECT_EQ(Save(b), FixtureBytes(file)) << file;
    }
    // A two-colour palette other than black and white stays a colour picture.
    TBmpSpec spec;
    spec.Width = 3;
    spec.Height = 2;
    spec.Bits = 1;
    // White is entry 0 here, the reverse of a monochrome bitmap, where 1 stands for white. The
    // first stored row, 0xA0, starts with the bits 101 and is the bottom row: black, white, black.
    spec.Palette = {0xFFFFFF, 0x000000};
    spec.Pixels = {0xA0, 0, 0, 0, 0x40, 0, 0, 0};
    std::vector<std::uint8_t> file = MakeBmp(spec);
    TBitmap b;
    Load(b, file);
    EXPECT_FALSE(b.Monochrome());
    EXPECT_EQ(b.PixelFormat(), pf1bit);
    EXPECT_EQ(Text(b), (TTextPicture{"W.W", ".W."}));
    EXPECT_EQ(Save(b), file);
}

TEST(BmpFile, TrueColourRoundTrips) {
    for (TPixelFormat format : {pf24bit, pf32bit}) {
        TBitmap b, back;
        Paint(b, {"RGBYC", "nMgW."});
        b.SetPixelFormat(format);
        std::vector<std::uint8_t> bytes = Save(b);
        Load(back, bytes);
        EXPECT_EQ(back.PixelFormat(), format);
        EXPECT_EQ(Text(back), Text(b));
        // A second save must equal the first, which also covers header fields that Text cannot
        // show.
        EXPECT_EQ(Save(back), bytes);
    }
}

TEST(BmpFile, WritesAnInfoHeaderAndBottomUpPaddedRows) {
    TBitmap b;
    Paint(b, {"RGB", "W.Y"});
    b.SetPixelFormat(pf24bit);
    // Three pixels of 3 bytes make 9, padded to 12 per row. Two rows take 24 bytes, and with 54
    // bytes of headers the file is 78 long.
    std::vector<std::uint8_t> expected = {
        'B', 'M', 78,  0, 0,   0, 0,   0,   0,   0, 54, 0, 0, 0, // file header
        40,  0,   0,   0, 3,   0, 0,   0,   2,   0, 0,  0, 1, 0,
        24,  0, // size, width, height, planes, bits
        0,   0,   0,   0, 24,  0, 0,   0,   0,   0, 0,  0, 0, 0,
        0,   0,                                            // compression, image size, dpi
        0,   0,   0,   0, 0,   0, 0,   0,                  // colours used and important
        255, 255, 255, 0, 0,   0, 0,   255, 255, 0, 0,  0, // bottom row: W . Y, padding
        0,   0,   255, 0, 255, 0, 255, 0,   0,   0, 0,  0, // top row: R G B, padding
    };
    EXPECT_EQ(Save(b), expected);
}

TEST(BmpFile, ChangedPixelsFindTheirPaletteEntryExactMatchFirst) {
    TBmpSpec spec;
    spec.Width = 4;
    spec.Height = 1;
    spec.Bits = 8;
    spec.ColorsUsed = 4;
    spec.Palette = {0x000000, 0xFF0000, 0xFF0000, 0x0000FF}; // red twice
    // The first two pixels look the same but use different red entries, so saving has to remember
    // the stored index and cannot look it up by colour alone.
    spec.Pixels = {2, 1, 3, 0};
    TBitmap b;
    Load(b, MakeBmp(spec));
    EXPECT_EQ(Text(b), TTextPicture{"RRB."});
    b.Canvas().SetPixel(2, 0, clRed);      // exact: the first red entry
    // The low byte of this colour value is red: 0xF0 red, 0x0F green and no blue, closest to the
    // palette's red.
    b.Canvas().SetPixel(3, 0, 0x00000FF0); // nearest: red (0xF00F00 as RGB)
    std::vector<std::uint8_t> bytes = Save(b);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 4, bytes.end()),
              (std::vector<std::uint8_t>{2, 1, 1, 1})); // pixel 0 keeps its own entry

    b.SetSize(5, 1); // stored indices no longer line up: every pixel maps afresh
    bytes = Save(b);
    // The row of five indices is padded to eight bytes, so the last three are left out. Red now
    // maps to entry 1 throughout, even for pixel 0, which had entry 2; the new black pixel maps to
    // 0.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 8, bytes.end() - 3),
              (std::vector<std::uint8_t>{1, 1, 1, 1, 0}));
}

TEST(BmpFile, PaletteIndicesAreExactUntilAPixelMayChange) {
    TBmpSpec spec;
    spec.Width = 3;
    spec.Height = 2;
    spec.Bits = 8;
    spec.ColorsUsed = 3;
    spec.Palette = {0x000000, 0xFF0000, 0x0000FF};
    spec.Pixels = {2, 1, 0, 0, 0, 2, 9, 0}; // bottom row first; index 9 lies past the palette
    TBitmap a;
    Load(a, MakeBmp(spec));
    ASSERT_NE(a.ExactIndices(), nullptr);
    // The indices come top row first and without padding. Index 9 is kept as it was read, although
    // its pixel shows as black.
    EXPECT_EQ(*a.ExactIndices(), (TIndexVector{0, 2, 9, 2, 1, 0}));
    EXPECT_EQ(Text(a), (TTextPicture{".B.", "BR."}));

    TBitmap b;
    b.Assign(&a);
    // Asking for the row is enough, even if nothing is written through it. Only a loses its
    // indices; b, which shared them, keeps its own.
    a.MutablePixelRow(0); // may write: the indices no longer vouch for the pixels
    EXPECT_EQ(a.ExactIndices(), nullptr);
    EXPECT_NE(b.ExactIndices(), nullptr);
    b.Canvas().SetPixel(0, 0, clRed);
    EXPECT_EQ(b.ExactIndices(), nullptr);

    spec.Bits = 24; // true colour has no indices
    spec.ColorsUsed = 0;
    spec.Palette.clear();
    // Three pixels of 3 bytes are padded to 12 bytes per row.
    spec.Pixels.assign(2 * 12, 0);
    Load(a, MakeBmp(spec));
    EXPECT_EQ(a.ExactIndices(), nullptr);
}

TEST(BmpFile, TopDownRowsAndCoreHeaders) {
    TBmpSpec spec;
    spec.Width = 2;
    // With a negative height the first stored row is the top one. Pixel bytes run blue, green,
    // red, so 0, 0, 255 is red.
    spec.Height = -2;
    spec.Bits = 24;
    spec.Pixels = {0, 0, 255, 0, 255, 0, 0, 0, /* R G */ 255, 0, 0, 255, 255, 255, 0, 0};
    TBitmap b;
    Load(b, MakeBmp(spec));
    EXPECT_EQ(Text(b), (TTextPicture{"RG", "BW"}));

    spec.HeaderSize = 12;
    spec.Height = 2;
    spec.Bits = 8;
    // A core header has no field for the number of colours, so an 8-bit picture needs the full
    // table of 256 entries.
    spec.Palette.assign(256, 0x000000);
    spec.Palette[7] = 0xFFFF00;
    spec.Pixels = {7, 0, 0, 0, 0, 7, 0, 0};
    Load(b, MakeBmp(spec));
    EXPECT_EQ(Text(b), (TTextPicture{".Y", "Y."}));
}

TEST(BmpFile, RunLengthEncodedPixels) {
    // In the first case, 3, 1 paints three red pixels, and 0, 3 introduces three literal ones
    // (blue, yellow, red) followed by a padding byte that keeps the data at an even length. 0, 0
    // ends the row. 0, 2, 1, 1 moves one right and one up, from (0, 1) to (1, 2) counted from the
    // bottom, where 2, 2 paints two blue pixels. Skipped pixels stay black.
    struct Case {
        const char* what;
        std::uint16_t bits;
        std::uint32_t compression;
        // In the 4-bit case 5, 0x12 alternates entries 1 and 2 over five pixels, and 0x34, 0x30
        // holds the literal pixels 3, 4, 3 with an unused last half byte. The last case asks for
        // eight pixels in a row of six: the surplus is dropped, the next run does not wrap into
        // the row above, and the lacking end code is tolerated.
        std::vector<std::uint8_t> data;
        // Top row first, whereas the data starts with the bottom row.
        TTextPicture expected;
    } cases[] = {
        {"RLE8 runs, absolute run with padding, end of line, delta, end of bitmap",
         8,
         1,
         {3, 1, 0, 3, 2, 3, 1, 0, /* row 0 */ 0, 0, /* row 1 */ 0, 2, 1, 1, 2, 2, 0, 1},
         {".BB...", "......", "RRRBYR"}},
        {"RLE4 alternating runs and absolute pixels",
         4,
         2,
         {5, 0x12, 0, 0, 0, 3, 0x34, 0x30, 0, 1},
         {"......", "YGY...", "RBRBR."}},
        {"data that ends early and runs past the row end",
         8,
         1,
         {8, 3, 2, 1},
         {"......", "......", "YYYYYY"}},
    };
    for (const Case& c : cases) {
        TBmpSpec spec;
        spec.Width = 6;
        spec.Height = 3;
        spec.Bits = c.bits;
        spec.Compression = c.compression;
        spec.Palette = {0x000000, 0xFF0000, 0x0000FF, 0xFFFF00, 0x00FF00};
        spec.ColorsUsed = 5;
        spec.Pixels = c.data;
        TBitmap b;
        Load(b, MakeBmp(spec));
        EXPECT_EQ(Text(b), c.expected) << c.what;
        EXPECT_EQ(b.PixelFormat(), c.bits == 8 ? pf8bit : pf4bit) << c.what;
    }
}

TEST(BmpFile, PixelsStartAtTheOffsetWhenItLiesPastTheColourTable) {
    TBmpSpec spec;
    spec.Width = 1;
    spec.Height = 1;
    spec.Bits = 8;
    spec.ColorsUsed = 3;
    spec.Palette = {0x000000, 0xFF0000, 0x00FF00};
    // The colour table ends at 14 + 40 + 3 * 4 = 66 and the pixels start at 70. Index 1 in the gap
    // is red and index 2 in the pixels is green, so the colour read tells which of the two places
    // was used. Offsets 0, 60 and 5000 all fall back to 66.
    spec.Gap = {1, 1, 1, 1};
    spec.Pixels = {2, 0, 0, 0};
    struct Case {
        const char* what;
        std::optional<std::uint32_t> offset;
        const char* expected;
    } cases[] = {
        {"offset past the gap", std::nullopt, "G"},
        {"offset 0: pixels follow the table", 0u, "R"},
        {"offset inside the table", 60u, "R"},
        {"offset beyond the file", 5000u, "R"},
    };
    for (const Case& c : cases) {
        spec.PixelOffset = c.offset;
        TBitmap b;
        Load(b, MakeBmp(spec));
        EXPECT_EQ(Text(b), TTextPicture{c.expected}) << c.what;
    }
}

// The starting point for the refusal tests. Three 1-byte pixels are padded to 4, so two rows need
// exactly the 8 bytes given, and dropping one makes the data too short.
TBmpSpec Valid8Bit() {
    TBmpSpec spec;
    spec.Width = 3;
    spec.Height = 2;
    spec.Bits = 8;
    spec.Palette = {0x000000, 0xFFFFFF};
    spec.ColorsUsed = 2;
    spec.Pixels.assign(8, 1);
    return spec;
}

TEST(BmpFile, RefusesInvalidPictures) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas cannot capture; each works on a fresh copy of
        // the valid spec.
        void (*change)(TBmpSpec&);
    } cases[] = {
        {"unknown header size", [](TBmpSpec& s) { s.HeaderSize = 64; }},
        {"width 0", [](TBmpSpec& s) { s.Width = 0; }},
        {"negative width", [](TBmpSpec& s) { s.Width = -3; }},
        {"height 0", [](TBmpSpec& s) { s.Height = 0; }},
        {"16 bits per pixel", [](TBmpSpec& s) { s.Bits = 16; }},
        {"3 bits per pixel", [](TBmpSpec& s) { s.Bits = 3; }},
        {"more colours than the depth has",
         [](TBmpSpec& s) {
             s.Bits = 1;
             // One bit per pixel allows two colours.
             s.ColorsUsed = 3;
         }},
        {"colour table past the end", [](TBmpSpec& s) { s.ColorsUsed = 200; }},
        {"RLE8 on 4 bits",
         [](TBmpSpec& s) {
             s.Compression = 1;
             s.Bits = 4;
         }},
        {"top-down RLE",
         [](TBmpSpec& s) {
             s.Compression = 1;
             // Run-length data is defined for bottom-up pictures only.
             s.Height = -2;
         }},
        {"JPEG inside", [](TBmpSpec& s) { s.Compression = 4; }},
        {"bit fields on 8 bits", [](TBmpSpec& s) { s.Compression = 3; }},
        {"bit fields with a gap",
         [](TBmpSpec& s) {
             s.Bits = 32;
             s.Palette.clear();
             s.ColorsUsed = 0;
             s.Compression = 3;
             // The first mask has bits 20 to 23 and 12 to 15 set with zeros between, so it is not
             // one run of bits.
             s.Masks = {0xF0F000, 0xFF00, 0xFF};
             // Six pixels of 4 bytes, so that the masks are at fault and not the amount of data.
             s.Pixels.assign(24, 0);
         }},
        {"one pixel byte short", [](TBmpSpec& s) { s.Pixels.pop_back(); }},
        {"huge picture, few bytes",
         [](TBmpSpec& s) {
             s.Width = 100000;
             s.Height = -100000;
         }},
        {"huge RLE picture, few bytes",
         [](TBmpSpec& s) {
             s.Compression = 1;
             s.Width = 30000;
             // These 900 million pixels are above the pixel budget too, yet the message expected
             // below is the one for an invalid picture: the check against the few data bytes has
             // to come before the budget check.
             s.Height = 30000;
         }},
        // The rows' size times their number passes 64 bits: 118 bytes that claim 2^62 pixels.
        {"largest sides at 24 bits",
         [](TBmpSpec& s) {
             s.Width = s.Height = 0x7FFFFFFF;
             s.Bits = 24;
             s.Palette.clear();
             s.ColorsUsed = 0;
             s.Pixels.assign(64, 0xAA);
         }},
        {"largest sides at 32 bits, top-down",
         [](TBmpSpec& s) {
             s.Width = 0x7FFFFFFF;
             // Nearly 2^62 pixels of 4 bytes come to just under 2^64 bytes, beyond a signed 64-bit
             // number.
             s.Height = -0x7FFFFFFF;
             s.Bits = 32;
             s.Palette.clear();
             s.ColorsUsed = 0;
             s.Pixels.assign(64, 0xAA);
         }},
        {"largest sides at 1 bit, pixel offset at the end",
         [](TBmpSpec& s) {
             s.Width = s.Height = 0x7FFFFFFF;
             s.Bits = 1;
             // The largest 32-bit offset, on top of rows that claim 2^28 bytes each.
             s.PixelOffset = 0xFFFFFFFF;
         }},
    };
    for (const Case& c : cases) {
        TBmpSpec spec = Valid8Bit();
        c.change(spec);
        TBitmap b;
        // Gives the bitmap known contents, so that a read that fails halfway would show.
        Paint(b, {"R"});
        try {
            Load(b, MakeBmp(spec));
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), "Bitmap image is not valid") << c.what;
        }
        EXPECT_EQ(Text(b), TTextPicture{"R"}) << c.what; // a failed read changes nothing
    }
    TBitmap b;
    // The unchanged spec has to load, or the refusals above would prove nothing.
    EXPECT_NO_THROW(Load(b, MakeBmp(Valid8Bit())));
    // A file that starts as no bitmap does is not taken for a broken one.
    TBmpSpec notBm = Valid8Bit();
    notBm.Type[1] = 'A';
    try {
        Load(b, MakeBmp(notBm));
        ADD_FAILURE() << "not BM was accepted";
    } catch (const EInvalidGraphic& e) {
        // A wrong signature has a message of its own, unlike the faults found after a valid "BM".
        EXPECT_EQ(e.Message(), "neither a BMP nor a PNG picture");
    }
}

TEST(BmpFile, PicturesAboveThePixelBudgetAreRefusedBeforeAnyAllocation) {
    // 2 MB of run-length data may paint 16000 x 16000 pixels: 1.25 GB of pixels and indices.
    TBmpSpec spec;
    spec.Width = spec.Height = 16000;
    spec.Bits = 8;
    spec.Compression = 1;
    spec.Palette = {0x000000, 0xFFFFFF};
    spec.ColorsUsed = 2;
    // Each pair is an end-of-line code, so this makes 2,000,000 bytes that paint nothing. The
    // amount matters: with too few bytes the picture would be refused as invalid and the budget
    // never reached.
    for (int row = 0; row < 1000000; ++row) spec.Pixels.insert(spec.Pixels.end(), {0, 0});
    TBitmap b;
    try {
        Load(b, MakeBmp(spec));
        FAIL() << "a picture of 256 million pixels was read";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(),
                  "Bitmap image is too large: 16000 x 16000 pixels, more than 67108864");
    }
    EXPECT_TRUE(b.Empty());

    struct Case {
        // 64 bits wide, so that a side one above the budget and the product of the two largest
        // sides can be held.
        std::int64_t width, height;
        bool fits;
    } cases[] = {
        {8192, 8192, true},
        {8193, 8192, false},
        {1, kMaxPicturePixels, true},
        {kMaxPicturePixels + 1, 1, false},
        {0x7FFFFFFF, 0x7FFFFFFF, false},
        {0, 0, true},
    };
    for (const Case& c : cases) {
        // The limit itself still fits: 8192 x 8192 is exactly 67108864, and one more column makes
        // 67117056. The one-pixel-wide case shows that the product counts, not the length of a
        // side.
        if (c.fits)
            EXPECT_NO_THROW(CheckPictureBudget(c.width, c.height)) << c.width << "x" << c.height;
        else
            EXPECT_THROW(CheckPictureBudget(c.width, c.height), EInvalidGraphic)
                << c.width << "x" << c.height;
    }
}

TEST(BmpFile, FilesCutShortInTheirHeadersFailToRead) {
    std::vector<std::uint8_t> file = MakeBmp(Valid8Bit());
    // The lengths end inside the signature, one byte before the end of the 14-byte file header,
    // inside the info header, and one byte before its end at 54. Running out of bytes here is a
    // read error, not an invalid picture.
    for (std::size_t length : {1u, 13u, 20u, 53u}) {
        TBitmap b;
        try {
            Load(b, std::vector<std::uint8_t>(file.begin(), file.begin() + length));
            ADD_FAILURE() << length << " bytes were accepted";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), "Stream read error");
        }
    }
}

TEST(BmpFile, DataPropertyIsALengthAndAFile) {
    TBitmap b;
    Paint(b, {"RG"});
    TMemoryStream stream;
    b.WriteData(stream);
    std::vector<std::uint8_t> file = Save(b);
    ASSERT_EQ(stream.Bytes().size(), 4 + file.size());
    // Compares just the lowest byte of the length, which is enough while this two-pixel file stays
    // below 256 bytes.
    EXPECT_EQ(stream.Bytes()[0], file.size());
    EXPECT_TRUE(std::equal(file.begin(), file.end(), stream.Bytes().begin() + 4));

    TBitmap empty;
    // Appended behind the first record, so the stream now holds two pictures in a row.
    empty.WriteData(stream);
    stream.WriteLE<std::uint16_t>(0xBEEF); // whatever follows in the form
    stream.SetPosition(0);
    TBitmap back;
    back.ReadData(stream);
    EXPECT_EQ(Text(back), TTextPicture{"RG"});
    // The bitmap still holds "RG" here, so an empty record has to clear it and not just leave it
    // as it is.
    back.ReadData(stream);
    EXPECT_TRUE(back.Empty());
    // The marker comes out whole only if each ReadData took exactly its own record from the
    // stream.
    EXPECT_EQ(stream.ReadLE<std::uint16_t>(), 0xBEEF);

    EXPECT_TRUE(Save(empty).empty());
    // No bytes at all mean an empty picture, whereas a single byte is a read error.
    Load(back, {});
    EXPECT_TRUE(back.Empty());
}

TEST(BmpFile, DataLongerThanItsStreamFailsToRead) {
    std::vector<std::uint8_t> file = MakeBmp(Valid8Bit());
    struct Case {
        const char* what;
        // The length written in front of the file, which may disagree with the bytes that follow.
        // With 20 the whole file is present, yet reading has to stop at the stated length and fail
        // inside the header.
        std::uint32_t length;
        std::size_t present;
    } cases[] = {
        {"length beyond the stream", 1000000, file.size()},
        {"length that cuts the header", 20, file.size()},
    };
    for (const Case& c : cases) {
        TMemoryStream stream;
        stream.WriteLE(c.length);
        stream.WriteBuffer(file.data(), static_cast<std::int64_t>(c.present));
        stream.SetPosition(0);
        TBitmap b;
        EXPECT_THROW(b.ReadData(stream), EReadError) << c.what;
    }
}

} // namespace
} // namespace tav
