// X key symbols (keysyms, numbers of up to 29 bits) as Windows virtual-key codes.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <cstdint>
#include <string_view>

namespace tav {

// The code of a key that has no virtual-key code of its own, as Windows gives it.
inline constexpr UINT kNoVirtualKey = 0xFF;

// The virtual-key code of the key whose symbol is `keysym`. Letters give 'A' to 'Z' in either
// case and the main keyboard's digits '0' to '9'; punctuation gives the OEM codes of a US
// keyboard; the keypad gives its own codes (its digits only as the digit symbols, which Num
// Lock selects; its navigation symbols give the navigation keys).
UINT VirtualKeyForKeysym(std::uint32_t keysym);

// The keypad's symbols depend on Num Lock, so they are looked up with the modifiers held.
bool IsKeypadKeysym(std::uint32_t keysym);

// The keysym of a name such as "a", "KP_1", "F12" or "semicolon"; 0 when there is none.
std::uint32_t KeysymFromName(std::string_view name);

} // namespace tav
