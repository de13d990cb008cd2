"""The web page in a real browser (Debian's chromium, headless, driven over its DevTools pipe):
its picture at the first view has its lines where the program's screenshot has them, the
address sets the view and the selection (the data line read back from the page equals the
program's), a drag, a right drag, keys and the wheel change the view as the program's DRAG,
RDRAG, keys and WHEEL do, a click and a finding's row select a wire, and text from the deck
stays text. Skipped only where chromium is not installed."""
import os
import shutil
import urllib.parse

from browser import Browser, chromium
from e2e_support import SKIP, main, require_pil, run, write_deck
from screen_text import Screen, font

# The picture area of the screen: columns 10 to 530, rows 10 to the frame bottom.
LEFT, TOP, RIGHT = 10, 10, 530
REACH = 2  # pixels a line of the page may lie from the program's

LEVELS = [(0, 0, 0), (0, 0, 42), (0, 42, 0), (0, 42, 42), (42, 0, 0), (42, 0, 42), (42, 21, 0),
          (42, 42, 42), (21, 21, 21), (21, 21, 63), (21, 63, 21), (21, 63, 63), (63, 21, 21),
          (63, 21, 63), (63, 63, 21), (63, 63, 63)]
COLOUR_OF_RGB = {tuple(round(v * 255 / 63) for v in levels): index
                 for index, levels in enumerate(LEVELS)}

SCRIPTED = "a<script>b.nec"
SCRIPTED_DECK = """CM </script><script>window.injected = 1; document.title = "x"</script> & <b>
CE
GW 1 3 0 0 0 1 0 0 .01
GE
EN
"""

browser = None


def url_of(path, fragment=""):
    return "file://" + urllib.parse.quote(os.path.abspath(path)) + fragment


def program_picture(c, program, deck, keys, name, options=()):
    shot = os.path.join(c.scratch, name + ".png")
    r = run(program, [*options, "--keys", keys + " ESC", "--screenshot", shot, deck])
    assert r.status == 0, r
    return Screen(shot)


def page_of(c, program, deck, name, options=(), keys=None):
    path = os.path.join(c.scratch, name + ".html")
    script = ["--keys", keys] if keys else []
    r = run(program, [*options, *script, "--html", path, deck])
    assert r.status == 0 and r.err == "", r
    return path


def canvas_colours(page):
    width, height, rgb = page.canvas_rgb()
    colours = []
    for i in range(0, len(rgb), 3):
        key = (rgb[i], rgb[i + 1], rgb[i + 2])
        assert key in COLOUR_OF_RGB, f"pixel {i // 3} has no screen colour: {key}"
        colours.append(COLOUR_OF_RGB[key])
    return width, height, colours


def lines_of(colours, width, height, background):
    """{colour: set of (x, y)} of every pixel that is not the background, in screen pixels."""
    found = {}
    for y in range(height):
        for x in range(width):
            colour = colours[y * width + x]
            if colour != background:
                found.setdefault(colour, set()).add((x + LEFT, y + TOP))
    return found


def farthest(ours, theirs):
    """The largest distance (in pixels, across or down) from a pixel of ours to theirs."""
    worst = 0
    for x, y in ours:
        if (x, y) in theirs:
            continue
        near = next((d for d in range(1, REACH + 1)
                     if any((x + i, y + j) in theirs for i in range(-d, d + 1)
                            for j in range(-d, d + 1))), None)
        if near is None:
            return REACH + 1
        worst = max(worst, near)
    return worst


