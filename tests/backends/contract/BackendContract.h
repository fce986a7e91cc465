// The behaviour every backend owes the code above the seam, written once and run against each
// backend that can run here: a backend's test instantiates BackendContract with a factory.
#pragma once

#include "tavistel/platform/seam/Backend.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string_view>

namespace tav {

// A fresh backend, and what only a test can do with it.
class ContractHarness {
public:
    virtual ~ContractHarness() = default;
    virtual Backend& System() = 0;
    // A top-level window that belongs to another program.
    virtual HWND AddOtherProgramsWindow(std::string_view className, std::string_view caption,
                                        const TRect& bounds) = 0;
    // Whether the backend draws into another program's window that it adopts; where it can,
    // the other program can also move and destroy its windows.
    virtual bool CanAdopt() const { return false; }
    virtual void MoveOtherProgramsWindow(HWND /*window*/, const TRect& /*bounds*/) {
        ADD_FAILURE() << "the harness cannot move another program's window";
    }
    virtual void RemoveOtherProgramsWindow(HWND /*window*/) {
        ADD_FAILURE() << "the harness cannot remove another program's window";
    }
    // The pixel that the screen shows at (x, y), screen coordinates, once the window system has
    // done what it was asked; nullopt where the harness cannot read the screen.
    virtual std::optional<std::uint32_t> ScreenPixel(std::int32_t /*x*/, std::int32_t /*y*/) {
        return std::nullopt;
    }
    // Returns once at least `ms` of the backend's time has passed, taking no message. A real
    // clock is waited out on the tick count; a virtual one is moved on.
    virtual void LetTimePass(DWORD ms) {
        const DWORD start = System().GetTickCount();
        while (System().GetTickCount() - start < ms) {
        }
    }
};

using ContractHarnessFactory = std::unique_ptr<ContractHarness> (*)();

class BackendContract : public ::testing::TestWithParam<ContractHarnessFactory> {
protected:
    void SetUp() override { harness_ = GetParam()(); }
    Backend& System() { return harness_->System(); }
    ContractHarness& Harness() { return *harness_; }

private:
    std::unique_ptr<ContractHarness> harness_;
};

} // namespace tav
