#include "tavistel/platform/seam/QueuedBackend.h"

#include "tavistel/platform/classes/Identifiers.h"
#include "tavistel/platform/seam/KeyboardLayout.h"
#include "tavistel/platform/seam/Messages.h"

#include <algorithm>

namespace tav {

namespace {

bool IsKeyDown(UINT message) {
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
}

// A key message's lParam bit for Alt held.
constexpr LPARAM kAltHeld = LPARAM{1} << 29;

} // namespace

// --- The queue ---------------------------------------------------------------------------

TMsg QueuedBackend::Stamp(TMsg msg) {
    msg.time = GetTickCount();
    msg.pt = CursorPosition();
    return msg;
}

void QueuedBackend::PostInput(TMsg msg) {
    queue_.PostInput(Stamp(msg));
}

bool QueuedBackend::NextMessage(TMsg& msg, bool remove) {
    if (auto head = queue_.Head(remove)) {
        msg = *head;
        return true;
    }
    if (const OwnWindow* window = windows_.FirstNeedingPaint()) {
        msg = Stamp(TMsg{window->Handle, WM_PAINT, 0, 0, 0, {}});
        return true; // BeginPaint validates, as the system's WM_PAINT works
    }
    const std::uint64_t now = NowUs();
    if (const Timer* timer = timers_.FirstDue(now)) {
        msg = Stamp(TMsg{timer->Window, WM_TIMER, timer->Id, 0, 0, {}});
        if (remove) timers_.Rearm(timer->Window, timer->Id, now);
        return true;
    }
    return false;
}

bool QueuedBackend::HasMessage() {
    TMsg ignored;
    return NextMessage(ignored, false);
}

bool QueuedBackend::PeekMsg(TMsg& msg, PeekMode mode) {
    PollEvents();
    return NextMessage(msg, mode == PeekMode::Remove);
}

bool QueuedBackend::GetMsg(TMsg& msg) {
    PollEvents();
    while (!NextMessage(msg, true)) WaitForEvents(timers_.NextDeadline());
    return msg.message != WM_QUIT;
}

bool QueuedBackend::WaitMsg(std::optional<std::uint32_t> timeoutMs) {
    PollEvents();
    std::optional<std::uint64_t> deadline;
    if (timeoutMs) deadline = NowUs() + std::uint64_t{*timeoutMs} * 1000;
    while (!HasMessage()) {
        if (deadline && NowUs() >= *deadline) return false;
        std::optional<std::uint64_t> wake = timers_.NextDeadline();
        if (deadline && (!wake || *deadline < *wake)) wake = deadline;
        WaitForEvents(wake);
    }
    return true;
}

bool QueuedBackend::TranslateMsg(const TMsg& msg) {
    if (!IsKeyDown(msg.message)) return false;
    KeyModifiers modifiers;
    modifiers.Shift = (queue_.KeyState(VK_SHIFT) & 0x8000) != 0;
    modifiers.Control = (queue_.KeyState(VK_CONTROL) & 0x8000) != 0;
    modifiers.CapsLock = (queue_.KeyState(VK_CAPITAL) & 1) != 0;
    const auto character = CharacterForKey(static_cast<UINT>(msg.wParam), modifiers);
    if (!character) return false;
    TMsg charMsg = msg;
    charMsg.message = msg.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    charMsg.wParam = *character;
    queue_.Post(charMsg);
    return true;
}

LRESULT QueuedBackend::DispatchMsg(const TMsg& msg) {
    if (msg.message == WM_TIMER) {
        if (const Timer* timer = timers_.Find(msg.hwnd, static_cast<UINT_PTR>(msg.wParam));
            timer != nullptr && timer->Callback) {
            const TimerProc callback = timer->Callback; // the callback may kill its timer
            callback(msg.hwnd, WM_TIMER, timer->Id, GetTickCount());
            return 0;
        }
    }
    if (msg.message == WM_QUIT || msg.hwnd == 0) return 0;
    const std::shared_ptr<OwnWindow> window = windows_.Share(msg.hwnd);
    if (!window || !window->Params.Proc) return 0;
    return window->Params.Proc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

bool QueuedBackend::PostMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != 0 && windows_.Find(window) == nullptr)
        return ForeignExists(window) && PostForeign(window, message, wParam, lParam);
    queue_.Post(Stamp(TMsg{window, message, wParam, lParam, 0, {}}));
    return true;
}

