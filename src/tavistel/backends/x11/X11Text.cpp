/*
 * Finds a font for a name and height, measures a line of text with it and blends the glyphs into
 * the caller's pixels. Measure, Draw and FamilyOf all go through Font, which keeps what it found
 * in fonts_, so the search through fontconfig happens once for each name and height. Measure and
 * Draw then lock the font's FreeType face and walk the text byte by byte, adding up the same
 * rounded advances without kerning. The session must outlive the X11Text, whose destructor closes
 * the fonts on its display.
 */
#include "tavistel/backends/x11/X11Text.h"

#include "tavistel/backends/x11/X11Backend.h"
#include "tavistel/backends/x11/X11Session.h"

#include <X11/Xft/Xft.h>
#include <algorithm>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace tav {

namespace {

// Tried in turn when the asked face is missing: Arial's metric twin, then the common one.
constexpr const char* kStandIns[] = {"Liberation Sans", "DejaVu Sans"};

// Single-byte text is Latin-1 here.
FT_ULong CodePoint(char c) {
    // Where char is signed, 0xE9 would be -23 and turn into a huge code; the cast makes it 233.
    return static_cast<unsigned char>(c);
}

// Blends `colour` over `pixel` by the glyph's coverage (0 to 255).
std::uint32_t Blend(std::uint32_t pixel, std::uint32_t colour, unsigned coverage) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned under = (pixel >> shift) & 0xFF;
        const unsigned over = (colour >> shift) & 0xFF;
        // Adding 127 rounds to the nearest value: 200 over 100 at coverage 127 gives 38327 / 255 =
        // 150, where plain division would give 149. Coverage 0 and 255 return the old and the new
        // colour exactly.
        const unsigned mixed = (over * coverage + under * (255 - coverage) + 127) / 255;
        out |= std::uint32_t{mixed} << shift;
    }
    return out;
}

// The pen's advance after a loaded glyph, in whole pixels.
std::int32_t Advance(FT_Face face) {
    // FreeType counts advances in 64ths of a pixel: 480 (7.5 pixels) becomes 512 >> 6 = 8, and 464
    // (7.25) becomes 496 >> 6 = 7.
    return static_cast<std::int32_t>((face->glyph->advance.x + 32) >> 6);
}

// Holds the font's FreeType face, sized for the font, while it lives.
class LockedFace {
public:
    LockedFace(XftFont* font) : font_(font), face_(XftLockFace(font)) {}
    ~LockedFace() {
        if (face_ != nullptr) XftUnlockFace(font_);
    }
    LockedFace(const LockedFace&) = delete;
    LockedFace& operator=(const LockedFace&) = delete;
    FT_Face operator->() const { return face_; }
    FT_Face Get() const { return face_; }

private:
    XftFont* font_;
    FT_Face face_;
};

} // namespace

X11Text::X11Text(X11Session& x) : x_(x) {}

X11Text::~X11Text() {
    for (const auto& [key, font] : fonts_)
        if (font != nullptr) XftFontClose(x_.Dpy, font);
}

XftFont* X11Text::Open(const std::string& family, std::int32_t pixelHeight, bool exactOnly) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelHeight);
    FcResult result = FcResultNoMatch;
    FcPattern* match = XftFontMatch(x_.Dpy, x_.ScreenNo, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return nullptr;
    FcChar8* found = nullptr;
    // Fontconfig offers its nearest font even when the family is missing, so only comparing the
    // names tells whether the wanted one was found.
    const bool exact =
        FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
        FcStrCmpIgnoreCase(found, reinterpret_cast<const FcChar8*>(family.c_str())) == 0;
    if (exactOnly && !exact) {
        FcPatternDestroy(match);
        return nullptr;
    }
    XftFont* font = XftFontOpenPattern(x_.Dpy, match); // takes the pattern
    if (font == nullptr) FcPatternDestroy(match);
    return font;
}

XftFont* X11Text::Font(std::string_view fontName, std::int32_t pixelHeight) {
    if (pixelHeight <= 0) return nullptr;
    const auto key = std::make_pair(std::string(fontName), pixelHeight);
    if (const auto known = fonts_.find(key); known != fonts_.end()) return known->second;
    XftFont* font = Open(key.first, pixelHeight, true);
    for (const char* standIn : kStandIns)
        if (font == nullptr) font = Open(standIn, pixelHeight, true);
    if (font == nullptr) font = Open(key.first, pixelHeight, false);
    // A null result is stored too, so a font that cannot be had is not searched for again. The
    // destructor skips such entries.
    fonts_.emplace(key, font);
    return font;
}

