// The behaviour every backend owes the code above the seam, written once and run against each
// backend that can run here: a backend's test instantiates BackendContract with a factory.
#pragma once

#include "platform/seam/Backend.h"

#include <gtest/gtest.h>
#include <memory>
#include <string_view>

namespace tav {

// A fresh backend, and what only a test can do with it.
class ContractHarness {
public:
    virtual ~ContractHarness() = default;
    virtual Backend& System() = 0;
    // A top-level window that belongs to another program.
    virtual HWND AddOtherProgramsWindow(std::string_view className, std::string_view caption,
                                        const PixelRect& bounds) = 0;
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
