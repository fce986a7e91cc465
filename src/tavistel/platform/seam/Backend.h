// The seam: everything the program needs from an operating system, behind one interface.
// Code above it (the forms layer, the host) never includes a system header; each backend
// (Win32, X11, headless) implements this contract, and the backend-contract tests check it.
//
// The contract, written once here:
//
// Messages. One thread, one queue. PeekMsg and GetMsg hand out, in this order of priority:
// messages posted with PostMsg (first in, first out); the quit message (see PostQuit);
// input from the keyboard and mouse (first in, first out); WM_PAINT for a window that has
// an invalid area; WM_TIMER for a due timer. SendMsg to one of our windows calls its
// procedure at once and returns its result, bypassing the queue.
//
// Quit. PostQuit sets a flag rather than queueing a message. While it is set and no posted
// message is waiting, the queue's head is WM_QUIT (wParam the exit code, hwnd 0): a peek
// without removal returns it and leaves it there, a peek with removal or GetMsg clears the
// flag. WM_QUIT is never dispatched to a window.
//
// Time. GetTickCount is the system's millisecond counter: 32 bits, wrapping. A time T is
// reached when the signed 32-bit difference (GetTickCount() - T) is 0 or more. Timers are
// deadlines: SetTimer(window, id, ms) makes WM_TIMER due ms milliseconds later, and again
// every ms milliseconds counted from the moment the previous WM_TIMER was removed from the
// queue; several due timers come in deadline order; a due timer yields one WM_TIMER however
// late it is. Setting an existing (window, id) again restarts it. A timer with a callback
// calls the callback when its WM_TIMER is dispatched, instead of the window procedure.
//
// Waiting. WaitMsg returns as soon as the queue would hand out a message, or when the
// time-out has passed; it never spins. GetMsg waits with no time-out.
//
// Windows. Our windows each have a procedure and one surface: the client area's pixels,
// 32-bit 0x00RRGGBB, allocated by the backend where it shows them from (a MIT-SHM segment on
// X11, a DIB section on Windows, plain memory headless), so that showing them takes no copy of
// ours. Its rows lie DrawingStride(Width) pixels apart (RowStride.h) on every backend, so that
// a form draws sprites on it as on a bitmap of its own. Drawing goes into the surface; Present
// shows a list of its rectangles on the screen as one update, with one round trip to the
// window system at most. A new size gives a new surface that keeps the top-left pixels of the
// old one. A window is created with CreateWnd; with
// WS_CHILD it lives inside its parent, which may be one of ours or another program's (the
// preview pane), through the same call. Handles of other programs' windows work wherever a
// handle is taken: finding, enabling, the foreground, window rectangles, sending and posting.
//
// Adopting. With WindowParams::Adopt, CreateWnd makes no window but takes another program's
// window (the one a screensaver host hands its display mode) as one of ours, through the same
// path: it gets a procedure and a surface of its size at its place on the screen, and is
// painted and presented like our own. It stays its owner's: we never show, hide, move, resize,
// restack, rename or destroy it on the system, never change its cursor and take none of its
// input (it is disabled for good). Its owner's changes reach us: a new size as WM_SIZE with the
// whole client invalid, its destruction as WM_DESTROY. A backend that cannot draw into another
// program's window returns 0.
//
// Failure. Nothing here throws for a failure of the system: a call that cannot do its work
// returns 0, false, an empty optional or an empty entry point, as the system would.
#pragma once

#include "tavistel/platform/seam/EntryPoint.h"
#include "tavistel/platform/seam/Types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

class Backend {
public:
    virtual ~Backend() = default;

    // --- The message queue -------------------------------------------------------------

    // Takes (Remove) or looks at (NoRemove) the message at the head of the queue; false when
    // the queue would hand out nothing now.
    virtual bool PeekMsg(TMsg& msg, PeekMode mode) = 0;
    // Waits for the next message and takes it; false for WM_QUIT, true otherwise.
    virtual bool GetMsg(TMsg& msg) = 0;
    // Key down (WM_KEYDOWN, WM_SYSKEYDOWN) with a character on the keyboard: posts the
    // character message (WM_CHAR, WM_SYSCHAR) for the same window; true when it did.
    virtual bool TranslateMsg(const TMsg& msg) = 0;
    // Hands the message to its window's procedure (or its timer's callback); returns the
    // procedure's result, 0 for a message without a window.
    virtual LRESULT DispatchMsg(const TMsg& msg) = 0;
    // Queues a message for a window (ours or another program's) or, with hwnd 0, for the
    // thread; false when the window does not exist.
    virtual bool PostMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Sends synchronously and returns the answer: our windows' procedure is called at once;
    // another program's window answers as that program does (0 when it does not exist).
    virtual LRESULT SendMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Asks the message loop to end with exitCode (see Quit above).
    virtual void PostQuit(int exitCode) = 0;
    // Waits until a message can be handed out or `timeoutMs` has passed (nullopt: no
    // time-out); true when a message is ready.
    virtual bool WaitMsg(std::optional<std::uint32_t> timeoutMs) = 0;
    // The state of a key at the last removed input message: bit 15 held, bit 0 toggled.
    virtual std::int16_t GetKeyState(UINT virtualKey) = 0;

