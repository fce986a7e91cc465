#include "tavistel/backends/x11/X11Backend.h"

#include "tavistel/backends/x11/SignalPipe.h"
#include "tavistel/backends/x11/SystemClock.h"
#include "tavistel/backends/x11/X11Image.h"
#include "tavistel/backends/x11/X11Session.h"
#include "tavistel/backends/x11/X11Text.h"
#include "tavistel/platform/seam/Messages.h"
#include "tavistel/platform/seam/Monitors.h"

#include <X11/XKBlib.h>
#include <X11/cursorfont.h>
#include <algorithm>
#include <climits>
#include <poll.h>

namespace tav {

namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr long kMotifDecorationsFlag = 2;

unsigned Extent(std::int32_t size) {
    return static_cast<unsigned>(std::max(size, 1)); // X windows are never empty
}

} // namespace

X11Backend::X11Backend(X11Options options)
    : options_(std::move(options)), x_(std::make_unique<X11Session>(options_.DisplayName)),
      uploader_(std::make_unique<ImageUploader>(*x_, options_.UseSharedMemory)),
      signals_(std::make_unique<SignalPipe>()), text_(std::make_unique<X11Text>(*x_)),
      windowManager_(x_->WindowManagerRuns()) {
    Display* d = x_->Dpy;
    windowGc_ = XCreateGC(d, x_->Root, 0, nullptr);

    const char blankBits = 0;
    const Pixmap blank = XCreateBitmapFromData(d, x_->Root, &blankBits, 1, 1);
    XColor black{};
    emptyCursor_ = XCreatePixmapCursor(d, blank, blank, &black, &black, 0, 0);
    XFreePixmap(d, blank);
    arrowCursor_ = XCreateFontCursor(d, XC_left_ptr);

    // A held key repeats its press alone, without a release before each repeat.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(d, True, &detectable);

    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    int wx = 0;
    int wy = 0;
    unsigned int mask = 0;
    if (XQueryPointer(d, x_->Root, &root, &child, &x, &y, &wx, &wy, &mask) != 0) pointer_ = {x, y};

    // Without a window manager nobody keeps a top-most window above the windows that other
    // programs map later: we hear of each map and raise ours again.
    if (!windowManager_) XSelectInput(d, x_->Root, SubstructureNotifyMask);
}

X11Backend::~X11Backend() {
    Display* d = x_->Dpy;
    if (grabbing_ != 0) {
        XUngrabKeyboard(d, CurrentTime);
        XUngrabPointer(d, CurrentTime);
    }
    XFreeCursor(d, emptyCursor_);
    XFreeCursor(d, arrowCursor_);
    XFreeGC(d, windowGc_);
    uploader_.reset(); // before the connection closes
}

bool X11Backend::UsesSharedMemory() const {
    return uploader_->UsesSharedMemory();
}

void X11Backend::Sync() {
    XSync(x_->Dpy, False);
}

// --- Time and waiting --------------------------------------------------------------------------

std::uint64_t X11Backend::NowUs() {
    return MonotonicUs();
}

DWORD X11Backend::GetTickCount() {
    return TickAt(MonotonicUs());
}

std::uint32_t X11Backend::TimeOfDayMs() {
    return LocalTimeOfDayMs();
}

void X11Backend::PollEvents() {
    // A signal ends the run as the quit message would, and then the program (EndingSignal).
    if (const int signal = signals_->Take()) {
        endingSignal_ = signal;
        QueuedBackend::PostQuit(0);
    }
    ReadEvents();
}

