// The seam without a window system, for tests and recordings.
//
// Implements: the whole seam on a virtual clock (see VirtualClock.h), a virtual screen of
// fixed monitors (VirtualScreen.h), scripted keyboard and mouse input, other programs' windows
// (which the program may adopt),
// a registry and system libraries that a test fills, single-instance claims shared by the
// headless backends of the process, and a record of what the program asked
// of the system, one line per call ("SetScreenSaverRunning(1)", "ShowCursor(0)",
// "RegOpenKey(Control Panel\desktop, read)"). Queries that change nothing (the tick count,
// the screen size, peeking) are not recorded. The run ends when the program takes the quit
// message; what the screen shows then is what it showed while the program ran.
// Does not implement: window frames (a window's client area is its whole rectangle), mouse
// capture, double clicks, coalescing of mouse moves.
//
// Time moves only when a test calls Advance or when the program waits: a wait jumps the clock
// straight to the next due timer, the next scripted input or the end of the run, whichever
// comes first. A wait that nothing can ever end (no message, no timer, no scripted input, no
// end) throws EHeadlessStall instead of hanging: such a program or test would hang for real.
// So does a loop that keeps asking for messages while the clock cannot move (a procedure that
// never validates its WM_PAINT, a polling loop that never waits): a million asks in a row at
// one virtual moment.
#pragma once

#include "tavistel/backends/headless/VirtualClock.h"
#include "tavistel/backends/headless/VirtualScreen.h"
#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/seam/QueuedBackend.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tav {

class EHeadlessStall : public Exception {
public:
    using Exception::Exception;
};

// How a headless backend starts: its monitors, its clock, its desktop and what it reports of the
// system.
struct HeadlessOptions {
    // One monitor of this size at (0, 0), at 96 pixels per inch, unless Monitors says more.
    PixelSize Screen{1024, 768};
    // The monitors in screen coordinates; the first one marked Primary is the primary (the
    // first when none is). The virtual screen is the smallest rectangle that holds them all.
    std::vector<Monitor> Monitors;
    // The tick counter's first value.
    DWORD StartTick = 0;
    // How the tick counter moves: 64 steps a second, as Windows' does, or every millisecond.
    TickMode Ticks = TickMode::Steps64Hz;
    // The time of day at the start, in milliseconds since midnight.
    std::uint32_t TimeOfDayMs = 0;
    // The desktop's colour where no window shows, as a 0x00RRGGBB pixel.
    std::uint32_t DesktopColour = 0x00008080;
    // Virtual milliseconds after which the run is ended with the quit message.
    std::optional<std::uint32_t> EndAfterMs;
    // Keeps the record of calls; a long run that nobody reads would only grow it.
    bool KeepCalls = true;
    // Keeps a picture of the screen that every update copies into, so that a test sees exactly
    // what reached the screen and when; without it the screen is composed from the windows'
    // surfaces when it is read, and an update copies nothing (VirtualScreen.h).
    bool KeepScreenPicture = true;
    // What SystemDirectory reports.
    std::string SystemDirectory = "C:\\Windows\\System32";
    // What CommandLine reports.
    RawCommandLine CommandLine;
};

// Another program's window.
struct ForeignWindow {
    HWND Handle = 0; // 0: the backend picks one
    // Its window class's name.
    std::string ClassName;
    // Its caption.
    std::string Caption;
    // Its outer rectangle, in screen coordinates.
    TRect Bounds;
    // Whether it takes input.
    bool Enabled = true;
    // How it answers a message sent to it; without one it answers 0.
    std::function<LRESULT(UINT, WPARAM, LPARAM)> Answer;
};

// The mouse's buttons, for scripted input.
enum class MouseButton { Left, Right, Middle };

// One piece of scripted input, at a virtual time.
struct InputEvent {
    // Keys down and up, mouse moves, mouse buttons down and up.
    enum class Kind { KeyDown, KeyUp, MouseMove, ButtonDown, ButtonUp };
    std::uint32_t AtMs = 0; // virtual milliseconds since the backend started
    // What happens.
    Kind What = Kind::KeyDown;
    UINT Key = 0;     // KeyDown, KeyUp: the virtual-key code
    PixelPoint Point; // MouseMove: screen coordinates
    // ButtonDown, ButtonUp: which button.
    MouseButton Button = MouseButton::Left;
};

// A registry value: a 32-bit integer, a text, or raw bytes.
using RegistryValue = std::variant<std::int32_t, std::string, std::vector<std::uint8_t>>;

class HeadlessBackend : public QueuedBackend {
public:
    // A backend with these monitors, clock and desktop; nothing scripted.
    explicit HeadlessBackend(HeadlessOptions options = {});
    // Gives up the instance claims it holds, as the end of a process does.
    ~HeadlessBackend() override;

    // --- What a test sets up ------------------------------------------------------------