LRESULT QueuedBackend::SendMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::shared_ptr<OwnWindow> own = windows_.Share(window);
    if (!own) return ForeignExists(window) ? SendForeign(window, message, wParam, lParam) : 0;
    if (!own->Params.Proc) return DefaultWindowProc(window, message, wParam, lParam);
    return own->Params.Proc(window, message, wParam, lParam);
}

void QueuedBackend::PostQuit(int exitCode) {
    queue_.SetQuit(exitCode);
}

std::int16_t QueuedBackend::GetKeyState(UINT virtualKey) {
    return queue_.KeyState(virtualKey);
}

// --- Windows -------------------------------------------------------------------------------

HWND QueuedBackend::CreateWnd(const WindowParams& params) {
    if (params.Adopt != 0) return Adopt(params);
    const bool child = (params.Style & WS_CHILD) != 0;
    if (child && params.Parent == 0) return 0;
    if (params.Parent != 0 && !IsWindow(params.Parent)) return 0;

    auto window = std::make_shared<OwnWindow>();
    window->Params = params;
    window->ParentIsOurs = windows_.Find(params.Parent) != nullptr;
    window->Enabled = (params.Style & WS_DISABLED) == 0;
    window->TopMost = (params.ExStyle & WS_EX_TOPMOST) != 0;
    return AddWindow(std::move(window));
}

HWND QueuedBackend::Adopt(const WindowParams& params) {
    if (windows_.Find(params.Adopt) != nullptr || !ForeignExists(params.Adopt)) return 0;
    const std::optional<TRect> bounds = ForeignRect(params.Adopt);
    if (!bounds) return 0;
    auto window = std::make_shared<OwnWindow>();
    window->Params = params;
    // A window of the screen in its own right, wherever its owner keeps it.
    window->Params.Style = (params.Style & ~WS_CHILD) | WS_DISABLED;
    window->Params.ExStyle = params.ExStyle & ~WS_EX_TOPMOST;
    window->Params.Parent = 0;
    window->Params.Bounds = *bounds;
    window->Adopted = true;
    window->Enabled = false;
    return AddWindow(std::move(window));
}

