#!/usr/bin/env bash
# Runs Tavistel.scr under wine against the companion program and checks how it ends.
# Usage: saver_e2e.sh CASE SCR COMPANION
#   instance      /s while another instance's window exists: exit 0, the companion is not asked
#   taken-over    /s with a companion that answers 1: exit 0, asked once
#   goes-on       /s with a companion that answers 0: exit 0, asked once
#   preview-bad   /p abc: exit 0
# Needs an X display for wine (scripts/test.sh starts one). Every wait has a time-out.
set -euo pipefail
case_name=$1
scr=$2
companion=$3
limit=60

companion_pid=""
# A companion left behind by a failed case is ended with the script.
trap '[ -z "$companion_pid" ] || kill "$companion_pid" 2>/dev/null || true' EXIT

fail() { echo "saver_e2e $case_name: $*"; exit 1; }
[ -n "${DISPLAY:-}" ] || fail "no X display: run under xvfb-run, or through scripts/test.sh"

# Runs the screensaver; prints its exit code (124: it did not end within the limit).
run_saver() {
    local status=0
    timeout "$limit" wine "$scr" "$@" >/dev/null 2>&1 || status=$?
    echo "$status"
}

# Starts the companion with answer $1 (and "instance" for the instance window), waits until
# its windows exist, runs the screensaver with /s, then ends the companion and checks both.
with_companion() {
    local answer=$1 expected_asked=$2
    shift 2
    coproc COMPANION { exec wine "$companion" "$answer" "$@" 2>/dev/null; }
    companion_pid=$COMPANION_PID
    local line=""
    read -r -t "$limit" line <&"${COMPANION[0]}" || fail "the companion did not start"
    [ "${line%$'\r'}" = ready ] || fail "the companion said \"$line\""

    local status
    status=$(run_saver /s)

    exec {COMPANION[1]}>&- # the companion's input ends: it reports and exits
    read -r -t "$limit" line <&"${COMPANION[0]}" || fail "the companion did not report"
    line=${line%$'\r'}
    wait "$companion_pid" || true
    companion_pid=""
    [ "$status" = 0 ] || fail "Tavistel.scr /s ended with $status"
    [ "$line" = "asked $expected_asked" ] || fail "expected \"asked $expected_asked\", got \"$line\""
}

case "$case_name" in
    instance) with_companion 1 0 instance ;;
    taken-over) with_companion 1 1 ;;
    goes-on)
        # The full-screen run does not exist yet, so the run mode ends right after its checks.
        # Once it does, this case must also see the full-screen window appear and the run keep
        # going until it is closed (a key or mouse event), and only then exit with 0.
        with_companion 0 1
        ;;
    preview-bad)
        status=$(run_saver /p abc)
        [ "$status" = 0 ] || fail "Tavistel.scr /p abc ended with $status"
        ;;
    *) fail "unknown case" ;;
esac
echo "saver_e2e $case_name: ok"
