#!/usr/bin/env bash
# The run mode of Tavistel.scr under wine (on the display that DISPLAY names), driven with
# xdotool, with the real registry and a "PASSWORD.CPL" of ours in wine's system directory.
# Usage: runmode_wine.sh CASE SCR SCREEN_CHECK PICTURES PASSWORD_CPL
#   banner          the white screen, the centred background and frame 0's text in the banner;
#                   a mouse move ends the run with exit code 0
#   password-absent, password-0, password-text
#                   "ScreenSaveUsePassword" absent, 0 or a text: a mouse move ends the run
#                   at once, the password library is not asked
#   password-kept   set to 1, the library answering 0: the run goes on after a move and asks
#                   again at a later one; once it answers 1, a move ends it with exit code 0
# Every wait has a time-out.
set -euo pipefail
case_name=$1
scr=$2
screen_check=$3
pictures=$4
password_cpl=$5
limit=60
suite=runmode_wine
source "$(dirname "$0")/../lib/session.sh"
need_display
need_tools xdotool import
system_cpl=""
desktop_key='HKCU\Control Panel\Desktop'
cleanup_more() {
    [ -z "$system_cpl" ] || rm -f "$system_cpl"
    wine reg delete "$desktop_key" /v ScreenSaveUsePassword /f >/dev/null 2>&1 || true
}
screen_shows() {
    saver_running || fail "the screensaver ended before the screen showed $1"
    import -window root -depth 8 "ppm:$work/shot.ppm" 2>/dev/null &&
        wine "$screen_check" same "$(winepath -w "$work/shot.ppm")" \
            "$(winepath -w "$work/$1.ppm")" >"$work/differ.txt" 2>/dev/null
}
times_asked() { [ -f "$work/asked.txt" ] && wc -l <"$work/asked.txt" || echo 0; }

set_password_value() {
    wine reg delete "$desktop_key" /v ScreenSaveUsePassword /f >/dev/null 2>&1 || true
    case "$1" in
        absent) ;;
        text) wine reg add "$desktop_key" /v ScreenSaveUsePassword /t REG_SZ /d 1 /f >/dev/null ;;
        *) wine reg add "$desktop_key" /v ScreenSaveUsePassword /t REG_DWORD /d "$1" /f >/dev/null ;;
    esac
}

# Our PASSWORD.CPL in wine's system directory, answering what $work/answer.txt says.
system_dir=$(winepath -u "$(wine cmd /c echo %SystemRoot% 2>/dev/null | tr -d '\r')\\system32")
system_cpl="$system_dir/PASSWORD.CPL"
cp "$password_cpl" "$system_cpl"
export TAVISTEL_TEST_ANSWER_FILE TAVISTEL_TEST_ASKED_FILE
TAVISTEL_TEST_ANSWER_FILE=$(winepath -w "$work/answer.txt")
TAVISTEL_TEST_ASKED_FILE=$(winepath -w "$work/asked.txt")
echo 1 >"$work/answer.txt"

start_saver() {
    wine "$scr" /s >/dev/null 2>&1 &
    saver_pid=$!
    wait_until xdotool search --name "FindWindow: Tavistel Screensaver" >/dev/null ||
        fail "no full-screen window"
}

case "$case_name" in
    banner)
        set_password_value absent
        wine "$screen_check" expect "$(winepath -w "$pictures")" 1024 768 TEKST01 \
            "$(winepath -w "$work/TEKST01.ppm")" >/dev/null 2>&1 || fail "no expected picture"
        start_saver
        wait_until screen_shows TEKST01 ||
            fail "the screen never showed frame 0: $(cat "$work/differ.txt")"
        move_until saver_ended || fail "mouse moves did not end the run"
        expect_saver_exit_0 "the end of the run"
        ;;
    password-absent | password-0 | password-text)
        set_password_value "${case_name#password-}"
        start_saver
        move_until saver_ended || fail "mouse moves did not end the run"
        expect_saver_exit_0 "the end of the run"
        [ "$(times_asked)" = 0 ] || fail "the password library was asked"
        ;;
    password-kept)
        set_password_value 1
        echo 0 >"$work/answer.txt"
        start_saver
        # The run goes on after a refusal: a later move asks again.
        asked_again() {
            saver_running || fail "the run ended although the password was refused"
            [ "$(times_asked)" -ge 2 ]
        }
        move_until asked_again || fail "the password library was asked $(times_asked) times"
        echo 1 >"$work/answer.txt"
        move_until saver_ended || fail "an accepted password did not end the run"
        expect_saver_exit_0 "the end of the run"
        ;;
    *) fail "unknown case" ;;
esac
echo "runmode_wine $case_name: ok"
