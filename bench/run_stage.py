#!/usr/bin/env python3
"""Sets the stage's speed beside SDL2's and pygame's, all measured in this run.

Runs bench_stage (Google Benchmark, CPU time: ours and the SDL2 full-redraw loop, in random
order, three repetitions each) and bench/peer_stage_pygame.py (Debian's python3-pygame on the
dummy video driver, CPU time) in turn, several rounds, and prints the median of each figure
over the rounds with its range (lowest to highest), each ratio and its target:
  moving 100 sprites a frame in an update batch, on a form            / SDL2   >= 2.0
  the same, shown on the headless screen                              / SDL2   >= 1.3
  moving 1,000 sprites a frame in an update batch, on a form          / SDL2   >= 1.3
  the same, shown on the headless screen                              / SDL2   >= 1.1
  moving 1,000 sprites without a batch, on a form                     / pygame >= 1.1
  moving 1,000 sprites in a batch, on a form        / the memory's own speed   >= 0.5
  the hit test of one sprite among 1,000 (pixels)                pygame / ours   >= 1.0
  the pixel test of two 200 x 100 masks, hit and miss            pygame / ours   >= 1.0
  drawing 1,000 sprites where they stand, nothing else          SDL2 RLE / ours   >= 1.0
and how one redraw request's cost follows its area and the sprites, not the box's size.

pygame's dummy driver and SDL2's show nothing: their display surfaces are the last copy. The
like case of ours draws on a form without a window ("form"); with a window ("shown") it draws on
the window's surface, which the headless backend presents without a copy, as SDL's dummy driver
does.

Each raster level named on the command line is measured in turn (TAVISTEL_RASTER), its rounds
interleaved with the others'; without one, the level that drawing takes on this processor.

Usage: bench/run_stage.py [BENCH_STAGE] [ROUNDS] [LEVEL ...]
       (default build/linux/bench/bench_stage, 5 rounds)
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"  # the system's Python, which has python3-pygame


def ours(binary, level):
    """Seconds of CPU time per iteration of each benchmark: the median of its repetitions."""
    # The program prints its own table and ratios; the figures come from its JSON file.
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([binary, "--benchmark_out=" + out.name, "--benchmark_out_format=json",
                        "--benchmark_min_time=0.3", "--benchmark_repetitions=3",
                        "--benchmark_enable_random_interleaving=true",
                        "--benchmark_report_aggregates_only=true"],
                       check=True, capture_output=True, text=True,
                       env=dict(os.environ, TAVISTEL_RASTER=level))
        runs = json.load(out)["benchmarks"]
    figures = {}
    for b in runs:
        if b.get("aggregate_name") != "median":
            continue
        seconds = b["cpu_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3}[b["time_unit"]]
        figures[b["run_name"]] = seconds
        if "hits" in b:
            figures[b["run_name"] + "/hits"] = b["hits"]
    return figures


def peer():
    out = subprocess.run([PYTHON, os.path.join(HERE, "peer_stage_pygame.py"), "2"], check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out)


class Rounds:
    def __init__(self):
        self.values = {}

    def add(self, key, value):
        self.values.setdefault(key, []).append(value)

    def median(self, key):
        return statistics.median(self.values[key])

    def range(self, key):
        return min(self.values[key]), max(self.values[key])


def drawing_level(binary):
    """The level that the program draws at by default: the last that it lists."""
    env = {k: v for k, v in os.environ.items() if k != "TAVISTEL_RASTER"}
    out = subprocess.run([binary, "--benchmark_filter=^$"], check=True, capture_output=True,
                         text=True, env=env).stdout
    return [line.split()[3] for line in out.splitlines() if line.startswith("=== raster level")][-1]


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        HERE, "..", "build", "linux", "bench", "bench_stage")
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    levels = sys.argv[3:] or [os.environ.get("TAVISTEL_RASTER") or drawing_level(binary)]
    print(f"processor: {processor()}")
    results = {level: (Rounds(), Rounds(), {}) for level in levels}
    for _ in range(rounds):
        for level in levels:
            measure(binary, level, *results[level])
    for level in levels:
        print()
        report(level, rounds, *results[level])


def processor():
    with open("/proc/cpuinfo") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "?"


def measure(binary, level, fps, ratios, last):
    """One round at Level: ours, then the peers, into fps (frames per second, or microseconds a
    call for the tests), ratios and last (the round's own figures)."""
    mine = ours(binary, level)
    theirs = peer()
    for n in (100, 1000):
        sdl = 1 / mine[f"SdlFullRedraw/N:{n}"]
        fps.add(f"sdl/{n}", sdl)
        fps.add(f"pygame/{n}", theirs[f"move_all/{n}"])
        for shown in (0, 1):
            for batch in (0, 1):
                key = f"MoveAll/N:{n}/Shown:{shown}/Batch:{batch}"
                fps.add(key, 1 / mine[key])
                ratios.add(key + "/sdl", (1 / mine[key]) / sdl)
                ratios.add(key + "/pygame", (1 / mine[key]) / theirs[f"move_all/{n}"])
    fps.add("PhysicalFrame", 1 / mine["PhysicalFrame/N:1000"])
    ratios.add("PhysicalFrame", mine["PhysicalFrame/N:1000"] /
               mine["MoveAll/N:1000/Shown:0/Batch:1"])
    fps.add("DrawFrames", mine["DrawFrames/N:1000"] * 1e6)
    fps.add("SdlBlitFrames", mine["SdlBlitFrames/N:1000"] * 1e6)
    ratios.add("DrawFrames", mine["SdlBlitFrames/N:1000"] / mine["DrawFrames/N:1000"])
    fps.add("CheckHits", mine["CheckHits/N:1000"] * 1e6)
    fps.add("check_hits", theirs["check_hits/1000"])
    ratios.add("CheckHits", theirs["check_hits/1000"] / (mine["CheckHits/N:1000"] * 1e6))
    for hit in (1, 0):
        fps.add(f"PixelHit/{hit}", mine[f"PixelHit/{hit}"] * 1e6)
        fps.add(f"pixel_hit/{hit}", theirs[f"pixel_hit/{hit}"])
        ratios.add(f"PixelHit/{hit}", theirs[f"pixel_hit/{hit}"] / (mine[f"PixelHit/{hit}"] * 1e6))
    last["mine"], last["theirs"] = mine, theirs


def report(level, rounds, fps, ratios, last):
    last_mine, last_theirs = last["mine"], last["theirs"]

    def show(label, ours_key, peer_key, ratio_key, target=None, unit="fps"):
        low, high = ratios.range(ratio_key)
        ratio = ratios.median(ratio_key)
        verdict = "" if target is None else f"  >= {target} {'ok' if ratio >= target else 'UNDER'}"
        print(f"{label:44} {fps.median(ours_key):10.1f} {fps.median(peer_key):10.1f} {unit:4}"
              f" {ratio:6.2f} ({low:.2f}-{high:.2f}){verdict}")

    print(f"raster level {level}: stage speed: medians of {rounds} rounds (ranges of the ratio over the rounds), "
          "all measured in this run, CPU time")
    print(f"{'':44} {'ours':>10} {'peer':>10} {'':4} {'ratio':>6}")
    for n in (100, 1000):
        show(f"move {n}, batch, form / SDL2 full redraw", f"MoveAll/N:{n}/Shown:0/Batch:1",
             f"sdl/{n}", f"MoveAll/N:{n}/Shown:0/Batch:1/sdl", 1.3 if n == 1000 else 2.0)
        show(f"move {n}, batch, shown / SDL2 full redraw", f"MoveAll/N:{n}/Shown:1/Batch:1",
             f"sdl/{n}", f"MoveAll/N:{n}/Shown:1/Batch:1/sdl", 1.1 if n == 1000 else 1.3)
        show(f"move {n}, no batch, form / pygame", f"MoveAll/N:{n}/Shown:0/Batch:0",
             f"pygame/{n}", f"MoveAll/N:{n}/Shown:0/Batch:0/pygame", 1.1 if n == 1000 else None)
        show(f"move {n}, no batch, shown / pygame", f"MoveAll/N:{n}/Shown:1/Batch:0",
             f"pygame/{n}", f"MoveAll/N:{n}/Shown:1/Batch:0/pygame")
        show(f"move {n}, batch, form / pygame", f"MoveAll/N:{n}/Shown:0/Batch:1",
             f"pygame/{n}", f"MoveAll/N:{n}/Shown:0/Batch:1/pygame")
    show("move 1000, batch, form / memory's speed", "MoveAll/N:1000/Shown:0/Batch:1",
         "PhysicalFrame", "PhysicalFrame", 0.5)
    show("drawing 1,000 sprites alone (SDL RLE / ours)", "DrawFrames", "SdlBlitFrames",
         "DrawFrames", 1.0, "us")
    show("hit test, 1 among 1,000 (pygame / ours)", "CheckHits", "check_hits", "CheckHits", 1.0,
         "us")
    print(f"  hits a call: ours {last_mine['CheckHits/N:1000/hits']:.0f}, "
          f"pygame {last_theirs['check_hits/1000/hits']}")
    for hit, label in ((1, "last pixel"), (0, "no hit")):
        show(f"pixel test, {label} (pygame / ours)", f"PixelHit/{hit}", f"pixel_hit/{hit}",
             f"PixelHit/{hit}", 1.0, "us")
    print("one redraw request (us, last round): by area side, sprites and box width")
    for key in sorted(k for k in last_mine if k.startswith("RedrawRectCost/")):
        print(f"  {key[len('RedrawRectCost/'):]:36} {last_mine[key] * 1e6:10.2f}")


if __name__ == "__main__":
    main()
