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
wires    `--wires` of a 12000-wire deck as a whole process, against `wc -l` of the same file.

    bench/whole_process.py [--bin build] [--before OTHER_BUILD] [--rounds N]
                           [booklet] [small] [wires]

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


def write_generated_deck(path, wires, seed):
    """A deck of `wires` straight wires: a random walk of segments in a box of a few metres,
    each card in fixed columns, as antenna programs write them."""
    rng = random.Random(seed)
    point = [0.0, 0.0, 0.0]
    lines = [f"CM generated: {wires} wires, seed {seed}\n", "CE\n"]
    for i in range(wires):
        step = [rng.uniform(-0.5, 0.5) for _ in range(3)]
        nxt = [max(-9.0, min(9.0, p + s)) for p, s in zip(point, step)]
        lines.append(gw_card(i % 999 + 1, rng.randint(1, 21), point + nxt, 0.001 + rng.random() * 0.01))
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


def wires(program, rounds):
    with tempfile.TemporaryDirectory() as scratch:
        deck = os.path.join(scratch, "w12000.nec")
        write_generated_deck(deck, 12000, 12000)
        lister, counter = [], []
        for _ in range(rounds):
            lister.append(timed_with_cpu([program, "--wires", deck]))
            counter.append(timed_with_cpu(["wc", "-l", deck]))
        t, w = (statistics.median(x[0] for x in runs) for runs in (lister, counter))
        tc, wc = (statistics.median(x[1] for x in runs) for runs in (lister, counter))
        print(f"--wires of a 12000-wire deck ({os.path.getsize(deck)} bytes), {rounds} rounds "
              f"(median), wall-clock and processor time")
        print(f"  wc -l:    {w * 1000:7.2f} ms  {wc * 1000:7.2f} ms")
        print(f"  --wires:  {t * 1000:7.2f} ms  {tc * 1000:7.2f} ms   {t / w:4.1f} and "
              f"{tc / wc:4.1f} times wc -l")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(ROOT, "build"))
    parser.add_argument("--before", help="a folder with the tolvane of another build, timed "
                        "in the same rounds of the booklet")
    parser.add_argument("--rounds", type=int, default=0, help="rounds (default 3 and 50)")
    parser.add_argument("parts", nargs="*", help="booklet, small, wires (default booklet and "
                        "wires)")
    args = parser.parse_args()
    program = os.path.join(args.bin, "tolvane")
    parts = args.parts or ["booklet", "wires"]
    for part in parts:
        if part not in ("booklet", "small", "wires"):
            parser.error(f"unknown part {part}: booklet, small or wires")
    baseline = os.path.join(args.before, "tolvane") if args.before else None
    if "booklet" in parts:
        booklet(program, args.rounds or 3, baseline)
    if "small" in parts:
        booklet(program, args.rounds or 3, baseline, most=100)
    if "wires" in parts:
        wires(program, args.rounds or 50)


if __name__ == "__main__":
    main()
