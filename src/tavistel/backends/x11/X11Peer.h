// Another program on an X display, for the tests and the end-to-end tools: its own
// connection, top-level windows with a class and a caption, the key and mouse events that the
// server would send to a window, what the screen shows, and a stand-in window manager that
// only answers for the active window.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

class X11Session;

// Modifier bits of an event's state, as X numbers them.
namespace X11Modifier {
inline constexpr unsigned Shift = 1;
inline constexpr unsigned CapsLock = 2;
inline constexpr unsigned Control = 4;
inline constexpr unsigned Alt = 8;
inline constexpr unsigned NumLock = 16;
inline constexpr unsigned LeftButton = 256;
inline constexpr unsigned MiddleButton = 512;
inline constexpr unsigned RightButton = 1024;
} // namespace X11Modifier

class X11Peer {
public:
    // `displayName` empty: the DISPLAY variable. Throws EX11Unavailable.
    explicit X11Peer(const std::string& displayName);
    ~X11Peer();

    // A mapped top-level window with WM_CLASS `className` and WM_NAME `caption`; `framed`
    // puts it inside a frame window and marks it with WM_STATE, as a window manager does.
    HWND CreateWindow(std::string_view className, std::string_view caption, const TRect& bounds,
                      bool framed = false);
    void DestroyWindow(HWND window);
    // Moves and resizes a window of this program; `bounds` is in its parent's coordinates.
    void MoveWindow(HWND window, const TRect& bounds);
    // Fills a window of this program with one colour (0x00RRGGBB) and keeps it so.
    void FillWindow(HWND window, std::uint32_t colour);
    // Paints any window with its background again, as the server does where it is exposed.
    void ClearWindow(HWND window);
    // Takes the keyboard for `window` and lets it go again, as a screen locker would take it;
    // false when another program holds it.
    bool TryKeyboardGrab(HWND window);

    // Sends to `window`, and on to its parents while it does not take them, what the server
    // sends for the key named `keyName` ("a", "KP_1", "Shift_L") pressed or released with
    // `modifiers` held.
    void SendKey(HWND window, std::string_view keyName, bool down, unsigned modifiers = 0);
    // Button 1 (left), 2 (middle), 3 (right) or more at `at` in the window's coordinates.
    void SendButton(HWND window, unsigned button, bool down, PixelPoint at, unsigned modifiers = 0);
    void SendMotion(HWND window, PixelPoint at, unsigned modifiers = 0);

    // Moves the mouse pointer to `at` on the screen.
    void MovePointer(PixelPoint at);

    // The screen's pixel as 0x00RRGGBB.
    std::uint32_t ScreenPixel(int x, int y);

    // Claims to be a window manager with `active` as the active window.
    void PretendWindowManager(HWND active);
    // The window that a program asked the window manager to activate, within `timeoutMs`.
    std::optional<HWND> WaitActivationRequest(int timeoutMs);
    // The numbers of the next request of that kind (a client message to the root window, as
    // "_NET_WM_FULLSCREEN_MONITORS") that a program made of the window manager, within
    // `timeoutMs`.
    std::optional<std::vector<long>> WaitRequest(std::string_view kind, int timeoutMs);
    // The next message posted to one of this program's windows, within `timeoutMs`.
    std::optional<TMsg> WaitPostedMessage(int timeoutMs);

    // Waits until the server has done everything asked so far.
    void Sync();

private:
    PixelPoint RootPosition(HWND window, PixelPoint at);
    void SendPointer(HWND window, int type, unsigned button, PixelPoint at, unsigned state);

    std::unique_ptr<X11Session> x_;
    unsigned long checkWindow_ = 0;
};

} // namespace tav
