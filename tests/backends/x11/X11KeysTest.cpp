/*
 * Checks the tables that turn X key symbols into Windows virtual key codes, and the test for
 * keypad symbols. Each symbol is written by its X name and looked up with KeysymFromName first, so
 * both tests lean on that lookup too. No display is needed, as neither test opens a connection.
 */
#include "tavistel/backends/x11/X11Keys.h"

#include "tavistel/platform/seam/Messages.h"

#include <gtest/gtest.h>
#include <string_view>

namespace tav {
namespace {

TEST(X11Keys, KeySymbolsGiveTheVirtualKeyCodesOfWindows) {
    struct Case {
        std::string_view Keysym;
        UINT Expected;
    };
    // Several symbols may share one code, so the mapping cannot be run backwards: "KP_End" and
    // "End" both give VK_END, "KP_Enter" and "Return" both VK_RETURN.
    const Case cases[] = {
        // Letters in either case, the main keyboard's digits.
        {"a", 'A'},
        {"A", 'A'},
        {"z", 'Z'},
        {"0", '0'},
        {"9", '9'},
        // Modifiers from either side.
        {"Shift_L", VK_SHIFT},
        {"Shift_R", VK_SHIFT},
        {"Control_R", VK_CONTROL},
        {"Alt_L", VK_MENU},
        {"ISO_Level3_Shift", VK_MENU},
        {"Caps_Lock", VK_CAPITAL},
        // The keypad: digits with Num Lock, navigation without it, operators always.
        {"KP_0", VK_NUMPAD0},
        {"KP_9", VK_NUMPAD9},
        {"KP_End", VK_END},
        {"KP_Multiply", VK_MULTIPLY},
        {"KP_Add", VK_ADD},
        {"KP_Separator", VK_SEPARATOR},
        {"KP_Subtract", VK_SUBTRACT},
        {"KP_Decimal", VK_DECIMAL},
        {"KP_Divide", VK_DIVIDE},
        {"KP_Enter", VK_RETURN},
        {"F1", VK_F1},
        {"F10", VK_F10},
        {"F12", VK_F12},
        {"Left", VK_LEFT},
        {"Up", VK_UP},
        {"Right", VK_RIGHT},
        {"Down", VK_DOWN},
        {"Home", VK_HOME},
        {"End", VK_END},
        {"Prior", VK_PRIOR},
        {"Next", VK_NEXT},
        {"Insert", VK_INSERT},
        {"Delete", VK_DELETE},
        {"Escape", VK_ESCAPE},
        {"Return", VK_RETURN},
        {"Tab", VK_TAB},
        {"ISO_Left_Tab", VK_TAB},
        {"BackSpace", VK_BACK},
        {"space", VK_SPACE},
        {"Pause", VK_PAUSE},
        {"semicolon", VK_OEM_1},
        {"equal", VK_OEM_PLUS},
        {"comma", VK_OEM_COMMA},
        {"minus", VK_OEM_MINUS},
        {"period", VK_OEM_PERIOD},
        {"slash", VK_OEM_2},
        {"grave", VK_OEM_3},
        {"bracketleft", VK_OEM_4},
        {"backslash", VK_OEM_5},
        {"bracketright", VK_OEM_6},
        {"apostrophe", VK_OEM_7},
        // What Shift makes of a key is not a key of its own.
        {"exclam", kNoVirtualKey},
        {"colon", kNoVirtualKey},
        {"eacute", kNoVirtualKey},
    };
    for (const Case& c : cases) {
        const std::uint32_t keysym = KeysymFromName(c.Keysym);
        // An unknown name gives 0. Stopping here keeps a misspelt row from passing as a symbol
        // that has no virtual key.
        ASSERT_NE(keysym, 0u) << c.Keysym;
        EXPECT_EQ(VirtualKeyForKeysym(keysym), c.Expected) << c.Keysym;
    }
}

// The question is put to the symbol because the virtual key has lost the answer: "KP_End" and
// "End" share VK_END, yet only the first is the keypad's.
TEST(X11Keys, OnlyTheKeypadsSymbolsDependOnNumLock) {
    EXPECT_TRUE(IsKeypadKeysym(KeysymFromName("KP_1")));
    EXPECT_TRUE(IsKeypadKeysym(KeysymFromName("KP_End")));
    EXPECT_TRUE(IsKeypadKeysym(KeysymFromName("KP_Decimal")));
    EXPECT_FALSE(IsKeypadKeysym(KeysymFromName("1")));
    EXPECT_FALSE(IsKeypadKeysym(KeysymFromName("End")));
    // The lookup's failure value, which the table test above relies on to catch bad names.
    EXPECT_EQ(KeysymFromName("NoSuchKey"), 0u);
}

} // namespace
} // namespace tav
