"""--nec2 --segments against nec2c: every deck of tests/data, tests/data/nec2 and examples, and
random decks from a fixed seed, is run through nec2c and through both programs. Where nec2c builds
a structure, the listing has the same segments (centre and length within nec2c's four printed
decimals or 1e-5 of the structure's size, angles within the printed decimals, radius and tag
equal) and the same patches; where nec2c refuses a deck, the programs refuse it at the same
structure. Where nec2c fails for reasons of its own, the deck and the reason are named.

nec2c prints a structure's segments when it reaches GE, before it reads the program cards; a
deck that ends without EN (or without any program card) makes it stop with a complaint about the
missing card after it has printed them, which counts as the end of the deck, as it does for the
programs."""
import math
import os
import random
import re
import resource
import shutil
import subprocess

from e2e_support import SKIP, main, run, write_deck

NEC2C = shutil.which("nec2c")
SEED = 20240611
RANDOM_DECKS = 300

# Banner of each structure ("job") in nec2c's output.
JOB = "NUMERICAL ELECTROMAGNETICS CODE"
# Printed once the geometry has been read: a program card, or the complaint that none follows.
AFTER_GEOMETRY = ("DATA CARD No:", "COMMAND DATA CARD ERROR:\n  CARD'S MNEMONIC CODE TOO SHORT")
# Refusals of a program card for its form, which the programs make too.
PROGRAM_FORM = ("FAULTY DATA CARD LABEL AFTER GEOMETRY SECTION", "IN INTEGER FIELD AT CHAR",
                "IN FLOAT FIELD AT CHAR")

# nec2c's own failures: the text that shows each, and the name the test gives it.
NEC2C_FAILURES = [
    ("A memory allocation request has failed", "a memory-allocation failure"),
    ("floating point exception", "a floating-point exception"),
    ("NGF solution option not supported", "an unsupported solution option (NGF)"),
    ("segmentation fault", "a segmentation fault"),
]
# The programs' own limit: values the 32-bit wire table cannot hold, which nec2c takes in 64 bits.
WIRE_TABLE_RANGE = ("beyond the 32-bit range of the wire table", "beyond the range of the wire "
                    "table's tags", "segments to a wire")
OUR_RANGE = "a value beyond the 32-bit wire table, which the programs refuse and nec2c builds"
NAN_FAILURE = "values that are not numbers in its tables (a segment of length 0, a helix of " \
              "no length whose radius grows, a degenerate patch), which it does not refuse"
RUNAWAY = "a run that does not end within 10 seconds (its search for joined segment ends " \
          "takes time as the square of their count, and after NX without a comment card it " \
          "reads the deck again from its start)"
PROGRAM_MEANING = "a program card refused for what it asks (a segment or tag it names), which " \
                  "the programs keep without looking into"


class Nec2c:
    """What nec2c made of a deck: the structures it built, and how it ended."""

    def __init__(self):
        self.structures = []      # (segments, patches) of each structure built
        self.refused_at = None    # the structure (from 1) whose cards it refused
        self.failure = None       # the name of a failure of its own


def limit_output():
    # A run without end would fill the disk with its output.
    resource.setrlimit(resource.RLIMIT_FSIZE, (50 << 20, 50 << 20))


def nec2c_run(c, deck_bytes):
    """nec2c's output file and standard error for the deck; None for a run without end."""
    folder = os.path.join(c.scratch, "nec2c")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "d.nec"), "wb") as f:
        f.write(deck_bytes)
    out = os.path.join(folder, "d.out")
    if os.path.exists(out):
        os.remove(out)
    try:
        completed = subprocess.run([NEC2C, "-i", "d.nec", "-o", "d.out"], cwd=folder,
                                   capture_output=True, timeout=10, preexec_fn=limit_output)
    except subprocess.TimeoutExpired:
        return None
    if completed.returncode < 0:
        return None  # killed: its output grew past the limit
    text = open(out, encoding="latin-1").read() if os.path.exists(out) else ""
    return completed.returncode, text, completed.stderr.decode("utf-8", "replace")


