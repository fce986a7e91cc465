#!/usr/bin/env bash
# Runs the libFuzzer targets, each with its seed corpus (fuzz/corpus/NAME) and its dictionary
# (fuzz/dict/NAME.dict, when there is one), one after the other, and reports per target the
# runs, the executions a second and the coverage. scripts/test.sh calls it for CI's short
# runs; by hand it makes the long ones:
#
#   scripts/fuzz.sh [--runs N | --seconds S] [--fresh] [--no-build] [TARGET...]
#
#   --runs N      N inputs a target
#   --seconds S   S seconds a target (the default: 300)
#   --fresh       start from the seeds alone, with a fixed random seed (what CI does);
#                 otherwise a target also starts from what its earlier runs kept in
#                 build/fuzz/found/NAME
#   --no-build    use the fuzz preset's build as it is
#   TARGET        bmp, fuzz_bmp, ... (default: every target)
#
# A crash, a leak or a slow input stops that target and is kept as
# build/fuzz/artifacts/NAME-crash-... ; the script then ends with exit status 1.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=""
seconds=300
fresh=false
build=true
targets=()
while (($#)); do
    case $1 in
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; runs=""; shift 2 ;;
    --fresh) fresh=true; shift ;;
    --no-build) build=false; shift ;;
    -h | --help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("fuzz_${1#fuzz_}"); shift ;;
    esac
done

if $build; then
    cmake --preset fuzz -DTAVISTEL_WERROR=ON >/dev/null
    cmake --build --preset fuzz --target fuzzers
fi
if ((${#targets[@]} == 0)); then
    for fuzzer in build/fuzz/fuzz/fuzz_*; do
        [ -x "$fuzzer" ] && targets+=("$(basename "$fuzzer")")
    done
fi

mkdir -p build/fuzz/artifacts build/fuzz/found
summary=$(mktemp)
status=0
trap 'rm -f "$summary"' EXIT
printf '%-22s %10s %8s %8s %7s %7s %6s\n' target runs seconds exec/s cov ft corpus >"$summary"

for name in "${targets[@]}"; do
    fuzzer=build/fuzz/fuzz/$name
    [ -x "$fuzzer" ] || { echo "fuzz.sh: no target $name" >&2; exit 2; }
    short=${name#fuzz_}
    work=$(mktemp -d)
    cp -r "fuzz/corpus/$short/." "$work/" 2>/dev/null || true
    options=(-max_len=65536 -timeout=60 -print_final_stats=1
             "-artifact_prefix=build/fuzz/artifacts/$short-")
    [ -f "fuzz/dict/$short.dict" ] && options+=("-dict=fuzz/dict/$short.dict")
    if [ -n "$runs" ]; then options+=("-runs=$runs"); else options+=("-max_total_time=$seconds"); fi
    if $fresh; then
        options+=(-seed=1)
    else
        mkdir -p "build/fuzz/found/$short"
        cp -r "build/fuzz/found/$short/." "$work/" 2>/dev/null || true
    fi
    log=build/fuzz/$short.log
    if [ -n "$runs" ]; then echo "==> $name: $runs runs"; else echo "==> $name: $seconds s"; fi
    if "$fuzzer" "${options[@]}" "$work" >"$log" 2>&1; then
        result=clean
    else
        result=FAILED
        status=1
        tail -n 30 "$log"
    fi
    $fresh || cp -r "$work/." "build/fuzz/found/$short/"
    rm -rf "$work"
    # The last status line ("#1000000 DONE cov: 1234 ft: 5678 corp: 90/12Kb ... exec/s: 8130")
    # and libFuzzer's final statistics.
    done_line=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
    count=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$log" | tail -n 1)
    rate=$(sed -nE 's/^stat::average_exec_per_sec: *([0-9]+)/\1/p' "$log" | tail -n 1)
    took=$(sed -nE 's/^Done [0-9]+ runs in ([0-9]+) second.*/\1/p' "$log" | tail -n 1)
    cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$done_line")
    ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$done_line")
    corpus=$(sed -nE 's/.* corp: ([0-9]+)\/.*/\1/p' <<<"$done_line")
    printf '%-22s %10s %8s %8s %7s %7s %6s %s\n' "$name" "${count:-?}" "${took:-?}" \
        "${rate:-?}" "${cov:-?}" "${ft:-?}" "${corpus:-?}" "$result" >>"$summary"
done

echo
cat "$summary"
exit "$status"
