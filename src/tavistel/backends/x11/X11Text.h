// Lines of text for the seam's DrawTextLine and MeasureTextLine: fonts found through Xft and
// fontconfig, glyphs rendered by FreeType into the caller's pixels (no round trip to the
// server). A font name that the system does not have is replaced by the closest sans-serif
// face: Liberation Sans (Arial's metrics), else DejaVu Sans, else fontconfig's own choice.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

struct _XftFont;

namespace tav {

class X11Session;

class X11Text {
public:
    explicit X11Text(X11Session& x);
    ~X11Text();
    X11Text(const X11Text&) = delete;
    X11Text& operator=(const X11Text&) = delete;

    // The family that a font name is drawn with; empty when no font can be had.
    std::string FamilyOf(std::string_view fontName, std::int32_t pixelHeight);
    PixelSize Measure(std::string_view text, std::string_view fontName, std::int32_t pixelHeight);
    void Draw(const PixelView& target, const TRect& clip, std::int32_t x, std::int32_t y,
              std::string_view text, std::string_view fontName, std::int32_t pixelHeight,
              std::uint32_t colour);

private:
    // Null when no font can be had; kept open until the end.
    _XftFont* Font(std::string_view fontName, std::int32_t pixelHeight);
    _XftFont* Open(const std::string& family, std::int32_t pixelHeight, bool exactOnly);

    X11Session& x_;
    std::map<std::pair<std::string, std::int32_t>, _XftFont*> fonts_;
};

} // namespace tav
