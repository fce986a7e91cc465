#!/usr/bin/env bash
# The run mode of the Linux program on a private Xvfb, driven with xdotool.
# Usage: runmode_x11.sh CASE TAVISTEL SCREEN_CHECK PICTURES
#   banner   /s shows the white screen, the centred background and, after the first dissolve,
#            frame 0's text in the banner; a one-pixel mouse move ends it with exit code 0
#   hidden   typing the hidden text does not end the run, and the next dissolve shows the
#            hidden frame; a mouse move then ends it with exit code 0
#   sigterm  SIGTERM during the run ends it cleanly, with exit code 0
# Every wait has a time-out.
set -euo pipefail
case_name=$1
program=$2
screen_check=$3
pictures=$4
limit=30 # seconds for any one wait

work=$(mktemp -d)
xvfb_pid=""
saver_pid=""
cleanup() {
    [ -z "$saver_pid" ] || kill "$saver_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "runmode_x11 $case_name: $*"
    exit 1
}
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null ||
    fail "needs Xvfb, xdotool and ImageMagick's import"

# A private X server on a free display number, which it writes to the pipe once it listens.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
number=""
read -r -t "$limit" number <"$work/display" || true
[ -n "$number" ] || fail "Xvfb did not start"
export DISPLAY=":$number"

# Waits until "$@" succeeds, trying every tenth of a second for at most $limit seconds.
wait_until() {
    local deadline=$((SECONDS + limit))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
# The server may report its number a moment before it takes clients.
wait_until xdotool getmouselocation >/dev/null 2>&1 || fail "Xvfb takes no clients"
saver_running() { kill -0 "$saver_pid" 2>/dev/null; }
saver_ended() { ! saver_running; }
screen_shows() {
    saver_running || fail "the screensaver ended before the screen showed $1"
    import -window root -depth 8 "ppm:$work/shot.ppm" 2>/dev/null &&
        "$screen_check" same "$work/shot.ppm" "$work/$1.ppm" >"$work/differ.txt"
}
expect_banner() {
    "$screen_check" expect "$pictures" 1024 768 "$1" "$work/$1.ppm"
    wait_until screen_shows "$1" || fail "the screen never showed $1: $(cat "$work/differ.txt")"
}
expect_exit_0() {
    local status=0
    wait "$saver_pid" || status=$?
    saver_pid=""
    [ "$status" = 0 ] || fail "the run ended with exit code $status"
}
end_with_mouse_move() {
    xdotool mousemove_relative 1 0
    wait_until saver_ended || fail "a one-pixel mouse move did not end the run"
    expect_exit_0
}

"$program" /s &
saver_pid=$!
wait_until xdotool search --name "FindWindow: Tavistel Screensaver" >/dev/null ||
    fail "no full-screen window"

case "$case_name" in
    banner)
        expect_banner TEKST01
        end_with_mouse_move
        ;;
    hidden)
        expect_banner TEKST01
        # Shift, then K with Shift held; the small letters and the digits without it.
        xdotool keydown Shift_L key k keyup Shift_L
        xdotool key a v n u p 4 7 2
        expect_banner TEKST12
        end_with_mouse_move
        ;;
    sigterm)
        expect_banner TEKST01
        kill -TERM "$saver_pid"
        wait_until saver_ended || fail "SIGTERM did not end the run"
        expect_exit_0
        ;;
    *) fail "unknown case" ;;
esac
echo "runmode_x11 $case_name: ok"
