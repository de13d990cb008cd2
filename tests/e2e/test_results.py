"""The engine's results: --currents against nec2c's own output (read here by a parser of this
test's own), the feed's SWR against a worked value, the colours of the dipole's segments on the
screenshot, velmira's mirrored colouring, and the faults (engine missing, failing, too slow,
printing garbage, no EX card) each with its message, its status and no folder left behind.
Skipped when nec2c is not installed."""
import math
import os
import shutil
import stat
import subprocess
import sys

from e2e_support import SKIP, main, require_pil, run, write_deck
from screen_text import Screen, font

RAMP = [1, 9, 11, 10, 14, 12, 15]
ENGINE_FAILURE = 6


def results_deck(c, name):
    return os.path.join(c.data, "results", name)


def nec2c_output(c, deck):
    """nec2c's own output for the deck, with XQ added where nothing executes it."""
    with open(deck) as f:
        lines = f.read().splitlines()
    if not any(line[:2].upper() in ("XQ", "RP") for line in lines):
        at = next(i for i, line in enumerate(lines) if line[:2].upper() == "EN")
        lines.insert(at, "XQ")
    folder = os.path.join(c.scratch, "oracle")
    os.makedirs(folder, exist_ok=True)
    source = write_deck(folder, "in.nec", "\n".join(lines) + "\n")
    target = os.path.join(folder, "out.txt")
    subprocess.run(["nec2c", "-i", source, "-o", target], check=True, capture_output=True,
                   timeout=60)
    with open(target) as f:
        return f.read().splitlines()


def rows_after(lines, heading):
    """The whitespace-split rows of the first table under the heading, up to its blank line."""
    start = next(i for i, line in enumerate(lines) if heading in line)
    i = next(k for k in range(start, len(lines)) if lines[k].split()[:1] == ["No:"]) + 1
    rows = []
    while i < len(lines) and lines[i].strip():
        rows.append(lines[i].split())
        i += 1
    return rows


def oracle(c, deck):
    lines = nec2c_output(c, deck)
    # SEG TAG X Y Z LEN REAL IMAG MAG PHASE
    currents = [[r[0], r[1], r[8], r[9], r[6], r[7]] for r in
                rows_after(lines, "CURRENTS AND LOCATION")]
    # TAG SEG V(re im) I(re im) Z(re im) ...
    feeds = [[r[0], r[1], r[6], r[7]] for r in rows_after(lines, "ANTENNA INPUT PARAMETERS")]
    return currents, feeds


def swr(r, x, z0=50.0):
    gamma = abs(complex(r, x) - z0) / abs(complex(r, x) + z0)
    return (1 + gamma) / (1 - gamma)


def listing(out):
    """{structure: (current rows, feed rows)} of a --currents listing."""
    structures = {}
    section = None
    for line in out.splitlines():
        if line.startswith("# structure "):
            current = structures.setdefault(int(line.split()[2]), ([], []))
            section = current[0]
        elif line == "# feed":
            section = current[1]
        elif line.startswith("#") or line.startswith("SEG\t") or line.startswith("TAG\t"):
            continue
        else:
            section.append(line.split("\t"))
    return structures


def currents_equal_nec2c_own_rows(c):
    for name in ("half_wave_dipole.nec", "yagi3.nec", "phased_sources.nec"):
        deck = results_deck(c, name)
        r = run(c.tolvane, ["--currents", deck])
        assert r.status == 0 and r.err == "", (name, r)
        currents, feeds = oracle(c, deck)
        listed = listing(r.out)
        assert list(listed) == [1], (name, r.out)
        rows, feed_rows = listed[1]
        assert rows == currents, f"{name}: the current rows differ from nec2c's"
        assert [f[:4] for f in feed_rows] == feeds, f"{name}: {feed_rows} against {feeds}"
        for f in feed_rows:
            worked = swr(float(f[2]), float(f[3]))
            assert abs(float(f[4]) - worked) <= 1e-5 * worked, (name, f, worked)
        # velmira computes the same deck: its listing is the same, byte for byte.
        assert run(c.velmira, ["--currents", deck]).out == r.out, name


