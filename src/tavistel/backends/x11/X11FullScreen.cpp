// The monitors, and full-screen windows over all of them.
#include "tavistel/backends/x11/X11Backend.h"
#include "tavistel/backends/x11/X11Monitors.h"
#include "tavistel/backends/x11/X11Session.h"

#include <algorithm>

namespace tav {

std::vector<Monitor> X11Backend::Monitors() {
    return QueryMonitors(x_->Dpy, x_->ScreenNo);
}

// Looks the hint up in the atom list that the window manager keeps in _NET_SUPPORTED on the root
// window. A missing property, an X error or another format all count as unsupported.
bool X11Backend::WindowManagerSupports(const char* hint) {
    Display* d = x_->Dpy;
    const Atom wanted = XInternAtom(d, hint, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XErrorTrap trap(d);
    // The length counts 32-bit units, so 1 << 16 reads at most 65536 atoms.
    const int status =
        XGetWindowProperty(d, x_->Root, XInternAtom(d, "_NET_SUPPORTED", False), 0, 1 << 16, False,
                           XA_ATOM, &type, &format, &count, &after, &data);
    bool supported = false;
    if (status == Success && !trap.Failed() && data != nullptr && format == 32) {
        // Xlib hands out 32-bit items as longs.
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        supported = std::find(atoms, atoms + count, wanted) != atoms + count;
    }
    if (data != nullptr) XFree(data);
    return supported;
}

// Full screen over two or more Xinerama screens is the one case that needs the hint; in the others
// a present window manager is enough.
bool X11Backend::WindowManagerPlaces(const OwnWindow& window) {
    if (!windowManager_) return false;
    if (!IsFullScreen(window) || XineramaScreens(x_->Dpy).size() < 2) return true;
    return WindowManagerSupports("_NET_WM_FULLSCREEN_MONITORS");
}

void X11Backend::SpanMonitors(const OwnWindow& window) {
    if (!windowManager_ || !IsFullScreen(window)) return;
    // Window managers number the monitors as Xinerama does.
    const std::vector<TRect> screens = XineramaScreens(x_->Dpy);
    if (screens.size() < 2 || !WindowManagerSupports("_NET_WM_FULLSCREEN_MONITORS")) return;
    // The monitors whose edges are the desktop's.
    std::size_t top = 0;
    // All four start at monitor 0 and move only on a strictly better edge, so ties keep the lowest
    // number. Two 1920x1080 monitors side by side give top 0, bottom 0, left 0 and right 1.
    std::size_t bottom = 0;
    std::size_t left = 0;
    std::size_t right = 0;
    for (std::size_t i = 1; i < screens.size(); ++i) {
        if (screens[i].Top < screens[top].Top) top = i;
        if (screens[i].Bottom > screens[bottom].Bottom) bottom = i;
        if (screens[i].Left < screens[left].Left) left = i;
        if (screens[i].Right > screens[right].Right) right = i;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    // The event names our window but goes to the root, where the window manager picks it up
    // through the substructure masks.
    event.xclient.window = window.Handle;
    event.xclient.message_type = XInternAtom(x_->Dpy, "_NET_WM_FULLSCREEN_MONITORS", False);
    event.xclient.format = 32;
    // The protocol fixes this order: top, bottom, left, right, then the source of the request.
    event.xclient.data.l[0] = static_cast<long>(top);
    event.xclient.data.l[1] = static_cast<long>(bottom);
    event.xclient.data.l[2] = static_cast<long>(left);
    event.xclient.data.l[3] = static_cast<long>(right);
    event.xclient.data.l[4] = 1; // from a normal application
    XSendEvent(x_->Dpy, x_->Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

} // namespace tav
