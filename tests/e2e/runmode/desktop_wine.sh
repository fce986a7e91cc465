#!/usr/bin/env bash
# The run mode of Tavistel.scr under wine on a desktop of its own: an X server of its own and a
# wine prefix of its own (PREFIX, made at the first run and kept), so that the wine session of
# the other Windows tests keeps its one 1024 x 768 monitor at 96 dpi. Driven with xdotool.
# Usage: desktop_wine.sh CASE SCR SCREEN_CHECK PICTURES PREFIX
#   monitors  a 1824 x 768 screen split by xrandr into a 1024 x 768 primary and an 800 x 600
#             monitor to its right. Wine's RandR path reports one monitor of the whole screen
#             (it counts outputs, and Xvfb has one); its Xinerama path reports both, so wine is
#             told not to use RandR. The picture and frame 0 on the primary, the rest white; a
#             mouse move on the other monitor ends the run with exit code 0
#   dpi       LogPixels 192 on a 2048 x 1536 screen: the 1024 x 768 screen with every pixel
#             doubled; a mouse move ends the run with exit code 0
#   dpi-144   LogPixels 144 on a 1920 x 1200 screen: the 1280 x 800 screen stretched smoothly
#             by 1.5
# Every wait has a time-out.
set -euo pipefail
case_name=$1
scr=$2
screen_check=$3
pictures=$4
export WINEPREFIX=$5 WINEDEBUG=-all
limit=60
suite=desktop_wine
source "$(dirname "$0")/../lib/session.sh"
need_tools wine wineserver xdotool import
x11_driver='HKCU\Software\Wine\X11 Driver'
desktop_key='HKCU\Control Panel\Desktop'
cleanup_more() { wineserver -k 2>/dev/null || true; }

case "$case_name" in
    monitors) screen_size=1824x768 primary="1024 768" scale=1 ;;
    dpi) screen_size=2048x1536 primary="2048 1536" scale=2 ;;
    dpi-144) screen_size=1920x1200 primary="1920 1200" scale=1.5 ;;
    *) fail "unknown case" ;;
esac
# A wine session belongs to the display it started on: none may be left from another run.
wineserver -k 2>/dev/null || true
start_xvfb "$screen_size"
if [ "$case_name" = monitors ]; then
    need_tools xrandr
    # The screen's one output goes to the primary; the other monitor has none.
    xrandr --setmonitor '*primary' 1024/271x768/203+0+0 screen >/dev/null
    xrandr --setmonitor other 800/211x600/158+1024+0 none >/dev/null
fi
[ -d "$WINEPREFIX" ] || wine wineboot --init >/dev/null 2>&1 || true
# Without a window manager, wine waits two seconds for one at every hidden window.
wine reg add "$x11_driver" /v Managed /d N /f >/dev/null 2>&1 || fail "no wine registry"
if [ "$case_name" = monitors ]; then
    wine reg add "$x11_driver" /v UseXRandR /d N /f >/dev/null 2>&1
    wine reg delete "$desktop_key" /v LogPixels /f >/dev/null 2>&1 || true
else
    wine reg delete "$x11_driver" /v UseXRandR /f >/dev/null 2>&1 || true
    wine reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$(awk "BEGIN { print $scale * 96 }")" \
        /f >/dev/null 2>&1
fi
# The session reads the monitors and the density when it starts: a fresh one.
wineserver -k 2>/dev/null || true

# shellcheck disable=SC2086 # the primary's width and height
wine "$screen_check" expect "$(winepath -w "$pictures")" $primary TEKST01 \
    "$(winepath -w "$work/TEKST01.ppm")" "$scale" "$screen_size+0+0" >/dev/null 2>&1 ||
    fail "no expected picture"
screen_shows() {
    saver_running || fail "the screensaver ended before the screen showed $1"
    import -window root -depth 8 "ppm:$work/shot.ppm" 2>/dev/null &&
        wine "$screen_check" same "$(winepath -w "$work/shot.ppm")" \
            "$(winepath -w "$work/$1.ppm")" >"$work/differ.txt" 2>/dev/null
}
wine "$scr" /s >/dev/null 2>&1 &
saver_pid=$!
wait_until xdotool search --name "FindWindow: Tavistel Screensaver" >/dev/null ||
    fail "no full-screen window"
wait_until screen_shows TEKST01 || fail "the screen never showed frame 0: $(cat "$work/differ.txt")"
# On the monitor that is not the primary where there is one.
xdotool mousemove 1400 300
move_until saver_ended || fail "mouse moves did not end the run"
expect_saver_exit_0 "mouse moves"
echo "desktop_wine $case_name: ok"
