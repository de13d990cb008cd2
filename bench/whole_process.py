#!/usr/bin/env python3
"""Whole-process figures, each measured side by side in one run:

booklet  A booklet of 200 decks (the examples and generated decks of 10 to 12000 wires) drawn
         by one --batch process, against one `--keys ... --screenshot` process per structure,
         which is what a shell loop over the decks would run. Both write the same pictures (the
         script checks that they are the very same files); the batch writes besides them what
         it always writes, a web page of each structure and the booklet's index.html, which the
         processes of the other side do not. The figure is per deck. With --before OTHER_BUILD,
         the tolvane of another build (an earlier commit's) is timed in the same rounds, both
         ways.
small    The same with small decks only: the examples and generated decks of 10 to 100 wires, where
         the cost of each structure's own files and process, not the reading, is what counts.
wires    `--wires` of a 12000-wire deck as a whole process, against `wc -l` of the same file
         (and with --before, the other build's --wires in the same rounds).
relaxed  `--relaxed --wires` of the same wires written in 13-column fields, against `wc -l`.

    bench/whole_process.py [--bin build] [--before OTHER_BUILD] [--rounds N]
                           [booklet] [small] [wires] [relaxed]

Times are wall-clock; a figure is the median of its rounds, the rounds of the two sides taken in
turn so that a busy machine slows both alike."""
import argparse
import math
import os
import random
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def gw_card(tag, segs, ends, radius):
    fields = "".join(f"{v:10.4f}" for v in ends)
    return f"GW{tag:3d}{segs:5d}{fields}{radius:10.4f}\n"


def wide_gw_card(tag, segs, ends, radius):
    """The same card (the same four decimals) as other programs write it: every real in 13
    columns, in exponent form."""
    fields = "".join(f"{float(f'{v:.4f}'):13.5E}" for v in [*ends, radius])
    return f"GW{tag:5d}{segs:5d}{fields}\n"


def write_generated_deck(path, wires, seed, card=gw_card):
    """A deck of `wires` straight wires: a random walk of segments in a box of a few metres,
    each card in fixed columns, as antenna programs write them."""
    rng = random.Random(seed)
    point = [0.0, 0.0, 0.0]
    lines = [f"CM generated: {wires} wires, seed {seed}\n", "CE\n"]
    for i in range(wires):
        step = [rng.uniform(-0.5, 0.5) for _ in range(3)]
        nxt = [max(-9.0, min(9.0, p + s)) for p, s in zip(point, step)]
        lines.append(card(i % 999 + 1, rng.randint(1, 21), point + nxt, 0.001 + rng.random() * 0.01))
        point = nxt
    lines += ["GE 0\n", "EN\n"]
    with open(path, "w") as f:
        f.writelines(lines)


def structure_count(deck):
    """Structures of a deck as the reader sees them: NX cards after geometry, plus one."""
    with open(deck) as f:
        return 1 + sum(1 for line in f if line.startswith("NX"))


def booklet_decks(folder, count, most=12000):
    """The examples, then generated decks with wire counts spread evenly on a log scale from 10
    to `most`, up to `count` decks."""
    examples = sorted(f for f in os.listdir(os.path.join(ROOT, "examples")) if f.endswith(".nec"))
    for name in examples:
        shutil.copy(os.path.join(ROOT, "examples", name), folder)
    generated = count - len(examples)
    for i in range(generated):
        step = (math.log(most) - math.log(10)) / (generated - 1)
        wires = round(math.exp(math.log(10) + step * i))
        write_generated_deck(os.path.join(folder, f"g{i:03d}_{wires}.nec"), wires, i)
    return sorted(os.listdir(folder))


def timed(command, **kwargs):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, **kwargs)
    return time.perf_counter() - start


