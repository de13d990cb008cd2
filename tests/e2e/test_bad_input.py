"""Decks and deck names that are bad in every way a user's download, hand edit or another tool's
export can be: each case gives the deck (or the name) and the one outcome expected of it. A deck
either gives a picture, or is refused with a message that names its card and line and exit status
1, before anything of it is drawn or listed; a name that cannot be opened as a deck brings the
prompt back."""
import os
import random
from collections import Counter

from e2e_support import main, require_pil, run, write_deck

PICTURE_AREA = (10, 10, 531, 441)  # mode 12, corners included
WIRE_COLOURS = {(255, 255, 85), (255, 85, 85)}  # yellow wires, the selected one light red
PROMPT = "NEC input file name?"
NO_WIRES = "No GW, GA, or GH cards!\n"
HEADER = "# structure 1\nTAG\tSEGS\tX1\tY1\tZ1\tX2\tY2\tZ2\tRAD\n"
DIPOLE = "GW 1 5 0 0 -1 0 0 1 .01"
DIPOLE_ROW = "1\t5\t0\t0\t-1\t0\t0\t1\t0.01"


def deck(*cards, end="\n"):
    """A deck of one structure: CE, the cards, GE."""
    return ("CE\n" + "".join(card + "\n" for card in cards) + "GE" + end).encode("latin-1")


def wires(count):
    """`count` GW cards of tags 1..999 in turn, side by side along X."""
    return [f"GW {1 + i % 999} 1 {i} 0 0 {i} 1 0 .01" for i in range(count)]


def garbage(seed, size):
    return bytes(random.Random(seed).randrange(256) for _ in range(size))


# What a case must give.
class Picture:
    """Status 0 and a picture with wires in it; `rows` the --wires rows, or their number."""

    def __init__(self, rows):
        self.rows = rows


class Refused:
    """Status 1, the message naming the line and the card; nothing drawn, nothing listed."""

    def __init__(self, line, card, message):
        self.line, self.card, self.message = line, card, message


class NoWires:
    """Status 1 and "No GW, GA, or GH cards!", then `hint` on a line of its own where the deck
    shows why; nothing drawn, nothing listed."""

    def __init__(self, hint=None):
        self.hint = hint


class Prompt:
    """The name is not taken: one line on standard error gives the reason, then the prompt comes
    back."""

    def __init__(self, reason):
        self.reason = reason


def table_fills(count):
    return f"the card would make {count} wires, more than the wire table holds (12000)"


CASES = [
    # The bytes of the file.
    ("binary garbage", garbage(8, 4096), NoWires()),
    ("garbage and NUL bytes between the cards",
     b"CE\n" + garbage(9, 2000).replace(b"\n", b" ") + b"\n\0\0\0\n" + DIPOLE.encode() + b"\0\0\n"
     + garbage(10, 300).replace(b"\n", b" ") + b"\nGE\n", Picture([DIPOLE_ROW])),
    ("a line of a megabyte before CE", b"CM " + b"x" * 1_000_000 + b"\n" + deck(DIPOLE),
     Picture([DIPOLE_ROW])),
    ("a megabyte dropped after the last field", deck(DIPOLE + " " + "9" * 1_000_000),
     Picture([DIPOLE_ROW])),
    ("a field of a megabyte", deck("GW 1 5 " + "1" * 1_000_000),
     Refused(2, "GW", "XW1 parameter on GW card longer than 10 characters.")),
    ("no line end at the end of the file", b"CE\n" + DIPOLE.encode(), Picture([DIPOLE_ROW])),
    ("CR LF and LF mixed", b"CE\r\n" + DIPOLE.encode() + b"\nGW 2 5 1 0 -1 1 0 1 .01\r\nGE\r\nEN",
     Picture([DIPOLE_ROW, "2\t5\t1\t0\t-1\t1\t0\t1\t0.01"])),
    ("an empty file", b"", NoWires()),
    # Why a deck holds no wire, where its lines tell; the message above it as it stands.
    ("no CE card", b"CM a dipole\n" + DIPOLE.encode() + b"\nGE\n",
     NoWires("(the deck has no CE card: its cards were taken as comments)")),
    ("card names in lower case", deck(DIPOLE.lower()).replace(b"GE", b"ge"),
     NoWires("(card names are in lower case: --nec2 reads them)")),
    ("an indented card", deck("  " + DIPOLE),
     NoWires("(the card on line 2 is indented: a card's name starts in its first column)")),
    ("a byte-order mark before CE", b"\xef\xbb\xbf" + deck(DIPOLE), Picture([DIPOLE_ROW])),
    # Real fields.
    ("1E99 in a real field", deck("GW 1 5 0 0 -1 0 0 1E99 .01"),
     Refused(2, "GW", "ZW2 value 1E99 is not a finite 32-bit float")),
    ("-1E99 in a real field", deck("GA 1 4 -1E99 0 90 .01"),
     Refused(2, "GA", "RADA value -1E99 is not a finite 32-bit float")),
    # Text without digits reads 0, as in every other field.
    ("NaN in a real field", deck("GW 1 5 0 0 -1 0 0 NaN .01"),
     Picture(["1\t5\t0\t0\t-1\t0\t0\t0\t0.01"])),
    # Segment counts at the ends of the 16-bit range.
    ("GA with NS 32767", deck("GA 1 32767 1 0 90 .01"), Refused(2, "GA", table_fills(32767))),
    ("GH with NS 32767", deck("GH 1 32767 1 4 1 1 1 1 .01"), Refused(2, "GH", table_fills(32767))),
    # -32768 is six characters: it cannot be written in NS's five columns.
    ("GA with NS -32768", deck("GA 1 -32768 1 0 90 .01"),
     Refused(2, "GA", "NS parameter on GA card longer than 5 characters.")),
    ("GH with NS -32768", deck("GH 1 -32768 1 4 1 1 1 1 .01"),
     Refused(2, "GH", "NS parameter on GH card longer than 5 characters.")),
    # Copies that fill the table, and the table's own limit.
    ("GM with NRPT 32767", deck(DIPOLE, "GM 1 32767 0 0 10 0 0 0 1"),
     Refused(3, "GM", table_fills(32768))),
    ("GX 111 on 2000 wires", deck(*wires(2000), "GX 0 111"),
     Refused(2002, "GX", table_fills(16000))),
    ("GR with NR 32767", deck(DIPOLE, "GR 1 32767"), Refused(3, "GR", table_fills(32767))),
    ("12000 wires", deck(*wires(12000)), Picture(12000)),
    ("12001 wires", deck(*wires(12001)),
     Refused(12002, "GW", "the wire table is full (12000 wires)")),
    # A first tag of 1E9 selects nothing: the table stays as it was.
    ("GM with F7 1E9", deck(DIPOLE, "GM 1 1 0 0 10 0 0 0 1E9"), Picture([DIPOLE_ROW])),
    # Deck names.
    ("a missing file", lambda c: os.path.join(c.scratch, "missing.nec"),
     Prompt("No such file or directory")),
    ("a folder", lambda c: c.scratch, Prompt("is a folder")),
    ("a very long path", lambda c: os.path.join(c.scratch, "a" * 5000 + ".nec"),
     Prompt("File name too long")),
    ("a name longer than a folder entry may be",
     lambda c: os.path.join(c.scratch, "b" * 300 + ".nec"), Prompt("File name too long")),
]


