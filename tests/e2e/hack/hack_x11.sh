#!/usr/bin/env bash
# XScreenSaver's display mode of the Linux program on a private Xvfb, with a stand-in for
# XScreenSaver's window (saver_window), checked by screenshots against pictures worked out from
# the program's picture files.
# Usage: hack_x11.sh CASE TAVISTEL SCREEN_CHECK SAVER_WINDOW PICTURES
#   window-id  under a window manager (openbox), as in XScreenSaver's settings dialog:
#              --window-id draws the run mode into the window at its size; another program can
#              still take the keyboard; a resize lays the picture out for the new size; the
#              window's end ends the program with exit code 0
#   root       -root without XSCREENSAVER_WINDOW draws into the root window; SIGINT ends it
#              by that signal
#   overdraw   a window of another program mapped above the running display mode keeps its
#              own pixels through several dissolve steps
#   bad-id     a window id that names no window: a message and exit code 1
#   pane       the 665 x 373 window of XScreenSaver's settings dialog: the picture cut around
#              its centre, the text on its ribbon
#   fps        -fps: a white box with dark text in the window's bottom left corner
# Every wait has a time-out.
set -euo pipefail
case_name=$1
program=$2
screen_check=$3
saver_window=$4
pictures=$5
limit=30
suite=hack_x11
source "$(dirname "$0")/../lib/session.sh"
need_tools import convert compare
start_xvfb

wm_pid=""
cleanup_more() {
    [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
}
# Openbox runs its start-up command once it manages windows; one mapped earlier stays unmapped.
start_window_manager() {
    need_tools openbox
    openbox --sm-disable --startup "touch $work/managing" >/dev/null 2>&1 &
    wm_pid=$!
    wm_manages() { [ -e "$work/managing" ]; }
    wait_until wm_manages || fail "openbox did not start"
}
# The window's place and size on the screen as WIDTHxHEIGHT+X+Y.
geometry_of() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { printf "%dx%d+%d+%d\n", w, h, x, y }'
}
# Starts the stand-in with its window at X Y W H; sets saver_id.
start_saver_window() {
    coproc SAVER { exec "$saver_window" "$@"; }
    other_pid=$SAVER_PID
    saver_id=""
    read -r -t "$limit" saver_id <&"${SAVER[0]}" || fail "the stand-in did not start"
}
# Sends the stand-in a command and checks its answer.
tell_saver_window() {
    local expected=$1 answer=""
    shift
    echo "$*" >&"${SAVER[1]}"
    read -r -t "$limit" answer <&"${SAVER[0]}" || fail "the stand-in did not answer $*"
    [ -z "$expected" ] || [ "$answer" = "$expected" ] || fail "$*: the stand-in said $answer"
    reply=$answer
}
start_program() {
    "$program" "$@" 2>"$work/stderr" &
    saver_pid=$!
}
# True once the screen's WIDTHxHEIGHT+X+Y part is the run mode at that size with a whole frame
# in its banner; that frame's name is then in $work/frame. A text is held for 3.5 s of every
# 4.1 s, so a look that a slow machine takes late still finds one.
area_shows_a_frame() {
    saver_ended && fail "the program ended early: $(cat "$work/stderr")"
    import -window root -crop "$1" +repage -depth 8 "ppm:$work/area.ppm" 2>/dev/null &&
        "$screen_check" which "$pictures" "$work/area.ppm" >"$work/frame"
}
# The same with a text in the banner, not the plain banner of the start.
area_shows_a_text() {
    area_shows_a_frame "$1" && [ "$(cat "$work/frame")" != none ]
}
expect_text_in() {
    wait_until area_shows_a_text "$1" ||
        fail "the screen at $1 never showed the run mode with a text: $(cat "$work/frame")"
}

