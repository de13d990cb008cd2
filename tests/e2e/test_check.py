"""--check as a script uses it: the listing of each structure, the same from both programs, exit
status 0 without an error row, 5 with one and 1 for a deck the reader refuses; the examples check
as docs/check.md says; and the J key headless, its finding row read back from the picture's pixels
with the program's own font and the other wire of a pair in the highlight colour."""
import os
import re

from e2e_support import SKIP, main, run, screen_of

HEADER = "SEVERITY\tKIND\tWIRE\tSEG\tLINE\tOTHER_WIRE\tOTHER_SEG\tOTHER_LINE\tVALUE\tNOTE"
PICTURE = (0, 0, 640, 442)  # the picture area and its frame
FINDING_ROW = 60  # 640 x 480: the first row below the data line that D's distance leaves free
HIGHLIGHT = (255, 85, 85)  # light red, colour 12, the selected wire's at the start


def source_root(c):
    return os.path.dirname(os.path.abspath(c.examples))


def deck(c, name):
    return os.path.join(c.examples, name)


def check(c, *args, program=None):
    return run(program or c.tolvane, ["--check", *args])


def rows(listing):
    return [line.split("\t") for line in listing.splitlines()
            if line and line[0] != "#" and line != HEADER]


def the_documents_listing_of_the_faults_deck(c):
    with open(os.path.join(source_root(c), "docs", "check.md"), encoding="utf-8") as f:
        document = f.read()
    command = "tolvane --check --freq 20 examples/faults.nec"
    block = re.search(r"\$ " + re.escape(command) + r"\n(.*?)```", document, re.S)
    assert block, "docs/check.md shows no listing of " + command
    for program in (c.tolvane, c.velmira):
        r = check(c, "--freq", "20", deck(c, "faults.nec"), program=program)
        assert r.status == 5, r
        assert r.out == block.group(1), r.out
        kinds = {row[1] for row in rows(r.out)}
        assert len(kinds) == 20 and len(rows(r.out)) == 22, kinds


def statuses_and_structures(c):
    clean = check(c, deck(c, "dipole.nec"))
    assert (clean.status, clean.out, clean.err) == (0, "# structure 1\n" + HEADER + "\n", ""), clean
    warned = check(c, deck(c, "spiral.nec"))
    assert warned.status == 0 and rows(warned.out), warned
    assert all(row[0] == "warning" for row in rows(warned.out)), warned
    three = check(c, deck(c, "three_structures.nec"))
    assert three.status == 0, three
    assert [line for line in three.out.splitlines() if line.startswith("#")] == [
        "# structure 1", "# structure 2", "# structure 3"], three.out
    # A deck the reader refuses ends as --wires ends it, with its message.
    refused = os.path.join(c.data, "deck_over_length.nec")
    listed = run(c.tolvane, ["--wires", refused])
    checked = check(c, refused)
    assert checked.status == listed.status == 1, checked
    assert checked.err == listed.err and checked.err, checked
    for args in (["--freq", "0"], ["--freq", "x"], ["--wires"]):
        bad = check(c, *args, deck(c, "dipole.nec"))
        assert bad.status == 2 and bad.out == "", bad


def an_error_in_any_structure_and_any_ground_card_counts(c):
    # The error of the first structure sets the status, though the last is clean.
    two = os.path.join(c.scratch, "error_first.nec")
    with open(two, "w") as f:
        f.write("CE\nGW 1 1 -1 0 0 1 0 0 .01\nGW 2 1 0 -1 0 0 1 0 .01\nGE 0\nNX\n"
                "CE\nGW 3 1 0 0 0 0 0 1 .001\nGE 0\nEN\n")
    r = check(c, two)
    assert r.status == 5, r
    assert r.out == ("# structure 1\n" + HEADER + "\nerror\tcrossing\t1\t1\t2\t2\t1\t3\t0\t-\n"
                     "# structure 2\n" + HEADER + "\n"), r.out
    # GE -1 is a ground in both readings: the wire below it is an error.
    below = os.path.join(c.scratch, "ge_minus_one.nec")
    with open(below, "w") as f:
        f.write("CE\nGW 1 1 0 0 -1 0 0 1 .001\nGE -1\nEN\n")
    for reading in ([], ["--nec2"]):
        r = check(c, *reading, below)
        assert r.status == 5, (reading, r)
        assert rows(r.out) == [["error", "below-ground", "1", "1", "2", "-", "-", "-", "-", "-"]], \
            (reading, r.out)


