// The value names that stored forms use for the forms layer's enumerations.
#pragma once

#include <string_view>

namespace tav {

inline constexpr std::string_view kAlignNames[] = {"alNone", "alTop",   "alBottom",
                                                   "alLeft", "alRight", "alClient"};

} // namespace tav
