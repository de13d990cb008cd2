"""The programs as a user runs them: the command line, the deck-name prompt, the display modes,
the structure cycle, the wire listing and the messages that end a run."""
import os
import subprocess

from e2e_support import main, png_size, run, write_deck

NO_GRAPHICS = "\nYou need either EGA 640 x 350 or VGA 640 x 480 graphics to use this program.\n"


def no_display_gives_the_mode_message(c):
    r = run(c.tolvane, ["--display", "none", "--keys", "ESC", os.path.join(c.examples, "dipole.nec")])
    assert r.status == 3, r
    assert r.err == NO_GRAPHICS, r
    assert r.out == "", r


def vga_and_ega_screens(c):
    for display, height in (("vga", 480), ("ega", 350)):
        shot = os.path.join(c.scratch, f"{display}.png")
        r = run(c.tolvane, ["--display", display, "--keys", "ESC", "--screenshot", shot,
                            os.path.join(c.examples, "yagi3.nec")])
        assert r.status == 0, r
        assert png_size(shot) == (640, height), png_size(shot)


def usage_errors(c):
    deck = os.path.join(c.examples, "dipole.nec")
    for args, named in ((["--bogus", deck], "--bogus"), (["--keys", "UP WARP", deck], "WARP"),
                        (["--display", "cga", deck], "cga")):
        r = run(c.tolvane, args)
        assert r.status == 2, r
        assert named in r.err and "--help" in r.err, r


def options_kept_in_the_environment(c):
    wide = write_deck(c.scratch, "wide.nec", "CE\nGW 1 5 0 0 -1 0 0 1.00000000001 .01\nGE\n")
    row = "1\t5\t0\t0\t-1\t0\t0\t1\t0.01\n"
    header = "# structure 1\nTAG\tSEGS\tX1\tY1\tZ1\tX2\tY2\tZ2\tRAD\n"
    # (program, variable's text, command line, status, what standard output or error must be)
    cases = [
        # Kept options, split at any run of blanks and tabs, read as if typed first.
        (c.tolvane, "  --nec2 \t --wires ", [wide], 0, ("out", header + row)),
        (c.velmira, "--relaxed", ["--wires", wide], 0, ("out", header + row)),
        # The other program's variable is not its own.
        (c.tolvane, "VELMIRA_OPTIONS=--relaxed", ["--wires", wide], 1,
         ("in", "ZW2 parameter on GW card")),
        # A value given in the variable stays there; one missing there is not taken from the line.
        (c.tolvane, "--view", ["30,60", "--wires", wide], 2,
         ("out_err", "tolvane: in TOLVANE_OPTIONS: option --view needs a value: PHI,THETA\n"
                     "Try 'tolvane --help' for the options.\n")),
        (c.velmira, "--zoom=99", ["--wires", wide], 2,
         ("out_err", "velmira: in VELMIRA_OPTIONS: --zoom takes a whole number from 1 to 16, "
                     "not '99'\nTry 'velmira --help' for the options.\n")),
        (c.tolvane, "--fit deck.nec", ["--wires", wide], 2,
         ("out_err", "tolvane: in TOLVANE_OPTIONS: 'deck.nec' is no option: the variable holds "
                     "options only\nTry 'tolvane --help' for the options.\n")),
        # The command line's own refusals are told as they were.
        (c.tolvane, "--nec2", ["--bogus", wide], 2,
         ("out_err", "tolvane: unknown option --bogus\nTry 'tolvane --help' for the options.\n")),
    ]
    for program, kept, args, status, (where, text) in cases:
        env = dict(os.environ)
        name = "TOLVANE_OPTIONS" if program == c.tolvane else "VELMIRA_OPTIONS"
        if kept.startswith("VELMIRA_OPTIONS="):
            name, kept = kept.split("=", 1)
        env[name] = kept
        r = run(program, args, env=env)
        assert r.status == status, (kept, args, r)
        if where == "out":
            assert r.out == text and r.err == "", (kept, args, r)
        elif where == "in":
            assert text in r.err, (kept, args, r)
        else:
            assert r.out == "" and r.err == text, (kept, args, r)
    r = run(c.tolvane, ["--help"])
    assert "TOLVANE_OPTIONS" in r.out, r