void X11Backend::WaitForEvents(std::optional<std::uint64_t> deadlineUs) {
    Display* d = x_->Dpy;
    // Events that Xlib has read already would not wake poll().
    if (XPending(d) == 0) {
        int timeoutMs = -1;
        if (deadlineUs) {
            const std::uint64_t now = MonotonicUs();
            const std::uint64_t left = now >= *deadlineUs ? 0 : (*deadlineUs - now + 999) / 1000;
            timeoutMs = static_cast<int>(std::min<std::uint64_t>(left, INT_MAX));
        }
        pollfd watched[2] = {{XConnectionNumber(d), POLLIN, 0}, {signals_->ReadEnd(), POLLIN, 0}};
        poll(watched, signals_->ReadEnd() >= 0 ? 2 : 1, timeoutMs);
    }
    PollEvents();
}

// --- Our windows -------------------------------------------------------------------------------

HWND X11Backend::NewNativeWindow(const OwnWindow& window) {
    if (window.Adopted) return AdoptNativeWindow(static_cast<Window>(window.Params.Adopt));
    Display* d = x_->Dpy;
    const WindowParams& params = window.Params;
    const bool child = (params.Style & WS_CHILD) != 0;

    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None; // WM_PAINT draws everything; no flash of colour
    attributes.bit_gravity = NorthWestGravity;
    attributes.border_pixel = 0;
    attributes.colormap = XDefaultColormap(d, x_->ScreenNo);
    // A child of ours shows its parent's cursor; any other window its own.
    attributes.cursor = window.IsChild() ? None : CurrentCursor();
    const unsigned long mask = CWBackPixmap | CWBitGravity | CWBorderPixel | CWColormap | CWCursor;

    XErrorTrap trap(d);
    // Our visual and depth even inside another program's window, so that one GC draws on all.
    const Window handle = XCreateWindow(
        d, child ? static_cast<Window>(params.Parent) : x_->Root, params.Bounds.Left,
        params.Bounds.Top, Extent(params.Bounds.Width()), Extent(params.Bounds.Height()), 0,
        x_->ColourDepth, InputOutput, x_->Vis, mask, &attributes);
    if (trap.Failed()) return 0;

    XClassHint hint{};
    std::string className = params.ClassName;
    hint.res_name = className.data();
    hint.res_class = className.data();
    XSetClassHint(d, handle, &hint);
    SetNativeCaption(handle, params.Caption);
    if (!child) {
        Atom protocols[] = {x_->Atoms.WmDeleteWindow};
        XSetWMProtocols(d, handle, protocols, 1);
        XSizeHints size{};
        size.flags = USPosition | USSize;
        XSetWMNormalHints(d, handle, &size);
        if (params.Parent != 0) XSetTransientForHint(d, handle, static_cast<Window>(params.Parent));
        if ((params.Style & WS_CAPTION) != WS_CAPTION) {
            const long motif[5] = {kMotifDecorationsFlag, 0, 0, 0, 0}; // no frame, no title
            XChangeProperty(d, handle, x_->Atoms.MotifWmHints, x_->Atoms.MotifWmHints, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(motif), 5);
        }
    }
    SelectInput(handle, window.Enabled);
    return handle;
}

HWND X11Backend::AdoptNativeWindow(Window handle) {
    Display* d = x_->Dpy;
    XErrorTrap trap(d);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(d, handle, &attributes) == 0) return 0;
    // Our images have the default visual's depth and pixel layout; so must the window.
    const Visual* v = attributes.visual;
    if (attributes.depth != x_->ColourDepth || v->c_class != TrueColor ||
        v->red_mask != x_->Vis->red_mask || v->green_mask != x_->Vis->green_mask ||
        v->blue_mask != x_->Vis->blue_mask)
        return 0;
    // Exposures and its size and end; its input stays its owner's.
    SelectInput(handle, false);
    return trap.Failed() ? 0 : handle;
}

std::optional<TRect> X11Backend::AdoptedBounds(Window handle) {
    XErrorTrap trap(x_->Dpy);
    XWindowAttributes attributes{};
    Window child = 0;
    int x = 0;
    int y = 0;
    if (XGetWindowAttributes(x_->Dpy, handle, &attributes) == 0 ||
        XTranslateCoordinates(x_->Dpy, handle, x_->Root, 0, 0, &x, &y, &child) == 0 ||
        trap.Failed())
        return std::nullopt;
    return TRect{x, y, x + attributes.width, y + attributes.height};
}

