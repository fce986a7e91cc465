// The backend's lifetime, the message queue and the handing on of exceptions; the windows,
// timers and system services are in Win32Windows.cpp and Win32System.cpp.
#include "tavistel/backends/win32/Win32Backend.h"

#include "tavistel/backends/win32/Native.h"
#include "tavistel/backends/win32/SystemHeaders.h"
#include "tavistel/backends/win32/Win32Text.h"
#include "tavistel/backends/win32/Win32Window.h"

#include <vector>

namespace tav {

namespace {

thread_local Win32Backend* tActive = nullptr;

// Enough to empty any queue that is not being filled as fast as it is emptied.
constexpr int kMaxLeftoverMessages = 100000;

MSG ToNative(const TMsg& msg) {
    MSG native{};
    native.hwnd = Native(msg.hwnd);
    native.message = msg.message;
    native.wParam = msg.wParam;
    native.lParam = msg.lParam;
    native.time = msg.time;
    native.pt = {msg.pt.X, msg.pt.Y};
    return native;
}

TMsg FromNative(const MSG& native) {
    return {Handle(native.hwnd), native.message, native.wParam,
            native.lParam,       native.time,    {native.pt.x, native.pt.y}};
}

bool CharacterWaiting(::HWND window) {
    MSG peeked;
    return ::PeekMessageW(&peeked, window, WM_CHAR, WM_CHAR, PM_NOREMOVE | PM_NOYIELD) ||
           ::PeekMessageW(&peeked, window, WM_SYSCHAR, WM_SYSCHAR, PM_NOREMOVE | PM_NOYIELD);
}

} // namespace

Win32Backend::Win32Backend() : previous_(tActive) {
    tActive = this;
}

Win32Backend::~Win32Backend() {
    if (instanceMutex_) ::CloseHandle(instanceMutex_);
    // The procedures may belong to objects that are gone by now: the system's default
    // handling takes the windows down.
    std::vector<HWND> handles;
    for (const auto& [handle, window] : windows_) {
        window->Live = false;
        handles.push_back(handle);
    }
    for (HWND handle : handles)
        if (::IsWindow(Native(handle))) ::DestroyWindow(Native(handle));
    for (const auto& [window, id] : timers_) ::KillTimer(Native(window), id);
    // The next backend of this thread starts with an empty queue and no quit pending.
    MSG leftover;
    for (int i = 0; i < kMaxLeftoverMessages && ::PeekMessageW(&leftover, nullptr, 0, 0, PM_REMOVE);
         ++i)
        if (leftover.message == WM_PAINT) ::ValidateRect(leftover.hwnd, nullptr);
    for (const std::wstring& name : classes_)
        ::UnregisterClassW(name.c_str(), ::GetModuleHandleW(nullptr));
    tActive = previous_;
}

Win32Backend* Win32Backend::Active() {
    return tActive;
}

std::shared_ptr<Win32Window> Win32Backend::Share(HWND window) const {
    const auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : found->second;
}

Win32Window* Win32Backend::Own(HWND window) const {
    const auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : found->second.get();
}

void Win32Backend::Adopt(HWND window) {
    if (creating_) windows_[window] = std::move(creating_);
}

void Win32Backend::Forget(HWND window) {
    windows_.erase(window);
    // The system has stopped the window's timers.
    std::erase_if(timers_, [window](const auto& timer) { return timer.first == window; });
    std::erase_if(timerCallbacks_,
                  [window](const auto& entry) { return entry.first.first == window; });
}

void Win32Backend::KeepException(std::exception_ptr error) {
    if (!pending_) pending_ = std::move(error);
}

void Win32Backend::RethrowPending() {
    if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
}

// --- The message queue -----------------------------------------------------------------------

bool Win32Backend::PeekMsg(TMsg& msg, PeekMode mode) {
    MSG native;
    const UINT removal = mode == PeekMode::Remove ? PM_REMOVE : PM_NOREMOVE;
    const bool got = ::PeekMessageW(&native, nullptr, 0, 0, removal) != 0;
    if (got) msg = FromNative(native);
    return Checked(got);
}

bool Win32Backend::GetMsg(TMsg& msg) {
    MSG native;
    const BOOL got = ::GetMessageW(&native, nullptr, 0, 0);
    if (got != -1) msg = FromNative(native);
    return Checked(got > 0);
}

bool Win32Backend::TranslateMsg(const TMsg& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    // The system answers true for every key down; what counts is whether a character came of
    // it. When one was waiting already, this one cannot be told apart: false.
    const bool waiting = CharacterWaiting(Native(msg.hwnd));
    const MSG native = ToNative(msg);
    ::TranslateMessage(&native);
    return Checked(!waiting && CharacterWaiting(Native(msg.hwnd)));
}

LRESULT Win32Backend::DispatchMsg(const TMsg& msg) {
    const MSG native = ToNative(msg);
    return Checked(::DispatchMessageW(&native));
}

bool Win32Backend::PostMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageW(Native(window), message, wParam, lParam) != 0;
}

LRESULT Win32Backend::SendMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Checked(::SendMessageW(Native(window), message, wParam, lParam));
}

void Win32Backend::PostQuit(int exitCode) {
    ::PostQuitMessage(exitCode);
}

bool Win32Backend::WaitMsg(std::optional<std::uint32_t> timeoutMs) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs.value_or(0);
    for (;;) {
        // Sent messages from other threads are handled here and wake the wait without
        // queueing anything: look again after every wake.
        MSG peeked;
        if (::PeekMessageW(&peeked, nullptr, 0, 0, PM_NOREMOVE)) return Checked(true);
        RethrowPending();
        ::DWORD wait = INFINITE;
        if (timeoutMs) {
            const ULONGLONG now = ::GetTickCount64();
            if (now >= deadline) return false;
            wait = static_cast<::DWORD>(deadline - now);
        }
        ::MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

std::int16_t Win32Backend::GetKeyState(UINT virtualKey) {
    return ::GetKeyState(static_cast<int>(virtualKey));
}

} // namespace tav