def assert_same_picture(screen, page, frame_bottom, background, what, cropped=False):
    width, height, colours = canvas_colours(page)
    assert (width, height) == (RIGHT - LEFT + 1, frame_bottom - TOP + 1), (what, width, height)
    program = {}
    at = (-LEFT, -TOP) if cropped else (0, 0)  # a cropped picture is the picture area alone
    for y in range(TOP, frame_bottom + 1):
        for x in range(LEFT, RIGHT + 1):
            colour = screen.at(x + at[0], y + at[1])
            if colour != background:
                program.setdefault(colour, set()).add((x, y))
    shown = lines_of(colours, width, height, background)
    assert sorted(program) == sorted(shown), (what, sorted(program), sorted(shown))
    for colour in program:
        there = farthest(program[colour], shown[colour])
        back = farthest(shown[colour], program[colour])
        assert there <= REACH and back <= REACH, (what, colour, there, back)


def canvas_point(page, x, y):
    """Where screen pixel (x, y) of the picture lies in the page, in CSS pixels (its centre)."""
    box = page.evaluate("(() => { const b = document.getElementById('picture')"
                        ".getBoundingClientRect(); return [b.left, b.top]; })()")
    return box[0] + (x - LEFT) + 0.5, box[1] + (y - TOP) + 0.5


def redraw(page):
    page.evaluate("window.necview.draw()")


def text_of(page, element):
    return page.evaluate(f"document.getElementById('{element}').textContent")


def example_pictures_match_the_program(c):
    cases = [(c.tolvane, "yagi3.nec", ()), (c.velmira, "yagi3.nec", ()),
             (c.tolvane, "helix.nec", ("--fit", "--view", "30,75")),
             (c.velmira, "stacked_loops.nec", ("--display", "ega")),
             (c.tolvane, "bowtie.nec", ()), (c.tolvane, "spiral.nec", ()),
             (c.tolvane, "vertical_feet.nec", ("--nec2",)),
             (c.tolvane, os.path.join(c.data, "nec2", "patches.nec"), ("--nec2",))]
    for n, (program, deck, options) in enumerate(cases):
        deck_path = deck if os.path.isabs(deck) else os.path.join(c.examples, deck)
        if not os.path.exists(deck_path):
            continue
        name = f"example-{n}"
        screen = program_picture(c, program, deck_path, "", name, options)
        page = browser.open(url_of(page_of(c, program, deck_path, name, options)))
        frame_bottom = 290 if "ega" in options else 440
        assert_same_picture(screen, page, frame_bottom, 8, (program, deck, options))
        # The panel's values and the data line, as the program writes them.
        glyphs = font()
        assert text_of(page, "data-line") == screen.text_row(58 if frame_bottom == 440 else 41,
                                                             glyphs), (deck, options)
        panel_row = 16 if frame_bottom == 440 else 14
        assert text_of(page, "angles") == screen.text_row(panel_row, glyphs)[67:], deck
        assert text_of(page, "axis-length") == screen.text_row(4, glyphs)[67:], deck
        page.close()


def the_address_sets_view_and_selection(c):
    deck = os.path.join(c.examples, "yagi3.nec")
    path = page_of(c, c.tolvane, deck, "address")
    glyphs = font()
    for fragment, view, wire in (("#phi=30&theta=60&select=4", "30,60", "4"),
                                 ("#theta=125.5&select=2&phi=-20", "340,125.5", "2"),
                                 ("#select=99", None, "99"), ("#select=0&phi=x", None, "0")):
        options = ("--view", view) if view else ()
        screen = program_picture(c, c.tolvane, deck, "n " + " ".join(wire) + " ENTER", "address",
                                 options)
        page = browser.open(url_of(path, fragment))
        assert text_of(page, "data-line") == screen.text_row(58, glyphs), fragment
        assert_same_picture(screen, page, 440, 8, fragment)
        page.close()


