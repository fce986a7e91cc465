// The seam on a Linux desktop, through Xlib. Our window handles are X window ids, so a window
// of another program (a preview pane given on the command line) is named the same way.
//
// Implements: top-level and child windows, also inside another program's window; adopting
// another program's window of the default visual's depth and layout (XScreenSaver's, or the
// root window as the desktop window), following its size and its end; the
// backing store, a MIT-SHM segment that the server shows without a copy where it offers
// that, else shown with XPutImage; expose as
// WM_PAINT; keys as Windows virtual-key codes with WM_CHAR from the keysym's character;
// mouse moves and buttons with MK_ flags and client coordinates; the monitors (RandR,
// Xinerama or the root window, at the density of Xft.dpi); full-screen top-most windows over
// every monitor (EWMH states and _NET_WM_FULLSCREEN_MONITORS under a window manager,
// override-redirect without one or under one that cannot spread a window over several
// monitors) that take the keyboard and the pointer; without a window manager, what one would
// do: a shown top-level window and a clicked one take the focus, and top-most windows rise
// again over windows that other programs map later; finding top-level windows by WM_NAME or
// _NET_WM_NAME and WM_CLASS; _NET_ACTIVE_WINDOW as the foreground window (the input focus
// without a window manager); enabling and disabling (a disabled window selects no input); the
// empty cursor and the cursor display count; the 64-per-second tick counter; timers; waiting
// with poll() on the connection; CopyToScreen drawn straight into our own windows under it,
// never through other programs' windows; messages posted to other programs' windows as client
// messages; SIGTERM and SIGINT as the quit message and then the program's end by the signal
// (EndingSignal); lines of text in the closest installed face (X11Text.h); the single-instance
// claim as a selection of the screen, which the server gives up when our connection closes
// (X11Instance.cpp).
//
// Does not implement (the host falls back, as the contract allows): the screensaver-running
// flag, the registry, system libraries, the program's icon, a synchronous message to another
// program's window (answers 0); the mouse wheel, double clicks; visuals other than TrueColor;
// sizes that a window manager forces on our windows (positions are followed); a border around
// an adopted window (nobody gives one to the windows handed to a screensaver).
#pragma once

#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/seam/QueuedBackend.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

union _XEvent;
struct _XGC;

namespace tav {

class X11Session;
class ImageUploader;
class SignalPipe;
class X11Text;

// No X server to talk to, or one that this backend cannot draw on.
class EX11Unavailable : public Exception {
public:
    using Exception::Exception;
};

struct X11Options {
    std::string DisplayName; // empty: the DISPLAY variable
    RawCommandLine CommandLine;
    bool UseSharedMemory = true; // MIT-SHM when the server offers it
};

class X11Backend : public QueuedBackend {
public:
    // Throws EX11Unavailable when the display cannot be opened or drawn on.
    explicit X11Backend(X11Options options);
    ~X11Backend() override;

    // Whether the backing store reaches the screen through shared memory.
    bool UsesSharedMemory() const;
    // Waits until the server has done everything asked so far (what another program sees).
    void Sync();

    bool TranslateMsg(const TMsg& msg) override;
    bool EnableWindow(HWND window, bool enable) override;
    bool SetWindowCaption(HWND window, std::string_view caption) override;
    HWND GetForegroundWindow() override;
    HWND GetDesktopWindow() override;
    bool SetForegroundWindow(HWND window) override;
    DWORD GetTickCount() override;
    std::uint32_t TimeOfDayMs() override;
    PixelSize ScreenSize() override;
    std::vector<Monitor> Monitors() override;
    void CopyToScreen(const ConstPixelView& pixels, std::int32_t x, std::int32_t y) override;
    int ShowCursor(bool show) override;
    void SetEmptyCursor(bool empty) override;
    void DrawTextLine(const PixelView& target, const TRect& clip, std::int32_t x, std::int32_t y,
                      std::string_view text, std::string_view fontName, std::int32_t pixelHeight,
                      std::uint32_t colour) override;
    PixelSize MeasureTextLine(std::string_view text, std::string_view fontName,
                              std::int32_t pixelHeight) override;
    RawCommandLine CommandLine() override { return options_.CommandLine; }
    int EndingSignal() const override { return endingSignal_; }
    bool ClaimSingleInstance(std::string_view name) override;

protected:
    std::uint64_t NowUs() override;
    void PollEvents() override;
    void WaitForEvents(std::optional<std::uint64_t> deadlineUs) override;
    HWND NewNativeWindow(const OwnWindow& window) override;
    void NativeWindowChanged(const OwnWindow& window, WindowChange change) override;
    void NativeWindowDestroyed(const OwnWindow& window) override;
    void ScreenAreaUncovered(const TRect&) override {} // the server exposes what was under
    void ShowPixels(const OwnWindow& window, std::span<const TRect> clientRects) override;
    PixelAllocator StoreAllocator() override;
    PixelPoint CursorPosition() override { return pointer_; }