def read_nec2c(run_result):
    result = Nec2c()
    if run_result is None:
        result.failure = RUNAWAY
        return result, 0
    status, text, stderr = run_result
    crashed = False
    for marker, name in NEC2C_FAILURES:
        if marker in stderr:
            result.failure = name
            crashed = True
    jobs = text.split(JOB)[1:]
    for number, job in enumerate(jobs, 1):
        if not any(marker in job for marker in AFTER_GEOMETRY):
            result.refused_at = number
            break
        segments, patches = tables_of(job)
        if "nan" in " ".join(" ".join(row) for row in segments + patches):
            result.failure = result.failure or NAN_FAILURE
            break
        result.structures.append((segments, patches))
        if number < len(jobs) or status == 0 or result.failure:
            continue
        # Stopped in the program cards of the last structure: at the end of a deck without EN,
        # at a card of a form the programs refuse too, or at what a card asks.
        program_part = job[job.find("DATA CARD No:"):] if "DATA CARD No:" in job else job
        if "MNEMONIC CODE TOO SHORT" in program_part:
            continue
        if any(marker in program_part for marker in PROGRAM_FORM):
            result.refused_at = number
        else:
            result.failure = PROGRAM_MEANING
    return result, len(jobs) if crashed else 0


def before_structure(deck_bytes, number):
    """The deck up to the NX card that ends structure number - 1, with EN in its place."""
    lines = deck_bytes.split(b"\n")
    seen = 0
    for at, line in enumerate(lines):
        if line[:2].upper() == b"NX":
            seen += 1
            if seen == number - 1:
                return b"\n".join(lines[:at] + [b"EN", b""])
    return deck_bytes


def run_nec2c(c, deck):
    with open(deck, "rb") as f:
        deck_bytes = f.read()
    result, crashed_in = read_nec2c(nec2c_run(c, deck_bytes))
    if crashed_in:
        # A run that crashes loses what it had not yet written out: the structures before the
        # one it crashed in come from a run of the deck that ends before it.
        result.structures = []
        if crashed_in > 1:
            earlier, _ = read_nec2c(nec2c_run(c, before_structure(deck_bytes, crashed_in)))
            result.structures = earlier.structures[:crashed_in - 1]
    return result


def rows_after(job, title, fields):
    at = job.find(title)
    if at < 0:
        return []
    rows = []
    started = False
    for line in job[at:].splitlines()[1:]:
        parts = line.split()
        if len(parts) == fields and re.fullmatch(r"\d+", parts[0]):
            rows.append(parts)
            started = True
        elif started:
            break
    return rows


def tables_of(job):
    return (rows_after(job, "SEGMENTATION DATA", 12), rows_after(job, "SURFACE PATCH DATA", 14))


class Listing:
    """What a program listed: each structure's segment and patch rows, and its exit status."""

    def __init__(self, result):
        self.status = result.status
        self.err = result.err
        self.structures = []
        for block in result.out.split("# structure ")[1:]:
            lines = block.splitlines()
            at = lines.index("PATCH\tX\tY\tZ\tALPHA\tBETA\tAREA")
            assert lines[1] == "SEG\tTAG\tX\tY\tZ\tLEN\tALPHA\tBETA\tRAD", block
            segments = [line.split("\t") for line in lines[2:at]]
            patches = [line.split("\t") for line in lines[at + 1:]]
            self.structures.append((segments, patches))


def printed(value, decimals):
    return f"{value:.{decimals}f}"


def size_of(segments, patches):
    size = 0.0
    for row in segments:
        x, y, z, length = (float(v) for v in row[2:6])
        size = max(size, abs(x) + length / 2, abs(y) + length / 2, abs(z) + length / 2)
    for row in patches:
        x, y, z, area = (float(row[k]) for k in (1, 2, 3, 6))
        size = max(size, max(abs(x), abs(y), abs(z)) + math.sqrt(max(area, 0.0)) / 2)
    return size


