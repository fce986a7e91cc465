#!/usr/bin/env bash
# The Linux program's own command line, without a display: --help and --version answer and end
# with exit code 0 and open no display; a usage error (an unknown option, an id that names no
# window) is refused with a message that names it and --help, and exit code 2, before any
# display is asked for.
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

for help in --help -h -help; do
    run "$help"
    expect_status 0 "$help"
    grep -q '^Usage: tavistel' "$work/out" || fail "$help printed no usage"
    grep -q -- '-window-id ID' "$work/out" || fail "$help does not tell of -window-id"
    [ ! -s "$work/err" ] || fail "$help said on standard error: $(cat "$work/err")"
done

for asked in --version -version; do
    run "$asked"
    expect_status 0 "$asked"
    [ "$(cat "$work/out")" = "tavistel $version" ] || fail "$asked printed $(cat "$work/out")"
done

if [ -w /dev/full ]; then
    status=0
    "$program" --help >/dev/full 2>/dev/null || status=$?
    expect_status 1 "--help onto a full disk"
fi

# Each: the arguments, then what the message says.
while IFS='|' read -r words says; do
    read -r -a args <<<"$words"
    run "${args[@]}"
    expect_status 2 "$words"
    [ ! -s "$work/out" ] || fail "$words printed: $(cat "$work/out")"
    grep -q '^tavistel: ' "$work/err" && grep -qF -- "$says" "$work/err" ||
        fail "$words said: $(cat "$work/err")"
    grep -qF -- "--help" "$work/err" || fail "$words did not point at --help: $(cat "$work/err")"
done <<'CASES'
--bogus|unknown option "--bogus"
-root -bogus|unknown option "-bogus"
-window|give -root or -window-id ID
-install -fps|give -root or -window-id ID
-window-id zz|-window-id: "zz" is not a window id
-root /s|"/s" is not an option
/s -root|"-root" does not go with /s
-root -delay|-delay needs a number
CASES

XSCREENSAVER_WINDOW=nowhere run -root
expect_status 2 "-root with XSCREENSAVER_WINDOW=nowhere"
grep -q 'XSCREENSAVER_WINDOW: "nowhere" is not a window id' "$work/err" ||
    fail "-root with a bad XSCREENSAVER_WINDOW said: $(cat "$work/err")"

# A good id needs a display to draw on.
run -window-id 0x400001 -window -install -visual default -delay 20000 -mono -fps
expect_status 2 "-window-id and XScreenSaver's other options without a display"
grep -q 'DISPLAY is not set' "$work/err" || fail "without a display it said: $(cat "$work/err")"
echo "cli $case_name: ok"
