/*
 * Builds a headless backend from environment variables and writes out what the run recorded.
 * MakeHeadlessFromEnvironment first gathers the construction options, then feeds windows,
 * registry, libraries, input and the recorder to the constructed object. Apart from the output
 * paths for calls and screenshot, variables go through a Reader, which treats blank ones as not
 * given and throws EHeadlessConfig naming the variable when a part is malformed. Split and Trim
 * supply the list syntax that the formats share. The output comes at the other end of the object's
 * life, in the destructor of RecordingHeadlessBackend, so the files are written only when the
 * backend is destroyed.
 */
#include "backends/headless/HeadlessEnvironment.h"

#include "backends/headless/ScreenRecorder.h"
#include "platform/seam/Messages.h"
#include "platform/seam/Monitors.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <vector>

namespace tav {

namespace {

constexpr std::uint32_t kDefaultEndAfterMs = 60000;
// Bounds the screen's sides, each monitor edge in either direction, and the desktop that the
// monitors make up. Being 64 bits wide, it compares directly with what Reader::Number returns,
// before anything is narrowed.
constexpr std::int64_t kMaxScreenSide = 16384;
constexpr std::uint32_t kDefaultFramesPerSecond = 25;
// A GIF's frames last whole hundredths of a second, and viewers slow down frames shorter than 2.
constexpr std::uint32_t kMaxFramesPerSecond = 50;

// Text that is all blanks becomes empty, because first then runs up to last. The casts to unsigned
// char, here and below, are needed since the <cctype> functions are undefined for negative char
// values other than EOF.
std::string Trim(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    return std::string(text.substr(first, last - first));
}

// Returns at least one part, even for empty text, and keeps empty parts: "a; ;b;" split at ';'
// gives "a", "", "b" and "". Callers that allow a trailing separator have to skip the empty ones
// themselves.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Runs one step past the last character so that the end of the text closes the final part just
    // as a separator would.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.push_back(Trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    return parts;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Reads one variable's parts and says which variable was wrong when they do not parse.
class Reader {
public:
    // The lookup reads name_, which works because name_ is declared before value_ and so is
    // initialised first.
    Reader(const EnvironmentLookup& lookup, std::string name)
        : name_(std::move(name)), value_(lookup(name_)) {}

    // A variable set to nothing but blanks counts as not given, so it can be switched off without
    // being unset.
    bool Present() const { return value_.has_value() && !Trim(*value_).empty(); }
    // Call only after Present() has returned true: value_ is dereferenced unchecked.
    const std::string& Text() const { return *value_; }

    // Being noreturn, it can end a function that must return a value, as in Button, and the code
    // after a failed check may rely on the check.
    [[noreturn]] void Fail(std::string_view part) const {
        throw EHeadlessConfig(name_ + ": cannot read \"" + std::string(part) + "\"");
    }

