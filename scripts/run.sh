#!/usr/bin/env bash
# Builds the Linux program and runs the screensaver full screen on this desktop. Without a
# display it records ten seconds of the run mode (800 x 600, 20 frames a second) as an animated
# GIF with the headless backend instead, and says where the file is.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset linux -DTAVISTEL_BUILD_BENCH=OFF
cmake --build --preset linux

program=build/linux/host/tavistel
if [ -n "${DISPLAY:-}" ]; then
    exec "$program" /s
fi
out="$PWD/build/tavistel-run.gif"
TAVISTEL_BACKEND=headless TAVISTEL_HEADLESS_SCREEN=800x600 TAVISTEL_HEADLESS_END_AFTER=10000 \
    TAVISTEL_HEADLESS_RECORD="$out" TAVISTEL_HEADLESS_RECORD_FPS=20 "$program" /s
echo "No display here: recorded the run mode to $out"
