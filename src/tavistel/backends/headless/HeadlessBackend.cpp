/*
 * Stands in for a window system with everything kept in memory: a virtual clock, scripted input,
 * other programs' windows, a registry and libraries. PollEvents and WaitForEvents call Deliver,
 * which takes the due events from script_, moves the clock to each one's time and lets Apply turn
 * it into messages for the queue. Waiting jumps the clock forward instead of sleeping, and a wait
 * that nothing could end throws. Many platform calls are handed to Record as text, then answered
 * from these tables or passed on to QueuedBackend.
 */
#include "tavistel/backends/headless/HeadlessBackend.h"

#include "tavistel/platform/classes/Identifiers.h"
#include "tavistel/platform/seam/Messages.h"
#include "tavistel/platform/seam/Monitors.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace tav {

namespace {

constexpr std::uint32_t kMsPerDay = 24 * 60 * 60 * 1000;
constexpr std::uint64_t kAsksBeforeSpinning = 1'000'000;

// Takes the widest unsigned type, so that handles, message numbers and WPARAM values share one
// function. Signed values such as LPARAM go through std::to_string instead, to keep their sign.
std::string Number(std::uintmax_t value) {
    return std::to_string(value);
}

// A 32 x 32 stand-in for the program's icon: a blue square in a white frame, its corners
// transparent.
IconImage DefaultIcon() {
    IconImage icon{32, 32, std::vector<std::uint32_t>(32 * 32, 0x000000FF),
                   std::vector<std::uint8_t>(32 * 32, 0)};
    // Pixels lie row by row, so (3, 2) is number 2 * 32 + 3 = 67. The frame is two pixels wide,
    // but only the four outermost corner pixels are masked.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const auto i = static_cast<std::size_t>(y * 32 + x);
            if (x < 2 || y < 2 || x >= 30 || y >= 30) icon.Pixels[i] = 0x00FFFFFF;
            if ((x == 0 || x == 31) && (y == 0 || y == 31)) icon.Mask[i] = 1;
        }
    return icon;
}

// Without a list of monitors there is one, of the size of options.Screen with its corner at (0,
// 0). KeepOnePrimary runs on either list, because the cursor's start and ScreenSize both rest on
// the primary monitor.
std::vector<Monitor> MonitorsOf(const HeadlessOptions& options) {
    std::vector<Monitor> monitors = options.Monitors;
    if (monitors.empty())
        monitors.push_back(
            {{0, 0, options.Screen.Width, options.Screen.Height}, true, kDefaultDpi});
    KeepOnePrimary(monitors);
    return monitors;
}

PixelPoint Centre(const TRect& rect) {
    return {rect.Left + rect.Width() / 2, rect.Top + rect.Height() / 2};
}

UINT ButtonMessage(MouseButton button, bool down) {
    switch (button) {
    case MouseButton::Left:
        return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case MouseButton::Right:
        return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case MouseButton::Middle:
        break;
    }
    return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
}

// The key under which Apply keeps a button's state in held_. MouseKeys looks the buttons up by the
// same keys, so the two must agree.
UINT ButtonKey(MouseButton button) {
    switch (button) {
    case MouseButton::Left:
        return VK_LBUTTON;
    case MouseButton::Right:
        return VK_RBUTTON;
    case MouseButton::Middle:
        break;
    }
    return VK_MBUTTON;
}

} // namespace

// Members are made in the order in which the class declares them, whatever the order here:
// options_ must come before monitors_, and monitors_ before screen_ and cursor_. The callback
// holds `this`, so the backend must stay at its address.
HeadlessBackend::HeadlessBackend(HeadlessOptions options)
    : options_(std::move(options)), monitors_(MonitorsOf(options_)),
      clock_(options_.StartTick, options_.Ticks),
      screen_(DesktopBounds(monitors_), options_.DesktopColour, options_.KeepScreenPicture,
              [this] { return Layers(); }),
      cursor_(Centre(PrimaryOf(monitors_).Bounds)), icon_(DefaultIcon()) {}

namespace {

// The instance names that the headless backends of this process hold.
std::set<std::string>& HeldInstances() {
    // One set for the whole process, so that two backends in it can compete for a name as two
    // running programs would.
    static std::set<std::string> held;
    return held;
}

} // namespace

