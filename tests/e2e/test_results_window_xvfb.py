"""R in the real window on a virtual X display: while the engine runs, the window stays live and
a row counts the seconds; ESC cancels the run (the engine ended, its folder removed) without
ending the program; a run that finishes shows the picture the headless run shows. Skipped when
Xvfb, xdotool or nec2c is missing."""
import os
import shutil
import signal
import stat
import subprocess
import sys
import time

from e2e_support import SKIP, main, require_pil
from screen_text import TEXT_COLOUR, Screen, font
from test_window_xvfb import (WINDOW_TIMEOUT, Program, VirtualDisplay, grab_window, rgb_of_png,
                              window_of, xdotool)


class GrabbedScreen(Screen):
    """A window grab at zoom 1 read as the text overlay reads: white is the text colour."""

    def __init__(self, rgb, size):  # the pixels come from the grab, not from a file
        self.width, self.height = size
        self.pixels = [TEXT_COLOUR if rgb[i:i + 3] == b"\xff\xff\xff" else 0
                       for i in range(0, len(rgb), 3)]


def write_engine(c, name, body):
    path = os.path.join(c.scratch, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body + "\n")
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    return path


def wait_for_row(display, window, row, wanted, glyphs):
    """The text of the row once wanted(text) holds; fails after WINDOW_TIMEOUT seconds."""
    deadline = time.monotonic() + WINDOW_TIMEOUT
    text = None
    while time.monotonic() < deadline:
        rgb, size = grab_window(display, window)
        if size == (640, 480):
            text = GrabbedScreen(rgb, size).text_row(row, glyphs)
            if wanted(text):
                return text
        time.sleep(0.1)
    raise AssertionError(f"row {row} never showed what was wanted; last: {text!r}")


def in_window(c, engine, act, variables=None):
    deck = os.path.abspath(os.path.join(c.data, "results", "half_wave_dipole.nec"))
    temporary = os.path.join(c.scratch, "tmp")
    os.makedirs(temporary, exist_ok=True)
    display = VirtualDisplay()
    program = None
    try:
        env = display.env()
        env["TMPDIR"] = temporary
        for name, value in (variables or {}).items():  # None: not set
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        program = Program([os.path.abspath(c.tolvane), "--nec2", "--zoom", "1", "--engine",
                           engine, deck], env, c.scratch)
        window = window_of(display, program)
        act(display, window, program, temporary, deck)
        status, _, err = program.finish()
        assert status == 0, f"status {status}\n{err}"
        assert os.listdir(temporary) == [], os.listdir(temporary)
        return err
    finally:
        if program is not None:
            program.kill()
        display.stop()


def escape_cancels_the_run_and_the_program_goes_on(c):
    require_pil()
    glyphs = font()
    engine = write_engine(c, "sleeps.sh", "sleep 30")
    label = "SLEEPS.SH"  # the row names the engine by its file name

    def act(display, window, program, temporary, deck):
        xdotool(display, "key", "r")
        # The seconds count on while the engine runs: the window is live.
        wait_for_row(display, window, 59,
                     lambda t: t == f"RUNNING {label}... 1 S  (ESC CANCELS)"[:79], glyphs)
        assert len(os.listdir(temporary)) == 1, "the engine's folder is not under TMPDIR"
        xdotool(display, "key", "Escape")
        wait_for_row(display, window, 59, lambda t: t == f"{label} CANCELLED"[:79], glyphs)
        assert program.process.poll() is None, "ESC during the run ended the program"
        assert os.listdir(temporary) == [], "the cancelled run left its folder"
        xdotool(display, "key", "Escape")

    err = in_window(c, engine, act)
    assert err == "", err


def the_engine_has_the_environment_the_program_was_given(c):
    """The window's start sets variables for SDL's while (the locale, the compose table): the
    engine run afterwards sees the user's own, and none that was not set."""
    require_pil()
    glyphs = font()
    seen = os.path.join(c.scratch, "engine_env.txt")
    engine = write_engine(c, "env.sh", f'env > "{seen}.part" && mv "{seen}.part" "{seen}"\nsleep 30')
    label = "ENV.SH"

    def act(display, window, program, temporary, deck):
        xdotool(display, "key", "r")
        deadline = time.monotonic() + WINDOW_TIMEOUT
        while not os.path.exists(seen) and time.monotonic() < deadline:
            time.sleep(0.1)
        xdotool(display, "key", "Escape")
        wait_for_row(display, window, 59, lambda t: t == f"{label} CANCELLED"[:79], glyphs)
        xdotool(display, "key", "Escape")

    in_window(c, engine, act, {"LC_ALL": "C.UTF-8", "XCOMPOSEFILE": None})
    with open(seen) as f:
        variables = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
    assert variables.get("LC_ALL") == "C.UTF-8", variables.get("LC_ALL")
    assert "XCOMPOSEFILE" not in variables, variables["XCOMPOSEFILE"]


def finished_run_shows_the_headless_picture(c):
    require_pil()
    glyphs = font()
    engine = write_engine(c, "slow.sh", 'sleep 2\nexec nec2c "$@"')
    deck = os.path.abspath(os.path.join(c.data, "results", "half_wave_dipole.nec"))
    headless = os.path.join(c.scratch, "headless.png")
    r = subprocess.run([c.tolvane, "--nec2", "--engine", engine, "--keys", "r ESC",
                        "--screenshot", headless, deck], capture_output=True, timeout=60)
    assert r.returncode == 0 and r.stderr == b"", r
    expected, size = rgb_of_png(headless)

    def act(display, window, program, temporary, deck):
        xdotool(display, "key", "r")
        wait_for_row(display, window, 59, lambda t: t.startswith("RUNNING "), glyphs)
        deadline = time.monotonic() + WINDOW_TIMEOUT
        seen = None
        while time.monotonic() < deadline:
            seen, seen_size = grab_window(display, window)
            if seen_size == size and seen == expected:
                break
            time.sleep(0.1)
        assert seen == expected, "the window does not show the coloured picture"
        xdotool(display, "key", "Escape")

    err = in_window(c, engine, act)
    assert err == "", err


if __name__ == "__main__":
    if any(shutil.which(tool) is None for tool in ("Xvfb", "xdotool", "nec2c")):
        print("skipped: Xvfb, xdotool or nec2c is not installed")
        sys.exit(SKIP)
    signal.signal(signal.SIGTERM, signal.default_int_handler)  # a killed run still stops Xvfb
    main([escape_cancels_the_run_and_the_program_goes_on,
          the_engine_has_the_environment_the_program_was_given,
          finished_run_shows_the_headless_picture])
