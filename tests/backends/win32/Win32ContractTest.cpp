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
