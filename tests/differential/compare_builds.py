"""Runs the same decks through several builds of the programs and fails when any two builds
disagree: the wire listing (plain and relaxed), and the last picture of a headless run of each
program, byte for byte, with the exit status and the messages.

The decks are every deck of the test data and the examples, and random decks of all six
geometry cards made from a fixed seed (made here each run, not stored). A difference names the
deck, the run and the first row that differs (a line of the listing, a pixel row of the picture);
the deck that showed it is kept in the failure folder, so that it can be run again by hand.

Usage: compare_builds.py --build NAME=BIN_DIR (two or more) --data DIR --examples DIR
                         [--random N] [--seed S] [--failures DIR] [--jobs N]
"""
import argparse
import concurrent.futures
import os
import random
import subprocess
import sys
import tempfile

TIMEOUT = 60
# Keys that change the view and what the side panel and the data line show, and nothing that
# writes a file, prints or waits for a typed entry that never ends.
VIEW_KEYS = ["LEFT", "RIGHT", "UP", "DOWN", "PGUP", "PGDN", "6", "4", "8", "2", "9", "7", "3",
             "1", "0", "+", "-", "HOME", "END", "B", "L", "S", "X", "Y", "Z"]


# ----------------------------------------------------------------------------- random decks

class DeckMaker:
    """Random decks of GW, GA, GH, GM, GR and GX cards. Many values are simple (0, 1, 90), since
    those give the exact cancellations whose last bits an optimiser is most likely to change;
    the rest are random in the forms a deck writes numbers in."""

    def __init__(self, seed):
        self.r = random.Random(seed)

    def number(self, low, high, simple=(), digits=6, nonzero=False):
        text = self.written_number(low, high, simple, digits)
        while nonzero and float(text.replace("D", "E")) == 0:
            text = self.written_number(low, high, simple, digits)
        return text

    def written_number(self, low, high, simple, digits):
        r = self.r
        if simple and r.random() < 0.4:
            value = r.choice(simple)
        else:
            value = r.uniform(low, high)
        style = r.randrange(6)
        if style == 0:
            text = f"{value:.{r.randint(0, 4)}f}"
        elif style == 1:
            text = f"{value:.{r.randint(1, digits)}g}"
        elif style == 2:
            text = f"{value:.{r.randint(0, 3)}E}"
        elif style == 3 and value != 0:
            text = f"{value:.{r.randint(0, 3)}E}".replace("E", "D")
        elif style == 4:
            text = f"{value:.3f}".rstrip("0")
            if text.startswith("0."):
                text = text[1:]
            elif text.startswith("-0."):
                text = "-" + text[2:]
        else:
            text = repr(round(value, r.randint(0, 5)))
        if len(text) > 10:
            text = f"{value:.3g}"
        return text

    def wide_number(self, low, high):
        """A number written with more digits than its ten columns hold (for relaxed reading)."""
        value = self.r.uniform(low, high)
        return f"{value:.{self.r.randint(10, 16)}f}"

    def coordinate(self, wide=False):
        if wide and self.r.random() < 0.3:
            return self.wide_number(-3, 3)
        return self.number(-3, 3, simple=(0, 0, 1, -1, 0.5, 2, 0.1, -0.25, 1.5, 3))

    def angle(self):
        return self.number(-360, 360, simple=(0, 90, -90, 180, 270, 45, 30, 60, 120, 15, 22.5,
                                               360, 1))

    def gw(self, tag, wide):
        c = [self.coordinate(wide) for _ in range(6)]
        return f"GW {tag} {self.r.randint(1, 21)} {' '.join(c)} {self.number(0.0005, 0.05)}"

    def ga(self, tag):
        r = self.r
        radius = self.number(0.05, 3, simple=(1, 0.5, 2), nonzero=True)
        return (f"GA {tag} {r.randint(1, 24)} {radius} {self.angle()} {self.angle()} "
                f"{self.number(0.0005, 0.05)}")

    def gh(self, tag):
        r = self.r
        length = r.choice(["0", "0", self.number(-5, 5, simple=(1, 2, 4)),
                           self.number(0.1, 5)])
        semi = [self.number(0.01, 1.5, simple=(0.1, 0.5, 1, 0.25), nonzero=True)
                for _ in range(4)]
        spacing = self.number(0.01, 1, simple=(0.1, 0.25, 0.5), nonzero=True)
        return (f"GH {tag} {r.randint(1, 40)} {spacing} "
                f"{length} {' '.join(semi)} {self.number(0.0005, 0.05)}")

    def gm(self, tags):
        r = self.r
        increment = r.choice([0, 0, 1, 5, 10, 100])
        copies = r.choice([0, 0, 1, 1, 2, 3])
        turns = [self.angle() if r.random() < 0.6 else "0" for _ in range(3)]
        shifts = [self.coordinate() if r.random() < 0.5 else "0" for _ in range(3)]
        first = r.choice(tags)
        if r.random() < 0.3:
            # F8 to F10 as well: the wire range and the last tag.
            select = f"{first} 1 {r.choice(tags)} {r.randint(1, 40)}"
        else:
            select = r.choice(["0", "1", f"{first}", f"{first}.00{r.randint(1, 9)}",
                               f"{first}.{r.randint(1, 999):03d}"])
        return f"GM {increment} {copies} {' '.join(turns)} {' '.join(shifts)} {select}"

    def gr(self):
        return f"GR {self.r.choice([0, 1, 10])} {self.r.randint(2, 8)}"

    def gx(self):
        mirrors = self.r.choice(["1", "10", "100", "11", "110", "101", "111", "011"])
        return f"GX {self.r.choice([0, 1, 10, 100])} {mirrors}"

    def structure(self, wide):
        """The geometry cards of one structure, with a rough count of its wires kept low enough
        that the copies fit the table."""
        r = self.r
        cards, tags, wires = [], [], 0
        next_tag = 1
        for _ in range(r.randint(1, 6)):
            kind = r.choices(["GW", "GA", "GH", "GM", "GR", "GX"], [4, 2, 2, 3, 1, 1])[0]
            if kind in ("GM", "GR", "GX") and not tags:
                kind = "GW"
            if kind == "GW":
                cards.append(self.gw(next_tag, wide))
                wires += 1
            elif kind == "GA":
                cards.append(self.ga(next_tag))
                wires += 24
            elif kind == "GH":
                cards.append(self.gh(next_tag))
                wires += 40
            elif kind == "GM" and wires * 4 < 3000:
                cards.append(self.gm(tags))
                wires *= 4
            elif kind == "GR" and wires * 8 < 3000:
                cards.append(self.gr())
                wires *= 8
            elif kind == "GX" and wires * 8 < 3000:
                cards.append(self.gx())
                wires *= 8
            if kind in ("GW", "GA", "GH"):
                tags.append(next_tag)
                next_tag += 1
        return cards

    def deck(self, number):
        """A deck's text. One in four is written for relaxed reading (tabs between the fields,
        numbers wider than their columns), which the plain listing refuses."""
        r = self.r
        wide = r.random() < 0.25
        lines = [f"CM random deck {number}"]
        for s in range(r.choices([1, 2, 3], [6, 2, 1])[0]):
            if s > 0:
                lines.append("NX")
            lines.append("CE")
            for card in self.structure(wide):
                separator = r.choice([" ", " ", ",", "\t"]) if wide else r.choice([" ", " ", ","])
                lines.append(card.replace(" ", separator))
            lines.append("GE 0")
        lines.append("EN")
        return "\n".join(lines) + "\n"

    def keys(self, structures):
        r = self.r
        keys = [r.choice(VIEW_KEYS) for _ in range(r.randint(1, 10))]
        if structures > 1 and r.random() < 0.5:
            keys.append("HOME")
        if r.random() < 0.2:
            keys += ["n", str(r.randint(1, 30)), "ENTER"]
        return " ".join(keys + ["ESC"])


