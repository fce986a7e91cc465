// The Linux program's own command-line conventions, read before the Windows-style switches
// (Scrmode.h) and before any display is opened: --help and --version, the Windows-style
// switches as far as they make sense here, and the options by which XScreenSaver runs a
// display mode. Anything else is a usage error. Windows never reads them: there, anything
// unrecognised runs the screensaver, as Windows's own screensavers do.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// What the Linux conventions make of the arguments (without the program's name).
struct TLinuxCommand {
    enum class TAction {
        WindowsSwitches, // a Windows-style switch, or none: those decide (Scrmode.h)
        Help,            // UsageText on standard output, exit code 0
        Version,         // VersionText on standard output, exit code 0
        Hack,            // the run mode's picture drawn into Window
        Refuse,          // Error on standard error, exit code kUsageError
    };
    TAction Action = TAction::WindowsSwitches;
    // Hack: the window named on the command line or by XSCREENSAVER_WINDOW; 0 for the
    // desktop's own (X's root window).
    HWND Window = 0;
    // Hack: the frames a second shown in a corner (-fps).
    bool ShowFps = false;
    std::string Error;
};

// The exit code of a command line that the program does not take.
inline constexpr int kUsageError = 2;

using TEnvironment = std::function<std::optional<std::string>(std::string_view name)>;

// -h, -help or --help anywhere asks for the usage, else -version or --version for the version.
//
// A first argument of a slash or a dash and one of the letters c, s, q, p, a (either case,
// optionally ":" and more, as in Windows's "/c:1234") is a Windows-style switch: /p and /a take
// one more argument, the window id; the others none. No argument at all is the About dialog.
//
// Otherwise every argument is one of XScreenSaver's display-mode options, with one dash or two:
// -root draws into the window that $XSCREENSAVER_WINDOW names, or into the root window without
// it; -window-id ID (or -window-id=ID) into window ID, whatever -root says; -fps shows the frame
// rate; -window, -install, -mono, -visual V and -delay N are taken and ignored. One of -root and
// -window-id must be there. A window id is decimal or hexadecimal after 0x, never 0.
TLinuxCommand ReadLinuxCommandLine(const std::vector<std::string>& args,
                                   const TEnvironment& environment);

// What --help and --version print, each ending in a newline.
std::string UsageText();
std::string VersionText();

// A window id as X's tools write it: 0x and hexadecimal digits.
std::string WindowIdText(HWND window);

} // namespace tav
