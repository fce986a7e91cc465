/*
 * Reads the arguments in passes: help, then version, then the display-mode options. The last pass
 * mostly gathers what it finds, refusing at once only a missing or unreadable window id; the rest
 * is decided when every argument has been seen. Without a display-mode option the command keeps
 * its default action, which leaves the arguments to the Windows-style switches. The environment is
 * asked only when -root comes without a window id.
 */
#include "host/LinuxOptions.h"

#include <charconv>
#include <cstdint>

namespace tav {

namespace {

constexpr std::string_view kRootOption = "root";
constexpr std::string_view kWindowIdOption = "window-id";
constexpr std::string_view kWindowVariable = "XSCREENSAVER_WINDOW";

// The option's name without its one or two dashes; empty when the argument is no option.
std::string_view OptionName(std::string_view argument) {
    // Two dashes are tested first: one dash matches them as well, and would leave "-root" as the
    // name of "--root".
    if (argument.starts_with("--")) return argument.substr(2);
    if (argument.starts_with("-")) return argument.substr(1);
    return {};
}

// Decimal, or hexadecimal after 0x; X gives window ids of at most 32 bits, and none is 0.
std::optional<HWND> ParseWindowId(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // A newline is trimmed at the end only; one at the front makes the number unreadable.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'))
        text.remove_suffix(1);
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    // The unsigned 32-bit type makes from_chars refuse a minus sign, and report anything above
    // 0xFFFFFFFF as out of range.
    std::uint32_t value = 0;
    if (text.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The number must use up the whole text: "12ab" stops at the a and is refused, while "0x12ab"
    // gives 4779.
    if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
    return HWND{value};
}

std::string NotAWindowId(std::string_view where, std::string_view text) {
    return std::string(where) + ": \"" + std::string(text) +
           "\" is not a window id (a decimal number, or hexadecimal after 0x)";
}

TLinuxCommand Refuse(std::string error) {
    TLinuxCommand command;
    command.Action = TLinuxCommand::TAction::Refuse;
    command.Error = std::move(error);
    return command;
}

} // namespace

TLinuxCommand ReadLinuxCommandLine(const std::vector<std::string>& args,
                                   const TEnvironment& environment) {
    using TAction = TLinuxCommand::TAction;
    TLinuxCommand command;
    // Help and version each get a pass of their own before the options are read, so their place
    // does not matter: in "-window-id --help" the second word is not taken for an id, and a bad id
    // does not hide the help.
    for (const std::string& argument : args)
        if (argument == "--help" || argument == "-h") {
            command.Action = TAction::Help;
            return command;
        }
    for (const std::string& argument : args)
        if (argument == "--version") {
            command.Action = TAction::Version;
            return command;
        }

    bool hack = false;
    bool root = false;
    std::optional<HWND> named;
    std::string unknown;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view argument = args[i];
        const std::string_view name = OptionName(argument);
        if (name == kRootOption) {
            hack = root = true;
        } else if (name.starts_with(kWindowIdOption) &&
                   (name.size() == kWindowIdOption.size() || name[kWindowIdOption.size()] == '=')) {
            hack = true;
            std::string_view value;
            // After "=" the rest is the value, so "-window-id=" gives an empty one, which
            // ParseWindowId refuses. Otherwise the next argument is the value, whatever it looks
            // like.
            if (name.size() > kWindowIdOption.size()) {
                value = name.substr(kWindowIdOption.size() + 1);
            } else if (i + 1 < args.size()) {
                // Stepping past the id keeps the loop from reading it again and counting it as an
                // unknown argument.
                value = args[++i];
            } else {
                return Refuse(std::string(argument) + " needs a window id");
            }
            // When the option is repeated the last id wins, but each one must be readable.
            named = ParseWindowId(value);
            if (!named) return Refuse(NotAWindowId(argument, value));
        } else if (unknown.empty()) {
            // Only the first stray argument is kept, for the message. It cannot be judged yet, as
            // a display-mode option may still follow: "/s" alone is a Windows switch, but "/s
            // -root" is refused.
            unknown = argument;
        }
    }
    if (!hack) return command;
    if (!unknown.empty())
        return Refuse("\"" + unknown + "\" does not go with -root or -window-id (see --help)");

    command.Action = TAction::Hack;
    if (named) {
        command.Window = *named;
    } else if (root) {
        const std::optional<std::string> given = environment(kWindowVariable);
        // An unset or empty variable leaves Window at 0, the root window. One that is set but
        // unreadable is refused, so that the picture does not land in a window nobody asked for.
        if (given && !given->empty()) {
            const std::optional<HWND> window = ParseWindowId(*given);
            if (!window) return Refuse(NotAWindowId(kWindowVariable, *given));
            command.Window = *window;
        }
    }
    return command;
}

std::string WindowIdText(HWND window) {
    // Two hexadecimal digits for each byte are room enough for the widest id. to_chars writes no
    // terminating zero, so the string is built up to the end it returns: 26 gives "0x1a".
    char digits[2 * sizeof(HWND)];
    const auto end = std::to_chars(digits, digits + sizeof digits, window, 16).ptr;
    return "0x" + std::string(digits, end);
}

std::string VersionText() {
    return std::string("tavistel ") + TAVISTEL_VERSION + "\n";
}

std::string UsageText() {
    return R"(Usage: tavistel [SWITCH [ID]]
       tavistel -root
       tavistel -window-id ID
       tavistel --help | --version

The Tavistel screensaver: the brand's picture centred on a white screen, its banner
texts dissolving in one after another.

Switches, as Windows hands them to a screensaver (a slash or a dash, then a letter;
only the letter counts, in either case):
  (none), /c  the About dialog
  /s          run full screen until the mouse moves, a button or a key is pressed
  /p ID       the preview: the program's icon in the middle of window ID
  /q          the preview in a window of its own
  /a ID       change the screensaver password (Windows only; nothing here)

XScreenSaver's display-mode options (one dash or two):
  -root          draw the run mode into the window that $XSCREENSAVER_WINDOW names,
                 or into the root window when it is not set
  -window-id ID  draw the run mode into window ID (decimal, or hexadecimal after 0x)
  The picture follows the window's size. The program takes no keyboard or mouse
  input, grabs nothing and leaves the cursor alone; it ends on SIGTERM or SIGINT,
  or when the window goes.

  -h, --help     print this text and exit
  --version      print the version and exit

Environment:
  DISPLAY               the X display to draw on
  XSCREENSAVER_WINDOW   the window for -root, set by XScreenSaver
  TAVISTEL_BACKEND      "headless" runs without a display, on a virtual screen and
                        clock set up by the TAVISTEL_HEADLESS_* variables

Exit status:
  0  the program ended as asked: its window or dialog closed, the mouse or a key
     ended the run, a signal (SIGTERM, SIGINT) came, or its window went
  1  a bad option, or a window that does not exist or cannot be drawn into
  2  no display to draw on, or a TAVISTEL_ variable that cannot be read
  3  the program could not go on (a headless run that would wait for ever)
)";
}

} // namespace tav
