#!/usr/bin/env bash
# Builds one program of examples/ against an installed toolkit package, runs it headless for a
# few virtual seconds and checks what its page of the guide promises.
#
# usage: check_example.sh PREFIX WORK NAME
#   PREFIX  where the package is installed (what CMAKE_PREFIX_PATH gets)
#   WORK    a folder for the example's build and its run's screenshot
#   NAME    the example's folder under examples/
# With RECORD_DIR set, the same run also records the screen as RECORD_DIR/NAME.gif, or as a
# still RECORD_DIR/NAME.png of its last moment for a busy stage: the pictures of the guide
# (docs/pictures/).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
prefix=$(realpath "$1") work=$(realpath -m "$2") name=$3
here="$(cd "$(dirname "$0")" && pwd)"
build="$work/$name"
shot="$work/$name.ppm"

# Configured afresh: a cache would keep the package found before.
rm -rf "$build"
mkdir -p "$work"
cmake -S "$root/examples/$name" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >"$work/$name.configure.log"
cmake --build "$build" >"$work/$name.build.log"

failures=0
fail() {
    echo "$name: $*"
    failures=$((failures + 1))
}

# run SCREEN END_MS [INPUT]: runs the example headless; its output goes to $out.
run() {
    local record=() frames
    if [ -n "${RECORD_DIR:-}" ]; then
        frames=$(mktemp -d)
        if [ "$name" = game-loop ]; then
            record=(TAVISTEL_HEADLESS_RECORD="$frames/shot.png" TAVISTEL_HEADLESS_RECORD_FPS=1)
        else
            record=(TAVISTEL_HEADLESS_RECORD="$RECORD_DIR/$name.gif" TAVISTEL_HEADLESS_RECORD_FPS=12)
        fi
    fi
    out=$(env TAVISTEL_BACKEND=headless TAVISTEL_HEADLESS_SCREEN="$1" \
        TAVISTEL_HEADLESS_END_AFTER="$2" TAVISTEL_HEADLESS_INPUT="${3:-}" \
        TAVISTEL_HEADLESS_SCREENSHOT="$shot" "${record[@]}" "$build/$name") ||
        fail "exited with $?"
    if [ -n "${RECORD_DIR:-}" ]; then
        # The last frame is the screen as the run ended.
        last=$(find "$frames" -name 'shot-*.png' | sort | tail -n 1)
        [ -z "$last" ] || mv "$last" "$RECORD_DIR/$name.png"
        rm -rf "$frames"
    fi
}
# says LINE: the run printed exactly this line.
says() { grep -qxF -- "$1" <<<"$out" || fail "did not print \"$1\" (printed: $(head -c 300 <<<"$out"))"; }
# pixel X,Y RRGGBB: the screen showed that colour there when the run ended.
pixel() {
    local seen
    seen=$(python3 "$here/pixel.py" "$shot" "$1")
    [ "$seen" = "$2" ] || fail "pixel $1 is $seen, not $2"
}

case "$name" in
first-sprite)
    run 320x240 1000
    pixel 160,120 FF0000 # the ball's middle
    pixel 145,105 C9C9FF # its corner: the sky shows through the transparent black
    pixel 160,200 008000 # the field
    ;;
sprite-sheet)
    run 320x120 5000
    says "Roll finished at x = 60"
    pixel 71,71 C81E1E # the wheel's hub, where the sequence left it
    pixel 27,71 C0C0C0 # where it started: the background again
    ;;
game-loop)
    run 480x320 5000
    says "300 sprites moved on 249 ticks" # 5 virtual seconds at 50 ticks a second
    # The dots, and no trail of them: 300 dots of 60 pixels, some overlapping.
    lit=$(python3 "$here/pixel.py" "$shot" --count 000080)
    [ "$lit" -gt 12000 ] && [ "$lit" -le 18000 ] || fail "$lit pixels off the background"
    ;;
hits)
    # At 420 ms the ball has rolled ten steps, to x = 180: a click on its transparent corner
    # finds the lawn, one on its middle the ball.
    run 320x160 4000 '420 move 181 69; 420 click left; 425 move 192 80; 425 click left;
                      1000 move 48 60; 1000 click left; 1500 move 160 20; 1500 click left'
    says "click at (181, 69): the lawn"
    says "click at (192, 80): Ball"
    says "click at (48, 60): LeftPost"
    says "click at (160, 20): the lawn"
    says "hit: Ball touched RightPost at x = 244"
    says "hit: Ball touched LeftPost at x = 52"
    ;;
perspective)
    run 320x200 4000
    says "the ball stopped at depth 290"
    pixel 160,87 FF0000  # the ball, a quarter of its size, near the vanishing point
    pixel 160,168 808000 # where it started
    pixel 52,150 008000  # the nearest tree on the left, full size
    ;;
testing)
    # The example is a test program itself: its tests run the stage on the virtual clock.
    "$build/stage_test" --gtest_brief=1 >"$work/$name.log" 2>&1 || {
        cat "$work/$name.log"
        fail "its tests failed"
    }
    ;;
*)
    echo "no checks for example $name"
    exit 2
    ;;
esac
[ "$failures" -eq 0 ]
