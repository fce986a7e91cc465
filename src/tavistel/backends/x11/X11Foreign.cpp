// Other programs' windows: finding them by name and class, their rectangles and captions,
// enabling them, and posting to them.
#include "tavistel/backends/x11/X11Backend.h"
#include "tavistel/backends/x11/X11Session.h"
#include "tavistel/platform/classes/Identifiers.h"

namespace tav {

namespace {

// How deep a window manager's frames may hide the window of a program.
constexpr int kFrameDepth = 4;

} // namespace

bool X11Backend::ForeignExists(HWND handle) {
    return !IsOurs(handle) && x_->Exists(handle);
}

unsigned long X11Backend::ClientWindowOf(unsigned long topLevel) {
    // Under a window manager, a program's window is the one inside the frame that carries
    // WM_STATE; without one, the top-level window itself.
    std::vector<Window> level{topLevel};
    for (int depth = 0; depth < kFrameDepth && !level.empty(); ++depth) {
        std::vector<Window> next;
        for (Window window : level) {
            if (x_->NumberProperty(window, x_->Atoms.WmState, AnyPropertyType)) return window;
            for (Window child : x_->Children(window)) next.push_back(child);
        }
        level = std::move(next);
    }
    return topLevel;
}

bool X11Backend::Matches(unsigned long window, std::string_view className,
                         std::string_view caption) {
    const auto netName = x_->TextProperty(window, x_->Atoms.NetWmName);
    const auto name = x_->TextProperty(window, XA_WM_NAME);
    if (!(netName && SameText(*netName, caption)) && !(name && SameText(*name, caption)))
        return false;
    if (className.empty()) return true;
    XClassHint hint{};
    if (XGetClassHint(x_->Dpy, window, &hint) == 0) return false;
    const bool matches = (hint.res_name != nullptr && SameText(hint.res_name, className)) ||
                         (hint.res_class != nullptr && SameText(hint.res_class, className));
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
    return matches;
}

HWND X11Backend::FindForeign(std::string_view className, std::string_view caption) {
    for (Window topLevel : x_->Children(x_->Root)) {
        if (IsOurs(topLevel)) continue;
        const Window client = ClientWindowOf(topLevel);
        if (!IsOurs(client) && Matches(client, className, caption)) return client;
    }
    return 0;
}

std::optional<TRect> X11Backend::ForeignRect(HWND handle) {
    return x_->RootRect(handle);
}

std::string X11Backend::ForeignCaption(HWND handle) {
    if (auto name = x_->TextProperty(handle, x_->Atoms.NetWmName)) return *name;
    return x_->TextProperty(handle, XA_WM_NAME).value_or("");
}

bool X11Backend::ForeignEnabled(HWND handle) {
    return x_->NumberProperty(handle, x_->Atoms.Disabled, XA_CARDINAL).value_or(0) == 0;
}

bool X11Backend::EnableForeign(HWND handle, bool enable) {
    const bool wasDisabled = !ForeignEnabled(handle);
    if (enable)
        XDeleteProperty(x_->Dpy, handle, x_->Atoms.Disabled);
    else
        x_->SetNumberProperty(handle, x_->Atoms.Disabled, XA_CARDINAL, 1);
    XFlush(x_->Dpy);
    return wasDisabled;
}

bool X11Backend::PostForeign(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    // To the program that made the window; 32 bits of each parameter travel.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = handle;
    event.xclient.message_type = x_->Atoms.PostedMessage;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(message);
    event.xclient.data.l[1] = static_cast<long>(wParam);
    event.xclient.data.l[2] = static_cast<long>(lParam);
    XErrorTrap trap(x_->Dpy);
    XSendEvent(x_->Dpy, handle, False, NoEventMask, &event);
    return !trap.Failed();
}

} // namespace tav
