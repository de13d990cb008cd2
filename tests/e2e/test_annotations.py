"""The annotation keys as a user meets them, headless: tag and wire numbers at the middle of each
line (A, W), segment ends (E) with the markers of the EX, LD and TL cards, the views along the
axes (V) and the distance between two wires (D); and each of them off again giving the plain
picture. Where a mark should stand is worked out here from the deck, the view and the window,
in the 32-bit and 64-bit steps the programs take, not taken from the programs."""
import math
import os
import struct

from e2e_support import main, require_pil, run, write_deck
from screen_text import Screen, font

GLYPHS = font()
DEG = 0.017453292519943295
LABEL, SEGMENT_END, FEED, LOAD, LINE, DISTANCE_WIRE = 15, 3, 10, 13, 4, 9
PICTURE = (10, 10, 530, 440)


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def shot(c, program, keys, deck, name, options=()):
    path = os.path.join(c.scratch, name + ".png")
    r = run(program, [*options, "--keys", keys, "--screenshot", path, deck])
    assert r.status == 0, r
    return Screen(path)


class View:
    """The first view of a deck whose extent is given: angles, scale and window as the program
    sets them, and a table point's pixel as it draws it (before rounding)."""

    def __init__(self, extent, phi=320.0, theta=60.0, frame_bottom=440, mirror=False):
        scale = f32(f32(1.1) * f32(math.sqrt(extent)))
        corner = f32(-scale / 2)
        self.x1, self.y1 = corner, corner
        self.x2 = f32(corner + f32(f32(1.4) * scale))
        self.y2 = f32(corner + scale)
        self.frame_bottom = frame_bottom
        self.mirror = mirror
        a, b = phi * DEG, theta * DEG
        self.sa, self.ca, self.sb, self.cb = math.sin(a), math.cos(a), math.sin(b), math.cos(b)

    def plane(self, x, y, z):
        """The picture plane's point of a deck point (X negated in a mirroring program)."""
        x = f32(-x if self.mirror else x)
        y, z = f32(y), f32(z)
        return (f32(-x * self.sa + y * self.ca),
                f32(z * self.sb - x * self.cb * self.ca - y * self.cb * self.sa))

    def pixel(self, px, py):
        sx = (530 - 10) / (self.x2 - self.x1)
        sy = (10 - self.frame_bottom) / (self.y2 - self.y1)
        return 10 + (px - self.x1) * sx, self.frame_bottom + (py - self.y1) * sy


def nearest(v):
    return math.floor(v + 0.5)


def label_corner(a, b, length):
    """Where a label goes: beside the middle of its line from a to b (pixels), on the side toward
    the top of the screen (the right of an upright line), three pixels clear of the line."""
    nx, ny = b[1] - a[1], a[0] - b[0]
    if ny > 0 or (ny == 0 and nx < 0):
        nx, ny = -nx, -ny
    norm = math.sqrt(nx * nx + ny * ny)
    nx, ny = (nx / norm, ny / norm) if norm > 0 else (0.0, -1.0)
    clear = 4.0 * length * abs(nx) + 4.0 * abs(ny) + 3.0
    cx = nearest(0.5 * (a[0] + b[0]) + nx * clear)
    cy = nearest(0.5 * (a[1] + b[1]) + ny * clear)
    return cx - 4 * length, cy - 4


def glyph_pixels(text, left, top):
    """The set pixels of a text written with its first cell's corner at (left, top)."""
    return {(left + 8 * k + b, top + r) for k, ch in enumerate(text)
            for r in range(8) for b in range(8) if GLYPHS[ch][r][b]}


def in_picture(x, y):
    return PICTURE[0] <= x <= PICTURE[2] and PICTURE[1] <= y <= PICTURE[3]


# Wire 1 only sets the extent (100, so the scale is 11): its first end projects above the window.
LABEL_DECK = ("CE\nGW 1 1 0 0 10 0 0 10.5 .001\nGW 7 5 -4 0 -3 4 0 -3 .001\n"
              "GW 12 4 0 -4 2 0 4 2 .001\nGW 305 3 -3 -3 -1 3 3 1 .001\nGE\nEN\n")