def near(ours, theirs, decimals, size):
    # Half a unit of the last printed decimal, or 1e-5 of the structure's size, with room for the
    # rounding of the two programs' own arithmetic.
    allowed = max(0.5 * 10.0 ** -decimals, 1e-5 * size) * (1 + 1e-9) + 1e-12
    return abs(ours - float(theirs)) <= allowed


def angle_near(ours, theirs, decimals):
    allowed = 0.5 * 10.0 ** -decimals * (1 + 1e-9) + 1e-9
    difference = abs(ours - float(theirs)) % 360.0
    return min(difference, 360.0 - difference) <= allowed


def compare_structure(where, ours, theirs):
    our_segments, our_patches = ours
    their_segments, their_patches = theirs
    assert len(our_segments) == len(their_segments), \
        f"{where}: {len(our_segments)} segments listed, nec2c has {len(their_segments)}"
    assert len(our_patches) == len(their_patches), \
        f"{where}: {len(our_patches)} patches listed, nec2c has {len(their_patches)}"
    size = size_of(our_segments, our_patches)
    for mine, row in zip(our_segments, their_segments):
        seg, tag = int(mine[0]), int(mine[1])
        x, y, z, length, alpha, beta, rad = (float(v) for v in mine[2:9])
        what = f"{where}, segment {seg}: listed {mine}, nec2c {row}"
        assert seg == int(row[0]) and tag == int(row[11]), what
        assert all(near(v, row[k], 4, size) for k, v in ((1, x), (2, y), (3, z), (4, length))), what
        if length != 0.0:
            assert angle_near(alpha, row[5], 4) and angle_near(beta, row[6], 4), what
        assert printed(rad, 4) == row[7], what
    for mine, row in zip(our_patches, their_patches):
        x, y, z, alpha, beta, area = (float(v) for v in mine[1:7])
        what = f"{where}, patch {mine[0]}: listed {mine}, nec2c {row}"
        assert int(mine[0]) == int(row[0]), what
        assert all(near(v, row[k], 5, size) for k, v in ((1, x), (2, y), (3, z))), what
        a, b = math.radians(alpha), math.radians(beta)
        normal = (math.cos(a) * math.cos(b), math.cos(a) * math.sin(b), math.sin(a))
        assert all(near(v, row[4 + k], 4, 0.0) for k, v in enumerate(normal)), what
        assert near(area, row[7], 5, size * size), what


class Tally:
    def __init__(self):
        self.compared = 0
        self.structures = 0
        self.both_refused = 0
        self.named = {}

    def name(self, deck, reason):
        self.named.setdefault(reason, []).append(os.path.basename(deck))


def check_deck(c, deck, tally):
    """Compares one deck in both programs with nec2c."""
    theirs = run_nec2c(c, deck)
    reason = theirs.failure
    for program in (c.tolvane, c.velmira):
        listing = Listing(run(program, ["--nec2", "--segments", deck]))
        where = f"{os.path.basename(program)} {deck}"
        assert listing.status in (0, 1), (where, listing.status, listing.err)
        built = len(theirs.structures)
        if any(marker in listing.err for marker in WIRE_TABLE_RANGE) and \
                (theirs.refused_at is None or theirs.refused_at > len(listing.structures) + 1):
            reason = OUR_RANGE
        if reason is not None:
            # Only what both finished is compared.
            built = min(built, len(listing.structures))
        elif theirs.refused_at is None:
            assert listing.status == 0, (where, "refused what nec2c builds", listing.err)
            assert len(listing.structures) == built, \
                (where, len(listing.structures), "structures listed, nec2c built", built)
        else:
            assert listing.status == 1 and listing.err, (where, "builds what nec2c refuses")
            assert len(listing.structures) == theirs.refused_at - 1, \
                (where, "refused at another structure than nec2c", listing.err)
            built = min(built, theirs.refused_at - 1)
        for k in range(built):
            compare_structure(f"{where}, structure {k + 1}", listing.structures[k],
                              theirs.structures[k])
    tally.compared += 1
    tally.structures += len(theirs.structures)
    if reason is not None:
        tally.name(deck, reason)
    elif theirs.refused_at is not None:
        tally.both_refused += 1