# ------------------------------------------------------------------------------------ runs

class Case:
    """One deck and the runs made of it in every build."""

    def __init__(self, name, path, keys, display, text=None):
        self.name, self.path, self.keys, self.display, self.text = name, path, keys, display, text

    def runs(self):
        shot = ["--keys", self.keys, "--display", self.display, "--screenshot"]
        return [("tolvane --wires", "tolvane", ["--wires"], None),
                ("tolvane --wires --relaxed", "tolvane", ["--wires", "--relaxed"], None),
                (f"tolvane --keys \"{self.keys}\"", "tolvane", shot, "tolvane.png"),
                (f"velmira --keys \"{self.keys}\"", "velmira", shot, "velmira.png")]


def run_one(bin_dir, work, case, program, args, picture):
    """What one run shows: exit status, standard output and error, the picture's bytes."""
    args = list(args)
    if picture:
        if os.path.exists(os.path.join(work, picture)):
            os.remove(os.path.join(work, picture))
        args.append(picture)
    try:
        done = subprocess.run([os.path.join(bin_dir, program), *args, case.path], cwd=work,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT)
        status, out, err = done.returncode, done.stdout, done.stderr
    except subprocess.TimeoutExpired:
        status, out, err = "timeout", b"", b""
    shot = None
    if picture and os.path.exists(os.path.join(work, picture)):
        with open(os.path.join(work, picture), "rb") as f:
            shot = f.read()
    return status, out, err, shot


