#!/usr/bin/env bash
# The Linux program on a private Xvfb, against windows of another program of ours.
# Usage: saver_x11.sh CASE TAVISTEL OTHER_WINDOW
#   instance      /s while a window captioned "FindWindow: Tavistel Screensaver" exists: exit 0 at once
#   preview-bad   /p abc: exit 0 at once
#   preview       /p with another program's window: the preview window appears inside it, and
#                 the program ends with 0 when that window goes
#   sigterm       /q, then SIGTERM: the program ends by that signal
# Every wait has a time-out.
set -euo pipefail
case_name=$1
program=$2
other_window=$3
limit=30
suite=saver_x11
source "$(dirname "$0")/../lib/session.sh"
need_tools xwininfo
start_xvfb

# Runs the program in the foreground; it must end within the limit with exit code 0.
expect_run_exit_0() {
    local status=0
    timeout "$limit" "$program" "$@" >/dev/null 2>"$work/stderr" || status=$?
    [ "$status" = 0 ] || fail "$program $* ended with $status: $(cat "$work/stderr")"
}
# Starts the other program with a window captioned $1; sets other_id to its window id.
start_other() {
    coproc OTHER { exec "$other_window" "$@"; }
    other_pid=$OTHER_PID
    other_id=""
    read -r -t "$limit" other_id <&"${OTHER[0]}" || fail "the other program did not start"
}
stop_other() {
    exec {OTHER[1]}>&- # its input ends: it closes its window and exits
    wait "$other_pid" || true
    other_pid=""
}
# The preview window's id in $work/preview; gives up when the program has ended.
preview_window() {
    saver_ended && fail "the program ended early: $(cat "$work/stderr")"
    xdotool search --name '^VemtraSaver$' >"$work/preview"
}

case "$case_name" in
    instance)
        start_other "FindWindow: Tavistel Screensaver"
        expect_run_exit_0 /s
        stop_other
        ;;
    preview-bad)
        expect_run_exit_0 /p abc
        ;;
    preview)
        start_other "Preview pane" PreviewPane
        "$program" /p "$other_id" 2>"$work/stderr" &
        saver_pid=$!
        wait_until preview_window || fail "no preview window"
        # It lives inside the pane.
        parent=$(xwininfo -children -id "$(head -n 1 "$work/preview")" |
            sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
        [ "$((parent))" = "$other_id" ] || fail "the preview window's parent is $parent"
        stop_other
        expect_saver_exit_0 "its pane went"
        ;;
    sigterm)
        "$program" /q 2>"$work/stderr" &
        saver_pid=$!
        wait_until preview_window || fail "no test window"
        kill -TERM "$saver_pid"
        expect_saver_ended_by TERM
        ;;
    *) fail "unknown case" ;;
esac
echo "saver_x11 $case_name: ok"
