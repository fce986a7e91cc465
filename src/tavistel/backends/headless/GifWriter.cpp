/*
 * Turns a series of screen pictures into a looping animated GIF through giflib. AddFrame holds one
 * picture back until a different one arrives, because a GIF frame carries its delay ahead of its
 * pixels; Flush then works out that delay and has WriteFrame write the changed rectangle. Begin
 * opens the file at the first flush, so the GIF's size and global table come from the first
 * picture. Write errors gather in failed_ and show only in the result of Finish, which must follow
 * the last frame: the destructor closes the file but does not write the held picture.
 */
#include "tavistel/backends/headless/GifWriter.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <gif_lib.h>
#include <optional>
#include <unistd.h>
#include <unordered_map>

namespace tav {

namespace {

constexpr std::size_t kMaxColours = 256;
constexpr std::uint32_t kMaxDelayCs = 0xFFFF;
constexpr int kKeepInPlace = 1; // disposal: the next frame draws over this one

std::uint8_t Red(std::uint32_t pixel) {
    return static_cast<std::uint8_t>(pixel >> 16);
}
std::uint8_t Green(std::uint32_t pixel) {
    return static_cast<std::uint8_t>(pixel >> 8);
}
std::uint8_t Blue(std::uint32_t pixel) {
    return static_cast<std::uint8_t>(pixel);
}

// The sizes are compared first, which keeps the row comparison within both buffers. Whole 32-bit
// values count, the top byte included.
bool SamePixels(const PixelBuffer& a, const PixelBuffer& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    const ConstPixelView va = a.View();
    const ConstPixelView vb = b.View();
    const std::size_t rowBytes = static_cast<std::size_t>(a.Width()) * sizeof(std::uint32_t);
    for (std::int32_t y = 0; y < a.Height(); ++y)
        if (std::memcmp(va.Row(y), vb.Row(y), rowBytes) != 0) return false;
    return true;
}

// The smallest rectangle that holds every pixel where the two pictures differ.
TRect Difference(const PixelBuffer& before, const PixelBuffer& after) {
    // Starts inside out, so that the first differing pixel sets all four sides. Right and Bottom
    // are exclusive: a single difference at (5, 7) gives 5, 7, 6, 8.
    TRect area{after.Width(), after.Height(), 0, 0};
    for (std::int32_t y = 0; y < after.Height(); ++y)
        for (std::int32_t x = 0; x < after.Width(); ++x)
            if (before.At(x, y) != after.At(x, y)) {
                area.Left = std::min(area.Left, x);
                area.Right = std::max(area.Right, x + 1);
                area.Top = std::min(area.Top, y);
                area.Bottom = std::max(area.Bottom, y + 1);
            }
    return area;
}

// The distinct colours of the pixels of `area` that `wanted` picks, or nullopt beyond `limit`.
template <typename Wanted>
std::optional<std::vector<std::uint32_t>>
DistinctColours(const PixelBuffer& pixels, const TRect& area, std::size_t limit, Wanted wanted) {
    std::unordered_map<std::uint32_t, bool> seen;
    std::vector<std::uint32_t> colours;
    for (std::int32_t y = area.Top; y < area.Bottom; ++y)
        for (std::int32_t x = area.Left; x < area.Right; ++x) {
            if (!wanted(x, y)) continue;
            const std::uint32_t pixel = pixels.At(x, y);
            if (seen.emplace(pixel, true).second) {
                // Tested before adding, so exactly `limit` colours still fit and one more gives
                // nullopt.
                if (colours.size() == limit) return std::nullopt;
                colours.push_back(pixel);
            }
        }
    // Sorted, so that the table depends on which colours occur and not on where they were met.
    std::sort(colours.begin(), colours.end());
    return colours;
}

} // namespace

// A colour table: exact colours with an optional transparent entry after them, or the fixed
// 3-3-2 table that every colour maps into.
struct GifWriter::Table {
    std::vector<std::uint32_t> Colours;
    std::unordered_map<std::uint32_t, std::uint8_t> Index;
    std::optional<std::uint8_t> Transparent;
    bool Quantized = false;

    static Table Exact(std::vector<std::uint32_t> colours, bool withTransparent) {
        Table table;
        table.Colours = std::move(colours);
        for (std::size_t i = 0; i < table.Colours.size(); ++i)
            table.Index[table.Colours[i]] = static_cast<std::uint8_t>(i);
        // A table of 256 colours has no index left, so Transparent stays empty. The added entry is
        // kept out of Index, so no real black pixel is mapped to it: with 10 colours, 0 to 9 are
        // real and 10 is transparent.
        if (withTransparent && table.Colours.size() < kMaxColours) {
            table.Transparent = static_cast<std::uint8_t>(table.Colours.size());
            table.Colours.push_back(0);
        }
        return table;
    }
    static Table ThreeThreeTwo() {
        Table table;
        table.Quantized = true;
        for (std::uint32_t i = 0; i < kMaxColours; ++i) {
            // Spreads each field over 0 to 255: a red of 5 out of 7 becomes 5 * 255 / 7 = 182.
            const std::uint32_t r = (i >> 5) * 255 / 7;
            const std::uint32_t g = ((i >> 2) & 7) * 255 / 7;
            const std::uint32_t b = (i & 3) * 255 / 3;
            table.Colours.push_back(r << 16 | g << 8 | b);
        }
        return table;
    }

