/*
 * Acts as a client with an X connection of its own: it makes windows, sends made-up key and
 * pointer events to a given window, reads pixels off the screen and can pose as the window
 * manager. Requests are mostly followed by XSync, so the server has handled them before the method
 * returns. The waiting methods share one event queue through WaitForEvent, which throws away what
 * does not match, so the order of waits matters. PretendWindowManager has to come before a wait
 * for requests sent to the root window, because it selects those events.
 */
#include "tavistel/backends/x11/X11Peer.h"

#include "tavistel/backends/x11/SystemClock.h"
#include "tavistel/backends/x11/X11Keys.h"
#include "tavistel/backends/x11/X11Session.h"

#include <algorithm>
#include <poll.h>

namespace tav {

namespace {

// Waits up to `timeoutMs` for an event that `accept` takes.
template <typename Accept>
bool WaitForEvent(Display* d, int timeoutMs, Accept accept) {
    // The deadline is fixed once, so a stream of unwanted events cannot stretch the wait.
    const std::uint64_t end = MonotonicUs() + static_cast<std::uint64_t>(timeoutMs) * 1000;
    for (;;) {
        // Xlib may already have read events off the socket, where poll would not see them, so its
        // queue is emptied first. This also lets a timeout of 0 find events that have already
        // arrived.
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            if (accept(event)) return true;
        }
        const std::uint64_t now = MonotonicUs();
        if (now >= end) return false;
        pollfd fd{XConnectionNumber(d), POLLIN, 0};
        // Rounded up to whole milliseconds: with 1 us left, poll waits 1 ms rather than spinning
        // on a timeout of 0.
        poll(&fd, 1, static_cast<int>((end - now + 999) / 1000));
    }
}

// Takes one channel out of a pixel as 8 bits. The early return for an empty mask also guarantees
// that the loop below ends.
std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    unsigned long value = pixel & mask;
    while ((mask & 1) == 0) {
        mask >>= 1;
        value >>= 1;
    }
    // Scaled to 8 bits.
    int bits = 0;
    for (unsigned long m = mask; m != 0; m >>= 1) ++bits;
    // Narrow channels are shifted up without filling the low bits: a full 5-bit channel, 0x1F,
    // reads as 0xF8 and not 0xFF.
    return static_cast<std::uint32_t>(bits >= 8 ? value >> (bits - 8) : value << (8 - bits));
}

} // namespace

X11Peer::X11Peer(const std::string& displayName) : x_(std::make_unique<X11Session>(displayName)) {}

X11Peer::~X11Peer() {
    // The root window outlives this connection: leave no window manager behind on it.
    if (checkWindow_ != 0) {
        XDeleteProperty(x_->Dpy, x_->Root, x_->Atoms.NetSupportingWmCheck);
        XDeleteProperty(x_->Dpy, x_->Root, x_->Atoms.NetActiveWindow);
        // Gets the deletions through to the server before the session member is destroyed.
        XSync(x_->Dpy, False);
    }
}

// With `framed`, a plain parent window plays the part of a window manager's frame. In both cases
// the window itself ends up at `bounds` on the root.
HWND X11Peer::CreateWindow(std::string_view className, std::string_view caption,
                           const TRect& bounds, bool framed) {
    Display* d = x_->Dpy;
    Window parent = x_->Root;
    PixelPoint at{bounds.Left, bounds.Top};
    if (framed) {
        constexpr int kTitle = 20;
        // The frame starts one title height higher to make room: for a Top of 100 it sits at 80,
        // and the window at 20 inside it is back at 100.
        parent = XCreateSimpleWindow(d, x_->Root, bounds.Left, bounds.Top - kTitle,
                                     static_cast<unsigned>(std::max(bounds.Width(), 1)),
                                     static_cast<unsigned>(std::max(bounds.Height(), 1) + kTitle),
                                     0, 0, 0);
        XMapWindow(d, parent);
        at = {0, kTitle};
    }
    // X refuses windows of zero width or height, hence the minimum of 1.
    const Window window = XCreateSimpleWindow(
        d, parent, at.X, at.Y, static_cast<unsigned>(std::max(bounds.Width(), 1)),
        static_cast<unsigned>(std::max(bounds.Height(), 1)), 0, 0, XWhitePixel(d, x_->ScreenNo));
    // XClassHint wants writable strings, so the name is copied; it serves as both the instance and
    // the class.
    std::string name(className);
    XClassHint hint{name.data(), name.data()};
    XSetClassHint(d, window, &hint);
    XStoreName(d, window, std::string(caption).c_str());
    XSelectInput(d, window, StructureNotifyMask);
    if (framed) {
        // Window managers set WM_STATE on the client's window, which tells it apart from the frame
        // around it. Xlib takes 32-bit items as longs, whatever the size of a long.
        const long normalState[2] = {1, 0}; // NormalState, no icon window
        XChangeProperty(d, window, x_->Atoms.WmState, x_->Atoms.WmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(normalState), 2);
    }
    XMapWindow(d, window);
    XSync(d, False);
    return window;
}