def fixed_decks(c):
    folders = [c.data, os.path.join(c.data, "nec2"), c.examples]
    folders = [folder for folder in folders if os.path.isdir(folder)]
    decks = []
    for folder in folders:
        decks += sorted(os.path.join(folder, name) for name in os.listdir(folder)
                        if name.lower().endswith(".nec"))
    return decks


# ---- Random decks -------------------------------------------------------------------------------

class DeckWriter:
    """Cards of a random deck, each written with a separator and a number style of its own."""

    def __init__(self, rng):
        self.rng = rng
        self.lines = []
        self.tags = []

    def number(self, value):
        style = self.rng.randrange(4)
        if style == 0:
            return f"{value:.6g}"
        if style == 1:
            return f"{value:12.5E}".strip()
        if style == 2:
            return repr(round(value, 5))
        return f"{value:.4f}"

    def card(self, name, integers, reals):
        separator = self.rng.choice([" ", "  ", ",", "\t", " , "])
        fields = [str(i) for i in integers] + [self.number(r) for r in reals]
        self.lines.append(name + separator + separator.join(fields))

    def point(self, span=4.0):
        return [self.rng.uniform(-span, span) for _ in range(3)]

    def tag(self):
        roll = self.rng.random()
        if roll < 0.1:
            tag = 0
        elif roll < 0.25:
            tag = self.rng.randrange(1000, 5000)
        else:
            tag = self.rng.randrange(1, 60)
        self.tags.append(tag)
        return tag

    def wire(self, last_end):
        rng = self.rng
        kind = rng.random()
        if kind < 0.55:
            start = last_end if last_end and rng.random() < 0.5 else self.point()
            if last_end and start is last_end and rng.random() < 0.3:
                # Ends that meet within the engines' tolerance, but not exactly.
                start = [v + rng.uniform(-2e-5, 2e-5) for v in start]
            end = self.point()
            segments = rng.randrange(1, 16)
            if rng.random() < 0.2:
                self.card("GW", [self.tag(), segments], start + end + [0.0])
                self.card("GC", [0, 0], [rng.uniform(0.7, 1.4), rng.uniform(0.001, 0.02),
                                         rng.uniform(0.001, 0.02)])
            else:
                self.card("GW", [self.tag(), segments], start + end + [rng.uniform(0.001, 0.05)])
            return end
        if kind < 0.75:
            first = rng.uniform(-180, 180)
            self.card("GA", [self.tag(), rng.randrange(1, 17)],
                      [rng.uniform(0.2, 3.0), first, first + rng.uniform(-359, 359),
                       rng.uniform(0.001, 0.02)])
            return None
        a1 = rng.uniform(0.05, 0.5)
        a2 = a1 if rng.random() < 0.5 else rng.uniform(0.05, 0.5)
        b1 = 0.0 if rng.random() < 0.2 else rng.uniform(0.05, 0.5)
        b2 = 0.0 if rng.random() < 0.2 else rng.uniform(0.05, 0.5)
        length = rng.uniform(0.2, 3.0) * rng.choice([1, -1])
        self.card("GH", [self.tag(), rng.randrange(4, 41)],
                  [rng.uniform(0.05, 0.5), length, a1, b1, a2, b2, rng.uniform(0.001, 0.01)])
        return None

    def move(self):
        rng = self.rng
        kind = rng.random()
        if kind < 0.45:
            angles = [rng.choice([0.0, 90.0, -90.0, 180.0, rng.uniform(-180, 180)])
                      for _ in range(3)]
            first = rng.choice([0] + self.tags) if self.tags and rng.random() < 0.6 else 0
            self.card("GM", [rng.randrange(0, 6), rng.randrange(0, 4)],
                      angles + self.point(2.0) + [first])
        elif kind < 0.65:
            self.card("GR", [rng.randrange(0, 4), rng.randrange(1, 7)], [])
        elif kind < 0.8:
            self.card("GX", [rng.randrange(0, 6), rng.choice([1, 10, 11, 100, 101, 110, 111])], [])
        else:
            self.card("GS", [0, 0], [rng.choice([0.3048, 0.001, 0.0254, 2.5])])

    def patch(self):
        rng = self.rng
        kind = rng.random()
        if kind < 0.3:
            self.card("SP", [0, 0], self.point() + [rng.uniform(-90, 90), rng.uniform(-180, 180),
                                                    rng.uniform(0.01, 0.5)])
            return
        # Corners in the plane of two sides u and v from corner 1: a parallelogram's three, and
        # a fourth that keeps a quadrilateral convex.
        c1 = self.point()
        u = self.point(1.0)
        v = self.point(1.0)
        a, b = rng.uniform(0.6, 1.4), rng.uniform(-0.3, 0.3)
        c2 = [p + q for p, q in zip(c1, u)]
        c3 = [p + q for p, q in zip(c2, v)]
        c4 = [p + a * q + b * r for p, q, r in zip(c1, v, u)]
        if kind < 0.8:
            shape = rng.choice([1, 2, 3])
            self.card("SP", [0, shape], c1 + c2)
            self.card("SC", [0, shape], c3 + (c4 if shape == 3 else [0.0, 0.0, 0.0]))
        else:
            self.card("SM", [rng.randrange(1, 5), rng.randrange(1, 5)], c1 + c2)
            self.card("SC", [0, 0], c3)

    def grounded(self):
        """Wires standing on a ground plane: their feet on it or within a thousandth of their
        first segment's length above it, which GE puts on it."""
        rng = self.rng
        for _ in range(rng.randrange(1, 5)):
            top = [rng.uniform(-3, 3), rng.uniform(-3, 3), rng.uniform(0.5, 5)]
            segments = rng.randrange(1, 12)
            length = math.sqrt(top[2] ** 2 + 1)
            foot_height = rng.choice([0.0, rng.uniform(0, 0.9e-3) * length / segments])
            foot = [top[0] + rng.uniform(-1, 1), top[1], foot_height]
            self.card("GW", [self.tag(), segments], foot + top + [rng.uniform(0.001, 0.02)])
        if rng.random() < 0.5:
            self.card("GR", [rng.randrange(0, 3), rng.randrange(2, 5)], [])

    def on_a_plate(self):
        """A wire standing on the centre of one patch of a plate, which GE cuts into four."""
        rng = self.rng
        nx, ny = rng.randrange(1, 5), rng.randrange(1, 5)
        side = rng.uniform(0.2, 2)
        self.card("SM", [nx, ny], [0, 0, 0, nx * side, 0, 0])
        self.card("SC", [0, 0], [nx * side, ny * side, 0])
        ix, iy = rng.randrange(nx), rng.randrange(ny)
        x, y = (ix + 0.5) * side, (iy + 0.5) * side
        self.card("GW", [self.tag(), rng.randrange(1, 8)],
                  [x, y, 0, x + rng.uniform(-1, 1), y, rng.uniform(0.5, 3), 0.005])

    def structure(self):
        rng = self.rng
        self.tags = []
        for _ in range(rng.randrange(0, 3)):
            self.lines.append(f"CM random structure {rng.randrange(10 ** 6)}")
        self.lines.append("CE")
        kind = rng.random()
        if kind < 0.2:
            self.grounded()
            self.card("GE", [1], [])
            return
        if kind < 0.3:
            self.on_a_plate()
            self.card("GE", [0], [])
            return
        last_end = None
        for _ in range(rng.randrange(1, 7)):
            roll = rng.random()
            if roll < 0.6:
                last_end = self.wire(last_end)
            elif roll < 0.85:
                self.move()
            else:
                self.patch()
        self.card("GE", [rng.choice([0, 0, 0, 1, -1])], [])
        if rng.random() < 0.3:
            self.card("FR", [0, 1, 0, 0], [rng.uniform(1, 500), 0.0])


