#!/usr/bin/env bash
# The preview, the test window, the About dialog and the password change of Tavistel.scr under
# wine (on the display that DISPLAY names), checked by screenshots against pictures made here
# from the program's own picture files.
# Usage: about_wine.sh CASE SCR PREVIEW_PANE PICTURES
#   test-window  /q shows the 152 x 112 window at the top left, the icon twice its size in its
#                middle; WM_CLOSE from another program ends it with 0
#   preview      /p with a 152 x 112 window of another program: a visible, disabled child of
#                its size inside it (wine shows no child of another program's window, so its
#                pixels are checked in the test window), and the program ends with 0 when that
#                window destroys it
#   preview-left /p, and the pane's program ends without destroying its window: the program ends
#                with 0 all the same
#   configure    /c shows the dialog; Enter ends the program with 0
#   keys         /c: Escape, Space (on the focused OK button) and Alt+F4 each end it with 0
#   quit         /c started while the pane program has the foreground: its window is disabled
#                while the dialog is open; WM_QUIT posted to the dialog by another program ends
#                the program with 0 and leaves that window enabled
#   test-alt-f4  /q: Alt+F4 ends the program with 0
#   password     /a with a window handle: the program ends with 0; where wine's MPR.DLL has
#                "PwdChangePasswordA" (a stub that only notes its call), it was called for the
#                key "SCRSAVE" with that window
# Every wait has a time-out.
set -euo pipefail
case_name=$1
scr=$2
preview_pane=$3
pictures=$4
limit=60
suite=about_wine
source "$(dirname "$0")/../lib/session.sh"
source "$(dirname "$0")/../lib/pane.sh"
need_display
need_tools xdotool import compare convert
start_saver() {
    wine "$scr" "$@" >/dev/null 2>&1 &
    saver_pid=$!
}
window_named() { xdotool search --name "$1" >"$work/window" 2>/dev/null; }
# Gives the keyboard focus to the first window named $1 once it exists.
focus_window() {
    wait_until window_named "$1" || fail "no window named $1"
    xdotool windowactivate --sync "$(head -n 1 "$work/window")" 2>/dev/null ||
        xdotool windowfocus --sync "$(head -n 1 "$work/window")"
}
# White 152 x 112 with the icon 64 x 64 at (44, 24): icon.ico's largest image (the 256 x 256 one,
# its last) scaled down by averaging, its translucent pixels blended over the white.
convert -size 152x112 xc:white \( "$pictures/icon.ico[-1]" -scale 64x64 \) \
    -geometry +44+24 -composite -depth 8 "ppm:$work/preview.ppm"
screen_fuzz=1%

case "$case_name" in
    test-window)
        start_saver /q
        expect_screen_part 152x112+0+0 "$work/preview.ppm" "the test window"
        wait_until wine "$preview_pane" close || fail "WM_CLOSE could not be posted"
        expect_saver_exit_0 "WM_CLOSE"
        ;;
    preview)
        start_pane
        start_saver /p "$pane"
        echo "no answer" >"$work/child.txt"
        wait_until pane_holds "child 152 112 child visible disabled" ||
            fail "the pane never held the preview window: $(cat "$work/child.txt")"
        end_pane gone # its input ends: it destroys its window
        expect_saver_exit_0 "its pane went"
        ;;
    preview-left)
        start_pane leave
        start_saver /p "$pane"
        echo "no answer" >"$work/child.txt"
        wait_until pane_holds "child 152 112 child visible disabled" ||
            fail "the pane never held the preview window: $(cat "$work/child.txt")"
        end_pane left
        expect_saver_exit_0 "its pane's program ended"
        ;;
    configure)
        start_saver /c
        focus_window '^About\.\.\.$'
        xdotool key Return
        expect_saver_exit_0 "Enter"
        ;;
    keys)
        for key in Escape space alt+F4; do
            start_saver /c
            focus_window '^About\.\.\.$'
            xdotool key "$key"
            expect_saver_exit_0 "$key"
        done
        ;;
    quit)
        start_pane
        start_saver /c
        wait_until window_named '^About\.\.\.$' || fail "no window captioned About..."
        echo "no answer" >"$work/enabled.txt"
        wait_until pane_says disabled || fail "the pane's window was not disabled: $(cat "$work/enabled.txt")"
        wine "$preview_pane" quit-about || fail "WM_QUIT could not be posted"
        expect_saver_exit_0 "WM_QUIT"
        pane_says enabled || fail "the pane's window stayed disabled: $(cat "$work/enabled.txt")"
        ;;
    test-alt-f4)
        start_saver /q
        expect_screen_part 152x112+0+0 "$work/preview.ppm" "the test window"
        focus_window '^VemtraSaver$'
        xdotool key alt+F4
        expect_saver_exit_0 "Alt+F4"
        ;;
    password)
        start_pane
        status=0
        WINEDEBUG=fixme+mpr timeout "$limit" wine "$scr" /a "$pane" >/dev/null \
            2>"$work/stderr" || status=$?
        [ "$status" = 0 ] || fail "/a ended with exit code $status"
        windows=$(wine cmd /c echo %SystemRoot% 2>/dev/null | tr -d '\r')
        system_dir=$(winepath -u "$windows\\system32")
        if grep -q -a PwdChangePasswordA "$system_dir/mpr.dll"; then
            expected=$(printf 'PwdChangePasswordA "SCRSAVE" %016X 0' "$pane")
            grep -q -F "$expected" "$work/stderr" ||
                fail "no call $expected: $(grep -a PwdChange "$work/stderr" || true)"
        fi
        ;;
    *) fail "unknown case" ;;
esac
echo "about_wine $case_name: ok"