def drags_keys_and_the_wheel_turn_it_as_the_program(c):
    deck = os.path.join(c.examples, "stacked_loops.nec")
    path = page_of(c, c.tolvane, deck, "input")
    glyphs = font()

    def drag(page, dx, dy, button="left", buttons=1, modifiers=0, steps=3):
        x, y = canvas_point(page, 260, 220)
        page.mouse("mousePressed", x, y, button, buttons, modifiers)
        for k in range(1, steps + 1):
            page.mouse("mouseMoved", x + dx * k / steps, y + dy * k / steps, button, buttons,
                       modifiers)
        page.mouse("mouseReleased", x + dx, y + dy, button, 0, modifiers)

    cases = [
        ("DRAG(-20,15)", lambda p: drag(p, -20, 15)),
        ("DRAG(35,-70)", lambda p: drag(p, 35, -70)),
        ("DRAG(0,200)", lambda p: drag(p, 0, 200, steps=4)),  # held at the pole
        ("RDRAG(40,-25)", lambda p: drag(p, 40, -25, "right", 2)),
        ("RDRAG(-30,10)", lambda p: drag(p, -30, 10, modifiers=8)),  # shift and the left button
        ("RIGHT RIGHT UP PGUP 6 8", lambda p: [p.key(k) for k in
                                               ("ArrowRight", "ArrowRight", "ArrowUp", "PageUp",
                                                "6", "8")]),
        ("DOWN DOWN DOWN DOWN DOWN DOWN DOWN LEFT PGDN f", lambda p: [p.key(k) for k in
                                                                      ["ArrowDown"] * 7 +
                                                                      ["ArrowLeft", "PageDown",
                                                                       "f"]]),
        ("v v + + -", lambda p: [p.key(k) for k in ("v", "v", "+", "+", "-")]),
        ("a w", lambda p: [p.key(k) for k in ("a", "w")]),
        # Once fitted, the view turns about the structure's middle, and V fits each axis view.
        ("f RIGHT UP DRAG(30,-20) v v 0 LEFT", lambda p: [p.key("f"), p.key("ArrowRight"),
                                                          p.key("ArrowUp"), drag(p, 30, -20),
                                                          p.key("v"), p.key("v"), p.key("0"),
                                                          p.key("ArrowLeft")]),
    ]
    for keys, act in cases:
        screen = program_picture(c, c.tolvane, deck, keys, "input")
        page = browser.open(url_of(path))
        act(page)
        redraw(page)
        assert_same_picture(screen, page, 440, 8, keys)
        assert text_of(page, "angles") == screen.text_row(16, glyphs)[67:], keys
        assert text_of(page, "axis-length") == screen.text_row(4, glyphs)[67:], keys
        assert text_of(page, "data-line") == screen.text_row(58, glyphs), keys
        page.close()
    # A finger turns it as the mouse does.
    screen = program_picture(c, c.tolvane, deck, "DRAG(-20,15)", "touch")
    page = browser.open(url_of(path))
    page.command("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
    x, y = canvas_point(page, 260, 220)
    page.command("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
    for k in (1, 2):
        page.command("Input.dispatchTouchEvent",
                     {"type": "touchMove", "touchPoints": [{"x": x - 10 * k, "y": y + 7.5 * k}]})
    page.command("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
    redraw(page)
    assert_same_picture(screen, page, 440, 8, "touch")
    page.close()
    # A page of a fitted picture goes on turning about the middle, as the viewer would.
    fitted = page_of(c, c.velmira, deck, "fitted", ("--fit", "--view", "30,75"), "a w v")
    screen = program_picture(c, c.velmira, deck, "a w v DRAG(-25,10) v", "fitted",
                             ("--fit", "--view", "30,75"))
    page = browser.open(url_of(fitted))
    drag(page, -25, 10)
    page.key("v")
    redraw(page)
    assert_same_picture(screen, page, 440, 8, "fitted")
    assert text_of(page, "angles") == screen.text_row(16, glyphs)[67:]
    page.close()
    # RIGHT and UP past a pole round PHI to the even whole degree on a tie, as the program does.
    for view, keys, expected in (("30.5,60", "RIGHT", 40), ("31.5,60", "RIGHT", 42),
                                 ("10.5,175", "UP", 190)):
        screen = program_picture(c, c.tolvane, deck, keys, "tie", ("--view", view))
        page = browser.open(url_of(page_of(c, c.tolvane, deck, "tie", ("--view", view))))
        page.key({"RIGHT": "ArrowRight", "UP": "ArrowUp"}[keys])
        redraw(page)
        assert page.evaluate("window.necview.view.phi") == expected, (view, keys)
        assert_same_picture(screen, page, 440, 8, (view, keys))
        page.close()
    # The angles of a drag, worked out here: a degree a pixel, PHI mod 360, THETA held in 0..180.
    page = browser.open(url_of(path))
    drag(page, -50, 20)
    assert page.evaluate("[window.necview.view.phi, window.necview.view.theta]") == [10, 40]
    assert page.evaluate("location.hash") == "#phi=10&theta=40&select=1"
    page.close()
    # The wheel zooms in away from the user, out toward, about the pixel under the pointer.
    for notches, x, y in ((1, 196, 225), (2, 400, 100), (-1, 60, 400), (-3, 300, 300)):
        screen = program_picture(c, c.tolvane, deck, f"WHEEL({notches},{x},{y})", "wheel")
        page = browser.open(url_of(path))
        px, py = canvas_point(page, x, y)
        for _ in range(abs(notches)):
            page.mouse("mouseWheel", px, py, "none", 0, deltaX=0,
                       deltaY=-100 if notches > 0 else 100)
        redraw(page)
        assert_same_picture(screen, page, 440, 8, ("wheel", notches, x, y))
        assert text_of(page, "axis-length") == screen.text_row(4, glyphs)[67:], notches
        page.close()


def a_click_and_a_finding_select_a_wire(c):
    deck = os.path.join(c.examples, "yagi3.nec")
    path = page_of(c, c.tolvane, deck, "click")
    glyphs = font()
    for x, y in ((300, 288), (121, 240), (500, 60)):
        screen = program_picture(c, c.tolvane, deck, f"CLICK({x},{y})", "click")
        page = browser.open(url_of(path))
        px, py = canvas_point(page, x, y)
        page.mouse("mousePressed", px, py)
        page.mouse("mouseReleased", px, py, buttons=0)
        redraw(page)
        assert text_of(page, "data-line") == screen.text_row(58, glyphs), (x, y)
        assert_same_picture(screen, page, 440, 8, (x, y))
        page.close()
    # A finding's row selects its wire, and the other wire of its pair is drawn as J draws it.
    faults = os.path.join(c.examples, "yagi3.nec")
    checked = page_of(c, c.tolvane, faults, "checked", ("--check",))
    page = browser.open(url_of(checked))
    rows = page.evaluate("document.querySelectorAll('#findings tr[data-finding]').length")
    assert rows == 3, rows
    screen = program_picture(c, c.tolvane, faults, "J J", "finding")
    # J rings every finding's place on the program's picture, which the page does not draw:
    # the rings (light red after J once S has moved the selection to another colour) are taken
    # out of the program's picture before the two are compared.
    ringed = program_picture(c, c.tolvane, faults, "S J", "ringed")
    for i, colour in enumerate(ringed.pixels):
        if colour == 12 and i // 640 <= 440:
            screen.pixels[i] = 8
    page.evaluate("document.querySelectorAll('#findings tr[data-finding]')[1].click()")
    redraw(page)
    assert text_of(page, "data-line") == screen.text_row(58, glyphs)
    assert_same_picture(screen, page, 440, 8, "finding")
    cells = page.evaluate("[...document.querySelectorAll('#findings tr[data-finding]')[1]"
                          ".children].map(td => td.textContent).join('\\t')")
    listed = run(c.tolvane, ["--check", faults]).out.splitlines()
    assert cells == listed[3], (cells, listed)
    page.close()


def results_colour_the_page_as_the_picture(c):
    if shutil.which("nec2c") is None:
        print("  (nec2c is not installed: the results' colouring is not compared)")
        return
    glyphs = font()
    for program in (c.tolvane, c.velmira):
        deck = os.path.join(c.data, "results", "yagi3.nec")
        options = ("--nec2", "--results", "--fit")
        screen = program_picture(c, program, deck, "", "results", options)
        page = browser.open(url_of(page_of(c, program, deck, "results", options)))
        assert_same_picture(screen, page, 440, 8, ("results", program))
        rows = text_of(page, "rows").split("\n")
        # The feed row as the screen's row under the data line has it; the legend's numbers.
        assert rows[0] == screen.text_row(59, glyphs).strip(), (rows, screen.text_row(59, glyphs))
        assert rows[1].startswith("|I| 0 TO ") and rows[1][9:] in screen.text_row(60, glyphs)
        page.key("+")
        redraw(page)
        assert text_of(page, "rows").split("\n")[2].startswith("WIRE 2 MAX ")
        page.close()


def text_from_the_deck_stays_text(c):
    folder = os.path.join(c.scratch, "scripted")
    os.makedirs(folder, exist_ok=True)
    deck = write_deck(folder, SCRIPTED, SCRIPTED_DECK)
    path = page_of(c, c.tolvane, deck, "scripted")
    with open(path, encoding="utf-8") as f:
        source = f.read()
    assert source.count("<script") == 2 and source.count("</script>") == 2, source.count("<script")
    page = browser.open(url_of(path))
    comment = "</script><script>window.injected = 1; document.title = \"x\"</script> & <b>"
    assert page.evaluate("document.querySelector('.comment').textContent") == comment
    assert page.evaluate("document.querySelector('h1').textContent") == SCRIPTED + ", structure 1"
    assert page.evaluate("document.scripts.length") == 2
    assert page.evaluate("typeof window.injected") == "undefined"
    assert page.evaluate("document.title") == SCRIPTED + ", structure 1"
    page.close()
    # A booklet of pictures for a document (--crop) shows no selection until a wire is chosen.
    outdir = os.path.join(c.scratch, "cropped")
    yagi = os.path.join(c.examples, "yagi3.nec")
    assert run(c.tolvane, ["--batch", outdir, "--crop", "--keys", "a w", yagi]).status == 0
    screen = Screen(os.path.join(outdir, "yagi3-1.png"))
    page = browser.open(url_of(os.path.join(outdir, "yagi3-1.html")))
    assert_same_picture(screen, page, 440, 8, "cropped", cropped=True)
    page.key("+")
    redraw(page)
    shown = program_picture(c, c.tolvane, yagi, "a w +", "cropped-plus")
    assert_same_picture(shown, page, 440, 8, "cropped, then +")
    page.close()
    # In the booklet as well: each picture links its page, which links back.
    outdir = os.path.join(c.scratch, "scripted-out")
    assert run(c.tolvane, ["--batch", outdir, folder]).status == 0
    assert sorted(os.listdir(outdir)) == ["a<script>b-1.html", "a<script>b-1.png", "index.html"]
    with open(os.path.join(outdir, "index.html"), encoding="utf-8") as f:
        index = f.read()
    assert 'href="a%3Cscript%3Eb-1.html"' in index and "<script" not in index
    page = browser.open(url_of(os.path.join(outdir, "a<script>b-1.html")))
    assert page.evaluate("document.querySelector('header a').getAttribute('href')") == "index.html"
    assert page.evaluate("typeof window.injected") == "undefined"
    page.close()


if __name__ == "__main__":
    if chromium() is None:
        print("skipped: chromium is not installed (scripts/install-deps.sh --test installs it)")
        raise SystemExit(SKIP)
    require_pil()
    browser = Browser()
    try:
        main([example_pictures_match_the_program, the_address_sets_view_and_selection,
              drags_keys_and_the_wheel_turn_it_as_the_program, a_click_and_a_finding_select_a_wire,
              results_colour_the_page_as_the_picture, text_from_the_deck_stays_text])
    finally:
        browser.close()