    // Moves the virtual clock on by ms milliseconds, delivering the scripted input due on the way.
    void Advance(std::uint32_t ms);
    // Virtual microseconds since the backend started.
    std::uint64_t ElapsedUs() const { return clock_.NowUs(); }

    // Adds another program's window; returns its handle.
    HWND AddWindow(ForeignWindow window);
    // Another program moves or resizes its window; one that we adopted follows.
    void MoveWindow(HWND window, const TRect& bounds);
    // Another program's window goes, and with it our side of it when we adopted it.
    void RemoveWindow(HWND window);
    // Sets the foreground window without recording a call (the user clicked it).
    void SetForeground(HWND window) { foreground_ = window; }

    // Sets a value of the registry under the current user's key, making the key if needed.
    void SetRegistryValue(std::string_view key, std::string_view name, RegistryValue value);
    // Opening the key with all access fails, as for a user who may only read it.
    void SetKeyReadOnly(std::string_view key);

    // A library at `path`, compared without regard to case.
    void AddLibrary(std::string_view path, std::map<std::string, EntryPoint> entries);
    // An entry point for AddLibrary that stands in for the system's: it notes its call in the
    // record as "Name(argument, ...)" and answers as `answer`, a function of `Signature`, does.
    template <typename Signature, typename Answer>
    EntryPoint StandIn(std::string name, Answer answer) {
        return StandInOf<Signature>::Make(*this, std::move(name),
                                          std::function<Signature>(std::move(answer)));
    }
    // The path of a library of that name in the system directory.
    std::string SystemLibraryPath(std::string_view name) const;

    // Queues input to happen at event.AtMs; events of one time keep their order.
    void Script(InputEvent event);
    // Told each time the clock is about to move on from `fromUs` to `toUs`: until then the
    // screen shows what it shows now. Recordings sample the screen here.
    using ClockListener = std::function<void(std::uint64_t fromUs, std::uint64_t toUs)>;
    // Sets the listener.
    void SetClockListener(ClockListener listener) { clockListener_ = std::move(listener); }
    // Told once, when the program takes the quit message: the run is over, and the screen
    // still shows the program's windows.
    void SetEndListener(std::function<void()> listener) { endListener_ = std::move(listener); }
    // The icon that ProgramIcon reports.
    void SetProgramIcon(IconImage icon) { icon_ = std::move(icon); }

    // --- What a test reads ------------------------------------------------------------------

    // The record of calls, one line each, in order (see the file's comment).
    const std::vector<std::string>& Calls() const { return calls_; }
    // Adds a line to the record; stand-ins of the system (entry points) note their calls here.
    void Record(std::string call) {
        if (options_.KeepCalls) calls_.push_back(std::move(call));
    }
    // Whether the record holds this line.
    bool Called(std::string_view call) const;
    // Empties the record.
    void ClearCalls() { calls_.clear(); }
    // The virtual screen, as a person would see it.
    const VirtualScreen& Screen() const { return screen_; }
    // ShowCursor's count: the cursor shows while it is 0 or more.
    int CursorCount() const { return cursorCount_; }
    // Whether the program asked for an empty cursor (SetEmptyCursor).
    bool CursorEmpty() const { return cursorEmpty_; }
    // The screensaver-running flag that the program set.
    bool ScreenSaverRunning() const { return screenSaverRunning_; }
    // Where the mouse is, in screen coordinates.
    PixelPoint Cursor() const { return cursor_; }
    // Messages posted to other programs' windows, in order.
    const std::vector<TMsg>& PostedToOthers() const { return postedToOthers_; }

    // --- The seam -----------------------------------------------------------------------

    bool PeekMsg(TMsg& msg, PeekMode mode) override;
    bool GetMsg(TMsg& msg) override;
    UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT periodMs, TimerProc callback) override;
    bool KillTimer(HWND window, UINT_PTR id) override;
    void PostQuit(int exitCode) override;
    HWND FindTopLevelWindow(std::string_view className, std::string_view caption) override;
    bool EnableWindow(HWND window, bool enable) override;
    HWND GetForegroundWindow() override;
    bool SetForegroundWindow(HWND window) override;
    DWORD GetTickCount() override { return clock_.Tick(); }
    std::uint32_t TimeOfDayMs() override;
    PixelSize ScreenSize() override;
    std::vector<Monitor> Monitors() override { return monitors_; }
    void CopyToScreen(const ConstPixelView& pixels, std::int32_t x, std::int32_t y) override;
    int ShowCursor(bool show) override;
    void SetEmptyCursor(bool empty) override;
    void SetScreenSaverRunning(bool running) override;
    // Headless backends of one process stand for programs of one system: a name that one of
    // them holds is refused to the others until it is destroyed.
    bool ClaimSingleInstance(std::string_view name) override;
    std::string SystemDirectory() override { return options_.SystemDirectory; }
    HMODULE LoadSystemLibrary(std::string_view path) override;
    EntryPoint FindEntryPoint(HMODULE library, std::string_view name) override;
    void FreeSystemLibrary(HMODULE library) override;
    std::optional<HKEY> OpenUserKey(std::string_view path, RegistryAccess access) override;
    std::optional<std::int32_t> ReadRegistryInteger(HKEY key, std::string_view name) override;
    std::optional<std::string> ReadRegistryString(HKEY key, std::string_view name) override;
    void CloseKey(HKEY key) override;
    IconImage ProgramIcon() override { return icon_; }
    RawCommandLine CommandLine() override { return options_.CommandLine; }