def timed_with_cpu(command):
    """Wall-clock time and the processor time (user and system) the child used."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    wall = timed(command)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def booklet(program, rounds, baseline=None, most=12000):
    with tempfile.TemporaryDirectory() as scratch:
        folder = os.path.join(scratch, "decks")
        os.makedirs(folder)
        decks = booklet_decks(folder, 200, most)
        structures = {d: structure_count(os.path.join(folder, d)) for d in decks}
        keys = "PGUP f"  # a key script for every structure, as a user might give one

        def one_batch(outdir, jobs=None, program=program):
            shutil.rmtree(outdir, ignore_errors=True)
            extra = ["--jobs", str(jobs)] if jobs else []
            return timed([program, "--batch", outdir, "--keys", keys, *extra, folder])

        def one_process_per_structure(outdir, program=program):
            shutil.rmtree(outdir, ignore_errors=True)
            os.makedirs(outdir)
            start = time.perf_counter()
            for deck in decks:
                stem = os.path.splitext(deck)[0]
                for n in range(1, structures[deck] + 1):
                    script = " ".join(["HOME"] * (n - 1) + [keys, "ESC"])
                    subprocess.run([program, "--keys", script, "--screenshot",
                                    os.path.join(outdir, f"{stem}-{n}.png"),
                                    os.path.join(folder, deck)],
                                   check=True, stdout=subprocess.DEVNULL)
            return time.perf_counter() - start

        batch, single, apart, base_single, base_apart = [], [], [], [], []
        for _ in range(rounds):
            batch.append(one_batch(os.path.join(scratch, "batch")))
            single.append(one_batch(os.path.join(scratch, "single"), jobs=1))
            apart.append(one_process_per_structure(os.path.join(scratch, "apart")))
            if baseline:
                base_single.append(one_batch(os.path.join(scratch, "base"), 1, baseline))
                base_apart.append(one_process_per_structure(os.path.join(scratch, "base"),
                                                            baseline))
        pictures = sorted(f for f in os.listdir(os.path.join(scratch, "apart")))
        for name in pictures:
            with open(os.path.join(scratch, "batch", name), "rb") as a, \
                    open(os.path.join(scratch, "apart", name), "rb") as b:
                if a.read() != b.read():
                    sys.exit(f"the batch's {name} differs from the --screenshot of its run")
        n = len(decks)
        b, s, a = (statistics.median(x) for x in (batch, single, apart))
        print(f"booklet of {n} decks of up to {most} wires, {len(pictures)} pictures, "
              f"key script '{keys}', "
              f"{rounds} rounds (median), {os.cpu_count()} processors")
        print(f"  one process per structure: {a * 1000:8.1f} ms  {a / n * 1000:6.2f} ms per deck")
        print(f"  --batch, --jobs 1:         {s * 1000:8.1f} ms  {s / n * 1000:6.2f} ms per deck"
              f"  {a / s:5.1f} times faster")
        print(f"  --batch:                   {b * 1000:8.1f} ms  {b / n * 1000:6.2f} ms per deck"
              f"  {a / b:5.1f} times faster")
        if baseline:
            bs, ba = (statistics.median(x) for x in (base_single, base_apart))
            print(f"before: {baseline}")
            print(f"  one process per structure: {ba * 1000:8.1f} ms  "
                  f"{ba / n * 1000:6.2f} ms per deck")
            print(f"  --batch, --jobs 1:         {bs * 1000:8.1f} ms  "
                  f"{bs / n * 1000:6.2f} ms per deck  {ba / bs:5.1f} times faster")


def wires(program, rounds, relaxed=False, baseline=None):
    with tempfile.TemporaryDirectory() as scratch:
        deck = os.path.join(scratch, "w12000.nec")
        write_generated_deck(deck, 12000, 12000, wide_gw_card if relaxed else gw_card)
        options = ["--relaxed", "--wires"] if relaxed else ["--wires"]
        sides = {"wc -l": ["wc", "-l", deck], " ".join(options): [program, *options, deck]}
        if baseline:
            sides["before"] = [baseline, *options, deck]
        runs = {name: [] for name in sides}
        for _ in range(rounds):
            for name, command in sides.items():
                runs[name].append(timed_with_cpu(command))
        medians = {name: (statistics.median(x[0] for x in r), statistics.median(x[1] for x in r))
                   for name, r in runs.items()}
        w, wc = medians["wc -l"]
        print(f"{' '.join(options)} of a 12000-wire deck ({os.path.getsize(deck)} bytes), {rounds} "
              f"rounds (median), wall-clock and processor time")
        for name, (t, tc) in medians.items():
            ratio = "" if name == "wc -l" else f"   {t / w:4.1f} and {tc / wc:4.1f} times wc -l"
            print(f"  {name + ':':18s}{t * 1000:7.2f} ms  {tc * 1000:7.2f} ms{ratio}")
        if baseline:
            print(f"  (before: {baseline})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(ROOT, "build"))
    parser.add_argument("--before", help="a folder with the tolvane of another build, timed "
                        "in the same rounds of the booklet")
    parser.add_argument("--rounds", type=int, default=0, help="rounds (default 3 and 50)")
    parser.add_argument("parts", nargs="*", help="booklet, small, wires, relaxed (default "
                        "booklet, wires and relaxed)")
    args = parser.parse_args()
    program = os.path.join(args.bin, "tolvane")
    parts = args.parts or ["booklet", "wires", "relaxed"]
    for part in parts:
        if part not in ("booklet", "small", "wires", "relaxed"):
            parser.error(f"unknown part {part}: booklet, small, wires or relaxed")
    baseline = os.path.join(args.before, "tolvane") if args.before else None
    if "booklet" in parts:
        booklet(program, args.rounds or 3, baseline)
    if "small" in parts:
        booklet(program, args.rounds or 3, baseline, most=100)
    if "wires" in parts:
        wires(program, args.rounds or 50, baseline=baseline)
    if "relaxed" in parts:
        wires(program, args.rounds or 50, relaxed=True, baseline=baseline)


if __name__ == "__main__":
    main()
