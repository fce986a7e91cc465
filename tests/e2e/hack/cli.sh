#!/usr/bin/env bash
# The Linux program's own command line, without a display: --help and --version answer and end
# with exit code 0 and open no display; what names no window is refused with a message and exit
# code 1 before any display is asked for.
# Usage: cli.sh VERSION TAVISTEL
set -euo pipefail
version=$1
program=$2
case_name=options
suite=cli
limit=30
source "$(dirname "$0")/../lib/session.sh"
unset DISPLAY XSCREENSAVER_WINDOW TAVISTEL_BACKEND

# Runs the program; sets status, and its output in $work/out and $work/err.
run() {
    status=0
    "$program" "$@" >"$work/out" 2>"$work/err" || status=$?
}
expect_status() {
    [ "$status" = "$1" ] || fail "$2 ended with $status: $(cat "$work/err")"
}

for help in --help -h; do
    run "$help"
    expect_status 0 "$help"
    grep -q '^Usage: tavistel' "$work/out" || fail "$help printed no usage"
    grep -q -- '-window-id ID' "$work/out" || fail "$help does not tell of -window-id"
    [ ! -s "$work/err" ] || fail "$help said on standard error: $(cat "$work/err")"
done

run --version
expect_status 0 --version
[ "$(cat "$work/out")" = "tavistel $version" ] || fail "--version printed $(cat "$work/out")"

if [ -w /dev/full ]; then
    status=0
    "$program" --help >/dev/full 2>/dev/null || status=$?
    expect_status 1 "--help onto a full disk"
fi

run -window-id zz
expect_status 1 "-window-id zz"
grep -q 'tavistel: -window-id: "zz" is not a window id' "$work/err" ||
    fail "-window-id zz said: $(cat "$work/err")"

XSCREENSAVER_WINDOW=nowhere run -root
expect_status 1 "-root with XSCREENSAVER_WINDOW=nowhere"
grep -q 'XSCREENSAVER_WINDOW: "nowhere" is not a window id' "$work/err" ||
    fail "-root with a bad XSCREENSAVER_WINDOW said: $(cat "$work/err")"

run -root /s
expect_status 1 "-root /s"

# A good id needs a display to draw on.
run -window-id 0x400001
expect_status 2 "-window-id without a display"
grep -q 'DISPLAY is not set' "$work/err" || fail "without a display it said: $(cat "$work/err")"
echo "cli $case_name: ok"
