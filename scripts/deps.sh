#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that building, running and testing need and that
# this machine lacks. Sourced or run by the other scripts; safe to run again.
set -euo pipefail

packages=(
    # Native build, tests, benchmarks and fuzzing
    cmake ninja-build g++ clang libclang-rt-14-dev git
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    # Windows builds, and running the 64-bit one
    mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64 wine wine64
    # Linux desktop backend and the tools around it
    libx11-dev libxext-dev libxft-dev libpng-dev libgif-dev fonts-dejavu-core
    # End-to-end tests and screenshots
    xvfb xdotool x11-utils imagemagick icoutils file
    # The Linux program under the real XScreenSaver and a window manager, and its Debian
    # package (dpkg-shlibdeps works out the package's dependencies)
    xscreensaver openbox dpkg-dev
    # Peers that the benchmarks measure against
    libsdl2-dev python3-pygame
)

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