// Gives back only the names this backend claimed. Those of other backends stay held, and a later
// backend can claim the freed ones.
HeadlessBackend::~HeadlessBackend() {
    for (const std::string& name : claims_) HeldInstances().erase(name);
}

// A repeated claim by the same backend succeeds, while a name held by another one fails. A new
// name goes into the shared set and into claims_, from which the destructor releases it. Names are
// compared exactly, upper and lower case included.
bool HeadlessBackend::ClaimSingleInstance(std::string_view name) {
    const std::string claimed(name);
    if (std::find(claims_.begin(), claims_.end(), claimed) != claims_.end()) return true;
    if (!HeldInstances().insert(claimed).second) return false;
    claims_.push_back(claimed);
    return true;
}

// --- Set-up ----------------------------------------------------------------------------------

void HeadlessBackend::Advance(std::uint32_t ms) {
    // Widened before multiplying, since 32 bits would overflow beyond 4,294,967 ms, about 72
    // minutes. Deliver stops the clock at each due event, and MoveClock then covers what is left
    // up to the target.
    const std::uint64_t target = clock_.NowUs() + std::uint64_t{ms} * 1000;
    Deliver(target);
    MoveClock(target);
}

// A handle of 0 asks for a fresh one. A handle given by the caller must be unused, because later
// lookups go by handle alone and stop at the first match.
HWND HeadlessBackend::AddWindow(ForeignWindow window) {
    if (window.Handle == 0) {
        window.Handle = FreshHandle();
    } else if (IsWindow(window.Handle)) {
        throw std::invalid_argument("headless backend: window handle " + Number(window.Handle) +
                                    " is taken");
    }
    foreign_.push_back(std::move(window));
    return foreign_.back().Handle;
}

void HeadlessBackend::MoveWindow(HWND window, const TRect& bounds) {
    ForeignWindow* foreign = FindForeignWindow(window);
    if (foreign == nullptr) return;
    foreign->Bounds = bounds;
    AdoptedWindowMoved(window, bounds);
}

void HeadlessBackend::RemoveWindow(HWND window) {
    // Our side of it goes too, as the system takes down what lives in a window that goes.
    const OwnWindow* adopted = Windows().Find(window);
    // Done while the entry in foreign_ still exists. NativeWindowDestroyed returns early for an
    // adopted window, so the foreground is reset below rather than there.
    if (adopted != nullptr && adopted->Adopted) DestroyWindow(window);
    std::erase_if(foreign_, [window](const ForeignWindow& w) { return w.Handle == window; });
    if (foreground_ == window) foreground_ = 0;
}

// Creates the key when it is absent. Key and value names are stored in lower case and looked up
// the same way, so case does not matter.
void HeadlessBackend::SetRegistryValue(std::string_view key, std::string_view name,
                                       RegistryValue value) {
    registry_[Lower(key)].Values[Lower(name)] = std::move(value);
}

// Creates the key too if needed. The mark is consulted when OpenUserKey is asked for more than
// reading; SetRegistryValue still writes to such a key.
void HeadlessBackend::SetKeyReadOnly(std::string_view key) {
    registry_[Lower(key)].ReadOnly = true;
}

void HeadlessBackend::AddLibrary(std::string_view path, std::map<std::string, EntryPoint> entries) {
    // The lower-case path serves the lookup, the path as given serves the record of FreeLibrary.
    libraries_[Lower(path)] = Library{std::string(path), std::move(entries)};
}

std::string HeadlessBackend::SystemLibraryPath(std::string_view name) const {
    std::string path = options_.SystemDirectory;
    // Adds a separator only where one is needed, so a directory with or without a final backslash
    // gives the same path. An empty directory gives the bare name.
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    return path + std::string(name);
}

void HeadlessBackend::Script(InputEvent event) {
    // Keeps script_ in time order, which lets Deliver and WaitForEvents look at its front alone.
    // An event goes behind those of the same time, so input scripted for one millisecond arrives
    // in the order in which it was scripted.
    auto later =
        std::upper_bound(script_.begin(), script_.end(), event,
                         [](const InputEvent& a, const InputEvent& b) { return a.AtMs < b.AtMs; });
    script_.insert(later, event);
}

