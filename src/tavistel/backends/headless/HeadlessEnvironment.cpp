/*
 * Sets up a headless run from environment variables and writes out what the run leaves behind.
 * MakeHeadlessFromEnvironment reads the options, builds the HeadlessRun from them, scripts its
 * input and then starts the recording. Variables are read through the lookup passed in, so a
 * caller can supply values without touching the process's environment. A value that does not parse
 * throws EHeadlessConfig before the backend is returned, while output that fails later is noted
 * and handed back by Finish. The screen is kept once, when the program takes the quit message or
 * else at Finish; the record of calls is written at Finish.
 */
#include "tavistel/backends/headless/HeadlessEnvironment.h"

#include "tavistel/backends/headless/ScreenRecorder.h"
#include "tavistel/platform/classes/Identifiers.h"
#include "tavistel/platform/seam/Messages.h"
#include "tavistel/platform/seam/Monitors.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

namespace tav {

namespace {

// In virtual milliseconds, so one virtual minute; it holds unless TAVISTEL_HEADLESS_END_AFTER
// gives another time.
constexpr std::uint32_t kDefaultEndAfterMs = 60000;
// Limits each side of a single screen, each edge coordinate of a listed monitor (as plus or minus
// this), and the whole desktop that the monitors span.
constexpr std::int64_t kMaxScreenSide = 16384;
constexpr std::uint32_t kDefaultFramesPerSecond = 25;
// A GIF's frames last whole hundredths of a second, and viewers slow down frames shorter than 2.
constexpr std::uint32_t kMaxFramesPerSecond = 50;

// Text of blanks alone gives an empty string: the first loop runs up to the end and the second has
// nothing left. The casts matter because isspace is undefined for negative char values.
std::string Trim(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    return std::string(text.substr(first, last - first));
}

// Empty parts are kept, so callers decide whether to skip or refuse them: "a; ;b" gives "a", ""
// and "b", and an empty text gives one empty part.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Runs one step past the last character so that the end of the text closes the last part as a
    // separator would.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.push_back(Trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    return parts;
}

// Reads one variable's parts and says which variable was wrong when they do not parse.
class Reader {
public:
    Reader(const EnvironmentLookup& lookup, std::string name)
        : name_(std::move(name)), value_(lookup(name_)) {}

    // A variable that is set but blank counts as not given, so the default stays in force.
    bool Present() const { return value_.has_value() && !Trim(*value_).empty(); }
    // Valid only after Present has returned true, since it dereferences the optional unchecked.
    // The text comes back untrimmed.
    const std::string& Text() const { return *value_; }

    [[noreturn]] void Fail(std::string_view part) const {
        throw EHeadlessConfig(name_ + ": cannot read \"" + std::string(part) + "\"");
    }

