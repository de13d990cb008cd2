#!/usr/bin/env python3
"""Whole-process speed of the deck check, side by side: `tolvane --check` against `tolvane --wires`
of a 12000-wire deck of one-segment wires (goal: at most 3 times as long), and against nec2c's
run of the same deck, `nec2c -i deck -o out` (goal: at least 20 times faster); and the peak
memory of `--check` on a deck of 2000 wires of 50 segments, 100000 segments (goal: under 64 MB).
Each time is the best of several runs. The decks are written to the folder given (default: a
temporary one):

    bench/check_speed.py [--bin build] [--runs 7] [--keep FOLDER]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time


def mesh_deck(path, wires=12000, step=0.1, height=10.0):
    """A flat square mesh of one-segment wires, joined four to a node: a reflector screen."""
    side = 1
    while 2 * side * (side + 1) < wires:
        side += 1
    cards = []
    for j in range(side + 1):
        for i in range(side):
            cards.append((i * step, j * step, (i + 1) * step, j * step))  # along X
            cards.append((j * step, i * step, j * step, (i + 1) * step))  # along Y
    with open(path, "w") as f:
        f.write("CM a wire mesh of %d one-segment wires\nCE\n" % wires)
        for n, (x1, y1, x2, y2) in enumerate(cards[:wires], 1):
            f.write("GW %d 1 %.4f %.4f %.1f %.4f %.4f %.1f .001\n"
                    % (n % 1000, x1, y1, height, x2, y2, height))
        f.write("GE 0\nEN\n")


def cage_deck(path, columns=50, rows=40, segments=50):
    """2000 upright wires of 50 segments each on a grid a metre apart: 100000 segments."""
    with open(path, "w") as f:
        f.write("CM %d upright wires of %d segments\nCE\n" % (columns * rows, segments))
        n = 0
        for j in range(rows):
            for i in range(columns):
                n += 1
                f.write("GW %d %d %d %d 0 %d %d 10 .002\n" % (n % 1000, segments, i, j, i, j))
        f.write("GE 0\nEN\n")


def best_time(command, runs, cwd):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        completed = subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        if completed.returncode not in (0, 5):
            sys.exit("%s ended with status %d" % (" ".join(command), completed.returncode))
        best = elapsed if best is None else min(best, elapsed)
    return best


def peak_memory_mb(command, cwd):
    """The child's own peak resident set, from the kernel's account of it (wait4)."""
    child = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    return usage.ru_maxrss / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default="build")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--keep", help="write the decks into this folder and keep them")
    args = parser.parse_args()
    tolvane = os.path.abspath(os.path.join(args.bin, "tolvane"))
    folder = args.keep or tempfile.mkdtemp(prefix="check_speed_")
    os.makedirs(folder, exist_ok=True)
    mesh = os.path.join(folder, "mesh12000.nec")
    cage = os.path.join(folder, "cage100k.nec")
    mesh_deck(mesh)
    cage_deck(cage)
    try:
        check = best_time([tolvane, "--check", mesh], args.runs, folder)
        wires = best_time([tolvane, "--wires", mesh], args.runs, folder)
        print("12000 one-segment wires, whole process, best of %d:" % args.runs)
        print("  tolvane --check  %8.1f ms" % (check * 1000))
        print("  tolvane --wires  %8.1f ms   --check / --wires = %.2f (goal <= 3)"
              % (wires * 1000, check / wires))
        nec2c = shutil.which("nec2c")
        if nec2c:
            engine = best_time([nec2c, "-i", mesh, "-o", os.path.join(folder, "mesh.out")],
                               max(1, args.runs // 2), folder)
            print("  nec2c -i -o      %8.1f ms   nec2c / --check = %.1f (goal >= 20)"
                  % (engine * 1000, engine / check))
        else:
            print("  nec2c is not installed: no engine to compare with")
        cage_time = best_time([tolvane, "--check", cage], args.runs, folder)
        memory = peak_memory_mb([tolvane, "--check", cage], folder)
        wires_memory = peak_memory_mb([tolvane, "--wires", cage], folder)
        print("2000 wires of 50 segments (100000 segments):")
        print("  tolvane --check  %8.1f ms, peak memory %.1f MB (goal < 64); --wires %.1f MB"
              % (cage_time * 1000, memory, wires_memory))
    finally:
        if not args.keep:
            shutil.rmtree(folder)


if __name__ == "__main__":
    main()