bool HeadlessBackend::Called(std::string_view call) const {
    return std::find(calls_.begin(), calls_.end(), call) != calls_.end();
}

// --- Time and input -----------------------------------------------------------------------------

void HeadlessBackend::MoveClock(std::uint64_t us) {
    // Time does not go back: a target at or before the present is ignored, and the listener is not
    // called. Otherwise the listener hears of the span before the clock moves, so during the call
    // the clock still shows the old time.
    const std::uint64_t from = clock_.NowUs();
    if (us <= from) return;
    if (clockListener_) clockListener_(from, us);
    clock_.MoveTo(us);
}

// Tells the listener of the end once, however many quit messages are taken.
void HeadlessBackend::QuitTaken() {
    if (ended_) return;
    ended_ = true;
    if (endListener_) endListener_();
}

void HeadlessBackend::Deliver(std::uint64_t us) {
    while (!script_.empty() && std::uint64_t{script_.front().AtMs} * 1000 <= us) {
        // Copied and removed before Apply runs, so that nothing Apply sets off can meet the same
        // event again. An event whose time has already passed is applied at the present time.
        const InputEvent event = script_.front();
        script_.erase(script_.begin());
        MoveClock(std::uint64_t{event.AtMs} * 1000);
        Apply(event);
    }
    // Comes after the scripted input due by `us`, so input at the very time of the end still
    // arrives first. It calls the base class's PostQuit directly, so the record shows EndOfRun()
    // and not a PostQuitMessage by the program.
    if (options_.EndAfterMs && !endDelivered_ && std::uint64_t{*options_.EndAfterMs} * 1000 <= us) {
        endDelivered_ = true;
        MoveClock(std::uint64_t{*options_.EndAfterMs} * 1000);
        Record("EndOfRun()");
        QueuedBackend::PostQuit(0);
    }
}

void HeadlessBackend::PollEvents() {
    Deliver(clock_.NowUs());
    // Only asks made at one and the same time are counted; as soon as the clock has moved the
    // count starts again. The ask after the millionth throws, which turns an endless loop into an
    // error.
    if (clock_.NowUs() != asksAt_) {
        asksAt_ = clock_.NowUs();
        asks_ = 0;
    }
    if (++asks_ > kAsksBeforeSpinning)
        throw EHeadlessStall("headless backend: messages asked for a million times while the "
                             "virtual clock stood still (a loop that never waits, or a WM_PAINT "
                             "that is never validated)");
}

// Picks the earliest of the caller's deadline, the next scripted event and the end of the run.
// With a deadline at 50 ms and input at 30 ms it wakes at 30,000 microseconds.
void HeadlessBackend::WaitForEvents(std::optional<std::uint64_t> deadlineUs) {
    std::optional<std::uint64_t> wake = deadlineUs;
    auto consider = [&wake](std::uint64_t us) {
        if (!wake || us < *wake) wake = us;
    };
    if (!script_.empty()) consider(std::uint64_t{script_.front().AtMs} * 1000);
    if (options_.EndAfterMs && !endDelivered_) consider(std::uint64_t{*options_.EndAfterMs} * 1000);
    if (!wake)
        throw EHeadlessStall("headless backend: waiting for a message that can never come (no "
                             "message queued, no timer, no scripted input, no end of run)");
    // Deliver moves the clock only when something scripted or the end is due. When the deadline is
    // what wakes, MoveClock brings the clock there.
    Deliver(*wake);
    MoveClock(*wake);
}

// A key that was never pressed has no entry and counts as up; find leaves the map as it is.
bool HeadlessBackend::Held(UINT key) const {
    auto it = held_.find(key);
    return it != held_.end() && it->second;
}

WPARAM HeadlessBackend::MouseKeys() const {
    WPARAM keys = 0;
    if (Held(VK_LBUTTON)) keys |= MK_LBUTTON;
    if (Held(VK_RBUTTON)) keys |= MK_RBUTTON;
    if (Held(VK_MBUTTON)) keys |= MK_MBUTTON;
    if (Held(VK_SHIFT)) keys |= MK_SHIFT;
    if (Held(VK_CONTROL)) keys |= MK_CONTROL;
    return keys;
}