LABEL_WIRES = [(1, (0, 0, 10), (0, 0, 10.5)), (7, (-4, 0, -3), (4, 0, -3)),
               (12, (0, -4, 2), (0, 4, 2)), (305, (-3, -3, -1), (3, 3, 1))]


def labels_stand_at_the_middle_of_each_line(c):
    deck = write_deck(c.scratch, "labels.nec", LABEL_DECK)
    for program, mirror in ((c.tolvane, False), (c.velmira, True)):
        view = View(100, mirror=mirror)
        for keys, text_of in (("a", lambda tag, i: str(tag)), ("w", lambda tag, i: str(i)),
                              ("a w", lambda tag, i: f"{tag}/{i}")):
            screen = shot(c, program, keys + " ESC", deck, "labels")
            expected = set()
            for i, (tag, first, second) in enumerate(LABEL_WIRES, start=1):
                a = view.pixel(*view.plane(*first))
                b = view.pixel(*view.plane(*second))
                text = text_of(tag, i)
                ink = glyph_pixels(text, *label_corner(a, b, len(text)))
                if i == 1:
                    assert not any(in_picture(*p) for p in ink), "wire 1 lies above the picture"
                    continue
                assert all(in_picture(*p) for p in ink), (program, keys, i)
                for p in ink:
                    assert screen.at(*p) == LABEL, (program, keys, i, p, screen.at(*p))
                expected |= ink
            # Nothing of the label colour anywhere else.
            assert screen.count(LABEL, PICTURE) == len(expected), (program, keys)


# Wire 1 sets the extent and lies outside the window; wire 2 has 5 segments.
MARKS_DECK = "CE\nGW 1 1 0 0 10 0 0 10.5 .001\nGW 2 5 -4 0 -3 4 0 -3 .001\nGE\nEN\n"


def segment_ends_mark_every_boundary_of_a_five_segment_wire(c):
    deck = write_deck(c.scratch, "marks.nec", MARKS_DECK)
    for program, mirror in ((c.tolvane, False), (c.velmira, True)):
        screen = shot(c, program, "e ESC", deck, "marks")
        view = View(100, mirror=mirror)
        a = view.pixel(*view.plane(-4, 0, -3))
        b = view.pixel(*view.plane(4, 0, -3))
        # The marks step from the first end to the second by a fifth at a time.
        step = ((b[0] - a[0]) / 5, (b[1] - a[1]) / 5)
        x, y = a[0] + 0.5, a[1] + 0.5
        centres = []
        for _ in range(6):
            centres.append((int(x), int(y)))
            x, y = x + step[0], y + step[1]
        blobs = screen.blobs(SEGMENT_END)
        assert len(blobs) == 6, (program, len(blobs))
        found = sorted((min(p[0] for p in g) + 1, min(p[1] for p in g) + 1) for g in blobs)
        assert found == sorted(centres), (program, found, centres)
        assert all(len(g) == 9 for g in blobs), [len(g) for g in blobs]


def views_along_the_axes_show_in_the_panel(c):
    yagi = os.path.join(c.examples, "yagi3.nec")
    angles = []
    for n in range(5):
        screen = shot(c, c.tolvane, "v " * n + "ESC", yagi, "v")
        angles.append(screen.text_row(16, GLYPHS)[67:])
    assert angles == [" 320  60", "   0  90", "  90  90", "   0   0", " 320  60"], angles
    # The view from +X is the one the arrow keys reach, picture and panel alike.
    by_v = shot(c, c.tolvane, "v ESC", yagi, "by_v")
    by_arrows = shot(c, c.tolvane, "RIGHT RIGHT RIGHT RIGHT UP UP UP ESC", yagi, "by_arrows")
    assert by_v.same_as(by_arrows)
    # Turned by hand in between, the next V starts again from +X and ends on the turned view.
    turned = [shot(c, c.tolvane, keys + " ESC", yagi, "t").text_row(16, GLYPHS)[67:]
              for keys in ("v RIGHT v", "v RIGHT v v v v")]
    assert turned == ["   0  90", "  10  90"], turned


def row_of(screen, mode_values):
    return screen.text_row(mode_values, GLYPHS)


