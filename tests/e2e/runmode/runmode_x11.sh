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
limit=30
suite=runmode_x11
source "$(dirname "$0")/../lib/session.sh"
need_tools import
start_xvfb
screen_shows() {
    saver_running || fail "the screensaver ended before the screen showed $1"
    import -window root -depth 8 "ppm:$work/shot.ppm" 2>/dev/null &&
        "$screen_check" same "$work/shot.ppm" "$work/$1.ppm" >"$work/differ.txt"
}
expect_banner() {
    "$screen_check" expect "$pictures" 1024 768 "$1" "$work/$1.ppm"
    wait_until screen_shows "$1" || fail "the screen never showed $1: $(cat "$work/differ.txt")"
}
end_with_mouse_move() {
    xdotool mousemove_relative 1 0
    wait_until saver_ended || fail "a one-pixel mouse move did not end the run"
    expect_saver_exit_0 "the end of the run"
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
        expect_saver_exit_0 "the end of the run"
        ;;
    *) fail "unknown case" ;;
esac
echo "runmode_x11 $case_name: ok"
