#!/usr/bin/env bash
# A program of its own (tests/consumer) built against the toolkit as its users build theirs, run
# on the headless backend, where it checks the pixels of the sprite it placed:
#   find_package  CMake against the installed and moved prefix
#   versions      which versions find_package(Tavistel V) accepts: the same major version only
#   dependencies  a system library that cannot be found is named
#   pkg_config    g++ by hand with the pkg-config module of the moved prefix, warnings as errors
#   subproject    the checkout through add_subdirectory, at the compiler's default C++ standard
#                 and without GoogleTest: only the library is built, and the program's own
#                 install and packaging hold nothing of ours
# Usage: consumer.sh WAY CMAKE CXX CONSUMER_DIR PREFIX_OR_CHECKOUT VERSION BUILD_DIR
set -euo pipefail
way=$1
cmake=$2
cxx=$3
consumer=$4
tavistel=$5
version=$6
build=$7
case_name=$way
suite=package_consumer
limit=30
source "$(dirname "$0")/../lib/session.sh"

run_headless() {
    env -u DISPLAY TAVISTEL_BACKEND=headless "$1" >"$work/run.log" 2>&1 ||
        fail "the program failed: $(cat "$work/run.log")"
}
# configure DIR ARGS...: the consumer configured into DIR; its output is in $work/configure.log.
configure() {
    local dir=$1
    shift
    "$cmake" -S "$consumer" -B "$dir" -G Ninja "$@" >"$work/configure.log" 2>&1
}

case "$way" in
find_package)
    rm -rf "$build"
    configure "$build" -DCMAKE_PREFIX_PATH="$tavistel" ||
        fail "configuring failed: $(tail -n 20 "$work/configure.log")"
    grep -q "Tavistel_DIR:PATH=$tavistel/" "$build/CMakeCache.txt" ||
        fail "found another Tavistel: $(grep Tavistel_DIR "$build/CMakeCache.txt")"
    "$cmake" --build "$build" >"$work/build.log" 2>&1 ||
        fail "building failed: $(tail -n 20 "$work/build.log")"
    run_headless "$build/stage_check"
    ;;
versions)
    # The consumer asks for a version: the same major version, no newer than the package.
    IFS=. read -r major minor _ <<<"$version"
    mkdir -p "$work/project"
    for case in "$major.$minor:yes" "$major.0:yes" "$version:yes" "$major.$((minor + 1)):no" \
        "$((major + 1)).0:no" "$((major - 1)).9:no"; do
        wanted=${case%:*}
        cat >"$work/project/CMakeLists.txt" <<PROJECT
cmake_minimum_required(VERSION 3.25)
project(VersionCheck LANGUAGES CXX)
find_package(Tavistel $wanted CONFIG REQUIRED)
PROJECT
        status=yes
        "$cmake" -S "$work/project" -B "$work/build-$wanted" -DCMAKE_PREFIX_PATH="$tavistel" \
            >"$work/configure.log" 2>&1 || status=no
        [ "$status" = "${case#*:}" ] ||
            fail "find_package(Tavistel $wanted) against $version: found $status"
    done
    ;;
dependencies)
    # Each system library the package's configuration looks for, and each X11 library it needs,
    # made unfindable in turn by a find module of the same name that finds nothing.
    config=$(find "$tavistel" -name TavistelConfig.cmake)
    items() { sed -n "s/^foreach(tavistel_$1 IN ITEMS \(.*\))\$/\1/p" "$config"; }
    dependencies=$(items dependency)
    components=$(items component)
    [ -n "$dependencies" ] || fail "the configuration names no system library"
    for missing in $dependencies $components; do
        mkdir -p "$work/missing-$missing"
        if [[ " $dependencies " == *" $missing "* ]]; then
            echo "set(${missing}_FOUND FALSE)" >"$work/missing-$missing/Find$missing.cmake"
            expected="dependency $missing could not be found"
        else
            printf 'include(%s)\nset(X11_%s_FOUND FALSE)\n' '${CMAKE_ROOT}/Modules/FindX11.cmake' \
                "$missing" >"$work/missing-$missing/FindX11.cmake"
            expected="the X11 library $missing, which was not found"
        fi
        if configure "$work/build-$missing" -DCMAKE_PREFIX_PATH="$tavistel" \
            -DCMAKE_MODULE_PATH="$work/missing-$missing"; then
            fail "configured without $missing"
        fi
        grep -q "$expected" "$work/configure.log" ||
            fail "without $missing the message was: $(tail -n 20 "$work/configure.log")"
    done
    ;;
pkg_config)
    need_tools pkg-config
    PKG_CONFIG_PATH=$(dirname "$(find "$tavistel" -name tavistel-toolkit.pc)")
    export PKG_CONFIG_PATH
    [ "$(pkg-config --modversion tavistel-toolkit)" = "$version" ] ||
        fail "pkg-config reports version $(pkg-config --modversion tavistel-toolkit)"
    rm -rf "$build"
    mkdir -p "$build"
    # Strict warnings as errors: the headers are clean for users who build that way.
    # shellcheck disable=SC2046 # the flags are words
    "$cxx" -Wall -Wextra -Wpedantic -Wshadow -Werror "$consumer/stage_check.cpp" \
        -o "$build/stage_check" \
        $(pkg-config --cflags --libs --static tavistel-toolkit) >"$work/build.log" 2>&1 ||
        fail "g++ failed: $(tail -n 20 "$work/build.log")"
    run_headless "$build/stage_check"
    ;;
subproject)
    # A lean build: no optimiser, no debug information, two jobs.
    configure "$build" -DTAVISTEL_CHECKOUT="$tavistel" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
        -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0 ||
        fail "configuring failed: $(tail -n 20 "$work/configure.log")"
    ! grep -q "Found GTest\|GTestConfig" "$work/configure.log" || fail "GoogleTest was looked for"
    "$cmake" --build "$build" --target help >"$work/targets"
    for ours in tavistel spritepack formconv spritedemo tavistel_host tavistel_resources \
        bench_stage; do
        ! grep -q "^$ours:" "$work/targets" || fail "the subproject defines $ours"
    done
    "$cmake" --build "$build" --target stage_check -j 2 >"$work/build.log" 2>&1 ||
        fail "building failed: $(tail -n 20 "$work/build.log")"
    run_headless "$build/stage_check"
    # The program's own install and packaging: only its program.
    "$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
        fail "the program's install failed: $(tail -n 20 "$work/install.log")"
    installed=$(cd "$work/prefix" && find . -type f | sort)
    [ "$installed" = "./bin/stage_check" ] || fail "the program's install holds: $installed"
    [ ! -e "$build/CPackConfig.cmake" ] || fail "the subproject set up packaging"
    ;;
*) fail "no way $way" ;;
esac
echo "$suite $case_name: ok"
