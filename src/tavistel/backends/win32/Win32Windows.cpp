// Windows: our own, each of a class registered per class name with the window procedure of
// Win32Window.cpp and a backing store, and other programs', through the same calls.
#include "tavistel/backends/win32/Native.h"
#include "tavistel/backends/win32/SystemHeaders.h"
#include "tavistel/backends/win32/Utf.h"
#include "tavistel/backends/win32/Win32Backend.h"
#include "tavistel/backends/win32/Win32Window.h"

#include <vector>

namespace tav {

namespace {

constexpr std::string_view kDefaultClassName = "TavistelWindow";

std::wstring Lower(std::wstring text) {
    if (!text.empty()) ::CharLowerBuffW(text.data(), static_cast<::DWORD>(text.size()));
    return text;
}

} // namespace

bool Win32Backend::EnsureClass(const std::string& className) {
    const std::wstring name = Widen(className);
    const std::wstring key = Lower(name);
    if (classes_.count(key) != 0) return true;
    const ::HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowThunk;
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name.c_str();
    if (::RegisterClassExW(&windowClass) == 0) {
        // Left registered by an earlier backend of this process: still ours if it has our
        // procedure.
        WNDCLASSEXW existing{};
        existing.cbSize = sizeof(existing);
        if (!::GetClassInfoExW(instance, name.c_str(), &existing) ||
            existing.lpfnWndProc != WindowThunk)
            return false;
    }
    classes_.insert(key);
    return true;
}

HWND Win32Backend::CreateWnd(const WindowParams& params) {
    // Another process's window cannot take our procedure and backing store.
    if (params.Adopt != 0) return 0;
    const std::string className =
        params.ClassName.empty() ? std::string(kDefaultClassName) : params.ClassName;
    if (!EnsureClass(className)) return 0;
    auto state = std::make_shared<Win32Window>();
    state->Owner = this;
    state->Proc = params.Proc;
    state->Background = params.Background;
    creating_ = state;
    const TRect& bounds = params.Bounds;
    const ::HWND window =
        ::CreateWindowExW(params.ExStyle, Widen(className).c_str(), Widen(params.Caption).c_str(),
                          params.Style, bounds.Left, bounds.Top, bounds.Width(), bounds.Height(),
                          Native(params.Parent), nullptr, ::GetModuleHandleW(nullptr), state.get());
    creating_.reset();
    state->Creating = false;
    return Checked(Handle(window));
}

bool Win32Backend::DestroyWindow(HWND window) {
    return Checked(::DestroyWindow(Native(window)) != 0);
}

bool Win32Backend::IsWindow(HWND window) {
    return ::IsWindow(Native(window)) != 0;
}

bool Win32Backend::ShowWindow(HWND window, int command) {
    return Checked(::ShowWindow(Native(window), command) != 0);
}

void Win32Backend::UpdateWindow(HWND window) {
    ::UpdateWindow(Native(window));
    RethrowPending();
}

void Win32Backend::InvalidateRect(HWND window, std::optional<TRect> rect, bool erase) {
    const RECT area = ToNative(rect.value_or(TRect{}));
    ::InvalidateRect(Native(window), rect ? &area : nullptr, erase ? TRUE : FALSE);
}

PaintInfo Win32Backend::BeginPaint(HWND window) {
    Win32Window* own = Own(window);
    if (own == nullptr) return {{}, {}, false};
    own->Painting = true;
    own->EraseSent = false;
    ::BeginPaint(Native(window), &own->Paint); // sends WM_ERASEBKGND when the area needs it
    if (own->EraseOwed && !own->EraseSent && !pending_) {
        const auto dc = reinterpret_cast<WPARAM>(own->Paint.hdc);
        own->Paint.fErase = ::SendMessageW(Native(window), WM_ERASEBKGND, dc, 0) == 0;
    }
    own->EraseOwed = false;
    own->Painting = false;
    if (pending_) {
        ::EndPaint(Native(window), &own->Paint);
        RethrowPending();
    }
    own->FitStore(Native(window));
    return {own->Store.View(), FromNative(own->Paint.rcPaint), own->Paint.fErase != 0};
}

void Win32Backend::EndPaint(HWND window, const PaintInfo& /*paint*/) {
    Win32Window* own = Own(window);
    if (own == nullptr) return;
    own->Store.ShowOn(own->Paint.hdc, FromNative(own->Paint.rcPaint));
    ::EndPaint(Native(window), &own->Paint);
}

LRESULT Win32Backend::DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Win32Window* own = Own(window)) {
        if (message == WM_ERASEBKGND) {
            const auto dc = reinterpret_cast<::HDC>(wParam);
            own->FitStore(Native(window));
            RECT box{};
            const PixelView store = own->Store.View();
            TRect area{0, 0, store.Width, store.Height};
            if (::GetClipBox(dc, &box) != ERROR) area = FromNative(box);
            own->Store.Fill(area, own->Background);
            own->Store.ShowOn(dc, area);
            return 1;
        }
        if (message == WM_PAINT) {
            EndPaint(window, BeginPaint(window)); // shows the store as it is
            return 0;
        }
    }
    return Checked(::DefWindowProcW(Native(window), message, wParam, lParam));
}

