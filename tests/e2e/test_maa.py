"""Models of the MININEC modeller (.maa) as a user opens them: the wire table and the NEC-2 deck
--expand writes for both layouts, taper sets, automatic segmentation, every source designator
form and both load forms, the ground and its height, a Windows-1251 name, a model found by its
layout, malformed models refused with their line, and --batch of a folder of models and decks."""
import os
import shutil

from e2e_support import main, require_pil, run, screen_of, write_deck


def model(c, name):
    return os.path.join(c.data, "maa", name)


def rows(listing):
    return [line.split("\t") for line in listing.splitlines()
            if "\t" in line and line[0] in "-0123456789"]


def program_cards(expanded):
    return [line for line in expanded.splitlines() if line[:2] not in ("CM", "CE", "GW")]


WIRES = {
    "dipole_header.maa": [["1", "25", "0", "-5.05", "10", "0", "5.05", "10", "0.001"]],
    "yagi_plain.maa": [["1", "11", "-0.42", "-0.51", "1.5", "-0.42", "0.51", "1.5", "0.003"],
                       ["2", "38", "0", "-0.49", "1.5", "0", "0.49", "1.5", "0.003"],
                       ["3", "38", "0.31", "-0.46", "1.5", "0.31", "0.46", "1.5", "0.003"]],
    "trap_dipole.maa": [["1", "11", "0", "-8.2", "12", "0", "-5", "12", "0.0011923077"],
                        ["2", "1", "0", "-5", "12", "0", "-4.9", "12", "0.0015"],
                        ["3", "21", "0", "-4.9", "12", "0", "4.9", "12", "0.0011923077"],
                        ["4", "1", "0", "4.9", "12", "0", "5", "12", "0.0015"],
                        ["5", "11", "0", "5", "12", "0", "8.2", "12", "0.0011923077"]],
    "ground_plane.maa": [["1", "10", "0", "0", "4", "0", "0", "14.3", "0.002"],
                         ["2", "9", "0", "0", "4", "10.4", "0", "1", "0.001"],
                         ["3", "9", "0", "0", "4", "0", "10.4", "1", "0.001"],
                         ["4", "9", "0", "0", "4", "-10.4", "0", "1", "0.001"],
                         ["5", "9", "0", "0", "4", "0", "-10.4", "1", "0.001"]],
}

PROGRAM_CARDS = {
    # Free space; the centre of 25 segments.
    "dipole_header.maa": ["GE", "GN -1", "FR 0 1 0 0 14.15", "EX 0 1 13 0 1", "EN"],
    # A perfect ground 1.5 m below.
    "yagi_plain.maa": ["GE 1", "GN 1", "FR 0 1 0 0 144.5", "EX 0 2 19 0 1", "EN"],
    # A real ground 12 m below; a source by designator and one by segment number at 90 degrees;
    # two traps (L and C in parallel, R = Q w L), an R+jX load, a coil alone (R = w L / Q).
    "trap_dipole.maa": ["GE 1", "GN 2 0 0 0 13 0.005", "FR 0 1 0 0 7.05", "EX 0 3 11 0 0.5",
                        "EX 0 3 10 0 0 0.5", "LD 1 2 1 1 72646.18852161037 8.2e-06 3.1e-11",
                        "LD 1 4 1 1 72646.18852161037 8.2e-06 3.1e-11", "LD 4 1 10 10 2.5 -15",
                        "LD 0 5 3 3 0.22148228207808043 5e-07", "EN"],
    "ground_plane.maa": ["GE 1", "GN 1", "FR 0 1 0 0 7.1", "EX 0 1 1 0 1", "EN"],
}


def models_open_as_their_decks(c):
    for name, wires in WIRES.items():
        for program in (c.tolvane, c.velmira):
            r = run(program, ["--wires", model(c, name)])
            assert r.status == 0 and r.err == "", (name, r)
            if os.path.basename(program) == "tolvane":
                assert rows(r.out) == wires, (name, r.out)
        expanded = run(c.tolvane, ["--expand", model(c, name)])
        assert expanded.status == 0 and expanded.err == "", (name, expanded)
        assert program_cards(expanded.out) == PROGRAM_CARDS[name], (name, expanded.out)
        lines = expanded.out.splitlines()
        assert lines[1] == f"CM converted from the MMANA-GAL model {name}", lines[:3]
        assert lines[2] == "CE", lines[:3]
        check = run(c.tolvane, ["--check", model(c, name)])
        assert check.status in (0, 5) and "symbols" not in check.out, (name, check)
    # The Russian name line, in Windows-1251, comes out as UTF-8.
    trap = run(c.tolvane, ["--expand", model(c, "trap_dipole.maa")])
    assert trap.out.splitlines()[0] == "CM Диполь с трапами 40/20 м", trap.out
    # The layout alone tells a model: the same file under another name.
    other = os.path.join(c.scratch, "yagi_model.txt")
    shutil.copyfile(model(c, "yagi_plain.maa"), other)
    r = run(c.tolvane, ["--wires", other])
    assert r.status == 0 and rows(r.out) == WIRES["yagi_plain.maa"], r
    # And a name that ends in .MAA.
    upper = os.path.join(c.scratch, "DIPOLE.MAA")
    shutil.copyfile(model(c, "dipole_header.maa"), upper)
    r = run(c.tolvane, ["--segments", upper])
    assert r.status == 0 and len(rows(r.out)) == 25, r


