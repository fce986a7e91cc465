// Lines of text with GDI: fonts of the asked face with the asked character height (the system
// picks its closest face for a name it lacks), drawn through a DIB section into the caller's
// pixels.
#pragma once

#include "tavistel/backends/win32/SystemHeaders.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace tav {

class Win32Fonts {
public:
    Win32Fonts() = default;
    ~Win32Fonts();
    Win32Fonts(const Win32Fonts&) = delete;
    Win32Fonts& operator=(const Win32Fonts&) = delete;

    // Made at the first use and kept; null when the system cannot make it.
    ::HFONT Font(std::string_view name, std::int32_t pixelHeight);

private:
    std::map<std::pair<std::string, std::int32_t>, ::HFONT> fonts_;
};

} // namespace tav
