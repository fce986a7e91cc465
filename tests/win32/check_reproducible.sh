#!/usr/bin/env bash
# Checks that a Windows build gives the same bytes when it is made again: links Tavistel.scr
# again from the same objects with the build's own link command, makes the installer again from
# that new file (which has a new time) with the build's own makensis command, and compares both
# with the build's files. What a compiler or linker took from the moment (a time stamp in the PE
# header, a file's time in the installer) shows here.
# Usage: check_reproducible.sh BUILD_DIR (build/win32 or build/win64, its target installer made)
set -euo pipefail
build=$(cd "$1" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
case "$build" in
    *win32*) arch=x86 ;;
    *win64*) arch=x64 ;;
    *) echo "check_reproducible: $build is neither a win32 nor a win64 build"; exit 1 ;;
esac
fail() { echo "check_reproducible: $build: $*"; exit 1; }
if grep -q '^TAVISTEL_SIGN_PKCS12:FILEPATH=.' "$build/CMakeCache.txt"; then
    fail "a signed build: its signatures carry the time they were made; check an unsigned one"
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The link command: one step of ninja's "a && b && c".
link=$(ninja -C "$build" -t commands host/Tavistel.scr | tail -n 1 | sed 's/ && /\n/g' |
    grep -- ' -o [^ ]*Tavistel\.scr') || fail "no link command for Tavistel.scr"
link=$(sed -E "s# -o [^ ]*Tavistel\.scr # -o $tmp/Tavistel.scr #;
               s#--out-implib,[^ ]+#--out-implib,$tmp/libTavistel.dll.a#" <<<"$link")
(cd "$build" && bash -c "$link") >"$tmp/link.txt" 2>&1 || fail "link: $(tail -n 5 "$tmp/link.txt")"
cmp "$build/host/Tavistel.scr" "$tmp/Tavistel.scr" ||
    fail "Tavistel.scr linked again differs from the build's"

setup=Tavistel-$version-setup-$arch.exe
command=$(ninja -C "$build" -t commands installer | tail -n 1)
grep -q -- '-DSAVER=' <<<"$command" || fail "no makensis command in the target installer"
command=$(sed -E "s#-DSAVER=[^ ]+#-DSAVER=$tmp/Tavistel.scr#; s#-DOUTFILE=[^ ]+#-DOUTFILE=$tmp/$setup#" \
    <<<"$command")
bash -c "$command" >"$tmp/makensis.txt" 2>&1 || fail "makensis: $(tail -n 5 "$tmp/makensis.txt")"
cmp "$build/$setup" "$tmp/$setup" || fail "$setup made again differs from the build's"
echo "check_reproducible: $build ok"
