#!/usr/bin/env python3
"""Whole-process time and peak memory of `tolvane --check` on decks that are hard for a pair
search, beside `tolvane --wires` of the same deck (goal: the check within a few times the
listing, in bounded memory): stacked copies of one wire, thick wires of many segments, a
mesh of many wires of many segments, and piles, stars and fans of wires that all meet. With
--other BINARY, the same runs of a second build side by side (an earlier commit's, say); its
runs end after --limit seconds and are held to --memory megabytes. Pin it to one core
(taskset -c K).

    bench/check_hard_decks.py [--bin build] [--other OLD/tolvane] [--runs 3] [--keep FOLDER]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time


def mesh_deck(wires=12000, segments=10000, step=0.1, height=10.0):
    side = 1
    while 2 * side * (side + 1) < wires:
        side += 1
    cards = []
    for j in range(side + 1):
        for i in range(side):
            cards.append((i * step, j * step, (i + 1) * step, j * step))
            cards.append((j * step, i * step, j * step, (i + 1) * step))
    lines = ["CM a mesh of %d wires of %d segments" % (wires, segments), "CE"]
    for n, (x1, y1, x2, y2) in enumerate(cards[:wires], 1):
        lines.append("GW %d %d %.4f %.4f %.1f %.4f %.4f %.1f .001"
                     % (n % 1000, segments, x1, y1, height, x2, y2, height))
    return "\n".join(lines + ["GE 0", "EN", ""])


def thick_deck(count):
    offsets = [(0, 0), (5, 0), (0, 5), (5, 5)][:count]
    lines = ["CE"] + ["GW %d 32767 0 %d %d 100 %d %d 10" % (n, y, z, y, z)
                      for n, (y, z) in enumerate(offsets, 1)]
    return "\n".join(lines + ["GE 0", "EN", ""])


DECKS = [
    ("4000 stacked copies", "CE\nGW 1 1 0 0 0 1 0 0 .001\nGM 0 3999 0 0 0 0 0 0 0\nGE 0\nEN\n"),
    ("12000 stacked copies", "CE\nGW 1 1 0 0 0 1 0 0 .001\nGM 0 11999 0 0 0 0 0 0 0\nGE 0\nEN\n"),
    ("2 wires, 32767 segs, radius 10", thick_deck(2)),
    ("4 wires, 32767 segs, radius 10", thick_deck(4)),
    ("mesh, 12000 wires x 10000 segs", mesh_deck()),
    # The shapes of the deck fuzzer's slow decks, which GM builds from one card: every wire
    # meets every other, so the pairs to try grow with the square of the wires.
    ("pile, 4000 thick wires turned about Z",
     "CE\nGW 1 5 .05 0 .022 .5 .02 .022 .5\nGM 0 3999 0 0 .09 0 0 0 0\nGE 0\nEN\n"),
    ("star, 4000 wires at one node",
     "CE\nGW 1 5 0 0 0 0 0 .5 .005\nGM 0 3999 .09 .045 0 0 0 0 0\nGE 0\nEN\n"),
    ("fan, 200 wires of 752 segs",
     "CE\nGW 1 752 0 509 0 .25 .509 0 0\nGM 0 199 0 .025 0 0 0 0 0\nGE 0\nEN\n"),
]


def run_once(command, limit, memory_mb):
    # prlimit rather than a limit set in a forked Python, whose pages would count as the
    # child's peak.
    if memory_mb:
        command = ["prlimit", "--as=%d" % (memory_mb << 20), *command]
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    timer = threading.Timer(limit, child.kill)
    timer.start()
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    timer.cancel()
    code = os.waitstatus_to_exitcode(status)
    ended = "ok" if code in (0, 5) else ("time-out" if wall >= limit else "status %s" % code)
    return wall, usage.ru_maxrss / 1024.0, ended


def best(command, runs, limit, memory_mb):
    results = [run_once(command, limit, memory_mb) for _ in range(runs)]
    return (min(r[0] for r in results), max(r[1] for r in results),
            next((r[2] for r in results if r[2] != "ok"), "ok"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--bin", default=os.path.join(root, "build"))
    parser.add_argument("--other", help="a second tolvane to run the same decks with")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--limit", type=float, default=300.0)
    parser.add_argument("--memory", type=int, default=8000, help="MB, for --other's runs")
    parser.add_argument("--keep", help="write the decks into this folder and keep them")
    args = parser.parse_args()
    tolvane = os.path.abspath(os.path.join(args.bin, "tolvane"))
    folder = args.keep or tempfile.mkdtemp(prefix="check_hard_")
    os.makedirs(folder, exist_ok=True)
    print("| deck | --wires | --check | --check peak |%s" %
          (" other --check | other peak |" if args.other else ""))
    print("|---|---|---|---|%s" % ("---|---|" if args.other else ""))
    try:
        for n, (title, text) in enumerate(DECKS):
            path = os.path.join(folder, "deck%d.nec" % n)
            with open(path, "w") as f:
                f.write(text)
            wires = best([tolvane, "--wires", path], args.runs, args.limit, 0)
            check = best([tolvane, "--check", path], args.runs, args.limit, 0)
            row = "| %s | %.3f s | %.3f s | %.0f MB |" % (title, wires[0], check[0], check[1])
            if args.other:
                other = best([args.other, "--check", path], 1, args.limit, args.memory)
                row += " %.2f s%s | %.0f MB |" % (
                    other[0], "" if other[2] == "ok" else " (" + other[2] + ")", other[1])
            print(row, flush=True)
    finally:
        if not args.keep:
            shutil.rmtree(folder)


if __name__ == "__main__":
    sys.exit(main())