    // --- Windows ------------------------------------------------------------------------

    // 0 when the window could not be made (the procedure answered WM_CREATE with -1, or the
    // parent or the window to adopt does not exist). WM_CREATE reaches the procedure before
    // this returns.
    virtual HWND CreateWnd(const WindowParams& params) = 0;
    // Sends WM_DESTROY, stops the window's timers and removes it with its children.
    virtual bool DestroyWindow(HWND window) = 0;
    // Whether the window exists (ours or another program's).
    virtual bool IsWindow(HWND window) = 0;
    // SW_HIDE hides; any other command shows. A shown window gets its whole client area
    // invalidated. Returns whether it was visible before.
    virtual bool ShowWindow(HWND window, int command) = 0;
    // Paints at once when the window has an invalid area (sends WM_PAINT).
    virtual void UpdateWindow(HWND window) = 0;
    // Marks `rect` (nullopt: the whole client area) as needing paint.
    virtual void InvalidateRect(HWND window, std::optional<TRect> rect, bool erase) = 0;
    // Starts painting: validates the invalid area, sends WM_ERASEBKGND first when it is to
    // be erased, and hands out the surface with the area to paint.
    virtual PaintInfo BeginPaint(HWND window) = 0;
    // Shows what was painted.
    virtual void EndPaint(HWND window, const PaintInfo& paint) = 0;
    // What the system does with a message that a procedure leaves alone: WM_CLOSE destroys
    // the window, WM_PAINT validates without drawing, WM_ERASEBKGND fills the area being
    // painted with the window's background and answers 1, WM_SYSCOMMAND with SC_CLOSE sends
    // WM_CLOSE, WM_SYSKEYDOWN for F4 with Alt held posts WM_SYSCOMMAND with SC_CLOSE to the
    // top-level window; everything else answers 0.
    virtual LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The window's surface (see Windows above); valid until the window is resized or destroyed.
    virtual PixelView BackingStore(HWND window) = 0;
    // Shows `rects` of the surface (client coordinates) on the screen as one update.
    virtual void Present(HWND window, std::span<const TRect> rects) = 0;
    // The same for one rectangle.
    void Present(HWND window, const TRect& rect) { Present(window, std::span(&rect, 1)); }
    // Moves and resizes; a child's bounds are relative to its parent's client area.
    virtual bool SetWindowBounds(HWND window, const TRect& bounds) = 0;
    // Puts the window above all windows that are not top-most, or takes it out of that layer.
    virtual bool SetTopMost(HWND window, bool topMost) = 0;
    // The window's caption.
    virtual bool SetWindowCaption(HWND window, std::string_view caption) = 0;
    // The window's caption; empty for a window that does not exist.
    virtual std::string GetWindowCaption(HWND window) = 0;
    // Screen coordinates of the outer rectangle.
    virtual std::optional<TRect> GetWindowRect(HWND window) = 0;
    // (0, 0, client width, client height).
    virtual std::optional<TRect> GetClientRect(HWND window) = 0;
    // A top-level window by class and caption, compared without regard to case; an empty
    // class matches any class. 0 when there is none.
    virtual HWND FindTopLevelWindow(std::string_view className, std::string_view caption) = 0;
    // The window that takes the keyboard now, ours or another program's; 0 for none.
    virtual HWND GetForegroundWindow() = 0;
    // The window that is the screen's background (X's root window), for a program to adopt and
    // draw on; 0 where the system has none that a program may draw into.
    virtual HWND GetDesktopWindow() { return 0; }
    // Makes the window the foreground window; false when it cannot.
    virtual bool SetForegroundWindow(HWND window) = 0;
    // Returns whether the window was disabled before, as the system does.
    virtual bool EnableWindow(HWND window, bool enable) = 0;
    // Whether the window takes input.
    virtual bool IsWindowEnabled(HWND window) = 0;

    // --- Timers and time ------------------------------------------------------------------