PARALLEL_DECK = ("CE\nGW 1 5 0 0 -.5 0 0 .5 .001\nGW 2 5 .1 .3 0 .1 .4 0 .001\n"
                 "GW 3 5 .21 0 -.5 .21 0 .5 .001\nGE\nEN\n")
SKEW_DECK = "CE\nGW 1 5 0 0 0 2 0 0 .001\nGW 2 5 1 -1 1 1 1 2 .001\nGE\nEN\n"
# As infinite lines these are 1 apart (at x = 2); the first wire ends at x = 1.
CUT_DECK = "CE\nGW 1 5 0 0 0 1 0 0 .001\nGW 2 5 2 -1 1 2 1 1 .001\nGE\nEN\n"


def distance_row_names_both_wires_and_the_step_between_them(c):
    parallel = write_deck(c.scratch, "parallel.nec", PARALLEL_DECK)
    skew = write_deck(c.scratch, "skew.nec", SKEW_DECK)
    cut = write_deck(c.scratch, "cut.nec", CUT_DECK)
    for program in (c.tolvane, c.velmira):
        cases = [
            (parallel, "d + +", "DIST 1 TO 3: 0.2100 DX 0.2100 DY 0 DZ 0"),
            (parallel, "+ + d -", "DIST 3 TO 2: 0.3195 DX -0.1100 DY 0.3000 DZ 0"),
            (parallel, "F10 n 3 ENTER", "DIST 1 TO 3: 0.2100 DX 0.2100 DY 0 DZ 0"),
            # (1, -0.6, 1.2) on the second wire is nearest to (1, 0, 0): sqrt(1.8) apart.
            (skew, "d +", "DIST 1 TO 2: 1.3416 DX 0 DY -0.6000 DZ 1.2000"),
            (cut, "d +", "DIST 1 TO 2: 1.4142 DX 1.0000 DY 0 DZ 1.0000"),
            (skew, "d", "DIST FROM 1: SELECT ANOTHER WIRE (+, - OR n)"),
            (skew, "d + d", ""),
        ]
        for deck, keys, want in cases:
            assert row_of(shot(c, program, keys + " ESC", deck, "d"), 59) == want, (keys, want)
        # In 640 x 350 the row directly below the data line is row 42.
        ega = shot(c, program, "d + ESC", skew, "ega", ("--display", "ega"))
        assert row_of(ega, 42) == "DIST 1 TO 2: 1.3416 DX 0 DY -0.6000 DZ 1.2000"
        # The marked wire is drawn in a colour of its own while another is selected.
        marked = shot(c, program, "d + ESC", skew, "marked")
        assert marked.count(DISTANCE_WIRE, PICTURE) > 20


def home_to_the_next_structure_clears_the_distance(c):
    deck = write_deck(c.scratch, "two.nec", "CE\nGW 1 5 0 0 0 2 0 0 .001\nGW 2 5 1 -1 1 1 1 2 .001"
                      "\nGE\nNX\nCE\nGW 1 5 0 0 0 1 0 0 .001\nGE\nEN\n")
    screen = shot(c, c.tolvane, "d + HOME ESC", deck, "home")
    assert row_of(screen, 59) == ""
    assert screen.count(DISTANCE_WIRE, PICTURE) == 0
    plain = shot(c, c.tolvane, "HOME ESC", deck, "home_plain")
    assert screen.same_as(plain)


# Tags 1 and 2: segments 1-5 and 6-9; wire 3 (tag 9, segment 10) sets the extent, 12.5, and is
# the one selected, away from the markers. EX on tag 1's third segment; LD on absolute segment 7
# and on tag 2's first; TL from tag 1's first segment to absolute segment 9; and three cards
# that name segments the deck lacks, which mark nothing.
MARKER_DECK = ("CE\nGW 1 5 -2 0 -1 2 0 -1 .001\nGW 2 4 0 -2 1 0 2 1 .001\n"
               "GW 9 1 -2.5 2.5 0 -2.4 2.4 0 .001\nGE 0\n"
               "EX 0 1 3 0 1 0\nLD 0 0 7 0 50\nLD 0 2 1 1 50\nTL 1 1 0 9 50 0\n"
               "EX 0 9 2 0 1\nLD 0 1 6 9 1\nTL 1 1 2 5 50\nFR 0 1 0 0 300\nXQ\nEN\n")