def random_deck(rng):
    writer = DeckWriter(rng)
    for number in range(rng.choice([1, 1, 1, 2])):
        if number:
            writer.lines.append("NX")
        writer.structure()
    writer.lines.append("EN")
    return "\n".join(writer.lines) + "\n"


# ---- Tests ----------------------------------------------------------------------------------------

def needs_nec2c():
    if NEC2C is None:
        print("nec2c is not installed (scripts/install-deps.sh --test installs it)")
        raise SystemExit(SKIP)


def fixed_decks_agree_with_nec2c(c):
    tally = Tally()
    for deck in fixed_decks(c):
        check_deck(c, deck, tally)
    report("fixed decks", tally)


def random_decks_agree_with_nec2c(c):
    rng = random.Random(SEED)
    tally = Tally()
    for number in range(RANDOM_DECKS):
        deck = write_deck(c.scratch, f"random{number:03d}.nec", random_deck(rng))
        check_deck(c, deck, tally)
    report(f"random decks (seed {SEED})", tally)
    # The decks are made mostly of what nec2c builds, so that most of them compare segments.
    assert tally.structures > RANDOM_DECKS / 2, tally.structures


def dialect_decks(c):
    """The symbol decks and the models of the MININEC modeller, which nec2c cannot read."""
    decks = []
    for folder, ending in (("dialect", ".nec"), ("maa", ".maa")):
        folder = os.path.join(c.data, folder)
        decks += sorted(os.path.join(folder, name) for name in os.listdir(folder)
                        if name.lower().endswith(ending))
    return decks


