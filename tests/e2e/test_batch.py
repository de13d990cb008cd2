"""The batch as a user gets it: a folder of decks drawn into OUTDIR, each picture the very file a
--screenshot run of that deck and structure writes, the booklet page naming every deck, its
comment, its structures and the refusals; exit statuses, escaping, progress on a terminal only,
and --fit framing every example inside the picture area's margins, seen in the screen pixels."""
import html.parser
import math
import os
import re
import pty
import shutil
import subprocess
import urllib.parse

from e2e_support import SKIP, main, run, write_deck

TWO_STRUCTURES = """CM A dipole, then a vee
CE
GW 1 9 0 0 -1 0 0 1 .01
GE
NX
CM the vee
CE
GW 2 5 0 -1 1 0 0 0 .01
GW 3 5 0 0 0 0 1 1 .01
GE
EN
"""
# Its first structure is drawn; its second is refused.
SECOND_REFUSED = """CE
GW 1 3 0 0 0 2 0 0 .01
GE
NX
CE
GW 2 3 0 0 0 1 0 0 0.012345678
GE
EN
"""
ODD_NAME = "a & <b> c.nec"
ODD = """CM   Loop & <friends>, "quoted"   
CE
GW 1 4 0 0 0 1 0 0 .01
GW 2 4 1 0 0 1 1 0 .01
GW 3 4 1 1 0 0 1 .5 .01
GE
EN
"""
SECOND_MESSAGE = ("RAD parameter on GW card longer than 10 characters.\n\n"
                  "At {path}, line 6, GW card.\n"
                  "The option --relaxed reads fields wider than their columns; --nec2 reads "
                  "the deck as NEC-2 engines do.")


def folder_of_three(c, name="three"):
    folder = os.path.join(c.scratch, name)
    os.makedirs(folder, exist_ok=True)
    write_deck(folder, "two.nec", TWO_STRUCTURES)
    write_deck(folder, "second_refused.NEC", SECOND_REFUSED)
    write_deck(folder, ODD_NAME, ODD)
    return folder