std::string X11Text::FamilyOf(std::string_view fontName, std::int32_t pixelHeight) {
    XftFont* font = Font(fontName, pixelHeight);
    FcChar8* family = nullptr;
    if (font == nullptr ||
        FcPatternGetString(font->pattern, FC_FAMILY, 0, &family) != FcResultMatch)
        return {};
    return reinterpret_cast<const char*>(family);
}

PixelSize X11Text::Measure(std::string_view text, std::string_view fontName,
                           std::int32_t pixelHeight) {
    XftFont* font = Font(fontName, pixelHeight);
    if (font == nullptr) return {};
    const LockedFace face(font);
    if (face.Get() == nullptr) return {};
    std::int32_t width = 0;
    for (const char c : text)
        if (FT_Load_Char(face.Get(), CodePoint(c), FT_LOAD_DEFAULT) == 0)
            width += Advance(face.Get());
    // The height belongs to the font and not to the text: an empty line has width 0 but full
    // height.
    return {width, font->ascent + font->descent};
}

void X11Text::Draw(const PixelView& target, const TRect& clip, std::int32_t x, std::int32_t y,
                   std::string_view text, std::string_view fontName, std::int32_t pixelHeight,
                   std::uint32_t colour) {
    XftFont* font = Font(fontName, pixelHeight);
    if (font == nullptr) return;
    const TRect area = clip.Intersect({0, 0, target.Width, target.Height});
    if (area.Empty()) return;
    const LockedFace face(font);
    if (face.Get() == nullptr) return;
    // The caller's y is the top of the line, while FreeType places glyphs relative to the
    // baseline.
    const std::int32_t baseline = y + font->ascent;
    std::int32_t pen = x;
    for (const char c : text) {
        // A character that fails here leaves the pen where it is.
        if (FT_Load_Char(face.Get(), CodePoint(c), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        const std::int32_t left = pen + glyph->bitmap_left;
        const std::int32_t top = baseline - glyph->bitmap_top;
        const auto rows = static_cast<std::int32_t>(bitmap.rows);
        const auto columns = static_cast<std::int32_t>(bitmap.width);
        const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        if (mono || bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            // The loops run only over the part of the glyph inside the area. With area.Left 10,
            // left 7 and 6 columns, columnFrom is 3, so columns 3 to 5 land on pixels 10 to 12.
            const std::int32_t rowFrom = std::max(0, area.Top - top);
            const std::int32_t rowTo = std::min(rows, area.Bottom - top);
            const std::int32_t columnFrom = std::max(0, area.Left - left);
            const std::int32_t columnTo = std::min(columns, area.Right - left);
            for (std::int32_t row = rowFrom; row < rowTo; ++row) {
                const unsigned char* source = bitmap.buffer + std::ptrdiff_t{row} * bitmap.pitch;
                std::uint32_t* out = target.Row(top + row) + left;
                for (std::int32_t column = columnFrom; column < columnTo; ++column) {
                    // A mono bitmap packs eight pixels into a byte, the leftmost in the highest
                    // bit: column 10 is bit 5 of byte 1. Its coverage is either 0 or 255.
                    const unsigned coverage =
                        mono ? ((source[column / 8] >> (7 - column % 8)) & 1) * 255u
                             : source[column];
                    // Blend returns a zero top byte, so skipping uncovered pixels also leaves
                    // their top byte as it was.
                    if (coverage != 0) out[column] = Blend(out[column], colour, coverage);
                }
            }
        }
        pen += Advance(face.Get());
    }
}

// --- The backend's text calls -------------------------------------------------------------------

void X11Backend::DrawTextLine(const PixelView& target, const TRect& clip, std::int32_t x,
                              std::int32_t y, std::string_view text, std::string_view fontName,
                              std::int32_t pixelHeight, std::uint32_t colour) {
    text_->Draw(target, clip, x, y, text, fontName, pixelHeight, colour);
}

PixelSize X11Backend::MeasureTextLine(std::string_view text, std::string_view fontName,
                                      std::int32_t pixelHeight) {
    // Uses the same X11Text as DrawTextLine, so both get the same cached font for a name and
    // height.
    return text_->Measure(text, fontName, pixelHeight);
}

} // namespace tav
