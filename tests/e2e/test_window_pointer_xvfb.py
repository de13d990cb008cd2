"""The window on a virtual X display as a desktop user meets it: the mouse turns, zooms, moves
and picks as the key script's pointer actions do; the picture keeps its 4:3 shape at any window
size, with black borders; a file dropped on the window (through XDND, as a file manager drops
it) opens that deck with the view kept; the title names the deck and the structure; an error
waits in a message box. Skipped when Xvfb or xdotool is missing."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from e2e_support import SKIP, main
from test_window_xvfb import (EXIT_TIMEOUT, WINDOW_TIMEOUT, Program, VirtualDisplay,
                              grab_window, rgb_of_png, window_of, window_size, xdotool)
from x11_client import dialogs_of, drop_files

GREY = (85, 85, 85)  # colour 8, the picture area's background


def example(c, name):
    return os.path.abspath(os.path.join(c.examples, name))


def headless_screen(c, deck, keys, name, options=()):
    shot = os.path.join(c.scratch, name + ".png")
    r = subprocess.run([c.tolvane, *options, "--keys", keys, "--screenshot", shot, deck],
                       capture_output=True, timeout=60)
    assert r.returncode == 0, r
    return rgb_of_png(shot)


def scaled(picture, factor):
    """The headless picture at a whole factor, pixel for pixel, as the window shows it."""
    from PIL import Image
    pixels, (w, h) = picture
    image = Image.frombytes("RGB", (w, h), pixels).resize((w * factor, h * factor),
                                                         Image.NEAREST)
    return image.tobytes(), image.size


class Session:
    """tolvane in a window on its own virtual display, with a window manager there first when
    asked for (SDL looks for one once, when it starts)."""

    def __init__(self, c, args, screen="1280x1024x24", window_manager=None):
        self.display = VirtualDisplay(screen)
        self.scratch = c.scratch
        self.program = None
        self.manager = None
        try:
            if window_manager is not None:
                self.start_manager(window_manager)
            self.program = Program([os.path.abspath(c.tolvane), *args], self.display.env(),
                                   c.scratch)
            self.window = window_of(self.display, self.program)
        except Exception:
            self.stop()
            raise

    def start_manager(self, window_manager):
        """Starts the window manager and waits until it follows the desktop conventions (it says
        how many desktops it has). On a loaded machine a manager has been seen never to get
        there: it is started again, a few times, before the test gives up."""
        attempts = 3
        for attempt in range(attempts):
            log = tempfile.TemporaryFile(dir=self.scratch)
            # Its log, cache and settings go into the test's own folder, not the user's.
            home = tempfile.mkdtemp(dir=self.scratch)
            env = dict(self.display.env(), HOME=home, XDG_CACHE_HOME=home,
                       XDG_CONFIG_HOME=home, XDG_DATA_HOME=home, XDG_STATE_HOME=home)
            self.manager = subprocess.Popen([window_manager], env=env,
                                            stdout=subprocess.DEVNULL, stderr=log)
            try:
                self.wait_until("the window manager", lambda: subprocess.run(
                    ["xdotool", "get_num_desktops"], env=self.display.env(),
                    capture_output=True, timeout=30).returncode == 0,
                    timeout=WINDOW_TIMEOUT / attempts)
                return
            except AssertionError as failure:
                self.manager.kill()
                self.manager.wait()
                log.seek(0)
                said = log.read().decode("utf-8", "replace")[-2000:]
                if attempt + 1 == attempts:
                    raise AssertionError(f"{failure}; {window_manager} said: {said!r}") from None

    def xdotool(self, *args):
        return xdotool(self.display, *args)

    def title(self):
        return self.xdotool("getwindowname", self.window).strip()

    def wait_until(self, what, test, timeout=WINDOW_TIMEOUT):
        """Polls test() until it holds. A test that fails an assertion, or whose tool does not
        answer in its own time, has not seen the state yet; the last such failure is reported
        when the state never comes."""
        deadline = time.monotonic() + timeout
        last = None
        while time.monotonic() < deadline:
            try:
                if test():
                    return
            except (AssertionError, subprocess.TimeoutExpired) as failure:
                last = failure
            time.sleep(0.05)
        raise AssertionError(f"{what} within {timeout} s" +
                             (f" (last: {last})" if last is not None else ""))

    def wait_to_show(self, expected):
        """Waits until the window shows the picture (it shows it once it has taken the input)."""
        seen = []

        def shows():
            seen[:] = [grab_window(self.display, self.window)]
            return seen[0] == expected
        try:
            self.wait_until("the window shows the picture expected", shows)
        except AssertionError:
            size = seen[0][1] if seen else None
            raise AssertionError(f"the window ({size}) does not show the picture expected "
                                 f"({expected[1]})") from None

    def message_box(self):
        """The message box over the window, once it is up."""
        found = []

        def up():
            found[:] = dialogs_of(self.display.name, self.window)
            return bool(found)
        self.wait_until("a message box", up)
        return str(found[0])

    def close_message_box(self):
        """Return, as the user closes it from the keyboard, then the wait for it to go."""
        box = self.message_box()
        self.xdotool("windowfocus", "--sync", box)
        self.xdotool("key", "Return")
        self.wait_until("the box closed", lambda: not dialogs_of(self.display.name, self.window))

    def finish(self):
        return self.program.finish()

    def stop(self):
        if self.program is not None:
            self.program.kill()
        if self.manager is not None and self.manager.poll() is None:
            self.manager.terminate()
            self.manager.wait(timeout=10)
        self.display.stop()


def in_session(c, args, act, screen="1280x1024x24"):
    session = Session(c, args, screen)
    try:
        return act(session)
    finally:
        session.stop()


def drag(session, button, start, by):
    x, y = start
    session.xdotool("mousemove", "--window", session.window, str(x), str(y),
                    "mousedown", str(button),
                    "mousemove", "--window", session.window, str(x + by[0]), str(y + by[1]),
                    "mouseup", str(button))


def the_mouse_gives_the_screens_of_its_tokens(c):
    """A drag, a right drag and a wheel notch each way, at the window's whole zoom factors: the
    window shows what the key script's tokens (and, for the wheel, the keys) give headless."""
    yagi = example(c, "yagi3.nec")
    for zoom in (1, 2):
        steps = [
            (lambda s: drag(s, 1, (300 * zoom, 200 * zoom), (40 * zoom, 30 * zoom)),
             "DRAG(40,30)"),
            # The wheel zooms about the pixel under the pointer, where the drag left it.
            (lambda s: s.xdotool("click", "4"), "DRAG(40,30) WHEEL(1,340,230)"),
            (lambda s: s.xdotool("click", "5"), "DRAG(40,30) WHEEL(1,340,230) WHEEL(-1,340,230)"),
            (lambda s: drag(s, 3, (100 * zoom, 300 * zoom), (-25 * zoom, 17 * zoom)),
             "DRAG(40,30) WHEEL(1,340,230) WHEEL(-1,340,230) RDRAG(-25,17)"),
            (lambda s: drag(s, 2, (100 * zoom, 300 * zoom), (5 * zoom, -9 * zoom)),
             "DRAG(40,30) WHEEL(1,340,230) WHEEL(-1,340,230) RDRAG(-25,17) RDRAG(5,-9)"),
            (lambda s: s.xdotool("click", "4"),
             "DRAG(40,30) WHEEL(1,340,230) WHEEL(-1,340,230) RDRAG(-25,17) RDRAG(5,-9) "
             "WHEEL(1,105,291)"),
        ]

        def act(s):
            for i, (do, tokens) in enumerate(steps):
                do(s)
                expected = scaled(headless_screen(c, yagi, tokens, f"mouse-{zoom}-{i}"), zoom)
                s.wait_to_show(expected)
            assert s.program.process.poll() is None, "the mouse ended the run"
            s.xdotool("key", "Escape")
            status, _, err = s.finish()
            assert status == 0, f"status {status}\n{err}"

        in_session(c, ["--zoom", str(zoom), yagi], act)


