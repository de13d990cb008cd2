"""The U key as a user meets it, headless: the ground a deck asks for (GE 1, a GN card, a GN
radial screen with a GD cliff) drawn in brown under the structure, where the deck's numbers put
it: the grid's corners, dots along each radial and the cliff's edge are worked out here from the
deck, the view and the window, not taken from the program. U again gives the picture without it,
pixel for pixel; a free-space deck gets FREE SPACE on the first free row instead; velmira draws
the ground mirrored with the picture, and the NEC-2 reading draws the same ground."""
import math
import os

from e2e_support import main, require_pil, run
from screen_text import Screen, font
from test_annotations import View, f32

GLYPHS = font()
BROWN = 6

# deck, squared radius of the first view, grid (x1, y1, x2, y2) in the deck's values, radials
# (count, length), cliff distance or None. The grid is the wire ends' X-Y box (with a radial
# screen's reach), widened to the largest extent in X, Y or Z, plus a tenth of that each side.
DECKS = [
    ("ground_ge1.nec", 25.0, (-3.0, -3.0, 3.0, 3.0), None, None),
    ("ground_gn.nec", 34.0, (-6.0, -6.0, 6.0, 6.0), None, None),
    ("ground_radials.nec", 25.0, (-4.8, -4.8, 4.8, 4.8), (8, 4.0), 6.0),
]


def shot(c, program, keys, deck, name, options=()):
    path = os.path.join(c.scratch, name + ".png")
    r = run(program, [*options, "--keys", keys, "--screenshot", path, os.path.join(c.data, deck)])
    assert r.status == 0, r
    return Screen(path)


ZOOM = "PGUP PGUP PGUP PGUP PGUP PGUP"  # the window widened until the whole ground is in it


def zoomed(extent, presses=6, **kw):
    """The first view after PGUP pressed `presses` times: the scale grown by 2^(1/4) each time in
    double, rounded to a float, and the window set about it as the first one is."""
    view = View(extent, **kw)
    scale = f32(f32(1.1) * f32(math.sqrt(extent)))
    for _ in range(presses):
        scale = f32(2 ** 0.25 * scale)
    corner = f32(-scale / 2)
    view.x1 = view.y1 = corner
    view.x2 = f32(corner + f32(f32(1.4) * scale))
    view.y2 = f32(corner + scale)
    return view


def near(screen, x, y, colour, reach=0):
    return any(screen.at(x + dx, y + dy) == colour
               for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1))


def pixel_of(view, x, y, z=0.0):
    px, py = view.pixel(*view.plane(x, y, z))
    return math.floor(px + 0.5), math.floor(py + 0.5)


def test_ground_is_drawn_where_the_deck_puts_it(c):
    for program, mirror in (("tolvane", False), ("velmira", True)):
        for options in ((), ("--nec2",)):
            for deck, extent, grid, radials, cliff in DECKS:
                label = f"{program} {options} {deck}"
                plain = shot(c, getattr(c, program), ZOOM + " ESC", deck, label + "-p", options)
                shown = shot(c, getattr(c, program), ZOOM + " u ESC", deck, label + "-u", options)
                again = shot(c, getattr(c, program), ZOOM + " u u ESC", deck, label + "-uu",
                             options)
                assert plain.count(BROWN) == 0, label
                assert again.same_as(plain), label
                view = zoomed(extent, mirror=mirror)
                x1, y1, x2, y2 = grid
                # In velmira the table's X is the deck's negated: the grid starts at its far side.
                starts = [(x1, y1), (x2, y1), (x1, y2)] if not mirror else \
                    [(x2, y1), (x1, y1), (x2, y2)]
                for x, y in starts:
                    px, py = pixel_of(view, x, y)
                    assert shown.at(px, py) == BROWN, (label, x, y, px, py)
                if radials:
                    count, length = radials
                    for k in range(count):
                        if 4 * k in (0, count):
                            continue  # along +X or +Y, under the axis drawn there
                        a = 2 * math.pi * k / count
                        # Half-way out a dot lies within a pixel of the radial's line.
                        px, py = pixel_of(view, length * math.cos(a) / 2,
                                          length * math.sin(a) / 2)
                        assert near(shown, px, py, BROWN, 1), (label, k, px, py)
                if cliff is not None:
                    # The edge is solid: every point of it along the picture is brown.
                    for t in (0.25, 0.5, 0.75):
                        px, py = pixel_of(view, cliff, y1 + t * (y2 - y1))
                        if 10 <= px <= 530 and 10 <= py <= 440:
                            assert near(shown, px, py, BROWN, 1), (label, t, px, py)
                # Nothing of the ground stands outside the square (the picture is cut at the
                # area): every brown pixel lies within it or on a radial or the cliff.
                corners = [pixel_of(view, x, y) for x, y in ((x1, y1), (x2, y1), (x2, y2),
                                                              (x1, y2))]
                if radials is None and cliff is None:
                    xs = [p[0] for p in corners]
                    ys = [p[1] for p in corners]
                    outside = [(i % 640, i // 640) for i, p in enumerate(shown.pixels)
                               if p == BROWN and not (min(xs) - 1 <= i % 640 <= max(xs) + 1
                                                      and min(ys) - 1 <= i // 640 <= max(ys) + 1)]
                    assert not outside, (label, outside[:5])


def test_free_space_says_so_on_the_first_free_row(c):
    deck = "ground_free_space.nec"
    for display, row in (("vga", 59), ("ega", 42)):
        opts = ("--display", display)
        plain = shot(c, c.tolvane, "ESC", deck, f"free-{display}", opts)
        shown = shot(c, c.tolvane, "u ESC", deck, f"free-u-{display}", opts)
        again = shot(c, c.tolvane, "u u ESC", deck, f"free-uu-{display}", opts)
        assert shown.count(BROWN) == 0
        assert shown.text_row(row, GLYPHS) == "FREE SPACE", shown.text_row(row, GLYPHS)
        assert plain.text_row(row, GLYPHS) == ""
        assert again.same_as(plain)
    # With D's row taken, the note goes to the row after it.
    shown = shot(c, c.tolvane, "d u ESC", deck, "free-d-u")
    assert shown.text_row(59, GLYPHS).startswith("DIST FROM 1"), shown.text_row(59, GLYPHS)
    assert shown.text_row(60, GLYPHS) == "FREE SPACE", shown.text_row(60, GLYPHS)


def test_ground_holds_from_key_to_key_and_turns_with_the_view(c):
    deck = "ground_ge1.nec"
    turned = shot(c, c.tolvane, ZOOM + " u RIGHT RIGHT UP ESC", deck, "turned")
    view = zoomed(25.0, phi=340.0, theta=70.0)
    for x, y in ((-3.0, -3.0), (3.0, -3.0), (-3.0, 3.0)):
        px, py = pixel_of(view, x, y)
        assert turned.at(px, py) == BROWN, (x, y, px, py)
    # The grid lies in Z = 0: seen edge on (from +X, V), it is a line through the origin's row.
    edge = shot(c, c.tolvane, "u v ESC", deck, "edge-on")
    rows = {i // 640 for i, p in enumerate(edge.pixels) if p == BROWN}
    _, origin_row = pixel_of(View(25.0, phi=0.0, theta=90.0), 0.0, 0.0)
    assert rows == {origin_row}, (rows, origin_row)


if __name__ == "__main__":
    require_pil()
    main([test_ground_is_drawn_where_the_deck_puts_it, test_free_space_says_so_on_the_first_free_row,
          test_ground_holds_from_key_to_key_and_turns_with_the_view])