void X11Peer::DestroyWindow(HWND window) {
    XDestroyWindow(x_->Dpy, window);
    XSync(x_->Dpy, False);
}

// The position is relative to the parent, so for a framed window it counts from the frame and not
// from the root.
void X11Peer::MoveWindow(HWND window, const TRect& bounds) {
    XMoveResizeWindow(x_->Dpy, window, bounds.Left, bounds.Top,
                      static_cast<unsigned>(std::max(bounds.Width(), 1)),
                      static_cast<unsigned>(std::max(bounds.Height(), 1)));
    XSync(x_->Dpy, False);
}

void X11Peer::FillWindow(HWND window, std::uint32_t colour) {
    Display* d = x_->Dpy;
    // The background that the server paints every exposure with.
    XColor exact{};
    // X colours have 16 bits a channel; times 257 repeats the byte, so 0xFF becomes 0xFFFF and
    // 0x80 becomes 0x8080.
    exact.red = static_cast<unsigned short>(((colour >> 16) & 0xFF) * 257);
    exact.green = static_cast<unsigned short>(((colour >> 8) & 0xFF) * 257);
    exact.blue = static_cast<unsigned short>((colour & 0xFF) * 257);
    XAllocColor(d, XDefaultColormap(d, x_->ScreenNo), &exact);
    // A new background does not repaint what is already shown, so the window is cleared
    // afterwards.
    XSetWindowBackground(d, window, exact.pixel);
    ClearWindow(window);
}

void X11Peer::ClearWindow(HWND window) {
    XClearWindow(x_->Dpy, window);
    XSync(x_->Dpy, False);
}

// Only a probe: a grab that succeeds is released at once. It fails while another client holds the
// keyboard, but also when the window is not viewable.
bool X11Peer::TryKeyboardGrab(HWND window) {
    const bool grabbed = XGrabKeyboard(x_->Dpy, window, False, GrabModeAsync, GrabModeAsync,
                                       CurrentTime) == GrabSuccess;
    if (grabbed) XUngrabKeyboard(x_->Dpy, CurrentTime);
    XSync(x_->Dpy, False);
    return grabbed;
}

PixelPoint X11Peer::RootPosition(HWND window, PixelPoint at) {
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(x_->Dpy, window, x_->Root, at.X, at.Y, &x, &y, &child);
    return {x, y};
}

// No real key moves: the event goes straight to the window, and `modifiers` becomes its state
// unchanged.
void X11Peer::SendKey(HWND window, std::string_view keyName, bool down, unsigned modifiers) {
    Display* d = x_->Dpy;
    XEvent event{};
    XKeyEvent& key = event.xkey;
    key.type = down ? KeyPress : KeyRelease;
    key.display = d;
    key.window = window;
    key.root = x_->Root;
    key.time = CurrentTime;
    key.x = 1;
    key.y = 1;
    const PixelPoint root = RootPosition(window, {1, 1});
    key.x_root = root.X;
    key.y_root = root.Y;
    key.state = modifiers;
    // A keycode names a key and not a character, so "a" and "A" give the same one, and Shift has
    // to come in through `modifiers`.
    key.keycode = XKeysymToKeycode(d, KeysymFromName(keyName));
    key.same_screen = True;
    // With propagation on, the event climbs to an ancestor if no client selected it on this
    // window.
    XSendEvent(d, window, True, down ? KeyPressMask : KeyReleaseMask, &event);
    XSync(d, False);
}

void X11Peer::SendPointer(HWND window, int type, unsigned button, PixelPoint at, unsigned state) {
    Display* d = x_->Dpy;
    XEvent event{};
    XButtonEvent& pointer = event.xbutton; // shares its layout with the motion event
    pointer.type = type;
    pointer.display = d;
    pointer.window = window;
    pointer.root = x_->Root;
    pointer.time = CurrentTime;
    pointer.x = at.X;
    pointer.y = at.Y;
    const PixelPoint root = RootPosition(window, at);
    pointer.x_root = root.X;
    pointer.y_root = root.Y;
    pointer.state = state;
    // In a motion event this place holds the is_hint flag, so SendMotion's 0 reads as an ordinary
    // motion.
    pointer.button = button;
    pointer.same_screen = True;
    // The mask decides which clients get the event, so it has to match the type.
    const long mask = type == ButtonPress     ? ButtonPressMask
                      : type == ButtonRelease ? ButtonReleaseMask
                                              : PointerMotionMask;
    XSendEvent(d, window, True, mask, &event);
    XSync(d, False);
}