def a_click_on_a_wire_selects_it(c):
    """Clicked where the headless '+' draws wire 2 (away from every other line), the window
    shows the '+' picture; a click on the empty background changes nothing."""
    yagi = example(c, "yagi3.nec")
    plain = headless_screen(c, yagi, "END", "click-plain")
    selected = headless_screen(c, yagi, "+", "click-selected")
    pixels, (w, h) = selected
    at = lambda x, y: pixels[3 * (y * w + x):3 * (y * w + x) + 3]  # noqa: E731
    red = [(x, y) for y in range(10, 441) for x in range(10, 531) if at(x, y) == b"\xff\x55\x55"]
    yellow = [(x, y) for y in range(10, 441) for x in range(10, 531) if at(x, y) == b"\xff\xff\x55"]
    assert red and yellow
    apart = [p for p in red if all((p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2 > 100 for q in yellow)]
    assert apart, "no pixel of wire 2 lies clear of the others"
    x, y = apart[len(apart) // 2]

    def act(s):
        s.xdotool("mousemove", "--window", s.window, "520", "430", "click", "1")
        s.wait_to_show(plain)
        s.xdotool("mousemove", "--window", s.window, str(x), str(y), "click", "1")
        s.wait_to_show(selected)
        s.xdotool("key", "Escape")
        status, _, err = s.finish()
        assert status == 0, f"status {status}\n{err}"

    in_session(c, ["--zoom", "1", yagi], act)


def exact_span(pixels, size, colour, row=None, column=None):
    """The first and last places along a row (or down a column) that show the colour exactly."""
    w, h = size
    if row is not None:
        places = [x for x in range(w) if pixels[3 * (row * w + x):3 * (row * w + x) + 3] == colour]
    else:
        places = [y for y in range(h)
                  if pixels[3 * (y * w + column):3 * (y * w + column) + 3] == colour]
    assert places, f"no {colour} in row {row} / column {column}"
    return places[0], places[-1]


def expected_span(first, last, offset, shown, screen):
    """Window pixels whose smoothly scaled value is that of screen pixels first..last alone."""
    import math
    low = math.ceil((first + 0.5) * shown / screen - 0.5 + offset)
    high = math.floor((last + 0.5) * shown / screen - 0.5 + offset)
    return low, high


def near(seen, expected):
    return all(abs(a - b) <= 1 for a, b in zip(seen, expected))


def any_size_keeps_the_shape_with_black_borders(c):
    """Resized to 400 x 300 and to 1500 x 700, and at 640 x 350 in a 4:3 window: the largest 4:3
    picture that fits, centred, black around it, the picture area's grey where it belongs."""
    dipole = example(c, "dipole.nec")
    grey = bytes(GREY)
    cases = [
        # args, window size, expected picture rectangle (x, y, w, h), screen rows, area bottom
        (["--zoom", "1"], (400, 300), (0, 0, 400, 300), 480, 440),
        (["--zoom", "1"], (1500, 700), (283, 0, 933, 700), 480, 440),
        (["--display", "ega"], None, (0, 0, 1280, 960), 350, 290),
        (["--display", "ega", "--zoom", "1"], (1000, 400), (233, 0, 533, 400), 350, 290),
    ]
    for args, resize, (rx, ry, rw, rh), rows, bottom in cases:
        def act(s):
            if resize is not None:
                # All of it on the display, so that all of it can be grabbed.
                s.xdotool("windowmove", "--sync", s.window, "0", "0")
                s.xdotool("windowsize", s.window, str(resize[0]), str(resize[1]))
                s.wait_until(f"the window at {resize}", lambda: window_size(s.display,
                                                                            s.window) == resize)
            size = resize or window_size(s.display, s.window)
            # Wait for the picture at the new size: the grey reaches the rectangle's middle row.
            mid_row = ry + rh // 2
            grabbed = []

            def drawn():
                grabbed[:] = [grab_window(s.display, s.window)]
                pixels, got = grabbed[0]
                return got == size and grey in pixels[3 * mid_row * got[0]:3 * (mid_row + 1) * got[0]]
            s.wait_until("the picture at the window's size", drawn)

            def laid_out():
                pixels, got = grab_window(s.display, s.window)
                w, h = got
                assert got == size, (args, got)
                # Black all round the rectangle.
                for y in range(h):
                    for x in list(range(0, rx)) + list(range(rx + rw, w)):
                        assert pixels[3 * (y * w + x):3 * (y * w + x) + 3] == b"\0\0\0", \
                            (args, x, y)
                for y in list(range(0, ry)) + list(range(ry + rh, h)):
                    assert pixels[3 * y * w:3 * (y + 1) * w] == bytes(3 * w), (args, y)
                # The area's grey, columns 10..530 and rows 10..bottom of the screen, where the
                # rectangle puts them (a line end or two of the dipole may stand on the edges).
                across = exact_span(pixels, got, grey, row=ry + rh * 100 // rows)
                down = exact_span(pixels, got, grey, column=rx + rw * 60 // 640)
                assert near(across, expected_span(10, 530, rx, rw, 640)), (args, across)
                assert near(down, expected_span(10, bottom, ry, rh, rows)), (args, down)
                return True
            # The redraw at the new size may still be on its way: wait for the whole layout.
            s.wait_until("the picture laid out at the window's size", laid_out)
            s.xdotool("key", "Escape")
            status, _, err = s.finish()
            assert status == 0, f"status {status}\n{err}"

        in_session(c, [*args, dipole], act, screen="1600x1200x24")


def the_title_names_the_deck_file_and_the_structure(c):
    deck = os.path.join(c.scratch, "two structures.nec")
    with open(os.path.join(c.examples, "three_structures.nec")) as f:
        text = f.read()
    with open(deck, "w") as f:
        f.write(text)

    def act(s):
        assert s.title() == "tolvane - two structures.nec - structure 1", s.title()
        s.xdotool("key", "Home")
        s.wait_until("structure 2 in the title",
                     lambda: s.title() == "tolvane - two structures.nec - structure 2")
        s.xdotool("key", "Escape")
        status, _, err = s.finish()
        assert status == 0, f"status {status}\n{err}"

    in_session(c, [deck], act)


def a_dropped_deck_opens_with_the_view_kept(c):
    """The view turned, scaled, moved and recoloured, then yagi3.nec dropped: the window shows its
    first structure as HOME shows it after the first deck in a deck holding both. A deck that is
    refused, dropped next, is shown in a message box and the picture stays."""
    dipole = example(c, "dipole.nec")
    yagi = example(c, "yagi3.nec")
    with open(dipole) as f:
        first = f.read().replace("EN\n", "NX\n")
    with open(yagi) as f:
        both = first + f.read()
    both_deck = os.path.join(c.scratch, "both.nec")
    with open(both_deck, "w") as f:
        f.write(both)
    refused = os.path.join(c.data, "deck_no_geometry.nec")
    keys = "RIGHT PGUP 6 b"
    expected = headless_screen(c, both_deck, keys + " HOME", "drop-expected")
    shot = os.path.join(c.scratch, "dropped.png")

    def above_last_text_row(picture):
        pixels, (w, _) = picture
        return pixels[:3 * w * 472]

    def act(s):
        s.xdotool("key", "Right", "Prior", "6", "b")
        s.wait_to_show(headless_screen(c, dipole, keys, "drop-before"))
        assert drop_files(s.display.name, s.window, [yagi], at=(400, 300))
        s.wait_until("yagi3.nec in the title",
                     lambda: s.title() == "tolvane - yagi3.nec - structure 1")
        shown = grab_window(s.display, s.window)
        s.wait_until("the dropped deck's picture", lambda: above_last_text_row(
            grab_window(s.display, s.window)) == above_last_text_row(expected))
        shown = grab_window(s.display, s.window)
        assert drop_files(s.display.name, s.window, [refused], at=(400, 300))
        s.message_box()
        assert s.program.process.poll() is None, "the refused deck ended the run"
        s.close_message_box()
        assert s.title() == "tolvane - yagi3.nec - structure 1", s.title()
        s.xdotool("windowfocus", "--sync", s.window)
        s.wait_to_show(shown)
        s.xdotool("key", "Escape")
        status, _, err = s.finish()
        assert status == 0, f"status {status}\n{err}"
        assert err == "No GW, GA, or GH cards!\n", err

    in_session(c, ["--zoom", "1", "--screenshot", shot, dipole], act)
    # The screenshot keeps the screen's own pixels.
    assert above_last_text_row(rgb_of_png(shot)) == above_last_text_row(expected)


def a_deck_error_waits_in_a_message_box(c):
    """The window shows the error until the box is closed; then the run ends with status 1 and
    the message on standard error as well."""
    deck = os.path.join(c.data, "deck_no_geometry.nec")

    def act(s):
        s.message_box()
        time.sleep(0.5)
        assert s.program.process.poll() is None, "the run ended with the box up"
        s.close_message_box()
        status, _, err = s.finish()
        assert status == 1 and err == "No GW, GA, or GH cards!\n", f"status {status}\n{err}"

    in_session(c, [deck], act)


def a_lost_display_under_a_message_box_is_told_once(c):
    """The X server goes while the box is up (the box has a connection of its own): the run ends
    with status 4 and the lost display told once, after the deck's error."""
    deck = os.path.join(c.data, "deck_no_geometry.nec")

    def act(s):
        s.message_box()
        name = s.display.name
        s.display.stop()
        status, _, err = s.finish()
        assert status == 4 and err == (
            "No GW, GA, or GH cards!\n"
            f"tolvane: cannot show the window on display {name}: the connection to it was lost\n"
        ), f"status {status}\n{err}"

    in_session(c, [deck], act)


if __name__ == "__main__":
    if shutil.which("Xvfb") is None or shutil.which("xdotool") is None:
        print("skipped: Xvfb or xdotool is not installed")
        sys.exit(SKIP)
    signal.signal(signal.SIGTERM, signal.default_int_handler)  # a killed run still stops Xvfb
    main([the_mouse_gives_the_screens_of_its_tokens, a_click_on_a_wire_selects_it,
          any_size_keeps_the_shape_with_black_borders,
          the_title_names_the_deck_file_and_the_structure, a_dropped_deck_opens_with_the_view_kept,
          a_deck_error_waits_in_a_message_box, a_lost_display_under_a_message_box_is_told_once])
