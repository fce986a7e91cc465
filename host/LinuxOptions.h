// The Linux program's own command-line conventions, read before the Windows-style switches
// (Scrmode.h) and before any display is opened: --help and --version, and the options by which
// XScreenSaver hands a display mode its window. Windows never reads them.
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
        WindowsSwitches, // none of ours: the Windows-style switches decide
        Help,            // UsageText on standard output, exit code 0
        Version,         // VersionText on standard output, exit code 0
        Hack,            // the run mode's picture drawn into Window
        Refuse,          // Error on standard error, exit code 1
    };
    TAction Action = TAction::WindowsSwitches;
    // Hack: the window named on the command line or by XSCREENSAVER_WINDOW; 0 for the
    // desktop's own (X's root window).
    HWND Window = 0;
    std::string Error;
};

using TEnvironment = std::function<std::optional<std::string>(std::string_view name)>;

// --help or -h anywhere asks for the usage, else --version for the version. -root (or --root)
// draws into the window that $XSCREENSAVER_WINDOW names, or into the root window without it;
// -window-id ID (or --window-id, and either with =ID) into window ID, whatever -root says. A
// window id is decimal or hexadecimal after 0x, never 0. With -root or -window-id, any other
// argument is refused.
TLinuxCommand ReadLinuxCommandLine(const std::vector<std::string>& args,
                                   const TEnvironment& environment);

// What --help and --version print, each ending in a newline.
std::string UsageText();
std::string VersionText();

// A window id as X's tools write it: 0x and hexadecimal digits.
std::string WindowIdText(HWND window);

} // namespace tav