def middle(view, first, second, k, segs):
    t = (k - 0.5) / segs
    point = [f32(f32(a) + t * (f32(b) - f32(a))) for a, b in zip(first, second)]
    x, y = view.pixel(*view.plane(*point))
    return nearest(x), nearest(y)


def markers_show_feeds_loads_and_lines(c):
    deck = write_deck(c.scratch, "markers.nec", MARKER_DECK)
    w1, w2 = ((-2, 0, -1), (2, 0, -1), 5), ((0, -2, 1), (0, 2, 1), 4)
    disc = [0x38, 0x7C, 0xFE, 0xFE, 0xFE, 0x7C, 0x38, 0]
    square = [0xFE, 0x82, 0x82, 0x82, 0x82, 0x82, 0xFE, 0]
    for program, mirror in ((c.tolvane, False), (c.velmira, True)):
        view = View(12.5, mirror=mirror)
        screen = shot(c, program, "- e ESC", deck, "markers")

        def stamp(bits, centre):
            return {(centre[0] - 3 + b, centre[1] - 3 + r) for r in range(8) for b in range(8)
                    if bits[r] & (0x80 >> b)}

        feed = stamp(disc, middle(view, w1[0], w1[1], 3, 5))
        assert {p for p in feed if screen.at(*p) == FEED} == feed, program
        assert screen.count(FEED, PICTURE) == 37
        loads = stamp(square, middle(view, w2[0], w2[1], 2, 4)) | stamp(
            square, middle(view, w2[0], w2[1], 1, 4))
        assert {p for p in loads if screen.at(*p) == LOAD} == loads, program
        assert screen.count(LOAD, PICTURE) == 48
        # The line's dots run from the middle of segment 1 to that of segment 9 (tag 2's 4th),
        # every second pixel along the longer axis.
        a = middle(view, w1[0], w1[1], 1, 5)
        b = middle(view, w2[0], w2[1], 4, 4)
        dots = [(x, y) for y in range(480) for x in range(640) if screen.at(x, y) == LINE]
        major = max(abs(b[0] - a[0]), abs(b[1] - a[1]))
        assert len(dots) == major // 2 + 1, (len(dots), major)
        assert a in dots
        for x, y in dots:
            # On the line from a to b, to the nearest pixel.
            cross = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])
            assert abs(cross) <= major, (x, y)
        # Off again: no marker, no segment end.
        plain = shot(c, program, "- ESC", deck, "plain")
        assert shot(c, program, "- e e ESC", deck, "off").same_as(plain)
        assert plain.count(FEED, PICTURE) == plain.count(LOAD, PICTURE) == 0


def every_key_off_again_gives_the_picture_without_it(c):
    decks = [os.path.join(c.examples, "yagi3.nec"),
             write_deck(c.scratch, "markers.nec", MARKER_DECK)]
    for deck in decks:
        for program in (c.tolvane, c.velmira):
            for options in ((), ("--display", "ega")):
                plain = shot(c, program, "+ ESC", deck, "plain", options)
                for key in ("a", "w", "e", "d", "A", "W", "E", "D", "F7", "F10"):
                    on = shot(c, program, f"+ {key} ESC", deck, "on", options)
                    assert not on.same_as(plain), (deck, key)
                    off = shot(c, program, f"+ {key} {key} ESC", deck, "off", options)
                    assert off.same_as(plain), (deck, program, options, key)
                on = shot(c, program, "+ a w e d + ESC", deck, "all", options)
                assert not on.same_as(plain)
                off = shot(c, program, "+ a w e d + a w e d - ESC", deck, "all_off", options)
                assert off.same_as(plain), (deck, program, options)
                turned = shot(c, program, "+ v v v v ESC", deck, "v", options)
                assert turned.same_as(plain), (deck, program, options)


if __name__ == "__main__":
    require_pil()
    main([labels_stand_at_the_middle_of_each_line,
          segment_ends_mark_every_boundary_of_a_five_segment_wire,
          views_along_the_axes_show_in_the_panel,
          distance_row_names_both_wires_and_the_step_between_them,
          home_to_the_next_structure_clears_the_distance,
          markers_show_feeds_loads_and_lines,
          every_key_off_again_gives_the_picture_without_it])