class Page(html.parser.HTMLParser):
    """The booklet page: the run line, the contents (each entry's link, pictures and text), and
    the sections: heading, path, comment, pictures with captions and findings, refusal."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.sections = []
        self.contents = []
        self.run = ""
        self.tags = set()
        self._field = None
        self._in_nav = False

    def handle_starttag(self, tag, attrs):
        self.tags.add(tag)
        attrs = dict(attrs)
        if tag == "nav":
            self._in_nav = True
        if self._in_nav:
            if tag == "a":
                self.contents.append({"href": attrs["href"], "pictures": [], "text": ""})
            elif tag == "img":
                self.contents[-1]["pictures"].append((attrs["src"], attrs["width"],
                                                      attrs["height"]))
            elif tag == "span":
                self._field = "entry"
            return
        if tag == "p" and attrs.get("class") == "run":
            self._field = "run"
        elif tag == "table":
            self.sections[-1]["findings"].append([])
        elif tag == "tr":
            self.sections[-1]["findings"][-1].append([])
        elif tag in ("td", "th"):
            self.sections[-1]["findings"][-1][-1].append("")
            self._field = "cell"
        elif tag == "section":
            self.sections.append({"name": "", "path": "", "comment": "", "pictures": [],
                                  "captions": [], "refusal": "", "findings": []})
        elif tag == "h2":
            self._field = "name"
        elif tag == "p" and attrs.get("class") in ("path", "comment"):
            self._field = attrs["class"]
        elif tag == "pre":
            self._field = "refusal"
        elif tag == "img":
            self.sections[-1]["pictures"].append(attrs["src"])
        elif tag == "a":
            self.sections[-1].setdefault("links", []).append(attrs["href"])
        elif tag == "figcaption":
            self.sections[-1]["captions"].append("")
            self._field = "caption"

    def handle_endtag(self, tag):
        if tag == "nav":
            self._in_nav = False
        if tag in ("h2", "p", "pre", "figcaption", "span", "td", "th"):
            self._field = None

    def handle_data(self, data):
        if self._field == "entry":
            self.contents[-1]["text"] += data
        elif self._field == "run":
            self.run += data
        elif self._field == "cell":
            self.sections[-1]["findings"][-1][-1][-1] += data
        elif self._in_nav:
            pass
        elif self._field == "caption":
            self.sections[-1]["captions"][-1] += data
        elif self._field:
            self.sections[-1][self._field] += data


def read_page(outdir):
    with open(os.path.join(outdir, "index.html"), encoding="utf-8") as f:
        text = f.read()
    page = Page()
    page.feed(text)
    return text, page


def keys_for(structure, script):
    return " ".join(["HOME"] * (structure - 1) + ([script] if script else []) + ["ESC"])


def pictures_are_the_screenshots_of_each_structure_alone(c):
    folder = folder_of_three(c)
    option_sets = [
        ([], ""),
        (["--fit", "--view", "30.5,70"], "PGUP + RIGHT"),
        (["--display", "ega", "--fit"], "b"),
        (["--relaxed"], "f"),
    ]
    for program in (c.tolvane, c.velmira):
        for options, script in option_sets:
            outdir = os.path.join(c.scratch, "out")
            shutil.rmtree(outdir, ignore_errors=True)
            keys = ["--keys", script] if script else []
            r = run(program, ["--batch", outdir, *options, *keys, folder])
            relaxed = "--relaxed" in options
            assert r.status == (0 if relaxed else 1), r
            expected = {"two-1.png": ("two.nec", 1), "two-2.png": ("two.nec", 2),
                        "a & <b> c-1.png": (ODD_NAME, 1),
                        "second_refused-1.png": ("second_refused.NEC", 1)}
            if relaxed:
                expected["second_refused-2.png"] = ("second_refused.NEC", 2)
            # Each picture has its web page beside it.
            pages = [name[:-len(".png")] + ".html" for name in expected]
            assert sorted(os.listdir(outdir)) == sorted([*expected, *pages, "index.html"]), \
                (options, os.listdir(outdir))
            for picture, (deck, structure) in expected.items():
                shot = os.path.join(c.scratch, "alone.png")
                alone = run(program, [*options, "--keys", keys_for(structure, script),
                                      "--screenshot", shot, os.path.join(folder, deck)])
                assert alone.status == 0, alone
                with open(shot, "rb") as a, open(os.path.join(outdir, picture), "rb") as b:
                    assert a.read() == b.read(), (program, options, picture)


def the_page_names_every_deck_its_structures_and_refusals(c):
    folder = folder_of_three(c, "page")
    outdir = os.path.join(c.scratch, "page-out")
    r = run(c.tolvane, ["--batch", outdir, folder])
    assert r.status == 1, r
    text, page = read_page(outdir)
    assert "<script" not in text and "http" not in text
    assert page.tags <= {"html", "head", "meta", "title", "style", "body", "h1", "p", "section",
                         "h2", "figure", "a", "img", "figcaption", "pre", "nav", "span",
                         "br"}, page.tags
    odd, refused, two = page.sections
    assert odd["name"] == ODD_NAME
    assert odd["path"] == os.path.join(folder, ODD_NAME)
    assert odd["comment"] == 'Loop & <friends>, "quoted"'
    assert odd["pictures"] == ["a%20%26%20%3Cb%3E%20c-1.png"]
    assert odd["links"] == ["a%20%26%20%3Cb%3E%20c-1.png", "a%20%26%20%3Cb%3E%20c-1.html"]
    assert odd["captions"] == ["Structure 1: 3 wires; X 0 to 1, Y 0 to 1, Z 0 to 0.5 m"]
    assert odd["refusal"] == ""
    assert refused["name"] == "second_refused.NEC" and refused["comment"] == ""
    assert refused["pictures"] == ["second_refused-1.png"]
    assert refused["captions"] == ["Structure 1: 1 wire; X 0 to 2, Y 0 to 0, Z 0 to 0 m"]
    path = os.path.join(folder, "second_refused.NEC")
    assert refused["refusal"] == SECOND_MESSAGE.format(path=path), refused["refusal"]
    assert two["name"] == "two.nec" and two["comment"] == "A dipole, then a vee"
    assert two["pictures"] == ["two-1.png", "two-2.png"]
    assert two["captions"] == ["Structure 1: 1 wire; X 0 to 0, Y 0 to 0, Z -1 to 1 m",
                               "Structure 2: 2 wires; X 0 to 0, Y -1 to 1, Z 0 to 1 m"]
    # The contents: one entry per deck, linking to its section, a small picture per structure.
    assert [(e["href"], e["text"]) for e in page.contents] == [
        ("#deck-1", ODD_NAME), ("#deck-2", "second_refused.NEC (refused)"), ("#deck-3", "two.nec")]
    assert [e["pictures"] for e in page.contents] == [
        [("a%20%26%20%3Cb%3E%20c-1.png", "160", "120")], [("second_refused-1.png", "160", "120")],
        [("two-1.png", "160", "120"), ("two-2.png", "160", "120")]]
    assert page.run.startswith(f"tolvane --batch {outdir} {folder}"), page.run
    for section in page.sections:
        for link in section["pictures"] + section.get("links", []):
            assert os.path.isfile(os.path.join(outdir, urllib.parse.unquote(link))), link
    # The names as they stand in the page's source: escaped in the text and in the links.
    assert "<h2>a &amp; &lt;b&gt; c.nec</h2>" in text
    assert 'src="a%20%26%20%3Cb%3E%20c-1.png"' in text
    assert "Loop &amp; &lt;friends&gt;, &quot;quoted&quot;" in text
    # The refusal goes to standard error as well, after the deck's path; the last line names the
    # page.
    assert r.err == (f"tolvane: {path}:\n" + SECOND_MESSAGE.format(path=path) + "\n"
                     f"tolvane: booklet written to {outdir}/index.html (3 decks, 1 refused)\n"), r.err
    # velmira lists the deck's values, not the mirrored ones.
    outdir = os.path.join(c.scratch, "page-velmira")
    assert run(c.velmira, ["--batch", outdir, folder]).status == 1
    assert read_page(outdir)[1].sections[0]["captions"] == odd["captions"]


def the_page_tells_how_it_was_made_and_what_each_deck_is(c):
    folder = os.path.join(c.scratch, "made")
    os.makedirs(folder, exist_ok=True)
    write_deck(folder, "banner.nec", "CM --- NEC2 Input File created or edited by a modeller ---\n"
                                     "CM ----------\nCM 2 m vertical\nCE\nGW 1 5 0 0 0 0 0 1 .01\nGE\n")
    write_deck(folder, "inches.nec", "CM\nCE scaled\nGW 1 5 0 0 0 0 0 40 .1\nGS 0 0 .0254\nGE\n")
    outdir = os.path.join(c.scratch, "made-out")
    env = dict(os.environ, SOURCE_DATE_EPOCH="1798848000", TOLVANE_OPTIONS="--fit")
    r = run(c.tolvane, ["--batch", outdir, "--check", folder], env=env)
    assert r.status == 0, r
    text, page = read_page(outdir)
    # The kept options and the command line, then the date the clock or SOURCE_DATE_EPOCH gives.
    assert page.run == (f'TOLVANE_OPTIONS="--fit" tolvane --batch {outdir} --check {folder}'
                        "2027-01-02 00:00 UTC"), page.run
    banner, inches = page.sections
    assert banner["comment"] == "2 m vertical" and inches["comment"] == "scaled"
    assert banner["captions"] == ["Structure 1: 1 wire; X 0 to 0, Y 0 to 0, Z 0 to 1 m"]
    assert inches["captions"] == ["Structure 1: 1 wire; X 0 to 0, Y 0 to 0, Z 0 to 40 deck units "
                                  "(GS .0254 not applied)"], inches["captions"]
    # With --check, each structure's findings as --check lists them, under its picture.
    listed = run(c.tolvane, ["--check", os.path.join(folder, "inches.nec")]).out.splitlines()[1:]
    assert inches["findings"] == [[row.split("\t") for row in listed]], inches["findings"]
    assert inches["findings"][0][1][1] == "gs-scale"
    # A sound structure says so.
    assert banner["findings"] == [] and "No findings." in text
    # Read again under --nec2, GS is applied: metres.
    r = run(c.tolvane, ["--batch", outdir, "--nec2", folder])
    assert read_page(outdir)[1].sections[1]["captions"] == [
        "Structure 1: 1 wire; X 0 to 0, Y 0 to 0, Z 0 to 1.016 m"]


def the_comment_is_found_however_far_into_the_deck_it_lies(c):
    """The first comment after 4 kB of banner cards, one that runs across the 4096th byte, one
    that ends on it, and none at all: the booklet and the web page of --html give each."""
    folder = os.path.join(c.scratch, "comments")
    os.makedirs(folder, exist_ok=True)
    banners = "CM ----------\n" * 292  # 4088 bytes
    geometry = "CE\nGW 1 5 0 0 0 0 0 1 .01\nGE\n"
    decks = {"a_far.nec": ("CM ----------\n" * 400 + "CM far in\n", "far in"),
             "b_across.nec": (banners + "CM across the 4096th byte\n", "across the 4096th byte"),
             "c_edge.nec": (banners + "CM edge\n", "edge"),
             "d_none.nec": ("", "")}
    for name, (comments, _) in decks.items():
        write_deck(folder, name, comments + geometry)
    assert len(decks["c_edge.nec"][0]) == 4096
    outdir = os.path.join(c.scratch, "comments-out")
    r = run(c.tolvane, ["--batch", outdir, folder])
    assert r.status == 0, r
    sections = read_page(outdir)[1].sections
    assert [s["comment"] for s in sections] == [want for _, want in decks.values()], sections
    for name, (_, want) in decks.items():
        page = os.path.join(c.scratch, name + ".html")
        assert run(c.tolvane, ["--html", page, os.path.join(folder, name)]).status == 0
        with open(page, encoding="utf-8") as f:
            shown = re.findall(r'<p class="comment">(.*?)</p>', f.read())
        assert shown == ([want] if want else []), (name, shown)


def crop_keeps_the_picture_area_alone(c):
    from PIL import Image  # python3-pil, installed with the test packages
    deck = os.path.join(c.examples, "yagi3.nec")
    for display, size in (("vga", (521, 431)), ("ega", (521, 281))):
        whole = os.path.join(c.scratch, "whole.png")
        cropped = os.path.join(c.scratch, "cropped.png")
        plain = os.path.join(c.scratch, "plain.png")
        assert run(c.velmira, ["--display", display, "--keys", "ESC", "--screenshot", whole,
                               deck]).status == 0
        assert run(c.velmira, ["--display", display, "--crop", "--keys", "ESC", "--screenshot",
                               cropped, deck]).status == 0
        # The picture area of the same run, but with no wire drawn as selected.
        with Image.open(whole) as a, Image.open(cropped) as b:
            assert b.size == size, b.size
            area = a.convert("RGB").crop((10, 10, 10 + size[0], 10 + size[1]))
            shown = b.convert("RGB")
            differ = [(x, y) for y in range(size[1]) for x in range(size[0])
                      if area.getpixel((x, y)) != shown.getpixel((x, y))]
            # Only the selected wire's pixels differ: light red in the whole, yellow cropped.
            assert differ, "the cropped picture shows a wire selected"
            assert {area.getpixel(p) for p in differ} == {(255, 85, 85)}
            assert {shown.getpixel(p) for p in differ} <= {(255, 255, 85)}
    outdir = os.path.join(c.scratch, "crop-out")
    r = run(c.tolvane, ["--batch", outdir, "--crop", deck])
    assert r.status == 0, r
    with Image.open(os.path.join(outdir, "yagi3-1.png")) as picture:
        assert picture.size == (521, 431)
    assert read_page(outdir)[1].contents[0]["pictures"] == [("yagi3-1.png", "130", "107")]
    r = run(c.tolvane, ["--crop", "--keys", "ESC", deck])
    assert r.status == 2 and "--crop goes with --batch or --screenshot" in r.err, r


def decks_folders_and_what_is_left_out(c):
    folder = os.path.join(c.scratch, "mixed")
    os.makedirs(os.path.join(folder, "sub"), exist_ok=True)
    write_deck(folder, "b.nec", ODD)
    write_deck(folder, "a.NEC", ODD)
    write_deck(folder, "c.Nec", ODD)  # neither .nec nor .NEC
    write_deck(folder, "notes.txt", ODD)
    write_deck(os.path.join(folder, "sub"), "d.nec", ODD)  # subfolders are not looked into
    os.makedirs(os.path.join(folder, "e.nec"), exist_ok=True)  # a folder, not a deck
    single = write_deck(c.scratch, "b.nec", TWO_STRUCTURES)  # its stem is taken: b~2
    outdir = os.path.join(c.scratch, "mixed-out")
    r = run(c.tolvane, ["--batch", outdir, folder, single])
    assert r.status == 0, r
    assert sorted(os.listdir(outdir)) == ["a-1.html", "a-1.png", "b-1.html", "b-1.png",
                                          "b~2-1.html", "b~2-1.png", "b~2-2.html", "b~2-2.png",
                                          "index.html"], os.listdir(outdir)
    names = [s["name"] for s in read_page(outdir)[1].sections]
    assert names == ["a.NEC", "b.nec", "b.nec"], names
    assert r.err == f"tolvane: booklet written to {outdir}/index.html (3 decks)\n", r.err
    # A deck that cannot be opened is shown with its message; the rest are still drawn.
    missing = os.path.join(c.scratch, "no such.nec")
    empty = os.path.join(c.scratch, "empty-folder")
    os.makedirs(empty, exist_ok=True)
    r = run(c.tolvane, ["--batch", outdir, missing, empty, single])
    assert r.status == 1, r
    sections = read_page(outdir)[1].sections
    assert [s["name"] for s in sections] == ["no such.nec", "b.nec"]
    expected = f"tolvane: cannot open deck {missing}: No such file or directory"
    assert sections[0]["refusal"] == expected
    assert f"tolvane: no decks (*.nec, *.NEC) in folder {empty}\n" in r.err, r.err


def statuses_of_what_cannot_be_written_or_shown(c):
    folder = folder_of_three(c, "statuses")
    a_file = write_deck(c.scratch, "plain-file", "x")
    r = run(c.tolvane, ["--batch", os.path.join(a_file, "out"), folder])
    assert r.status == 4, r
    assert r.err.startswith(f"tolvane: cannot make folder {a_file}/out: "), r.err
    # A picture that cannot take its name ends the batch; nothing half written is left.
    outdir = os.path.join(c.scratch, "blocked")
    os.makedirs(os.path.join(outdir, "two-1.png"))
    r = run(c.tolvane, ["--batch", outdir, folder])
    assert r.status == 4, r
    assert f"tolvane: cannot save picture {outdir}/two-1.png: " in r.err, r.err
    assert sorted(os.listdir(outdir)) == ["a & <b> c-1.html", "a & <b> c-1.png",
                                          "second_refused-1.html", "second_refused-1.png",
                                          "two-1.png"], os.listdir(outdir)
    r = run(c.tolvane, ["--batch", os.path.join(c.scratch, "none"), "--display", "none", folder])
    assert r.status == 3, r
    assert "You need either EGA 640 x 350 or VGA 640 x 480 graphics" in r.err
    for args in (["--batch", outdir], ["--batch", outdir, "--keys", "PGUP HOME", folder],
                 ["--batch", outdir, "--screenshot", "x.png", folder],
                 ["--view", "10,190", folder]):
        r = run(c.tolvane, args)
        assert r.status == 2, (args, r)


def progress_is_shown_on_a_terminal_only(c):
    folder = folder_of_three(c, "progress")
    outdir = os.path.join(c.scratch, "progress-out")
    r = run(c.tolvane, ["--batch", outdir, "--relaxed", folder])
    assert r.status == 0 and r.err == f"tolvane: booklet written to {outdir}/index.html (3 decks)\n", r
    leader, follower = pty.openpty()
    done = subprocess.run([c.tolvane, "--batch", outdir, folder], stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=follower, timeout=60)
    os.close(follower)
    shown = b""
    while True:
        try:
            chunk = os.read(leader, 4096)
        except OSError:
            break
        if not chunk:
            break
        shown += chunk
    os.close(leader)
    assert done.returncode == 1
    text = shown.decode().replace("\r\n", "\n")
    # The count is rewritten in place; the refusal clears it, then it goes on to 3/3.
    assert text.startswith("\r0/3 decks\r1/3 decks\r\033[Ktolvane: "), repr(text)
    assert text.endswith(f"\r2/3 decks\r3/3 decks\ntolvane: booklet written to {outdir}/index.html"
                         " (3 decks, 1 refused)\n"), repr(text)


def workers_change_nothing_but_the_time(c):
    folder = folder_of_three(c, "workers")
    for name in sorted(os.listdir(c.examples)):
        shutil.copy(os.path.join(c.examples, name), folder)
    outputs = []
    for jobs in ("1", "4", "16"):
        outdir = os.path.join(c.scratch, "workers-" + jobs)
        r = run(c.velmira, ["--batch", outdir, "--jobs", jobs, "--fit", folder])
        assert r.status == 1, r
        files = {}
        for name in sorted(os.listdir(outdir)):
            with open(os.path.join(outdir, name), "rb") as f:
                files[name] = f.read()
        # The run's own line names its folder and its --jobs: the rest must be the same.
        files["index.html"] = re.sub(rb'<p class="run">[^<]*<br>', b"", files["index.html"])
        outputs.append((files, r.err.replace(outdir, "OUTDIR")))
    assert outputs[0] == outputs[1] == outputs[2]
    # The first failure in deck order ends the batch, however the workers ran.
    outdir = os.path.join(c.scratch, "workers-blocked")
    for blocked in ("bowtie-1.png", "two-1.png"):
        os.makedirs(os.path.join(outdir, blocked))
    r = run(c.tolvane, ["--batch", outdir, "--jobs", "8", folder])
    assert r.status == 4, r
    assert r.err.endswith(f"tolvane: cannot save picture {outdir}/bowtie-1.png: Is a directory\n"), r.err
    assert not any(".png." in name for name in os.listdir(outdir)), os.listdir(outdir)


def a_script_that_saves_pictures_draws_one_deck_at_a_time(c):
    """T saves NEC00000.BMP in the working folder, over the one before: run side by side, the
    decks would race for it. With --jobs 8 the batch still draws them one after the other, so
    the file left is the last deck's picture, though that deck (one wire) is the quickest."""
    decks = os.path.join(c.scratch, "saving")
    os.makedirs(decks)
    for name in ("helix.nec", "spiral.nec", "stacked_loops.nec", "yagi3.nec", "bowtie.nec",
                 "quad_loop.nec", "phased_pair.nec"):
        shutil.copy(os.path.join(c.examples, name), decks)
    last = write_deck(decks, "zz_last.nec", "CE\nGW 1 1 0 0 -.5 0 0 .5 .001\nGE\nEN\n")
    alone = os.path.join(c.scratch, "saving-alone")
    os.makedirs(alone)
    r = run(os.path.abspath(c.tolvane), ["--keys", "t ESC", last], cwd=alone)
    assert r.status == 0, r
    with open(os.path.join(alone, "NEC00000.BMP"), "rb") as f:
        expected = f.read()
    work = os.path.join(c.scratch, "saving-work")
    os.makedirs(work)
    r = run(os.path.abspath(c.tolvane), ["--batch", os.path.join(work, "out"), "--jobs", "8",
                                         "--keys", "t", decks], cwd=work)
    assert r.status == 0, r
    assert sorted(n for n in os.listdir(work) if n != "out") == ["NEC00000.BMP"], os.listdir(work)
    with open(os.path.join(work, "NEC00000.BMP"), "rb") as f:
        assert f.read() == expected, "the picture left is not the last deck's"


