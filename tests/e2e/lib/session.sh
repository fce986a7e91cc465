# What the end-to-end scripts share. A script sets `suite` (its name in messages), `case_name`
# and `limit` (seconds for any one wait), then sources this file, which gives it:
#   $work                a scratch folder, removed on exit
#   saver_pid, other_pid processes the script started (the program under test, another
#                        program), ended on exit; a function `cleanup_more`, when the script
#                        defines one, runs after them
#   fail, need_tools, need_display, wait_until, saver_running, saver_ended,
#   expect_saver_exit_0, expect_saver_ended_by SIGNAL, screen_part_is, expect_screen_part,
#   move_until, start_xvfb [WIDTHxHEIGHT]
# Every wait has a time-out.

work=$(mktemp -d)
saver_pid=""
other_pid=""
xvfb_pid=""
e2e_cleanup() {
    [ -z "$saver_pid" ] || kill "$saver_pid" 2>/dev/null || true
    [ -z "$other_pid" ] || kill "$other_pid" 2>/dev/null || true
    if declare -F cleanup_more >/dev/null; then cleanup_more; fi
    # The server is gone before the next test may take its display number.
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap e2e_cleanup EXIT

fail() {
    echo "$suite $case_name: $*"
    exit 1
}
need_tools() {
    local tool
    for tool in "$@"; do command -v "$tool" >/dev/null || fail "needs $tool"; done
}
need_display() {
    [ -n "${DISPLAY:-}" ] || fail "no X display: run under xvfb-run, or through scripts/test.sh"
}

# Waits until "$@" succeeds, trying every tenth of a second for at most $limit seconds.
wait_until() {
    local deadline=$((SECONDS + limit))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

saver_running() { kill -0 "$saver_pid" 2>/dev/null; }
saver_ended() { ! saver_running; }
# Checks that the program, started in the background, ends by itself with exit code 0; $1 says
# what should have ended it.
expect_saver_exit_0() {
    wait_until saver_ended || fail "the program did not end: $1"
    local status=0
    wait "$saver_pid" || status=$?
    saver_pid=""
    [ "$status" = 0 ] || fail "the program ended with exit code $status: $1"
}
# The program ended by signal $1 (TERM, INT), as a program that does not catch it does.
expect_saver_ended_by() {
    wait_until saver_ended || fail "the program did not end: SIG$1"
    local status=0 expected=$((128 + $(kill -l "$1")))
    wait "$saver_pid" || status=$?
    saver_pid=""
    [ "$status" = "$expected" ] || fail "after SIG$1 the program ended with $status, not $expected"
}

# Moves the mouse by one pixel every half second until "$1" holds, for at most $limit seconds.
# A move may only record where the mouse rests (the first of a run, the first after a refused
# password), so the moves go on until one has the effect looked for.
move_until() {
    local condition=$1 deadline=$((SECONDS + limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        xdotool mousemove_relative 1 0
        for _ in 1 2 3 4 5; do
            "$condition" && return 0
            sleep 0.1
        done
    done
    return 1
}

# True once the screen's WIDTHxHEIGHT+X+Y part equals picture $2; the last difference is kept.
# Where the system blends by its own rounding, a script sets screen_fuzz (ImageMagick's -fuzz;
# "1%" lets each channel be a level off).
screen_part_is() {
    saver_ended && fail "the program ended early: $(cat "$work/stderr" 2>/dev/null)"
    import -window root -crop "$1" +repage -depth 8 "ppm:$work/shot.ppm" 2>/dev/null &&
        compare -metric AE ${screen_fuzz:+-fuzz "$screen_fuzz"} "$work/shot.ppm" "$2" null: \
            2>"$work/differ.txt"
}
# Waits until the screen's part $1 shows picture $2, which $3 names.
expect_screen_part() {
    wait_until screen_part_is "$1" "$2" ||
        fail "the screen at $1 never showed $3 ($(cat "$work/differ.txt") pixels differ)"
}

# A private X server on a free display number, which it writes to a pipe once it listens;
# DISPLAY names it once it takes clients. Its screen is 1024 x 768, or WIDTHxHEIGHT when given.
start_xvfb() {
    need_tools Xvfb xdotool
    mkfifo "$work/display"
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset 3>"$work/display" \
        2>/dev/null &
    xvfb_pid=$!
    local number=""
    read -r -t "$limit" number <"$work/display" || true
    [ -n "$number" ] || fail "Xvfb did not start"
    export DISPLAY=":$number"
    # The server may report its number a moment before it takes clients.
    wait_until xdotool getmouselocation >/dev/null 2>&1 || fail "Xvfb takes no clients"
}