def the_nec2_reading_is_checked_with_its_lines_and_markers(c):
    # Read as NEC-2 engines read it, a copy made by GM carries GM's line, as in the system's own
    # reading; a feed on a segment the structure lacks is a marker warning in both readings.
    path = os.path.join(c.scratch, "nec2_check.nec")
    with open(path, "w") as f:
        f.write("CM check\nCE\nGW 1 3 0 0 0 0 0 1 .001\nGW 2 1 0 0 .5 1 0 .5 .001\n"
                "GM 0 1 0 0 0 0 0 .25 2\nGE 0\nEX 0 1 4 0 1\nEN\n")
    for reading in ([], ["--nec2"]):
        r = check(c, *reading, path)
        assert r.status == 5, (reading, r)
        got = [(row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7]) for row in rows(r.out)]
        assert got == [
            ("warning", "marker", "-", "-", "7", "-", "-", "-"),
            ("error", "end-on-wire", "1", "2", "3", "2", "1", "4"),
            ("error", "end-on-wire", "1", "3", "3", "3", "1", "5"),
        ], (reading, r.out)


def examples_check_as_the_document_explains(c):
    # The kinds of row each example lists with --all, and without it where the wires of one card
    # make one row; docs/check.md says why.
    grouped = {
        "helix.nec": {"below-ground": 3, "end-on-wire": 1},
        "stacked_loops.nec": {"crossing": 2},
        "spiral.nec": {"thin": 2},
    }
    want = {
        "bowtie.nec": {},
        "dipole.nec": {},
        "quad_loop.nec": {},
        "three_structures.nec": {},
        "yagi3.nec": {"end-on-wire": 2, "crossing": 1},
        "helix.nec": {"below-ground": 41, "end-on-wire": 1},
        "stacked_loops.nec": {"crossing": 4},
        "spiral.nec": {"thin": 16},
        "phased_pair.nec": {},
        "vertical_feet.nec": {"gs-scale": 1},
    }
    names = sorted(n for n in os.listdir(c.examples) if n.endswith(".nec") and n != "faults.nec")
    assert names == sorted(want), names
    for name, kinds in want.items():
        for args, expected in (([], grouped.get(name, kinds)), (["--all"], kinds)):
            r = check(c, *args, deck(c, name))
            found = {}
            for row in rows(r.out):
                found[row[1]] = found.get(row[1], 0) + 1
            assert found == expected, (name, args, found)
            errors = {"crossing", "end-on-wire", "below-ground"}
            assert r.status == (5 if errors & set(kinds) else 0), (name, r)


def glyphs(c):
    """The 8 x 8 cells of the program's font, as the rows of 'X' and '.' its source draws."""
    with open(os.path.join(source_root(c), "src", "console", "font8x8.cpp"), encoding="utf-8") as f:
        source = f.read()
    cells = re.findall(r'\{\{((?:\s*"[.X]{8}",?){8})\s*\}\}', source)
    assert len(cells) == 95, len(cells)
    return {tuple(re.findall(r'"([.X]{8})"', cell)): chr(32 + k) for k, cell in enumerate(cells)}


def row_text(image, row, font):
    """The text of a text row (from 1), each cell read as the glyph whose pixels it shows."""
    text = ""
    for column in range(80):
        cell = tuple("".join("." if image.getpixel((column * 8 + x, (row - 1) * 8 + y)) == (0, 0, 0)
                             else "X" for x in range(8)) for y in range(8))
        text += font.get(cell, "?")
    return text.rstrip()


