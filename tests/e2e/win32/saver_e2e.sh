#!/usr/bin/env bash
# Runs Tavistel.scr under wine against the companion program and checks how it ends.
# Usage: saver_e2e.sh CASE SCR COMPANION
#   instance      /s while another instance's window exists: exit 0, the companion is not asked
#   taken-over    /s with a companion that answers 1: exit 0, asked once
#   goes-on       /s with a companion that answers 0: asked once, the run goes on until a key
#                 ends it, exit 0
#   preview-bad   /p abc: exit 0
# Needs an X display for wine (scripts/test.sh starts one). Every wait has a time-out.
set -euo pipefail
case_name=$1
scr=$2
companion=$3
limit=60

companion_pid=""
saver_pid=""
# What a failed case leaves behind is ended with the script.
trap 'kill $companion_pid $saver_pid 2>/dev/null || true' EXIT

fail() { echo "saver_e2e $case_name: $*"; exit 1; }
[ -n "${DISPLAY:-}" ] || fail "no X display: run under xvfb-run, or through scripts/test.sh"

# Runs the screensaver; prints its exit code (124: it did not end within the limit).
run_saver() {
    local status=0
    timeout "$limit" wine "$scr" "$@" >/dev/null 2>&1 || status=$?
    echo "$status"
}

# The companion's next line of output, without the carriage return of its console.
companion_says() {
    local line=""
    read -r -t "$limit" line <&"${COMPANION[0]}" || fail "the companion did not say \"$1\""
    line=${line%$'\r'}
    [ "$line" = "$1" ] || fail "expected the companion to say \"$1\", it said \"$line\""
}

# Starts the companion with answer $1 (and "instance" for the instance window, "watch" to end
# the run with a key once its window shows), waits until its windows exist, runs the
# screensaver with /s, then ends the companion and checks that it was asked $2 times.
with_companion() {
    local answer=$1 expected_asked=$2 option=${3:-}
    coproc COMPANION { exec wine "$companion" "$answer" $option 2>/dev/null; }
    companion_pid=$COMPANION_PID
    companion_says ready

    local status=0
    if [ "$option" = watch ]; then
        # The run goes on: its window shows, and only the key that the companion presses in
        # it ends the run.
        wine "$scr" /s >/dev/null 2>&1 &
        saver_pid=$!
        companion_says running
        timeout "$limit" tail --pid="$saver_pid" -s 0.1 -f /dev/null || fail "the run did not end"
        wait "$saver_pid" || status=$?
        saver_pid=""
    else
        status=$(run_saver /s)
    fi

    exec {COMPANION[1]}>&- # the companion's input ends: it reports and exits
    companion_says "asked $expected_asked"
    # Its windows must be gone before the next case looks for them.
    timeout "$limit" tail --pid="$companion_pid" -s 0.1 -f /dev/null || fail "the companion did not exit"
    wait "$companion_pid" || true
    companion_pid=""
    [ "$status" = 0 ] || fail "Tavistel.scr /s ended with $status"
}

case "$case_name" in
    instance) with_companion 1 0 instance ;;
    taken-over) with_companion 1 1 ;;
    goes-on) with_companion 0 1 watch ;;
    preview-bad)
        status=$(run_saver /p abc)
        [ "$status" = 0 ] || fail "Tavistel.scr /p abc ended with $status"
        ;;
    *) fail "unknown case" ;;
esac
echo "saver_e2e $case_name: ok"
