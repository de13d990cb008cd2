"""The geometry cards as a user meets them: arcs, helices, moves and copies, rotational and
reflective symmetry in the wire listing, the example decks that use them, and the deck errors
they can give."""
import math
import os

from e2e_support import main, run, write_deck

HEADER = "TAG\tSEGS\tX1\tY1\tZ1\tX2\tY2\tZ2\tRAD"
C45 = math.cos(math.radians(45))


def listing(c, text, name="deck.nec"):
    """The rows of the one structure of a deck, as (tag, segs, x1, y1, z1, x2, y2, z2, rad)."""
    path = write_deck(c.scratch, name, "CE\n" + text + "GE\nEN\n")
    r = run(c.tolvane, ["--wires", path])
    assert r.status == 0, r
    lines = r.out.splitlines()
    assert lines[:2] == ["# structure 1", HEADER], r
    return [tuple(int(v) if k < 2 else float(v) for k, v in enumerate(line.split("\t")))
            for line in lines[2:]]


def expect_rows(rows, want, tolerance=1e-6):
    assert len(rows) == len(want), (rows, want)
    for i, (got, wanted) in enumerate(zip(rows, want), start=1):
        assert got[:2] == wanted[:2], (i, got, wanted)
        for g, w in zip(got[2:], wanted[2:]):
            assert abs(g - w) <= tolerance, (i, got, wanted)


def arcs(c):
    s = [math.cos(math.radians(a)) for a in (22.5, 45, 67.5)]
    t = [math.sin(math.radians(a)) for a in (22.5, 45, 67.5)]
    expect_rows(listing(c, "GA 3 4 1 0 90 .01\n"),
                [(3, 1, 1, 0, 0, s[0], 0, t[0], .01), (3, 1, s[0], 0, t[0], s[1], 0, t[1], .01),
                 (3, 1, s[1], 0, t[1], s[2], 0, t[2], .01), (3, 1, s[2], 0, t[2], 0, 0, 1, .01)])
    # Backwards, and one chord for a negative NS.
    expect_rows(listing(c, "GA 3 2 2 90 0 .01\nGA 4 -2 1 0 90 .01\n"),
                [(3, 1, 0, 0, 2, 2 * C45, 0, 2 * C45, .01), (3, 1, 2 * C45, 0, 2 * C45, 2, 0, 0, .01),
                 (4, 1, 1, 0, 0, C45, 0, -C45, .01)])


def helices(c):
    rows = listing(c, "GH 1 16 1 4 1 1 1 1 .001\n")
    assert len(rows) == 16, rows
    expect_rows(rows[:2], [(1, 1, 1, 0, 0, 0, 1, .25, .001), (1, 1, 0, 1, .25, -1, 0, .5, .001)],
                1e-6)
    expect_rows(rows[-1:], [(1, 1, 0, -1, 3.75, 1, 0, 4, .001)], 2e-6)
    spiral = listing(c, "GH 1 8 .5 0 1 1 2 2 .001\n")
    assert len(spiral) == 8 and all(row[4] == 0 and row[7] == 0 for row in spiral), spiral
    expect_rows(spiral[-1:], [(1, 1, 0, -1.875, 0, 2, 0, 0, .001)], 2e-6)


def moves_and_copies(c):
    base = "GW 1 2 1 0 0 2 0 0 .01\n"
    expect_rows(listing(c, base + "GM 1 3 0 0 90 0 0 0 1\n"),
                [(1, 2, 1, 0, 0, 2, 0, 0, .01), (2, 2, 0, 1, 0, 0, 2, 0, .01),
                 (3, 2, -1, 0, 0, -2, 0, 0, .01), (4, 2, 0, -1, 0, 0, -2, 0, .01)])
    expect_rows(listing(c, base + "GM 1 0 0 0 90 0 0 0 1\n"), [(1, 2, 0, 1, 0, 0, 2, 0, .01)])
    expect_rows(listing(c, base + "GM 1 2 0 0 90 1 0 0 1\n"),
                [(1, 2, 1, 0, 0, 2, 0, 0, .01), (2, 2, 1, 1, 0, 1, 2, 0, .01),
                 (3, 2, 1, 0, 0, 0, 0, 0, .01)])
    # A 110-character card whose F9 is blank selects nothing; GM before any wire does nothing.
    expect_rows(listing(c, "GM 1 1 0 0 90 0 0 0 1\n" + base + "GM 1 1 0 0 90 0 0 0 1 1\n"),
                [(1, 2, 1, 0, 0, 2, 0, 0, .01)])


def rotational_symmetry(c):
    rows = listing(c, "GW 1 2 1 0 0 2 0 0 .01\nGW 0 2 0 0 1 0 0 2 .01\nGR 1 4\n")
    expect_rows(rows, [(1, 2, 1, 0, 0, 2, 0, 0, .01), (0, 2, 0, 0, 1, 0, 0, 2, .01),
                       (2, 2, 0, 1, 0, 0, 2, 0, .01), (3, 2, -1, 0, 0, -2, 0, 0, .01),
                       (4, 2, 0, -1, 0, 0, -2, 0, .01)])


