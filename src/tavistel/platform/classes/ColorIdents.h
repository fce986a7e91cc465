// The colour names that form files use for the platform's standard and system colours.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tav {

// The name of a colour value ("clRed" for $0000FF), or nothing when it has none.
std::optional<std::string_view> ColorToIdent(std::int32_t Color);
// The value of a colour name (letter case does not count), or nothing for an unknown name.
std::optional<std::int32_t> IdentToColor(std::string_view Ident);

} // namespace tav
