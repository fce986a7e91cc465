/*
 * Translates between colour values and their names by searching one constant table in either
 * direction. Values match exactly, names without letter case, and the names handed out are
 * literals that stay valid.
 */
#include "tavistel/platform/classes/ColorIdents.h"

#include "tavistel/platform/classes/Identifiers.h"

namespace tav {

namespace {

struct TColorIdent {
    std::uint32_t Value;
    std::string_view Name;
};

// Plain colours hold red in the lowest byte: clRed is 0x0000FF and clBlue 0xFF0000.
constexpr TColorIdent kColorIdents[] = {
    {0x000000, "clBlack"},    {0x000080, "clMaroon"},       {0x008000, "clGreen"},
    {0x008080, "clOlive"},    {0x800000, "clNavy"},         {0x800080, "clPurple"},
    {0x808000, "clTeal"},     {0x808080, "clGray"},         {0xC0C0C0, "clSilver"},
    {0x0000FF, "clRed"},      {0x00FF00, "clLime"},         {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},     {0xFF00FF, "clFuchsia"},      {0xFFFF00, "clAqua"},
    {0xFFFFFF, "clWhite"},    {0x1FFFFFFF, "clNone"},       {0x20000000, "clDefault"},
    {0x80000005, "clWindow"}, {0x80000008, "clWindowText"}, {0x8000000F, "clBtnFace"},
};

} // namespace

std::optional<std::string_view> ColorToIdent(std::int32_t Color) {
    for (const TColorIdent& c : kColorIdents)
        if (static_cast<std::int32_t>(c.Value) == Color) return c.Name;
    return std::nullopt;
}

std::optional<std::int32_t> IdentToColor(std::string_view Ident) {
    for (const TColorIdent& c : kColorIdents)
        if (SameText(c.Name, Ident)) return static_cast<std::int32_t>(c.Value);
    return std::nullopt;
}

} // namespace tav
