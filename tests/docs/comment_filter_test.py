#!/usr/bin/env python3
"""The reference's input filter reads the headers' comment convention as documentation, line
for line, and leaves every other comment a plain one."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../docs/reference"))
import comment_filter  # noqa: E402

HEADER = """\
// TWidget: a thing on a form.
// It has a size.
#pragma once

namespace tav {

// What a widget looks like.
enum class TLook {
    Flat,  // no frame
    Raised // a frame
};

// The window messages.
inline constexpr unsigned WM_ONE = 1;
inline constexpr unsigned WM_TWO = 2;

inline constexpr int Alone = 3;

class TWidget {
public:
    // --- Size ---------------------------------------------------------------------------
    // The width in pixels.
    int Width() const { return width_; }
    void SetWidth(int Value);
    int Height() const;
    // The stored form.
    void ReadData(int Stream);
    void WriteData(int Stream) const;
    // Counts <things> & so on; see Control Panel\\desktop, `a <b> c`.
    void Count() {
        // inside a body
        int x = 0; // a local
    }

    // A note before a blank line.

    int depth_ = 0; // the depth
private:
    int width_ = 0;
};

} // namespace tav
"""


class CommentFilterTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.lines = HEADER.split("\n")
        cls.out = comment_filter.filter_header(cls.lines, "tavistel/forms/Widget.h")

    def line(self, text):
        """The filtered line of the header's line that holds text."""
        index = next(i for i, l in enumerate(self.lines) if text in l)
        return self.out[index]

    def test_keeps_the_line_count(self):
        self.assertEqual(len(self.out), len(self.lines))

    def test_the_opening_comment_documents_the_file_and_its_class(self):
        self.assertTrue(self.out[0].startswith("/** @file tavistel/forms/Widget.h TWidget: a thing"))
        self.assertTrue(self.out[1].endswith("It has a size. */"))
        self.assertTrue(self.line("class TWidget {").startswith("/** @copydoc tavistel/forms/Widget.h */"))

    def test_documentation_comments(self):
        cases = [
            # (a line of the header, how it must start once filtered)
            ("// What a widget looks like.", "/// What a widget looks like."),
            ("Flat,  // no frame", "    Flat,  ///< no frame"),
            ("Raised // a frame", "    Raised ///< a frame"),
            ("// The width in pixels.", "    /** @{ */ /// The width in pixels."),
            ("int depth_ = 0; // the depth", "    int depth_ = 0; ///< the depth"),
        ]
        for original, expected in cases:
            with self.subTest(original=original):
                self.assertTrue(self.line(original).startswith(expected), self.line(original))

    def test_plain_comments_stay_plain(self):
        for original in ["// --- Size", "// inside a body", "int x = 0; // a local",
                         "// A note before a blank line.", "} // namespace tav"]:
            with self.subTest(original=original):
                self.assertEqual(self.line(original), self.lines[self.lines.index(
                    next(l for l in self.lines if original in l))])

    def test_pairs_and_runs_share_one_comment(self):
        # X() and SetX(), ReadX and WriteX: one member group under the first one's comment.
        self.assertTrue(self.line("// The width in pixels.").lstrip().startswith("/** @{ */"))
        self.assertTrue(self.line("void SetWidth(int Value);").endswith("/** @} */"))
        self.assertTrue(self.line("void WriteData(int Stream) const;").endswith("/** @} */"))
        # Height follows SetWidth but names another property: no group, no comment.
        self.assertEqual(self.line("int Height() const;"), "    int Height() const;")
        # Like constants under one comment, up to the first other line.
        self.assertTrue(self.line("// The window messages.").startswith("/** @{ */"))
        self.assertTrue(self.line("WM_TWO = 2;").endswith("/** @} */"))
        self.assertEqual(self.line("Alone = 3;"), "inline constexpr int Alone = 3;")

    def test_markup_is_escaped_outside_code(self):
        self.assertIn(r"Counts \<things\> \& so on; see Control Panel\\desktop, `a <b> c`.",
                      self.line("// Counts <things>"))


if __name__ == "__main__":
    unittest.main()
