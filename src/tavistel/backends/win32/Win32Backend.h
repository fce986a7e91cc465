// The seam on real Windows, with the system's own queue, windows, timers and services.
//
// Implements: the message queue (PeekMessage, GetMessage, TranslateMessage, DispatchMessage,
// PostMessage, SendMessage to our windows and other programs', PostQuitMessage, waiting with
// MsgWaitForMultipleObjectsEx); real windows of a class per class name, whose window
// procedure forwards every message from WM_CREATE to WM_DESTROY to the seam's procedure;
// a backing store per window (a DIB section of the client area) shown with BitBlt by Present
// and by painting; child windows of our windows and of other programs' windows alike;
// finding, enabling and bringing windows to the front; window and thread timers with
// callbacks; the system's tick counter; the screen size, the monitors (EnumDisplayMonitors,
// with GetDpiForMonitor where the system has it) and drawing on the desktop window's device
// context; the cursor display count and the application's empty cursor; the
// screensaver-running flag; the single-instance claim (a named mutex of the session); the system
// directory, system libraries and their entry points; reading the current user's registry; the
// largest image of the program's first icon, read back (the seam draws it); lines of text with
// GDI; the raw command line.
// Does not implement: adopting another program's window (it belongs to another process);
// class styles and icons chosen by the caller (every class has the arrow
// cursor, the program's icon, no background brush and no double clicks); characters beyond
// ASCII reach WM_CHAR as UTF-16 code units; TranslateMsg cannot tell its own character from
// one that was already waiting, and answers false then.
//
// Where the system differs from the seam, the seam wins: the WM_SIZE that the system sends
// while it creates a window is not passed on, and the erase that it asks for when it shows a
// window only shows the backing store; the real WM_ERASEBKGND comes inside the next
// BeginPaint.
//
// An exception thrown by a procedure or a timer callback does not cross the system's frames:
// it is kept and thrown again when the backend call that led to it returns.
#pragma once

#include "tavistel/platform/seam/Backend.h"

#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tav {

struct Win32Window;
class Win32Fonts;

class Win32Backend : public Backend {
public:
    Win32Backend();
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    bool PeekMsg(TMsg& msg, PeekMode mode) override;
    bool GetMsg(TMsg& msg) override;
    bool TranslateMsg(const TMsg& msg) override;
    LRESULT DispatchMsg(const TMsg& msg) override;
    bool PostMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT SendMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostQuit(int exitCode) override;
    bool WaitMsg(std::optional<std::uint32_t> timeoutMs) override;
    std::int16_t GetKeyState(UINT virtualKey) override;

    HWND CreateWnd(const WindowParams& params) override;
    bool DestroyWindow(HWND window) override;
    bool IsWindow(HWND window) override;
    bool ShowWindow(HWND window, int command) override;
    void UpdateWindow(HWND window) override;
    void InvalidateRect(HWND window, std::optional<TRect> rect, bool erase) override;
    PaintInfo BeginPaint(HWND window) override;
    void EndPaint(HWND window, const PaintInfo& paint) override;
    LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    PixelView BackingStore(HWND window) override;
    using Backend::Present;
    void Present(HWND window, std::span<const TRect> rects) override;
    bool SetWindowBounds(HWND window, const TRect& bounds) override;
    bool SetTopMost(HWND window, bool topMost) override;
    bool SetWindowCaption(HWND window, std::string_view caption) override;
    std::string GetWindowCaption(HWND window) override;
    std::optional<TRect> GetWindowRect(HWND window) override;
    std::optional<TRect> GetClientRect(HWND window) override;
    HWND FindTopLevelWindow(std::string_view className, std::string_view caption) override;
    HWND GetForegroundWindow() override;
    bool SetForegroundWindow(HWND window) override;
    bool EnableWindow(HWND window, bool enable) override;
    bool IsWindowEnabled(HWND window) override;

    UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT periodMs, TimerProc callback) override;
    bool KillTimer(HWND window, UINT_PTR id) override;
    DWORD GetTickCount() override;
    std::uint32_t TimeOfDayMs() override;

    PixelSize ScreenSize() override;
    std::vector<Monitor> Monitors() override;
    void CopyToScreen(const ConstPixelView& pixels, std::int32_t x, std::int32_t y) override;
    int ShowCursor(bool show) override;
    void SetEmptyCursor(bool empty) override;

    void SetScreenSaverRunning(bool running) override;
    bool ClaimSingleInstance(std::string_view name) override;
    std::string SystemDirectory() override;
    HMODULE LoadSystemLibrary(std::string_view path) override;
    EntryPoint FindEntryPoint(HMODULE library, std::string_view name) override;
    void FreeSystemLibrary(HMODULE library) override;
    std::optional<HKEY> OpenUserKey(std::string_view path, RegistryAccess access) override;
    std::optional<std::int32_t> ReadRegistryInteger(HKEY key, std::string_view name) override;
    std::optional<std::string> ReadRegistryString(HKEY key, std::string_view name) override;
    void CloseKey(HKEY key) override;
    IconImage ProgramIcon() override;
    void DrawTextLine(const PixelView& target, const TRect& clip, std::int32_t x, std::int32_t y,
                      std::string_view text, std::string_view fontName, std::int32_t pixelHeight,
                      std::uint32_t colour) override;
    PixelSize MeasureTextLine(std::string_view text, std::string_view fontName,
                              std::int32_t pixelHeight) override;
    RawCommandLine CommandLine() override;

    // --- For the system's callbacks (the window procedure and timer thunks) ----------------

    // The backend of the calling thread; null when there is none.
    static Win32Backend* Active();
    std::shared_ptr<Win32Window> Share(HWND window) const;
    // The window that CreateWnd is making has got its handle.
    void Adopt(HWND window);
    void Forget(HWND window);
    bool CursorEmpty() const { return cursorEmpty_; }
    void RunTimerCallback(HWND window, UINT_PTR id, DWORD time);
    // Keeps the first exception that a procedure or callback threw, for RethrowPending.
    void KeepException(std::exception_ptr error);

private:
    void RethrowPending();
    template <typename T>
    T Checked(T result) {
        RethrowPending();
        return result;
    }
    bool EnsureClass(const std::string& className);
    Win32Window* Own(HWND window) const;

    // The named mutex of ClaimSingleInstance, held open until the process ends.
    void* instanceMutex_ = nullptr;
    std::map<HWND, std::shared_ptr<Win32Window>> windows_;
    std::shared_ptr<Win32Window> creating_; // the window between CreateWnd and WM_NCCREATE
    std::set<std::wstring> classes_;        // registered by us, in lower case
    std::map<std::pair<HWND, UINT_PTR>, TimerProc> timerCallbacks_;
    std::set<std::pair<HWND, UINT_PTR>> timers_;
    std::exception_ptr pending_;
    std::unique_ptr<Win32Fonts> fonts_;
    bool cursorEmpty_ = false;
    Win32Backend* previous_ = nullptr;
};

} // namespace tav