def first_line_difference(a, b):
    la, lb = a.decode("utf-8", "replace").split("\n"), b.decode("utf-8", "replace").split("\n")
    for i in range(max(len(la), len(lb))):
        x = la[i] if i < len(la) else "(no line)"
        y = lb[i] if i < len(lb) else "(no line)"
        if x != y:
            return i + 1, x, y
    return None


def first_pixel_row_difference(a, b):
    """Where two pictures first differ: the pixel row when they can be decoded (how a PNG row is
    filtered depends on its pixels, so the decoded pixels are compared), else the byte."""
    try:
        import io
        from PIL import Image  # python3-pil, installed with the test packages
    except ImportError:
        at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
        return f"the files differ from byte {at}"
    with Image.open(io.BytesIO(a)) as ia, Image.open(io.BytesIO(b)) as ib:
        if ia.size != ib.size:
            return f"picture sizes {ia.size} and {ib.size}"
        width, height = ia.size
        pa, pb = ia.convert("RGB").tobytes(), ib.convert("RGB").tobytes()
    stride = 3 * width
    for y in range(height):
        ra, rb = pa[y * stride:(y + 1) * stride], pb[y * stride:(y + 1) * stride]
        if ra != rb:
            x = next(i for i in range(stride) if ra[i] != rb[i]) // 3
            return (f"first differing row: pixel row {y}, from column {x} "
                    f"({tuple(ra[3 * x:3 * x + 3])} against {tuple(rb[3 * x:3 * x + 3])})")
    return "the same pixels, written as different bytes"


def describe(case, label, names, results):
    """How the builds disagree on one run, in words: which builds give which result, and the
    first difference between the first two results."""
    groups = []  # (result, the builds that give it), in the order of the builds
    for name, result in zip(names, results):
        for group in groups:
            if group[0] == result:
                group[1].append(name)
                break
        else:
            groups.append((result, [name]))
    if len(groups) == 1:
        return None
    sides = " | ".join(", ".join(group[1]) for group in groups)
    lines = [f"deck {case.name}, {label}: the builds disagree: {sides}"]
    (base, base_names), (other, other_names) = groups[0], groups[1]
    first, second = base_names[0], other_names[0]
    if base[0] != other[0]:
        lines.append(f"  exit status {base[0]} ({first}) against {other[0]} ({second})")
    for what, i in (("standard output", 1), ("standard error", 2)):
        if base[i] != other[i]:
            row, x, y = first_line_difference(base[i], other[i])
            lines.append(f"  {what}, first differing row {row}:")
            lines.append(f"    {first}: {x}")
            lines.append(f"    {second}: {y}")
    if base[3] != other[3]:
        if base[3] is None or other[3] is None:
            lines.append(f"  only {first if base[3] else second} wrote a picture")
        else:
            lines.append("  picture, " + first_pixel_row_difference(base[3], other[3]))
    return "\n".join(lines)


def crashed(result):
    return result[0] == "timeout" or (isinstance(result[0], int) and result[0] < 0)


