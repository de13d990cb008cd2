"""The window beside an editor, on a virtual X display: the deck's file rewritten in place, and
then saved as a new file renamed over it (as many editors save), is read again and shown with the
view the keys left, the title saying so for a while; with --no-watch it is not. What the window
shows is held against the headless picture of the same keys on the deck as it now stands. The
waits poll for what should come, with a generous limit, never a fixed time. Skipped when Xvfb or
xdotool is missing."""
import os
import shutil
import signal
import subprocess
import sys
import time

from e2e_support import SKIP, main
from test_window_xvfb import (WINDOW_TIMEOUT, Program, VirtualDisplay, grab_window, rgb_of_png,
                              window_of, xdotool)

KEYS = (["Prior", "Right", "KP_Add"], "PGUP RIGHT +")  # typed in the window, and as a script
BEFORE = "CM before\nCE\nGW 1 9 4 0 0 0 0 0 .01\nGW 2 9 0 0 0 0 2 0 .01\nGE\nEN\n"
REWRITTEN = "CM rewritten\nCE\nGW 1 9 4 0 0 0 0 0 .01\nGW 2 9 0 0 0 0 2 1.5 .01\nGE\nEN\n"
RENAMED = "CM renamed\nCE\nGW 1 9 4 0 0 0 0 0 .01\nGW 2 9 0 0 0 -1 2 1.5 .01\nGE\nEN\n"


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def headless(c, text, name):
    """The screen the keys give on a deck of this text, as the window should show it."""
    deck = os.path.join(c.scratch, name + ".nec")
    write(deck, text)
    shot = os.path.join(c.scratch, name + ".png")
    r = subprocess.run([c.tolvane, "--keys", KEYS[1] + " ESC", "--screenshot", shot, deck],
                       capture_output=True, timeout=60)
    assert r.returncode == 0, r
    return rgb_of_png(shot)


def wait_for(what, check, timeout=WINDOW_TIMEOUT):
    """Polls until check() holds; says how long it took (for the record, not as a test)."""
    start = time.monotonic()
    deadline = start + timeout
    while time.monotonic() < deadline:
        if check():
            print(f"     {what}: {time.monotonic() - start:.2f} s")
            return
        time.sleep(0.05)
    raise AssertionError(f"{what}: not within {timeout} s")


def title(display, window):
    return xdotool(display, "getwindowname", window).strip()


def follows_a_rewrite_and_a_rename_with_the_view_kept(c):
    folder = os.path.join(c.scratch, "edited")
    os.makedirs(folder)
    deck = os.path.join(folder, "deck.nec")
    write(deck, BEFORE)
    first, rewritten, renamed = (headless(c, t, n) for t, n in
                                 ((BEFORE, "h-before"), (REWRITTEN, "h-rewritten"),
                                  (RENAMED, "h-renamed")))
    assert first != rewritten and rewritten != renamed
    shot = os.path.join(c.scratch, "watched.png")
    display = VirtualDisplay()
    program = None
    try:
        program = Program([os.path.abspath(c.tolvane), "--zoom", "1", "--screenshot", shot, deck],
                          display.env(), c.scratch)
        window = window_of(display, program)
        xdotool(display, "key", *KEYS[0])
        wait_for("the keys' picture", lambda: grab_window(display, window) == first)
        assert title(display, window) == "tolvane - deck.nec - structure 1"

        write(deck, REWRITTEN)  # in place, as one write
        wait_for("the rewrite", lambda: grab_window(display, window) == rewritten)
        now = title(display, window)
        assert now.startswith("tolvane - deck.nec - structure 1 - reloaded "), now
        wait_for("the title's note to go", lambda: title(display, window) ==
                 "tolvane - deck.nec - structure 1")

        spare = os.path.join(folder, ".deck.nec.swp")
        write(spare, RENAMED)
        os.replace(spare, deck)  # a new file renamed over the old one
        wait_for("the rename", lambda: grab_window(display, window) == renamed)
        assert " - reloaded " in title(display, window)

        xdotool(display, "key", "Escape")
        status, _, err = program.finish()
        assert status == 0 and err == "", f"status {status}\n{err}"
        assert rgb_of_png(shot) == renamed
    finally:
        if program is not None:
            program.kill()
        display.stop()


def no_watch_leaves_the_deck_as_read(c):
    folder = os.path.join(c.scratch, "unwatched")
    os.makedirs(folder)
    deck = os.path.join(folder, "deck.nec")
    write(deck, BEFORE)
    first = headless(c, BEFORE, "n-before")
    shot = os.path.join(c.scratch, "unwatched.png")
    display = VirtualDisplay()
    program = None
    try:
        program = Program([os.path.abspath(c.tolvane), "--no-watch", "--zoom", "1",
                           "--screenshot", shot, deck], display.env(), c.scratch)
        window = window_of(display, program)
        xdotool(display, "key", *KEYS[0])
        wait_for("the keys' picture", lambda: grab_window(display, window) == first)
        write(deck, REWRITTEN)
        # A watching window takes well under a second (see above); this one is given three.
        time.sleep(3)
        assert title(display, window) == "tolvane - deck.nec - structure 1"
        xdotool(display, "key", "Escape")
        status, _, err = program.finish()
        assert status == 0, f"status {status}\n{err}"
        assert rgb_of_png(shot) == first
    finally:
        if program is not None:
            program.kill()
        display.stop()


if __name__ == "__main__":
    if shutil.which("Xvfb") is None or shutil.which("xdotool") is None:
        print("skipped: Xvfb or xdotool is not installed")
        sys.exit(SKIP)
    signal.signal(signal.SIGTERM, signal.default_int_handler)  # a killed run still stops Xvfb
    main([follows_a_rewrite_and_a_rename_with_the_view_kept, no_watch_leaves_the_deck_as_read])
