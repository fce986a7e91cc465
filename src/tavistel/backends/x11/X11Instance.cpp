// The single-instance claim on X11: a selection of the screen, as the desktop conventions
// name their managers ("NAME_S0"), owned by an unmapped window of ours. The server gives the
// selection up when that window goes, which it does when our connection closes, also when the
// process dies; so a crashed instance never blocks the next.
#include "tavistel/backends/x11/X11Backend.h"
#include "tavistel/backends/x11/X11Session.h"

#include <string>

namespace tav {

bool X11Backend::ClaimSingleInstance(std::string_view name) {
    Display* dpy = x_->Dpy;
    const std::string selection = std::string(name) + "_S" + std::to_string(x_->ScreenNo);
    const Atom atom = XInternAtom(dpy, selection.c_str(), False);
    if (claimWindow_ == 0) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        claimWindow_ = XCreateWindow(dpy, x_->Root, -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                                     CopyFromParent, CWOverrideRedirect, &attributes);
    }
    // Under the grab no other client runs between asking for the owner and taking it.
    XGrabServer(dpy);
    if (XGetSelectionOwner(dpy, atom) == None)
        XSetSelectionOwner(dpy, atom, claimWindow_, CurrentTime);
    XUngrabServer(dpy);
    return XGetSelectionOwner(dpy, atom) == claimWindow_;
}

} // namespace tav