    // Uses the bit layout of ThreeThreeTwo: 0x00FF8040 has red 7, green 4 and blue 1, so its index
    // is 224 + 16 + 1 = 241. An exact table throws for a colour it lacks, so a table must pass
    // Holds, or be built from the colours in question, before this is called.
    std::uint8_t Of(std::uint32_t pixel) const {
        if (Quantized)
            return static_cast<std::uint8_t>((Red(pixel) >> 5) << 5 | (Green(pixel) >> 5) << 2 |
                                             Blue(pixel) >> 6);
        return Index.at(pixel);
    }
    bool Holds(const std::vector<std::uint32_t>& colours) const {
        return Quantized || std::all_of(colours.begin(), colours.end(),
                                        [this](std::uint32_t c) { return Index.count(c) != 0; });
    }

    // giflib's form, padded to a power of two; the caller frees it.
    ColorMapObject* MakeMap() const {
        // A GIF colour table has a power of two entries, at least 2. Three colours give a table of
        // 4, its last entry black filler.
        int size = 2;
        while (static_cast<std::size_t>(size) < Colours.size()) size *= 2;
        std::vector<GifColorType> entries(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
        for (std::size_t i = 0; i < Colours.size(); ++i)
            entries[i] = GifColorType{Red(Colours[i]), Green(Colours[i]), Blue(Colours[i])};
        return GifMakeMapObject(size, entries.data());
    }
};

// A rate of 0 becomes 1, because CentisecondsAt divides by it.
GifWriter::GifWriter(std::string path, std::uint32_t framesPerSecond)
    : path_(std::move(path)), framesPerSecond_(framesPerSecond == 0 ? 1 : framesPerSecond) {}

GifWriter::~GifWriter() {
    Close();
}

void GifWriter::ReleaseFrameTable() {
    // giflib keeps a copy of a frame's own colour table, and forgets it without freeing it at
    // the next frame without one and on closing.
    if (gif_->Image.ColorMap != nullptr) {
        GifFreeMapObject(gif_->Image.ColorMap);
        gif_->Image.ColorMap = nullptr;
    }
}

// Clears gif_ whatever the result, so the destructor's call after Finish finds nothing left to
// close.
bool GifWriter::Close() {
    if (gif_ == nullptr) return false;
    ReleaseFrameTable();
    int error = 0;
    const bool closed = EGifCloseFile(gif_, &error) == GIF_OK;
    gif_ = nullptr;
    return closed;
}

// An equal picture only raises the count. For A, A, B the third call flushes A as lasting from
// frame 0 to frame 2, and B begins at 2.
void GifWriter::AddFrame(const PixelBuffer& screen) {
    if (hasPending_ && SamePixels(screen, pending_)) {
        ++frames_;
        return;
    }
    if (hasPending_) Flush(frames_);
    pending_ = screen;
    hasPending_ = true;
    pendingStart_ = frames_;
    ++frames_;
}

// Close stands first in the condition so that the file is closed after a failed write too. Without
// a single frame no file was opened, and the result is false.
bool GifWriter::Finish() {
    if (hasPending_) Flush(frames_);
    hasPending_ = false;
    return Close() && !failed_;
}

// Rounds the time since the start, not the length of one frame, so that rounding errors do not add
// up. At 30 frames a second, frames 1, 2 and 3 begin at 3, 7 and 10, which gives delays of 3, 4
// and 3.
std::uint32_t GifWriter::CentisecondsAt(std::uint64_t frame) const {
    return static_cast<std::uint32_t>((frame * 100 + framesPerSecond_ / 2) / framesPerSecond_);
}

void GifWriter::Flush(std::uint64_t endFrame) {
    // The delay field has 16 bits, so a picture that stands longer than 65535 centiseconds, about
    // 11 minutes, is cut to that.
    const std::uint32_t delay =
        std::min(CentisecondsAt(endFrame) - CentisecondsAt(pendingStart_), kMaxDelayCs);
    // Begin sets global_ even when the file cannot be opened, so opening is tried once and later
    // frames are dropped.
    const bool first = !global_;
    if (first) Begin();
    if (gif_ != nullptr)
        WriteFrame(first ? TRect{0, 0, pending_.Width(), pending_.Height()}
                         : Difference(shown_, pending_),
                   delay);
    shown_ = pending_;
}

void GifWriter::Begin() {
    const TRect whole{0, 0, pending_.Width(), pending_.Height()};
    const auto colours = DistinctColours(pending_, whole, kMaxColours,
                                         [](std::int32_t, std::int32_t) { return true; });
    global_ =
        std::make_unique<Table>(colours ? Table::Exact(*colours, true) : Table::ThreeThreeTwo());
    // Opened here rather than by giflib, which would make the file readable by its owner only.
    const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int error = 0;
    gif_ = file < 0 ? nullptr : EGifOpenFileHandle(file, &error);
    if (gif_ == nullptr) {
        // Once giflib has taken the descriptor, EGifCloseFile closes it; only after a failure is
        // that left to this code.
        if (file >= 0) close(file);
        failed_ = true;
        return;
    }
    EGifSetGifVersion(gif_, true);
    ColorMapObject* map = global_->MakeMap();
    if (EGifPutScreenDesc(gif_, pending_.Width(), pending_.Height(), 8, 0, map) != GIF_OK)
        failed_ = true;
    GifFreeMapObject(map);
    // Play for ever.
    static const char kApplication[] = "NETSCAPE2.0";
    static const std::uint8_t kLoop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif_, 11, kApplication) != GIF_OK ||
        EGifPutExtensionBlock(gif_, 3, kLoop) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK)
        failed_ = true;
}

