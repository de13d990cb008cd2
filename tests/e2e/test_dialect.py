"""Symbol decks as a user meets them: --nec2 reads their SY cards, expressions, units, gauges,
percent segments and comments; errors name the file, line, card, field and reason; --expand writes
the plain deck; the other readings keep what they read and say once that the deck holds symbols,
and --check lists it."""
import os

from e2e_support import main, require_pil, run, screen_of, write_deck

HEAD = "CM a dipole from symbols\nCE\nSY h=10, n=9, r=1mm\n"
TAIL = "GE 0\nEX 0 1 5 0 1 0\nFR 0 1 0 0 14.2\nEN\n"
WIRE = "GW 1 n 0 0 -h/2 0 0 h/2 r\n"


def dialect_deck(c, name):
    return os.path.join(c.data, "dialect", name)


def rows(listing):
    return [line.split("\t") for line in listing.splitlines()
            if "\t" in line and line[0] in "-0123456789"]


def errors_name_the_line_card_field_and_reason(c):
    cases = [
        (HEAD + "GW 1 n 0 0 -h2/2 0 0 h/2 r\n" + TAIL, "line 4, GW card, field 5 (Z1): h2 is not "
                                                      "defined"),
        (HEAD + "GW 1 n 0 0 -h/0 0 0 h/2 r\n" + TAIL, "line 4, GW card, field 5 (Z1): division by "
                                                     "zero"),
        (HEAD + "GW 1 n 0 0 -SQR(-3) 0 0 h/2 r\n" + TAIL, "line 4, GW card, field 5 (Z1): SQR of "
                                                         "-3"),
        (HEAD + "GW 1 n 0 0 (h/2 0 0 h/2 r\n" + TAIL, "line 4, GW card, field 5 (Z1): unbalanced "
                                                     "parenthesis at \"(h/2\""),
        (HEAD + "GW 1 n 0 0 0 0 0 h #45\n" + TAIL, "line 4, GW card, field 9 (RAD): #45 is no "
                                                  "wire gauge (#0000 to #40)"),
        (HEAD + "SY w=q*2\n" + WIRE + TAIL, "line 4, SY card: definition 1 (w): q is not defined"),
        (HEAD + "SY w 2\n" + WIRE + TAIL, "line 4, SY card: \"w 2\" has no \"=\" (an SY card "
                                          "defines name=expression)"),
        (HEAD + WIRE + "GE 0\nEX 0 1 n/(h-10) 0 1 0\nEN\n", "line 6, EX card, field 3 (SEG): "
                                                             "division by zero"),
        (HEAD + WIRE + "GE 0\nEX 0 7 50% 0 1 0\nEN\n", "line 6, EX card, field 3 (SEG): no "
                                                       "segment has the tag 7 that 50% is taken "
                                                       "along"),
        (HEAD + WIRE + "GE 0\nFR 0 1 0 0 f\nEN\n", "line 6, FR card, field 5 (FREQ): f is not "
                                                   "defined"),
    ]
    for number, (text, message) in enumerate(cases):
        deck = write_deck(c.scratch, f"bad{number}.nec", text)
        for args in (["--wires"], ["--segments"], ["--expand"], ["--keys", "ESC"]):
            r = run(c.tolvane, ["--nec2", *args, deck])
            assert r.status == 1, (args, text, r)
            assert r.err == f"{deck}, {message}\n", (args, r.err)
            assert r.out == "", (args, r.out)


def the_dialect_reads_as_written(c):
    deck = write_deck(c.scratch, "forms.nec",
                      "' a comment line\n"
                      "! another\n"
                      "CM forms of the dialect\n"
                      "CE\n"
                      "sy A=2, b=A*3   ' names in any case, each using the ones before\n"
                      "SY a=a*10       ! a name defined again takes its new value\n"
                      "GW 1 b 0 0 0 0 0 A 12in 'the first wire\n"
                      "GW,2,b*2+0.5,0,0,0,MAX(1, 2),0,0,#12\n"
                      "GW 3 7 0 0 0 0 2ft -2^2 2.5mm\n"
                      "GE 0\n"
                      "EN\n")
    r = run(c.tolvane, ["--nec2", "--wires", deck])
    assert r.status == 0 and r.err == "", r
    # Integer fields round halves away from zero: 12.5 gives 13.
    assert rows(r.out) == [["1", "6", "0", "0", "0", "0", "0", "20", "0.3048"],
                           ["2", "13", "0", "0", "0", "2", "0", "0", "0.0010262626"],
                           ["3", "7", "0", "0", "0", "0", "0.6096", "-4", "0.0025"]], r.out
    check = run(c.tolvane, ["--nec2", "--check", deck])
    assert "warning\tfraction\t-\t-\t8\t" in check.out, check.out
    assert 'GW NS "b*2+0.5" rounded to 13' in check.out, check.out