HWND HeadlessBackend::MouseTarget(PixelPoint point) {
    // The frontmost shown window under the point decides, and nothing behind it is tried. If it is
    // disabled and no parent of ours takes the mouse, the result is 0 and the message is dropped.
    for (const OwnWindow* window : Windows().FrontToBack()) {
        if (!Windows().Shown(*window) || !VisibleScreenRect(*window).Contains(point.X, point.Y))
            continue;
        // A disabled window passes the mouse to its parent, if that is ours.
        for (const OwnWindow* w = window; w != nullptr;
             w = w->IsChild() ? Windows().Find(w->Params.Parent) : nullptr)
            if (w->Enabled) return w->Handle;
        return 0;
    }
    return 0;
}

// When another program's window or a disabled one is in front the result is 0. Apply then posts no
// key message, but still keeps the key's new state.
HWND HeadlessBackend::KeyboardTarget() {
    const OwnWindow* window = Windows().Find(foreground_);
    return window != nullptr && window->Enabled ? window->Handle : 0;
}

void HeadlessBackend::PostMouse(HWND target, UINT message) {
    const OwnWindow* window = Windows().Find(target);
    if (window == nullptr) return;
    const TRect client = ScreenClientRect(*window);
    // Mouse messages carry the position within the client area: with the cursor at (110, 70) and
    // the client area starting at (100, 50) it is (10, 20).
    PostInput(TMsg{target,
                   message,
                   MouseKeys(),
                   MakePointParam(cursor_.X - client.Left, cursor_.Y - client.Top),
                   0,
                   {}});
}

void HeadlessBackend::Apply(const InputEvent& event) {
    switch (event.What) {
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp: {
        const bool down = event.What == InputEvent::Kind::KeyDown;
        const bool wasHeld = Held(event.Key);
        // Set before the message is built, so the tests below see the new state. When Alt is
        // released Held(VK_MENU) is already false, and only the test of event.Key keeps it a
        // system key.
        held_[event.Key] = down;
        // Alt turns key messages into system key messages, and so does F10.
        const bool system =
            (Held(VK_MENU) || event.Key == VK_MENU || event.Key == VK_F10) && !Held(VK_CONTROL);
        // Bit 0 is a repeat count of 1; bit 29 tells that Alt is down, bit 30 that the key was
        // down before, bit 31 that it is released. Pressing a key without Alt gives 1, a second
        // KeyDown 0x40000001 and the release 0xC0000001.
        LPARAM flags = 1;
        if (Held(VK_MENU)) flags |= LPARAM{1} << 29;
        if (wasHeld || !down) flags |= LPARAM{1} << 30;
        if (!down) flags |= LPARAM{1} << 31;
        const UINT message =
            down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        if (HWND target = KeyboardTarget())
            PostInput(TMsg{target, message, event.Key, flags, 0, {}});
        break;
    }
    case InputEvent::Kind::MouseMove:
        // Set before the target is sought, because both the search and the posted position use
        // cursor_. Button events go to wherever the last move left it.
        cursor_ = event.Point;
        PostMouse(MouseTarget(cursor_), WM_MOUSEMOVE);
        break;
    case InputEvent::Kind::ButtonDown:
    case InputEvent::Kind::ButtonUp: {
        const bool down = event.What == InputEvent::Kind::ButtonDown;
        // Changed before posting, so that a button's down message carries its own MK_ flag and its
        // up message does not.
        held_[ButtonKey(event.Button)] = down;
        PostMouse(MouseTarget(cursor_), ButtonMessage(event.Button, down));
        break;
    }
    }
}

// --- Windows ------------------------------------------------------------------------------------

HWND HeadlessBackend::FreshHandle() {
    while (IsWindow(nextHandle_)) ++nextHandle_;
    // Handles in use are passed over, since AddWindow accepts handles chosen by its caller. The
    // counter only goes up, so a handle given out here does not come back for another window.
    return nextHandle_++;
}

// An adopted window keeps the handle it has in foreign_, so one handle finds both sides of it.
// RemoveWindow relies on that.
HWND HeadlessBackend::NewNativeWindow(const OwnWindow& window) {
    if (window.Adopted) {
        Record("AdoptWindow(" + Number(window.Params.Adopt) + ")");
        return window.Params.Adopt;
    }
    Record("CreateWindow(" + window.Params.ClassName + ", " + window.Params.Caption + ")");
    return FreshHandle();
}