def colours_of(path, box=(0, 0, 640, 480)):
    """How many pixels of each colour the screenshot holds in the box."""
    from PIL import Image  # python3-pil, installed with the test packages
    with Image.open(path) as image:
        assert image.size == (640, 480), image.size
        return Counter(image.convert("RGB").crop(box).getdata())


def check_deck(c, name, path, expect):
    shot = os.path.join(c.scratch, "shot.png")
    if os.path.exists(shot):
        os.remove(shot)
    shown = run(c.tolvane, ["--keys", "ESC", "--screenshot", shot, path])
    listed = run(c.tolvane, ["--wires", path])
    if isinstance(expect, Picture):
        assert shown.status == 0 and shown.err == "", (name, shown)
        drawn = colours_of(shot, PICTURE_AREA)
        assert any(drawn[colour] for colour in WIRE_COLOURS), (name, drawn)
        assert listed.status == 0 and listed.err == "", (name, listed)
        assert listed.out.startswith(HEADER), (name, listed)
        rows = listed.out[len(HEADER):].splitlines()
        if isinstance(expect.rows, int):
            assert len(rows) == expect.rows, (name, len(rows))
        else:
            assert rows == expect.rows, (name, listed)
        return
    # Nothing of the deck was drawn, so there is no screenshot to save, and the run says so after
    # the deck's message.
    no_shot = f"tolvane: no screenshot written to {shot}: the run ended before a picture was drawn\n"
    assert not os.path.exists(shot), f"{name}: a screenshot of no picture"
    assert shown.err.endswith(no_shot), (name, shown)
    shown.err = shown.err[:-len(no_shot)]
    for r in (shown, listed):
        assert r.status == 1 and r.out == "", (name, r)
        if isinstance(expect, NoWires):
            hint = "" if expect.hint is None else expect.hint + "\n"
            assert r.err == NO_WIRES + hint, (name, r)
        else:
            assert expect.message in r.err, (name, r)
            assert f"line {expect.line}, {expect.card} card" in r.err, (name, r)


def check_name(c, name, bad, expect):
    good = write_deck(c.scratch, "good.nec", deck(DIPOLE).decode())
    said = f"tolvane: cannot open {bad}: {expect.reason}\n"
    # The reason, then the prompt, and the prompt again when the input ends.
    r = run(c.tolvane, ["--keys", "ESC", bad], stdin=b"")
    assert r.status == 2 and r.out == PROMPT + "\n", (name, r)
    assert r.err.startswith(said) and r.err.count("\n") == 2, (name, r)
    # Typed at the prompt, the name brings it back with its reason; the next name opens.
    r = run(c.tolvane, ["--wires"], stdin=f"{bad}\n{good}\n".encode())
    assert r.status == 0 and r.out == PROMPT * 2 + HEADER + DIPOLE_ROW + "\n", (name, r)
    assert r.err == said, (name, r)
    # Given on the command line, the prompt takes a name that opens.
    r = run(c.tolvane, ["--keys", "ESC", bad], stdin=f"{good}\n".encode())
    assert r.status == 0 and r.out == PROMPT and r.err == said, (name, r)


def every_bad_input_gives_its_outcome(c):
    failures = []
    for number, (name, given, expect) in enumerate(CASES):
        try:
            if isinstance(expect, Prompt):
                check_name(c, name, given(c), expect)
            else:
                path = os.path.join(c.scratch, f"case{number}.nec")
                with open(path, "wb") as f:
                    f.write(given)
                check_deck(c, name, path, expect)
        except AssertionError as failure:
            failures.append(f"{name}: {str(failure)[:2000]}")
    assert not failures, "\n".join(failures)


if __name__ == "__main__":
    require_pil()
    main([every_bad_input_gives_its_outcome])
