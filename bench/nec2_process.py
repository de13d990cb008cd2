#!/usr/bin/env python3
"""Whole-process figures of the NEC-2 reading, each measured side by side in one run:

wires     `--nec2 --wires` of the 12000-wire deck of whole_process.py against `--wires` (the
          system's own reading) of the same file, wall-clock and processor time.
segments  `--nec2 --segments` of a million segments (40 wires of 25000, a GW card and a GM card),
          wall-clock time and peak resident memory.
nec2c     nec2c on the deck of `segments`, or on one of --nec2c-segments segments of the same
          shape, its time and peak resident memory beside the program's (nec2c's search for joined
          ends takes time as the square of the segments: about half an hour for a million).

    bench/nec2_process.py [--bin build] [--baseline DIR] [--rounds N] [--nec2c-segments N]
                          [wires] [segments] [nec2c]

With --baseline, the tolvane of another build (a folder) is run in the same rounds, in turn with
this one, so that a before and after come from the same machine state. Pin the whole run to one
core (taskset -c K) on a shared machine. A figure is the median of its rounds."""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from whole_process import ROOT, write_generated_deck  # noqa: E402


def run_measured(command):
    """Wall-clock seconds, processor seconds and peak resident kilobytes of one child."""
    start = time.perf_counter()
    with open(os.devnull, "wb") as sink:
        child = subprocess.Popen(command, stdout=sink, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
        error = child.stderr.read()
        child.stderr.close()
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({child.returncode}): {error.decode(errors='replace')}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def million_deck(path, segments=1_000_000):
    per_wire = segments // 40
    with open(path, "w") as f:
        f.write(f"CM {40 * per_wire} segments: 40 wires of {per_wire}\nCE\n"
                f"GW 1 {per_wire} 0 0 0 100 0 0 .001\nGM 1 39 0 0 0 0 .1 0 0\nGE 0\nEN\n")


def medians(runs):
    return [statistics.median(r[k] for r in runs) for k in range(3)]


def programs_of(args):
    programs = [("tolvane", os.path.join(args.bin, "tolvane"))]
    if args.baseline:
        programs.append(("baseline", os.path.join(args.baseline, "tolvane")))
    return programs


def wires(args, scratch):
    deck = os.path.join(scratch, "w12000.nec")
    write_generated_deck(deck, 12000, 12000)
    rounds = args.rounds or 50
    sides = []
    for name, program in programs_of(args):
        sides.append((f"{name} --wires", [program, "--wires", deck]))
        sides.append((f"{name} --nec2 --wires", [program, "--nec2", "--wires", deck]))
    runs = {label: [] for label, _ in sides}
    for _ in range(rounds):
        for label, command in sides:
            runs[label].append(run_measured(command))
    print(f"--nec2 --wires of a 12000-wire deck ({os.path.getsize(deck)} bytes), {rounds} rounds "
          "(median), wall-clock and processor time")
    for name, _ in programs_of(args):
        plain = medians(runs[f"{name} --wires"])
        nec2 = medians(runs[f"{name} --nec2 --wires"])
        print(f"  {name:8s} --wires:        {plain[0] * 1000:7.2f} ms  {plain[1] * 1000:7.2f} ms")
        print(f"  {name:8s} --nec2 --wires: {nec2[0] * 1000:7.2f} ms  {nec2[1] * 1000:7.2f} ms  "
              f"{nec2[0] / plain[0]:5.2f} and {nec2[1] / plain[1]:5.2f} times --wires")


def segments(args, scratch):
    deck = os.path.join(scratch, "m1.nec")
    million_deck(deck)
    rounds = args.rounds or 3
    sides = [(name, [program, "--nec2", "--segments", deck]) for name, program in programs_of(args)]
    runs = {label: [] for label, _ in sides}
    for _ in range(rounds):
        for label, command in sides:
            runs[label].append(run_measured(command))
    print(f"--nec2 --segments of 1000000 segments, {rounds} rounds (median)")
    for label, _ in sides:
        wall, cpu, peak = medians(runs[label])
        print(f"  {label:8s} {wall * 1000:8.1f} ms wall  {cpu * 1000:8.1f} ms processor  "
              f"{peak / 1024:6.1f} MB peak resident")


def nec2c(args, scratch):
    engine = shutil.which("nec2c")
    if engine is None:
        sys.exit("nec2c is not installed")
    count = args.nec2c_segments
    deck = os.path.join(scratch, "n.nec")
    million_deck(deck, count)
    wall, cpu, peak = run_measured([engine, "-i", deck, "-o", os.path.join(scratch, "n.out")])
    print(f"nec2c on {count // 40 * 40} segments: {wall:8.1f} s wall  {cpu:8.1f} s processor  "
          f"{peak / 1024:6.1f} MB peak resident")
    for name, program in programs_of(args):
        wall, cpu, peak = run_measured([program, "--nec2", "--segments", deck])
        print(f"  {name:8s} --nec2 --segments: {wall * 1000:8.1f} ms wall  "
              f"{peak / 1024:6.1f} MB peak resident")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(ROOT, "build"))
    parser.add_argument("--baseline", help="a folder with the tolvane of another build")
    parser.add_argument("--rounds", type=int, default=0, help="rounds (default 50 and 3)")
    parser.add_argument("--nec2c-segments", type=int, default=1_000_000)
    parser.add_argument("parts", nargs="*", help="wires, segments, nec2c (default the first two)")
    args = parser.parse_args()
    parts = args.parts or ["wires", "segments"]
    known = {"wires": wires, "segments": segments, "nec2c": nec2c}
    for part in parts:
        if part not in known:
            parser.error(f"unknown part {part}: wires, segments or nec2c")
    with tempfile.TemporaryDirectory() as scratch:
        for part in parts:
            known[part](args, scratch)


if __name__ == "__main__":
    main()
