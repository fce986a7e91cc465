#!/usr/bin/env bash
# Checks a Windows build's Tavistel.scr without running it: the PE format for its machine, that
# it is stripped, the first icon group with its images (32 x 32 in 16 colours first; 16, 20,
# 24, 32, 40, 48 and 64 in 32-bit colour; 256 as PNG), string 1, version information with the build's version
# and a copyright line with its years, the manifest (DPI-aware, asInvoker, the build's version),
# and that it imports nothing but system libraries.
# Usage: check_pe.sh BUILD_DIR (build/win32 expects PE32, build/win64 PE32+)
set -euo pipefail
build=$1
scr=$(find "$build" -name Tavistel.scr -print -quit)
[ -n "$scr" ] || { echo "no Tavistel.scr under $build"; exit 1; }

fail() { echo "check_pe: $scr: $*"; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no version in $build/CMakeCache.txt"

case "$build" in
    *win32*) file "$scr" | grep -q 'PE32 executable (GUI) Intel 80386' || fail "not a 32-bit GUI PE";;
    *win64*) file "$scr" | grep -q 'PE32+ executable (GUI) x86-64' || fail "not a 64-bit GUI PE";;
esac

objdump=$( [[ "$build" == *win32* ]] && echo i686-w64-mingw32-objdump || echo x86_64-w64-mingw32-objdump )
headers=$("$objdump" -p "$scr")
sections=$("$objdump" -h "$scr")
grep -q 'symbols stripped' <<<"$headers" || fail "not stripped: it has a symbol table"
if grep -q ' \.debug' <<<"$sections"; then fail "not stripped: it has debug sections"; fi

resources=$(wrestool -l "$scr")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
first_group=$(grep -- '--type=14' <<<"$resources" | head -n 1)
grep -q -- '--name=1 ' <<<"$first_group" || fail "the first icon group is not group 1"
here=$(dirname "$0")
images=$(python3 "$here/icon_images.py" "$scr") || fail "the icon group: $images"
kinds=$(cut -d ' ' -f 1,2 <<<"$images" | paste -s -d ' ')
[ "$kinds" = "32x32 bmp4 16x16 bmp32 20x20 bmp32 24x24 bmp32 32x32 bmp32 40x40 bmp32 48x48 bmp32 64x64 bmp32 256x256 png" ] ||
    fail "the icon's images are $kinds"
[ "$images" = "$(python3 "$here/icon_images.py" "$here/../../resources/pictures/icon.ico")" ] ||
    fail "the icon's images are not those of resources/pictures/icon.ico"

wrestool -x --raw --type=6 --name=1 "$scr" -o "$tmp/strings.bin"
python3 - "$tmp/strings.bin" <<'PY' || fail "string 1 is not \"Tavistel Screensaver\""
import struct, sys
data = open(sys.argv[1], "rb").read()
pos, strings = 0, []
for _ in range(16):  # a string block holds ids 0..15 as counted UTF-16 strings
    (n,) = struct.unpack_from("<H", data, pos)
    strings.append(data[pos + 2: pos + 2 + 2 * n].decode("utf-16-le"))
    pos += 2 + 2 * n
sys.exit(0 if strings[1] == "Tavistel Screensaver" else 1)
PY

grep -q -- '--type=16' <<<"$resources" || fail "no version information"
wrestool -x --raw --type=16 "$scr" -o "$tmp/version.bin"
strings -e l "$tmp/version.bin" >"$tmp/version.txt"
grep -qx "$version" "$tmp/version.txt" || fail "no version $version in the version information"
grep -qE '^Copyright \(C\) 20[0-9]{2}(-20[0-9]{2})? Vemtra$' "$tmp/version.txt" ||
    fail "no copyright line with its years in the version information"
wrestool -x --raw --type=24 "$scr" -o "$tmp/manifest.xml"
grep -q 'PerMonitorV2' "$tmp/manifest.xml" || fail "manifest does not declare per-monitor DPI awareness"
grep -q '<requestedExecutionLevel level="asInvoker"' "$tmp/manifest.xml" ||
    fail "the manifest does not ask to run as its invoker"
grep -q "<assemblyIdentity [^>]*version=\"$version.0\"" "$tmp/manifest.xml" ||
    fail "the manifest's version is not $version.0"

imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
for dll in $imports; do
    case "$dll" in
        kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|shell32.dll|msvcrt.dll|api-ms-win-*) ;;
        *) fail "imports $dll, which a plain Windows system may not have";;
    esac
done
echo "check_pe: $scr ok"