void HeadlessBackend::NativeWindowChanged(const OwnWindow& window, WindowChange change) {
    if (change != WindowChange::Shown) return;
    // A shown top-level window becomes the active one, as the system activates it.
    if ((window.Params.Style & WS_CHILD) == 0 && window.Enabled) {
        foreground_ = window.Handle;
        BringToFront(window.Handle);
    }
    // A window that appears under the resting mouse hears of the mouse at once.
    const HWND target = MouseTarget(cursor_);
    // Climbs from the window under the mouse to its parents, so showing a parent counts when the
    // mouse rests on one of its children. The message goes to that child, and with no window of
    // ours under the mouse the loop does not run.
    for (const OwnWindow* w = Windows().Find(target); w != nullptr;
         w = w->IsChild() ? Windows().Find(w->Params.Parent) : nullptr) {
        if (w->Handle == window.Handle) {
            PostMouse(target, WM_MOUSEMOVE);
            break;
        }
    }
}

void HeadlessBackend::NativeWindowDestroyed(const OwnWindow& window) {
    if (window.Adopted) return; // let go, not destroyed
    Record("DestroyWindow(" + Number(window.Handle) + ")");
    if (foreground_ == window.Handle) foreground_ = 0;
}

// Built anew for each use, so the stacking order and the places are the present ones. Hidden
// windows are left out.
std::vector<ScreenLayer> HeadlessBackend::Layers() {
    std::vector<ScreenLayer> layers;
    for (const OwnWindow* window : Windows().FrontToBack()) {
        if (!Windows().Shown(*window)) continue;
        const TRect client = ScreenClientRect(*window);
        layers.push_back(ScreenLayer{window->Handle,
                                     VisibleScreenRect(*window),
                                     {client.Left, client.Top},
                                     window->Store.View()});
    }
    return layers;
}

void HeadlessBackend::ScreenAreaUncovered(const TRect& screenRect) {
    screen_.Recompose(Layers(), screenRect);
}

void HeadlessBackend::ShowPixels(const OwnWindow& window, std::span<const TRect> clientRects) {
    const std::vector<ScreenLayer> layers = Layers();
    // screen_.Show gets the whole stack and the window's place in it, not the window alone. A
    // hidden window has no layer, so nothing is drawn for it.
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].Window == window.Handle) screen_.Show(layers, i, clientRects);
}

// --- Other programs' windows ----------------------------------------------------------------

ForeignWindow* HeadlessBackend::FindForeignWindow(HWND window) {
    // The result points into foreign_, so it must be used before windows are added or removed.
    auto it = std::find_if(foreign_.begin(), foreign_.end(),
                           [window](const ForeignWindow& w) { return w.Handle == window; });
    return it == foreign_.end() ? nullptr : &*it;
}

HWND HeadlessBackend::FindForeign(std::string_view className, std::string_view caption) {
    // An empty class name matches every class, but the caption must match even when it is empty.
    // Case is ignored, and of several matches the window added first wins.
    for (const ForeignWindow& w : foreign_)
        if ((className.empty() || Lower(w.ClassName) == Lower(className)) &&
            Lower(w.Caption) == Lower(caption))
            return w.Handle;
    return 0;
}

std::optional<TRect> HeadlessBackend::ForeignRect(HWND window) {
    if (const ForeignWindow* w = FindForeignWindow(window)) return w->Bounds;
    return std::nullopt;
}

std::string HeadlessBackend::ForeignCaption(HWND window) {
    const ForeignWindow* w = FindForeignWindow(window);
    return w != nullptr ? w->Caption : std::string();
}

bool HeadlessBackend::ForeignEnabled(HWND window) {
    const ForeignWindow* w = FindForeignWindow(window);
    return w != nullptr && w->Enabled;
}

// The result tells whether the window was disabled before the call, as EnableWindow does on
// Windows, and not whether the call worked. An unknown window gives false.
bool HeadlessBackend::EnableForeign(HWND window, bool enable) {
    ForeignWindow* w = FindForeignWindow(window);
    if (w == nullptr) return false;
    const bool wasDisabled = !w->Enabled;
    w->Enabled = enable;
    return wasDisabled;
}

