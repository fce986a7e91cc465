#!/usr/bin/env bash
# The preview, the test window and the About dialog of the Linux program on a private Xvfb,
# checked by screenshots against pictures made here from the program's own picture files.
# Usage: about_x11.sh CASE TAVISTEL OTHER_WINDOW PICTURES
#   test-window  /q shows the 152 x 112 window at the top left, the icon twice its size in its
#                middle; SIGTERM ends the program by that signal
#   preview      /p with another program's 152 x 112 window: the same picture inside it, and the
#                program ends with 0 when that window goes
#   configure    /c with another program's window in the foreground: the dialog shows centred,
#                the brand picture at (8, 8) of it, takes the keyboard focus and keeps that window
#                disabled; Enter ends the program with 0 and enables the window again
#   keys         /c: Escape, Space (on the focused OK button) and Alt+F4 each end it with 0
#   click        /c: after the focus went elsewhere, a click on the dialog gives it back, and
#                Escape then ends the program with 0
#   sigterm      /c ended by SIGTERM, by that signal, and the window it disabled is enabled
#                again
#   test-alt-f4  /q: Alt+F4 ends the program with 0
# Without a window manager, as on a bare X server. Every wait has a time-out.
set -euo pipefail
case_name=$1
program=$2
other_window=$3
pictures=$4
limit=30
suite=about_x11
source "$(dirname "$0")/../lib/session.sh"
need_tools import compare convert xprop
start_xvfb
start_saver() {
    "$program" "$@" 2>"$work/stderr" &
    saver_pid=$!
}
# Starts another program's window and gives it the keyboard focus (the foreground without a
# window manager); sets other_id.
start_owner() {
    coproc OTHER { exec "$other_window" "Display Properties" SettingsClass; }
    other_pid=$OTHER_PID
    other_id=""
    read -r -t "$limit" other_id <&"${OTHER[0]}" || fail "the other program did not start"
    xdotool windowfocus --sync "$other_id"
}
# True while the About dialog has the keyboard focus; its id in $dialog.
dialog_focused() {
    saver_ended && fail "the program ended early: $(cat "$work/stderr")"
    dialog=$(xdotool search --name '^About\.\.\.$' 2>/dev/null | head -n 1)
    [ -n "$dialog" ] && [ "$(xdotool getwindowfocus)" = "$dialog" ]
}
expect_dialog_focused() { wait_until dialog_focused || fail "the dialog never had the focus: $1"; }
owner_disabled() { xprop -id "$other_id" _TAVISTEL_DISABLED | grep -q '= 1$'; }
owner_enabled() { ! owner_disabled; }
expect_owner_enabled() {
    wait_until owner_enabled || fail "the other program's window stayed disabled after $1"
}
# White 152 x 112 with the icon twice its size at (44, 24); its white surround is transparent.
convert -size 152x112 xc:white \( "$pictures/icon.bmp" -filter point -resize 200% \) \
    -geometry +44+24 -composite -depth 8 "ppm:$work/preview.ppm"

case "$case_name" in
    test-window)
        start_saver /q
        expect_screen_part 152x112+0+0 "$work/preview.ppm" "the test window"
        kill -TERM "$saver_pid"
        expect_saver_ended_by TERM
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
        start_owner
        start_saver /c
        # Centred on the screen, without a frame where no window manager runs.
        expect_screen_part 397x142+314+247 "$work/brand.ppm" "the brand picture"
        expect_dialog_focused "shown"
        owner_disabled || fail "the window in the foreground at the start is not disabled"
        xdotool key Return
        expect_saver_exit_0 "Enter"
        expect_owner_enabled "Enter"
        ;;
    keys)
        for key in Escape space alt+F4; do
            start_saver /c
            expect_dialog_focused "shown"
            xdotool key "$key"
            expect_saver_exit_0 "$key"
        done
        ;;
    click)
        start_owner
        start_saver /c
        expect_dialog_focused "shown"
        xdotool windowfocus --sync "$other_id"
        xdotool mousemove 400 300 click 1 # on the brand picture
        expect_dialog_focused "a click on it"
        xdotool key Escape
        expect_saver_exit_0 "Escape after the click"
        ;;
    sigterm)
        start_owner
        start_saver /c
        expect_dialog_focused "shown"
        owner_disabled || fail "the window in the foreground at the start is not disabled"
        kill -TERM "$saver_pid"
        expect_saver_ended_by TERM
        expect_owner_enabled "SIGTERM"
        ;;
    test-alt-f4)
        start_saver /q
        expect_screen_part 152x112+0+0 "$work/preview.ppm" "the test window"
        xdotool key alt+F4
        expect_saver_exit_0 "Alt+F4"
        ;;
    *) fail "unknown case" ;;
esac
echo "about_x11 $case_name: ok"