void X11Backend::SetNativeCaption(HWND handle, const std::string& caption) {
    XStoreName(x_->Dpy, handle, caption.c_str());
    x_->SetTextProperty(handle, x_->Atoms.NetWmName, x_->Atoms.Utf8String, caption);
}

void X11Backend::SelectInput(HWND handle, bool enabled) {
    // A disabled window takes no input: X passes it on to the parent, as Windows does.
    long mask = StructureNotifyMask | ExposureMask;
    if (enabled)
        mask |= KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                PointerMotionMask | EnterWindowMask;
    XSelectInput(x_->Dpy, handle, mask);
}

void X11Backend::NativeWindowChanged(const OwnWindow& window, WindowChange change) {
    Display* d = x_->Dpy;
    const bool topLevel = (window.Params.Style & WS_CHILD) == 0;
    // For a window that no window manager places, the server acts on the request at once.
    const bool immediate = !topLevel || !WindowManagerPlaces(window);
    switch (change) {
    case WindowChange::Shown:
        SetWindowStates(window, false);
        if (topLevel) {
            XMapRaised(d, window.Handle);
            SpanMonitors(window);
        } else {
            XMapWindow(d, window.Handle);
        }
        break;
    case WindowChange::Hidden:
        XUnmapWindow(d, window.Handle);
        break;
    case WindowChange::Moved: {
        const TRect& b = window.Params.Bounds;
        XMoveResizeWindow(d, window.Handle, b.Left, b.Top, Extent(b.Width()), Extent(b.Height()));
        break;
    }
    case WindowChange::Restacked:
        SetWindowStates(window, window.Visible);
        XRaiseWindow(d, window.Handle);
        break;
    }
    if (immediate && (change == WindowChange::Shown || change == WindowChange::Moved)) {
        // The whole client area is invalid already: the exposures of the map or the move would
        // only paint it a second time.
        XSync(d, False);
        DiscardExposures(window.Handle);
    }
    // A shown top-level window becomes the active one, as the system activates it; a window
    // manager does that itself.
    if (change == WindowChange::Shown && topLevel && !windowManager_ && window.Enabled)
        SetForegroundWindow(window.Handle);
    UpdateGrab();
    XFlush(d);
}

void X11Backend::KeepTopMostAbove() {
    // From the back of the stacking order, so that ours keep their order among themselves.
    const std::vector<HWND>& roots = Windows().Roots();
    for (auto root = roots.rbegin(); root != roots.rend(); ++root) {
        const OwnWindow* window = Windows().Find(*root);
        // Only our own top-level windows: a child lives in the stacking of its parent's owner.
        if (window != nullptr && window->TopMost && window->Visible &&
            (window->Params.Style & WS_CHILD) == 0)
            XRaiseWindow(x_->Dpy, window->Handle);
    }
    XFlush(x_->Dpy);
}

void X11Backend::DiscardExposures(HWND handle) {
    XEvent event;
    while (XCheckTypedWindowEvent(x_->Dpy, handle, Expose, &event) != 0) {
    }
}

bool X11Backend::IsFullScreen(const OwnWindow& window) {
    if ((window.Params.Style & WS_CHILD) != 0 || !window.TopMost) return false;
    const TRect desktop = DesktopBounds(Monitors());
    const TRect& b = window.Params.Bounds;
    return b.Left <= desktop.Left && b.Top <= desktop.Top && b.Right >= desktop.Right &&
           b.Bottom >= desktop.Bottom;
}

