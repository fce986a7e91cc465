// PNG files for tests, written chunk by chunk with their checksums, and pictures read from them.
#pragma once

#include "tavistel/platform/classes/Streams.h"
#include "tavistel/platform/graphics/Bitmap.h"

#include <cstdint>
#include <memory>
#include <vector>
#include <zlib.h>

namespace tav::test {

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

// An 8-bit RGBA PNG of Width x Height from 0xAARRGGBB words, row after row.
inline std::vector<std::uint8_t> RgbaPng(int Width, int Height,
                                         const std::vector<std::uint32_t>& Pixels) {
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < Height; ++y) {
        rows.push_back(0);
        for (int x = 0; x < Width; ++x) {
            const std::uint32_t p = Pixels[static_cast<std::size_t>(y * Width + x)];
            rows.insert(rows.end(),
                        {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                         static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
        }
    }
    return TPngBuilder(static_cast<std::uint32_t>(Width), static_cast<std::uint32_t>(Height), 8, 6)
        .WithRows(rows);
}

// The picture that a bitmap loads from File.
inline std::unique_ptr<TBitmap> LoadedPicture(const std::vector<std::uint8_t>& File) {
    auto picture = std::make_unique<TBitmap>();
    TReadOnlyMemoryStream stream(File.data(), File.size());
    picture->LoadFromStream(stream);
    return picture;
}

} // namespace tav::test