def expand_writes_the_plain_deck_nec2c_runs(c):
    deck = write_deck(c.scratch, "dipole.nec", HEAD + WIRE + TAIL)
    for program in (c.tolvane, c.velmira):
        r = run(program, ["--nec2", "--expand", deck])
        assert r.status == 0 and r.err == "", r
        assert r.out == ("CM a dipole from symbols\n"
                         "CM SY h=10 (10)\n"
                         "CM SY n=9 (9)\n"
                         "CM SY r=1mm (0.001)\n"
                         "CE\n"
                         "GW 1 9 0 0 -5 0 0 5 0.001\n"
                         "GE\n"
                         "EX 0 1 5 0 1\n"
                         "FR 0 1 0 0 14.2\n"
                         "EN\n"), r.out
        # --expand implies --nec2, and its output expands to itself.
        again = run(program, ["--expand", write_deck(c.scratch, "plain.nec", r.out)])
        assert again.status == 0 and again.out == r.out, again
    # Two structures, each with its own cards; a deck refused halfway keeps what went out.
    two = write_deck(c.scratch, "two.nec", HEAD + WIRE + "GE 0\nNX\nSY h=4\nCE\n" + WIRE +
                     "GE 0\nEN\n")
    r = run(c.tolvane, ["--expand", two])
    assert r.status == 0, r
    assert r.out.count("NX\n") == 1 and r.out.endswith("CM SY h=4 (4)\nCE\nGW 1 9 0 0 -2 0 0 2 "
                                                       "0.001\nGE\nEN\n"), r.out
    broken = write_deck(c.scratch, "broken.nec", HEAD + WIRE + "GE 0\nNX\nCE\nGW 1 n 0 0 0 0 0 "
                        "zz r\nGE 0\nEN\n")
    r = run(c.tolvane, ["--expand", broken])
    assert r.status == 1 and r.out.endswith("GE\nNX\n"), r
    assert r.err == f"{broken}, line 8, GW card, field 8 (Z2): zz is not defined\n", r.err
    for args in (["--expand", "--wires"], ["--expand", "--segments"], ["--expand", "--check"]):
        r = run(c.tolvane, [*args, deck])
        assert r.status == 2 and "choose one listing" in r.err, (args, r)
    for args in (["--screenshot", os.path.join(c.scratch, "x.png")],
                 ["--html", os.path.join(c.scratch, "x.html")]):
        r = run(c.tolvane, ["--expand", *args, deck])
        assert r.status == 2 and "cannot be given with --expand" in r.err, (args, r)
        assert not os.path.exists(args[1]), args


def the_other_readings_say_the_deck_holds_symbols(c):
    deck = dialect_deck(c, "parametric_yagi.nec")
    for program in (c.tolvane, c.velmira):
        name = os.path.basename(program)
        for reading in ([], ["--relaxed"]):
            r = run(program, [*reading, "--wires", deck])
            assert r.err.startswith(f"{name}: {deck}, line 4, SY card: this deck defines symbols, "
                                    "which this reading takes as plain numbers; --nec2 reads "
                                    "them\n"), (reading, r.err)
            assert r.err.count("--nec2 reads") == 1, r.err
        nec2 = run(program, ["--nec2", "--wires", deck])
        assert nec2.status == 0 and nec2.err == "", nec2
    # An expression without SY cards is told of too; the listing stays what it was.
    plain = write_deck(c.scratch, "plain_deck.nec", "CE\nGW 1 5 0 0 0 0 0 1 .01\nGE\n")
    units = write_deck(c.scratch, "units.nec", "CE\nGW 1 5 0 0 0 0 0 1 .01\nGW 2 5 0 0 0 1 0 0 "
                       "2mm\nGE\n")
    before = run(c.tolvane, ["--wires", plain])
    assert before.err == "", before
    r = run(c.tolvane, ["--relaxed", "--wires", units])
    assert r.err.startswith(f"tolvane: {units}, line 3, GW card: this deck writes expressions in "
                            "its fields, which this reading takes as plain numbers; --nec2 reads "
                            "them\n"), r.err
    check = run(c.tolvane, ["--check", deck])
    assert ("warning\tsymbols\t-\t-\t4\t-\t-\t-\t-\tSY card: this deck defines symbols, which "
            "this reading takes as plain numbers; --nec2 reads them\n") in check.out, check.out