void X11Backend::SetWindowStates(const OwnWindow& window, bool mapped) {
    if ((window.Params.Style & WS_CHILD) != 0) return;
    Display* d = x_->Dpy;
    const X11Atoms& atoms = x_->Atoms;
    const bool fullScreen = IsFullScreen(window);
    if (!WindowManagerPlaces(window)) {
        // Nobody to ask, or nobody who can spread it over every monitor: the window places
        // itself above the others and is left alone.
        XSetWindowAttributes attributes{};
        attributes.override_redirect = fullScreen ? True : False;
        XChangeWindowAttributes(d, window.Handle, CWOverrideRedirect, &attributes);
        return;
    }
    if (!mapped) {
        // Read by the window manager when the window is mapped.
        Atom states[2];
        int count = 0;
        if (fullScreen) states[count++] = atoms.NetWmStateFullscreen;
        if (window.TopMost) states[count++] = atoms.NetWmStateAbove;
        XChangeProperty(d, window.Handle, atoms.NetWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states), count);
        return;
    }
    // A mapped window asks the window manager to change its states.
    constexpr long kRemove = 0;
    constexpr long kAdd = 1;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.Handle;
    event.xclient.message_type = atoms.NetWmState;
    event.xclient.format = 32;
    event.xclient.data.l[0] = fullScreen ? kAdd : kRemove;
    event.xclient.data.l[1] = static_cast<long>(atoms.NetWmStateFullscreen);
    event.xclient.data.l[3] = 1; // from a normal application
    XSendEvent(d, x_->Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    event.xclient.data.l[0] = window.TopMost ? kAdd : kRemove;
    event.xclient.data.l[1] = static_cast<long>(atoms.NetWmStateAbove);
    XSendEvent(d, x_->Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    SpanMonitors(window);
}

void X11Backend::UpdateGrab() {
    // The front-most shown, enabled, full-screen top-most window of ours takes every key and
    // every move of the mouse, wherever the focus was.
    HWND wanted = 0;
    for (HWND root : Windows().Roots()) {
        const OwnWindow* window = Windows().Find(root);
        if (window != nullptr && window->Visible && window->Enabled && IsFullScreen(*window)) {
            wanted = root;
            break;
        }
    }
    if (wanted == grabbing_) return;
    Display* d = x_->Dpy;
    if (grabbing_ != 0) {
        XUngrabKeyboard(d, CurrentTime);
        XUngrabPointer(d, CurrentTime);
        grabbing_ = 0;
    }
    if (wanted == 0) return;
    // Fails while the window is not viewable yet; its MapNotify tries again.
    if (XGrabKeyboard(d, wanted, True, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess)
        return;
    XGrabPointer(d, wanted, True,
                 ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask,
                 GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    XSetInputFocus(d, wanted, RevertToPointerRoot, CurrentTime);
    grabbing_ = wanted;
}

void X11Backend::NativeWindowDestroyed(const OwnWindow& window) {
    const HWND handle = window.Handle;
    // Either fails harmlessly when the server took the window down already.
    if (window.Adopted)
        XSelectInput(x_->Dpy, handle, NoEventMask);
    else
        XDestroyWindow(x_->Dpy, handle);
    if (grabbing_ == handle) {
        grabbing_ = 0;
        XUngrabKeyboard(x_->Dpy, CurrentTime);
        XUngrabPointer(x_->Dpy, CurrentTime);
    }
    UpdateGrab();
    XFlush(x_->Dpy);
}

void X11Backend::ShowPixels(const OwnWindow& window, std::span<const TRect> clientRects) {
    uploader_->PutSurface(window.Handle, windowGc_, window.Store.View(), window.Store.Keeper(),
                          clientRects);
    XFlush(x_->Dpy);
}

// Each window's store is a shared segment the server reads from, where the server allows.
PixelAllocator X11Backend::StoreAllocator() {
    return [this](std::int32_t stride, std::int32_t height) {
        return uploader_->SharedPixels(stride, height);
    };
}

bool X11Backend::EnableWindow(HWND handle, bool enable) {
    const bool wasDisabled = QueuedBackend::EnableWindow(handle, enable);
    if (const OwnWindow* window = Windows().Find(handle)) {
        SelectInput(handle, window->Enabled);
        UpdateGrab();
        XFlush(x_->Dpy);
    }
    return wasDisabled;
}

bool X11Backend::SetWindowCaption(HWND handle, std::string_view caption) {
    if (!QueuedBackend::SetWindowCaption(handle, caption)) return false;
    if (Windows().Find(handle)->Adopted) return true; // its owner names it
    SetNativeCaption(handle, std::string(caption));
    XFlush(x_->Dpy);
    return true;
}

// --- The foreground ----------------------------------------------------------------------------

HWND X11Backend::GetForegroundWindow() {
    if (windowManager_) {
        const auto active = x_->NumberProperty(x_->Root, x_->Atoms.NetActiveWindow, XA_WINDOW);
        return active && IsWindow(static_cast<HWND>(*active)) ? static_cast<HWND>(*active) : 0;
    }
    // Without a window manager: the top-level window that holds the input focus.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x_->Dpy, &focus, &revert);
    if (focus == None || focus == PointerRoot) return 0;
    for (Window parent = x_->ParentOf(focus); parent != 0 && parent != x_->Root;
         parent = x_->ParentOf(focus))
        focus = parent;
    return focus;
}

bool X11Backend::SetForegroundWindow(HWND handle) {
    if (!IsWindow(handle)) return false;
    Display* d = x_->Dpy;
    if (IsOurs(handle)) BringToFront(handle);
    if (windowManager_) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = handle;
        event.xclient.message_type = x_->Atoms.NetActiveWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1; // from a normal application
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, x_->Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XRaiseWindow(d, handle);
        XSetInputFocus(d, handle, RevertToPointerRoot, CurrentTime); // fails if not viewable
        KeepTopMostAbove(); // the window raised does not go over the top-most layer
    }
    XFlush(d);
    return true;
}

// --- Screen and cursor -------------------------------------------------------------------------

PixelSize X11Backend::ScreenSize() {
    return {XDisplayWidth(x_->Dpy, x_->ScreenNo), XDisplayHeight(x_->Dpy, x_->ScreenNo)};
}

HWND X11Backend::GetDesktopWindow() {
    return x_->Root;
}

void X11Backend::CopyToScreen(const ConstPixelView& pixels, std::int32_t x, std::int32_t y) {
    // Into each of our windows under the area, past its backing store; the server clips each
    // to what of it shows, so a window of another program above ours keeps its pixels.
    const TRect area{x, y, x + pixels.Width, y + pixels.Height};
    for (const OwnWindow* window : Windows().FrontToBack()) {
        if (!Windows().Shown(*window)) continue;
        const TRect part = area.Intersect(VisibleScreenRect(*window));
        if (part.Empty()) continue;
        const TRect client = ScreenClientRect(*window);
        uploader_->Put(window->Handle, windowGc_, pixels, part.Offset(-x, -y),
                       part.Left - client.Left, part.Top - client.Top);
    }
    XFlush(x_->Dpy);
}

unsigned long X11Backend::CurrentCursor() const {
    return cursorEmpty_ || cursorCount_ < 0 ? emptyCursor_ : arrowCursor_;
}

void X11Backend::ApplyCursors() {
    for (const OwnWindow* window : Windows().FrontToBack())
        if (!window->IsChild() && !window->Adopted)
            XDefineCursor(x_->Dpy, window->Handle, CurrentCursor());
    XFlush(x_->Dpy);
}

int X11Backend::ShowCursor(bool show) {
    cursorCount_ += show ? 1 : -1;
    ApplyCursors();
    return cursorCount_;
}

void X11Backend::SetEmptyCursor(bool empty) {
    cursorEmpty_ = empty;
    ApplyCursors();
}

} // namespace tav
