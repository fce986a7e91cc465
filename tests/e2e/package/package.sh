#!/usr/bin/env bash
# What `cmake --install` installs and the Debian packages that `cpack -G DEB` makes of it: the
# program where XScreenSaver looks for it, its settings entry and manual page, the tools in bin/
# with theirs, the library for programs (headers, archives, CMake package, pkg-config module),
# each package's copyright and changelog, under the prefix asked for; the README's uninstall
# line takes all of it away again, folders too. The packages are named after the version and
# the architecture, hold exactly the installed files of their component, name their
# dependencies; the program taken out of one runs (headless; its display mode is the hack
# suite's, on the build tree). The packages are left in PACKAGES for the lintian test.
# Both name the build's maintainer setting, as the changelog does.
# Usage: package.sh BUILD_DIR VERSION CMAKE CPACK SCREEN_CHECK PICTURES SOURCE_DIR PACKAGES
#        MAINTAINER
set -euo pipefail
build=$1
version=$2
cmake=$3
cpack=$4
screen_check=$5
pictures=$6
source_dir=$7
packages=$8
maintainer=$9
case_name=deb
suite=package
limit=30
source "$(dirname "$0")/../lib/session.sh"
source "$(dirname "$0")/manifest.sh"
need_tools dpkg-deb dpkg-shlibdeps gzip python3 convert man
keep_manifest "$build"

# The files under a folder, one relative path a line, sorted.
files_under() { (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort); }

"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" ||
    fail "cmake --install failed: $(tail -n 5 "$work/install.log")"
files_under "$work/prefix" >"$work/installed"
cat >"$work/runtime" <<LIST
bin/formconv
bin/spritedemo
bin/spritepack
libexec/xscreensaver/tavistel
share/doc/tavistel/changelog.gz
share/doc/tavistel/copyright
share/man/man1/formconv.1.gz
share/man/man1/spritedemo.1.gz
share/man/man1/spritepack.1.gz
share/man/man6/tavistel.6.gz
share/xscreensaver/config/tavistel.xml
LIST
# The library: its headers are library_install.sh's to check, its HTML reference the
# documentation's tests'; the targets of one build type.
# The archives' folder: lib, or Debian's multiarch lib/<triplet>.
libdir=$(sed -n 's|^\(lib.*\)/pkgconfig/tavistel-toolkit\.pc$|\1|p' "$work/installed")
[ -n "$libdir" ] || fail "no tavistel-toolkit.pc installed"
sed "s|^lib/|$libdir/|" >"$work/expected" <<LIST
lib/cmake/Tavistel/TavistelConfig.cmake
lib/cmake/Tavistel/TavistelConfigVersion.cmake
lib/cmake/Tavistel/TavistelTargets-BUILD_TYPE.cmake
lib/cmake/Tavistel/TavistelTargets.cmake
lib/libtavistel_backend_headless.a
lib/libtavistel_backend_x11.a
lib/libtavistel_backends.a
lib/libtavistel_classes.a
lib/libtavistel_forms.a
lib/libtavistel_graphics.a
lib/libtavistel_seam.a
lib/libtavistel_toolkit.a
lib/pkgconfig/tavistel-toolkit.pc
share/doc/libtavistel-dev/changelog.gz
share/doc/libtavistel-dev/copyright
LIST
diff -u <(sort "$work/expected" "$work/runtime") \
    <(grep -v '^include/\|^share/doc/libtavistel-dev/html/' "$work/installed" |
    sed 's|^\(.*/cmake/Tavistel/TavistelTargets-\)[a-z]*\.cmake$|\1BUILD_TYPE.cmake|') \
    >"$work/differ" || fail "cmake --install put other files: $(cat "$work/differ")"
grep -q '^include/tavistel/toolkit.h$' "$work/installed" || fail "no include/tavistel/toolkit.h"
for page in man1/formconv.1 man1/spritedemo.1 man1/spritepack.1 man6/tavistel.6; do
    gzip -t "$work/prefix/share/man/$page.gz" || fail "the manual page $page is no gzip file"