protected:
    std::uint64_t NowUs() override { return clock_.NowUs(); }
    void PollEvents() override;
    void WaitForEvents(std::optional<std::uint64_t> deadlineUs) override;
    HWND NewNativeWindow(const OwnWindow& window) override;
    void NativeWindowChanged(const OwnWindow& window, WindowChange change) override;
    void NativeWindowDestroyed(const OwnWindow& window) override;
    void ScreenAreaUncovered(const TRect& screenRect) override;
    void ShowPixels(const OwnWindow& window, std::span<const TRect> clientRects) override;
    PixelPoint CursorPosition() override { return cursor_; }

    bool ForeignExists(HWND window) override { return FindForeignWindow(window) != nullptr; }
    HWND FindForeign(std::string_view className, std::string_view caption) override;
    std::optional<TRect> ForeignRect(HWND window) override;
    std::string ForeignCaption(HWND window) override;
    bool ForeignEnabled(HWND window) override;
    bool EnableForeign(HWND window, bool enable) override;
    LRESULT SendForeign(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool PostForeign(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    template <typename Signature>
    struct StandInOf;
    template <typename R, typename... A>
    struct StandInOf<R(A...)> {
        static EntryPoint Make(HeadlessBackend& system, std::string name,
                               std::function<R(A...)> answer) {
            return EntryPoint::FromFunction<R(A...)>(
                [&system, name = std::move(name), answer = std::move(answer)](A... args) -> R {
                    std::string call = name + "(";
                    const char* separator = "";
                    ((call += separator + CallArgument(args), separator = ", "), ...);
                    system.Record(call + ")");
                    return answer(args...);
                });
        }
    };
    static std::string CallArgument(const char* text) { return text != nullptr ? text : ""; }
    template <typename T>
    static std::string CallArgument(T number) {
        return std::to_string(number);
    }

    struct RegistryKey {
        std::map<std::string, RegistryValue> Values; // by lower-case name
        bool ReadOnly = false;
    };
    struct Library {
        std::string Path;
        std::map<std::string, EntryPoint> Entries;
    };

    // Moves the clock forward (never back), telling the listener first.
    void MoveClock(std::uint64_t us);
    void QuitTaken();
    // Posts the scripted input (and the end of the run) due up to `us`, moving the clock to
    // each event's time in turn.
    void Deliver(std::uint64_t us);
    void Apply(const InputEvent& event);
    ForeignWindow* FindForeignWindow(HWND window);
    std::vector<ScreenLayer> Layers();
    // The window of ours that mouse input at `point` goes to; 0 when none takes it.
    HWND MouseTarget(PixelPoint point);
    HWND KeyboardTarget();
    WPARAM MouseKeys() const;
    void PostMouse(HWND target, UINT message);
    bool Held(UINT key) const;
    HWND FreshHandle();

    HeadlessOptions options_;
    std::vector<Monitor> monitors_; // never empty, one primary
    VirtualClock clock_;
    ClockListener clockListener_;
    std::function<void()> endListener_;
    bool ended_ = false;
    VirtualScreen screen_;
    std::vector<ForeignWindow> foreign_;
    HWND foreground_ = 0;
    HWND nextHandle_ = 0x10000;
    std::map<std::string, RegistryKey> registry_; // by lower-case path
    std::map<HKEY, std::string> openKeys_;
    HKEY nextKey_ = 0x1000;
    std::map<std::string, Library> libraries_; // by lower-case path
    std::map<HMODULE, std::string> loaded_;
    HMODULE nextModule_ = 0x400000;
    std::vector<InputEvent> script_; // ordered by time, then by scripting order
    bool endDelivered_ = false;
    std::uint64_t asksAt_ = 0; // the virtual moment of the asks counted in asks_
    std::uint64_t asks_ = 0;
    PixelPoint cursor_;
    std::map<UINT, bool> held_;
    int cursorCount_ = 0;
    bool cursorEmpty_ = false;
    bool screenSaverRunning_ = false;
    IconImage icon_;
    std::vector<std::string> calls_;
    std::vector<std::string> claims_; // instance names held
    std::vector<TMsg> postedToOthers_;
};

} // namespace tav