    bool ForeignExists(HWND window) override;
    HWND FindForeign(std::string_view className, std::string_view caption) override;
    std::optional<TRect> ForeignRect(HWND window) override;
    std::string ForeignCaption(HWND window) override;
    bool ForeignEnabled(HWND window) override;
    bool EnableForeign(HWND window, bool enable) override;
    bool PostForeign(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // --- Windows (X11Backend.cpp) ---
    // Starts to follow another program's window; 0 when it is gone or of another visual.
    HWND AdoptNativeWindow(unsigned long window);
    // An adopted window's client area on the screen; nullopt when it is gone.
    std::optional<TRect> AdoptedBounds(unsigned long window);
    void SetNativeCaption(HWND window, const std::string& caption);
    void SelectInput(HWND window, bool enabled);
    unsigned long CurrentCursor() const;
    void ApplyCursors();
    bool IsFullScreen(const OwnWindow& window);
    // The window manager's states (full screen, above), or override-redirect without one.
    void SetWindowStates(const OwnWindow& window, bool mapped);
    void UpdateGrab();
    void DiscardExposures(HWND window);
    // Raises our shown top-most top-level windows over every other window (no window manager
    // does it for us).
    void KeepTopMostAbove();

    // --- Monitors and full screen (X11FullScreen.cpp) ---
    // Whether the window manager places the window: not without one, nor for a full-screen
    // window over several monitors when it cannot spread one over them.
    bool WindowManagerPlaces(const OwnWindow& window);
    // Whether the window manager lists the hint (an atom's name) in _NET_SUPPORTED.
    bool WindowManagerSupports(const char* hint);
    // Asks the window manager to spread a full-screen window over every monitor.
    void SpanMonitors(const OwnWindow& window);

    // --- Events (X11Events.cpp) ---
    void ReadEvents();
    void HandleEvent(const _XEvent& event);
    void HandleKey(const _XEvent& event);
    void HandleButton(const _XEvent& event);
    void HandleMotion(const _XEvent& event);
    void HandleEnter(const _XEvent& event);
    void HandleExpose(const _XEvent& event);
    void HandleClientMessage(const _XEvent& event);
    void HandleStructure(const _XEvent& event);
    // The enabled window of ours that takes input sent to `window`; 0 when none does.
    HWND InputTarget(unsigned long window);

    // --- Other programs' windows (X11Foreign.cpp) ---
    bool IsOurs(HWND window) const { return Windows().Find(window) != nullptr; }
    unsigned long ClientWindowOf(unsigned long topLevel);
    bool Matches(unsigned long window, std::string_view className, std::string_view caption);

    X11Options options_;
    std::unique_ptr<X11Session> x_;
    // The unmapped window that owns the selection of ClaimSingleInstance; 0 before a claim.
    unsigned long claimWindow_ = 0;
    std::unique_ptr<ImageUploader> uploader_;
    std::unique_ptr<SignalPipe> signals_;
    int endingSignal_ = 0;
    // Its fonts live on the connection: it goes before the connection does.
    std::unique_ptr<X11Text> text_;
    bool windowManager_;       // as at start-up
    _XGC* windowGc_ = nullptr; // for our windows
    unsigned long emptyCursor_ = 0;
    unsigned long arrowCursor_ = 0;
    int cursorCount_ = 0;
    bool cursorEmpty_ = false;
    HWND grabbing_ = 0; // the full-screen window that holds the keyboard and pointer
    PixelPoint pointer_;
    unsigned int lockModifiers_ = 0;   // Caps Lock, Num Lock, AltGr as of the last key event
    std::array<bool, 256> keysHeld_{}; // by X key code
};

} // namespace tav