def swr_against_a_worked_value(c):
    """Z = 100 + j0 on 50 ohms: |G| = 1/3, SWR 2; on --z0 25 the dipole's own value."""
    deck = results_deck(c, "half_wave_dipole.nec")
    _, feeds = oracle(c, deck)
    r_ohm, x_ohm = float(feeds[0][2]), float(feeds[0][3])
    for z0, text in ((50, None), (75, None), (25, None)):
        r = run(c.tolvane, ["--currents", "--z0", str(z0), deck])
        assert r.status == 0, r
        listed = float(listing(r.out)[1][1][0][4])
        worked = swr(r_ohm, x_ohm, z0)
        assert abs(listed - worked) <= 1e-5 * worked, (z0, listed, worked)
    assert abs(swr(100.0, 0.0) - 2.0) < 1e-12  # the test's own formula, on a worked value


def line_colours(screen, y):
    """(first x, last x, colours) of the pixels of ramp colours on the screen row."""
    xs = [x for x in range(10, 531) if screen.at(x, y) in RAMP]
    return xs[0], xs[-1], [screen.at(x, y) for x in range(xs[0], xs[-1] + 1)]


def ramp_of(magnitude, largest):
    return RAMP[min(6, math.floor(magnitude / largest * 7))]


def screenshot(c, program, deck, keys, name, options=()):
    shot = os.path.join(c.scratch, name)
    r = run(program, [*options, "--keys", keys, "--screenshot", shot, deck])
    return r, shot


def lit_rows(screen):
    """Screen rows of the picture area holding at least 40 pixels of ramp colours."""
    return [y for y in range(10, 441)
            if sum(1 for x in range(10, 531) if screen.at(x, y) in RAMP) >= 40]


def dipole_colours_at_centre_quarter_and_end(c):
    require_pil()
    deck = results_deck(c, "half_wave_dipole.nec")
    currents, feeds = oracle(c, deck)
    magnitudes = [float(row[2]) for row in currents]
    largest = max(magnitudes)
    # Seen from +X the dipole (along Y) is a level line, its first segment on the left.
    for options in (["--results"], ["--nec2"]):
        keys = "ESC" if options == ["--results"] else "r ESC"
        r, shot = screenshot(c, c.tolvane, deck, keys, "dipole.png",
                             [*options, "--fit", "--view", "0,90"])
        assert r.status == 0 and r.err == "", r
        screen = Screen(shot)
        rows = lit_rows(screen)
        assert len(rows) == 1, rows
        first, last, _ = line_colours(screen, rows[0])
        for segment in (11, 6, 1):  # centre, quarter, end
            x = round(first + (segment - 0.5) / 21 * (last - first))
            expected = ramp_of(magnitudes[segment - 1], largest)
            assert screen.at(x, rows[0]) == expected, (options, segment, screen.at(x, rows[0]))
        assert ramp_of(magnitudes[10], largest) == 15 and ramp_of(magnitudes[0], largest) == 1
        glyphs = font()
        z_real, z_imaginary = float(feeds[0][2]), float(feeds[0][3])
        sign = "-" if z_imaginary < 0 else "+"
        assert screen.text_row(59, glyphs).rstrip() == (
            f"FEED TAG 1 SEG 11: Z {z_real:.1f}{sign}J{abs(z_imaginary):.1f} OHM  "
            f"SWR {swr(z_real, z_imaginary):.2f} (50)  14.200 MHZ"), screen.text_row(59, glyphs)
        milliamperes = f"{largest * 1000:.1f} MA"  # between 10 and 100 mA: three digits
        assert 10 <= largest * 1000 < 99.95
        assert screen.text_row(60, glyphs).rstrip() == (
            # The ramp's white cell reads as no glyph.
            f"      ? |I| 0 TO {milliamperes}  WIRE 1 MAX {milliamperes} SEG 11/21"), (
                screen.text_row(60, glyphs))
        # The legend's ramp, one cell per step.
        assert [screen.at(8 * k + 4, 59 * 8 + 4) for k in range(7)] == RAMP


def r_again_gives_back_the_plain_picture(c):
    require_pil()
    deck = results_deck(c, "yagi3.nec")
    for keys in ("r r ESC", "INS INS ESC", "R r ESC"):
        r, toggled = screenshot(c, c.tolvane, deck, keys, "toggled.png", ["--nec2"])
        assert r.status == 0 and r.err == "", r
        _, plain = screenshot(c, c.tolvane, deck, "ESC", "plain.png", ["--nec2"])
        assert Screen(toggled).same_as(Screen(plain)), keys
    # INS acts as R.
    _, by_ins = screenshot(c, c.tolvane, deck, "INS ESC", "ins.png", ["--nec2"])
    _, by_r = screenshot(c, c.tolvane, deck, "r ESC", "r.png", ["--nec2"])
    _, plain = screenshot(c, c.tolvane, deck, "ESC", "plain.png", ["--nec2"])
    assert Screen(by_ins).same_as(Screen(by_r)) and not Screen(by_r).same_as(Screen(plain))