def the_warning_names_the_first_use_wherever_it_is(c):
    """The scan for symbols goes with the reading of the listing; it still finds the first use in
    the whole file and tells of it before the listing and before a refusal."""
    wire = "GW 1 5 0 0 0 0 0 1 .01\n"
    cases = [
        ("after_en.nec", "CE\n" + wire + "GE\nEN\nSY x=1\n", "line 5, SY card: this deck defines"),
        ("second.nec", "CE\n" + wire + "GE\nNX\nCE\nGW 1 5 0 0 0 0 0 x*2 .01\nGE\nEN\n",
         "line 6, GW card: this deck writes expressions"),
        ("commas.nec", "CE\n" + wire + "GW,2,5,0,0,0,0,0,1,2*x\nGE\nEN\n",
         "line 3, GW card: this deck writes expressions"),
        ("refused.nec", "CE\nGW 1 5 0 0 0 0 0 1 12345678901\nGE\nEN\nSY x=1\n",
         "line 5, SY card: this deck defines"),
    ]
    for name, text, told in cases:
        deck = write_deck(c.scratch, name, text)
        for listing in (["--wires"], ["--segments"], ["--relaxed", "--wires"]):
            r = run(c.tolvane, [*listing, deck])
            first, _, rest = r.err.partition("\n")
            assert first.startswith(f"tolvane: {deck}, {told}"), (name, listing, r.err)
            assert "reads them" not in rest, (name, listing, r.err)
            if name == "refused.nec" and "--relaxed" not in listing:
                assert r.status == 1 and r.out == "", r
                assert rest.startswith("\nRAD parameter on GW card longer than 10 characters.\n"), \
                    r.err
            else:
                assert r.status == 0 and r.out.startswith("# structure 1\n"), (name, r)
        if name != "refused.nec":
            check = run(c.tolvane, ["--check", deck])
            assert "warning\tsymbols\t" in check.out, (name, check.out)
    # Several decks listed by one run: each told of after its own name, and only those with
    # symbols.
    plain = write_deck(c.scratch, "plain_one.nec", "CE\n" + wire + "GE\nEN\n")
    after_en = os.path.join(c.scratch, "after_en.nec")
    r = run(c.tolvane, ["--wires", plain, after_en])
    assert r.status == 0 and r.err == (f"tolvane: {after_en}, line 5, SY card: this deck defines "
                                       "symbols, which this reading takes as plain numbers; --nec2 "
                                       "reads them\n"), r.err


def the_real_style_decks_read_and_draw(c):
    require_pil()
    for name in ("parametric_yagi.nec", "trap_dipole.nec", "gr_vertical.nec",
                 "every_function.nec"):
        deck = dialect_deck(c, name)
        r = run(c.tolvane, ["--nec2", "--wires", deck])
        assert r.status == 0 and r.err == "", (name, r)
        check = run(c.tolvane, ["--nec2", "--check", deck])
        assert check.status in (0, 5) and "symbols" not in check.out, (name, check)
    wires = rows(run(c.tolvane, ["--nec2", "--wires", dialect_deck(c, "gr_vertical.nec")]).out)
    # The vertical and its radial, turned by GR into four of each.
    assert len(wires) == 8 and [w[0] for w in wires] == ["1", "2", "2", "3", "3", "4", "4", "5"], \
        wires
    picture = screen_of(c, c.tolvane, "ESC", dialect_deck(c, "parametric_yagi.nec"), "yagi",
                        options=["--nec2", "--fit"])
    yellow = (255, 255, 85)
    assert sum(1 for p in picture.crop((10, 10, 531, 441)).getdata() if p == yellow) > 200


main([errors_name_the_line_card_field_and_reason, the_dialect_reads_as_written,
      expand_writes_the_plain_deck_nec2c_runs, the_other_readings_say_the_deck_holds_symbols,
      the_warning_names_the_first_use_wherever_it_is, the_real_style_decks_read_and_draw])