    // Returns the timer's id (for window 0 a new one), 0 on failure. Periods below
    // USER_TIMER_MINIMUM are raised to it.
    virtual UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT periodMs, TimerProc callback) = 0;
    // Stops the timer; false when there was none.
    virtual bool KillTimer(HWND window, UINT_PTR id) = 0;
    // The millisecond counter (see Time above).
    virtual DWORD GetTickCount() = 0;
    // Milliseconds since local midnight; what the random generator is seeded from.
    virtual std::uint32_t TimeOfDayMs() = 0;
    // The signal (SIGTERM, SIGINT) that ended the run, which then ends the program too, once
    // the backend has gone: 0 when none did, and where the system has no signals.
    virtual int EndingSignal() const { return 0; }

    // --- Screen and cursor ----------------------------------------------------------------

    // The size of the screen: on Windows the primary monitor's, on X11 the root window's.
    // Monitors tells the monitors apart.
    virtual PixelSize ScreenSize() = 0;
    // The monitors in the system's order: never empty, exactly one of them the primary. Their
    // bounds are in screen coordinates, the ones that windows are placed in and that
    // CopyToScreen takes: on Windows the primary's top-left corner is (0, 0) and a monitor left
    // of or above it lies at negative coordinates; on X11 the root window's corner is (0, 0)
    // and the primary may lie anywhere. By default one monitor of ScreenSize() at (0, 0) at
    // 96 pixels per inch.
    virtual std::vector<Monitor> Monitors();
    // Copies pixels straight onto the screen with their top-left at (x, y), past every
    // surface: a later paint shows the surfaces again. Where the system lets a program
    // draw on the desktop window's device context (Windows), the pixels go over every window,
    // clipped to the screen. Where it does not, they go only into those of our shown windows
    // that lie under them, each clipped to what shows of it, so that another program's window
    // above ours keeps its own pixels.
    virtual void CopyToScreen(const ConstPixelView& pixels, std::int32_t x, std::int32_t y) = 0;
    // Raises (true) or lowers the cursor's display count and returns the new count; the
    // cursor shows while the count is 0 or more.
    virtual int ShowCursor(bool show) = 0;
    // true: no cursor over any of our windows (the application's empty cursor); false: each
    // window's own cursor again.
    virtual void SetEmptyCursor(bool empty) = 0;

    // --- Text -----------------------------------------------------------------------------

    // (Named apart from the system's DrawText, which the Win32 headers make a macro.)
    // Draws one line of `text` (single-byte characters) in the named font, its cell's top-left
    // at (x, y) of `target`, clipped to `clip`; `pixelHeight` is the characters' height
    // without the font's internal leading, `colour` 0x00RRGGBB. A backend without a font
    // rasteriser draws nothing.
    virtual void DrawTextLine(const PixelView& /*target*/, const TRect& /*clip*/,
                              std::int32_t /*x*/, std::int32_t /*y*/, std::string_view /*text*/,
                              std::string_view /*fontName*/, std::int32_t /*pixelHeight*/,
                              std::uint32_t /*colour*/) {}
    // The size of the cell that DrawTextLine fills for that line. Without a rasteriser every
    // character advances half the pixel height, rounded up, and the line is pixelHeight high.
    virtual PixelSize MeasureTextLine(std::string_view text, std::string_view /*fontName*/,
                                      std::int32_t pixelHeight) {
        const std::int32_t advance = (pixelHeight + 1) / 2;
        return {advance * static_cast<std::int32_t>(text.size()), pixelHeight};
    }

    // --- System services ------------------------------------------------------------------
    // What only some systems have. A backend overrides what its system has; the rest is not
    // there: the flag changes nothing, every instance claim succeeds, the system directory is
    // empty, no library loads, no registry key opens and the system has no icon for the program.

    // Claims the one instance named `name` for this process, in one step that no other process
    // can split: true when this process holds it (from now until it ends; the system gives it
    // up when the process ends, also when it dies), false when another process holds it.
    virtual bool ClaimSingleInstance(std::string_view /*name*/) { return true; }

    // The system's screensaver-running flag (SPI_SETSCREENSAVERRUNNING).
    virtual void SetScreenSaverRunning(bool /*running*/) {}
    // The system directory as the system reports it (it may or may not end in a separator).
    virtual std::string SystemDirectory() { return {}; }
    // 0 when the library cannot be loaded.
    virtual HMODULE LoadSystemLibrary(std::string_view /*path*/) { return 0; }
    // An empty entry point when the library has none of that name.
    virtual EntryPoint FindEntryPoint(HMODULE /*library*/, std::string_view /*name*/) { return {}; }
    // Lets go of a library that LoadSystemLibrary loaded.
    virtual void FreeSystemLibrary(HMODULE /*library*/) {}
    // A key under the current user's root, never created; nullopt when it cannot be opened
    // with that access.
    virtual std::optional<HKEY> OpenUserKey(std::string_view /*path*/, RegistryAccess /*access*/) {
        return std::nullopt;
    }
    // nullopt when the value is missing or not stored as that type (a 32-bit integer, a text).
    virtual std::optional<std::int32_t> ReadRegistryInteger(HKEY /*key*/,
                                                            std::string_view /*name*/) {
        return std::nullopt;
    }
    // nullopt when the value is missing or is no text.
    virtual std::optional<std::string> ReadRegistryString(HKEY /*key*/, std::string_view /*name*/) {
        return std::nullopt;
    }
    // Closes a key that OpenUserKey opened.
    virtual void CloseKey(HKEY /*key*/) {}
    // The program's own icon, its largest image: on Windows that of the first icon of the program
    // file. Empty: none.
    virtual IconImage ProgramIcon() { return {}; }
    // Draws the program's icon stretched over `where` (client coordinates) of one of our
    // windows' surface, as the system draws icons (IconDrawing.h); false when the system
    // has no icon for the program. By default ProgramIcon drawn with DrawIconImage.
    virtual bool DrawProgramIcon(HWND window, const TRect& where);
    // The command line that the program was started with.
    virtual RawCommandLine CommandLine() = 0;
};

} // namespace tav