    // A whole number from `min` to `max`: decimal, or hexadecimal after 0x; optionally
    // negative. Anything else, a number past the range included, is refused, never cut.
    std::int64_t Number(std::string_view text, std::int64_t min, std::int64_t max) const {
        const std::string t = Trim(text);
        const auto refuse = [&]() {
            throw EHeadlessConfig(name_ + ": \"" + t + "\" is not a number from " +
                                  std::to_string(min) + " to " + std::to_string(max));
        };
        // The sign is taken off before the 0x test, so "-0x10" reads as -16.
        const bool negative = !t.empty() && t[0] == '-';
        const std::string digits = negative ? t.substr(1) : t;
        // Needs at least one character after the prefix; a bare "0x" is read as decimal and
        // refused at the x.
        const bool hex =
            digits.size() > 2 && (digits[0] == '0') && (digits[1] == 'x' || digits[1] == 'X');
        const std::string body = hex ? digits.substr(2) : digits;
        const int base = hex ? 16 : 10;
        if (body.empty()) refuse();
        std::int64_t value = 0;
        for (char c : body) {
            const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                              : hex && std::isxdigit(static_cast<unsigned char>(c))
                                  ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                  : -1;
            // Tests for overflow before multiplying, as signed overflow is undefined. In decimal,
            // 922337203685477580 may still take the digit 7, which makes INT64_MAX, but not 8,
            // where the limit drops to 922337203685477579. A bad character has digit -1 and is
            // refused before the division is reached.
            if (digit < 0 || value > (INT64_MAX - digit) / base) refuse();
            value = value * base + digit;
        }
        if (negative) value = -value;
        if (value < min || value > max) refuse();
        return value;
    }
    // The range passed to Number makes the narrowing cast exact; the same holds for Signed.
    std::uint32_t Unsigned(std::string_view text) const {
        return static_cast<std::uint32_t>(Number(text, 0, UINT32_MAX));
    }
    std::int32_t Signed(std::string_view text) const {
        return static_cast<std::int32_t>(Number(text, INT32_MIN, INT32_MAX));
    }

private:
    // Must stay declared before value_: members are initialised in declaration order, and the
    // constructor passes name_ to the lookup to fill value_.
    std::string name_;
    std::optional<std::string> value_;
};

// The forms are tried in order, and a single letter or digit always means that key. So "5" is the
// 5 key (code 0x35), while virtual-key code 5 has to be written "05" or "0x5".
UINT KeyCode(const Reader& reader, const std::string& text) {
    if (text.size() == 1 && std::isalnum(static_cast<unsigned char>(text[0])))
        return static_cast<UINT>(std::toupper(static_cast<unsigned char>(text[0])));
    static const std::map<std::string, UINT> names = {
        {"shift", VK_SHIFT},     {"ctrl", VK_CONTROL}, {"alt", VK_MENU}, {"esc", VK_ESCAPE},
        {"enter", VK_RETURN},    {"space", VK_SPACE},  {"tab", VK_TAB},  {"back", VK_BACK},
        {"left", VK_LEFT},       {"right", VK_RIGHT},  {"up", VK_UP},    {"down", VK_DOWN},
        {"capslock", VK_CAPITAL}};
    if (auto it = names.find(Lower(text)); it != names.end()) return it->second;
    // "f" alone was already taken as the letter. "f12" gives VK_F1 + 12 - 1; any other word
    // starting with f is refused by Number unless 1 to 24 follows.
    if (text.size() >= 2 && (text[0] == 'f' || text[0] == 'F'))
        return static_cast<UINT>(VK_F1 + reader.Number(text.substr(1), 1, 24) - 1);
    return static_cast<UINT>(reader.Number(text, 1, 254));
}

// Needs no return at the end because Fail is marked noreturn and throws.
MouseButton Button(const Reader& reader, const std::string& text) {
    const std::string name = Lower(text);
    if (name == "left") return MouseButton::Left;
    if (name == "right") return MouseButton::Right;
    if (name == "middle") return MouseButton::Middle;
    reader.Fail(text);
}

// "TIME EVENT ARGS; ...": keydown KEY, keyup KEY, key KEY (down and up), move X Y,
// down BUTTON, up BUTTON, click BUTTON (down and up).
void ReadInput(const EnvironmentLookup& lookup, HeadlessBackend& backend) {
    const Reader reader(lookup, "TAVISTEL_HEADLESS_INPUT");
    if (!reader.Present()) return;
    // Entries are scripted as they are read, so a bad entry throws after the ones before it have
    // reached the backend.
    for (const std::string& entry : Split(reader.Text(), ';')) {
        if (entry.empty()) continue;
        std::vector<std::string> words;
        // Several spaces in a row produce empty parts, which are dropped so that they do not count
        // as words.
        for (const std::string& word : Split(entry, ' '))
            if (!word.empty()) words.push_back(word);
        if (words.size() < 3) reader.Fail(entry);
        InputEvent event;
        event.AtMs = reader.Unsigned(words[0]);
        const std::string kind = Lower(words[1]);
        // Scripts the same event twice at one time. The down comes first because Script keeps the
        // order of events that share a time.
        auto twice = [&](InputEvent::Kind down, InputEvent::Kind up) {
            event.What = down;
            backend.Script(event);
            event.What = up;
            backend.Script(event);
        };
        if (kind == "move" && words.size() == 4) {
            event.What = InputEvent::Kind::MouseMove;
            event.Point = {reader.Signed(words[2]), reader.Signed(words[3])};
            backend.Script(event);
        } else if (words.size() != 3) {
            // Catches four words that are not a move, and five or more of anything. A move with
            // only one coordinate has three words and falls through to the last branch instead.
            reader.Fail(entry);
        } else if (kind == "keydown" || kind == "keyup" || kind == "key") {
            event.Key = KeyCode(reader, words[2]);
            if (kind == "key") {
                twice(InputEvent::Kind::KeyDown, InputEvent::Kind::KeyUp);
                continue;
            }
            event.What = kind == "keydown" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            backend.Script(event);
        } else if (kind == "down" || kind == "up" || kind == "click") {
            event.Button = Button(reader, words[2]);
            if (kind == "click") {
                twice(InputEvent::Kind::ButtonDown, InputEvent::Kind::ButtonUp);
                continue;
            }
            event.What = kind == "down" ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
            backend.Script(event);
        } else {
            reader.Fail(entry);
        }
    }
}

// "LEFT,TOP,RIGHT,BOTTOM[|primary]; ..." in screen coordinates, and the density of each:
// "DPI" for all of them or "DPI; DPI; ..." one per monitor in the same order.
void ReadMonitors(const EnvironmentLookup& lookup, HeadlessOptions& options) {
    constexpr std::int64_t kMaxDpi = 9600;
    // Marking several monitors as primary is accepted here; the backend takes the first one
    // marked.
    if (const Reader r(lookup, "TAVISTEL_HEADLESS_MONITORS"); r.Present()) {
        if (Reader(lookup, "TAVISTEL_HEADLESS_SCREEN").Present())
            throw EHeadlessConfig(
                "TAVISTEL_HEADLESS_MONITORS: give it or TAVISTEL_HEADLESS_SCREEN, not both");
        for (const std::string& entry : Split(r.Text(), ';')) {
            if (entry.empty()) continue;
            const std::vector<std::string> fields = Split(entry, '|');
            if (fields.size() > 2 || (fields.size() == 2 && Lower(fields[1]) != "primary"))
                r.Fail(entry);
            const std::vector<std::string> edges = Split(fields[0], ',');
            if (edges.size() != 4) r.Fail(fields[0]);
            std::int64_t side[4];
            for (int i = 0; i < 4; ++i) {
                side[i] =
                    r.Number(edges[static_cast<std::size_t>(i)], -kMaxScreenSide, kMaxScreenSide);
            }
            const TRect bounds{
                static_cast<std::int32_t>(side[0]), static_cast<std::int32_t>(side[1]),
                static_cast<std::int32_t>(side[2]), static_cast<std::int32_t>(side[3])};
            if (bounds.Empty()) r.Fail(fields[0]);
            options.Monitors.push_back({bounds, fields.size() == 2, kDefaultDpi});
        }
        // Reached by a text of separators alone, such as ";", which is present but lists nothing.
        if (options.Monitors.empty()) r.Fail(r.Text());
        // Edges within the limit can still span too much together: one monitor starting at -16384
        // and another ending at 16384 make a desktop 32768 wide, which is refused.
        const TRect desktop = DesktopBounds(options.Monitors);
        if (desktop.Width() > kMaxScreenSide || desktop.Height() > kMaxScreenSide) r.Fail(r.Text());
    }
    if (const Reader r(lookup, "TAVISTEL_HEADLESS_DPI"); r.Present()) {
        // A density needs a monitor to belong to, so the single default one is spelled out from
        // options.Screen.
        if (options.Monitors.empty())
            options.Monitors.push_back(
                {{0, 0, options.Screen.Width, options.Screen.Height}, true, kDefaultDpi});
        std::vector<std::int32_t> densities;
        // Empty entries are not skipped as they are for monitors: Number refuses them, so a
        // trailing semicolon is an error here.
        for (const std::string& entry : Split(r.Text(), ';')) {
            densities.push_back(static_cast<std::int32_t>(r.Number(entry, 1, kMaxDpi)));
        }
        if (densities.size() != 1 && densities.size() != options.Monitors.size())
            throw EHeadlessConfig("TAVISTEL_HEADLESS_DPI: one value, or one for each of the " +
                                  std::to_string(options.Monitors.size()) + " monitors");
        // A single density is used for every monitor; otherwise they pair up by position.
        for (std::size_t i = 0; i < options.Monitors.size(); ++i)
            options.Monitors[i].Dpi = densities[densities.size() == 1 ? 0 : i];
    }
}

HeadlessOptions ReadOptions(const EnvironmentLookup& lookup, RawCommandLine commandLine) {
    HeadlessOptions options;
    options.CommandLine = std::move(commandLine);
    options.EndAfterMs = kDefaultEndAfterMs;
    if (const Reader r(lookup, "TAVISTEL_HEADLESS_SCREEN"); r.Present()) {
        // Lower lets "1024X768" through as well. Because x is the separator, sides can only be
        // decimal: "0x400x300" splits into three parts and is refused.
        const std::vector<std::string> sides = Split(Lower(r.Text()), 'x');
        if (sides.size() != 2) r.Fail(r.Text());
        const std::uint32_t width = r.Unsigned(sides[0]);
        const std::uint32_t height = r.Unsigned(sides[1]);
        if (width == 0 || height == 0 || width > kMaxScreenSide || height > kMaxScreenSide)
            r.Fail(r.Text());
        options.Screen = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    }
    // Must come after the screen size is read, since ReadMonitors may build its default monitor
    // from it.
    ReadMonitors(lookup, options);
    if (const Reader r(lookup, "TAVISTEL_HEADLESS_END_AFTER"); r.Present())
        options.EndAfterMs = r.Unsigned(r.Text());
    // Replaces only Whole; the rest of the command line passed in stays as it was.
    if (const Reader r(lookup, "TAVISTEL_HEADLESS_COMMAND_LINE"); r.Present())
        options.CommandLine.Whole = r.Text();
    return options;
}

void ReadRecording(const EnvironmentLookup& lookup, HeadlessRun& backend) {
    const Reader path(lookup, "TAVISTEL_HEADLESS_RECORD");
    if (!path.Present()) return;
    std::uint32_t framesPerSecond = kDefaultFramesPerSecond;
    // The rate is looked at only when a recording path is given; without one, even a malformed
    // rate goes unnoticed.
    if (const Reader r(lookup, "TAVISTEL_HEADLESS_RECORD_FPS"); r.Present()) {
        framesPerSecond = r.Unsigned(r.Text());
        if (framesPerSecond == 0 || framesPerSecond > kMaxFramesPerSecond) r.Fail(r.Text());
    }
    std::string error;
    std::unique_ptr<FrameWriter> writer =
        MakeFrameWriter(Trim(path.Text()), framesPerSecond, error);
    if (!writer) throw EHeadlessConfig("TAVISTEL_HEADLESS_RECORD: " + error);
    backend.StartRecording(Trim(path.Text()), std::move(writer), framesPerSecond);
}

} // namespace

