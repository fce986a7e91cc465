#!/usr/bin/env bash
# The Linux program under the real XScreenSaver daemon on a private Xvfb: with the program in
# the `programs:` list of its settings, `xscreensaver-command -activate` shows the run mode on
# the screen, -cycle starts it anew, a mouse move ends it, and every instance that XScreenSaver
# started ended by the SIGTERM that XScreenSaver sends it (or, as the screen unblanks, by the
# end of its window), which XScreenSaver's log calls an ordinary end.
# XScreenSaver refuses to run as root: as root this runs it as the user nobody, with a home of
# its own in the scratch folder.
# Usage: xscreensaver.sh TAVISTEL SCREEN_CHECK PICTURES
# Every wait has a time-out.
set -euo pipefail
program=$1
screen_check=$2
pictures=$3
case_name=activate
limit=30
suite=xscreensaver
source "$(dirname "$0")/../lib/session.sh"
need_tools xscreensaver xscreensaver-command import setpriv
start_xvfb

daemon_pid=""
cleanup_more() {
    [ -z "$daemon_pid" ] || kill "$daemon_pid" 2>/dev/null || true
}

# What the daemon and the programs it starts may read and write, whoever they run as.
chmod 755 "$work"
mkdir -p "$work/bin" "$work/home"
cp "$program" "$work/bin/tavistel"
# A sanitizer build reads its list of known leaks from the repository; give it a copy here.
if [[ "${LSAN_OPTIONS:-}" =~ suppressions=([^:]+) ]]; then
    cp "${BASH_REMATCH[1]}" "$work/bin/lsan.supp"
    export LSAN_OPTIONS=${LSAN_OPTIONS/${BASH_REMATCH[1]}/$work/bin/lsan.supp}
fi
# XScreenSaver ends a display mode by sending it SIGTERM and forgets it; this wrapper passes the
# signal on and notes the program's exit code.
cat >"$work/bin/tavistel-noted" <<EOF
#!/bin/sh
"$work/bin/tavistel" "\$@" &
child=\$!
trap 'kill -TERM \$child 2>/dev/null' TERM INT
while :; do
    wait \$child
    status=\$?
    kill -0 \$child 2>/dev/null || break
done
echo "\$child \$status" >>"$work/home/exits"
# Ends as the program did, so that XScreenSaver's log tells of the program's own end.
if [ "\$status" -gt 128 ]; then
    trap - TERM INT
    kill -\$((status - 128)) \$\$
fi
exit "\$status"
EOF
chmod 755 "$work/bin/tavistel" "$work/bin/tavistel-noted"
cat >"$work/home/.xscreensaver" <<EOF
mode: one
selected: 0
lock: False
fade: False
unfade: False
splash: False
pointerHysteresis: 0
nice: 0
programs: $work/bin/tavistel-noted -root \\n
EOF
touch "$work/home/exits"
as_user=()
if [ "$(id -u)" = 0 ]; then
    chown -R nobody:nogroup "$work/home"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
"${as_user[@]}" env HOME="$work/home" xscreensaver --no-splash --verbose \
    --log "$work/home/log.txt" >/dev/null 2>&1 &
daemon_pid=$!
daemon_listens() { xscreensaver-command -time >/dev/null 2>&1; }
wait_until daemon_listens || fail "the XScreenSaver daemon did not start: $(tail -n 5 "$work/home/log.txt")"

xscreensaver-command -activate >/dev/null
# The run mode at the screen's size with a whole text in its banner: a text is held for 3.5 s
# of every 4.1 s, so a look that a slow machine takes late still finds one.
screen_shows_a_text() {
    daemon_listens || fail "the XScreenSaver daemon ended: $(tail -n 5 "$work/home/log.txt")"
    import -window root -depth 8 "ppm:$work/screen.ppm" 2>/dev/null &&
        "$screen_check" which "$pictures" "$work/screen.ppm" >"$work/frame" &&
        [ "$(cat "$work/frame")" != none ]
}
wait_until screen_shows_a_text || fail "the screen never showed the run mode: $(cat "$work/frame")"
# Cycling ends the display mode with SIGTERM and starts it again; XScreenSaver's log tells how
# the first one ended.
xscreensaver-command -cycle >/dev/null
ended_line() { grep 'child pid .*tavistel-noted) exited' "$work/home/log.txt"; }
wait_until ended_line >/dev/null || fail "XScreenSaver's log tells of no end after -cycle"
ended_line | grep -q 'exited normally with SIGTERM' ||
    fail "XScreenSaver's log tells of another end: $(ended_line)"
wait_until screen_shows_a_text ||
    fail "the screen never showed the run mode again: $(cat "$work/frame")"
started=$(grep -c 'forked ".*tavistel-noted' "$work/home/log.txt" || true)
[ "$started" -ge 1 ] || fail "XScreenSaver's log names no start of the program"

# The mouse moves (back and forth, in case XScreenSaver let a move pass) until every instance
# has ended.
nudge=40
all_ended_as_the_mouse_moves() {
    [ "$(wc -l <"$work/home/exits")" -ge "$started" ] && return 0
    xdotool mousemove_relative -- "$nudge" "$nudge"
    nudge=$((-nudge))
    return 1
}
wait_until all_ended_as_the_mouse_moves ||
    fail "the program did not end: $(cat "$work/home/exits")"
# The one that -cycle ended went by the SIGTERM, as XScreenSaver's own display modes do. When
# the screen unblanks, XScreenSaver sends the SIGTERM and takes its window away at about the same
# time: a program that hears of its window's end first ends by itself, with 0, as it should.
ended=0
while read -r pid status; do
    ended=$((ended + 1))
    if [ "$ended" -eq 1 ] || [ "$status" != 0 ]; then
        [ "$status" = 143 ] || fail "the program (pid $pid) ended with $status, not by SIGTERM (143)"
    fi
done <"$work/home/exits"
# The log tells of no abnormal end.
if grep -i 'abnormal' "$work/home/log.txt"; then
    fail "XScreenSaver's log tells of an abnormal end"
fi
echo "xscreensaver $case_name: ok ($started started, all ended by SIGTERM)"
