#!/usr/bin/env python3
"""Checks the layering of the tree: every #include of a C++ file goes down or across, never up.

Usage: check_layers.py [ROOT]   (ROOT: the checkout, by default the one this script is in)

Each folder below is a layer; a layer may include itself and what its arrows reach, directly or
through other layers. An include is found as the compiler finds it: next to the file first,
then under src/ (the library, included as "tavistel/...", in quotes or angle brackets alike),
then from the checkout's top (host/..., tools/..., tests/...). Besides the arrows:
- above the seam's implementations, no system or library header: only the C++ standard
  library (headers without an extension), and what a layer lists as its own;
- a header that the package installs includes only installed headers.
Prints each fault as FILE:LINE: what; exits with 1 when there is one.
"""
import os
import re
import subprocess
import sys

# Layer -> the layers it may include. The most specific folder that holds a file is its layer.
ARROWS = {
    "src/tavistel/platform/classes": [],
    "src/tavistel/platform/graphics": ["src/tavistel/platform/classes"],
    "src/tavistel/platform/seam": ["src/tavistel/platform/graphics"],
    "src/tavistel/platform/forms": ["src/tavistel/platform/seam"],
    "src/tavistel/backends/headless": ["src/tavistel/platform/seam"],
    "src/tavistel/backends/x11": ["src/tavistel/platform/seam"],
    "src/tavistel/backends/win32": ["src/tavistel/platform/seam"],
    # The choice of backend at build time or start-up (Select.h).
    "src/tavistel/backends": [
        "src/tavistel/backends/headless",
        "src/tavistel/backends/x11",
        "src/tavistel/backends/win32",
    ],
    "src/tavistel/toolkit": ["src/tavistel/platform/forms"],
    # The umbrella header of the package.
    "src/tavistel": ["src/tavistel/toolkit", "src/tavistel/backends"],
    "resources": ["src/tavistel/platform/forms"],
    "host": ["src/tavistel/toolkit", "src/tavistel/backends", "resources"],
    "tools/common": ["src/tavistel/toolkit", "src/tavistel/backends"],
    "tools/spritepack": ["tools/common"],
    "tools/formconv": ["tools/common"],
    "tools/spritedemo": ["tools/spritepack"],
    "bench": ["host", "tools/spritedemo", "tools/formconv"],
    "tests": ["host", "src/tavistel", "tools/spritedemo", "tools/formconv"],
    "fuzz": ["tests"],
    # Programs of the toolkit's users: the package's headers alone.
    "examples": ["src/tavistel"],
}

# Headers with an extension in angle brackets that a layer above the seam's implementations
# may include anyway: processor intrinsics, and the PNG library behind the picture readers.
OWN_LIBRARIES = {
    "src/tavistel/platform/graphics": {"immintrin.h", "png.h"},
}

# Layers that talk to the system, or run beside the product, and may include its headers; the
# examples are programs of the toolkit's users.
SYSTEM_ALLOWED = ("src/tavistel/backends/", "tools/", "tests/", "bench/", "fuzz/", "examples/")

# The one unit above the seam that calls the system's own file functions (POSIX or the C
# runtime's), which the file streams need for opening and syncing; the rest stays portable.
SYSTEM_FILES = ("src/tavistel/platform/classes/SystemFiles.cpp",)

# What the package does not install.
NOT_INSTALLED = ("src/tavistel/backends/x11/", "src/tavistel/backends/win32/")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CXX = re.compile(r"\.(h|hpp|c|cc|cpp)$")


def tracked_files(root):
    """The C++ files of the checkout: git's list where there is one, else every file outside
    build/."""
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files"], capture_output=True, text=True,
                                check=True).stdout.split("\n")
    except (OSError, subprocess.CalledProcessError):
        listed = []
        for folder, dirs, names in os.walk(root):
            dirs[:] = [d for d in dirs if not (d.startswith(".") or d == "build")]
            listed += [os.path.relpath(os.path.join(folder, n), root) for n in names]
    return sorted(f for f in listed if CXX.search(f) and os.path.isfile(os.path.join(root, f)))


def layer_of(path):
    """The most specific layer folder that holds `path`, or None."""
    folder = os.path.dirname(path)
    while folder:
        if folder in ARROWS:
            return folder
        folder = os.path.dirname(folder)
    return None


def reachable(layer):
    """Every layer that `layer` may include, itself among them."""
    seen, todo = set(), [layer]
    while todo:
        current = todo.pop()
        if current not in seen:
            seen.add(current)
            todo += ARROWS[current]
    return seen


def resolve(root, including, name):
    """The checkout-relative path of an included file, or None when it is not in the tree."""
    for base in (os.path.dirname(including), "src", ""):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def faults_of(root, path):
    layer = layer_of(path)
    installed_header = (path.startswith("src/tavistel/") and path.endswith(".h")
                        and not path.startswith(NOT_INSTALLED))
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, name = match.groups()
            where = f"{path}:{number}"
            target = resolve(root, path, name)
            if target is None:
                standard = bracket == "<" and "." not in name
                if not (standard or path.startswith(SYSTEM_ALLOWED) or path in SYSTEM_FILES
                        or name in OWN_LIBRARIES.get(layer, ())):
                    yield f"{where}: <{name}> is not a header of the C++ standard library"
                continue
            if layer is None:
                continue
            target_layer = layer_of(target)
            if target_layer is None:
                yield f"{where}: {name} is outside every layer"
            elif target_layer not in reachable(layer):
                yield f"{where}: {layer} may not include {name} ({target_layer})"
            elif installed_header and (target.startswith(NOT_INSTALLED)
                                       or not target.startswith("src/tavistel/")):
                yield f"{where}: an installed header includes {name}, which is not installed"


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), "..", ".."))
    faults = [f for path in tracked_files(root) for f in faults_of(root, path)]
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layering")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
