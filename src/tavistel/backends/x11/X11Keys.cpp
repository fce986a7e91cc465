/*
 * Translates X keysyms to Windows virtual-key codes, by arithmetic where both sides number their
 * keys in a row and through a table for the rest. KeysymFromName supplies keysyms from text, which
 * can then go through the same translation. The functions keep no state of their own, so they can
 * be called in any order.
 */
#include "tavistel/backends/x11/X11Keys.h"

#include "tavistel/platform/seam/Messages.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <string>

namespace tav {

namespace {

// Codes that the platform layer does not name.
constexpr UINT VK_CLEAR = 0x0C;
constexpr UINT VK_SNAPSHOT = 0x2C;
constexpr UINT VK_LWIN = 0x5B;
constexpr UINT VK_RWIN = 0x5C;
constexpr UINT VK_APPS = 0x5D;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;
constexpr UINT VK_OEM_102 = 0xE2; // the extra key beside the left Shift: <>

// One pairing. Several keysyms may share a code, as the left and right Shift do, so the table
// cannot be read backwards to a single keysym.
struct KeyEntry {
    std::uint32_t Keysym;
    UINT VirtualKey;
};

// Searched from the top, and the first match wins. Letters, digits and F1 to F24 are left out
// because VirtualKeyForKeysym computes them before it looks here.
constexpr KeyEntry kKeys[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},
    {XK_Pause, VK_PAUSE},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_Escape, VK_ESCAPE},
    {XK_Delete, VK_DELETE},
    {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Page_Up, VK_PRIOR},
    {XK_Page_Down, VK_NEXT},
    {XK_End, VK_END},
    {XK_Begin, VK_CLEAR},
    {XK_Print, VK_SNAPSHOT},
    {XK_Insert, VK_INSERT},
    {XK_Menu, VK_APPS},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},
    {XK_ISO_Level3_Shift, VK_MENU}, // AltGr
    {XK_Super_L, VK_LWIN},
    {XK_Super_R, VK_RWIN},
    {XK_space, VK_SPACE},
    {XK_semicolon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},
    {XK_less, VK_OEM_102},
    // The keypad without Num Lock, and its keys that Num Lock leaves alone.
    {XK_KP_Space, VK_SPACE},
    {XK_KP_Tab, VK_TAB},
    {XK_KP_Enter, VK_RETURN},
    {XK_KP_Home, VK_HOME},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Page_Up, VK_PRIOR},
    {XK_KP_Page_Down, VK_NEXT},
    {XK_KP_End, VK_END},
    {XK_KP_Begin, VK_CLEAR},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Separator, VK_SEPARATOR},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
};

} // namespace

UINT VirtualKeyForKeysym(std::uint32_t keysym) {
    // Both cases land on the capital's code: XK_c is 2 past XK_a, which gives 'C'.
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<UINT>(keysym - XK_a + 'A');
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<UINT>(keysym - XK_A + 'A');
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<UINT>(keysym - XK_0 + '0');
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return static_cast<UINT>(keysym - XK_KP_0 + VK_NUMPAD0);
    // The function keys are consecutive on both sides, so XK_F5 gives VK_F1 + 4.
    if (keysym >= XK_F1 && keysym <= XK_F24) return static_cast<UINT>(keysym - XK_F1 + VK_F1);
    for (const KeyEntry& key : kKeys)
        if (key.Keysym == keysym) return key.VirtualKey;
    // A symbol without an entry, such as an accented letter, still gets a code, and it is not 0.
    return kNoVirtualKey;
}

// The keypad's keysyms form one block, with XK_Num_Lock just below it and XK_F1 just above, so two
// comparisons are enough.
bool IsKeypadKeysym(std::uint32_t keysym) {
    return keysym >= XK_KP_Space && keysym <= XK_KP_Equal;
}

std::uint32_t KeysymFromName(std::string_view name) {
    // The copy adds the terminating null that a string_view need not have.
    const KeySym keysym = XStringToKeysym(std::string(name).c_str());
    return keysym == NoSymbol ? 0 : static_cast<std::uint32_t>(keysym);
}

} // namespace tav