LRESULT HeadlessBackend::SendForeign(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded before the window is looked up, so a message to a window that does not exist shows
    // in the record too; its result is 0.
    Record("SendMessage(" + Number(window) + ", " + Number(message) + ", " + Number(wParam) + ", " +
           std::to_string(lParam) + ")");
    const ForeignWindow* w = FindForeignWindow(window);
    if (w == nullptr || !w->Answer) return 0;
    const auto answer = w->Answer; // the answer may change the window list
    return answer(message, wParam, lParam);
}

bool HeadlessBackend::PostForeign(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Record("PostMessage(" + Number(window) + ", " + Number(message) + ", " + Number(wParam) + ", " +
           std::to_string(lParam) + ")");
    postedToOthers_.push_back(TMsg{window, message, wParam, lParam, GetTickCount(), cursor_});
    return true;
}

// --- The recorded calls -------------------------------------------------------------------------

bool HeadlessBackend::PeekMsg(TMsg& msg, PeekMode mode) {
    const bool got = QueuedBackend::PeekMsg(msg, mode);
    // A quit message that is only looked at stays in the queue, so the run counts as ended only
    // once it is removed.
    if (got && mode == PeekMode::Remove && msg.message == WM_QUIT) QuitTaken();
    return got;
}

bool HeadlessBackend::GetMsg(TMsg& msg) {
    const bool goOn = QueuedBackend::GetMsg(msg);
    // False means that the quit message was taken, which ends the run here as it does in PeekMsg.
    if (!goOn) QuitTaken();
    return goOn;
}

UINT_PTR HeadlessBackend::SetTimer(HWND window, UINT_PTR id, UINT periodMs, TimerProc callback) {
    Record("SetTimer(" + Number(window) + ", " + Number(id) + ", " + Number(periodMs) + ")");
    return QueuedBackend::SetTimer(window, id, periodMs, std::move(callback));
}

bool HeadlessBackend::KillTimer(HWND window, UINT_PTR id) {
    Record("KillTimer(" + Number(window) + ", " + Number(id) + ")");
    return QueuedBackend::KillTimer(window, id);
}

void HeadlessBackend::PostQuit(int exitCode) {
    Record("PostQuitMessage(" + std::to_string(exitCode) + ")");
    QueuedBackend::PostQuit(exitCode);
}

HWND HeadlessBackend::FindTopLevelWindow(std::string_view className, std::string_view caption) {
    // The record shows "*" for an empty class name, which stands for any class.
    Record("FindWindow(" + (className.empty() ? std::string("*") : std::string(className)) + ", " +
           std::string(caption) + ")");
    return QueuedBackend::FindTopLevelWindow(className, caption);
}

bool HeadlessBackend::EnableWindow(HWND window, bool enable) {
    Record("EnableWindow(" + Number(window) + ", " + (enable ? "1" : "0") + ")");
    return QueuedBackend::EnableWindow(window, enable);
}

HWND HeadlessBackend::GetForegroundWindow() {
    Record("GetForegroundWindow()");
    // foreground_ may still hold the handle of a window that is gone, so it is checked at each
    // call.
    return IsWindow(foreground_) ? foreground_ : 0;
}

bool HeadlessBackend::SetForegroundWindow(HWND window) {
    Record("SetForegroundWindow(" + Number(window) + ")");
    if (!IsWindow(window)) return false;
    foreground_ = window;
    BringToFront(window);
    return true;
}

std::uint32_t HeadlessBackend::TimeOfDayMs() {
    // Wraps at midnight: a start of 86,399,000 ms and a clock at 2,500 ms give 86,401,500, which
    // leaves 1,500. The remainder is taken on the 64-bit sum, before the cast.
    return static_cast<std::uint32_t>((options_.TimeOfDayMs + clock_.NowUs() / 1000) % kMsPerDay);
}

PixelSize HeadlessBackend::ScreenSize() {
    // As on Windows: the primary monitor's.
    const TRect& primary = PrimaryOf(monitors_).Bounds;
    return {primary.Width(), primary.Height()};
}

void HeadlessBackend::CopyToScreen(const ConstPixelView& pixels, std::int32_t x, std::int32_t y) {
    Record("CopyToScreen(" + std::to_string(x) + ", " + std::to_string(y) + ", " +
           std::to_string(pixels.Width) + ", " + std::to_string(pixels.Height) + ")");
    screen_.Copy(pixels, x, y);
}

