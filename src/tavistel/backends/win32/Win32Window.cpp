#include "tavistel/backends/win32/Win32Window.h"

#include "tavistel/backends/win32/Native.h"
#include "tavistel/backends/win32/Win32Backend.h"
#include "tavistel/platform/seam/WindowStore.h"

namespace tav {

void Win32Window::FitStore(::HWND window) {
    RECT client{};
    if (!::GetClientRect(window, &client)) return;
    const PixelSize size = StoreSize(client.right - client.left, client.bottom - client.top);
    Store.Resize(size.Width, size.Height, Background);
}

::LRESULT CALLBACK WindowThunk(::HWND window, ::UINT message, ::WPARAM wParam, ::LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* state = static_cast<Win32Window*>(create->lpCreateParams);
        if (state != nullptr && state->Owner != nullptr) {
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
            state->Owner->Adopt(Handle(window));
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    auto* state = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (state == nullptr || state->Owner == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    Win32Backend& owner = *state->Owner;
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        owner.Forget(Handle(window));
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_CREATE) {
        state->FitStore(window);
        state->Live = true;
    }
    if (!state->Live || !state->Proc) return ::DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_SETCURSOR && owner.CursorEmpty() && LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(nullptr);
        return TRUE;
    }
    if (message == WM_WINDOWPOSCHANGED) state->FitStore(window);
    // The size at creation is the one asked for; the seam reports changes only.
    if (message == WM_SIZE && state->Creating) return 0;
    if (message == WM_ERASEBKGND) {
        if (!state->Painting) {
            const auto dc = reinterpret_cast<::HDC>(wParam);
            RECT box{};
            if (::GetClipBox(dc, &box) != ERROR) state->Store.ShowOn(dc, FromNative(box));
            state->EraseOwed = true;
            return 0;
        }
        state->EraseSent = true;
    }

    // The procedure may destroy its own window: keep the state alive until it returns.
    const std::shared_ptr<Win32Window> keep = owner.Share(Handle(window));
    if (!keep) return ::DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    try {
        result = keep->Proc(Handle(window), message, wParam, lParam);
    } catch (...) {
        owner.KeepException(std::current_exception());
    }
    if (message == WM_DESTROY) keep->Live = false;
    return result;
}

void CALLBACK TimerThunk(::HWND window, ::UINT /*message*/, ::UINT_PTR id, ::DWORD time) {
    if (Win32Backend* owner = Win32Backend::Active())
        owner->RunTimerCallback(Handle(window), id, time);
}

} // namespace tav
