#!/usr/bin/env bash
# The preview, the test window and the About dialog of the Linux program on a private Xvfb,
# checked by screenshots against pictures made here from the program's own picture files.
# Usage: about_x11.sh CASE TAVISTEL OTHER_WINDOW PICTURES
#   test-window  /q shows the 152 x 112 window at the top left, the icon twice its size in its
#                middle; SIGTERM ends the program with 0
#   preview      /p with another program's 152 x 112 window: the same picture inside it, and the
#                program ends with 0 when that window goes
#   configure    /c shows the dialog centred, the brand picture at (8, 8) of it; Enter ends the
#                program with 0
# Every wait has a time-out.
set -euo pipefail
case_name=$1
program=$2
other_window=$3
pictures=$4
limit=30
suite=about_x11
source "$(dirname "$0")/../lib/session.sh"
need_tools import compare convert
start_xvfb
start_saver() {
    "$program" "$@" 2>"$work/stderr" &
    saver_pid=$!
}
# White 152 x 112 with the icon twice its size at (44, 24); its white surround is transparent.
convert -size 152x112 xc:white \( "$pictures/icon.bmp" -filter point -resize 200% \) \
    -geometry +44+24 -composite -depth 8 "ppm:$work/preview.ppm"

case "$case_name" in
    test-window)
        start_saver /q
        expect_screen_part 152x112+0+0 "$work/preview.ppm" "the test window"
        kill -TERM "$saver_pid"
        expect_saver_exit_0 "SIGTERM"
        ;;
    preview)
        coproc OTHER { exec "$other_window" "Preview pane" PreviewPane; }
        other_pid=$OTHER_PID
        other_id=""
        read -r -t "$limit" other_id <&"${OTHER[0]}" || fail "the other program did not start"
        # other_window's window is 152 x 112 at (40, 30).
        start_saver /p "$other_id"
        expect_screen_part 152x112+40+30 "$work/preview.ppm" "the preview"
        exec {OTHER[1]}>&- # its input ends: it closes its window and exits
        wait "$other_pid" || true
        other_pid=""
        expect_saver_exit_0 "its pane went"
        ;;
    configure)
        convert "$pictures/brand.bmp" -depth 8 "ppm:$work/brand.ppm"
        start_saver /c
        # Centred on the screen, without a frame where no window manager runs.
        expect_screen_part 397x142+314+247 "$work/brand.ppm" "the brand picture"
        dialog=$(xdotool search --name '^About\.\.\.$' | head -n 1)
        xdotool windowfocus --sync "$dialog" key Return
        expect_saver_exit_0 "Enter"
        ;;
    *) fail "unknown case" ;;
esac
echo "about_x11 $case_name: ok"