    // Decimal, or hexadecimal after 0x; optionally negative.
    std::int64_t Number(std::string_view text) const {
        const std::string t = Trim(text);
        // The sign is taken off before the 0x test, so "-0x10" reads as -16. A lone "-" leaves an
        // empty body and fails.
        const bool negative = !t.empty() && t[0] == '-';
        const std::string digits = negative ? t.substr(1) : t;
        const bool hex =
            digits.size() > 2 && (digits[0] == '0') && (digits[1] == 'x' || digits[1] == 'X');
        const std::string body = hex ? digits.substr(2) : digits;
        // Fifteen digits cannot overflow the sum below: even in hexadecimal the value stays under
        // 16^15 = 2^60. Leading zeros count towards the limit.
        if (body.empty() || body.size() > 15) Fail(text);
        std::int64_t value = 0;
        for (char c : body) {
            // Letters count as digits only after 0x. For "0x1F" the loop computes 1, then 1 * 16 +
            // 15 = 31, while "1F" fails at the F. Spaces inside the number or a second sign fail
            // here too.
            const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                              : hex && std::isxdigit(static_cast<unsigned char>(c))
                                  ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                  : -1;
            if (digit < 0) Fail(text);
            value = value * (hex ? 16 : 10) + digit;
        }
        return negative ? -value : value;
    }
    std::uint32_t Unsigned(std::string_view text) const {
        const std::int64_t value = Number(text);
        // The range is tested on the 64-bit value, before the cast could wrap it: -1 is refused
        // rather than becoming 4294967295.
        if (value < 0 || value > 0xFFFFFFFF) Fail(text);
        return static_cast<std::uint32_t>(value);
    }

private:
    std::string name_;
    std::optional<std::string> value_;
};

UINT KeyCode(const Reader& reader, const std::string& text) {
    // Letter and digit keys have their upper-case ASCII character as virtual-key code, so "a"
    // gives 65. A single digit therefore means the key with that digit: "7" is 55, and the code 7
    // has to be written "07" or "0x7".
    if (text.size() == 1 && std::isalnum(static_cast<unsigned char>(text[0])))
        return static_cast<UINT>(std::toupper(static_cast<unsigned char>(text[0])));
    static const std::map<std::string, UINT> names = {
        {"shift", VK_SHIFT},     {"ctrl", VK_CONTROL}, {"alt", VK_MENU}, {"esc", VK_ESCAPE},
        {"enter", VK_RETURN},    {"space", VK_SPACE},  {"tab", VK_TAB},  {"back", VK_BACK},
        {"left", VK_LEFT},       {"right", VK_RIGHT},  {"up", VK_UP},    {"down", VK_DOWN},
        {"capslock", VK_CAPITAL}};
    if (auto it = names.find(Lower(text)); it != names.end()) return it->second;
    // Reached only by texts longer than one character, so "f" alone is still the letter key. "f5"
    // gives VK_F1 + 4. A number outside 1 to 24 falls through to the plain code below, which
    // refuses it because of the leading f.
    if (text.size() >= 2 && (text[0] == 'f' || text[0] == 'F')) {
        const std::int64_t n = reader.Number(text.substr(1));
        if (n >= 1 && n <= 24) return static_cast<UINT>(VK_F1 + n - 1);
    }
    const std::int64_t code = reader.Number(text);
    // What is left is a raw virtual-key code, in decimal or hexadecimal, limited to 1 to 254.
    if (code < 1 || code > 254) reader.Fail(text);
    return static_cast<UINT>(code);
}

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
    // Entries reach the backend in the order they are written. They are not sorted by time here,
    // and those before a malformed entry have already been scripted when the exception leaves.
    const Reader reader(lookup, "TAVISTEL_HEADLESS_INPUT");
    if (!reader.Present()) return;
    for (const std::string& entry : Split(reader.Text(), ';')) {
        if (entry.empty()) continue;
        std::vector<std::string> words;
        // Several spaces in a row produce empty parts; dropping them keeps the word count
        // meaningful for the checks below.
        for (const std::string& word : Split(entry, ' '))
            if (!word.empty()) words.push_back(word);
        // Every event needs at least a time, a kind and one argument. This also makes words[0] to
        // words[2] valid to read below.
        if (words.size() < 3) reader.Fail(entry);
        InputEvent event;
        event.AtMs = reader.Unsigned(words[0]);
        const std::string kind = Lower(words[1]);
        // Scripts the press before the release, both with the same AtMs. The key or button must
        // already be set in event, because only What changes between the two calls.
        auto twice = [&](InputEvent::Kind down, InputEvent::Kind up) {
            event.What = down;
            backend.Script(event);
            event.What = up;
            backend.Script(event);
        };
        // Only a move takes four words. A move with three passes the length test that follows and
        // is refused by the last branch, as its kind matches none of the others.
        if (kind == "move" && words.size() == 4) {
            event.What = InputEvent::Kind::MouseMove;
            event.Point = {static_cast<std::int32_t>(reader.Number(words[2])),
                           static_cast<std::int32_t>(reader.Number(words[3]))};
            backend.Script(event);
        } else if (words.size() != 3) {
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

// "HANDLE|CLASS|CAPTION[|LEFT,TOP,RIGHT,BOTTOM[|disabled]]; ..."; an empty handle lets the
// backend pick one, an empty rectangle leaves it empty.
void ReadWindows(const EnvironmentLookup& lookup, HeadlessBackend& backend) {
    const Reader reader(lookup, "TAVISTEL_HEADLESS_WINDOWS");
    if (!reader.Present()) return;
    for (const std::string& entry : Split(reader.Text(), ';')) {
        if (entry.empty()) continue;
        const std::vector<std::string> fields = Split(entry, '|');
        // The handle, class and caption separators must be present even when the handle is empty:
        // "|Edit|Name" has three fields, the first of them empty.
        if (fields.size() < 3 || fields.size() > 5) reader.Fail(entry);
        ForeignWindow window;
        if (!fields[0].empty()) window.Handle = static_cast<HWND>(reader.Unsigned(fields[0]));
        window.ClassName = fields[1];
        window.Caption = fields[2];
        // An empty rectangle field is skipped so that a window can be disabled without giving
        // bounds, as in "|Edit|Name||disabled".
        if (fields.size() >= 4 && !fields[3].empty()) {
            const std::vector<std::string> edges = Split(fields[3], ',');
            if (edges.size() != 4) reader.Fail(fields[3]);
            window.Bounds = {static_cast<std::int32_t>(reader.Number(edges[0])),
                             static_cast<std::int32_t>(reader.Number(edges[1])),
                             static_cast<std::int32_t>(reader.Number(edges[2])),
                             static_cast<std::int32_t>(reader.Number(edges[3]))};
        }
        if (fields.size() == 5) {
            if (Lower(fields[4]) != "disabled") reader.Fail(fields[4]);
            window.Enabled = false;
        }
        // A window that the backend rejects is reported like a syntax error, with the whole entry,
        // so callers have just EHeadlessConfig to handle for it.
        try {
            backend.AddWindow(std::move(window));
        } catch (const std::invalid_argument&) {
            reader.Fail(entry);
        }
    }
}

// "KEY|NAME|dword:N; KEY|NAME|sz:TEXT; KEY|NAME|binary:HEX"
void ReadRegistry(const EnvironmentLookup& lookup, HeadlessBackend& backend) {
    const Reader reader(lookup, "TAVISTEL_HEADLESS_REGISTRY");
    if (reader.Present()) {
        for (const std::string& entry : Split(reader.Text(), ';')) {
            if (entry.empty()) continue;
            const std::vector<std::string> fields = Split(entry, '|');
            if (fields.size() != 3) reader.Fail(entry);
            // Only the first colon separates type from data, so a string value may contain more of
            // them: "sz:C:\DATA" stores "C:\DATA". It cannot contain ';' or '|', which are split
            // off earlier.
            const std::size_t colon = fields[2].find(':');
            if (colon == std::string::npos) reader.Fail(fields[2]);
            const std::string type = Lower(fields[2].substr(0, colon));
            const std::string data = fields[2].substr(colon + 1);
            if (type == "dword") {
                const std::int64_t n = reader.Number(data);
                // Accepts the signed and the unsigned way of writing the same 32 bits: -1 and
                // 0xFFFFFFFF both end up stored as -1.
                if (n < INT32_MIN || n > UINT32_MAX) reader.Fail(data);
                backend.SetRegistryValue(fields[0], fields[1],
                                         static_cast<std::int32_t>(static_cast<std::uint32_t>(n)));
            } else if (type == "sz") {
                backend.SetRegistryValue(fields[0], fields[1], data);
            } else if (type == "binary") {
                // Two hexadecimal digits make one byte, so an odd count is refused. "binary:01ff"
                // becomes the bytes 1 and 255, and no digits at all give an empty value.
                if (data.size() % 2 != 0) reader.Fail(data);
                std::vector<std::uint8_t> bytes;
                for (std::size_t i = 0; i < data.size(); i += 2)
                    bytes.push_back(
                        static_cast<std::uint8_t>(reader.Number("0x" + data.substr(i, 2))));
                backend.SetRegistryValue(fields[0], fields[1], bytes);
            } else {
                reader.Fail(fields[2]);
            }
        }
    }
    // Handled outside the block above, so keys can be made read-only without any values being
    // given. It comes second, after the values have been set.
    const Reader readOnly(lookup, "TAVISTEL_HEADLESS_READ_ONLY_KEYS");
    if (readOnly.Present())
        for (const std::string& key : Split(readOnly.Text(), ';'))
            if (!key.empty()) backend.SetKeyReadOnly(key);
}

// "NAME[:ENTRY[=ANSWER][,ENTRY...]]; ..." for libraries in the system directory. The known
// entry points record their calls; VerifyScreenSavePwd answers ANSWER (default 1).
void ReadLibraries(const EnvironmentLookup& lookup, HeadlessBackend& backend) {
    const Reader reader(lookup, "TAVISTEL_HEADLESS_LIBRARIES");
    if (!reader.Present()) return;
    for (const std::string& entry : Split(reader.Text(), ';')) {
        if (entry.empty()) continue;
        // Without a colon this is npos, and substr(0, npos) takes the whole entry as the name of a
        // library with no entry points.
        const std::size_t colon = entry.find(':');
        const std::string name = Trim(entry.substr(0, colon));
        std::map<std::string, EntryPoint> entries;
        if (colon != std::string::npos) {
            // A colon must be followed by at least one entry point: "NAME:" splits into a single
            // empty part, which matches no known name and fails.
            for (const std::string& point : Split(entry.substr(colon + 1), ',')) {
                const std::size_t equals = point.find('=');
                const std::string entryName = Trim(point.substr(0, equals));
                const BOOL answer =
                    equals == std::string::npos
                        ? 1
                        : static_cast<BOOL>(reader.Number(point.substr(equals + 1)));
                // The entry points keep this raw pointer, so they must not be called once the
                // backend has been destroyed.
                HeadlessBackend* recorder = &backend;
                if (entryName == "VerifyScreenSavePwd") {
                    entries[entryName] = EntryPoint::FromFunction<VerifyScreenSavePwdProc>(
                        [recorder, answer](HWND window) {
                            recorder->Record("VerifyScreenSavePwd(" + std::to_string(window) + ")");
                            return answer;
                        });
                } else if (entryName == "PwdChangePasswordA") {
                    // This entry point returns nothing, so an ANSWER given for it is parsed but
                    // has no effect.
                    entries[entryName] = EntryPoint::FromFunction<PwdChangePasswordProc>(
                        [recorder](const char* key, HWND window, DWORD a, DWORD b) {
                            // A null key is logged as an empty string, since building a
                            // std::string from a null pointer is undefined.
                            recorder->Record("PwdChangePasswordA(" + std::string(key ? key : "") +
                                             ", " + std::to_string(window) + ", " +
                                             std::to_string(a) + ", " + std::to_string(b) + ")");
                        });
                } else {
                    reader.Fail(point);
                }
            }
        }
        backend.AddLibrary(backend.SystemLibraryPath(name), std::move(entries));
    }
}

// "LEFT,TOP,RIGHT,BOTTOM[|primary]; ..." in screen coordinates, and the density of each:
// "DPI" for all of them or "DPI; DPI; ..." one per monitor in the same order.
void ReadMonitors(const EnvironmentLookup& lookup, HeadlessOptions& options) {
    constexpr std::int64_t kMaxDpi = 9600;
    if (const Reader r(lookup, "TAVISTEL_HEADLESS_MONITORS"); r.Present()) {
        // Both variables would define the size of the desktop, so giving the two together is
        // refused instead of one silently winning.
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
                side[i] = r.Number(edges[static_cast<std::size_t>(i)]);
                if (side[i] < -kMaxScreenSide || side[i] > kMaxScreenSide) r.Fail(fields[0]);
            }
            const PixelRect bounds{
                static_cast<std::int32_t>(side[0]), static_cast<std::int32_t>(side[1]),
                static_cast<std::int32_t>(side[2]), static_cast<std::int32_t>(side[3])};
            if (bounds.Empty()) r.Fail(fields[0]);
            // Every monitor starts at the default density; TAVISTEL_HEADLESS_DPI overwrites it
            // further down.
            options.Monitors.push_back({bounds, fields.size() == 2, kDefaultDpi});
        }
        // A value such as ";" is present but holds only empty entries, so the list can still be
        // empty here.
        if (options.Monitors.empty()) r.Fail(r.Text());
        const PixelRect desktop = DesktopBounds(options.Monitors);
        // Edges that each pass the limit can still lie too far apart: -16384 to 16384 is 32768
        // wide. Hence the second check on the desktop as a whole.
        if (desktop.Width() > kMaxScreenSide || desktop.Height() > kMaxScreenSide) r.Fail(r.Text());
    }
    if (const Reader r(lookup, "TAVISTEL_HEADLESS_DPI"); r.Present()) {
        // A density needs a monitor to belong to, so without a list the whole screen becomes one
        // primary monitor. options.Screen must have its final size by now.
        if (options.Monitors.empty())
            options.Monitors.push_back(
                {{0, 0, options.Screen.Width, options.Screen.Height}, true, kDefaultDpi});
        std::vector<std::int32_t> densities;
        // Empty entries are not skipped here, unlike in the other lists, as each position stands
        // for a monitor: "96;" fails on its empty second part.
        for (const std::string& entry : Split(r.Text(), ';')) {
            const std::int64_t dpi = r.Number(entry);
            if (dpi < 1 || dpi > kMaxDpi) r.Fail(entry);
            densities.push_back(static_cast<std::int32_t>(dpi));
        }
        if (densities.size() != 1 && densities.size() != options.Monitors.size())
            throw EHeadlessConfig("TAVISTEL_HEADLESS_DPI: one value, or one for each of the " +
                                  std::to_string(options.Monitors.size()) + " monitors");
        for (std::size_t i = 0; i < options.Monitors.size(); ++i)
            options.Monitors[i].Dpi = densities[densities.size() == 1 ? 0 : i];
    }
}

HeadlessOptions ReadOptions(const EnvironmentLookup& lookup, RawCommandLine commandLine) {
    HeadlessOptions options;
    options.CommandLine = std::move(commandLine);
    options.EndAfterMs = kDefaultEndAfterMs;
    if (const Reader r(lookup, "TAVISTEL_HEADLESS_SCREEN"); r.Present()) {
        // Lowering the text first makes "640X480" work as well. Since x is the separator, the
        // sides cannot be written in hexadecimal: "0x280x480" splits into three parts and is
        // refused.
        const std::vector<std::string> sides = Split(Lower(r.Text()), 'x');
        if (sides.size() != 2) r.Fail(r.Text());
        const std::uint32_t width = r.Unsigned(sides[0]);
        const std::uint32_t height = r.Unsigned(sides[1]);
        if (width == 0 || height == 0 || width > kMaxScreenSide || height > kMaxScreenSide)
            r.Fail(r.Text());
        options.Screen = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    }
    // Must follow the screen size, which ReadMonitors uses for the single monitor it makes up when
    // only a density is given.
    ReadMonitors(lookup, options);
    if (const Reader r(lookup, "TAVISTEL_HEADLESS_START_TICK"); r.Present())
        options.StartTick = r.Unsigned(r.Text());
    if (const Reader r(lookup, "TAVISTEL_HEADLESS_TICKS"); r.Present()) {
        const std::string mode = Lower(Trim(r.Text()));
        if (mode == "64hz")
            options.Ticks = TickMode::Steps64Hz;
        else if (mode == "exact")
            options.Ticks = TickMode::ExactMs;
        else
            r.Fail(r.Text());
    }
    if (const Reader r(lookup, "TAVISTEL_HEADLESS_TIME_OF_DAY"); r.Present())
        options.TimeOfDayMs = r.Unsigned(r.Text());
    if (const Reader r(lookup, "TAVISTEL_HEADLESS_END_AFTER"); r.Present())
        options.EndAfterMs = r.Unsigned(r.Text());
    if (const Reader r(lookup, "TAVISTEL_HEADLESS_SYSTEM_DIRECTORY"); r.Present())
        options.SystemDirectory = Trim(r.Text());
    // Passed on untrimmed, so blanks at either end stay part of the command line.
    if (const Reader r(lookup, "TAVISTEL_HEADLESS_COMMAND_LINE"); r.Present())
        options.CommandLine.Whole = r.Text();
    return options;
}

// Writes the recordings that the variables ask for when the run is over.
class RecordingHeadlessBackend : public HeadlessBackend {
public:
    RecordingHeadlessBackend(HeadlessOptions options, std::optional<std::string> callsPath,
                             std::optional<std::string> screenshotPath)
        : HeadlessBackend(std::move(options)), callsPath_(std::move(callsPath)),
          screenshotPath_(std::move(screenshotPath)) {}

