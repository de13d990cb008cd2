"""--svg as a user meets it: the SVG of the last picture, read with Python's XML library, holds the
very picture the PNG of the same run shows. Its items drawn again (every line between its ends
rounded, the dotted lines, dots, markers and labels) give the PNG's picture area pixel for
pixel, every line's ends lie within half a pixel of the pixels drawn, and its overlay text is the
PNG's text, row by row; in both programs and both screen modes. Under --batch --svg an SVG stands
beside each PNG and the page links it."""
import os

from e2e_support import main, require_pil, run
from screen_text import Screen, font
from svg_picture import Svg

GLYPHS = font()

CASES = [
    # deck, keys, options
    ("phased_pair.nec", "PGUP a w e d + ESC", ()),
    ("helix.nec", "RIGHT UP e ESC", ("--fit",)),
    ("yagi3.nec", "PGDN PGDN 6 6 6 6 6 6 6 8 8 8 8 + ESC", ()),
    ("faults.nec", "J J ESC", ()),
]


def run_both(c, program, deck, keys, options, name):
    png = os.path.join(c.scratch, name + ".png")
    svg = os.path.join(c.scratch, name + ".svg")
    r = run(program, [*options, "--keys", keys, "--screenshot", png, "--svg", svg,
                      os.path.join(c.examples, deck)])
    assert r.status == 0, r
    return Screen(png), Svg(svg)


def compare(screen, svg, label):
    assert (svg.width, svg.height) == (screen.width, screen.height), label
    x1, y1, x2, y2 = svg.area
    assert (x1, y1, x2, y2) == (10, 10, 530, {480: 440, 350: 290}[screen.height]), (label, svg.area)
    # Each solid line's ends, rounded, lie on the area and show the line where nothing later
    # covers them; exact values are not rounded to pixels in the file.
    for lx1, ly1, lx2, ly2, colour in svg.lines():
        for x, y in ((lx1, ly1), (lx2, ly2)):
            assert x1 - 0.5 <= x <= x2 + 0.5 and y1 - 0.5 <= y <= y2 + 0.5, (label, x, y)
    canvas = svg.draw()
    differ = [(x, y, screen.at(x, y), canvas.get((x, y)))
              for y in range(y1, y2 + 1) for x in range(x1, x2 + 1)
              if screen.at(x, y) != canvas.get((x, y))]
    assert not differ, (label, differ[:10])
    # The overlay: each run of text stands in the PNG's cells, and every cell of text in the
    # PNG is in a run.
    rows = {}
    for row, column, text in svg.overlay:
        line = rows.setdefault(row, [" "] * 80)
        for k, ch in enumerate(text):
            line[column - 1 + k] = ch
    for row in range(1, screen.height // 8 + 1):
        seen = screen.text_row(row, GLYPHS).ljust(80)
        drawn = "".join(rows.get(row, [" "] * 80))
        for column in range(80):
            if seen[column] != "?" or drawn[column] != " ":
                assert seen[column] == drawn[column], (label, row, seen, drawn)


def test_svg_matches_png_in_both_programs_and_modes(c):
    for program in ("tolvane", "velmira"):
        for display in ("vga", "ega"):
            for deck, keys, options in CASES:
                label = f"{program} {display} {deck}"
                screen, svg = run_both(c, getattr(c, program), deck, keys,
                                       (*options, "--display", display),
                                       f"{program}-{display}-{deck}")
                assert svg.lines(), label
                compare(screen, svg, label)


def test_svg_of_a_refused_deck_is_not_written(c):
    svg = os.path.join(c.scratch, "refused.svg")
    deck = os.path.join(c.data, "deck_ns_out_of_range.nec")
    r = run(c.tolvane, ["--keys", "ESC", "--svg", svg, deck])
    assert r.status == 1, r
    assert not os.path.exists(svg)
    assert "no SVG written to" in r.err, r


def test_svg_is_written_whole_or_not_at_all(c):
    folder = os.path.join(c.scratch, "no-such-folder", "x.svg")
    r = run(c.tolvane, ["--keys", "ESC", "--svg", folder, os.path.join(c.examples, "yagi3.nec")])
    assert r.status == 4, r
    assert "cannot write SVG picture" in r.err or "write SVG picture" in r.err, r
    assert not os.path.exists(os.path.dirname(folder))


def test_batch_writes_an_svg_beside_each_png(c):
    out = os.path.join(c.scratch, "booklet")
    r = run(c.tolvane, ["--batch", out, "--svg", "--keys", "a",
                        os.path.join(c.examples, "three_structures.nec"),
                        os.path.join(c.examples, "dipole.nec")])
    assert r.status == 0, r
    names = sorted(os.listdir(out))
    pngs = [n for n in names if n.endswith(".png")]
    assert pngs and sorted(n[:-4] + ".svg" for n in pngs) == [n for n in names
                                                                if n.endswith(".svg")], names
    with open(os.path.join(out, "index.html")) as f:
        page = f.read()
    for png in pngs:
        assert f'href="{png[:-4]}.svg"' in page, png
        compare(Screen(os.path.join(out, png)), Svg(os.path.join(out, png[:-4] + ".svg")), png)


def test_svg_takes_a_file_except_under_batch(c):
    r = run(c.tolvane, ["--keys", "ESC", "--svg"])
    assert r.status == 2 and "--svg needs a file name" in r.err, r
    r = run(c.tolvane, ["--batch", os.path.join(c.scratch, "b2"), "--svg=x.svg",
                        os.path.join(c.examples, "dipole.nec")])
    assert r.status == 2 and "--svg" in r.err, r


if __name__ == "__main__":
    require_pil()
    main([test_svg_matches_png_in_both_programs_and_modes, test_svg_of_a_refused_deck_is_not_written,
          test_svg_is_written_whole_or_not_at_all, test_batch_writes_an_svg_beside_each_png,
          test_svg_takes_a_file_except_under_batch])
