#!/usr/bin/env python3
"""Sets the stage's speed beside pygame's, both measured in this run.

Runs bench_stage (Google Benchmark, CPU time) and bench/peer_stage_pygame.py (Debian's
python3-pygame on the dummy video driver) in turn, several rounds, and prints the median of
each figure with its ratio and target:
  frames per second moving 100 and 1,000 sprites   ours / pygame   target >= 1.0
  pixel test of two 200 x 100 masks, hit and miss  pygame / ours   target >= 1.0
and how one redraw request's cost follows its area and the sprites, not the box's size.

pygame's dummy driver shows nothing: its display surface is the last copy. The like case of
ours draws on a form without a window, whose store is the last copy ("form"); with a window,
the headless backend also copies each request into the window's backing store and onto its
virtual screen ("shown"), which is reported beside it.

Usage: bench/run_stage.py [BENCH_STAGE] [ROUNDS]   (default build/linux/bench/bench_stage, 3)
"""

import json
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"  # the system's Python, which has python3-pygame


def ours(binary):
    out = subprocess.run([binary, "--benchmark_format=json", "--benchmark_min_time=0.5"],
                         check=True, capture_output=True, text=True).stdout
    figures = {}
    for b in json.loads(out)["benchmarks"]:
        seconds = b["cpu_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3}[b["time_unit"]]
        figures[b["name"]] = seconds
    return figures


def peer():
    out = subprocess.run([PYTHON, os.path.join(HERE, "peer_stage_pygame.py"), "2"], check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out)


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        HERE, "..", "build", "linux", "bench", "bench_stage")
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    mine, theirs = [], []
    for _ in range(rounds):
        mine.append(ours(binary))
        theirs.append(peer())

    def median(runs, key):
        return statistics.median(run[key] for run in runs)

    print(f"stage speed, median of {rounds} rounds, both measured in this run (CPU time)")
    print(f"{'':38} {'ours':>12} {'pygame':>12} {'ratio':>7}  target")
    for n in (100, 1000):
        peer_fps = median(theirs, f"move_all/{n}")
        for shown, label in ((0, "form"), (1, "shown")):
            fps = 1 / median(mine, f"MoveAll/N:{n}/Shown:{shown}")
            ratio = fps / peer_fps
            verdict = f"  >= 1.0 {'ok' if ratio >= 1.0 else 'UNDER'}" if not shown else ""
            print(f"{f'move {n} sprites a frame, {label} (fps)':38} {fps:12.0f} {peer_fps:12.0f}"
                  f" {ratio:7.2f}{verdict}")
    for hit, label in ((1, "last pixel"), (0, "no hit")):
        us = median(mine, f"PixelHit/{hit}") * 1e6
        peer_us = median(theirs, f"pixel_hit/{hit}")
        ratio = peer_us / us
        print(f"{f'pixel test, {label} (us)':38} {us:12.3f} {peer_us:12.3f} {ratio:7.2f}"
              f"  >= 1.0 {'ok' if ratio >= 1.0 else 'UNDER'}")
    print("one redraw request (us): by area side, sprites and box width")
    for key in sorted(k for k in mine[0] if k.startswith("RedrawRectCost/")):
        print(f"  {key[len('RedrawRectCost/'):]:36} {median(mine, key) * 1e6:10.2f}")


if __name__ == "__main__":
    main()
