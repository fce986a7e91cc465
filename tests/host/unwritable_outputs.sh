#!/usr/bin/env bash
# The program on the headless backend: files that it was asked to write and could not are
# reported on standard error, each under its variable, and the program ends with exit code 4;
# when they can be written it ends with 0.
# Usage: unwritable_outputs.sh TAVISTEL
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "unwritable_outputs: $*"
    cat "$work/stderr" 2>/dev/null || true
    exit 1
}
# Runs the test window for half a virtual second with the files named; prints the exit code.
run() {
    local status=0
    TAVISTEL_BACKEND=headless TAVISTEL_HEADLESS_END_AFTER=500 TAVISTEL_HEADLESS_CALLS="$1" \
        TAVISTEL_HEADLESS_SCREENSHOT="$2" TAVISTEL_HEADLESS_RECORD="$3" \
        "$program" /q 2>"$work/stderr" || status=$?
    echo "$status"
}

missing="$work/no such folder"
status=$(run "$missing/calls.txt" /dev/full "$missing/run.gif")
[ "$status" = 4 ] || fail "exit code $status where files could not be written"
for line in "TAVISTEL_HEADLESS_CALLS: cannot write $missing/calls.txt" \
    "TAVISTEL_HEADLESS_SCREENSHOT: cannot write /dev/full" \
    "TAVISTEL_HEADLESS_RECORD: cannot write $missing/run.gif"; do
    grep -qxF "tavistel: $line" "$work/stderr" || fail "no line \"tavistel: $line\""
done

status=$(run "$work/calls.txt" "$work/screen.ppm" "$work/run.gif")
[ "$status" = 0 ] || fail "exit code $status where every file could be written"
for file in calls.txt screen.ppm run.gif; do
    [ -s "$work/$file" ] || fail "$file was not written"
done
echo "unwritable_outputs: ok"
