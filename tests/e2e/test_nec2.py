"""--nec2 and --segments as a user runs them: the example deck whose two readings differ, patches in
the picture, refusals with their line and card, the limits of the wire table, and the segment
listing of the system's own reading."""
import os
import resource
import subprocess

from e2e_support import Skipped, main, require_pil, run, screen_of, write_deck


def example(c, name):
    return os.path.join(c.examples, name)


def nec2_deck(c, name):
    return os.path.join(c.data, "nec2", name)


def rows(listing):
    """The rows of a listing, without its headers."""
    return [line.split("\t") for line in listing.splitlines()
            if "\t" in line and line[0] in "-0123456789"]


def f32(value):
    import struct
    return struct.unpack("f", struct.pack("f", value))[0]


def the_example_shows_one_radial_in_feet_or_four_in_metres(c):
    for program in (c.tolvane, c.velmira):
        own = run(program, ["--wires", example(c, "vertical_feet.nec")])
        assert own.status == 0 and own.err == "", own
        assert rows(own.out) == [["0", "5", "0", "0", "1", "24", "0", "-6", "0.05"],
                                 ["1", "10", "0", "0", "1", "0", "0", "33.5", "0.05"]], own
        nec2 = run(program, ["--nec2", "--wires", example(c, "vertical_feet.nec")])
        assert nec2.status == 0 and nec2.err == "", nec2
        # Each value as the 32-bit float that its shortest text reads back to.
        got = [[f32(float(v)) for v in row] for row in rows(nec2.out)]
        assert [row[:2] for row in got] == [[0, 5]] * 4 + [[1, 10]], nec2
        foot = 0.3048
        # The radial's far end turned a quarter turn at a time by GR (NEC-2's pi leaves a few
        # nanometres across), everything scaled from feet.
        ends = [(24, 0), (0, 24), (-24, 0), (0, -24)]
        for row, (x, y) in zip(got, ends):
            assert row[2:5] == [0, 0, f32(foot)], row
            assert abs(row[5] - f32(x * foot)) < 1e-8 and abs(row[6] - f32(y * foot)) < 1e-8, row
            assert row[7] == f32(-6 * foot) and row[8] == f32(0.05 * foot), row
        assert got[4][2:] == [0, 0, f32(foot), 0, 0, f32(33.5 * foot), f32(0.05 * foot)], nec2


def patches_are_drawn_and_a_structure_of_patches_alone_is_shown(c):
    require_pil()
    deck = nec2_deck(c, "patches.nec")
    # By the system's rules the first structure holds no wire.
    own = run(c.tolvane, ["--keys", "ESC", deck])
    assert own.status == 1 and own.err == "No GW, GA, or GH cards!\n", own
    for program in (c.tolvane, c.velmira):
        name = os.path.basename(program)
        picture = screen_of(c, program, "ESC", deck, name + "_patches", options=["--nec2"])
        yellow = (255, 255, 85)  # colour 14, the wire colour
        area = picture.crop((10, 10, 531, 441))
        assert sum(1 for p in area.getdata() if p == yellow) > 500, name
        # The second structure, a loop over a plate: HOME shows it.
        screen_of(c, program, "HOME ESC", deck, name + "_plate", options=["--nec2"])


def refusals_name_the_line_and_the_card(c):
    cases = [
        (nec2_deck(c, "refused_plane.nec"), "line 4, GX card: segment 2 lies in the plane of "
                                           "symmetry Y = 0"),
        (nec2_deck(c, "below_ground.nec"), "line 5, GE card: segment 14 extends below the ground "
                                          "(GE gives a ground plane)"),
        (os.path.join(c.data, "deck_separators.nec"),
         "line 5, GW card: the character ';' at column 5 is no part of a number in an integer "
         "field (fields are separated by blanks, tabs or commas)"),
    ]
    for deck, message in cases:
        for args in (["--segments"], ["--wires"], ["--keys", "ESC"]):
            r = run(c.tolvane, ["--nec2", *args, deck])
            assert r.status == 1, r
            assert r.err == f"{deck}, {message}\n", r
            assert r.out == "", r