def velmira_colours_the_mirrored_picture(c):
    """Seen from +Z, +X is down the screen: tolvane shows the second dipole (at +X) below the
    first, velmira above it, each line in its own dipole's colours."""
    require_pil()
    deck = results_deck(c, "phased_sources.nec")
    lines = {}
    for program in (c.tolvane, c.velmira):
        r, shot = screenshot(c, program, deck, "ESC", "phased.png",
                             ["--results", "--fit", "--view", "0,0"])
        assert r.status == 0 and r.err == "", r
        screen = Screen(shot)
        rows = lit_rows(screen)
        assert len(rows) == 2, rows
        lines[program] = [line_colours(screen, y)[2] for y in rows]
    top, bottom = lines[c.tolvane]
    assert top != bottom
    assert lines[c.velmira] == [bottom, top]


def write_engine(c, name, body):
    path = os.path.join(c.scratch, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body + "\n")
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    return path


def faults_have_their_message_status_and_leave_no_folder(c):
    require_pil()
    dipole = results_deck(c, "half_wave_dipole.nec")
    no_ex = write_deck(c.scratch, "no_ex.nec",
                       "CE\nGW 1 21 0 -5.07 0 0 5.07 0 .001\nGE 0\nFR 0 1 0 0 14.2 0\nEN\n")
    stops = write_deck(c.scratch, "stops.nec", "CE\nGW 1 21 0 -5.07 0 0 5.07 0 .001\nGE 0\n"
                       "ZZ 1 2\nEX 0 1 11 0 1 0\nFR 0 1 0 0 14.2 0\nEN\n")
    failing = write_engine(c, "failing.sh",
                           'echo "  FAULTY DATA CARD LABEL AFTER GEOMETRY SECTION" >> "$4"\nexit 255')
    slow = write_engine(c, "slow.sh", "sleep 30")
    garbage = write_engine(c, "garbage.sh", 'echo "no table here" > "$4"')
    missing = os.path.join(c.scratch, "no-such-engine")
    empty_path = os.path.join(c.scratch, "empty-bin")
    os.makedirs(empty_path, exist_ok=True)
    cases = [  # options, deck, PATH, message
        (["--engine", missing], dipole, None,
         f"cannot run {missing}: No such file or directory"),
        ([], dipole, empty_path, "nec2c not found on PATH (see --engine)"),
        (["--engine", failing], dipole, None,
         f"{failing} ended with status 255: FAULTY DATA CARD LABEL AFTER GEOMETRY SECTION"),
        (["--engine", slow, "--engine-timeout", "0.5"], dipole, None,
         f"{slow} did not end within 0.5 seconds (see --engine-timeout)"),
        (["--engine", garbage], dipole, None,
         f"{garbage} printed something this program cannot read: it printed no frequency"),
        ([], no_ex, None, "nec2c: no EX card in structure 1: nothing to compute"),
        ([], stops, None, "nec2c would stop at the ZZ card on line 4 (not a NEC-2 program card)"),
    ]
    glyphs = font()
    for options, deck, path, message in cases:
        temporary = os.path.join(c.scratch, "tmp")
        os.makedirs(temporary, exist_ok=True)
        env = dict(os.environ, TMPDIR=temporary)
        if path is not None:
            env["PATH"] = path
        # A card the engine stops at is also warned of, as every reading of the deck warns.
        warning = (f"tolvane: {deck}, line 4, ZZ card: not a NEC-2 program card; skipped "
                   "(nec2c stops here)\n" if deck == stops else "")
        listed = run(c.tolvane, ["--currents", *options, deck], env=env)
        assert listed.status == ENGINE_FAILURE, (message, listed)
        assert listed.err == f"{warning}tolvane: {message}\n" and listed.out == "", (message, listed)
        shot = os.path.join(c.scratch, "fault.png")
        shown = run(c.tolvane, ["--results", *options, "--keys", "ESC", "--screenshot", shot,
                                deck], env=env)
        assert shown.status == ENGINE_FAILURE, (message, shown)
        assert shown.err == f"{warning}tolvane: {message}\n", (message, shown)
        screen = Screen(shot)
        assert screen.text_row(59, glyphs).rstrip() == message.upper()[:79].rstrip(), (
            message, screen.text_row(59, glyphs))
        # The picture stands as it is without the results.
        plain = os.path.join(c.scratch, "plain.png")
        run(c.tolvane, ["--nec2", "--keys", "ESC", "--screenshot", plain, deck], env=env)
        assert Screen(plain).pixels[:440 * 640] == screen.pixels[:440 * 640], message
        assert os.listdir(temporary) == [], (message, os.listdir(temporary))
        os.rmdir(temporary)