def expanded_decks_agree_with_nec2c(c):
    """--nec2 --segments of a deck against nec2c's segmentation of its --expand output: the
    symbol decks and models, which nec2c cannot read itself, and every fixed deck the programs
    read."""
    tally = Tally()
    symbol_decks = dialect_decks(c)
    assert len(symbol_decks) >= 8, symbol_decks
    for deck in symbol_decks + fixed_decks(c):
        must_build = deck in symbol_decks
        expanded = run(c.tolvane, ["--nec2", "--expand", deck])
        if expanded.status != 0:
            assert not must_build, (deck, expanded.err)
            assert expanded.status == 1 and expanded.err, (deck, expanded.status, expanded.err)
            continue
        plain = write_deck(c.scratch, "expanded.nec", expanded.out)
        theirs = run_nec2c(c, plain)
        if must_build:
            assert theirs.failure is None and theirs.refused_at is None, (deck, theirs.failure,
                                                                          theirs.refused_at)
            assert theirs.structures, deck
        if theirs.failure is not None:
            tally.name(deck, theirs.failure)
            continue
        for program in (c.tolvane, c.velmira):
            listing = Listing(run(program, ["--nec2", "--segments", deck]))
            where = f"{os.path.basename(program)} {deck} (expanded)"
            assert listing.status == 0, (where, listing.err)
            built = len(theirs.structures)
            if theirs.refused_at is not None:
                built = min(built, theirs.refused_at - 1)
                tally.both_refused += 1
            assert len(listing.structures) >= built, (where, len(listing.structures), built)
            for k in range(built):
                compare_structure(f"{where}, structure {k + 1}", listing.structures[k],
                                  theirs.structures[k])
        tally.compared += 1
        tally.structures += len(theirs.structures)
    report("expanded decks", tally)


def report(what, tally):
    print(f"{what}: {tally.compared} compared, {tally.structures} structures built by nec2c "
          f"and compared, {tally.both_refused} refused by both")
    for reason, decks in sorted(tally.named.items()):
        print(f"  {reason}: {len(decks)} ({', '.join(decks[:8])}"
              f"{', ...' if len(decks) > 8 else ''})")


needs_nec2c()
main([fixed_decks_agree_with_nec2c, random_decks_agree_with_nec2c,
      expanded_decks_agree_with_nec2c])
