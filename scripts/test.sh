#!/usr/bin/env bash
# Builds everything (Linux, sanitizers, fuzz targets, 64- and 32-bit Windows) and runs every
# test: the native suite, the same suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# the 64-bit Windows suite under wine (its installer too), short fuzz runs, and the checks of
# both Windows builds and their installers.
# Installs what it needs first. Ends with one line "tests: N passed, N failed".
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

# Wine reports its own errors only: none in a good run, and a start that fails says why.
export WINEPREFIX="${WINEPREFIX:-$PWD/build/wine}" WINEDEBUG=err+all
jobs=$(nproc)
passed=0
failed=0
log=$(mktemp)
xvfb_pid=""
trap 'rm -f "$log"; wineserver -k 2>/dev/null || true; [ -z "$xvfb_pid" ] || kill "$xvfb_pid"' EXIT

step() { printf '\n==> %s\n' "$*"; }

# Adds the counts of a CTest run ("87% tests passed, 2 tests failed out of 16") to the totals.
count_ctest() {
    local line total bad
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1) || true
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
    passed=$((passed + ${total:-0} - ${bad:-0}))
    failed=$((failed + ${bad:-0}))
}

# run_ctest PRESET [COMMAND...]: the preset's tests, CTest started through COMMAND if given.
run_ctest() {
    local preset=$1 status=0
    shift
    # Every test runs once: a test that fails now and then is a fault to find, not to retry.
    "$@" ctest --preset "$preset" -j "$jobs" --timeout 300 2>&1 | tee "$log" || status=$?
    count_ctest
    if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; fi
}

# Adds one pass or failure for a check that is not a CTest run; a failure shows its output.
check() {
    local name=$1
    shift
    if "$@" >"$log" 2>&1; then
        passed=$((passed + 1))
    else
        echo "FAILED: $name"
        tail -n 40 "$log"
        failed=$((failed + 1))
    fi
}

# Starts a private X server for wine's windows and points DISPLAY at it; the server picks a
# free display number and writes it to the pipe.
start_xvfb() {
    local pipe number=""
    pipe=$(mktemp -u)
    mkfifo "$pipe"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$pipe" 2>/dev/null &
    xvfb_pid=$!
    read -r -t 30 number <"$pipe" || true
    rm -f "$pipe"
    [ -n "$number" ] || { echo "Xvfb did not start"; return 1; }
    export DISPLAY=":$number"
    # The server may report its number a moment before it takes clients.
    local tries=0
    until xdotool getmouselocation >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ "$tries" -lt 300 ] || { echo "Xvfb takes no clients"; return 1; }
        sleep 0.1
    done
}

# Warnings are errors in every build.
werror=(-DTAVISTEL_WERROR=ON)

step "Linux build and tests"
# Doxygen's warnings are errors too: an undocumented public member or a broken reference.
cmake --preset linux "${werror[@]}" -DTAVISTEL_DOCS_WERROR=ON
cmake --build --preset linux
run_ctest linux

step "API reference, and the guide's examples against the installed package"
# Doxygen's messages go to a log of their own: a failure shows it.
check "API reference" bash -c 'cmake --build --preset linux --target docs ||
    { cat build/linux/docs/reference/warnings.txt; exit 1; }'
# What libtavistel-dev holds, the reference among it; then every example, built against it and
# run headless for a few virtual seconds, checked for what its page of the guide promises.
installed="$PWD/build/linux-installed"
rm -rf "$installed"
cmake --install build/linux --prefix "$installed" --component Development >/dev/null
check "API reference installed" test -s "$installed/share/doc/libtavistel-dev/html/index.html"
for example in examples/*/; do
    name=$(basename "$example")
    check "example $name" bash tests/examples/check_example.sh "$installed" build/examples "$name"
done

step "Sanitizer build and tests"
cmake --preset sanitize "${werror[@]}"
cmake --build --preset sanitize
run_ctest sanitize

step "Fuzz targets, a fixed number of inputs each"
cmake --preset fuzz "${werror[@]}"
cmake --build --preset fuzz --target fuzzers
# Short runs from the seeds with their dictionaries; scripts/fuzz.sh makes the long ones.
for fuzzer in build/fuzz/fuzz/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    name=$(basename "$fuzzer")
    check "$name" bash scripts/fuzz.sh --no-build --fresh --runs 20000 "$name"
done

step "Windows 64-bit build and tests under wine"
cmake --preset win64 "${werror[@]}"
# Every wine program of this step starts with address randomisation off, which its children
# inherit. Debian's wine has no preloader to keep wine's fixed addresses free, so a randomised
# heap can cover the page where wine maps its shared user data, and about one start in a
# thousand fails before the program runs ("failed to map the shared user data: c0000018").
# Where the system refuses that (some containers do), wine starts as it is.
fixed_addresses=(setarch "$(uname -m)" -R)
"${fixed_addresses[@]}" true 2>/dev/null || fixed_addresses=()
# One wine session on one display for the whole step: its desktop belongs to the first
# program that starts.
wineserver -k 2>/dev/null || true
start_xvfb
[ -d "$WINEPREFIX" ] || "${fixed_addresses[@]}" wine wineboot --init >/dev/null 2>&1 || true
# Without a window manager, wine waits two seconds for one at every hidden window.
"${fixed_addresses[@]}" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
    >/dev/null 2>&1 || true
wineserver -p 2>/dev/null || true
# The build runs nothing under wine: the tests are listed when CTest starts.
cmake --build --preset win64
cmake --build --preset win64 --target installer
run_ctest win64 "${fixed_addresses[@]}"
for check_script in tests/win32/check_*.sh; do
    check "$(basename "$check_script") (win64)" bash "$check_script" build/win64
done

step "Windows 32-bit build and its checks"
cmake --preset win32 "${werror[@]}"
cmake --build --preset win32
cmake --build --preset win32 --target installer
for check_script in tests/win32/check_*.sh; do
    [ -f "$check_script" ] || continue
    check "$(basename "$check_script")" bash "$check_script" build/win32
done

echo
echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
