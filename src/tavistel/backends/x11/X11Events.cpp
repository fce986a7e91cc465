// X events as messages: keys, mouse, exposures, client messages and what happens to our
// windows on the server.
#include "tavistel/backends/x11/X11Backend.h"
#include "tavistel/backends/x11/X11Keys.h"
#include "tavistel/backends/x11/X11Session.h"
#include "tavistel/platform/seam/Messages.h"

namespace tav {

namespace {

WPARAM MouseKeys(unsigned int state) {
    WPARAM keys = 0;
    if ((state & Button1Mask) != 0) keys |= MK_LBUTTON;
    if ((state & Button2Mask) != 0) keys |= MK_MBUTTON;
    if ((state & Button3Mask) != 0) keys |= MK_RBUTTON;
    if ((state & ShiftMask) != 0) keys |= MK_SHIFT;
    if ((state & ControlMask) != 0) keys |= MK_CONTROL;
    return keys;
}

struct ButtonMessages {
    WPARAM Flag;
    UINT Down;
    UINT Up;
};

// Buttons 1 to 3: left, middle, right.
constexpr ButtonMessages kButtons[] = {
    {MK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP},
    {MK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP},
    {MK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP},
};

} // namespace

void X11Backend::ReadEvents() {
    Display* d = x_->Dpy;
    while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        HandleEvent(event);
    }
}

void X11Backend::HandleEvent(const XEvent& event) {
    switch (event.type) {
    case KeyPress:
    case KeyRelease:
        HandleKey(event);
        break;
    case ButtonPress:
    case ButtonRelease:
        HandleButton(event);
        break;
    case MotionNotify:
        HandleMotion(event);
        break;
    case EnterNotify:
        HandleEnter(event);
        break;
    case Expose:
        HandleExpose(event);
        break;
    case ClientMessage:
        HandleClientMessage(event);
        break;
    case MapNotify:
    case ConfigureNotify:
    case DestroyNotify:
        HandleStructure(event);
        break;
    default:
        break;
    }
}

HWND X11Backend::InputTarget(unsigned long handle) {
    const OwnWindow* window = Windows().Find(handle);
    return window != nullptr && window->Enabled && Windows().Shown(*window) ? window->Handle : 0;
}

void X11Backend::HandleKey(const XEvent& event) {
    XKeyEvent key = event.xkey;
    pointer_ = {key.x_root, key.y_root};
    // Caps Lock, Num Lock and AltGr as the server knows them, for the character later.
    lockModifiers_ = key.state & ~(ShiftMask | ControlMask);
    const HWND target = InputTarget(key.window);
    if (target == 0) return;

    // The key's own symbol, whatever Shift does to it; on the keypad the one Num Lock selects.
    KeySym keysym = XLookupKeysym(&key, 0);
    if (IsKeypadKeysym(static_cast<std::uint32_t>(keysym))) {
        KeySym selected = NoSymbol;
        char text[8];
        XLookupString(&key, text, sizeof text, &selected, nullptr);
        if (selected != NoSymbol) keysym = selected;
    }
    const UINT virtualKey = VirtualKeyForKeysym(static_cast<std::uint32_t>(keysym));

    const bool down = event.type == KeyPress;
    const bool wasDown = keysHeld_[key.keycode];
    keysHeld_[key.keycode] = down;
    const bool alt = (key.state & Mod1Mask) != 0;
    // Alt makes system keys of every key, and F10 is one by itself; not with Control held.
    const bool system =
        (alt || virtualKey == VK_MENU || virtualKey == VK_F10) && (key.state & ControlMask) == 0;
    // Repeat count 1; the X key code stands where Windows has the scan code.
    LPARAM flags = 1 | (LPARAM{key.keycode & 0xFF} << 16);
    if (alt) flags |= LPARAM{1} << 29;
    if (wasDown || !down) flags |= LPARAM{1} << 30;
    if (!down) flags |= LPARAM{1} << 31;
    const UINT message =
        down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    PostInput(TMsg{target, message, virtualKey, flags, 0, {}});
}

bool X11Backend::TranslateMsg(const TMsg& msg) {
    const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const auto keycode = static_cast<unsigned int>((msg.lParam >> 16) & 0xFF);
    // X key codes start at 8; a key message that did not come from the server is translated
    // with the US layout.
    if (!keyDown || keycode < 8) return QueuedBackend::TranslateMsg(msg);

    // The character as the keyboard map gives it with the modifiers held now, as Windows
    // reads the keyboard state when it translates.
    XKeyEvent key{};
    key.type = KeyPress;
    key.display = x_->Dpy;
    key.window = x_->Root;
    key.root = x_->Root;
    key.keycode = keycode;
    key.state = lockModifiers_;
    if ((GetKeyState(VK_SHIFT) & 0x8000) != 0) key.state |= ShiftMask;
    if ((GetKeyState(VK_CONTROL) & 0x8000) != 0) key.state |= ControlMask;
    char text[8];
    KeySym keysym = NoSymbol;
    if (XLookupString(&key, text, sizeof text, &keysym, nullptr) != 1) return false;
    return PostMsg(msg.hwnd, msg.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
                   static_cast<unsigned char>(text[0]), msg.lParam);
}

