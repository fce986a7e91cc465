#include "tavistel/platform/seam/KeyboardLayout.h"

#include "tavistel/platform/seam/Messages.h"

#include <string_view>

namespace tav {

namespace {

// Keys whose character does not depend on Shift or Control.
std::optional<unsigned char> FixedCharacter(UINT key) {
    switch (key) {
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_RETURN:
        return 13;
    case VK_ESCAPE:
        return 27;
    default:
        return std::nullopt;
    }
}

// Shifted and unshifted characters of the punctuation keys, in key order.
struct PunctuationKey {
    UINT Key;
    char Plain;
    char Shifted;
};
constexpr PunctuationKey kPunctuation[] = {
    {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},
};

constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";

} // namespace

std::optional<unsigned char> CharacterForKey(UINT key, KeyModifiers modifiers) {
    if (auto fixed = FixedCharacter(key)) return fixed;
    const bool isLetter = key >= 'A' && key <= 'Z';
    if (modifiers.Control) {
        if (isLetter) return static_cast<unsigned char>(key - 'A' + 1);
        return std::nullopt;
    }
    if (isLetter) {
        const bool capital = modifiers.Shift != modifiers.CapsLock;
        return static_cast<unsigned char>(capital ? key : key - 'A' + 'a');
    }
    if (key >= '0' && key <= '9')
        return static_cast<unsigned char>(modifiers.Shift ? kShiftedDigits[key - '0'] : key);
    if (key == VK_SPACE) return ' ';
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return static_cast<unsigned char>(key - VK_NUMPAD0 + '0');
    switch (key) {
    case VK_MULTIPLY:
        return '*';
    case VK_ADD:
        return '+';
    case VK_SUBTRACT:
        return '-';
    case VK_DECIMAL:
        return '.';
    case VK_DIVIDE:
        return '/';
    default:
        break;
    }
    for (const PunctuationKey& p : kPunctuation)
        if (p.Key == key) return static_cast<unsigned char>(modifiers.Shift ? p.Shifted : p.Plain);
    return std::nullopt;
}

} // namespace tav
