/*
 * Runs the shared backend contract against the headless backend. The fixture calls the factory
 * before each test, so each gets a new harness with its own backend, which serves both the calls
 * under test and the harness's acts on behalf of another program.
 */
#include "tavistel/backends/headless/HeadlessBackend.h"
#include "tests/backends/contract/BackendContract.h"

namespace tav {
namespace {

class HeadlessHarness : public ContractHarness {
public:
    Backend& System() override { return backend_; }
    HWND AddOtherProgramsWindow(std::string_view className, std::string_view caption,
                                const TRect& bounds) override {
        ForeignWindow window;
        window.ClassName = std::string(className);
        window.Caption = std::string(caption);
        window.Bounds = bounds;
        return backend_.AddWindow(std::move(window));
    }
    bool CanAdopt() const override { return true; }
    void MoveOtherProgramsWindow(HWND window, const TRect& bounds) override {
        backend_.MoveWindow(window, bounds);
    }
    void RemoveOtherProgramsWindow(HWND window) override { backend_.RemoveWindow(window); }
    // The clock here does not run by itself, so the inherited loop on the tick count would make no
    // headway.
    void LetTimePass(DWORD ms) override { backend_.Advance(ms); }
    std::optional<std::uint32_t> ScreenPixel(std::int32_t x, std::int32_t y) override {
        return backend_.Screen().At(x, y);
    }

private:
    HeadlessBackend backend_;
};

std::unique_ptr<ContractHarness> MakeHeadlessHarness() {
    return std::make_unique<HeadlessHarness>();
}

INSTANTIATE_TEST_SUITE_P(Headless, BackendContract, ::testing::Values(&MakeHeadlessHarness));

} // namespace
} // namespace tav
