// The monitors as the X server reports them, their density, and full-screen windows over all
// of them, on the test's own Xvfb (1024 x 768) split into monitors the way `xrandr
// --setmonitor` splits a screen.
#include "tavistel/backends/x11/X11Monitors.h"

#include "tests/backends/x11/X11Fixture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace tav {
namespace {

TEST(XftDpi, TheResourceToTheNearestWholeNumberOr96) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {nullptr, 96},
        {"", 96},
        {"Xft.antialias:\t1\n", 96},
        {"Xft.dpi:\t192\n", 192},
        {"Xcursor.size: 24\nXft.dpi: 143.6\nXft.hinting: 1\n", 144},
        {"Xft.dpi: none\n", 96},
        {"Xft.dpi: -20\n", 96},
    };
    for (const auto& [resources, dpi] : cases)
        EXPECT_EQ(XftDpi(resources), dpi) << (resources ? resources : "no resources");
}

// A connection of the test's own that splits the screen and plays the window manager's part.
class Desktop {
public:
    Desktop() : display_(XOpenDisplay(nullptr)), root_(XDefaultRootWindow(display_)) {}
    ~Desktop() {
        for (Atom name : monitors_) XRRDeleteMonitor(display_, root_, name);
        XDeleteProperty(display_, root_, Intern("_NET_SUPPORTED"));
        XCloseDisplay(display_);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // A monitor of `bounds`; the first one made takes the screen's output, so that the
    // server's own monitor for that output goes.
    void AddMonitor(const char* name, const TRect& bounds, bool primary) {
        XRRMonitorInfo monitor{};
        monitor.name = Intern(name);
        monitor.primary = primary ? True : False;
        monitor.x = bounds.Left;
        monitor.y = bounds.Top;
        monitor.width = bounds.Width();
        monitor.height = bounds.Height();
        monitor.mwidth = bounds.Width() / 4;
        monitor.mheight = bounds.Height() / 4;
        XRRScreenResources* resources = XRRGetScreenResources(display_, root_);
        RROutput output = resources->noutput > 0 ? resources->outputs[0] : None;
        if (monitors_.empty() && output != None) {
            monitor.noutput = 1;
            monitor.outputs = &output;
        }
        XRRSetMonitor(display_, root_, &monitor);
        XRRFreeScreenResources(resources);
        XSync(display_, False);
        monitors_.push_back(monitor.name);
    }

    // The hints that the window manager says it follows.
    void Supports(const std::vector<std::string>& hints) {
        std::vector<Atom> atoms;
        for (const std::string& hint : hints) atoms.push_back(Intern(hint.c_str()));
        XChangeProperty(display_, root_, Intern("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()),
                        static_cast<int>(atoms.size()));
        XSync(display_, False);
    }

    std::vector<TRect> Screens() { return XineramaScreens(display_); }

    bool OverrideRedirect(HWND window) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window, &attributes);
        return attributes.override_redirect != False;
    }

private:
    Atom Intern(const char* name) { return XInternAtom(display_, name, False); }

    Display* display_;
    Window root_;
    std::vector<Atom> monitors_;
};

class X11Monitors : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        desktop_.emplace();
    }
    void TearDown() override { desktop_.reset(); }

    // Splits the screen into a 400-pixel monitor and the primary right of it.
    void Split() {
        desktop_->AddMonitor("LEFT", {0, 0, 400, 768}, false);
        desktop_->AddMonitor("RIGHT", {400, 0, 1024, 600}, true);
    }
    // A full-screen, top-most window over the whole desktop, as the run mode makes one.
    HWND ShowFullScreen() { return Show(WS_POPUP, {0, 0, 1024, 768}, 0, WS_EX_TOPMOST); }

    std::optional<Desktop> desktop_;
};

TEST_F(X11Monitors, OneMonitorOfTheWholeScreenUnlessItIsSplit) {
    EXPECT_EQ(System().Monitors(), (std::vector<Monitor>{{{0, 0, 1024, 768}, true, 96}}));
    Split();
    std::vector<Monitor> monitors = System().Monitors();
    std::sort(monitors.begin(), monitors.end(),
              [](const Monitor& a, const Monitor& b) { return a.Bounds.Left < b.Bounds.Left; });
    EXPECT_EQ(monitors, (std::vector<Monitor>{{{0, 0, 400, 768}, false, 96},
                                              {{400, 0, 1024, 600}, true, 96}}));
}

TEST_F(X11Monitors, EveryMonitorHasTheDensityOfXftDpi) {
    Split();
    const std::string resources = "Xft.dpi:\t192\n";
    Display* display = XOpenDisplay(nullptr);
    XChangeProperty(display, XDefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    XCloseDisplay(display);
    Restart(); // the resources are read when the connection opens
    for (const Monitor& monitor : System().Monitors()) EXPECT_EQ(monitor.Dpi, 192);
}

TEST_F(X11Monitors, AWindowManagerThatCanIsAskedToSpreadAFullScreenWindowOverEveryMonitor) {
    Split();
    Peer().PretendWindowManager(0);
    desktop_->Supports(
        {"_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_FULLSCREEN_MONITORS"});
    Restart(); // a window manager is looked for at start-up
    const HWND window = ShowFullScreen();
    const auto request = Peer().WaitRequest("_NET_WM_FULLSCREEN_MONITORS", kPatienceMs);
    ASSERT_TRUE(request.has_value());
    // Top, bottom, left, right, in the window manager's (Xinerama's) numbering.
    const std::vector<TRect> screens = desktop_->Screens();
    ASSERT_EQ(screens.size(), 2u);
    const long left = screens[0].Left == 0 ? 0 : 1;
    const long right = 1 - left;
    EXPECT_EQ(*request, (std::vector<long>{0, left, left, right, 1}));
    EXPECT_FALSE(desktop_->OverrideRedirect(window));
}

TEST_F(X11Monitors, UnderOneThatCannotTheFullScreenWindowPlacesItselfOverEveryMonitor) {
    Split();
    Peer().PretendWindowManager(0);
    desktop_->Supports({"_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN"});
    Restart();
    const HWND window = ShowFullScreen();
    EXPECT_TRUE(desktop_->OverrideRedirect(window));
    // Whatever the program asked has reached the window manager by now.
    System().Sync();
    Peer().Sync();
    EXPECT_FALSE(Peer().WaitRequest("_NET_WM_FULLSCREEN_MONITORS", 0).has_value());
    // An ordinary window is still the window manager's.
    EXPECT_FALSE(desktop_->OverrideRedirect(Show(WS_POPUP, {10, 10, 60, 60})));
}

} // namespace
} // namespace tav
