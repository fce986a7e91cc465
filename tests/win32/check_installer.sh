#!/usr/bin/env bash
# Checks a Windows build's installer without running it: named after the build's version and
# machine; a Unicode NSIS installer, itself a program for that machine; the program's icon and
# version information with a copyright line; and inside it this build's Tavistel.scr and the
# pictures of its pages (resources/pictures/installer-*.bmp), byte for byte.
# Usage: check_installer.sh BUILD_DIR (build/win32 or build/win64, its target installer made)
set -euo pipefail
build=$1
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
case "$build" in
    *win32*) arch=x86 machine='PE32 executable (GUI) Intel 80386' nsis='NSIS-3 Unicode' ;;
    *win64*) arch=x64 machine='PE32+ executable (GUI) x86-64' nsis='NSIS-3 Unicode 64-bit' ;;
    *) echo "check_installer: $build is neither a win32 nor a win64 build"; exit 1 ;;
esac
setup=$build/Tavistel-$version-setup-$arch.exe

fail() { echo "check_installer: $setup: $*"; exit 1; }
[ -n "$version" ] || fail "no version in $build/CMakeCache.txt"
[ -f "$setup" ] || fail "missing: make it with the target installer"
file "$setup" | grep -q "$machine" || fail "not a $arch program: $(file -b "$setup")"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
7zz l "$setup" >"$tmp/listing" 2>&1 || fail "7-Zip cannot read it: $(tail -n 3 "$tmp/listing")"
grep -qx "SubType = $nsis" "$tmp/listing" || fail "not a $nsis installer"
7zz x -o"$tmp/payload" "$setup" >/dev/null || fail "7-Zip cannot unpack it"
carried=$(find "$tmp/payload" -name Tavistel.scr -print -quit)
[ -n "$carried" ] || fail "no Tavistel.scr inside"
cmp -s "$carried" "$build/host/Tavistel.scr" || fail "its Tavistel.scr is not this build's"

here=$(dirname "$0")
pictures=$here/../../resources/pictures
for page in wizard:installer-welcome header:installer-header; do
    cmp -s "$tmp/payload/\$PLUGINSDIR/modern-${page%%:*}.bmp" "$pictures/${page#*:}.bmp" ||
        fail "its ${page%%:*} picture is not resources/pictures/${page#*:}.bmp"
done
icon=$pictures/icon.ico
[ "$(python3 "$here/icon_images.py" "$setup")" = "$(python3 "$here/icon_images.py" "$icon")" ] ||
    fail "its icon is not resources/pictures/icon.ico"
wrestool -x --raw --type=16 "$setup" -o "$tmp/version.bin"
strings -e l "$tmp/version.bin" >"$tmp/version.txt"
grep -qx "$version" "$tmp/version.txt" || fail "no version $version in it"
grep -qE '^Copyright \(C\) 20[0-9]{2}(-20[0-9]{2})? Vemtra$' "$tmp/version.txt" ||
    fail "no copyright line with its years in it"
echo "check_installer: $setup ok"
