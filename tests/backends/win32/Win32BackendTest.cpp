// What the backend-contract suite cannot see: the system's registry, libraries, screen, cursor
// and the program's icon, and exceptions thrown by procedures.
#include "tavistel/backends/win32/Win32Backend.h"

#include "tavistel/backends/win32/Native.h"
#include "tavistel/backends/win32/SystemHeaders.h"
#include "tavistel/backends/win32/Utf.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tav {
namespace {

// The fixture below creates this key under the current user's root and deletes it with everything
// in it after each test, so it must name a key that nothing else uses.
constexpr std::string_view kTestKey = "Software\\Tavistel Backend Test";

// Without a procedure of its own the window gets one that passes every message to the backend's
// default. That one holds the backend by reference, as the tests' own procedures do, so the
// backend must outlive the window.
tav::HWND MakeWindow(Win32Backend& system, const TRect& bounds, DWORD style,
                     std::uint32_t background, WindowProc proc = {}) {
    WindowParams params;
    params.ClassName = "Win32BackendTest";
    params.Caption = "Win32 backend test";
    params.Style = style;
    params.Bounds = bounds;
    params.Background = background;
    params.Proc = proc ? std::move(proc) : [&system](tav::HWND w, UINT m, WPARAM wp, LPARAM lp) {
        return system.DefaultWindowProc(w, m, wp, lp);
    };
    return system.CreateWnd(params);
}

// Handles what is queued now and returns without waiting for more. The screen tests call it so
// that a new window has been painted before they read its pixels.
void Drain(Win32Backend& system) {
    TMsg msg;
    while (system.PeekMsg(msg, PeekMode::Remove)) system.DispatchMsg(msg);
}

// A pixel of the window (0: the screen) as 0x00RRGGBB, as the system shows it.
std::uint32_t ShownPixel(tav::HWND window, int x, int y) {
    // Window 0 becomes a null handle, for which GetDC gives the whole screen, so x and y are then
    // screen coordinates; otherwise they count from the window's client area.
    const ::HDC dc = ::GetDC(Native(window));
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(Native(window), dc);
    // COLORREF keeps red in its lowest byte, the reverse of the order used here: 0x00996633 from
    // the system becomes 0x00336699.
    return (std::uint32_t{GetRValue(colour)} << 16) | (std::uint32_t{GetGValue(colour)} << 8) |
           GetBValue(colour);
}

TEST(Win32Text, ConvertsBetweenUtf8AndUtf16) {
    // The characters beyond ASCII take two, three and four bytes in UTF-8. The last lies above
    // U+FFFF and needs a surrogate pair, so 13 bytes become 8 UTF-16 units.
    const std::string text = "Zo\xC3\xAB \xE2\x82\xAC \xF0\x9D\x84\x9E"; // "Zoë € 𝄞"
    const std::wstring wide = Widen(text);
    EXPECT_EQ(wide, std::wstring(L"Zo\u00EB \u20AC \xD834\xDD1E"));
    EXPECT_EQ(Narrow(wide), text);
    EXPECT_TRUE(Widen("").empty());
    EXPECT_TRUE(Narrow(L"").empty());
}

// Values are written with the system's own calls and read back through the backend, so a mistake
// in the backend cannot cancel itself out.
class Win32Registry : public ::testing::Test {
protected:
    void SetUp() override {
        // This opens the key if it exists already, so one left behind by an interrupted run does
        // not make the set-up fail.
        ASSERT_EQ(::RegCreateKeyExW(CurrentUserRoot(), Widen(kTestKey).c_str(), 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, &key_, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override {
        ::RegCloseKey(key_);
        ::RegDeleteTreeW(CurrentUserRoot(), Widen(kTestKey).c_str());
    }
    // The size is in bytes, and for a text it includes the terminator if that is to be stored. A
    // failed assertion leaves only this helper; the test that called it runs on.
    void Set(const wchar_t* name, DWORD type, const void* data, DWORD size) {
        ASSERT_EQ(::RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
    }

    ::HKEY key_ = nullptr;
    Win32Backend system_;
};

TEST_F(Win32Registry, ReadsIntegersAndTextsOnlyAsTheirOwnType) {
    const DWORD five = 5;
    // The reader returns a signed 32-bit number, so a DWORD with all bits set has to come back as
    // -1 and not be refused as too large.
    const DWORD allBits = 0xFFFFFFFF;
    // Four bytes that would read as 1 if the reader looked only at the size; the type alone must
    // make it refuse them.
    const std::uint8_t raw[4] = {1, 0, 0, 0};
    const wchar_t text[] = L"Zo\u00EB";
    // The text is expected back as stored, with the variable's name still in it: reading does not
    // expand it.
    const wchar_t path[] = L"%SystemRoot%";
    Set(L"Five", REG_DWORD, &five, sizeof(five));
    Set(L"AllBits", REG_DWORD, &allBits, sizeof(allBits));
    Set(L"Raw", REG_BINARY, raw, sizeof(raw));
    Set(L"Text", REG_SZ, text, sizeof(text));
    Set(L"Path", REG_EXPAND_SZ, path, sizeof(path));
    // The registry stores a text without its terminator just as given: here 6 bytes instead of 8.
    // The reader must find the end from the size and return the same text as for "Text".
    Set(L"Unterminated", REG_SZ, text, sizeof(text) - sizeof(wchar_t));

    // A nullopt means that this reader must return nothing for the value, whether it is missing or
    // of another type.
    struct Case {
        std::string_view Name;
        std::optional<std::int32_t> Integer;
        std::optional<std::string> Text;
    };
    const Case cases[] = {
        {"Five", 5, std::nullopt},
        {"allbits", -1, std::nullopt}, // names compare without regard to case
        {"Raw", std::nullopt, std::nullopt},
        {"Text", std::nullopt, "Zo\xC3\xAB"},
        {"Path", std::nullopt, "%SystemRoot%"},
        {"Unterminated", std::nullopt, "Zo\xC3\xAB"},
        {"Missing", std::nullopt, std::nullopt},
    };
    for (const RegistryAccess access : {RegistryAccess::Read, RegistryAccess::AllAccess}) {
        const std::optional<tav::HKEY> key = system_.OpenUserKey(kTestKey, access);
        ASSERT_TRUE(key.has_value());
        for (const Case& c : cases) {
            EXPECT_EQ(system_.ReadRegistryInteger(*key, c.Name), c.Integer) << c.Name;
            EXPECT_EQ(system_.ReadRegistryString(*key, c.Name), c.Text) << c.Name;
        }
        system_.CloseKey(*key);
    }
    // Opening a key that does not exist must fail, not create it.
    EXPECT_FALSE(system_.OpenUserKey(std::string(kTestKey) + "\\Missing", RegistryAccess::Read));
}

TEST(Win32Libraries, LoadFromTheSystemDirectoryAndCallAnEntryPoint) {
    Win32Backend system;
    std::string directory = system.SystemDirectory();
    ASSERT_FALSE(directory.empty());
    // A root directory would end in a backslash already, so one is added only where it is missing.
    if (directory.back() != '\\') directory += '\\';

    const tav::HMODULE kernel = system.LoadSystemLibrary(directory + "KERNEL32.DLL");
    ASSERT_NE(kernel, 0u);
    // This function takes no arguments and its result is known from a direct call, which shows
    // that the address found is the right one and can be called.
    const EntryPoint processId = system.FindEntryPoint(kernel, "GetCurrentProcessId");
    ASSERT_TRUE(processId);
    EXPECT_EQ(processId.Call<DWORD()>(), ::GetCurrentProcessId());
    EXPECT_FALSE(system.FindEntryPoint(kernel, "NoSuchEntryPoint"));
    system.FreeSystemLibrary(kernel);

    EXPECT_EQ(system.LoadSystemLibrary(directory + "NOSUCHLIBRARY.CPL"), 0u);
}

TEST(Win32Instance, AClaimIsHeldUntilItsHolderEnds) {
    auto first = std::make_unique<Win32Backend>();
    EXPECT_TRUE(first->ClaimSingleInstance("TavistelTestClaim"));
    EXPECT_TRUE(first->ClaimSingleInstance("TavistelTestClaim")); // still ours
    {
        // Refused although it is in the same process: a claim belongs to one backend object, not
        // to the program.
        Win32Backend second;
        EXPECT_FALSE(second.ClaimSingleInstance("TavistelTestClaim"));
    }
    first.reset(); // the mutex goes with its last handle, as when the process ends
    // This also needs the refused attempt to have left no handle open, since that would keep the
    // mutex alive.
    Win32Backend third;
    EXPECT_TRUE(third.ClaimSingleInstance("TavistelTestClaim"));
}

TEST(Win32Icon, IsTheFirstGroupsLargestImageWithItsAlphaAndMask) {
    // The test program carries the screensaver's resources: the first icon group is icon.ico.
    std::ifstream file(TAVISTEL_SOURCE_DIR "/resources/pictures/icon.ico", std::ios::binary);
    const std::vector<std::uint8_t> ico{std::istreambuf_iterator<char>(file), {}};
    ASSERT_GE(ico.size(), 6u);
    std::int32_t largest = 0;
    // Directory entries of 16 bytes follow a header of 6, whose byte 4 holds the count. With three
    // images they start at 6, 22 and 38, and the loop stops at 54. An entry's first byte is its
    // width, where 0 stands for 256.
    for (std::size_t entry = 6; entry + 16 <= ico.size() && entry < 6 + 16 * std::size_t{ico[4]};
         entry += 16)
        largest = std::max(largest, ico[entry] == 0 ? 256 : std::int32_t{ico[entry]});
    ASSERT_GT(largest, 64) << "icon.ico has no image larger than the preview draws it";

    Win32Backend system;
    const IconImage icon = system.ProgramIcon();
    ASSERT_EQ(icon.Width, largest);
    ASSERT_EQ(icon.Height, largest);
    ASSERT_EQ(icon.Pixels.size(), static_cast<std::size_t>(largest * largest));
    ASSERT_EQ(icon.Mask.size(), icon.Pixels.size());
    // The label's rounded corner is clear, its middle opaque, its edges and shadow translucent.
    const auto at = [largest](std::int32_t x, std::int32_t y) {
        // Pixels and mask are stored row by row: for a size of 256 the middle is at 128 * 256 +
        // 128 = 32896.
        return static_cast<std::size_t>(y * largest + x);
    };
    // Alpha is the top byte of a pixel. The mask runs the other way: 1 where the icon is clear, 0
    // where it is drawn.
    EXPECT_EQ(icon.Pixels[at(0, 0)] >> 24, 0u);
    EXPECT_EQ(icon.Mask[at(0, 0)], 1);
    EXPECT_EQ(icon.Pixels[at(largest / 2, largest / 2)] >> 24, 255u);
    EXPECT_EQ(icon.Mask[at(largest / 2, largest / 2)], 0);
    const auto translucent = std::count_if(icon.Pixels.begin(), icon.Pixels.end(), [](auto p) {
        return (p >> 24) != 0 && (p >> 24) != 255;
    });
    // More than one row's worth of partly clear pixels; a loader that reduced alpha to on or off
    // would give none.
    EXPECT_GT(translucent, largest);
}

TEST(Win32Exceptions, AThrowingProcedureOrCallbackThrowsFromTheCallThatRanIt) {
    Win32Backend system;
    const tav::HWND window = MakeWindow(system, {0, 0, 20, 20}, WS_POPUP, 0,
                                        [&system](tav::HWND w, UINT m, WPARAM wp, LPARAM lp) {
                                            if (m == WM_USER)
                                                throw std::runtime_error("from the procedure");
                                            return system.DefaultWindowProc(w, m, wp, lp);
                                        });
    ASSERT_NE(window, 0u);
    EXPECT_THROW(system.SendMsg(window, WM_USER, 0, 0), std::runtime_error);
    EXPECT_EQ(system.SendMsg(window, WM_USER + 1, 0, 0), 0); // nothing left over

    // Posting only queues the message, so the procedure runs, and throws, in DispatchMsg and not
    // in PeekMsg.
    system.PostMsg(window, WM_USER, 0, 0);
    TMsg msg;
    ASSERT_TRUE(system.PeekMsg(msg, PeekMode::Remove));
    EXPECT_THROW(system.DispatchMsg(msg), std::runtime_error);

    // A timer without a window gets its number from the system, so the returned one is needed to
    // stop it.
    const UINT_PTR timer =
        system.SetTimer(0, 0, 10, [](tav::HWND, UINT, UINT_PTR, tav::DWORD) -> void {
            throw std::logic_error("from the timer");
        });
    // Waits until the timer fires; its callback runs only when the message is dispatched.
    ASSERT_TRUE(system.GetMsg(msg));
    EXPECT_THROW(system.DispatchMsg(msg), std::logic_error);
    // The timer repeats until it is stopped, even though its callback threw.
    system.KillTimer(0, timer);
}

TEST(Win32Windows, AProcedureMayDestroyItsOwnWindow) {
    Win32Backend system;
    const tav::HWND window = MakeWindow(system, {0, 0, 20, 20}, WS_POPUP, 0,
                                        [&system](tav::HWND w, UINT m, WPARAM wp, LPARAM lp) {
                                            if (m != WM_USER)
                                                return system.DefaultWindowProc(w, m, wp, lp);
                                            // Destroying the window sends it further messages,
                                            // which enter this same procedure again before the
                                            // outer call has returned. The procedure must stay
                                            // alive until then, and its result of 5 must still
                                            // reach the sender.
                                            system.DestroyWindow(w);
                                            return LRESULT{5};
                                        });
    EXPECT_EQ(system.SendMsg(window, WM_USER, 0, 0), 5);
    EXPECT_FALSE(system.IsWindow(window));
}

TEST(Win32Windows, TopMostIsTheSystemsTopMostLayer) {
    Win32Backend system;
    const tav::HWND window = MakeWindow(system, {0, 0, 20, 20}, WS_POPUP, 0);
    // Asks the system for the window's extended style, so the answer does not rest on anything the
    // backend remembers.
    const auto topMost = [window] {
        return (::GetWindowLongPtrW(reinterpret_cast<::HWND>(window), GWL_EXSTYLE) &
                WS_EX_TOPMOST) != 0;
    };
    EXPECT_TRUE(system.SetTopMost(window, true));
    EXPECT_TRUE(topMost());
    EXPECT_TRUE(system.SetTopMost(window, false));
    EXPECT_FALSE(topMost());
}

TEST(Win32Screen, PaintingAndPresentShowTheBackingStore) {
    Win32Backend system;
    bool eraseNeeded = false;
    const tav::HWND window = MakeWindow(system, {50, 40, 90, 70}, WS_POPUP | WS_VISIBLE, 0x00336699,
                                        [&](tav::HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                                            if (m == WM_PAINT) {
                                                // Beginning and ending the paint marks the window as
                                                // painted. Without that WM_PAINT would keep coming
                                                // and Drain would not end.
                                                const PaintInfo paint = system.BeginPaint(w);
                                                eraseNeeded = paint.EraseNeeded;
                                                system.EndPaint(w, paint);
                                                return 0;
                                            }
                                            return system.DefaultWindowProc(w, m, wp, lp);
                                        });
    ASSERT_NE(window, 0u);
    // Keeps other programs' windows from covering the pixels read below.
    system.SetTopMost(window, true);
    Drain(system);
    EXPECT_FALSE(eraseNeeded); // the default erase filled the store with the background
    EXPECT_EQ(ShownPixel(window, 5, 5), 0x00336699u);

    const PixelView store = system.BackingStore(window);
    ASSERT_EQ(store.Width, 40);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) store.Row(y)[x] = 0x00FF8000;
    EXPECT_EQ(ShownPixel(window, 5, 5), 0x00336699u); // drawing alone shows nothing yet
    // The right edge is exclusive, so columns 0 to 4 are shown. Column 7 was changed in the store
    // too, but keeps its old colour on the screen.
    system.Present(window, {0, 0, 5, 10});
    EXPECT_EQ(ShownPixel(window, 2, 5), 0x00FF8000u);
    EXPECT_EQ(ShownPixel(window, 7, 5), 0x00336699u); // outside the presented rectangle
}

TEST(Win32Screen, CopyToScreenDrawsOverEveryWindow) {
    Win32Backend system;
    const tav::HWND window = MakeWindow(system, {100, 100, 140, 140}, WS_POPUP | WS_VISIBLE, 0);
    system.SetTopMost(window, true);
    Drain(system);
    // Two rows of three pixels, with a gap of one pixel after each row.
    const std::array<std::uint32_t, 8> pixels{0x00FF0000, 0x0000FF00, 0x000000FF, 0,
                                              0x00FFFFFF, 0x00808080, 0x00102030, 0};
    // The last argument is the distance between rows, in pixels. The second row therefore starts
    // at index 4, and its third pixel, index 6, lands at 112, 121.
    system.CopyToScreen(ConstPixelView(pixels.data(), 3, 2, 4), 110, 120);
    EXPECT_EQ(ShownPixel(0, 110, 120), 0x00FF0000u);
    EXPECT_EQ(ShownPixel(0, 112, 120), 0x000000FFu);
    EXPECT_EQ(ShownPixel(0, 110, 121), 0x00FFFFFFu);
    EXPECT_EQ(ShownPixel(0, 112, 121), 0x00102030u);
    EXPECT_EQ(ShownPixel(0, 113, 120), 0u); // the window's own black, untouched
}

TEST(Win32Cursor, TheEmptyCursorHidesItOverOurWindows) {
    Win32Backend system;
    const tav::HWND window = MakeWindow(system, {0, 0, 20, 20}, WS_POPUP | WS_VISIBLE, 0);
    // WM_SETCURSOR carries the hit-test code in the low word and the mouse message in the high
    // word; HTCLIENT says the pointer is over the client area.
    const LPARAM overClient = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    system.SetEmptyCursor(true);
    EXPECT_EQ(system.SendMsg(window, WM_SETCURSOR, window, overClient), TRUE);
    EXPECT_EQ(::GetCursor(), nullptr);
    system.SetEmptyCursor(false);
    system.SendMsg(window, WM_SETCURSOR, window, overClient);
    // The system's arrow is a shared cursor, so loading it again gives the same handle and the two
    // can be compared.
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_ARROW));
}

} // namespace
} // namespace tav