int HeadlessBackend::ShowCursor(bool show) {
    Record(std::string("ShowCursor(") + (show ? "1" : "0") + ")");
    // A counter as on Windows, not a switch: two calls that hide the cursor need two that show it.
    cursorCount_ += show ? 1 : -1;
    return cursorCount_;
}

void HeadlessBackend::SetEmptyCursor(bool empty) {
    Record(std::string("SetEmptyCursor(") + (empty ? "1" : "0") + ")");
    cursorEmpty_ = empty;
}

void HeadlessBackend::SetScreenSaverRunning(bool running) {
    Record(std::string("SetScreenSaverRunning(") + (running ? "1" : "0") + ")");
    screenSaverRunning_ = running;
}

HMODULE HeadlessBackend::LoadSystemLibrary(std::string_view path) {
    Record("LoadLibrary(" + std::string(path) + ")");
    if (libraries_.find(Lower(path)) == libraries_.end()) return 0;
    // Each load gets a handle of its own, even for a path already loaded, and each is freed
    // separately. A path that AddLibrary was not given yields 0.
    const HMODULE module = nextModule_;
    nextModule_ += 0x10000;
    loaded_[module] = Lower(path);
    return module;
}

EntryPoint HeadlessBackend::FindEntryPoint(HMODULE library, std::string_view name) {
    Record("GetProcAddress(" + std::string(name) + ")");
    auto module = loaded_.find(library);
    // An unknown or freed handle gives an empty entry point. The lookup after it finds its library
    // because loaded_ takes only paths present in libraries_. Unlike paths, entry names are
    // matched with their case.
    if (module == loaded_.end()) return {};
    const Library& lib = libraries_.at(module->second);
    auto entry = lib.Entries.find(std::string(name));
    return entry == lib.Entries.end() ? EntryPoint{} : entry->second;
}

void HeadlessBackend::FreeSystemLibrary(HMODULE library) {
    auto module = loaded_.find(library);
    // Written before the erase, because the path comes from the entry about to go. A handle that
    // is not loaded is recorded as its number.
    Record("FreeLibrary(" +
           (module == loaded_.end() ? Number(library) : libraries_.at(module->second).Path) + ")");
    if (module != loaded_.end()) loaded_.erase(module);
}

std::optional<HKEY> HeadlessBackend::OpenUserKey(std::string_view path, RegistryAccess access) {
    const bool read = access == RegistryAccess::Read;
    Record("RegOpenKey(" + std::string(path) + ", " + (read ? "read" : "all access") + ")");
    auto key = registry_.find(Lower(path));
    // A read-only key refuses all access but still opens for reading. The handle stands for the
    // key's path and not for a copy of its values, so values set later are seen through it.
    if (key == registry_.end() || (!read && key->second.ReadOnly)) return std::nullopt;
    const HKEY handle = nextKey_++;
    openKeys_[handle] = key->first;
    return handle;
}

std::optional<std::int32_t> HeadlessBackend::ReadRegistryInteger(HKEY key, std::string_view name) {
    Record("RegReadInteger(" + std::string(name) + ")");
    auto open = openKeys_.find(key);
    if (open == openKeys_.end()) return std::nullopt;
    const auto& values = registry_.at(open->second).Values;
    auto value = values.find(Lower(name));
    if (value == values.end()) return std::nullopt;
    // A value stored as text counts as missing here; nothing is converted. ReadRegistryString
    // treats a stored number the same way.
    if (const auto* number = std::get_if<std::int32_t>(&value->second)) return *number;
    return std::nullopt;
}

std::optional<std::string> HeadlessBackend::ReadRegistryString(HKEY key, std::string_view name) {
    Record("RegReadString(" + std::string(name) + ")");
    auto open = openKeys_.find(key);
    if (open == openKeys_.end()) return std::nullopt;
    const auto& values = registry_.at(open->second).Values;
    auto value = values.find(Lower(name));
    if (value == values.end()) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&value->second)) return *text;
    return std::nullopt;
}

void HeadlessBackend::CloseKey(HKEY key) {
    Record("RegCloseKey()");
    // Closes this handle alone, so other handles to the same key go on working. An unknown handle
    // changes nothing.
    openKeys_.erase(key);
}

} // namespace tav
