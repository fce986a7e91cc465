// The stored forms of the program: the binary form of each form class, by class name (letter
// case does not count), as the program fills it in from its embedded resources before it
// makes its forms.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tav {

// Registering a class name again replaces its form.
void RegisterFormData(std::string_view ClassName, std::span<const std::uint8_t> Bytes);
// Null when the class has no stored form.
const std::vector<std::uint8_t>* FindFormData(std::string_view ClassName);

} // namespace tav