def the_wire_table_keeps_its_limits_but_not_on_segments(c):
    many_segments = write_deck(c.scratch, "long.nec", "CE\nGW 1 20000 0 0 0 100 0 0 .01\nGE\n")
    r = run(c.tolvane, ["--nec2", "--segments", many_segments])
    assert r.status == 0, r
    assert len(rows(r.out)) == 20000, len(rows(r.out))
    assert rows(r.out)[-1][:2] == ["20000", "1"], r.out[-200:]
    wires = run(c.tolvane, ["--nec2", "--wires", many_segments])
    assert rows(wires.out) == [["1", "20000", "0", "0", "0", "100", "0", "0", "0.01"]], wires
    too_many = write_deck(c.scratch, "arcs.nec", "CE\nGA 1 12001 1 0 360 .01\nGE\n")
    r = run(c.tolvane, ["--nec2", "--segments", too_many])
    assert r.status == 1, r
    assert r.err == (f"{too_many}, line 2, GA card: the card would make 12001 wires, more than "
                     "the wire table holds (12000)\n"), r


def segments_of_the_systems_reading_are_each_wires_equal_pieces(c):
    for name in sorted(os.listdir(c.examples)):
        deck = example(c, name)
        wires = run(c.tolvane, ["--wires", deck])
        segments = run(c.velmira, ["--segments", deck])
        assert segments.status == wires.status, (name, segments)
        own = wires.out.split("# structure ")[1:]
        listed = segments.out.split("# structure ")[1:]
        assert len(own) == len(listed), name
        for wire_block, segment_block in zip(own, listed):
            expected = sum(max(int(row[1]), 0) for row in rows(wire_block))
            assert len(rows(segment_block)) == expected, (name, segment_block)
            assert segment_block.splitlines()[-1] == "PATCH\tX\tY\tZ\tALPHA\tBETA\tAREA", name


def cards_after_ge_the_engines_stop_at_are_passed_over_with_a_warning(c):
    deck = write_deck(c.scratch, "modeller.nec",
                      "CE\nGW 1 5 0 0 0 0 0 1 .001\nGE 0\nZO 1 2\nGW 2 5 1 0 0 1 0 1 .001\n"
                      "FR 0 1 0 0 100\nEX 0 1 3 0 1\nEN\n")
    warnings = (f"tolvane: {deck}, line 4, ZO card: not a NEC-2 program card; skipped "
                "(nec2c stops here)\n"
                f"tolvane: {deck}, line 5, GW card: a geometry card after GE; skipped "
                "(nec2c stops here)\n")
    r = run(c.tolvane, ["--nec2", "--wires", deck])
    assert r.status == 0 and r.err == warnings, r
    assert rows(r.out) == [["1", "5", "0", "0", "0", "0", "0", "1", "0.001"]], r
    check = run(c.tolvane, ["--nec2", "--check", deck])
    assert check.status == 0 and check.err == warnings, check
    assert check.out.splitlines()[2:] == [
        'warning\tunknown-card\t-\t-\t4\t-\t-\t-\t-\tcard "ZO" is not read',
        'warning\tunknown-card\t-\t-\t5\t-\t-\t-\t-\tcard "GW" is not read'], check
    # The picture is read again at each HOME; the warnings are given once.
    shown = run(c.tolvane, ["--nec2", "--keys", "HOME HOME ESC", deck])
    assert shown.status == 0 and shown.err == warnings, shown
    # The reading of the system's own rules, and nec2c itself, do not pass over them that way.
    own = run(c.tolvane, ["--wires", deck])
    assert own.status == 0 and own.err == "", own