# Colours 14 (wires) and 12 (the selected wire) at the start.
WIRE_COLOURS = (14, 12)


def fitted_box(frame_bottom):
    """The pixels a point inside the margins can land on, and the margin in pixels."""
    margin = (frame_bottom - 10) / 20
    return (math.floor(10 + margin), math.floor(10 + margin), math.ceil(530 - margin),
            math.ceil(frame_bottom - margin))


def fit_puts_every_example_inside_the_margins(c):
    from PIL import Image
    decks = sorted(f for f in os.listdir(c.examples) if f.endswith(".nec"))
    assert decks
    for program in (c.tolvane, c.velmira):
        for display, frame_bottom in (("vga", 440), ("ega", 290)):
            outdir = os.path.join(c.scratch, "fit-" + display)
            shutil.rmtree(outdir, ignore_errors=True)
            r = run(program, ["--batch", outdir, "--fit", "--display", display, c.examples])
            assert r.status == 0, r
            pictures = sorted(f for f in os.listdir(outdir) if f.endswith(".png"))
            assert len(pictures) >= len(decks)
            left, top, right, bottom = fitted_box(frame_bottom)
            for picture in pictures:
                with Image.open(os.path.join(outdir, picture)) as image:
                    assert image.mode == "P"
                    pixels = image.load()
                    wire = [(x, y) for y in range(10, frame_bottom + 1) for x in range(10, 531)
                            if pixels[x, y] in WIRE_COLOURS]
                assert wire, picture
                xs = [x for x, _ in wire]
                ys = [y for _, y in wire]
                where = (program, display, picture, min(xs), max(xs), min(ys), max(ys))
                assert left <= min(xs) and max(xs) <= right, where
                assert top <= min(ys) and max(ys) <= bottom, where
                assert (min(xs) <= left + 2 and max(xs) >= right - 2) or \
                       (min(ys) <= top + 2 and max(ys) >= bottom - 2), where


if __name__ == "__main__":
    try:
        import PIL  # noqa: F401
    except ImportError:
        print("skipped: python3-pil is not installed")
        raise SystemExit(SKIP)
    main([pictures_are_the_screenshots_of_each_structure_alone,
          the_page_names_every_deck_its_structures_and_refusals,
          decks_folders_and_what_is_left_out, statuses_of_what_cannot_be_written_or_shown,
          progress_is_shown_on_a_terminal_only, workers_change_nothing_but_the_time,
          a_script_that_saves_pictures_draws_one_deck_at_a_time,
          fit_puts_every_example_inside_the_margins,
          the_page_tells_how_it_was_made_and_what_each_deck_is,
          the_comment_is_found_however_far_into_the_deck_it_lies, crop_keeps_the_picture_area_alone])
