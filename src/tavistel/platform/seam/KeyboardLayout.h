// The character that a key types on a US keyboard, for turning key-down messages into
// character messages where the system does not do it for us.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <optional>

namespace tav {

struct KeyModifiers {
    bool Shift = false;
    bool Control = false;
    bool CapsLock = false;
};

// nullopt for keys that type nothing (Shift, arrows, function keys, ...). With Control held,
// letters give the control characters 1 to 26 and other keys nothing, except Backspace,
// Tab, Enter and Escape, which keep their own characters.
std::optional<unsigned char> CharacterForKey(UINT virtualKey, KeyModifiers modifiers);

} // namespace tav