void GifWriter::WriteFrame(const TRect& area, std::uint32_t delayCs) {
    // Before the first frame shown_ has no picture yet. When its size differs from the pending
    // one, every pixel counts as changed and shown_ is not read.
    const bool first = shown_.Width() != pending_.Width() || shown_.Height() != pending_.Height();
    auto changed = [this, first](std::int32_t x, std::int32_t y) {
        return first || shown_.At(x, y) != pending_.At(x, y);
    };
    auto every = [](std::int32_t, std::int32_t) { return true; };

    // A table with a transparent entry needs only the changed pixels' colours; one without
    // needs every colour of the area.
    const auto changedColours = DistinctColours(pending_, area, kMaxColours, changed);
    // The outer optional tells whether the colours have been counted, the inner one whether they
    // fitted. The count is put off because a table with a transparent entry does not need it.
    std::optional<std::optional<std::vector<std::uint32_t>>> allColours;
    auto everyColour = [&]() -> const std::optional<std::vector<std::uint32_t>>& {
        if (!allColours) allColours = DistinctColours(pending_, area, kMaxColours, every);
        return *allColours;
    };
    auto fits = [&](const Table& table) {
        if (table.Quantized) return true;
        if (table.Transparent) return changedColours && table.Holds(*changedColours);
        return everyColour() && table.Holds(*everyColour());
    };
    std::optional<Table> local;
    if (!fits(*global_)) {
        // Up to 255 changed colours leave room for the transparent entry. With 256 there is none,
        // so unchanged pixels must be written in their own colours and the whole area has to fit;
        // if it does not, the 3-3-2 table takes over.
        if (changedColours && changedColours->size() < kMaxColours)
            local = Table::Exact(*changedColours, true);
        else if (everyColour())
            local = Table::Exact(*everyColour(), false);
        else
            local = Table::ThreeThreeTwo();
    }
    const Table& table = local ? *local : *global_;

    // The disposal sits above the two lowest bits and the transparency flag in bit 0. The delay
    // goes low byte first: 300 becomes 0x2C, 0x01.
    std::uint8_t control[4] = {static_cast<std::uint8_t>(kKeepInPlace << 2),
                               static_cast<std::uint8_t>(delayCs & 0xFF),
                               static_cast<std::uint8_t>(delayCs >> 8), 0};
    if (table.Transparent) {
        control[0] |= 1;
        control[3] = *table.Transparent;
    }
    ColorMapObject* map = local ? local->MakeMap() : nullptr;
    // Must come before EGifPutImageDesc, which overwrites the pointer to the previous frame's
    // table.
    ReleaseFrameTable();
    bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK &&
              EGifPutImageDesc(gif_, area.Left, area.Top, area.Width(), area.Height(), false,
                               map) == GIF_OK;
    if (map != nullptr) GifFreeMapObject(map);
    std::vector<GifPixelType> row(static_cast<std::size_t>(area.Width()));
    for (std::int32_t y = area.Top; ok && y < area.Bottom; ++y) {
        for (std::int32_t x = area.Left; x < area.Right; ++x)
            row[static_cast<std::size_t>(x - area.Left)] = table.Transparent && !changed(x, y)
                                                               ? *table.Transparent
                                                               : table.Of(pending_.At(x, y));
        ok = EGifPutLine(gif_, row.data(), area.Width()) == GIF_OK;
    }
    if (!ok) failed_ = true;
}

} // namespace tav
