"""Full screen, which a window manager grants: F11 and Alt+Enter put the window over the whole
virtual display, the picture at 4:3 in its middle with black above and below, and back again.
Runs openbox on the virtual display; skipped when Xvfb, xdotool or openbox is missing."""
import os
import shutil
import signal
import subprocess
import sys

from e2e_support import SKIP, main
from test_window_pointer_xvfb import Session
from test_window_xvfb import grab_window, window_size

GREY = bytes((85, 85, 85))


def f11_and_alt_enter_toggle_full_screen(c):
    # Each key in a session of its own: a key pressed at once after the window has come back
    # from full screen may find the toolkit not yet told by the manager that it has.
    for keys in (["F11"], ["alt+Return"]):
        toggle_there_and_back(c, keys)


def toggle_there_and_back(c, keys):
    dipole = os.path.abspath(os.path.join(c.examples, "dipole.nec"))
    session = Session(c, ["--zoom", "1", dipole], window_manager="openbox")
    try:
        # Each key goes to the window the manager has made active: leaving full screen can
        # leave the focus elsewhere for a while on a loaded machine.
        session.wait_until("the window activated by the manager", lambda: _activate(session))
        session.xdotool("key", *keys)
        session.wait_until(f"full screen after {keys}",
                           lambda: window_size(session.display, session.window) == (1280, 1024))
        # The 4:3 picture, 1280 x 960, stands 32 rows down: black above it, grey in it.
        def shown():
            pixels, size = grab_window(session.display, session.window)
            row = lambda y: pixels[3 * 1280 * y:3 * 1280 * (y + 1)]  # noqa: E731
            return size == (1280, 1024) and row(31) == bytes(3 * 1280) and \
                row(992) == bytes(3 * 1280) and GREY in row(33 + 20) and GREY not in row(31)
        session.wait_until("the picture centred in full screen", shown)
        session.wait_until("the window active in full screen", lambda: _activate(session))
        session.xdotool("key", *keys)
        session.wait_until(f"the window back after {keys}",
                           lambda: window_size(session.display, session.window) == (640, 480))
        session.wait_until("the window active again", lambda: _activate(session))
        session.xdotool("key", "Escape")
        status, _, err = session.finish()
        assert status == 0, f"status {status}\n{err}"
    finally:
        session.stop()


def _activate(session):
    # --sync waits until the manager has made the window active, which a manager still starting
    # may not do for the first request: one that does not answer is asked again.
    r = subprocess.run(["xdotool", "windowactivate", "--sync", session.window],
                       env=session.display.env(), capture_output=True, timeout=30)
    return r.returncode == 0


if __name__ == "__main__":
    if any(shutil.which(tool) is None for tool in ("Xvfb", "xdotool", "openbox")):
        print("skipped: Xvfb, xdotool or openbox is not installed")
        sys.exit(SKIP)
    signal.signal(signal.SIGTERM, signal.default_int_handler)  # a killed run still stops Xvfb
    main([f11_and_alt_enter_toggle_full_screen])
