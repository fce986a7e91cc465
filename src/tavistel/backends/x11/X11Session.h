// The connection to the X server and what every part of the X11 backend shares with it: the
// default screen, the atoms, a trap for the errors of a request, and property helpers.
// Only backend sources include this header: it brings in Xlib.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <optional>
#include <string>
#include <vector>

namespace tav {

struct X11Atoms {
    Atom WmProtocols;
    Atom WmDeleteWindow;
    Atom WmState;
    Atom NetWmName;
    Atom Utf8String;
    Atom NetWmState;
    Atom NetWmStateFullscreen;
    Atom NetWmStateAbove;
    Atom NetActiveWindow;
    Atom NetSupportingWmCheck;
    Atom MotifWmHints;
    // Ours: a window that EnableWindow disabled carries it (X has no such state).
    Atom Disabled;
    // Ours: a message posted to a window of another program, as a client message.
    Atom PostedMessage;
};

class X11Session {
public:
    // `displayName` empty: the DISPLAY variable. Throws EX11Unavailable.
    explicit X11Session(const std::string& displayName);
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    Display* const Dpy;
    const int ScreenNo;
    const Window Root;
    Visual* const Vis;
    const int ColourDepth;
    const X11Atoms Atoms;

    // A window manager that follows the desktop conventions (EWMH) is running.
    bool WindowManagerRuns();

    bool Exists(Window window);
    // The outer rectangle in root coordinates; nullopt when the window does not exist.
    std::optional<TRect> RootRect(Window window);
    std::vector<Window> Children(Window window);
    Window ParentOf(Window window);

    // An 8-bit property as text (STRING, UTF8_STRING or any other 8-bit type).
    std::optional<std::string> TextProperty(Window window, Atom property);
    std::optional<long> NumberProperty(Window window, Atom property, Atom type);
    void SetNumberProperty(Window window, Atom property, Atom type, long value);
    void SetTextProperty(Window window, Atom property, Atom type, const std::string& text);
};

// Catches the errors of the requests made while it lives, instead of ending the program as
// Xlib's default handler would. Errors outside a trap are ignored.
class XErrorTrap {
public:
    explicit XErrorTrap(Display* display);
    // Waits for the server to answer everything asked so far; true when any of it failed.
    bool Failed();

private:
    Display* display_;
    unsigned long firstSerial_;
};

} // namespace tav
