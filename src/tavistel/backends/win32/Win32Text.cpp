#include "tavistel/backends/win32/Win32Text.h"

#include "tavistel/backends/win32/DibStore.h"
#include "tavistel/backends/win32/Utf.h"
#include "tavistel/backends/win32/Win32Backend.h"

namespace tav {

namespace {

// A memory device context with a font selected, for as long as it lives.
class FontContext {
public:
    FontContext(::HDC dc, ::HFONT font) : dc_(dc), previous_(::SelectObject(dc, font)) {}
    ~FontContext() { ::SelectObject(dc_, previous_); }
    FontContext(const FontContext&) = delete;
    FontContext& operator=(const FontContext&) = delete;

private:
    ::HDC dc_;
    ::HGDIOBJ previous_;
};

int Length(std::string_view text) {
    return static_cast<int>(text.size());
}

} // namespace

Win32Fonts::~Win32Fonts() {
    for (const auto& [key, font] : fonts_)
        if (font != nullptr) ::DeleteObject(font);
}

::HFONT Win32Fonts::Font(std::string_view name, std::int32_t pixelHeight) {
    const auto key = std::make_pair(std::string(name), pixelHeight);
    if (const auto known = fonts_.find(key); known != fonts_.end()) return known->second;
    // A negative height asks for the characters' height without the internal leading.
    const ::HFONT font = ::CreateFontW(
        -pixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, Widen(name).c_str());
    fonts_.emplace(key, font);
    return font;
}

// --- The backend's text calls -------------------------------------------------------------------

PixelSize Win32Backend::MeasureTextLine(std::string_view text, std::string_view fontName,
                                        std::int32_t pixelHeight) {
    if (!fonts_) fonts_ = std::make_unique<Win32Fonts>();
    const ::HFONT font = fonts_->Font(fontName, pixelHeight);
    const ::HDC dc = ::CreateCompatibleDC(nullptr);
    if (font == nullptr || dc == nullptr) {
        if (dc != nullptr) ::DeleteDC(dc);
        return {};
    }
    SIZE size{};
    {
        const FontContext selected(dc, font);
        ::GetTextExtentPoint32A(dc, text.data(), Length(text), &size);
    }
    ::DeleteDC(dc);
    return {size.cx, size.cy};
}

void Win32Backend::DrawTextLine(const PixelView& target, const TRect& clip, std::int32_t x,
                                std::int32_t y, std::string_view text, std::string_view fontName,
                                std::int32_t pixelHeight, std::uint32_t colour) {
    const TRect area = clip.Intersect({0, 0, target.Width, target.Height});
    if (area.Empty() || text.empty()) return;
    if (!fonts_) fonts_ = std::make_unique<Win32Fonts>();
    const ::HFONT font = fonts_->Font(fontName, pixelHeight);
    if (font == nullptr) return;
    // The area goes into a DIB section, GDI draws over it there, and it comes back.
    DibStore scratch;
    scratch.Resize(area.Width(), area.Height(), 0);
    const PixelView pixels = scratch.View();
    if (pixels.Pixels == nullptr) return;
    CopyPixels(target, pixels, -area.Left, -area.Top);
    {
        const FontContext selected(scratch.DC(), font);
        ::SetBkMode(scratch.DC(), TRANSPARENT);
        ::SetTextAlign(scratch.DC(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
        ::SetTextColor(scratch.DC(),
                       RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
        ::TextOutA(scratch.DC(), x - area.Left, y - area.Top, text.data(), Length(text));
    }
    const PixelView drawn = scratch.View(); // flushed
    for (std::int32_t row = 0; row < drawn.Height; ++row)
        for (std::int32_t column = 0; column < drawn.Width; ++column)
            drawn.Row(row)[column] &= 0x00FFFFFF;
    CopyPixels(drawn, target, area.Left, area.Top);
}

} // namespace tav
