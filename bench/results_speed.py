#!/usr/bin/env python3
"""How long R's picture takes beside nec2c's own run, for the three-element Yagi of the examples
(goal: within 1.5 times nec2c's run time): nec2c run by hand on the deck the viewer gives it
(`nec2c -i deck -o out`, its process start included), against a headless run of the viewer with
`--results` less the same run without it (the engine's run, the deck written, its output read,
the segments coloured). The program's own share by itself (writing, reading, colouring; goal:
under 5 ms) is bench/results_bench's. Each time is the best of several runs.

    bench/results_speed.py [--bin build] [--runs 15] [--deck examples/yagi3.nec]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time


def best_of(runs, command, cwd):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        completed = subprocess.run(command, cwd=cwd, capture_output=True)
        elapsed = time.perf_counter() - start
        if completed.returncode != 0:
            sys.exit(f"{command} ended with status {completed.returncode}:\n"
                     f"{completed.stderr.decode()}")
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default=os.path.join(root, "build"))
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--deck", default=os.path.join(root, "examples", "yagi3.nec"))
    args = parser.parse_args()
    if shutil.which("nec2c") is None:
        sys.exit("nec2c is not installed")
    tolvane = os.path.abspath(os.path.join(args.bin, "tolvane"))
    deck = os.path.abspath(args.deck)
    with tempfile.TemporaryDirectory() as scratch:
        # The very deck the viewer gives the engine, caught by an engine that copies it out.
        given = os.path.join(scratch, "given.nec")
        copier = os.path.join(scratch, "copier.sh")
        with open(copier, "w") as f:
            f.write(f'#!/bin/sh\ncp "$2" "{given}"\nexec nec2c "$@"\n')
        os.chmod(copier, 0o700)
        subprocess.run([tolvane, "--currents", "--engine", copier, deck], check=True,
                       capture_output=True)
        engine = best_of(args.runs, ["nec2c", "-i", given, "-o", "out.txt"], scratch)
        shot = os.path.join(scratch, "shot.png")
        plain = best_of(args.runs, [tolvane, "--nec2", "--keys", "ESC", "--screenshot", shot,
                                    deck], scratch)
        coloured = best_of(args.runs, [tolvane, "--results", "--keys", "ESC", "--screenshot",
                                       shot, deck], scratch)
    share = coloured - plain
    print(f"deck                          {os.path.relpath(deck, root)}")
    print(f"nec2c by hand                 {engine * 1000:8.2f} ms")
    print(f"viewer without the results    {plain * 1000:8.2f} ms")
    print(f"viewer with --results         {coloured * 1000:8.2f} ms")
    print(f"R's picture (the difference)  {share * 1000:8.2f} ms  = {share / engine:.2f} x nec2c "
          f"(goal: at most 1.5)")


if __name__ == "__main__":
    main()