def highlighted(shot, without):
    """The picture's pixels in the highlight colour in `shot` and not in `without`."""
    return {(x, y) for y in range(PICTURE[3]) for x in range(PICTURE[2])
            if shot.getpixel((x, y)) == HIGHLIGHT and without.getpixel((x, y)) != HIGHLIGHT}


def j_shows_each_finding_and_its_pair(c):
    font = glyphs(c)
    faults = deck(c, "faults.nec")
    for program in (c.tolvane, c.velmira):
        # Errors first, then warnings, each in the listing's order.
        first = screen_of(c, program, "j ESC", faults, "first")
        assert row_text(first, FINDING_ROW, font) == \
            "1/22 ERROR SEG 3: OVERLAP WITH WIRE 2 SEG 1 (0.1)", row_text(first, FINDING_ROW, font)
        eighth = screen_of(c, program, "j j j j j j j j ESC", faults, "eighth")
        assert row_text(eighth, FINDING_ROW, font) == \
            '8/22 WARNING LINE 19: FIELD-TEXT GW ZW2 "2..5" read as 2', row_text(eighth, FINDING_ROW, font)
        # Values in three figures: the gap of 0.00999999.
        gap = screen_of(c, program, " ".join(["j"] * 17) + " ESC", faults, "gap")
        assert row_text(gap, FINDING_ROW, font) == \
            "17/22 WARNING SEG 1: GAP WITH WIRE 18 SEG 1 (0.01)", row_text(gap, FINDING_ROW, font)
        shot = screen_of(c, program, "j j ESC", faults, "second")
        assert row_text(shot, FINDING_ROW, font) == \
            "2/22 ERROR SEG 2: CROSSING WITH WIRE 4 SEG 2 (0)", row_text(shot, FINDING_ROW, font)
        # The picture is that of wire 3 selected, with wire 4 drawn in the highlight colour too.
        own = screen_of(c, program, "n 3 ENTER ESC", faults, "own")
        other = screen_of(c, program, "n 4 ENTER ESC", faults, "other")
        far = screen_of(c, program, "n 1 3 ENTER ESC", faults, "far")
        pair = highlighted(other, far)
        assert pair - highlighted(own, far), "wire 4 shows nowhere apart from wire 3"
        expected = own.crop(PICTURE)
        for p in pair:
            expected.putpixel(p, HIGHLIGHT)
        # J's first press rings every finding's place in light red, over everything: the rings
        # are what shows in light red after J once S has drawn the selection in another colour.
        ringed = screen_of(c, program, "S j ESC", faults, "ringed")
        for y in range(PICTURE[3]):
            for x in range(PICTURE[2]):
                if ringed.getpixel((x, y)) == HIGHLIGHT:
                    expected.putpixel((x, y), HIGHLIGHT)
        assert shot.crop(PICTURE).tobytes() == expected.tobytes()
        listing = (0, 56 * 8, 640, 58 * 8)  # the header and the data line
        assert shot.crop(listing).tobytes() == own.crop(listing).tobytes()


def j_leaves_no_trace_once_the_selection_moves(c):
    font = glyphs(c)
    clean = screen_of(c, c.tolvane, "j ESC", deck(c, "dipole.nec"), "clean")
    assert row_text(clean, FINDING_ROW, font) == "NO FINDINGS"
    yagi = deck(c, "yagi3.nec")
    # The second finding selects wire 2; + then selects wire 3.
    assert screen_of(c, c.tolvane, "j j + ESC", yagi, "walked").tobytes() == \
        screen_of(c, c.tolvane, "+ + ESC", yagi, "plain").tobytes()
    three = deck(c, "three_structures.nec")
    assert screen_of(c, c.velmira, "j HOME ESC", three, "walked").tobytes() == \
        screen_of(c, c.velmira, "HOME ESC", three, "plain").tobytes()
    shot = os.path.join(c.scratch, "ega.png")
    r = run(c.tolvane, ["--display", "ega", "--keys", "j ESC", "--screenshot", shot, yagi])
    assert r.status == 0, r
    from PIL import Image
    with Image.open(shot) as image:
        ega = image.convert("RGB")
    assert ega.size == (640, 350), ega.size
    assert row_text(ega, 43, font) == "1/3 ERROR SEG 11: END-ON-WIRE WITH WIRE 4 SEG 1 (0)"


