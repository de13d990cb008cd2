"""--relaxed as a user runs it: a deck whose numbers are written in 12 columns (and one card
separated by tabs) reads as the same deck written in short fields; without the option it stops
at its first wide field and says that the option reads it."""
import os

from e2e_support import main, run, screen_of, write_deck

HINT = ("The option --relaxed reads fields wider than their columns; --nec2 reads the deck "
        "as NEC-2 engines do.\n")


def wide(c):
    return os.path.join(c.data, "deck_wide_fields.nec")


def narrow(c):
    return os.path.join(c.data, "deck_narrow_fields.nec")


def wide_deck_lists_the_rows_of_the_narrow_deck(c):
    for program in (c.tolvane, c.velmira):
        relaxed = run(program, ["--relaxed", "--wires", wide(c)])
        expected = run(program, ["--wires", narrow(c)])
        assert expected.status == 0 and expected.err == "", expected
        assert relaxed.status == 0 and relaxed.err == "", relaxed
        assert relaxed.out == expected.out, (relaxed, expected)
        structures = relaxed.out.split("# structure ")
        assert [s.splitlines()[0] for s in structures[1:]] == ["1", "2"], relaxed
        # The first two rows are the GW cards as written; every later card only adds rows.
        rows = structures[1].splitlines()[2:]
        assert rows[:2] == ["1\t5\t0\t0\t-0.5\t0\t0\t0.5\t0.005",
                            "2\t7\t0.25\t-0.509\t0\t0.25\t0.509\t0\t1.23456e-05"], relaxed


def wide_deck_without_the_option_stops_with_the_message_and_the_hint(c):
    expected_err = ("\nXW1 parameter on GW card longer than 10 characters.\n\n"
                    f"At {wide(c)}, line 4, GW card.\n" + HINT)
    for program in (c.tolvane, c.velmira):
        for args in (["--wires"], ["--keys", "ESC"]):
            r = run(program, [*args, wide(c)])
            assert r.status == 1, r
            assert r.err == expected_err, r
            assert r.out == "", r


def wide_deck_shows_the_picture_of_the_narrow_deck(c):
    for program in (c.tolvane, c.velmira):
        name = os.path.basename(program)
        # The first structure, then (HOME) the second.
        for keys in ("ESC", "HOME ESC"):
            relaxed = screen_of(c, program, keys, wide(c), name + "_wide", options=["--relaxed"])
            expected = screen_of(c, program, keys, narrow(c), name + "_narrow")
            assert relaxed.tobytes() == expected.tobytes(), (program, keys)


def still_too_wide_stops_without_the_hint(c):
    deck = write_deck(c.scratch, "eleven.nec",
                      "CE\nGW 1 1 0 0 0 1 0 0 1.0000000E-03\nGW 2 1 0 0 0 1 0 0 1.2345670E-05\nGE\n")
    r = run(c.tolvane, ["--relaxed", "--wires", deck])
    assert r.status == 1, r
    assert r.err == ("\nRAD parameter on GW card longer than 10 characters.\n\n"
                     f"At {deck}, line 3, GW card.\n"), r
    assert r.out == "", r


main([wide_deck_lists_the_rows_of_the_narrow_deck,
      wide_deck_without_the_option_stops_with_the_message_and_the_hint,
      wide_deck_shows_the_picture_of_the_narrow_deck, still_too_wide_stops_without_the_hint])
