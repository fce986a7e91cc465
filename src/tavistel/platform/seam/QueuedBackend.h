// The shared half of every backend that keeps its own message queue (headless, X11): the
// queue, timers as deadlines, waiting for the next message or the next due time, our windows
// with their procedures, backing stores and paint cycle, and message dispatch. A backend
// built on it only supplies a clock, turns its system's events into messages (PostInput),
// creates the system's side of a window and shows changed rectangles; and answers for other
// programs' windows, the screen, the cursor and the system services.
#pragma once

#include "tavistel/platform/seam/Backend.h"
#include "tavistel/platform/seam/MessageQueue.h"
#include "tavistel/platform/seam/TimerList.h"
#include "tavistel/platform/seam/WindowStore.h"

#include <cstdint>
#include <optional>

namespace tav {

class QueuedBackend : public Backend {
public:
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
    bool EnableWindow(HWND window, bool enable) override;
    bool IsWindowEnabled(HWND window) override;

    UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT periodMs, TimerProc callback) override;
    bool KillTimer(HWND window, UINT_PTR id) override;

protected:
    // What NativeWindowChanged tells of one of our windows.
    enum class WindowChange { Shown, Hidden, Moved, Restacked };

    // --- What a backend supplies -----------------------------------------------------------

    // A monotonic clock in microseconds; timers count in it.
    virtual std::uint64_t NowUs() = 0;
    // Turns the system's pending events into messages (PostInput) without waiting.
    virtual void PollEvents() = 0;
    // Waits until the system has events or the clock reaches `deadlineUs` (nullopt: no
    // deadline), then turns what arrived into messages.
    virtual void WaitForEvents(std::optional<std::uint64_t> deadlineUs) = 0;
    // Makes the system's side of a new window and returns its handle (0: failed). For an
    // adopted window (OwnWindow::Adopted, its handle in Params.Adopt) it makes nothing but
    // starts to follow that window, and returns its handle.
    virtual HWND NewNativeWindow(const OwnWindow& window) = 0;
    // Never called for an adopted window.
    virtual void NativeWindowChanged(const OwnWindow& window, WindowChange change) = 0;
    // The window is gone from the store (its children are reported first); an adopted window
    // is only let go.
    virtual void NativeWindowDestroyed(const OwnWindow& window) = 0;
    // A window no longer covers this part of the screen (hidden, moved or destroyed).
    virtual void ScreenAreaUncovered(const TRect& screenRect) = 0;
    // Where windows' backing stores live: memory that the backend shows pixels from, or (by
    // default, and wherever the allocator has none) memory of the store's own.
    virtual PixelAllocator StoreAllocator() { return {}; }
    // Shows `clientRects` (already clipped to the client area, none empty) of the window's
    // backing store as one update.
    virtual void ShowPixels(const OwnWindow& window, std::span<const TRect> clientRects) = 0;
    // Where the mouse is, in screen coordinates.
    virtual PixelPoint CursorPosition() = 0;

    // Other programs' windows; by default there are none.
    virtual bool ForeignExists(HWND) { return false; }
    // Another program's top-level window by class and caption; 0 when there is none.
    virtual HWND FindForeign(std::string_view /*className*/, std::string_view /*caption*/) {
        return 0;
    }
    // Another program's window's outer rectangle, in screen coordinates.
    virtual std::optional<TRect> ForeignRect(HWND) { return std::nullopt; }
    // Another program's window's caption.
    virtual std::string ForeignCaption(HWND) { return {}; }
    // Whether another program's window takes input.
    virtual bool ForeignEnabled(HWND) { return false; }
    // Returns whether it was disabled before.
    virtual bool EnableForeign(HWND, bool /*enable*/) { return false; }
    // Sends a message to another program's window and returns its answer.
    virtual LRESULT SendForeign(HWND, UINT, WPARAM, LPARAM) { return 0; }
    // Posts a message to another program's window; false when it does not exist.
    virtual bool PostForeign(HWND, UINT, WPARAM, LPARAM) { return false; }

    // --- What the shared half offers a backend -------------------------------------------

    // Queues keyboard or mouse input; time and cursor position are filled in.
    void PostInput(TMsg msg);
    // Our windows.
    const WindowStore& Windows() const { return windows_; }
    // Puts one of our windows in front of the others.
    void BringToFront(HWND window) { windows_.BringToFront(window); }
    // The owner of an adopted window gave it these bounds (screen coordinates): the store
    // follows, and a new size comes to its procedure as WM_SIZE.
    void AdoptedWindowMoved(HWND window, const TRect& bounds);
    // The client area of one of our windows in screen coordinates, and the part of the screen
    // where it can show (inside every parent of ours); empty while another program's parent
    // window is gone.
    TRect ScreenClientRect(const OwnWindow& window);
    // The part of the screen where the window shows, clipped to its parents.
    TRect VisibleScreenRect(const OwnWindow& window);
    // Whether the queue would hand out a message now.
    bool HasMessage();
    // The window itself, or the outermost parent of ours that holds it.
    HWND TopLevelOf(HWND window) const;

private:
    HWND Adopt(const WindowParams& params);
    HWND AddWindow(std::shared_ptr<OwnWindow> window);
    void ChangeBounds(OwnWindow& window, const TRect& bounds);
    bool NextMessage(TMsg& msg, bool remove);
    TMsg Stamp(TMsg msg);
    std::optional<TRect> ParentScreenOrigin(const OwnWindow& window);

    MessageQueue queue_;
    TimerList timers_;
    WindowStore windows_;
};

} // namespace tav