GOOD = [
    "Dipole",                                                   # 1
    "*",                                                        # 2
    "14.15",                                                    # 3
    "*** Wires ***",                                            # 4
    "1",                                                        # 5
    "0.0, -5.05, 10.0, 0.0, 5.05, 10.0, 1.0e-03, 21",           # 6
    "*** Source ***",                                           # 7
    "1, 1",                                                     # 8
    "w1c, 0.0, 1.0",                                            # 9
    "*** Load ***",                                             # 10
    "1, 1",                                                     # 11
    "w1b, 1, 50, 0",                                            # 12
    "*** Segmentation ***",                                     # 13
    "400, 40, 2.0, 1",                                          # 14
    "*** G/H/M/R/AzEl/X ***",                                   # 15
    "0, 10.0, 0, 50.0, 120, 60, 0.0",                           # 16
]


def changed(replacements=None, cut=None):
    lines = list(GOOD)
    for number, text in (replacements or {}).items():
        lines[number - 1] = text
    if cut is not None:
        lines = lines[:cut]
    return "\r\n".join(lines) + "\r\n"


def malformed_models_are_refused_with_their_line(c):
    cases = [
        (changed({5: "2"}), 'line 7: the count 2 on line 5 disagrees with the wire rows: 1 row, '
                            'then "*** Source ***"'),
        None,  # below
        (changed({9: "w4c, 0.0, 1.0"}), 'line 9: the designator "w4c" names wire 4, and the '
                                         'model has 1'),
        (changed({9: "w1c+11, 0.0, 1.0"}), 'line 9: the designator "w1c+11" names segment 22 of '
                                            'wire 1, which has 21'),
        (changed({9: "x1c, 0.0, 1.0"}), 'line 9: the designator "x1c" names no segment (w1c, '
                                         'w3b, w2e, w1c-1, or a segment number)'),
        (changed({12: "w1b, 2, 50, 0"}), 'line 12: load form 2 is neither L-C-Q (0) nor R+jX (1), '
                                          'which NEC-2 loads can stand for'),
        (changed({12: "w1b, 0, 0, 0, 100"}), 'line 12: an L-C-Q load of neither L nor C stands '
                                              'for nothing'),
        (changed({6: "0.0, -5.05, ten, 0.0, 5.05, 10.0, 1.0e-03, 21"}),
         'line 6: "ten" in a wire row (X1, Y1, Z1, X2, Y2, Z2, R, Segs) is not a number'),
        (changed({6: "0.0, -5.05, 10.0, 0.0, 5.05, 10.0, -2, 21"}),
         'line 6: the radius -2 refers to taper set 2, which the file does not hold'),
        (changed({16: "3, 10.0, 0, 50.0, 120, 60, 0.0"}),
         'line 16: ground type 3 is none of free space (0), perfect (1) and real (2)'),
        (changed(cut=11), 'line 11: the file ends where a load row should follow: the model is '
                          'cut short'),
        (changed(cut=7), 'line 7: the file ends where the sources\' count should follow: the '
                         'model is cut short'),
    ]
    # A count that disagrees the other way: two wire rows under a count of 1.
    two_rows = list(GOOD)
    two_rows.insert(6, GOOD[5])
    cases[1] = ("\r\n".join(two_rows) + "\r\n", "line 7: the count 1 on line 5 disagrees with the "
                                                 "wire rows: another wire row follows")
    for number, (text, message) in enumerate(cases):
        path = write_deck(c.scratch, f"bad{number}.maa", text)
        for args in (["--wires"], ["--expand"], ["--check"], ["--keys", "ESC"]):
            r = run(c.tolvane, [*args, path])
            assert r.status == 1, (args, message, r)
            assert r.err == f"{path}, {message}\n", (args, r.err)
            assert r.out == "", (args, r.out)


def a_batch_draws_models_and_decks_together(c):
    require_pil()
    folder = os.path.join(c.scratch, "mixed")
    os.makedirs(folder)
    shutil.copyfile(model(c, "yagi_plain.maa"), os.path.join(folder, "yagi.maa"))
    shutil.copyfile(model(c, "ground_plane.maa"), os.path.join(folder, "gp.MAA"))
    shutil.copyfile(os.path.join(c.examples, "yagi3.nec"), os.path.join(folder, "yagi3.nec"))
    out = os.path.join(c.scratch, "pictures")
    r = run(c.tolvane, ["--batch", out, folder])
    assert r.status == 0, r
    made = sorted(name for name in os.listdir(out) if name.endswith(".png"))
    assert made == ["gp-1.png", "yagi-1.png", "yagi3-1.png"], made
    picture = screen_of(c, c.tolvane, "ESC", model(c, "ground_plane.maa"), "gp",
                        options=["--fit"])
    yellow = (255, 255, 85)
    assert sum(1 for p in picture.crop((10, 10, 531, 441)).getdata() if p == yellow) > 200


main([models_open_as_their_decks, malformed_models_are_refused_with_their_line,
      a_batch_draws_models_and_decks_together])