    // Runs before the base class is torn down, so Calls() and Screen() are still usable. Failures
    // go to stderr, as a destructor has no result to return and should not throw, and one file
    // failing does not keep the others from being tried.
    ~RecordingHeadlessBackend() override {
        if (recorder_ && !recorder_->Finish())
            std::fprintf(stderr, "headless backend: cannot write %s\n", recordPath_.c_str());
        if (callsPath_) {
            std::ofstream out(*callsPath_, std::ios::binary);
            for (const std::string& call : Calls()) out << call << '\n';
            if (!out)
                std::fprintf(stderr, "headless backend: cannot write %s\n", callsPath_->c_str());
        }
        if (screenshotPath_ && !WriteScreenshot(Screen().Pixels(), *screenshotPath_))
            std::fprintf(stderr, "headless backend: cannot write %s\n", screenshotPath_->c_str());
    }

    RecordingHeadlessBackend(const RecordingHeadlessBackend&) = delete;
    RecordingHeadlessBackend& operator=(const RecordingHeadlessBackend&) = delete;

    // Hides the base class's Record, which logs a call. ReadLibraries still reaches that one
    // because it works through a HeadlessBackend pointer.
    void Record(std::string path, std::unique_ptr<FrameWriter> writer,
                std::uint32_t framesPerSecond) {
        recordPath_ = std::move(path);
        recorder_ = std::make_unique<ScreenRecorder>(*this, std::move(writer), framesPerSecond);
    }

private:
    std::optional<std::string> callsPath_;
    std::optional<std::string> screenshotPath_;
    std::string recordPath_;
    // Null unless a recording was asked for. It is built on this very backend, and as the last
    // member it is destroyed first, before the base class part.
    std::unique_ptr<ScreenRecorder> recorder_;
};

void ReadRecording(const EnvironmentLookup& lookup, RecordingHeadlessBackend& backend) {
    const Reader path(lookup, "TAVISTEL_HEADLESS_RECORD");
    if (!path.Present()) return;
    std::uint32_t framesPerSecond = kDefaultFramesPerSecond;
    // The frame rate is looked at only when there is a recording to make; otherwise even a
    // malformed one goes unnoticed.
    if (const Reader r(lookup, "TAVISTEL_HEADLESS_RECORD_FPS"); r.Present()) {
        framesPerSecond = r.Unsigned(r.Text());
        if (framesPerSecond == 0 || framesPerSecond > kMaxFramesPerSecond) r.Fail(r.Text());
    }
    std::string error;
    std::unique_ptr<FrameWriter> writer =
        MakeFrameWriter(Trim(path.Text()), framesPerSecond, error);
    // A null writer is the sign of failure, with the reason left in error.
    if (!writer) throw EHeadlessConfig("TAVISTEL_HEADLESS_RECORD: " + error);
    backend.Record(Trim(path.Text()), std::move(writer), framesPerSecond);
}

} // namespace

std::optional<std::string> ProcessEnvironment(std::string_view name) {
    // std::getenv needs a terminated string, which a string_view does not promise, hence the
    // temporary. The result is copied out because later changes to the environment may overwrite
    // it.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::unique_ptr<HeadlessBackend> MakeHeadlessFromEnvironment(RawCommandLine commandLine,
                                                             const EnvironmentLookup& lookup) {
    // From here on the backend exists, so if one of the readers below throws, its destructor runs
    // on the way out and still writes the calls and screenshot files that were asked for.
    auto backend = std::make_unique<RecordingHeadlessBackend>(
        ReadOptions(lookup, std::move(commandLine)), lookup("TAVISTEL_HEADLESS_CALLS"),
        lookup("TAVISTEL_HEADLESS_SCREENSHOT"));
    ReadWindows(lookup, *backend);
    if (const Reader r(lookup, "TAVISTEL_HEADLESS_COMPANION"); r.Present())
        backend->AddCompanion(static_cast<LRESULT>(r.Number(r.Text())));
    // Comes after ReadWindows, so the handle can name a window from that list.
    if (const Reader r(lookup, "TAVISTEL_HEADLESS_FOREGROUND"); r.Present())
        backend->SetForeground(static_cast<HWND>(r.Unsigned(r.Text())));
    ReadRegistry(lookup, *backend);
    ReadLibraries(lookup, *backend);
    ReadInput(lookup, *backend);
    ReadRecording(lookup, *backend);
    return backend;
}

bool WriteScreenshot(const PixelBuffer& screen, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    // The header of a binary PPM: width, height and the highest channel value, 255. A stream that
    // failed to open ignores these writes and stays failed, so the test at the end covers the open
    // too.
    out << "P6\n" << screen.Width() << ' ' << screen.Height() << "\n255\n";
    std::vector<char> row(static_cast<std::size_t>(screen.Width()) * 3);
    for (std::int32_t y = 0; y < screen.Height(); ++y) {
        for (std::int32_t x = 0; x < screen.Width(); ++x) {
            const std::uint32_t pixel = screen.At(x, y);
            const auto i = static_cast<std::size_t>(x) * 3;
            // PPM wants red, green, blue, while the pixel holds them from bit 16 down: 0x00FF8040
            // is written as FF 80 40. The top byte is dropped.
            row[i] = static_cast<char>((pixel >> 16) & 0xFF);
            row[i + 1] = static_cast<char>((pixel >> 8) & 0xFF);
            row[i + 2] = static_cast<char>(pixel & 0xFF);
        }
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    return static_cast<bool>(out);
}

} // namespace tav