def listings_of_several_decks(c):
    dipole = os.path.join(c.examples, "dipole.nec")
    faults = os.path.join(c.examples, "faults.nec")
    refused = write_deck(c.scratch, "refused.nec", "CE\nGE\n")
    missing = os.path.join(c.scratch, "missing.nec")
    alone = {path: run(c.tolvane, [listing, path]) for listing in ("--check",)
             for path in (dipole, faults)}
    # Each deck's listing as it is alone, under a heading of its name; the worst status.
    r = run(c.tolvane, ["--check", dipole, faults])
    assert r.status == 5 and r.err == "", r
    assert r.out == (f"# deck {dipole}\n" + alone[dipole].out + f"# deck {faults}\n"
                     + alone[faults].out), r
    for listing in ("--wires", "--segments"):
        one = run(c.velmira, ["--nec2", listing, dipole])
        r = run(c.velmira, ["--nec2", listing, dipole, dipole])
        assert r.status == 0 and r.out == 2 * (f"# deck {dipole}\n" + one.out), (listing, r)
    # A refused deck and one that does not open are told, and the rest are listed.
    r = run(c.tolvane, ["--wires", dipole, refused, missing, dipole])
    assert r.status == 4, r
    assert r.err == ("No GW, GA, or GH cards!\n"
                     f"tolvane: cannot open deck {missing}: No such file or directory\n"), r
    assert r.out.count("# deck ") == 4 and r.out.endswith(run(c.tolvane, ["--wires", dipole]).out)
    r = run(c.tolvane, ["--check", faults, refused])
    assert r.status == 1, r
    # A name with a blank in it, given as two words, is still one deck.
    spaced = write_deck(c.scratch, "two words.nec", "CE\nGW 1 5 0 0 -1 0 0 1 .01\nGE\n")
    r = run(c.tolvane, ["--wires", *spaced.split(" ")])
    assert r.status == 0 and not r.out.startswith("# deck"), r


def help_and_version(c):
    r = run(c.velmira, ["--help"])
    assert r.status == 0 and "Usage: velmira" in r.out and "--wires" in r.out, r
    r = run(c.tolvane, ["--version"])
    assert r.status == 0 and r.out.startswith("tolvane "), r


def screenshot_that_cannot_be_written(c):
    path = os.path.join(c.scratch, "no-such-folder", "shot.png")
    r = run(c.tolvane, ["--keys", "ESC", "--screenshot", path, os.path.join(c.examples, "dipole.nec")])
    assert r.status == 4, r
    lines = r.err.strip().splitlines()
    assert len(lines) == 1 and "screenshot" in lines[0] and path in lines[0], r
    assert "No such file or directory" in lines[0], r


def screenshot_only_of_a_picture_drawn(c):
    """A run that ends before its first picture writes no screenshot and says so; one that ends
    after a picture keeps the last screen, as ESC does."""
    good = "CE\nGW 1 1 0 0 0 1 0 0 .1\nGE\nNX\n"
    refused = "CE\nGW 1 1 0 0 0 1 0 0 1E99\nGE\nEN\n"
    first_refused = write_deck(c.scratch, "first_refused.nec", refused)
    later_refused = write_deck(c.scratch, "later_refused.nec", good + refused)
    dipole = os.path.join(c.examples, "dipole.nec")
    not_finite = "GW card: RAD value 1E99 is not a finite 32-bit float\n"
    cases = [  # options, deck, status, the run's own message, whether a screenshot is written
        (["--keys", "HOME ESC"], first_refused, 1, f"{first_refused}, line 2, {not_finite}", False),
        (["--display", "none", "--keys", "ESC"], dipole, 3, NO_GRAPHICS, False),
        (["--keys", "HOME ESC"], later_refused, 1, f"{later_refused}, line 6, {not_finite}", True),
        (["--keys", "ESC"], dipole, 0, "", True),
    ]
    for options, deck, status, message, written in cases:
        shot = os.path.join(c.scratch, "picture-or-not.png")
        if os.path.exists(shot):
            os.remove(shot)
        r = run(c.tolvane, [*options, "--screenshot", shot, deck])
        assert r.status == status, (options, deck, r)
        assert os.path.exists(shot) == written, (options, deck, r)
        said = f"tolvane: no screenshot written to {shot}: the run ended before a picture was drawn\n"
        assert r.err == message + ("" if written else said), (options, deck, r)
    # A file already standing where the screenshot would go is left as it is.
    with open(shot, "wb") as f:
        f.write(b"earlier")
    r = run(c.tolvane, ["--keys", "ESC", "--screenshot", shot, first_refused])
    assert r.status == 1, r
    with open(shot, "rb") as f:
        assert f.read() == b"earlier"


def wires_listing_of_a_dipole(c):
    r = run(c.tolvane, ["--wires", os.path.join(c.examples, "dipole.nec")])
    assert r.status == 0, r
    assert r.out == ("# structure 1\nTAG\tSEGS\tX1\tY1\tZ1\tX2\tY2\tZ2\tRAD\n"
                     "1\t21\t0\t0\t-0.5\t0\t0\t0.5\t0.001\n"), r


def wires_listing_of_every_structure_is_the_same_in_both_programs(c):
    deck = os.path.join(c.examples, "three_structures.nec")
    t = run(c.tolvane, ["--wires", deck])
    v = run(c.velmira, ["--wires", deck])
    assert t.status == 0 and v.status == 0, (t, v)
    assert t.out == v.out, (t, v)
    headers = [line for line in t.out.splitlines() if line.startswith("# structure")]
    assert headers == ["# structure 1", "# structure 2", "# structure 3"], t
    assert "5\t5\t0\t0\t0\t0\t-2.5\t-0.5\t0.005" in t.out, t


