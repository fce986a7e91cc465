#!/usr/bin/env bash
# The Development component as `cmake --install --strip` puts it under a prefix, then moved: the
# public headers (none of the X11 or Win32 backends' own), the static libraries without their
# debug information, the CMake package and the pkg-config module, with no path of the build or
# the checkout inside.
# Usage: library_install.sh CMAKE BUILD_DIR SOURCE_DIR PREFIX (PREFIX/moved is the result)
set -euo pipefail
cmake=$1
build=$2
source_dir=$3
prefix=$4
case_name=library_install
suite=package
limit=30
source "$(dirname "$0")/../lib/session.sh"
source "$(dirname "$0")/manifest.sh"
keep_manifest "$build"

rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix/staged" --component Development --strip \
    >"$work/install.log" ||
    fail "cmake --install failed: $(tail -n 5 "$work/install.log")"
mv "$prefix/staged" "$prefix/moved"
moved=$prefix/moved
cd "$moved"

[ -f include/tavistel/toolkit.h ] || fail "no include/tavistel/toolkit.h"
for header in include/tavistel/toolkit/Spritbox.h include/tavistel/backends/Select.h \
    include/tavistel/backends/headless/HeadlessBackend.h include/tavistel/platform/seam/Backend.h; do
    [ -f "$header" ] || fail "no $header"
done
[ ! -e include/tavistel/backends/x11 ] || fail "the X11 backend's own headers are installed"
[ ! -e include/tavistel/backends/win32 ] || fail "the Win32 backend's own headers are installed"
others=$(find include -type f ! -name '*.h')
[ -z "$others" ] || fail "other files than headers under include/: $others"
# Every header that source_dir holds for programs is there, and nothing else.
(cd "$source_dir/src" && find tavistel -name '*.h' ! -path '*/backends/x11/*' \
    ! -path '*/backends/win32/*' | sort) >"$work/expected"
(cd include && find tavistel -type f | sort) >"$work/installed"
diff -u "$work/expected" "$work/installed" >"$work/differ" ||
    fail "the installed headers differ: $(cat "$work/differ")"

# The archives' folder: lib, or Debian's multiarch lib/<triplet>.
libdir=$(dirname "$(find lib -name tavistel-toolkit.pc)")
libdir=${libdir%/pkgconfig}
for file in cmake/Tavistel/TavistelConfig.cmake cmake/Tavistel/TavistelConfigVersion.cmake \
    cmake/Tavistel/TavistelTargets.cmake pkgconfig/tavistel-toolkit.pc \
    libtavistel_toolkit.a libtavistel_classes.a; do
    file=$libdir/$file
    [ -f "$file" ] || fail "no $file"
done
# Relocatable: no text names where it was built or installed (the archives' debug information
# may).
for place in "$build" "$source_dir" "$prefix/staged"; do
    found=$(grep -rlIF "$place" lib include || true)
    [ -z "$found" ] || fail "these name $place: $found"
done
debug=$(readelf -S "$libdir/libtavistel_toolkit.a" | grep -c '\.debug_' || true)
[ "$debug" = 0 ] || fail "the stripped archive keeps $debug debug sections"
echo "package $case_name: ok"
