#include "backends/win32/Win32Backend.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(Win32Backend, Placeholder) {
    Win32Backend backend;
    EXPECT_NE(backend.GetTickCount(), 0u);
}

} // namespace
} // namespace tav