HWND QueuedBackend::AddWindow(std::shared_ptr<OwnWindow> window) {
    const WindowParams& params = window->Params;
    window->Params.Bounds = FitToStore(params.Bounds);
    window->Store = PixelBuffer(params.Bounds.Width(), params.Bounds.Height(), params.Background,
                                StoreAllocator());
    window->Handle = NewNativeWindow(*window);
    if (window->Handle == 0) return 0;
    const HWND handle = window->Handle;
    const bool visible = (params.Style & WS_VISIBLE) != 0;
    windows_.Add(std::move(window));

    if (SendMsg(handle, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(handle);
        return 0;
    }
    if (visible && IsWindow(handle)) ShowWindow(handle, SW_SHOW);
    return handle;
}

bool QueuedBackend::DestroyWindow(HWND handle) {
    if (windows_.Find(handle) == nullptr) return false;
    SendMsg(handle, WM_DESTROY, 0, 0);
    const OwnWindow* window = windows_.Find(handle);
    if (window == nullptr) return true; // destroyed again from its own WM_DESTROY
    const TRect uncovered = windows_.Shown(*window) ? VisibleScreenRect(*window) : TRect{};
    for (const auto& removed : windows_.Remove(handle)) {
        timers_.KillAllOf(removed->Handle);
        queue_.Forget(removed->Handle);
        NativeWindowDestroyed(*removed);
    }
    if (!uncovered.Empty()) ScreenAreaUncovered(uncovered);
    return true;
}

bool QueuedBackend::IsWindow(HWND window) {
    return windows_.Find(window) != nullptr || (window != 0 && ForeignExists(window));
}

bool QueuedBackend::ShowWindow(HWND handle, int command) {
    OwnWindow* window = windows_.Find(handle);
    if (window == nullptr) return false;
    const bool wasVisible = window->Visible;
    const bool show = command != SW_HIDE;
    if (show == wasVisible) return wasVisible;
    const TRect wasOnScreen = windows_.Shown(*window) ? VisibleScreenRect(*window) : TRect{};
    window->Visible = show;
    if (show) InvalidateRect(handle, std::nullopt, true);
    // An adopted window shows as its owner says; we only start or stop drawing into it.
    if (!window->Adopted)
        NativeWindowChanged(*window, show ? WindowChange::Shown : WindowChange::Hidden);
    if (!show && !wasOnScreen.Empty()) ScreenAreaUncovered(wasOnScreen);
    return wasVisible;
}

void QueuedBackend::UpdateWindow(HWND handle) {
    const OwnWindow* window = windows_.Find(handle);
    if (window != nullptr && !window->Invalid.Empty() && windows_.Shown(*window))
        SendMsg(handle, WM_PAINT, 0, 0);
}

void QueuedBackend::InvalidateRect(HWND handle, std::optional<TRect> rect, bool erase) {
    OwnWindow* window = windows_.Find(handle);
    if (window == nullptr) return;
    const TRect client{0, 0, window->Store.Width(), window->Store.Height()};
    const TRect area = rect ? rect->Intersect(client) : client;
    if (area.Empty()) return;
    window->Invalid = window->Invalid.Union(area);
    window->EraseNeeded = window->EraseNeeded || erase;
}

PaintInfo QueuedBackend::BeginPaint(HWND handle) {
    OwnWindow* window = windows_.Find(handle);
    if (window == nullptr) return PaintInfo{{}, {}, false};
    const TRect dirty = window->Invalid;
    window->Invalid = {};
    bool eraseNeeded = false;
    if (window->EraseNeeded) {
        window->EraseNeeded = false;
        window->Painting = dirty;
        eraseNeeded = SendMsg(handle, WM_ERASEBKGND, 0, 0) == 0;
        window = windows_.Find(handle);
        if (window == nullptr) return PaintInfo{{}, {}, false};
        window->Painting = {};
    }
    return PaintInfo{window->Store.View(), dirty, eraseNeeded};
}

void QueuedBackend::EndPaint(HWND handle, const PaintInfo& paint) {
    Present(handle, paint.Dirty);
}

LRESULT QueuedBackend::DefaultWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & kAltHeld) != 0)
            PostMsg(TopLevelOf(handle), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_PAINT:
        EndPaint(handle, BeginPaint(handle));
        return 0;
    case WM_ERASEBKGND:
        if (OwnWindow* window = windows_.Find(handle)) {
            window->Store.Fill(window->Painting, window->Params.Background);
            return 1;
        }
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMsg(handle, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

HWND QueuedBackend::TopLevelOf(HWND handle) const {
    const OwnWindow* window = windows_.Find(handle);
    while (window != nullptr && window->IsChild()) {
        handle = window->Params.Parent;
        window = windows_.Find(handle);
    }
    return handle;
}

PixelView QueuedBackend::BackingStore(HWND handle) {
    OwnWindow* window = windows_.Find(handle);
    return window == nullptr ? PixelView{} : window->Store.View();
}

void QueuedBackend::Present(HWND handle, std::span<const TRect> rects) {
    const OwnWindow* window = windows_.Find(handle);
    if (window == nullptr || !windows_.Shown(*window)) return;
    const TRect client{0, 0, window->Store.Width(), window->Store.Height()};
    std::vector<TRect> areas;
    areas.reserve(rects.size());
    for (const TRect& rect : rects)
        if (const TRect area = rect.Intersect(client); !area.Empty()) areas.push_back(area);
    if (!areas.empty()) ShowPixels(*window, areas);
}

bool QueuedBackend::SetWindowBounds(HWND handle, const TRect& bounds) {
    OwnWindow* window = windows_.Find(handle);
    if (window == nullptr || window->Adopted) return false; // its owner places it
    ChangeBounds(*window, bounds);
    return true;
}

void QueuedBackend::AdoptedWindowMoved(HWND handle, const TRect& bounds) {
    OwnWindow* window = windows_.Find(handle);
    if (window != nullptr && window->Adopted && window->Params.Bounds != bounds)
        ChangeBounds(*window, bounds);
}

void QueuedBackend::ChangeBounds(OwnWindow& window, const TRect& bounds) {
    const HWND handle = window.Handle;
    const PixelSize oldSize = window.ClientSize();
    const TRect wasOnScreen = windows_.Shown(window) ? VisibleScreenRect(window) : TRect{};
    const TRect fitted = FitToStore(bounds);
    window.Params.Bounds = fitted;
    window.Store.Resize(fitted.Width(), fitted.Height(), window.Params.Background);
    if (!window.Adopted) NativeWindowChanged(window, WindowChange::Moved);
    if (!wasOnScreen.Empty()) ScreenAreaUncovered(wasOnScreen);
    if (window.ClientSize() != oldSize)
        SendMsg(handle, WM_SIZE, 0, MakePointParam(fitted.Width(), fitted.Height()));
    InvalidateRect(handle, std::nullopt, true);
}

bool QueuedBackend::SetTopMost(HWND handle, bool topMost) {
    const OwnWindow* window = windows_.Find(handle);
    if (window == nullptr || window->IsChild() || window->Adopted) return false;
    windows_.SetTopMost(handle, topMost);
    NativeWindowChanged(*window, WindowChange::Restacked);
    return true;
}

bool QueuedBackend::SetWindowCaption(HWND handle, std::string_view caption) {
    OwnWindow* window = windows_.Find(handle);
    if (window == nullptr) return false;
    window->Params.Caption = std::string(caption);
    return true;
}

std::string QueuedBackend::GetWindowCaption(HWND handle) {
    if (const OwnWindow* window = windows_.Find(handle)) return window->Params.Caption;
    return ForeignExists(handle) ? ForeignCaption(handle) : std::string();
}

std::optional<TRect> QueuedBackend::ParentScreenOrigin(const OwnWindow& window) {
    if ((window.Params.Style & WS_CHILD) == 0) return TRect{};
    if (const OwnWindow* parent = windows_.Find(window.Params.Parent))
        return ScreenClientRect(*parent);
    return ForeignRect(window.Params.Parent);
}

TRect QueuedBackend::ScreenClientRect(const OwnWindow& window) {
    const auto origin = ParentScreenOrigin(window);
    if (!origin) return {};
    return window.Params.Bounds.Offset(origin->Left, origin->Top);
}

TRect QueuedBackend::VisibleScreenRect(const OwnWindow& window) {
    TRect visible = ScreenClientRect(window);
    if ((window.Params.Style & WS_CHILD) == 0) return visible;
    if (const OwnWindow* parent = windows_.Find(window.Params.Parent))
        return visible.Intersect(VisibleScreenRect(*parent));
    if (auto parentRect = ForeignRect(window.Params.Parent)) return visible.Intersect(*parentRect);
    return {};
}

std::optional<TRect> QueuedBackend::GetWindowRect(HWND handle) {
    if (const OwnWindow* window = windows_.Find(handle)) return ScreenClientRect(*window);
    return ForeignExists(handle) ? ForeignRect(handle) : std::nullopt;
}

std::optional<TRect> QueuedBackend::GetClientRect(HWND handle) {
    if (const OwnWindow* window = windows_.Find(handle))
        return TRect{0, 0, window->Store.Width(), window->Store.Height()};
    if (auto rect = ForeignExists(handle) ? ForeignRect(handle) : std::nullopt)
        return TRect{0, 0, rect->Width(), rect->Height()};
    return std::nullopt;
}

HWND QueuedBackend::FindTopLevelWindow(std::string_view className, std::string_view caption) {
    for (const OwnWindow* window : windows_.FrontToBack()) {
        if ((window->Params.Style & WS_CHILD) != 0) continue;
        if ((className.empty() || SameText(window->Params.ClassName, className)) &&
            SameText(window->Params.Caption, caption))
            return window->Handle;
    }
    return FindForeign(className, caption);
}

bool QueuedBackend::EnableWindow(HWND handle, bool enable) {
    OwnWindow* window = windows_.Find(handle);
    if (window == nullptr) return ForeignExists(handle) && EnableForeign(handle, enable);
    if (window->Adopted) return true; // its input stays its owner's
    const bool wasDisabled = !window->Enabled;
    if (window->Enabled != enable) {
        window->Enabled = enable;
        SendMsg(handle, WM_ENABLE, enable ? 1 : 0, 0);
    }
    return wasDisabled;
}

bool QueuedBackend::IsWindowEnabled(HWND handle) {
    if (const OwnWindow* window = windows_.Find(handle)) return window->Enabled;
    return ForeignExists(handle) && ForeignEnabled(handle);
}

// --- Timers ----------------------------------------------------------------------------------

UINT_PTR QueuedBackend::SetTimer(HWND window, UINT_PTR id, UINT periodMs, TimerProc callback) {
    if (window != 0 && windows_.Find(window) == nullptr) return 0;
    const UINT_PTR set = timers_.Set(window, id, periodMs, std::move(callback), NowUs());
    return window != 0 && set == 0 ? 1 : set;
}

bool QueuedBackend::KillTimer(HWND window, UINT_PTR id) {
    return timers_.Kill(window, id);
}

} // namespace tav
