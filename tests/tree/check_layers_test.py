#!/usr/bin/env python3
"""The layering check finds each kind of include against the layering in a small tree of its
own, and passes that tree when nothing is wrong."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

# A tree that keeps the layering: every file a layer of the real one, every include allowed.
GOOD = {
    "src/tavistel/platform/classes/Classes.h": "#include <string>\n",
    "src/tavistel/platform/graphics/Bitmap.h": '#include "tavistel/platform/classes/Classes.h"\n',
    "src/tavistel/platform/graphics/Png.cpp": "#include <png.h>\n",
    "src/tavistel/platform/seam/System.h": "#include <tavistel/platform/graphics/Bitmap.h>\n",
    "src/tavistel/platform/forms/Form.h": '#include "tavistel/platform/seam/System.h"\n',
    "src/tavistel/backends/x11/X11Backend.h": "#include <X11/Xlib.h>\n"
    '#include "tavistel/platform/seam/System.h"\n',
    "src/tavistel/backends/Select.h": '#include "tavistel/platform/seam/System.h"\n',
    "src/tavistel/backends/Select.cpp": '#include "tavistel/backends/x11/X11Backend.h"\n',
    "src/tavistel/toolkit/Spritbox.h": '#include "tavistel/platform/forms/Form.h"\n',
    "src/tavistel/toolkit/Spritbox.cpp": '#include "Spritbox.h"\n',
    "host/Main.cpp": '#include "tavistel/toolkit/Spritbox.h"\n#include "tavistel/backends/Select.h"\n',
    "tests/host/MainTest.cpp": '#include "host/Main.cpp"\n#include <gtest/gtest.h>\n',
}

# Each fault: the file added to the good tree, and what the report must name.
FAULTS = [
    ("upward, quoted", "src/tavistel/platform/graphics/Up.h",
     '#include "tavistel/platform/forms/Form.h"\n', "Up.h:1: src/tavistel/platform/graphics"),
    ("upward, in angle brackets", "src/tavistel/platform/classes/Up.h",
     "\n#include <tavistel/toolkit/Spritbox.h>\n", "Up.h:2:"),
    ("upward, next to the file", "src/tavistel/platform/forms/Up.h",
     '#include "../../toolkit/Spritbox.h"\n', "Up.h:1:"),
    ("the library into the program", "src/tavistel/toolkit/Up.h", '#include "host/Main.cpp"\n',
     "may not include host/Main.cpp"),
    ("across, between siblings", "src/tavistel/toolkit/Across.h",
     '#include "tavistel/backends/x11/X11Backend.h"\n', "Across.h:1:"),
    ("an example into the program", "examples/demo/main.cpp", '#include "host/Main.cpp"\n',
     "examples may not include host/Main.cpp"),
    ("a system header above the seam's implementations", "host/Window.cpp",
     "#include <X11/Xlib.h>\n", "<X11/Xlib.h> is not a header of the C++ standard library"),
    ("a system header in the toolkit", "src/tavistel/toolkit/Sys.h", "#include <unistd.h>\n",
     "Sys.h:1:"),
    ("an installed header with one that is not", "src/tavistel/backends/Choose.h",
     '#include "tavistel/backends/x11/X11Backend.h"\n', "which is not installed"),
]


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayersTest(unittest.TestCase):
    def test_a_tree_that_keeps_the_layering_passes(self):
        status, report = run_check(GOOD)
        self.assertEqual((status, report), (0, ""))

    def test_each_fault_is_reported_with_its_place(self):
        for name, path, text, expected in FAULTS:
            with self.subTest(name):
                status, report = run_check({**GOOD, path: text})
                self.assertEqual(status, 1, report)
                fault, summary = report.splitlines()  # that fault and no other
                self.assertIn(path + ":", fault)
                self.assertIn(expected, fault)
                self.assertEqual(summary, "1 include(s) against the layering")


if __name__ == "__main__":
    unittest.main()
