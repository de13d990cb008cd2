"""--html FILE without a browser: the statuses and messages of a page written, a deck refused, no
graphics mode and a page that cannot be written, and what the page is made of."""
import os

from e2e_support import main, run, write_deck

REFUSED = """CE
GW 1 3 0 0 0 1 0 0 0.012345678
GE
"""


def a_page_is_written_whole(c):
    page = os.path.join(c.scratch, "yagi.html")
    deck = os.path.join(c.examples, "yagi3.nec")
    shot = os.path.join(c.scratch, "yagi.png")
    r = run(c.tolvane, ["--html", page, "--keys", "PGUP +", "--screenshot", shot, deck])
    assert r.status == 0 and r.out == "" and r.err == "", r
    with open(page, encoding="utf-8") as f:
        text = f.read()
    assert text.startswith("<!DOCTYPE html>") and text.endswith("</html>\n")
    assert "<title>yagi3.nec, structure 1</title>" in text
    assert '<p class="caption">Structure 1: 4 wires; X -3.2 to 3, Y -5.3 to 5.3, Z 0 to 0 m</p>' in text
    assert '"selected":2' in text  # the selection the script left
    assert "http" not in text.replace('"http', "")  # nothing fetched from anywhere
    assert os.path.getsize(shot) > 0
    # The same picture and page, whichever program: velmira lists the deck's values too.
    other = os.path.join(c.scratch, "yagi-velmira.html")
    assert run(c.velmira, ["--html", other, "--keys", "PGUP +", deck]).status == 0
    with open(other, encoding="utf-8") as f:
        mirrored = f.read()
    def wires(page):
        start = page.index('"wires":')
        return page[start:page.index("]", start)]
    assert wires(mirrored) == wires(text) and wires(text).startswith('"wires":[1,21,-3.2,-5.3,')
    assert '"mirror":true' in mirrored and '"mirror":false' in text


def failures_have_their_statuses(c):
    deck = os.path.join(c.examples, "dipole.nec")
    refused = write_deck(c.scratch, "refused.nec", REFUSED)
    page = os.path.join(c.scratch, "refused.html")
    r = run(c.tolvane, ["--html", page, refused])
    assert r.status == 1 and "RAD parameter on GW card longer than 10 characters." in r.err, r
    assert not os.path.exists(page)
    r = run(c.tolvane, ["--html", page, "--display", "none", deck])
    assert r.status == 3 and "You need either EGA 640 x 350 or VGA 640 x 480" in r.err, r
    folder = os.path.join(c.scratch, "a-folder")
    os.makedirs(folder)
    r = run(c.tolvane, ["--html", folder, deck])
    assert r.status == 4, r
    assert r.err.startswith(f"tolvane: cannot write web page {folder}: "), r.err
    missing = os.path.join(c.scratch, "no such.nec")
    r = run(c.tolvane, ["--html", page, missing])
    assert r.status == 4 and f"cannot open deck {missing}" in r.err, r


if __name__ == "__main__":
    main([a_page_is_written_whole, failures_have_their_statuses])
