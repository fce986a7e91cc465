/*
 * Turns the argument list into one TLinuxCommand, in stages where the first match decides: help,
 * version, a Windows-style switch in the first argument, then XScreenSaver's options. Nothing is
 * printed here; a bad command line comes back as a Refuse command carrying its message. The
 * environment is asked only after the whole line has been read, and only if no window id was given
 * on it. The option reader keeps views into the arguments, so these must stay alive and unchanged
 * while it works.
 */
#include "host/LinuxOptions.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace tav {

namespace {

constexpr std::string_view kWindowVariable = "XSCREENSAVER_WINDOW";
constexpr std::string_view kSeeHelp = " (see tavistel --help)";

// The option's name without its one or two dashes; empty when the argument is no option.
std::string_view OptionName(std::string_view argument) {
    // Two dashes are tested first, since "--root" also starts with one dash and would otherwise
    // give "-root". A bare "-" or "--" gives an empty name, just as a word without dashes does.
    if (argument.starts_with("--")) return argument.substr(2);
    if (argument.starts_with("-")) return argument.substr(1);
    return {};
}

bool IsAny(std::string_view argument, std::initializer_list<std::string_view> spellings) {
    return std::find(spellings.begin(), spellings.end(), argument) != spellings.end();
}

char LowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The letter of a Windows-style switch ("/s", "-S", "/c:1234"), or 0 when it is none.
char WindowsSwitch(std::string_view argument) {
    if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) return 0;
    // Only a colon may follow the letter. That keeps "-root" or "-visual" from being taken for
    // switches, while "/c:1234" still gives 'c' and the rest is ignored.
    if (argument.size() > 2 && argument[2] != ':') return 0;
    const char letter = LowerCase(argument[1]);
    return std::string_view("csqpa").find(letter) != std::string_view::npos ? letter : 0;
}