// Copies the name because getenv needs a terminated string, which a string_view does not promise.
// A variable set to nothing comes back as an empty string, not as nullopt.
std::optional<std::string> ProcessEnvironment(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

HeadlessRun::HeadlessRun(HeadlessOptions options, std::optional<std::string> callsPath,
                         std::optional<std::string> screenshotPath)
    : HeadlessBackend(std::move(options)), callsPath_(std::move(callsPath)),
      screenshotPath_(std::move(screenshotPath)) {
    // Taking the quit message is the last moment when the program's windows are sure to be on the
    // screen, so the pictures are completed then and not left to Finish.
    SetEndListener([this] { KeepTheScreen(); });
}

// Writes nothing itself: without a call to Finish, the record of calls is not saved and troubles
// go unreported.
HeadlessRun::~HeadlessRun() = default;

void HeadlessRun::StartRecording(std::string path, std::unique_ptr<FrameWriter> writer,
                                 std::uint32_t framesPerSecond) {
    recordPath_ = std::move(path);
    recorder_ = std::make_unique<ScreenRecorder>(*this, std::move(writer), framesPerSecond);
}

// Both the end listener and Finish come here, and the flag lets only the first call through, so a
// later Finish cannot overwrite the pictures with an emptied screen. Failures are collected, not
// thrown, so a failed recording does not stop the screenshot.
void HeadlessRun::KeepTheScreen() {
    if (screenKept_) return;
    screenKept_ = true;
    if (recorder_ && !recorder_->Finish())
        trouble_.push_back("TAVISTEL_HEADLESS_RECORD: cannot write " + recordPath_);
    if (screenshotPath_ && !WriteScreenshot(Screen(), *screenshotPath_))
        trouble_.push_back("TAVISTEL_HEADLESS_SCREENSHOT: cannot write " + *screenshotPath_);
}

std::vector<std::string> HeadlessRun::Finish() {
    // A program that never took the quit message leaves the screen as it is now.
    KeepTheScreen();
    // Written here and not with the screen, so calls made after the quit message, while the
    // program shuts down, are included.
    if (callsPath_ && !WriteCalls(Calls(), *callsPath_))
        trouble_.push_back("TAVISTEL_HEADLESS_CALLS: cannot write " + *callsPath_);
    // Hands the troubles over and leaves the list empty, so a second call does not report them
    // again.
    return std::exchange(trouble_, {});
}

std::unique_ptr<HeadlessRun> MakeHeadlessFromEnvironment(RawCommandLine commandLine,
                                                         const EnvironmentLookup& lookup) {
    HeadlessOptions options = ReadOptions(lookup, std::move(commandLine));
    std::optional<std::string> callsPath = lookup("TAVISTEL_HEADLESS_CALLS");
    // Nobody reads the record of a run that does not write it.
    options.KeepCalls = callsPath.has_value();
    // The recorder and the screenshot read the screen between updates: composed then, it
    // costs no copy of every window.
    options.KeepScreenPicture = false;
    auto backend = std::make_unique<HeadlessRun>(std::move(options), std::move(callsPath),
                                                 lookup("TAVISTEL_HEADLESS_SCREENSHOT"));
    // Comes before the recording, so input that is refused throws before a frame writer is made.
    ReadInput(lookup, *backend);
    ReadRecording(lookup, *backend);
    return backend;
}

// Writes a binary PPM: a text header, then three bytes per pixel, rows from top to bottom. If the
// file cannot be opened, the writes do nothing and the final check returns false.
bool WriteScreenshot(const VirtualScreen& screen, const std::string& path) {
    // Binary mode matters: in text mode Windows would put a carriage return before each pixel byte
    // equal to 10 and shift the rest.
    std::ofstream out(path, std::ios::binary);
    const std::int32_t width = screen.Bounds().Width();
    const std::int32_t height = screen.Bounds().Height();
    out << "P6\n" << width << ' ' << height << "\n255\n";
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width));
    std::vector<char> row(static_cast<std::size_t>(width) * 3);
    for (std::int32_t y = 0; y < height; ++y) {
        screen.ReadRow(y, pixels.data());
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(x)];
            const auto i = static_cast<std::size_t>(x) * 3;
            // Pixels are 0x00RRGGBB and the file wants red first, so the colour 0x00008080 becomes
            // the bytes 00 80 80.
            row[i] = static_cast<char>((pixel >> 16) & 0xFF);
            row[i + 1] = static_cast<char>((pixel >> 8) & 0xFF);
            row[i + 2] = static_cast<char>(pixel & 0xFF);
        }
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    // What is still buffered fails only now, on a full disk.
    out.close();
    return !out.fail();
}

// Binary mode ends lines with a bare newline on every platform, so records compare byte for byte.
// An empty record still makes an empty file.
bool WriteCalls(const std::vector<std::string>& calls, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& call : calls) out << call << '\n';
    out.close();
    return !out.fail();
}

} // namespace tav