def reflective_symmetry(c):
    rows = listing(c, "GW 1 2 1 2 3 4 5 6 .01\nGX 10 111\n")
    assert [row[0] for row in rows] == [1, 11, 21, 31, 41, 51, 61, 71], rows
    signs = [(1, 1, 1), (1, 1, -1), (1, -1, 1), (1, -1, -1),
             (-1, 1, 1), (-1, 1, -1), (-1, -1, 1), (-1, -1, -1)]
    assert [row[2:5] for row in rows] == [(sx * 1.0, sy * 2.0, sz * 3.0) for sx, sy, sz in signs]
    # "9" mirrors in Z only; "0" appends nothing.
    rows = listing(c, "GW 1 2 1 2 3 4 5 6 .01\nGX 1 9\nGX 1 0\n")
    assert [(row[0], row[4], row[7]) for row in rows] == [(1, 3.0, 6.0), (2, -3.0, -6.0)], rows


# Each refused card: the deck's lines after its CM and CE lines, the line number of the card, its
# name and the reason.
REFUSALS = [
    ("GW 1 1 0 0 0 1 0 0 .1\nGA 3 0 1 0 90 .01\n", 4, "GA",
     "NS is 0: an arc needs at least one chord"),
    ("GH 1 0 1 4 1 1 1 1 .001\n", 3, "GH", "NS is 0: a helix needs at least one piece"),
    ("GH 1 16 0 4 1 1 1 1 .001\n", 3, "GH", "S is 0: the turns need a spacing"),
    ("GH 1 8 .5 0 1 1 1 1 .001\n", 3, "GH",
     "the spiral's radial span max(A2, B2) - min(A1, B1) is 0"),
    ("GH 1 16 1 4 0 1 0 1 .001\n", 3, "GH", "the semi-axis along X works out to 0 at piece 1"),
    ("GW 1 1 0 0 0 1 0 0 .1\nGR 1 0\n", 4, "GR",
     "I2 (NR) is 0: the angle between the copies, 360 / NR, has no value"),
    ("GW 1 1 0 0 0 1 0 0 .1\nGW 2 1 0 0 0 1 0 0 .1\nGR 1 6001\n", 5, "GR",
     "the card would make 12002 wires, more than the wire table holds (12000)"),
    ("GW 1 1 0 0 0 1 0 0 .1\nGM 1 3000 0 0 0 1 0 0 1\nGX 1 111\n", 5, "GX",
     "the card would make 24008 wires, more than the wire table holds (12000)"),
    ("GW 1 1 0 0 0 1 0 0 .1\nGM 1 2 0 0 0 3E38 0 0 1\n", 4, "GM",
     "the card gives a wire end a coordinate that is infinite or not a number"),
    ("GW 5 1 0 0 0 1 0 0 .1\nGM -99 400 0 0 0 0 0 1 1\n", 4, "GM",
     "a copy of tag 5 would get the tag -32863, below -32768"),
]


def refused_cards_end_with_their_line_and_reason(c):
    for k, (body, line, card, reason) in enumerate(REFUSALS):
        path = write_deck(c.scratch, f"refused{k}.nec", "CM refused\nCE\n" + body + "GE\nEN\n")
        expected = f"{path}, line {line}, {card} card: {reason}\n"
        r = run(c.tolvane, ["--wires", path])
        assert r.status == 1 and r.err == expected and r.out == "", (k, r, expected)
        r = run(c.velmira, ["--keys", "ESC", path])
        assert r.status == 1 and r.err == expected, (k, r, expected)


EXAMPLES = {"helix.nec": ({"GW", "GR", "GH", "GM"}, 8 + 64), "stacked_loops.nec": ({"GA", "GM", "GW"}, 33),
            "bowtie.nec": ({"GW", "GX"}, 9), "spiral.nec": ({"GH", "GM", "GW"}, 145)}


def examples_show_every_geometry_card(c):
    seen = set()
    for name, (cards, wires) in EXAMPLES.items():
        path = os.path.join(c.examples, name)
        with open(path) as f:
            used = {line[:2] for line in f if line[:1] == "G" and line[:2] not in ("GE", "GN")}
        assert used == cards, (name, used)
        seen |= used
        t = run(c.tolvane, ["--wires", path])
        v = run(c.velmira, ["--wires", path])
        assert t.status == 0 and t.out == v.out, (name, t, v)
        assert len(t.out.splitlines()) == 2 + wires, (name, t)
        r = run(c.tolvane, ["--keys", "ESC", path])
        assert r.status == 0, (name, r)
    assert seen >= {"GW", "GA", "GH", "GM", "GR", "GX"}, seen


main([arcs, helices, moves_and_copies, rotational_symmetry, reflective_symmetry,
      refused_cards_end_with_their_line_and_reason, examples_show_every_geometry_card])
