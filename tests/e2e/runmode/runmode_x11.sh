#!/usr/bin/env bash
# The run mode of the Linux program on a private Xvfb, driven with xdotool.
# Usage: runmode_x11.sh CASE TAVISTEL SCREEN_CHECK PICTURES
#   banner   /s shows the white screen, the centred background and, after the first dissolve,
#            frame 0's text in the banner; a one-pixel mouse move ends it with exit code 0
#   hidden   typing the hidden text does not end the run, and the next dissolve shows the
#            hidden frame; a mouse move then ends it with exit code 0
#   sigterm  SIGTERM during the run ends it cleanly, by that signal
#   monitors, monitors-openbox
#            a screen split by xrandr into a 1024 x 768 primary and an 800 x 600 monitor to its
#            right, without a window manager or under openbox: the picture and frame 0 on the
#            primary, everything else white; a mouse move on the other monitor ends the run
#            with exit code 0
#   dpi      Xft.dpi 192 (loaded with xrdb) on a 2048 x 1536 screen: the 1024 x 768 screen with
#            every pixel doubled
#   dpi-144  Xft.dpi 144 on a 1920 x 1200 screen: the 1280 x 800 screen stretched smoothly by
#            1.5
#   twice    two /s started at the same moment: one ends at once with exit code 0, the other
#            runs, and a mouse move ends it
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
# The screen, the primary monitor on it, and its pixel scale.
screen_size=1024x768
primary="1024 768"
scale=1
case "$case_name" in
    monitors*) screen_size=1824x768 ;;
    dpi) screen_size=2048x1536 primary="2048 1536" scale=2 ;;
    dpi-144) screen_size=1920x1200 primary="1920 1200" scale=1.5 ;;
esac
start_xvfb "$screen_size"
case "$case_name" in
    monitors*)
        need_tools xrandr
        # The screen's one output goes to the primary; the other monitor has none.
        xrandr --setmonitor '*primary' 1024/271x768/203+0+0 screen >/dev/null
        xrandr --setmonitor other 800/211x600/158+1024+0 none >/dev/null
        ;;
    dpi | dpi-144)
        need_tools xrdb
        echo "Xft.dpi: $(awk "BEGIN { print $scale * 96 }")" | xrdb -merge
        ;;
esac
if [ "$case_name" = monitors-openbox ]; then
    need_tools openbox xprop
    XDG_CACHE_HOME="$work" openbox >/dev/null 2>&1 &
    other_pid=$!
    window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wait_until window_manager_runs || fail "openbox did not start"
fi
screen_shows() {
    saver_running || fail "the screensaver ended before the screen showed $1"
    import -window root -depth 8 "ppm:$work/shot.ppm" 2>/dev/null &&
        "$screen_check" same "$work/shot.ppm" "$work/$1.ppm" >"$work/differ.txt"
}
expect_banner() {
    # shellcheck disable=SC2086 # the primary's width and height
    "$screen_check" expect "$pictures" $primary "$1" "$work/$1.ppm" "$scale" "$screen_size+0+0"
    wait_until screen_shows "$1" || fail "the screen never showed $1: $(cat "$work/differ.txt")"
}
end_with_mouse_move() {
    xdotool mousemove_relative 1 0
    wait_until saver_ended || fail "a one-pixel mouse move did not end the run"
    expect_saver_exit_0 "the end of the run"
}

"$program" /s &
saver_pid=$!
if [ "$case_name" = twice ]; then
    "$program" /s &
    other_pid=$!
fi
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
        expect_saver_ended_by TERM
        ;;
    monitors | monitors-openbox)
        expect_banner TEKST01
        # The first move onto the other monitor may only tell where the mouse rests.
        xdotool mousemove 1400 300 mousemove_relative 1 0
        wait_until saver_ended || fail "mouse moves on the other monitor did not end the run"
        expect_saver_exit_0 "the end of the run"
        ;;
    dpi | dpi-144)
        expect_banner TEKST01
        end_with_mouse_move
        ;;
    twice)
        other_ended() { ! kill -0 "$other_pid" 2>/dev/null; }
        one_ended() { saver_ended || other_ended; }
        wait_until one_ended || fail "both run modes ran"
        # The one that ended is the one to check; the other goes on as the saver.
        if saver_ended; then
            ended=$saver_pid saver_pid=$other_pid
        else
            ended=$other_pid
        fi
        other_pid=""
        status=0
        wait "$ended" || status=$?
        [ "$status" = 0 ] || fail "the second run mode ended with exit code $status"
        expect_banner TEKST01
        end_with_mouse_move
        ;;
    *) fail "unknown case" ;;
esac
echo "runmode_x11 $case_name: ok"