def the_engine_is_given_the_structures_own_cards(c):
    """A fake engine that copies its deck out shows what it was given: the geometry and program
    cards as read, PT left out, XQ added, the FR of --freq in place of the deck's."""
    copy = os.path.join(c.scratch, "given.nec")
    engine = write_engine(c, "copying.sh", f'cp "$2" "{copy}"\nexec nec2c "$@"')
    deck = write_deck(c.scratch, "pt.nec",
                      "CM a comment\nCE\ngw 1 21 0 -5.07 0 0 5.07 0 .001\nGE 0\nPT -1\n"
                      "EX 0 1 11 0 1 0\nFR 0 1 0 0 14.2 0\nEN\n")
    r = run(c.tolvane, ["--currents", "--engine", engine, "--freq", "7", deck])
    assert r.status == 0, r
    with open(copy) as f:
        assert f.read() == ("CE\nGW 1 21 0 -5.07 0 0 5.07 0 .001\nGE 0\n"
                            "FR 0 1 0 0 7.0000000000000000e+00 0\nEX 0 1 11 0 1 0\nXQ\nEN\n")


def r_in_the_systems_reading_colours_the_same_wires(c):
    """Without --nec2 R reads the structure again as NEC-2 engines read it, and colours it where
    that gives the wires shown; where it does not (GS scales them), it says so."""
    require_pil()
    for program, deck in ((c.tolvane, results_deck(c, "yagi3.nec")),
                          (c.velmira, results_deck(c, "phased_sources.nec"))):
        _, own = screenshot(c, program, deck, "r ESC", "own.png")
        _, nec2 = screenshot(c, program, deck, "r ESC", "nec2.png", ["--nec2"])
        _, plain = screenshot(c, program, deck, "ESC", "plain.png")
        assert Screen(own).same_as(Screen(nec2)) and not Screen(own).same_as(Screen(plain)), deck
    feet = os.path.join(c.examples, "vertical_feet.nec")
    r, shot = screenshot(c, c.tolvane, feet, "r ESC", "feet.png")
    message = ("the deck read as NEC-2 engines read it gives other wires than those shown "
               "(start with --nec2)")
    assert r.status == ENGINE_FAILURE and r.err == f"tolvane: {message}\n", r
    assert Screen(shot).text_row(59, font()) == message.upper()[:79].rstrip()


def patch_currents_are_left_out_and_said_so(c):
    require_pil()
    deck = results_deck(c, "loop_round_plate.nec")
    r = run(c.tolvane, ["--currents", deck])
    assert r.status == 0 and r.err == "", r
    currents, _ = oracle(c, deck)
    lines = r.out.splitlines()
    assert lines[2 + len(currents)] == "# patch currents left out", r.out
    assert listing(r.out)[1][0] == currents
    _, shot = screenshot(c, c.tolvane, deck, "ESC", "plate.png", ["--results"])
    assert Screen(shot).text_row(59, font()).endswith("  NO PATCH |I|")


def symbol_decks_give_the_engine_their_numbers(c):
    """A deck of symbols is computed as its plain expansion (--expand) is: the engine is given
    every field as a number."""
    deck = os.path.join(c.data, "dialect", "parametric_yagi.nec")
    expanded = run(c.tolvane, ["--expand", deck])
    assert expanded.status == 0, expanded
    plain = write_deck(c.scratch, "expanded.nec", expanded.out)
    r = run(c.tolvane, ["--currents", deck])
    assert r.status == 0 and r.err == "", r
    currents, feeds = oracle(c, plain)
    rows, feed_rows = listing(r.out)[1]
    assert rows == currents and [f[:4] for f in feed_rows] == feeds


if __name__ == "__main__":
    if shutil.which("nec2c") is None:
        print("skipped: nec2c is not installed")
        sys.exit(SKIP)
    main([currents_equal_nec2c_own_rows, swr_against_a_worked_value,
          dipole_colours_at_centre_quarter_and_end, r_again_gives_back_the_plain_picture,
          velmira_colours_the_mirrored_picture,
          faults_have_their_message_status_and_leave_no_folder,
          the_engine_is_given_the_structures_own_cards,
          symbol_decks_give_the_engine_their_numbers,
          r_in_the_systems_reading_colours_the_same_wires,
          patch_currents_are_left_out_and_said_so])