void X11Backend::HandleButton(const XEvent& event) {
    const XButtonEvent& button = event.xbutton;
    pointer_ = {button.x_root, button.y_root};
    if (button.button < 1 || button.button > 3) return; // the wheel and extra buttons
    const HWND target = InputTarget(button.window);
    if (target == 0) return;
    const ButtonMessages& messages = kButtons[button.button - 1];
    const bool down = event.type == ButtonPress;
    if (down && !windowManager_) {
        // A click activates the top-level window it lands in, as a window manager would.
        const OwnWindow* top = Windows().Find(TopLevelOf(target));
        if (top != nullptr && (top->Params.Style & WS_CHILD) == 0 && top->Enabled &&
            GetForegroundWindow() != top->Handle)
            SetForegroundWindow(top->Handle);
    }
    // The state is as it was before this press or release.
    WPARAM keys = MouseKeys(button.state);
    keys = down ? keys | messages.Flag : keys & ~messages.Flag;
    PostInput(TMsg{target,
                   down ? messages.Down : messages.Up,
                   keys,
                   MakePointParam(button.x, button.y),
                   0,
                   {}});
}

void X11Backend::HandleMotion(const XEvent& event) {
    const XMotionEvent& motion = event.xmotion;
    pointer_ = {motion.x_root, motion.y_root};
    if (const HWND target = InputTarget(motion.window))
        PostInput(TMsg{target,
                       WM_MOUSEMOVE,
                       MouseKeys(motion.state),
                       MakePointParam(motion.x, motion.y),
                       0,
                       {}});
}

void X11Backend::HandleEnter(const XEvent& event) {
    // A window that appears under the resting mouse hears of the mouse, as on Windows; a grab
    // moves nothing.
    const XCrossingEvent& crossing = event.xcrossing;
    pointer_ = {crossing.x_root, crossing.y_root};
    if (crossing.mode != NotifyNormal) return;
    if (const HWND target = InputTarget(crossing.window))
        PostInput(TMsg{target,
                       WM_MOUSEMOVE,
                       MouseKeys(crossing.state),
                       MakePointParam(crossing.x, crossing.y),
                       0,
                       {}});
}

void X11Backend::HandleExpose(const XEvent& event) {
    const XExposeEvent& expose = event.xexpose;
    InvalidateRect(expose.window,
                   TRect{expose.x, expose.y, expose.x + expose.width, expose.y + expose.height},
                   true);
}

void X11Backend::HandleClientMessage(const XEvent& event) {
    const XClientMessageEvent& client = event.xclient;
    if (!IsOurs(client.window) || client.format != 32) return;
    if (client.message_type == x_->Atoms.PostedMessage) {
        // Another program posted a message to one of our windows.
        PostMsg(client.window, static_cast<UINT>(client.data.l[0]),
                static_cast<WPARAM>(client.data.l[1]), static_cast<LPARAM>(client.data.l[2]));
    } else if (client.message_type == x_->Atoms.WmProtocols &&
               static_cast<Atom>(client.data.l[0]) == x_->Atoms.WmDeleteWindow) {
        // The window manager's close button: the system menu's Close.
        PostMsg(client.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

void X11Backend::HandleStructure(const XEvent& event) {
    switch (event.type) {
    case MapNotify:
        // Another program's window came up (we watch the root without a window manager).
        if (event.xmap.event == x_->Root && !IsOurs(event.xmap.window)) KeepTopMostAbove();
        UpdateGrab(); // a grab waits for its window to become viewable
        break;
    case ConfigureNotify: {
        // Follow where a window manager put a top-level window of ours: its own notices are
        // in root coordinates, the server's only while the window sits right on the root.
        const XConfigureEvent& configure = event.xconfigure;
        OwnWindow* window = Windows().Find(configure.window);
        if (window != nullptr && window->Adopted) {
            // Its owner moved or resized it; where it is now on the screen, asked once.
            if (const auto bounds = AdoptedBounds(configure.window))
                AdoptedWindowMoved(configure.window, *bounds);
            break;
        }
        if (window == nullptr || (window->Params.Style & WS_CHILD) != 0) break;
        if (windowManager_ && configure.send_event == False) break;
        TRect& bounds = window->Params.Bounds;
        bounds = bounds.Offset(configure.x - bounds.Left, configure.y - bounds.Top);
        break;
    }
    case DestroyNotify:
        // Taken down with another program's window that held it (a preview pane that closed).
        if (IsOurs(event.xdestroywindow.window)) DestroyWindow(event.xdestroywindow.window);
        break;
    default:
        break;
    }
}

} // namespace tav
