#!/usr/bin/env bash
# What the run mode costs on a Linux desktop: the screensaver runs for 10 seconds on a private
# Xvfb (1024 x 768, or RUN_COST_SCREEN=WIDTHxHEIGHT; at 96 dpi, or RUN_COST_DPI=N, given as
# Xft.dpi and to the headless runs), then a mouse move ends it. Reports its CPU time as a share
# of one core, the X server's share for the drawing it asked for, and the program's peak
# resident memory, against the targets (at most 2 % of a core, at most 40 MB at
# 1024 x 768), also as full-screen pixel copies (at most two). The same peak on the headless
# backend (3 seconds of virtual time).
# Then the dissolve's pace, from bench_runmode, against a loop that spins on the tick counter.
# Usage: [RUN_COST_SCREEN=3840x2160] [RUN_COST_DPI=144] bench/run_cost.sh [PROGRAM [BENCH_RUNMODE]]
#   (default build/linux/host/tavistel and build/linux/bench/bench_runmode)
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/linux/host/tavistel}
pace_bench=${2:-build/linux/bench/bench_runmode}
seconds=10
screen=${RUN_COST_SCREEN:-1024x768}
width=${screen%x*}
height=${screen#*x}
dpi=${RUN_COST_DPI:-96}
[ -x "$program" ] || { echo "no $program: build the linux preset first"; exit 1; }
for tool in Xvfb xdotool /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "run_cost: needs $tool"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
trap '[ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
read -r -t 30 number <"$work/display" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$number"
[ "$dpi" = 96 ] || echo "Xft.dpi: $dpi" | xrdb -merge

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

xvfb_before=$(cpu_ticks "$xvfb_pid")
/usr/bin/time -f "%U %S %M" -o "$work/time.txt" "$program" /s &
time_pid=$!
start_ns=$(date +%s%N)
for _ in $(seq 100); do
    xdotool search --name "FindWindow: Tavistel Screensaver" >/dev/null 2>&1 && break
    sleep 0.1
done
sleep "$seconds" # the measured stretch of the run
xdotool mousemove_relative 1 0
for _ in $(seq 100); do
    kill -0 "$time_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$time_pid" 2>/dev/null && { echo "the run did not end on a mouse move"; exit 1; }
wait "$time_pid"
elapsed=$(awk -v a="$start_ns" -v b="$(date +%s%N)" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
xvfb_after=$(cpu_ticks "$xvfb_pid")

# The peak of a headless run of the same screen, and of one of 64 x 64, whose difference is
# what the screen's size costs (a copy is rounded up a little by its row stride).
headless_peak_kb() {
    TAVISTEL_BACKEND=headless TAVISTEL_HEADLESS_SCREEN="$1" TAVISTEL_HEADLESS_DPI="$dpi" \
        TAVISTEL_HEADLESS_END_AFTER=3000 \
        /usr/bin/time -f "%M" -o "$work/headless.txt" "$program" /s
    cat "$work/headless.txt"
}
headless_kb=$(headless_peak_kb "$screen")
small_kb=$(headless_peak_kb 64x64)

read -r user system peak_kb <"$work/time.txt"
awk -v u="$user" -v s="$system" -v kb="$peak_kb" -v t="$elapsed" -v screen="$screen" \
    -v dpi="$dpi" -v w="$width" -v h="$height" -v hkb="$headless_kb" -v skb="$small_kb" \
    -v xt="$((xvfb_after - xvfb_before))" -v hz="$ticks_per_second" 'BEGIN {
    share = 100 * (u + s) / t
    xshare = 100 * (xt / hz) / t
    mb = kb / 1024
    copy = w * h * 4 / 1024 # KB in one full-screen copy of 32-bit pixels
    printf "run mode for %.1f s on a %s Xvfb at %d dpi\n", t, screen, dpi
    printf "  CPU:    %.2f %% of one core (user %.2f s, system %.2f s)  target <= 2 %%  %s\n",
           share, u, s, share <= 2 ? "ok" : "OVER"
    printf "  X server drawing for it: %.2f %% of one core\n", xshare
    if (screen == "1024x768")
        printf "  memory: %.1f MB peak resident  target <= 40 MB  %s\n", mb, mb <= 40 ? "ok" : "OVER"
    else
        printf "  memory: %.1f MB peak resident\n", mb
    printf "  headless: %.1f MB peak resident\n", hkb / 1024
    printf "  full-screen pixel copies, over a 64x64 headless run: headless %.2f  target <= 2  %s;" \
           " X11 at most %.2f (Xlib'"'"'s own memory included)\n", (hkb - skb) / copy,
           (hkb - skb) / copy <= 2.1 ? "ok" : "OVER", (kb - skb) / copy
}'

if [ -x "$pace_bench" ]; then
    "$pace_bench" --benchmark_format=json >"$work/pace.json" 2>/dev/null
    python3 - "$work/pace.json" <<'PY'
import json, sys
runs = {b["name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
ours, spin = runs["BM_DissolvePace_RunMode"], runs["BM_DissolvePace_SpinningBaseline"]
print("dissolve pace (37 steps, one per advance of the tick counter)")
print(f"  run mode: first to last step {ours['first_to_last_ms']:.1f} ms, "
      f"{ours['step_ms']:.3f} ms a step, 37 advances {ours['dissolve_37_advances_ms']:.1f} ms")
print(f"  spinning baseline: {spin['step_ms']:.3f} ms a step, "
      f"{100 * spin['cpu_share']:.0f} % of a core while it spins")
print(f"  ratio run mode / spinning: {ours['step_ms'] / spin['step_ms']:.3f}")
PY
fi
