#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that this machine lacks. `deps.sh run` installs
# what building and running the Linux program needs; `deps.sh` (or `deps.sh all`) adds what
# the tests, the benchmarks, the fuzzers and the Windows builds need. Safe to run again.
set -euo pipefail

run_packages=(
    # Building the Linux program
    cmake ninja-build g++
    # Its X11 backend, and recording without a display
    libx11-dev libxext-dev libxft-dev libxrandr-dev libxinerama-dev fonts-dejavu-core libpng-dev
    libgif-dev
)
test_packages=(
    # Tests, benchmarks and fuzzing (the generators of the stored files are Python)
    python3 clang libclang-rt-14-dev git googletest libgtest-dev libgmock-dev libbenchmark-dev
    # The format check: the version that the style file was written for
    clang-format-14
    # Windows builds, and running the 64-bit one
    mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64 wine wine64
    # The Windows installers: NSIS makes them, 7-Zip looks inside them; osslsigncode signs the
    # Windows programs (openssl makes the test's certificate)
    nsis 7zip osslsigncode openssl
    # End-to-end tests and screenshots; xrandr and xrdb (x11-xserver-utils) set up monitors and
    # their density, openbox is the window manager that the run mode is tried under
    xvfb xdotool x11-utils x11-xserver-utils openbox imagemagick icoutils file
    # The Linux program under the real XScreenSaver, and its Debian packages (dpkg-shlibdeps
    # works out their dependencies, lintian checks them, man reads the tools' pages)
    xscreensaver dpkg-dev lintian man-db
    # Programs of their own built against the installed toolkit
    pkg-config
    # The API reference (docs/reference)
    doxygen
    # Peers that the benchmarks measure against
    libsdl2-dev python3-pygame
)

case "${1:-all}" in
run) packages=("${run_packages[@]}") ;;
all) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: deps.sh [run|all]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi
