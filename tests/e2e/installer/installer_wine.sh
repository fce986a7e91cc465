#!/usr/bin/env bash
# The 64-bit installer and its uninstaller under wine64 (on the display that DISPLAY names),
# silent and through their pages, checked in wine's system directory and registry.
# Usage: installer_wine.sh CASE SETUP SCR VERSION SCREEN_CHECK PICTURES PASSWORD_CPL PREVIEW_PANE
#                          FILE_HOLDER
#   current      /S /CURRENT puts Tavistel.scr, byte for byte the built one, into the system
#                directory (not SysWOW64) and the uninstall entry with its values into the 64-bit
#                registry; SCRNSAVE.EXE names the file and ScreenSaveActive is 1. The installed
#                file runs /s (the run-mode check) and /c (the About dialog check). The silent
#                uninstall has, when it returns, left no file, no entry, no SCRNSAVE.EXE and
#                nothing in %TEMP%, and its running uninstaller only to the next restart.
#   other-saver  with another saver current, /S and the silent uninstall leave SCRNSAVE.EXE alone
#   other-case   SCRNSAVE.EXE names our file in capitals: the silent uninstall clears it too
#   elevated     what the installer's and the uninstaller's instances with administrator
#                rights do, started on their own (/ELEVATED): they install and uninstall and
#                report what the user chose, but change no setting of the user (whose settings
#                an administrator's rights may not be): the instance that the user started does
#   reinstall    installed again after the silent uninstall, before a restart: the restart
#                deletes nothing of the new installation, and after its uninstall it deletes
#                the program folder
#   upgrade-running  an older Tavistel.scr runs /p in a pane, as the Screen Saver settings keep
#                it running while they are open: /S ends with 0 and puts the built file in its
#                place; the running copy goes on from the older file, moved aside in the system
#                directory, and ends with its pane; the restart deletes the older file
#   in-use       another program holds an older Tavistel.scr open and lets nobody rename it: /S
#                ends with 2 and changes nothing (the older file, no uninstall entry, no program
#                folder, no file left beside it)
#   interactive  upgrade-running and in-use through the installer's pages, with the keys that a
#                user presses: the upgrade of a running Tavistel.scr ends on the Finish page,
#                with exit code 0 and no message; where the file is held, a message says so
#                before the page that says that the installation was aborted; exit code 2
# Every wait has a time-out.
set -euo pipefail
case_name=$1
setup=$2
scr=$3
version=$4
screen_check=$5
pictures=$6
password_cpl=$7
preview_pane=$8
file_holder=$9
limit=60
suite=installer_wine
e2e=$(cd "$(dirname "$0")/.." && pwd)
source "$e2e/lib/session.sh"
source "$e2e/lib/pane.sh"
need_display
[ -f "$setup" ] || fail "no installer $setup"

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavistel'
wow64_uninstall_key='HKLM\Software\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Tavistel'
desktop_key='HKCU\Control Panel\Desktop'
windows=$(wine cmd /c echo %SystemRoot% 2>/dev/null | tr -d '\r')
installed="$windows\\system32\\Tavistel.scr"
installed_file=$(winepath -u "$installed")
system_dir=$(dirname "$installed_file")
wow64_file=$(winepath -u "$windows\\syswow64\\Tavistel.scr")
program_dir='C:\Program Files\Tavistel'
program_folder=$(winepath -u "$program_dir")
temp_folder=$(winepath -u "$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')")
other_saver="$windows\\system32\\Other.scr"

# Prints "TYPE DATA" of the value $2 under the key $1; fails when there is no such value.
registry_value() {
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '
        $1 == name { $1 = ""; sub(/^ +/, ""); print; found = 1 }
        END { exit !found }'
}
registry_key_exists() { wine reg query "$1" >/dev/null 2>&1; }
expect_value() {
    local found
    found=$(registry_value "$1" "$2") || fail "$1 has no value $2"
    [ "$found" = "$3" ] || fail "$1\\$2 is \"$found\", not \"$3\""
}
expect_no_value() {
    local found
    if found=$(registry_value "$1" "$2"); then fail "$1\\$2 is still \"$found\""; fi
}
set_current_saver() {
    wine reg add "$desktop_key" /v SCRNSAVE.EXE /t REG_SZ /d "$1" /f >/dev/null 2>&1 ||
        fail "SCRNSAVE.EXE could not be set"
}

# The files that the installer makes beside Tavistel.scr (GetTempFileName's nsXXXX.tmp).
spare_files() { find "$system_dir" -maxdepth 1 -iname 'ns*.tmp' -printf '%f\n' | sort; }
# An older Tavistel.scr than the built one in the system directory, kept in $work/older.scr too.
older_saver() {
    { cat "$scr"; printf 'an older build'; } >"$work/older.scr"
    cp "$work/older.scr" "$installed_file"
}

# The older saver running its preview in a pane, as the Screen Saver settings keep it while they
# are open.
older_saver_previewing() {
    older_saver
    start_pane
    wine "$installed" /p "$pane" >/dev/null 2>&1 &
    saver_pid=$!
    echo "no answer" >"$work/child.txt"
    wait_until pane_holds "child 152 112 child visible disabled" ||
        fail "the pane never held the preview: $(cat "$work/child.txt")"
}

# What an earlier run may have left, and what this one leaves, goes.
clear_everything() {
    rm -f "$installed_file" "$wow64_file" "$system_dir"/ns*.tmp
    rm -rf "$program_folder"
    wine reg delete "$uninstall_key" /f >/dev/null 2>&1 || true
    wine reg delete "$desktop_key" /v SCRNSAVE.EXE /f >/dev/null 2>&1 || true
    wine reg delete 'HKLM\System\CurrentControlSet\Control\Session Manager' \
        /v PendingFileRenameOperations /f >/dev/null 2>&1 || true
}
setup_pid=""
cleanup_more() {
    [ -z "$setup_pid" ] || kill "$setup_pid" 2>/dev/null || true
    clear_everything
}
clear_everything

install() {
    local status=0
    timeout "$limit" wine "$setup" /S "$@" >/dev/null 2>&1 || status=$?
    [ "$status" = 0 ] || fail "the installer ended with $status"
}

expect_installed() {
    [ -f "$installed_file" ] || fail "no $installed"
    cmp -s "$installed_file" "$scr" || fail "$installed is not the built Tavistel.scr"
    [ ! -e "$wow64_file" ] || fail "Tavistel.scr went into SysWOW64"
    registry_key_exists "$uninstall_key" || fail "no uninstall entry"
    if registry_key_exists "$wow64_uninstall_key"; then
        fail "the uninstall entry went into WOW6432Node"
    fi
    local uninstaller='C:\Program Files\Tavistel\Uninstall.exe'
    expect_value "$uninstall_key" DisplayName "REG_SZ Tavistel Screensaver"
    expect_value "$uninstall_key" DisplayVersion "REG_SZ $version"
    expect_value "$uninstall_key" Publisher "REG_SZ Vemtra"
    expect_value "$uninstall_key" DisplayIcon "REG_SZ $installed,0"
    expect_value "$uninstall_key" UninstallString "REG_SZ \"$uninstaller\" _?=$program_dir"
    expect_value "$uninstall_key" QuietUninstallString "REG_SZ \"$uninstaller\" /S _?=$program_dir"
    [ -f "$(winepath -u "$uninstaller")" ] || fail "no $uninstaller"
    # The size in KB: the file's, rounded up.
    local size kb
    size=$(registry_value "$uninstall_key" EstimatedSize) || fail "no EstimatedSize"
    kb=$((($(stat -c %s "$scr") + 1023) / 1024))
    [ "$size" = "$(printf 'REG_DWORD 0x%x' "$kb")" ] || fail "EstimatedSize is $size, not $kb KB"
}

# Runs a command line as it stands, from a batch file (which waits for it); its exit code.
run_line() {
    printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$1" >"$work/line.bat"
    local status=0
    timeout "$limit" wine cmd /c "$(winepath -w "$work/line.bat")" >/dev/null 2>&1 || status=$?
    echo "$status"
}

# Runs the uninstaller as the system runs the uninstall entry's QuietUninstallString: the line
# as it stands (from a batch file, which waits for it). When it returns it has finished:
# Tavistel.scr and the entry are gone, %TEMP% holds what it held before, and the program folder is
# gone or holds only the running uninstaller, moved aside to be deleted with the folder at the
# next restart.
uninstall() {
    local quiet
    quiet=$(registry_value "$uninstall_key" QuietUninstallString) || fail "no QuietUninstallString"
    local temp_before status
    temp_before=$(ls -A "$temp_folder")
    status=$(run_line "${quiet#REG_SZ }")
    [ "$status" = 0 ] || fail "the uninstaller ended with $status"
    uninstalled || fail "the uninstaller returned and left $(leftovers)"
    local temp_after
    temp_after=$(ls -A "$temp_folder")
    [ "$temp_after" = "$temp_before" ] ||
        fail "the uninstaller left $(comm -13 <(echo "$temp_before") <(echo "$temp_after")) in %TEMP%"
}
# True when every file of the program folder, and the folder, are to be deleted at the restart.
going_at_restart() {
    local pending file
    pending=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' \
        /v PendingFileRenameOperations 2>/dev/null | tr -d '\r') || return 1
    grep -qiF "\\??\\$program_dir\\\\0" <<<"$pending" || return 1
    for file in "$program_folder"/*; do
        [ -e "$file" ] || continue
        grep -qiF "\\??\\$program_dir\\$(basename "$file")\\0" <<<"$pending" || return 1
    done
}
leftovers() {
    local left=()
    [ ! -e "$installed_file" ] || left+=("$installed")
    [ ! -e "$program_folder" ] || going_at_restart || left+=("the program folder")
    ! registry_key_exists "$uninstall_key" || left+=("the uninstall entry")
    echo "${left[*]:-nothing}"
}
uninstalled() { [ "$(leftovers)" = nothing ]; }
# The installer's windows: its pages' window first, a message box a second of that name.
setup_windows() { xdotool search --name '^Tavistel Screensaver Setup' 2>/dev/null; }
setup_windows_are() { [ "$(setup_windows | wc -l)" = "$1" ]; }
# True while the installer shows its Welcome or its Finish page, where the brand's picture fills
# the left of the window: linen there, its red well above its blue, where other pages are white.
on_picture_page() {
    local window pixel
    window=$(setup_windows | head -n 1)
    [ -n "$window" ] || return 1
    pixel=$(import -window "$window" -crop 1x1+60+40 +repage -depth 8 txt:- 2>/dev/null |
        sed -n 's/^0,0: *(\([0-9]*\),[0-9]*,\([0-9]*\).*/\1 \2/p')
    [ -n "$pixel" ] && [ $((${pixel% *} - ${pixel#* })) -gt 12 ]
}
not_on_picture_page() { ! on_picture_page; }
# Starts the installer with its pages, waits for the Welcome page, and goes on to install.
install_by_hand() {
    wine "$setup" >/dev/null 2>&1 &
    setup_pid=$!
    wait_until on_picture_page || fail "the installer showed no Welcome page"
    local window
    window=$(setup_windows | head -n 1)
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    xdotool key Return # Next, to the components
    wait_until not_on_picture_page || fail "the installer stayed on its Welcome page"
    xdotool key Return # Install
}
# Waits until the installer has ended, and sets status to its exit code.
setup_ended() { ! kill -0 "$setup_pid" 2>/dev/null; }
wait_for_setup() {
    wait_until setup_ended || fail "the installer did not end"
    status=0
    wait "$setup_pid" || status=$?
    setup_pid=""
}

# What a restart of Windows does with files: wineboot carries out the deletions and renames that
# were left for it.
restart_windows() { wine wineboot --restart >/dev/null 2>&1 || fail "wineboot --restart failed"; }

case "$case_name" in
    current)
        install /CURRENT
        expect_installed
        expect_value "$desktop_key" SCRNSAVE.EXE "REG_SZ $installed"
        expect_value "$desktop_key" ScreenSaveActive "REG_SZ 1"
        bash "$e2e/runmode/runmode_wine.sh" banner "$installed" "$screen_check" "$pictures" \
            "$password_cpl" >"$work/runmode.txt" 2>&1 ||
            fail "the installed Tavistel.scr /s: $(cat "$work/runmode.txt")"
        bash "$e2e/about/about_wine.sh" configure "$installed" "$preview_pane" "$pictures" \
            >"$work/about.txt" 2>&1 ||
            fail "the installed Tavistel.scr /c: $(cat "$work/about.txt")"
        uninstall
        expect_no_value "$desktop_key" SCRNSAVE.EXE
        ;;
    other-saver)
        set_current_saver "$other_saver"
        install
        expect_installed
        expect_value "$desktop_key" SCRNSAVE.EXE "REG_SZ $other_saver"
        uninstall
        expect_value "$desktop_key" SCRNSAVE.EXE "REG_SZ $other_saver"
        ;;
    other-case)
        install
        set_current_saver "${installed^^}"
        uninstall
        expect_no_value "$desktop_key" SCRNSAVE.EXE
        ;;
    elevated)
        set_current_saver "$other_saver"
        mkdir "$work/reports"
        status=0
        timeout "$limit" wine "$setup" /S /CURRENT "/ELEVATED=$(winepath -w "$work/reports")" \
            >/dev/null 2>&1 || status=$?
        [ "$status" = 0 ] || fail "the installer's instance ended with $status"
        expect_installed
        expect_value "$desktop_key" SCRNSAVE.EXE "REG_SZ $other_saver"
        [ "$(ls "$work/reports" | paste -s -d ' ')" = "current installed" ] ||
            fail "the installer's instance reported \"$(ls "$work/reports")\""
        set_current_saver "$installed"
        status=$(run_line "\"$program_dir\\Uninstall.exe\" /S /ELEVATED _?=$program_dir")
        [ "$status" = 0 ] || fail "the uninstaller's instance ended with $status"
        uninstalled || fail "the uninstaller's instance left $(leftovers)"
        expect_value "$desktop_key" SCRNSAVE.EXE "REG_SZ $installed"
        ;;
    reinstall)
        install
        uninstall
        install
        restart_windows
        expect_installed
        uninstall
        restart_windows
        [ ! -e "$program_folder" ] || fail "the program folder outlived the restart"
        ;;
    upgrade-running)
        older_saver_previewing
        before=$(spare_files)
        install
        expect_installed
        saver_running || fail "the running preview ended with the upgrade"
        moved=$(comm -13 <(echo "$before") <(spare_files))
        [ -n "$moved" ] && [ "$(wc -l <<<"$moved")" = 1 ] ||
            fail "not one file moved aside but \"$moved\""
        cmp -s "$system_dir/$moved" "$work/older.scr" || fail "$moved is not the older file"
        end_pane gone
        expect_saver_exit_0 "its pane went"
        restart_windows
        [ ! -e "$system_dir/$moved" ] || fail "$moved outlived the restart"
        expect_installed
        uninstall
        ;;
    interactive)
        need_tools xdotool import
        older_saver_previewing
        install_by_hand
        wait_until on_picture_page || fail "the installer never reached its Finish page"
        setup_windows_are 1 || fail "the installer showed a message while it upgraded"
        xdotool key Return # Finish
        wait_for_setup
        [ "$status" = 0 ] || fail "the installer ended with $status"
        expect_installed
        saver_running || fail "the running preview ended with the upgrade"
        end_pane gone
        expect_saver_exit_0 "its pane went"
        uninstall

        older_saver
        coproc HOLDER { exec wine "$file_holder" "$installed" 2>/dev/null; }
        other_pid=$HOLDER_PID
        line=""
        read -r -t "$limit" line <&"${HOLDER[0]}" || fail "the file holder did not start"
        install_by_hand
        wait_until setup_windows_are 2 || fail "the installer did not say that it could not install"
        xdotool key Return # OK, to the page that says that the installation was aborted
        wait_until setup_windows_are 1 || fail "the message stayed"
        xdotool key Return # Cancel, which closes it
        wait_for_setup
        [ "$status" = 2 ] || fail "the installer ended with $status, not 2"
        cmp -s "$installed_file" "$work/older.scr" || fail "$installed changed"
        [ "$(leftovers)" = "$installed" ] || fail "the installer left $(leftovers)"
        exec {HOLDER[1]}>&-
        wait "$other_pid" || true
        other_pid=""
        ;;
    in-use)
        older_saver
        coproc HOLDER { exec wine "$file_holder" "$installed" 2>/dev/null; }
        other_pid=$HOLDER_PID
        line=""
        read -r -t "$limit" line <&"${HOLDER[0]}" || fail "the file holder did not start"
        [ "${line%$'\r'}" = held ] || fail "the file holder said \"$line\""
        before=$(spare_files)
        status=0
        timeout "$limit" wine "$setup" /S >/dev/null 2>&1 || status=$?
        [ "$status" = 2 ] || fail "the installer ended with $status, not 2"
        cmp -s "$installed_file" "$work/older.scr" || fail "$installed changed"
        [ "$(leftovers)" = "$installed" ] || fail "the installer left $(leftovers)"
        [ "$(spare_files)" = "$before" ] || fail "the installer left files beside $installed"
        exec {HOLDER[1]}>&-
        wait "$other_pid" || true
        other_pid=""
        ;;
    *) fail "unknown case" ;;
esac
echo "installer_wine $case_name: ok"