case "$case_name" in
    window-id)
        start_window_manager
        start_saver_window 100 80 640 480
        viewable() { xwininfo -id "$saver_id" | grep -q IsViewable; }
        wait_until viewable || fail "the window manager did not show the window"
        start_program --window-id "$(printf '0x%x' "$saver_id")"
        # Where the window manager has put the window, asked anew each time.
        window_shows_a_text() {
            area=$(geometry_of "$saver_id") && [ "${area%%+*}" = 640x480 ] &&
                area_shows_a_text "$area"
        }
        wait_until window_shows_a_text ||
            fail "the window at $area never showed the run mode at its size: $(cat "$work/frame")"
        tell_saver_window grabbed grab
        tell_saver_window resized resize 900 600
        window_shows_a_frame() {
            area=$(geometry_of "$saver_id") && [ "${area%%+*}" = 900x600 ] &&
                area_shows_a_frame "$area"
        }
        wait_until window_shows_a_frame ||
            fail "the window at $area never showed the run mode at 900 x 600: $(cat "$work/frame")"
        tell_saver_window destroyed destroy
        expect_saver_exit_0 "its window went"
        ;;
    root)
        unset XSCREENSAVER_WINDOW
        start_program -root
        expect_text_in 1024x768+0+0
        kill -INT "$saver_pid"
        expect_saver_ended_by INT
        ;;
    overdraw)
        start_saver_window 0 0 1024 768
        XSCREENSAVER_WINDOW=$saver_id start_program -root
        expect_text_in 1024x768+0+0
        # A notification over the middle of the banner, (179, 352)-(845, 415) on this screen.
        tell_saver_window "" cover 400 360 200 40
        convert -size 200x40 xc:blue -depth 8 "ppm:$work/cover.ppm"
        # Watches the banner until it has taken four different looks, the notification whole
        # in every one of them.
        looks=0
        last=""
        deadline=$((SECONDS + limit))
        while [ "$looks" -lt 4 ]; do
            [ "$SECONDS" -lt "$deadline" ] || fail "the banner changed only $looks times"
            saver_running || fail "the program ended early: $(cat "$work/stderr")"
            import -window root -crop 666x63+179+352 +repage -depth 8 "ppm:$work/banner.ppm"
            convert "$work/banner.ppm" -crop 200x40+221+8 +repage "ppm:$work/under.ppm"
            compare -metric AE "$work/under.ppm" "$work/cover.ppm" null: 2>"$work/differ.txt" ||
                fail "the notification lost $(cat "$work/differ.txt") of its pixels"
            look=$(md5sum <"$work/banner.ppm")
            if [ "$look" != "$last" ]; then
                looks=$((looks + 1))
                last=$look
            fi
        done
        kill -TERM "$saver_pid"
        expect_saver_ended_by TERM
        ;;
    pane)
        start_saver_window 100 100 665 373
        start_program -window-id "$saver_id"
        expect_text_in 665x373+100+100
        kill -TERM "$saver_pid"
        expect_saver_ended_by TERM
        ;;
    fps)
        start_saver_window 0 0 1024 768
        XSCREENSAVER_WINDOW=$saver_id start_program -root -fps
        # The run mode leaves the bottom left corner white; the reading shows there once a
        # second, and the rest of the screen is the run mode's.
        shows_frame_rate() {
            saver_running || fail "the program ended early: $(cat "$work/stderr")"
            import -window root -depth 8 "ppm:$work/shot.ppm" 2>/dev/null || return 1
            convert "$work/shot.ppm" -crop 160x40+0+728 +repage -threshold 50% \
                -format '%[fx:minima]' info: >"$work/darkest" &&
                [ "$(cat "$work/darkest")" = 0 ] &&
                convert "$work/shot.ppm" -fill white -draw 'rectangle 0,700 199,767' \
                    -depth 8 "ppm:$work/rest.ppm" &&
                "$screen_check" which "$pictures" "$work/rest.ppm" >"$work/frame"
        }
        wait_until shows_frame_rate ||
            fail "no frame rate in the bottom left corner over the run mode: $(cat "$work/frame")"
        kill -TERM "$saver_pid"
        expect_saver_ended_by TERM
        ;;
    bad-id)
        status=0
        "$program" -window-id 0x7777777 >/dev/null 2>"$work/stderr" || status=$?
        [ "$status" = 1 ] || fail "-window-id 0x7777777 ended with $status"
        grep -q "tavistel: window 0x7777777 does not exist" "$work/stderr" ||
            fail "-window-id 0x7777777 said: $(cat "$work/stderr")"
        status=0
        XSCREENSAVER_WINDOW=0x7777777 "$program" -root >/dev/null 2>"$work/stderr" || status=$?
        [ "$status" = 1 ] || fail "-root with a window that is not there ended with $status"
        ;;
    *) fail "unknown case" ;;
esac
echo "hack_x11 $case_name: ok"