def decks_whose_geometry_once_went_on_for_ever_end_at_once(c):
    decks = {
        "chain.nec": "CE\nGW 1 1 0 0 0 1 0 0 .01\nGW 2 1 0 0 0 1.3 0 360 0.002\n"
                     "GM 0 0 90 0 0 0 0 -0.52 1\nGM 1 1 0 0 0 0 0 1.04 1\n"
                     "GW 3 12 -0.33 0 -1.5 -0.3323456E-10 0 0 .01\nGE\nEN\n",
        "helix.nec": "CE\nGH 2 60 .06 -.3 .0375 .0375 0 375 .001\nGE\nEN\n",
        "patch.nec": "CE\nGW 1 1 0 0 0 0 0 1 .001\nSP 0 0 0 0 0 0 90 1e-6\nGE 0\nEN\n",
    }
    folder = os.path.join(c.scratch, "once-endless")
    os.mkdir(folder)
    paths = {name: write_deck(folder, name, text) for name, text in decks.items()}
    for name in ("chain.nec", "helix.nec"):
        r = run(c.tolvane, ["--nec2", "--segments", paths[name]], timeout=20)
        assert r.status == 0 and r.err == "", (name, r)
    assert len(rows(run(c.tolvane, ["--nec2", "--segments", paths["helix.nec"]]).out)) == 60
    refusal = (f"{paths['patch.nec']}, line 4, GE card: patch 2, a quarter of a patch on which "
               "segment 1 ends, has its centre within the segment's reach too, and would be "
               "quartered without end\n")
    for args in (["--segments"], ["--keys", "ESC"]):
        r = run(c.tolvane, ["--nec2", *args, paths["patch.nec"]], timeout=20)
        assert r.status == 1 and r.err == refusal, r
    # A batch draws the two that are taken and goes on past the one refused.
    outdir = os.path.join(c.scratch, "once-endless-out")
    r = run(c.tolvane, ["--nec2", "--batch", outdir, folder], timeout=60)
    assert r.status == 1, r
    written = os.listdir(outdir)
    assert sorted(f for f in written if f.endswith(".png")) == ["chain-1.png", "helix-1.png"], r
    assert "index.html" in written, written
    assert "would be quartered without end" in r.err, r


def a_deck_too_large_for_the_memory_ends_alone_in_a_batch(c):
    linked = subprocess.run(["ldd", c.tolvane], capture_output=True, text=True)
    if linked.returncode != 0 or "libasan" in linked.stdout:
        raise Skipped("the sanitizers need more address space than the limit leaves")
    folder = os.path.join(c.scratch, "memory")
    os.mkdir(folder)
    write_deck(folder, "a_big.nec",
               "CE\nGW 1 32767 0 0 0 100 0 0 .001\nGM 1 29 0 0 0 0 .1 0 0\nGE 0\nEN\n")
    write_deck(folder, "b_small.nec", "CE\nGW 1 5 0 0 0 1 0 0 .001\nGE 0\nEN\n")
    outdir = os.path.join(c.scratch, "memory-out")

    def within_150_megabytes():
        resource.setrlimit(resource.RLIMIT_AS, (150 << 20, 150 << 20))

    done = subprocess.run([c.tolvane, "--nec2", "--jobs", "1", "--batch", outdir, folder],
                          capture_output=True, text=True, timeout=120,
                          preexec_fn=within_150_megabytes)
    big = os.path.join(folder, "a_big.nec")
    assert done.returncode == 1, done
    assert f"tolvane: {big}: not enough memory to read and draw the deck\n" in done.stderr, done
    written = os.listdir(outdir)
    assert "b_small-1.png" in written and "index.html" in written, written
    assert not any(f.startswith("a_big") for f in written), written


def listings_one_at_a_time_and_in_the_usage(c):
    r = run(c.tolvane, ["--wires", "--segments", example(c, "dipole.nec")])
    assert r.status == 2, r
    assert "--wires and --segments cannot be given together" in r.err, r
    usage = run(c.tolvane, ["--help"])
    assert "--nec2 " in usage.out and "--segments " in usage.out, usage


main([the_example_shows_one_radial_in_feet_or_four_in_metres,
      patches_are_drawn_and_a_structure_of_patches_alone_is_shown,
      refusals_name_the_line_and_the_card, the_wire_table_keeps_its_limits_but_not_on_segments,
      segments_of_the_systems_reading_are_each_wires_equal_pieces,
      cards_after_ge_the_engines_stop_at_are_passed_over_with_a_warning,
      decks_whose_geometry_once_went_on_for_ever_end_at_once,
      a_deck_too_large_for_the_memory_ends_alone_in_a_batch,
      listings_one_at_a_time_and_in_the_usage])
