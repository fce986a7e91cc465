#include "tavistel/backends/win32/SystemHeaders.h"
#include "tavistel/backends/win32/Win32Backend.h"
#include "tests/backends/contract/BackendContract.h"
#include "tests/backends/win32/ForeignWindows.h"

namespace tav {
namespace {

class Win32Harness : public ContractHarness {
public:
    Backend& System() override { return backend_; }
    HWND AddOtherProgramsWindow(std::string_view className, std::string_view caption,
                                const TRect& bounds) override {
        return others_.Create(className, caption, bounds);
    }
    // Read through the window there, whose device context shows what the system put on the
    // screen for it (wine's screen context lags behind its windows).
    std::optional<std::uint32_t> ScreenPixel(std::int32_t x, std::int32_t y) override {
        POINT at{x, y};
        const ::HWND window = ::WindowFromPoint(at);
        ::ScreenToClient(window, &at);
        const ::HDC dc = ::GetDC(window);
        const COLORREF colour = ::GetPixel(dc, at.x, at.y);
        ::ReleaseDC(window, dc);
        return (std::uint32_t{GetRValue(colour)} << 16) | (std::uint32_t{GetGValue(colour)} << 8) |
               GetBValue(colour);
    }

private:
    ForeignWindows others_; // outlives the backend, whose windows may be its children
    Win32Backend backend_;
};

std::unique_ptr<ContractHarness> MakeWin32Harness() {
    return std::make_unique<Win32Harness>();
}

INSTANTIATE_TEST_SUITE_P(Win32, BackendContract, ::testing::Values(&MakeWin32Harness));

} // namespace
} // namespace tav
