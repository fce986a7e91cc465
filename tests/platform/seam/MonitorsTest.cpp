/*
 * Checks lists of monitors in three steps: KeepOnePrimary leaves exactly one entry marked,
 * PrimaryOf then finds that entry, and DesktopBounds gives the rectangle around them all. The
 * bounds may start at negative coordinates when a monitor lies left of or above another.
 */
#include "tavistel/platform/seam/Monitors.h"

#include <gtest/gtest.h>
#include <vector>

namespace tav {
namespace {

TEST(MonitorList, OnePrimaryIsKeptAndTheDesktopHoldsThemAll) {
    struct Case {
        const char* Name;
        std::vector<Monitor> Given;
        std::size_t Primary; // which one is left marked
        TRect Desktop;
    };
    const Case cases[] = {
        {"none marked: the first",
         {{{0, 0, 10, 10}, false}, {{10, 0, 20, 5}, false}},
         0,
         {0, 0, 20, 10}},
        {"the second marked, left of and above the first",
         {{{0, 0, 10, 10}, false}, {{-8, -6, 0, 0}, true}},
         1,
         {-8, -6, 10, 10}},
        {"two marked: the first of them",
         {{{0, 0, 10, 10}, false}, {{10, 0, 20, 10}, true}, {{20, 0, 30, 10}, true}},
         1,
         {0, 0, 30, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<Monitor> monitors = c.Given;
        KeepOnePrimary(monitors);
        for (std::size_t i = 0; i < monitors.size(); ++i)
            EXPECT_EQ(monitors[i].Primary, i == c.Primary) << i;
        // Compares addresses, because PrimaryOf has to return the element in the list itself and
        // not an equal copy.
        EXPECT_EQ(&PrimaryOf(monitors), &monitors[c.Primary]);
        EXPECT_EQ(DesktopBounds(monitors), c.Desktop);
    }
}

} // namespace
} // namespace tav