PixelView Win32Backend::BackingStore(HWND window) {
    Win32Window* own = Own(window);
    if (own == nullptr) return {};
    own->FitStore(Native(window));
    return own->Store.View();
}

void Win32Backend::Present(HWND window, std::span<const TRect> rects) {
    Win32Window* own = Own(window);
    if (own == nullptr || rects.empty()) return;
    const ::HDC dc = ::GetDC(Native(window));
    for (const TRect& rect : rects) own->Store.ShowOn(dc, rect);
    ::ReleaseDC(Native(window), dc);
}

bool Win32Backend::SetWindowBounds(HWND window, const TRect& bounds) {
    const bool moved =
        ::SetWindowPos(Native(window), nullptr, bounds.Left, bounds.Top, bounds.Width(),
                       bounds.Height(), SWP_NOZORDER | SWP_NOACTIVATE) != 0;
    if (Win32Window* own = Own(window)) own->FitStore(Native(window));
    return Checked(moved);
}

bool Win32Backend::SetTopMost(HWND window, bool topMost) {
    return Checked(::SetWindowPos(Native(window), TopMostLayer(topMost), 0, 0, 0, 0,
                                  SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE) != 0);
}

bool Win32Backend::SetWindowCaption(HWND window, std::string_view caption) {
    return Checked(::SetWindowTextW(Native(window), Widen(caption).c_str()) != 0);
}

std::string Win32Backend::GetWindowCaption(HWND window) {
    const int length = ::GetWindowTextLengthW(Native(window));
    if (length <= 0) return Checked(std::string());
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = ::GetWindowTextW(Native(window), text.data(), length + 1);
    return Checked(Narrow(std::wstring_view(text.data(), static_cast<std::size_t>(got))));
}

std::optional<TRect> Win32Backend::GetWindowRect(HWND window) {
    RECT rect{};
    if (!::GetWindowRect(Native(window), &rect)) return std::nullopt;
    return FromNative(rect);
}

std::optional<TRect> Win32Backend::GetClientRect(HWND window) {
    RECT rect{};
    if (!::GetClientRect(Native(window), &rect)) return std::nullopt;
    return FromNative(rect);
}

HWND Win32Backend::FindTopLevelWindow(std::string_view className, std::string_view caption) {
    const std::wstring wideClass = Widen(className);
    return Handle(
        ::FindWindowW(className.empty() ? nullptr : wideClass.c_str(), Widen(caption).c_str()));
}

HWND Win32Backend::GetForegroundWindow() {
    return Handle(::GetForegroundWindow());
}

bool Win32Backend::SetForegroundWindow(HWND window) {
    return Checked(::SetForegroundWindow(Native(window)) != 0);
}

bool Win32Backend::EnableWindow(HWND window, bool enable) {
    return Checked(::EnableWindow(Native(window), enable ? TRUE : FALSE) != 0);
}

bool Win32Backend::IsWindowEnabled(HWND window) {
    return ::IsWindowEnabled(Native(window)) != 0;
}

} // namespace tav
