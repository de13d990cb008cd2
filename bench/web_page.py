#!/usr/bin/env python3
"""The web page of a 12000-wire structure: its size (goal: under 1.5 MB), how long the program
takes to write it, and its frame time in headless Chromium (goal: under 50 ms a frame), taken
from the page's own timing (performance.now() around one whole picture, drawn and put on the
canvas), over a round of turns as a drag makes them. Three decks: random wires with values of
many digits (the largest page), a wire mesh, and a helix of 12000 turns' pieces; the helix also
under --nec2, which embeds every segment.

    bench/web_page.py [--bin build] [--frames 60] [--keep FOLDER]
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from browser import Browser, chromium  # noqa: E402


def random_deck(path, wires=12000, seed=14):
    rng = random.Random(seed)
    with open(path, "w") as f:
        f.write("CM %d random wires\nCE\n" % wires)
        for n in range(1, wires + 1):
            ends = " ".join("%.5f" % rng.uniform(-99, 99) for _ in range(6))
            f.write("GW %d %d %s .00123\n" % (n % 1000, rng.randint(1, 99), ends))
        f.write("GE 0\nEN\n")


def mesh_deck(path, side=77, step=0.1):
    with open(path, "w") as f:
        f.write("CM a mesh of one-segment wires\nCE\n")
        n = 0
        for j in range(side + 1):
            for i in range(side):
                for x1, y1, x2, y2 in ((i, j, i + 1, j), (j, i, j, i + 1)):
                    n += 1
                    if n > 12000:
                        break
                    f.write("GW %d 1 %.1f %.1f 10 %.1f %.1f 10 .001\n"
                            % (n % 1000, x1 * step, y1 * step, x2 * step, y2 * step))
        f.write("GE 0\nEN\n")


def helix_deck(path):
    with open(path, "w") as f:
        f.write("CM a helix of 12000 pieces\nCE\n")
        f.write("GH 1 12000 .05 6 .5 .5 .5 .5 .001\nGE 0\nEN\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin", default="build")
    parser.add_argument("--frames", type=int, default=60)
    parser.add_argument("--keep")
    args = parser.parse_args()
    if chromium() is None:
        sys.exit("chromium is not installed (scripts/install-deps.sh --test installs it)")
    folder = args.keep or tempfile.mkdtemp(prefix="web-bench-")
    os.makedirs(folder, exist_ok=True)
    tolvane = os.path.join(args.bin, "tolvane")
    decks = []
    for name, make, options in (("random", random_deck, ()), ("mesh", mesh_deck, ()),
                                ("helix", helix_deck, ()), ("helix", helix_deck, ("--nec2",))):
        deck = os.path.join(folder, name + ".nec")
        make(deck)
        decks.append((name + (" --nec2" if options else ""), deck, options))
    print(f"{'deck':<14} {'page bytes':>11} {'write ms':>9} {'frame ms median':>16} {'max':>7}")
    with Browser() as browser:
        for label, deck, options in decks:
            page = os.path.join(folder, label.replace(" ", "") + ".html")
            started = time.perf_counter()
            done = subprocess.run([tolvane, *options, "--fit", "--html", page, deck])
            written = (time.perf_counter() - started) * 1000
            if done.returncode != 0:
                sys.exit(f"{label}: tolvane ended with status {done.returncode}")
            size = os.path.getsize(page)
            tab = browser.open("file://" + urllib.parse.quote(os.path.abspath(page)))
            # Turns of a drag, one whole picture each, as the page's own timing counts it.
            times = tab.evaluate(f"""(() => {{
              const t = [];
              for (let i = 0; i < {args.frames}; ++i) {{
                window.necview.view.phi = Math.fround((window.necview.view.phi + 7) % 360);
                window.necview.draw();
                t.push(window.necview.frameTime());
              }}
              return t;
            }})()""")
            tab.close()
            print(f"{label:<14} {size:>11} {written:>9.0f} {statistics.median(times):>16.2f}"
                  f" {max(times):>7.2f}")
    if not args.keep:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