def prompt_until_a_deck_opens(c):
    deck = os.path.join(c.examples, "dipole.nec")
    r = run(c.tolvane, ["--wires"], stdin=f"\n{c.scratch}/missing.nec\n{c.scratch}\n{deck}\n".encode())
    assert r.status == 0, r
    assert r.out.startswith("NEC input file name?" * 4 + "# structure 1\n"), r


def a_name_that_does_not_open_is_explained_before_the_prompt(c):
    # Messages and prompt on one stream, in the order they come.
    for program in (c.tolvane, c.velmira):
        name = os.path.basename(program)
        r = subprocess.run([program, "--wires", "exmples/yagi3.nec"],
                           input=b"examples\nexamples/yagi3.nec\n",
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           cwd=os.path.dirname(c.examples), timeout=60)
        said = r.stdout.decode()
        assert r.returncode == 0, said
        assert said.startswith(f"{name}: cannot open exmples/yagi3.nec: No such file or directory\n"
                               "NEC input file name?"
                               f"{name}: cannot open examples: is a folder\n"
                               "NEC input file name?# structure 1\n"), said


def prompt_at_end_of_input_stops(c):
    r = run(c.tolvane, ["--keys", "ESC"], stdin=b"")
    assert r.status == 2, r
    assert r.out.startswith("NEC input file name?"), r
    assert "deck" in r.err, r
    r = run(c.tolvane, ["--wires", os.path.join(c.scratch, "absent.nec")], stdin=b"also-absent\n")
    assert r.status == 2 and r.out.count("NEC input file name?") == 2, r


def name_with_blanks_around_it_opens(c):
    deck = os.path.join(c.examples, "dipole.nec")
    for program in (c.tolvane,):
        r = run(program, ["--wires", "  " + deck + "   "])
        assert r.status == 0 and "# structure 1" in r.out, r
        r = run(program, ["--keys", "ESC"], stdin=(deck + "  \n").encode())
        assert r.status == 0, r


def deck_errors_end_with_status_1(c):
    over = write_deck(c.scratch, "over.nec", "CE\nGW 1 5 0 0 0 1 0 0 0.0010000001\nEN\n")
    r = run(c.tolvane, ["--keys", "ESC", over])
    assert r.status == 1, r
    assert r.err.startswith("\nRAD parameter on GW card longer than 10 characters.\n\n"), r
    assert "line 2" in r.err and "GW card" in r.err, r

    none = write_deck(c.scratch, "none.nec", "CM only comments\nCE\nGE\nEN\n")
    r = run(c.tolvane, ["--keys", "ESC", none])
    assert r.status == 1 and r.err == "No GW, GA, or GH cards!\n", r
    r = run(c.tolvane, ["--wires", none])
    assert r.status == 1 and r.err == "No GW, GA, or GH cards!\n" and r.out == "", r


def listing_rows_stand_before_a_later_error(c):
    deck = write_deck(c.scratch, "later.nec",
                      "CE\nGW 1 1 0 0 0 1 0 0 .1\nGE\nNX\nCE\nGW 1 1 0 0 0 1 0 0 1.234567890123\nGE\nEN\n")
    r = run(c.tolvane, ["--wires", deck])
    assert r.status == 1, r
    assert r.out.startswith("# structure 1\n") and "# structure 2" not in r.out, r
    assert "RAD parameter on GW card longer than 10 characters." in r.err, r


def home_steps_through_the_structures(c):
    three = os.path.join(c.examples, "three_structures.nec")
    # HOME is honoured after NX; after the third (EN) the deck is read from its start again.
    r = run(c.tolvane, ["--keys", "HOME HOME HOME HOME HOME G ESC", three])
    assert r.status == 0, r
    # The second structure has no geometry: HOME ends the run with the message.
    empty_second = write_deck(c.scratch, "second.nec",
                              "CE\nGW 1 1 0 0 0 1 0 0 .1\nGE\nNX\nCM nothing\nCE\nGE\nEN\n")
    r = run(c.tolvane, ["--keys", "ESC", empty_second])
    assert r.status == 0, r
    r = run(c.tolvane, ["--keys", "HOME ESC", empty_second])
    assert r.status == 1 and r.err == "No GW, GA, or GH cards!\n", r
    # A single structure (no NX): HOME does nothing.
    r = run(c.tolvane, ["--keys", "HOME HOME ESC", os.path.join(c.examples, "dipole.nec")])
    assert r.status == 0, r


main([no_display_gives_the_mode_message, vga_and_ega_screens, usage_errors,
      options_kept_in_the_environment, listings_of_several_decks, help_and_version,
      screenshot_that_cannot_be_written, screenshot_only_of_a_picture_drawn,
      wires_listing_of_a_dipole,
      wires_listing_of_every_structure_is_the_same_in_both_programs, prompt_until_a_deck_opens,
      a_name_that_does_not_open_is_explained_before_the_prompt, prompt_at_end_of_input_stops, name_with_blanks_around_it_opens, deck_errors_end_with_status_1,
      listing_rows_stand_before_a_later_error, home_steps_through_the_structures])
