/*
 * Opens the connection to the X server, interns the atoms and answers questions about windows and
 * their properties. Opening installs an error handler that notes the latest failure in lastError,
 * one variable for the whole process. The window queries and ReadProperty put an XErrorTrap around
 * their requests, since a window may vanish between two of them; Failed then waits for the server
 * and compares serial numbers. A failed query turns into false, zero, nullopt or an empty list.
 * The property setters use no trap, so their callers do not learn of an error.
 */
#include "tavistel/backends/x11/X11Session.h"

#include "tavistel/backends/x11/X11Backend.h"

#include <cstdlib>
#include <cstring>

namespace tav {

namespace {

// The last error that the server reported, for the trap that waits for it.
struct LastError {
    Display* On = nullptr;
    unsigned long Serial = 0;
    bool Any = false;
};
LastError lastError;

int RecordError(Display* display, XErrorEvent* error) {
    // Only the newest error is kept. Errors arrive in the order of the requests, so when the
    // newest one is older than a trap, that trap has caught nothing.
    lastError = {display, error->serial, true};
    return 0;
}

Display* Open(const std::string& name) {
    XSetErrorHandler(RecordError);
    Display* display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (display == nullptr) {
        const char* shown = name.empty() ? std::getenv("DISPLAY") : name.c_str();
        throw EX11Unavailable("cannot open the X display \"" +
                              std::string(shown != nullptr ? shown : "") + "\"");
    }
    return display;
}

X11Atoms InternAtoms(Display* d) {
    auto atom = [d](const char* name) { return XInternAtom(d, name, False); };
    // The values fill X11Atoms by position and all have the same type: an atom added or moved here
    // must take the same place in the struct, or the compiler lets them swap unnoticed.
    return X11Atoms{atom("WM_PROTOCOLS"),
                    atom("WM_DELETE_WINDOW"),
                    atom("WM_STATE"),
                    atom("_NET_WM_NAME"),
                    atom("UTF8_STRING"),
                    atom("_NET_WM_STATE"),
                    atom("_NET_WM_STATE_FULLSCREEN"),
                    atom("_NET_WM_STATE_ABOVE"),
                    atom("_NET_ACTIVE_WINDOW"),
                    atom("_NET_SUPPORTING_WM_CHECK"),
                    atom("_MOTIF_WM_HINTS"),
                    atom("_TAVISTEL_DISABLED"),
                    atom("_TAVISTEL_POSTED_MESSAGE")};
}

// Reads a whole property; nullptr when it is missing or not of `type` (AnyPropertyType: any).
struct Property {
    unsigned char* Data = nullptr;
    Atom Type = None;
    int Format = 0;
    unsigned long Items = 0;
    ~Property() {
        if (Data != nullptr) XFree(Data);
    }
};

bool ReadProperty(Display* d, Window window, Atom name, Atom type, Property& out) {
    unsigned long after = 0;
    XErrorTrap trap(d);
    // The length counts 32-bit units, so 1 << 20 reads up to 4 MiB.
    const int status = XGetWindowProperty(d, window, name, 0, 1 << 20, False, type, &out.Type,
                                          &out.Format, &out.Items, &after, &out.Data);
    return status == Success && !trap.Failed() && out.Data != nullptr && out.Type != None;
}

} // namespace

// Traps on one connection must not overlap, because creating one wipes what the other has
// recorded.
XErrorTrap::XErrorTrap(Display* display) : display_(display), firstSerial_(XNextRequest(display)) {
    // A connection closed before may have had the same address, and its serials were others.
    if (lastError.On == display) lastError = {};
}

bool XErrorTrap::Failed() {
    XSync(display_, False);
    // The serial test drops errors of requests made before the trap but answered only now: with
    // firstSerial_ 120, an error for request 118 does not count and one for 121 does.
    return lastError.Any && lastError.On == display_ && lastError.Serial >= firstSerial_;
}

X11Session::X11Session(const std::string& displayName)
    : Dpy(Open(displayName)), ScreenNo(XDefaultScreen(Dpy)), Root(XRootWindow(Dpy, ScreenNo)),
      Vis(XDefaultVisual(Dpy, ScreenNo)), ColourDepth(XDefaultDepth(Dpy, ScreenNo)),
      Atoms(InternAtoms(Dpy)) {}

X11Session::~X11Session() {
    XCloseDisplay(Dpy);
}

bool X11Session::WindowManagerRuns() {
    // The property on the root may outlive the window manager that set it. The window it names
    // must therefore still exist and carry the same property, pointing at itself.
    const auto check = NumberProperty(Root, Atoms.NetSupportingWmCheck, XA_WINDOW);
    if (!check || *check == 0) return false;
    const auto self =
        NumberProperty(static_cast<Window>(*check), Atoms.NetSupportingWmCheck, XA_WINDOW);
    return self && *self == *check;
}

bool X11Session::Exists(Window window) {
    if (window == 0 || window > 0x1FFFFFFF) return false; // X ids have 29 bits
    XWindowAttributes attributes;
    XErrorTrap trap(Dpy);
    const Status status = XGetWindowAttributes(Dpy, window, &attributes);
    return status != 0 && !trap.Failed();
}

std::optional<TRect> X11Session::RootRect(Window window) {
    if (!Exists(window)) return std::nullopt;
    XWindowAttributes attributes;
    Window child = 0;
    int x = 0;
    int y = 0;
    XErrorTrap trap(Dpy);
    XGetWindowAttributes(Dpy, window, &attributes);
    XTranslateCoordinates(Dpy, window, Root, 0, 0, &x, &y, &child);
    if (trap.Failed()) return std::nullopt;
    // The outer rectangle includes the border.
    x -= attributes.border_width;
    y -= attributes.border_width;
    // With a border of 1, an inside origin at (101, 51) and a size of 200 x 100, x and y become
    // 100 and 50, b is 2, and the result is {100, 50, 302, 152}.
    const int b = 2 * attributes.border_width;
    return TRect{x, y, x + attributes.width + b, y + attributes.height + b};
}

std::vector<Window> X11Session::Children(Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XErrorTrap trap(Dpy);
    if (XQueryTree(Dpy, window, &root, &parent, &children, &count) == 0 || trap.Failed()) return {};
    std::vector<Window> list(children, children + count);
    if (children != nullptr) XFree(children);
    return list;
}

Window X11Session::ParentOf(Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XErrorTrap trap(Dpy);
    // Zero also comes back for the root window, which has no parent.
    if (XQueryTree(Dpy, window, &root, &parent, &children, &count) == 0 || trap.Failed()) return 0;
    if (children != nullptr) XFree(children);
    return parent;
}

std::optional<std::string> X11Session::TextProperty(Window window, Atom property) {
    Property p;
    if (!ReadProperty(Dpy, window, property, AnyPropertyType, p) || p.Format != 8)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(p.Data), p.Items);
}

std::optional<long> X11Session::NumberProperty(Window window, Atom property, Atom type) {
    Property p;
    // A property of another type arrives with its real format but without items. The Items test
    // turns it down together with an empty one, and keeps the copy below from reading past the
    // data.
    if (!ReadProperty(Dpy, window, property, type, p) || p.Format != 32 || p.Items == 0)
        return std::nullopt;
    // Xlib hands out 32-bit items as longs.
    long value = 0;
    std::memcpy(&value, p.Data, sizeof value);
    return value;
}

void X11Session::SetNumberProperty(Window window, Atom property, Atom type, long value) {
    // For format 32 Xlib reads an array of longs, also where a long has 64 bits, so the address
    // passed must be that of a long and not of a 32-bit integer.
    XChangeProperty(Dpy, window, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
}

void X11Session::SetTextProperty(Window window, Atom property, Atom type, const std::string& text) {
    XChangeProperty(Dpy, window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
}

} // namespace tav
