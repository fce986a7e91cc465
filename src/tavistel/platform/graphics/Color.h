// Colours as the platform's API carries them (TColor, 0x00BBGGRR, with system colours in the
// 0x80000000 range) and their conversion to the in-memory pixel word (0x00RRGGBB, the order of
// Windows DIBs and X11 true-colour images).
#pragma once

#include <cstdint>

namespace tav {

// A colour as the API carries it: 0x00BBGGRR, or a system colour (0x80000000 plus its index),
// clNone or clDefault.
using TColor = std::uint32_t;

// The sixteen standard colours.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
// No colour: what a pixel outside a canvas reads.
inline constexpr TColor clNone = 0x1FFFFFFF;
// The control's default colour.
inline constexpr TColor clDefault = 0x20000000;

// System colours: 0x80000000 plus the index of the system's colour setting.
inline constexpr TColor clWindow = 0x80000005;
inline constexpr TColor clWindowText = 0x80000008;
inline constexpr TColor clBtnFace = 0x8000000F;

// The plain RGB (0x00BBGGRR) that a colour draws with: system colours take the system's
// standard scheme, every other value keeps its low 24 bits.
TColor ColorToRGB(TColor Color);

// The pixel word for a colour: ColorToRGB with red and blue swapped into 0x00RRGGBB.
std::uint32_t ColorToPixel(TColor Color);
// The plain RGB colour of a pixel word; the unused top byte is ignored.
TColor PixelToColor(std::uint32_t Pixel);

} // namespace tav