// In real events the state is the one just before the event, so a release carries its own button's
// mask and a first press does not.
void X11Peer::SendButton(HWND window, unsigned button, bool down, PixelPoint at,
                         unsigned modifiers) {
    SendPointer(window, down ? ButtonPress : ButtonRelease, button, at, modifiers);
}

void X11Peer::SendMotion(HWND window, PixelPoint at, unsigned modifiers) {
    SendPointer(window, MotionNotify, 0, at, modifiers);
}

// Moves the real pointer, unlike SendMotion, which only sends an event. With no source window the
// position is absolute on the root.
void X11Peer::MovePointer(PixelPoint at) {
    XWarpPointer(x_->Dpy, None, x_->Root, 0, 0, 0, 0, at.X, at.Y);
    XSync(x_->Dpy, False);
}

// Reading from the root includes the windows shown on top of it. A failed read gives 0, the same
// as black.
std::uint32_t X11Peer::ScreenPixel(int x, int y) {
    XImage* image = XGetImage(x_->Dpy, x_->Root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const Visual* v = x_->Vis;
    const std::uint32_t rgb = Channel(pixel, v->red_mask) << 16 |
                              Channel(pixel, v->green_mask) << 8 | Channel(pixel, v->blue_mask);
    XDestroyImage(image);
    return rgb;
}

void X11Peer::PretendWindowManager(HWND active) {
    Display* d = x_->Dpy;
    const X11Atoms& atoms = x_->Atoms;
    if (checkWindow_ == 0) {
        // Made on the first call only; later calls just change the active window. Clients check
        // that the root's property names a window whose own property names itself, so both are
        // set.
        checkWindow_ = XCreateSimpleWindow(d, x_->Root, 0, 0, 1, 1, 0, 0, 0);
        x_->SetNumberProperty(checkWindow_, atoms.NetSupportingWmCheck, XA_WINDOW,
                              static_cast<long>(checkWindow_));
        x_->SetNumberProperty(x_->Root, atoms.NetSupportingWmCheck, XA_WINDOW,
                              static_cast<long>(checkWindow_));
        // Requests to the window manager are client messages to the root window.
        XSelectInput(d, x_->Root, SubstructureNotifyMask);
    }
    x_->SetNumberProperty(x_->Root, atoms.NetActiveWindow, XA_WINDOW, static_cast<long>(active));
    XSync(d, False);
}

std::optional<HWND> X11Peer::WaitActivationRequest(int timeoutMs) {
    HWND requested = 0;
    const bool came = WaitForEvent(x_->Dpy, timeoutMs, [&](const XEvent& event) {
        if (event.type != ClientMessage || event.xclient.message_type != x_->Atoms.NetActiveWindow)
            return false;
        // The window asked for is the one that the event names, not a value in its data.
        requested = event.xclient.window;
        return true;
    });
    return came ? std::optional<HWND>(requested) : std::nullopt;
}

std::optional<std::vector<long>> X11Peer::WaitRequest(std::string_view kind, int timeoutMs) {
    // Creates the atom when nobody has used the name yet, so waiting can begin before the first
    // request.
    const Atom wanted = XInternAtom(x_->Dpy, std::string(kind).c_str(), False);
    std::vector<long> numbers;
    const bool came = WaitForEvent(x_->Dpy, timeoutMs, [&](const XEvent& event) {
        if (event.type != ClientMessage || event.xclient.message_type != wanted) return false;
        // All five longs are copied, including ones that the sender left unused.
        numbers.assign(event.xclient.data.l, event.xclient.data.l + 5);
        return true;
    });
    return came ? std::optional<std::vector<long>>(numbers) : std::nullopt;
}

std::optional<TMsg> X11Peer::WaitPostedMessage(int timeoutMs) {
    TMsg posted;
    const bool came = WaitForEvent(x_->Dpy, timeoutMs, [&](const XEvent& event) {
        if (event.type != ClientMessage || event.xclient.message_type != x_->Atoms.PostedMessage)
            return false;
        // The window travels in the event itself; the message number and its two parameters fill
        // the first three longs in that order.
        posted.hwnd = event.xclient.window;
        posted.message = static_cast<UINT>(event.xclient.data.l[0]);
        posted.wParam = static_cast<WPARAM>(event.xclient.data.l[1]);
        posted.lParam = static_cast<LPARAM>(event.xclient.data.l[2]);
        return true;
    });
    return came ? std::optional<TMsg>(posted) : std::nullopt;
}

void X11Peer::Sync() {
    // False keeps events that have arrived in the queue, where the waiting methods can still find
    // them.
    XSync(x_->Dpy, False);
}

} // namespace tav