// Decimal, or hexadecimal after 0x; X gives window ids of at most 32 bits, and none is 0.
std::optional<HWND> ParseWindowId(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // A newline is dropped at the end but not at the front: " 1234\n" reads as 1234, "\n1234" is
    // refused.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'))
        text.remove_suffix(1);
    int base = 10;
    // from_chars does not accept the 0x prefix itself, so it is removed here and only picks the
    // base: "0x1F" gives 31. "0x" alone leaves an empty text, which is refused below.
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint32_t value = 0;
    if (text.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The end must be reached, or "12ab" would pass as 12. A sign is refused because the value is
    // unsigned, and anything above 4294967295 is reported as out of range.
    if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
    return HWND{value};
}

// Accepts 0 to 4294967295 in decimal. Unlike a window id, 0 is fine and blanks are not trimmed;
// the number itself is dropped, as only its form matters.
bool IsCount(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

std::string NotAWindowId(std::string_view where, std::string_view text) {
    return std::string(where) + ": \"" + std::string(text) +
           "\" is not a window id (a decimal number, or hexadecimal after 0x)";
}

// Callers pass the message without a full stop or newline, because the help hint is appended
// directly to it.
TLinuxCommand Refuse(std::string error) {
    TLinuxCommand command;
    command.Action = TLinuxCommand::TAction::Refuse;
    command.Error = std::move(error) + std::string(kSeeHelp);
    return command;
}

// Checks only the number of arguments; the id after /p or /a is not parsed here. `wanted` counts
// the switch itself, so args[wanted] is the first one too many: for "/s extra" it is 1 and "extra"
// is named. An accepted switch returns the default command, whose action is WindowsSwitches.
TLinuxCommand ReadWindowsSwitch(const std::vector<std::string>& args, char letter) {
    const std::size_t wanted = letter == 'p' || letter == 'a' ? 2 : 1;
    if (args.size() < wanted) return Refuse(args[0] + " needs a window id");
    if (args.size() > wanted) return Refuse("\"" + args[wanted] + "\" does not go with " + args[0]);
    return {};
}

// XScreenSaver's options that take a value: the value, after "=" or as the next argument.
class TOptionReader {
public:
    explicit TOptionReader(const std::vector<std::string>& args) : args_(args) {}

    bool Done() const { return next_ == args_.size(); }
    // Moves on to the next argument.
    void Next() {
        // Needs Done() to be false, as the index is not checked.
        argument_ = args_[next_++];
        name_ = OptionName(argument_);
        const std::size_t equals = name_.find('=');
        inlineValue_ = equals == std::string_view::npos
                           ? std::nullopt
                           : std::optional<std::string_view>(name_.substr(equals + 1));
        // The name is cut only after the value has been taken from it. "--window-id=0x1F" gives
        // "window-id" and "0x1F"; "-delay=" gives an empty value, which still counts as present.
        if (inlineValue_) name_ = name_.substr(0, equals);
    }
    std::string_view Argument() const { return argument_; }
    std::string_view Name() const { return name_; }
    bool HasInlineValue() const { return inlineValue_.has_value(); }
    // The option's value; none when the command line ends before it.
    std::optional<std::string_view> Value() {
        if (inlineValue_) return inlineValue_;
        if (Done()) return std::nullopt;
        // Takes the next argument whatever it looks like, so in "-window-id -root" the value is
        // "-root". It also moves the reader on, so call this at most once for each option.
        return std::string_view(args_[next_++]);
    }

private:
    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
    std::string_view argument_;
    std::string_view name_;
    std::optional<std::string_view> inlineValue_;
};

TLinuxCommand ReadXScreenSaverOptions(const std::vector<std::string>& args,
                                      const TEnvironment& environment) {
    bool root = false;
    std::optional<HWND> named;
    bool showFps = false;
    TOptionReader reader(args);
    while (!reader.Done()) {
        reader.Next();
        const std::string_view argument = reader.Argument();
        const std::string_view name = reader.Name();
        // An option that takes no value must not be given one: "-root=1" matches none of the flag
        // branches and ends as an unknown option.
        const bool flag = !reader.HasInlineValue();
        if (name.empty()) {
            return Refuse("\"" + std::string(argument) + "\" is not an option");
        } else if (name == "root" && flag) {
            root = true;
        } else if (name == "fps" && flag) {
            showFps = true;
        } else if (IsAny(name, {"window", "install", "mono"}) && flag) {
            // Meaningless here: the window is given, and the screen's own visual is used.
        } else if (IsAny(name, {"window-id", "visual", "delay"})) {
            // The value is fetched for -visual too, although it is ignored; otherwise it would be
            // read as the next option.
            const std::optional<std::string_view> value = reader.Value();
            if (!value) {
                const std::string_view what = name == "window-id" ? "a window id"
                                              : name == "visual"  ? "a visual"
                                                                  : "a number";
                return Refuse(std::string(argument) + " needs " + std::string(what));
            }
            if (name == "window-id") {
                // A repeated -window-id replaces the earlier one, but each must be valid.
                named = ParseWindowId(*value);
                if (!named) return Refuse(NotAWindowId(argument, *value));
            } else if (name == "delay" && !IsCount(*value)) {
                return Refuse(std::string(argument) + ": \"" + std::string(*value) +
                              "\" is not a number of microseconds");
            }
        } else {
            return Refuse("unknown option \"" + std::string(argument) + "\"");
        }
    }
    // Tested after the loop, so the options may come in any order; "-fps" alone is refused here.
    if (!root && !named)
        return Refuse("XScreenSaver's options draw into a window: give -root or -window-id ID");

    TLinuxCommand command;
    command.Action = TLinuxCommand::TAction::Hack;
    command.ShowFps = showFps;
    if (named) {
        command.Window = *named;
    } else {
        const std::optional<std::string> given = environment(kWindowVariable);
        // An unset or empty variable leaves Window at 0, which RunHackMode replaces with the
        // desktop's window. Any other text must be a valid id: a bad one is refused rather than
        // drawing into the root window instead.
        if (given && !given->empty()) {
            const std::optional<HWND> window = ParseWindowId(*given);
            if (!window) return Refuse(NotAWindowId(kWindowVariable, *given));
            command.Window = *window;
        }
    }
    return command;
}

} // namespace

TLinuxCommand ReadLinuxCommandLine(const std::vector<std::string>& args,
                                   const TEnvironment& environment) {
    using TAction = TLinuxCommand::TAction;
    TLinuxCommand command;
    // Help and version each get a pass of their own over all arguments, before anything is
    // checked. So "--version -h" prints the usage, and "-h" wins even where it stands as another
    // option's value.
    for (const std::string& argument : args)
        if (IsAny(argument, {"--help", "-help", "-h"})) {
            command.Action = TAction::Help;
            return command;
        }
    for (const std::string& argument : args)
        if (IsAny(argument, {"--version", "-version"})) {
            command.Action = TAction::Version;
            return command;
        }
    if (args.empty()) return command;
    // Must come before the option reader, which would refuse "-s" as unknown and "/s" as no
    // option. The empty list has already returned, so args[0] exists.
    if (const char letter = WindowsSwitch(args[0])) return ReadWindowsSwitch(args, letter);
    return ReadXScreenSaverOptions(args, environment);
}

std::string WindowIdText(HWND window) {
    // Two hexadecimal digits for each byte of the id. to_chars writes neither prefix nor
    // terminator, so the returned end bounds the text: 31 becomes "0x1f".
    char digits[2 * sizeof(HWND)];
    const auto end = std::to_chars(digits, digits + sizeof digits, window, 16).ptr;
    return "0x" + std::string(digits, end);
}

std::string VersionText() {
    return std::string("tavistel ") + TAVISTEL_VERSION + "\n";
}

// The raw string is printed exactly as it stands, line breaks included, and a closing parenthesis
// directly followed by a double quote would end it early. Options added to or removed from the
// readers above must be changed here by hand.
std::string UsageText() {
    return R"(Usage: tavistel [SWITCH [ID]]
       tavistel -root [OPTION...]
       tavistel -window-id ID [OPTION...]
       tavistel --help | --version

The Tavistel screensaver: the brand's picture centred on a white screen, its banner
texts dissolving in one after another.

Switches, as Windows hands them to a screensaver (a slash or a dash, then a letter,
in either case):
  (none), /c  the About dialog
  /s          run full screen until the mouse moves, a button or a key is pressed
  /p ID       the preview: the program's icon in the middle of window ID
  /q          the preview in a window of its own
  /a ID       change the screensaver password (Windows only; nothing here)

XScreenSaver's display-mode options (one dash or two; -root or -window-id is needed):
  -root          draw the run mode into the window that $XSCREENSAVER_WINDOW names,
                 or into the root window when it is not set (on several monitors the
                 picture goes on the primary one, the others stay white)
  -window-id ID  draw the run mode into window ID (decimal, or hexadecimal after 0x)
  -fps           show the frames drawn each second in the bottom left corner
  -window, -install, -mono, -visual VISUAL, -delay MICROSECONDS
                 taken, and ignored: the window is given, the screen's own visual is
                 used, and the dissolve keeps its own pace
  The picture follows the window's size. The program takes no keyboard or mouse
  input, grabs nothing and leaves the cursor alone; it ends on SIGTERM or SIGINT
  (by the signal, as XScreenSaver's own display modes do), or when the window goes.

  -h, -help, --help        print this text and exit
  -version, --version      print the version and exit

Unknown options: on Linux any other argument is a usage error (exit status 2); on
Windows, as Windows's own screensavers do, anything unrecognised runs the screensaver
full screen, as /s does.

Environment:
  DISPLAY               the X display to draw on
  XSCREENSAVER_WINDOW   the window for -root, set by XScreenSaver
  TAVISTEL_BACKEND      "headless" runs without a display, on a virtual screen and
                        clock set up by the TAVISTEL_HEADLESS_* variables

Exit status:
  0  the program ended as asked: its window or dialog closed, the mouse or a key
     ended the run, or its window went (SIGTERM and SIGINT end it by the signal)
  1  a window that does not exist or cannot be drawn into
  2  a usage error (a bad option or argument), no display to draw on, or a
     TAVISTEL_ variable that cannot be read
  3  the program could not go on (a headless run that would wait for ever)
  4  what a headless run was to write (a recording, a screenshot) could not be written
)";
}

} // namespace tav