def the_decks_own_frequency_and_patches(c):
    # --freq auto takes each structure's first FR card in both readings; a structure without one
    # gets no wavelength rows. J without --freq takes it too.
    path = os.path.join(c.scratch, "fr.nec")
    with open(path, "w") as f:
        f.write("CE\nGW 1 1 0 0 0 0 0 .11 .001\nGE 0\nFR 0 1 0 0 299.792458 0\nNX\n"
                "CE\nGW 1 1 0 0 0 0 0 .11 .001\nGE 0\nEN\n")
    for reading in ([], ["--nec2"]):
        r = check(c, *reading, "--freq", "auto", path)
        assert r.status == 0, (reading, r)
        assert [(row[1], row[2], row[8]) for row in rows(r.out)] == [("wavelength", "1", "0.11")], \
            (reading, r.out)
        plain = check(c, *reading, path)
        assert rows(plain.out) == [], (reading, plain.out)
    font = glyphs(c)
    shot = screen_of(c, c.tolvane, "j ESC", path, "fr")
    # The row's first 57 columns; the side panel's last row stands beside them.
    assert row_text(shot, FINDING_ROW, font)[:57].rstrip() == "1/1 WARNING: WAVELENGTH (0.11)", \
        row_text(shot, FINDING_ROW, font)
    # Read as NEC-2 engines read it, a wire end on a patch away from its centre; one at the
    # centre is joined (the patch quartered about it).
    patch = os.path.join(c.scratch, "patch.nec")
    with open(patch, "w") as f:
        f.write("CE\nSP 0 0 0 0 0 90 0 .04\nGW 1 4 .03 .02 0 .03 .02 1 .001\n"
                "GW 2 4 .5 0 0 .5 0 1 .001\nGE 0\nEN\n")
    r = check(c, "--nec2", patch)
    assert r.status == 0, r
    assert [row[1:4] + row[8:] for row in rows(r.out)] == [
        ["patch-end", "1", "1", "0.0360555",
         "on patch 1 away from its centre, where it would be joined"]], r.out
    with open(patch, "w") as f:
        f.write("CE\nSP 0 0 0 0 0 90 0 .04\nGW 1 4 0 0 0 0 0 1 .001\nGE 0\nEN\n")
    r = check(c, "--nec2", patch)
    assert r.status == 0 and rows(r.out) == [], r.out


def all_lists_each_row(c):
    path = os.path.join(c.scratch, "copies.nec")
    with open(path, "w") as f:
        f.write("CE\nGW 1 1 0 0 0 1 0 0 .001\nGM 0 4 0 0 0 0 0 0 0\nGE 0\nEN\n")
    grouped = check(c, path)
    assert [row[1:8] + row[9:] for row in rows(grouped.out)] == [
        ["overlap", "1", "1", "2", "2", "1", "3", "and 3 more pairs of wires of the same cards"],
        ["overlap", "2", "1", "3", "3", "1", "3", "and 5 more pairs of wires of the same card"],
    ], grouped.out
    each = check(c, "--all", path)
    assert each.status == grouped.status == 5
    assert [(row[2], row[5]) for row in rows(each.out)] == [
        (str(a), str(b)) for a in range(1, 6) for b in range(a + 1, 6)], each.out


if __name__ == "__main__":
    try:
        import PIL  # noqa: F401
    except ImportError:
        print("skipped: python3-pil is not installed")
        raise SystemExit(SKIP)
    main([the_documents_listing_of_the_faults_deck, statuses_and_structures,
          an_error_in_any_structure_and_any_ground_card_counts,
          the_nec2_reading_is_checked_with_its_lines_and_markers,
          examples_check_as_the_document_explains, j_shows_each_finding_and_its_pair,
          j_leaves_no_trace_once_the_selection_moves, the_decks_own_frequency_and_patches,
          all_lists_each_row])
