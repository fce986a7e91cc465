#!/usr/bin/env bash
# What `cmake --install` installs and the Debian package that `cpack -G DEB` makes of it: the
# program where XScreenSaver looks for it, its settings entry and manual page, the tools in bin/,
# under the prefix asked for; the package is named after the version and the architecture,
# holds exactly the installed files, names its libraries and suggests XScreenSaver; the program
# taken out of it runs (headless; its display mode is the hack suite's, on the build tree).
# Usage: package.sh BUILD_DIR VERSION CMAKE CPACK SCREEN_CHECK PICTURES
set -euo pipefail
build=$1
version=$2
cmake=$3
cpack=$4
screen_check=$5
pictures=$6
case_name=deb
suite=package
limit=30
source "$(dirname "$0")/../lib/session.sh"
need_tools dpkg-deb dpkg-shlibdeps gzip python3 convert

# The files under a folder, one relative path a line, sorted.
files_under() { (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort); }

"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" ||
    fail "cmake --install failed: $(tail -n 5 "$work/install.log")"
files_under "$work/prefix" >"$work/installed"
cat >"$work/expected" <<LIST
bin/formconv
bin/spritedemo
bin/spritepack
libexec/xscreensaver/tavistel
share/man/man6/tavistel.6.gz
share/xscreensaver/config/tavistel.xml
LIST
diff -u "$work/expected" "$work/installed" >"$work/differ" ||
    fail "cmake --install put other files: $(cat "$work/differ")"
gzip -t "$work/prefix/share/man/man6/tavistel.6.gz" || fail "the manual page is no gzip file"
python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' \
    "$work/prefix/share/xscreensaver/config/tavistel.xml" || fail "the settings entry is no XML"

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -n 20 "$work/cpack.log")"
deb="$work/out/tavistel_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(find "$work/out" -name '*.deb')"

# Exactly the installed files, under /usr.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort >"$work/packaged"
diff -u "$work/installed" "$work/packaged" >"$work/differ" ||
    fail "the package holds other files: $(cat "$work/differ")"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tavistel ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Suggests)" = xscreensaver ] || fail "Suggests: $(field Suggests)"
for library in libc6 libx11-6 libxft2; do
    field Depends | grep -q "$library" || fail "Depends names no $library: $(field Depends)"
done

# The program as the package gives it, run without a display.
dpkg-deb -x "$deb" "$work/root"
packaged="$work/root/usr/libexec/xscreensaver/tavistel"
[ "$("$packaged" --version)" = "tavistel $version" ] || fail "the packaged --version"
# One picture a second of virtual time: the second shows the first text, dissolved in whole.
env -u DISPLAY TAVISTEL_BACKEND=headless TAVISTEL_HEADLESS_END_AFTER=1500 \
    TAVISTEL_HEADLESS_RECORD="$work/run.png" TAVISTEL_HEADLESS_RECORD_FPS=1 \
    "$packaged" /s 2>"$work/stderr" ||
    fail "the packaged program did not run headless: $(cat "$work/stderr")"
convert "$work/run-00001.png" -depth 8 "ppm:$work/shot.ppm"
"$screen_check" expect "$pictures" 1024 768 TEKST01 "$work/first.ppm"
"$screen_check" same "$work/shot.ppm" "$work/first.ppm" >"$work/differ" ||
    fail "the packaged program showed something else: $(cat "$work/differ")"
echo "package $case_name: ok"
