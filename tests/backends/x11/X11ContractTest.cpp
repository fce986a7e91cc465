/*
 * Runs the shared BackendContract suite against the X11 backend. The harness gives the suite a
 * backend under test and a separate X client that plays another program, whose windows it can add,
 * move and remove.
 */
#include "tavistel/backends/x11/X11Backend.h"
#include "tavistel/backends/x11/X11Peer.h"
#include "tests/backends/contract/BackendContract.h"
#include "tests/backends/x11/XvfbServer.h"

namespace tav {
namespace {

class X11Harness : public ContractHarness {
public:
    // The mouse rests away from the windows that the suite makes, as a user's would.
    X11Harness() { peer_.MovePointer({1000, 700}); }
    Backend& System() override { return backend_; }
    HWND AddOtherProgramsWindow(std::string_view className, std::string_view caption,
                                const TRect& bounds) override {
        return peer_.CreateWindow(className, caption, bounds);
    }
    bool CanAdopt() const override { return true; }
    void MoveOtherProgramsWindow(HWND window, const TRect& bounds) override {
        peer_.MoveWindow(window, bounds);
    }
    void RemoveOtherProgramsWindow(HWND window) override { peer_.DestroyWindow(window); }
    std::optional<std::uint32_t> ScreenPixel(std::int32_t x, std::int32_t y) override {
        // The peer is another client, and the server does not order one client's requests against
        // another's, so the backend's drawing must be through before the pixel is read.
        backend_.Sync();
        return peer_.ScreenPixel(x, y);
    }

private:
    X11Peer peer_{""};
    X11Backend backend_{X11Options{}};
};

std::unique_ptr<ContractHarness> MakeX11Harness() {
    SkipWithoutDisplay();
    // A skip only marks the test and then returns here, so leave before X11Harness needs a
    // display.
    if (::testing::Test::IsSkipped()) return nullptr;
    return std::make_unique<X11Harness>();
}

INSTANTIATE_TEST_SUITE_P(X11, BackendContract, ::testing::Values(&MakeX11Harness));

} // namespace
} // namespace tav
