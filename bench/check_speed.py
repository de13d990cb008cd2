#!/usr/bin/env python3
"""Whole-process speed of the deck check, side by side: `tolvane --check` against `tolvane --wires`
of a 12000-wire deck of one-segment wires (goal: at most 3 times as long), and against nec2c's
run of the same deck, `nec2c -i deck -o out` (goal: at least 20 times faster), for two such
decks: a mesh whose wires are joined four to a node, and an array of wires that touch nothing;
and the peak memory of `--check` on a deck of 2000 wires of 50 segments, 100000 segments (goal:
under 64 MB).
Each time is the best of several runs, as wall time and as processor time (user and system,
which a machine busy with other work disturbs less). The decks are written to a temporary folder,
or to the one given with --keep:

    bench/check_speed.py [--bin build] [--runs 7] [--keep FOLDER] [--instructions]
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


def array_deck(path, columns=120, rows=100):
    """12000 upright one-segment wires half a metre long, a metre apart, touching nothing."""
    with open(path, "w") as f:
        f.write("CM an array of %d separate one-segment wires\nCE\n" % (columns * rows))
        n = 0
        for j in range(rows):
            for i in range(columns):
                n += 1
                f.write("GW %d 1 %d %d 0 %d %d .5 .001\n" % (n % 1000, i, j, i, j))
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


def run_once(command, cwd):
    """Wall time, processor time (user and system) and peak resident set of one run; the
    processor time and memory are the kernel's account of that child alone (wait4)."""
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode not in (0, 5):
        sys.exit("%s ended with status %d" % (" ".join(command), child.returncode))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def best(command, runs, cwd):
    """The best wall and processor times of several runs, and the largest peak memory."""
    results = [run_once(command, cwd) for _ in range(runs)]
    return (min(r[0] for r in results), min(r[1] for r in results),
            max(r[2] for r in results))


def instructions(command, cwd):
    """The instructions the whole process runs, as valgrind's callgrind counts them: the same on
    a busy machine as on an idle one."""
    completed = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                                *command], cwd=cwd, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
    for line in completed.stderr.splitlines():
        if "refs:" in line:
            return int(line.split("refs:")[1].replace(",", ""))
    sys.exit("valgrind counted nothing for " + " ".join(command))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--bin", default=os.path.join(root, "build"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--keep", help="write the decks into this folder and keep them")
    parser.add_argument("--instructions", action="store_true",
                        help="also count the instructions of each run with valgrind")
    args = parser.parse_args()
    tolvane = os.path.abspath(os.path.join(args.bin, "tolvane"))
    folder = args.keep or tempfile.mkdtemp(prefix="check_speed_")
    os.makedirs(folder, exist_ok=True)
    mesh = os.path.join(folder, "mesh12000.nec")
    array = os.path.join(folder, "array12000.nec")
    cage = os.path.join(folder, "cage100k.nec")
    mesh_deck(mesh)
    array_deck(array)
    cage_deck(cage)
    nec2c = shutil.which("nec2c")
    counting = args.instructions and shutil.which("valgrind")
    row = "  %-18s %7.1f ms %7.1f ms"
    try:
        start = best([tolvane, "--version"], args.runs, folder)
        print("Whole processes, best of %d runs (wall, processor):" % args.runs)
        print((row + "   (starting and ending alone)")
              % ("tolvane --version", start[0] * 1000, start[1] * 1000))
        for title, deck in (("a mesh of 12000 one-segment wires, joined four to a node", mesh),
                            ("an array of 12000 one-segment wires touching nothing", array)):
            print(title + ":")
            check = best([tolvane, "--check", deck], args.runs, folder)
            wires = best([tolvane, "--wires", deck], args.runs, folder)
            print(row % ("tolvane --check", check[0] * 1000, check[1] * 1000))
            print((row + "   --check / --wires: %.2f, %.2f (goal <= 3)")
                  % ("tolvane --wires", wires[0] * 1000, wires[1] * 1000,
                     check[0] / wires[0], check[1] / max(wires[1], 1e-9)))
            engine_command = [nec2c or "nec2c", "-i", deck, "-o", os.path.join(folder, "n.out")]
            if nec2c:
                engine = best(engine_command, max(1, args.runs // 2), folder)
                print((row + "   nec2c / --check: %.1f, %.1f (goal >= 20)")
                      % ("nec2c -i -o", engine[0] * 1000, engine[1] * 1000,
                         engine[0] / check[0], engine[1] / max(check[1], 1e-9)))
            else:
                print("  nec2c is not installed: no engine to compare with")
            if counting:
                counted = [instructions(command, folder) for command in (
                    [tolvane, "--check", deck], [tolvane, "--wires", deck], engine_command)]
                print("  instructions: --check %.1f M, --wires %.1f M, nec2c %.1f M:"
                      " --check / --wires %.2f, nec2c / --check %.1f"
                      % (counted[0] / 1e6, counted[1] / 1e6, counted[2] / 1e6,
                         counted[0] / counted[1], counted[2] / counted[0]))
        cage_check = best([tolvane, "--check", cage], args.runs, folder)
        cage_wires = best([tolvane, "--wires", cage], args.runs, folder)
        print("2000 wires of 50 segments (100000 segments):")
        print("  tolvane --check    %7.1f ms %7.1f ms   peak memory %.1f MB (goal < 64)"
              % (cage_check[0] * 1000, cage_check[1] * 1000, cage_check[2]))
        print("  tolvane --wires    %7.1f ms %7.1f ms   peak memory %.1f MB"
              % (cage_wires[0] * 1000, cage_wires[1] * 1000, cage_wires[2]))
    finally:
        if not args.keep:
            shutil.rmtree(folder)


if __name__ == "__main__":
    main()
