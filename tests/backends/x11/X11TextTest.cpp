// clang-format off
#include "tests/backends/TextLineChecks.h"
#include "tests/backends/x11/X11Fixture.h"

#include <gmock/gmock.h>
#include <string>

// Xlib's macros (None among them) only after GoogleTest, whose names they would replace.
#include "tavistel/backends/x11/X11Session.h"
#include "tavistel/backends/x11/X11Text.h"
// clang-format on

namespace tav {
namespace {

using ::testing::AnyOf;
using ::testing::Eq;

using X11TextLines = X11Test;

// The result depends on the fonts installed, so any of the listed faces passes. The test opens a
// session of its own beside the fixture's backend.
TEST_F(X11TextLines, ArialIsDrawnWithTheClosestInstalledSansSerifFace) {
    X11Session session("");
    X11Text text(session);
    EXPECT_THAT(text.FamilyOf("Arial", 12),
                AnyOf(Eq("Arial"), Eq("Liberation Sans"), Eq("DejaVu Sans")));
    // An unknown family still gets a sans-serif face, not an empty name.
    EXPECT_THAT(text.FamilyOf("No Such Face", 12), AnyOf(Eq("Liberation Sans"), Eq("DejaVu Sans")));
    // Height 0 yields no family at all, even for a name that resolves at 12.
    EXPECT_EQ(text.FamilyOf("Arial", 0), "");
}

TEST_F(X11TextLines, ACellIsTheLinesAdvanceWideAndTheFontsHeightHigh) {
    textcheck::ExpectCellsOfTheLinesAdvanceAndTheFontsHeight(System());
}

TEST_F(X11TextLines, GlyphsBlendTheColourIntoTheirCellAndStayInsideTheClip) {
    textcheck::ExpectGlyphsBlendedInsideTheirCellAndTheClip(System());
}

} // namespace
} // namespace tav