def compare_case(case, builds, scratch):
    """The differences the case shows, as messages (none when every build agrees)."""
    names = [name for name, _ in builds]
    problems = []
    listing_status = None
    for label, program, args, picture in case.runs():
        results = []
        for name, bin_dir in builds:
            work = os.path.join(scratch, name, case.name)
            os.makedirs(work, exist_ok=True)
            results.append(run_one(bin_dir, work, case, program, args, picture))
        if listing_status is None:
            listing_status = results[0][0]
        message = describe(case, label, names, results)
        if message:
            problems.append(message)
        for name, result in zip(names, results):
            if crashed(result):
                problems.append(f"deck {case.name}, {label}: {name} ended with "
                                f"{result[0]}\n{result[2].decode('utf-8', 'replace')}")
    return case, problems, listing_status


def gather_cases(args, scratch):
    cases = []
    # The stored decks take their keys from a stream of their own, so that a deck added to them
    # leaves the random decks as they were.
    maker = DeckMaker(f"keys of the stored decks, seed {args.seed}")
    for folder in (args.data, args.examples):
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if os.path.isfile(path) and name.endswith(".nec"):
                with open(path, "rb") as f:
                    text = f.read().decode("latin-1")
                structures = 1 + sum(line.startswith("NX") for line in text.splitlines())
                cases.append(Case(f"{os.path.basename(folder)}/{name}", path,
                                  maker.keys(structures),
                                  maker.r.choice(["vga", "vga", "ega"])))
    maker = DeckMaker(args.seed)
    deck_folder = os.path.join(scratch, "decks")
    os.makedirs(deck_folder)
    for number in range(1, args.random + 1):
        text = maker.deck(number)
        name = f"random-{number:04d}.nec"
        path = os.path.join(deck_folder, name)
        with open(path, "w", newline="") as f:
            f.write(text)
        structures = 1 + text.count("\nNX")
        cases.append(Case(name, path, maker.keys(structures),
                          maker.r.choice(["vga", "vga", "ega"]), text))
    return cases


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", action="append", required=True, metavar="NAME=BIN_DIR")
    parser.add_argument("--data", required=True)
    parser.add_argument("--examples", required=True)
    parser.add_argument("--random", type=int, default=300)
    parser.add_argument("--seed", type=int, default=14)
    parser.add_argument("--failures", default=None)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()
    builds = []
    for build in args.build:
        name, _, bin_dir = build.partition("=")
        if not name or not os.path.isfile(os.path.join(bin_dir, "tolvane")):
            parser.error(f"--build {build}: no tolvane in {bin_dir!r}")
        builds.append((name, os.path.abspath(bin_dir)))
    if len(builds) < 2:
        parser.error("give at least two builds")
    args.data, args.examples = os.path.abspath(args.data), os.path.abspath(args.examples)

    with tempfile.TemporaryDirectory() as scratch:
        cases = gather_cases(args, scratch)
        differing, statuses = [], {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for case, problems, status in pool.map(lambda c: compare_case(c, builds, scratch),
                                                   cases):
                statuses[status] = statuses.get(status, 0) + 1
                if problems:
                    differing.append((case, problems))
        for case, problems in differing:
            print("\n".join(problems))
            if case.text is not None:
                print(f"  the deck {case.name} (seed {args.seed}):")
                print("".join(f"    {line}\n" for line in case.text.splitlines()), end="")
            if args.failures:
                os.makedirs(args.failures, exist_ok=True)
                kept = os.path.join(args.failures, case.name.replace("/", "-"))
                with open(case.path, "rb") as deck, open(kept, "wb") as f:
                    f.write(deck.read())
                with open(kept + ".keys", "w") as f:
                    f.write(f"--keys \"{case.keys}\" --display {case.display}\n")
        kinds = ", ".join(f"{count} exit status {status}"
                          for status, count in sorted(statuses.items(), key=str))
        print(f"compared {len(cases)} decks ({args.random} random, seed {args.seed}) in "
              f"{len(builds)} builds ({', '.join(name for name, _ in builds)}); "
              f"the plain listing of {kinds}")
        print(f"{len(differing)} of {len(cases)} decks differ")
        if differing and args.failures:
            print(f"the decks that differ are in {args.failures}")
        return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
