// Text crosses the seam as UTF-8; the system's W functions take UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace tav {

std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

} // namespace tav