done
# The tools' pages are made from their --help: each lists every usage line, and man reads them
# without a complaint.
for tool in formconv spritedemo spritepack; do
    page="$work/prefix/share/man/man1/$tool.1.gz"
    LC_ALL=C.UTF-8 MANWIDTH=200 man --warnings -l "$page" 2>"$work/man-warnings" |
        sed 's/\x1b\[[0-9;]*m//g; s/.\x08//g' >"$work/page.txt"
    [ ! -s "$work/man-warnings" ] || fail "man warns about $tool.1: $(cat "$work/man-warnings")"
    "$work/prefix/bin/$tool" --help | sed -n "s/^\(usage:\)\? *\($tool .*\)$/\2/p" >"$work/usage"
    [ -s "$work/usage" ] || fail "$tool --help shows no usage line"
    while read -r line; do
        grep -qF -- "$line" "$work/page.txt" || fail "$tool.1 lacks the usage line: $line"
    done <"$work/usage"
    grep -q "Tavistel $version" "$work/page.txt" || fail "$tool.1 names no version $version"
done
python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' \
    "$work/prefix/share/xscreensaver/config/tavistel.xml" || fail "the settings entry is no XML"

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -n 20 "$work/cpack.log")"
architecture=$(dpkg --print-architecture)
deb="$work/out/tavistel_${version}_$architecture.deb"
dev="$work/out/libtavistel-dev_${version}_$architecture.deb"
for file in "$deb" "$dev"; do
    [ -f "$file" ] || fail "no $(basename "$file"): $(find "$work/out" -name '*.deb')"
done
built=$(find "$work/out" -maxdepth 1 -name '*.deb' | wc -l)
[ "$built" = 2 ] || fail "cpack made $built packages: $(find "$work/out" -name '*.deb')"

# Exactly the installed files of each component, under /usr.
packaged() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort; }
diff -u "$work/runtime" <(packaged "$deb") >"$work/differ" ||
    fail "tavistel holds other files: $(cat "$work/differ")"
diff -u <(grep -vxFf "$work/runtime" "$work/installed") <(packaged "$dev") >"$work/differ" ||
    fail "libtavistel-dev holds other files: $(cat "$work/differ")"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tavistel ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Suggests)" = xscreensaver ] || fail "Suggests: $(field Suggests)"
for library in libc6 libx11-6 libxft2; do
    field Depends | grep -q "$library" || fail "Depends names no $library: $(field Depends)"
done
[ "$(dpkg-deb -f "$dev" Version)" = "$version" ] || fail "libtavistel-dev's Version"
for file in "$deb" "$dev"; do
    [ "$(dpkg-deb -f "$file" Maintainer)" = "$maintainer" ] ||
        fail "$(basename "$file"): Maintainer: $(dpkg-deb -f "$file" Maintainer)"
done
zcat "$work/prefix/share/doc/tavistel/changelog.gz" | grep -qF -- " -- $maintainer  " ||
    fail "the changelog is not signed by $maintainer"
for library in libx11-dev libxext-dev libxft-dev libxrandr-dev libxinerama-dev libpng-dev; do
    dpkg-deb -f "$dev" Depends | grep -q "$library" ||
        fail "libtavistel-dev's Depends names no $library: $(dpkg-deb -f "$dev" Depends)"
done
# The packaged programs are stripped.
dpkg-deb -x "$deb" "$work/stripped"
for program in usr/bin/spritepack usr/libexec/xscreensaver/tavistel; do
    file -b "$work/stripped/$program" | grep -q ', stripped' || fail "$program is not stripped"
done
rm -rf "$packages"
mkdir -p "$packages"
cp "$deb" "$dev" "$packages/"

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

# The README's uninstall line, run as written in a checkout of its own with this install's list.
# It leaves nothing, and no folder, behind.
uninstall=$(sed -n '/^### Uninstalling/,/^##[^#]/p' "$source_dir/README.md" |
    sed -n '/^```sh$/,/^```$/p' | grep -v '^```')
[ -n "$uninstall" ] || fail "the README shows no uninstall line"
mkdir -p "$work/checkout/build/package"
cp "$build/install_manifest.txt" "$work/checkout/build/package/"
(cd "$work/checkout" && bash -euo pipefail -c "$uninstall") >"$work/uninstall.log" 2>&1 ||
    fail "the uninstall line failed: $(cat "$work/uninstall.log")"
[ ! -e "$work/prefix" ] || fail "the uninstall line left: $(find "$work/prefix" | head)"
echo "package $case_name: ok"
