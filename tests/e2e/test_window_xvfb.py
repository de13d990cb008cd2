"""The real window on a virtual X display: it opens, takes keys from the X keyboard, closes like a
desktop window, saves the screenshot, refuses the modes the display does not offer, and does not
wait forever when there is no display at all. Skipped when Xvfb or xdotool is missing."""
import ctypes
import ctypes.util
import os
import shutil
import signal
import subprocess
import sys
import time

from e2e_support import SKIP, main, png_size

# Every wait polls for the state it needs and ends as soon as it is there; these are only the
# limits past which a state that never comes fails the test. A loaded machine (the suite run
# beside other builds) can take many seconds to map, redraw or end a window, so they are long.
WINDOW_TIMEOUT = 120  # seconds to wait for the window to appear or show a state
EXIT_TIMEOUT = 120  # seconds to wait for the program to end after the last key
NO_GRAPHICS = "\nYou need either EGA 640 x 350 or VGA 640 x 480 graphics to use this program.\n"
SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan_suppressions.txt")


def with_leak_suppressions(env):
    """Sanitizer builds would fail on the system libraries' own leaks; ours are still reported.
    The count of leaks suppressed stays off standard error, which tests read as the program's."""
    options = env.get("LSAN_OPTIONS", "")
    env["LSAN_OPTIONS"] = ((options + ":" if options else "") + "suppressions=" + SUPPRESSIONS +
                           ":print_suppressions=0")
    return env


def own_keymap_folder():
    """What starts Xvfb with a folder of its own for the keymaps it compiles: run as root it
    writes them into the system's /var/lib/xkb. A private mount namespace puts an empty file
    system there for the server alone; where none can be had, Xvfb runs as it is."""
    if os.geteuid() != 0 or shutil.which("unshare") is None or not os.path.isdir("/var/lib/xkb"):
        return []
    probe = subprocess.run(["unshare", "--mount", "--propagation", "private", "true"],
                           capture_output=True)
    if probe.returncode != 0:
        return []
    return ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
            'mount -t tmpfs -o size=16m necview-xkb /var/lib/xkb 2>/dev/null; exec "$@"', "sh"]


class VirtualDisplay:
    """An Xvfb server on a display number it picks itself (so parallel runs never collide)."""

    def __init__(self, screen="1280x1024x24"):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            [*own_keymap_folder(), "Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        try:
            while not number.endswith(b"\n"):
                if time.monotonic() > deadline or self.process.poll() is not None:
                    raise RuntimeError("Xvfb did not start")
                os.set_blocking(read_end, False)
                try:
                    chunk = os.read(read_end, 16)
                except BlockingIOError:
                    time.sleep(0.05)
                    continue
                if not chunk:
                    raise RuntimeError("Xvfb closed its display pipe")
                number += chunk
        except Exception:
            self.stop()
            raise
        finally:
            os.close(read_end)
        self.name = ":" + number.decode().strip()

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        env.pop("SDL_VIDEODRIVER", None)  # let SDL find the X display as it would on a desktop
        env.pop("WAYLAND_DISPLAY", None)
        return with_leak_suppressions(env)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Program:
    """A program started in the background, killed if a test leaves it running."""

    def __init__(self, args, env, cwd):
        self.process = subprocess.Popen(args, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def finish(self, timeout=EXIT_TIMEOUT):
        try:
            out, err = self.process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError(f"the program did not end within {timeout} s")
        return self.process.returncode, out.decode("utf-8", "replace"), err.decode("utf-8", "replace")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.communicate()


def xdotool(display, *args, timeout=WINDOW_TIMEOUT):
    completed = subprocess.run(["xdotool", *args], env=display.env(), capture_output=True,
                               timeout=timeout)
    assert completed.returncode == 0, f"xdotool {args}: {completed.stderr.decode()}"
    return completed.stdout.decode()


def window_of(display, program):
    """The program's window, once it is mapped; its keyboard focus is set so that keys reach it."""
    try:
        out = xdotool(display, "search", "--sync", "--onlyvisible", "--pid",
                      str(program.process.pid))
    except subprocess.TimeoutExpired:
        raise AssertionError(f"no window within {WINDOW_TIMEOUT} s") from None
    window = out.split()[0]
    xdotool(display, "windowfocus", "--sync", window)
    return window


def ask_window_to_close(display, window):
    """What a window manager sends when its close button is pressed: WM_DELETE_WINDOW."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("pad", ctypes.c_long * 12)]  # an XEvent is 24 longs

    connection = x11.XOpenDisplay(display.name.encode())
    assert connection, f"cannot open {display.name}"
    try:
        event = ClientMessage()
        event.type = 33  # ClientMessage
        event.window = int(window)
        event.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        event.data[1] = 0  # CurrentTime
        assert x11.XSendEvent(connection, int(window), 0, 0, ctypes.byref(event)) != 0
        x11.XFlush(connection)
    finally:
        x11.XCloseDisplay(connection)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def dipole(c):
    return os.path.abspath(os.path.join(c.examples, "dipole.nec"))


def in_window(c, extra_args, act):
    """Runs tolvane on the dipole in a window on a fresh virtual display; act(display, window,
    program) drives it. Returns the exit status and standard error."""
    display = VirtualDisplay()
    program = None
    try:
        program = Program([os.path.abspath(c.tolvane), *extra_args, dipole(c)],
                          display.env(), c.scratch)
        window = window_of(display, program)
        act(display, window, program)
        status, _, err = program.finish()
        return status, err
    finally:
        if program is not None:
            program.kill()
        display.stop()


def key_then_close_button_ends_the_run(c):
    def act(display, window, program):
        xdotool(display, "key", "Prior")
        time.sleep(0.3)
        assert program.process.poll() is None, "PGUP ended the run"
        ask_window_to_close(display, window)

    status, err = in_window(c, [], act)
    assert status == 0, f"status {status}\n{err}"


def escape_from_the_keyboard_ends_the_run(c):
    def act(display, window, program):
        xdotool(display, "key", "Next", "Up", "KP_Add")
        time.sleep(0.3)
        assert program.process.poll() is None, "keys other than ESC ended the run"
        xdotool(display, "key", "Escape")

    status, err = in_window(c, [], act)
    assert status == 0, f"status {status}\n{err}"


def waiting_for_a_key_does_not_spin(c):
    def act(display, window, program):
        time.sleep(0.5)
        before = cpu_seconds(program.process.pid)
        time.sleep(2.0)
        used = cpu_seconds(program.process.pid) - before
        # A busy wait burns the whole two seconds; a blocking one next to nothing.
        assert used < 0.5, f"{used:.2f} s of processor time in 2 s of waiting"
        xdotool(display, "key", "Escape")

    status, err = in_window(c, [], act)
    assert status == 0, f"status {status}\n{err}"


def window_size(display, window):
    out = xdotool(display, "getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in out.split())
    return int(values["WIDTH"]), int(values["HEIGHT"])


def window_is_the_screen_scaled_by_a_whole_factor(c):
    # The virtual desktop is 1280 x 1024: twice the screen fits it, three times does not. The
    # 640 x 350 screen opens at 4:3, as it filled the monitors it was made for.
    for args, size in (([], (1280, 960)), (["--display", "ega"], (1280, 960)),
                       (["--zoom", "1"], (640, 480)), (["--zoom", "3", "--display", "ega"],
                                                       (1920, 1440))):
        seen = []

        def act(display, window, program):
            seen.append(window_size(display, window))
            xdotool(display, "key", "Escape")

        status, err = in_window(c, args, act)
        assert status == 0, f"{args}: status {status}\n{err}"
        assert seen == [size], f"{args}: window {seen}, expected {size}"


def screenshot_of_a_windowed_run(c):
    for display_offer, height in (("vga", 480), ("ega", 350)):
        shot = os.path.join(c.scratch, f"window-{display_offer}.png")

        def act(display, window, program):
            xdotool(display, "key", "Escape")

        status, err = in_window(c, ["--display", display_offer, "--screenshot", shot], act)
        assert status == 0, f"status {status}\n{err}"
        assert png_size(shot) == (640, height), png_size(shot)


def rgb_of_png(path):
    from PIL import Image  # python3-pil, installed with the test packages
    with Image.open(path) as image:
        return image.convert("RGB").tobytes(), image.size


def grab_window(display, window):
    from PIL import ImageGrab
    geometry = dict(line.split("=", 1) for line in
                    xdotool(display, "getwindowgeometry", "--shell", window).split())
    x, y = int(geometry["X"]), int(geometry["Y"])
    width, height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
    image = ImageGrab.grab(bbox=(x, y, x + width, y + height), xdisplay=display.name)
    return image.convert("RGB").tobytes(), image.size


def window_shows_the_headless_picture(c):
    """The same keys typed in the window and given as a script give the same screen."""
    yagi = os.path.abspath(os.path.join(c.examples, "yagi3.nec"))
    cases = [  # the key script, the X keys typed in the window, variables of the run
        ("RIGHT PGUP 6 n 2 ENTER", ["Right", "Prior", "6", "n", "2", "Return"], {}),
        # Num Lock is off on a fresh display: the keypad's 9 is the PGUP printed under it.
        ("PGUP", ["KP_Prior"], {}),
        # A UTF-8 locale, whose input method composes keys, and a shifted key among the typed.
        ("PGUP n 2 ENTER + L", ["Prior", "n", "2", "Return", "plus", "L"], {"LC_ALL": "C.UTF-8"}),
        # A renderer named by the user draws instead of the window's own surface.
        ("LEFT PGDN 8", ["Left", "Next", "8"],
         {"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"}),
    ]
    for script, typed, variables in cases:
        headless = os.path.join(c.scratch, "headless.png")
        r = subprocess.run([c.tolvane, "--keys", script + " ESC", "--screenshot", headless, yagi],
                           capture_output=True, timeout=60)
        assert r.returncode == 0, r
        expected, size = rgb_of_png(headless)
        assert size == (640, 480), size

        display = VirtualDisplay()
        program = None
        try:
            env = dict(display.env(), **variables)
            program = Program([os.path.abspath(c.tolvane), "--zoom", "1", yagi], env, c.scratch)
            window = window_of(display, program)
            xdotool(display, "key", *typed)
            # The window shows the screen once the keys have been taken; wait for it, not a
            # fixed time.
            deadline = time.monotonic() + WINDOW_TIMEOUT
            seen = None
            while time.monotonic() < deadline:
                seen, seen_size = grab_window(display, window)
                if seen_size == size and seen == expected:
                    break
                time.sleep(0.1)
            assert seen == expected, f"{typed}: the window does not show the picture of {script}"
            assert program.process.poll() is None, f"{typed} ended the run"
            xdotool(display, "key", "Escape")
            status, _, err = program.finish()
            assert status == 0, f"status {status}\n{err}"
        finally:
            if program is not None:
                program.kill()
            display.stop()


def shown_picture(display, window, size, wanted=None):
    """The window's pixels once it is `size` and shows a picture: the same grab twice running (or
    the wanted pixels, when given)."""
    deadline = time.monotonic() + WINDOW_TIMEOUT
    last = None
    while time.monotonic() < deadline:
        seen, seen_size = grab_window(display, window)
        if seen_size == size and any(seen):
            if seen == wanted or (wanted is None and seen == last):
                return seen
            last = seen
        time.sleep(0.1)
    return last


def the_windows_surface_shows_what_a_renderer_shows(c):
    """The picture drawn into the window's own surface is the software renderer's, pixel for
    pixel, where it is stretched too: the 350 lines at 4:3, a window resized to no whole factor, a
    whole zoom."""
    yagi = os.path.abspath(os.path.join(c.examples, "yagi3.nec"))
    renderer = {"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"}
    for args, size, resized in ((["--zoom", "1", "--display", "ega"], (640, 480), False),
                                (["--zoom", "1"], (900, 560), True),
                                (["--zoom", "2"], (1280, 960), False)):
        shown = []
        for variables in (renderer, {}):
            display = VirtualDisplay()
            program = None
            try:
                program = Program([os.path.abspath(c.tolvane), *args, yagi],
                                  dict(display.env(), **variables), c.scratch)
                window = window_of(display, program)
                if resized:
                    xdotool(display, "windowsize", window, *map(str, size))
                shown.append(shown_picture(display, window, size, shown[0] if shown else None))
                xdotool(display, "key", "Escape")
                status, _, err = program.finish()
                assert status == 0, f"{args}: status {status}\n{err}"
            finally:
                if program is not None:
                    program.kill()
                display.stop()
        assert shown[0] is not None, f"{args}: the renderer's window never showed a picture"
        assert shown[1] == shown[0], f"{args}: the window's surface shows another picture"


def destroy_window(display, window):
    """Another client destroys the program's window, as a misbehaving tool could."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.name.encode())
    assert connection, f"cannot open {display.name}"
    try:
        x11.XDestroyWindow(connection, int(window))
        x11.XSync(connection, 0)
    finally:
        x11.XCloseDisplay(connection)


def display_failing_under_the_window_ends_as_a_platform_failure(c):
    """The X server going away, the program's connection killed, its window destroyed from
    outside: each ends the run with status 4 and one line of the program's own."""
    def server_gone(display, window, program):
        display.stop()

    def connection_killed(display, window, program):
        xdotool(display, "windowkill", window)

    def window_destroyed(display, window, program):
        destroy_window(display, window)
        # The next picture shown is drawn into a window that is no longer there. The program may
        # have seen its window go and ended first; with no client left the server resets, and
        # the key cannot be sent then, nor is it needed.
        try:
            xdotool(display, "key", "Prior")
        except AssertionError:
            try:
                program.process.wait(timeout=EXIT_TIMEOUT)
            except subprocess.TimeoutExpired:
                raise AssertionError("the key was not sent and the program did not end") from None

    lost = ("the connection to it was lost",)
    # Which request finds the window gone first depends on where the program is when it goes:
    # one on the window itself or one that draws into it.
    gone = ("BadWindow (invalid Window parameter)",
            "BadDrawable (invalid Pixmap or Window parameter)")
    for act, reasons in ((server_gone, lost), (connection_killed, lost),
                         (window_destroyed, gone)):
        names = []

        def run_act(display, window, program):
            names.append(display.name)
            act(display, window, program)

        status, err = in_window(c, [], run_act)
        expected = [f"tolvane: cannot show the window on display {names[0]}: {reason}\n"
                    for reason in reasons]
        assert status == 4 and err in expected, f"{act.__name__}: status {status}\n{err}"


def display_that_offers_no_mode_opens_no_window(c):
    display = VirtualDisplay()
    try:
        program = Program([os.path.abspath(c.tolvane), "--display", "none", dipole(c)],
                          display.env(), c.scratch)
        status, out, err = program.finish()
        assert status == 3 and err == NO_GRAPHICS, f"status {status}\n{out}\n{err}"
    finally:
        display.stop()


def no_display_at_all_ends_with_the_mode_message(c):
    # SDL falls back on its invisible offscreen driver here; the run must not wait on it.
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    with_leak_suppressions(env)
    program = Program([os.path.abspath(c.tolvane), dipole(c)], env, c.scratch)
    status, out, err = program.finish()
    # The mode message as it stands, and why on a line of its own.
    expected = NO_GRAPHICS + "(no display: DISPLAY is not set)\n"
    assert status == 3 and err == expected, f"status {status}\n{out}\n{err}"


if __name__ == "__main__":
    if shutil.which("Xvfb") is None or shutil.which("xdotool") is None:
        print("skipped: Xvfb or xdotool is not installed")
        sys.exit(SKIP)
    signal.signal(signal.SIGTERM, signal.default_int_handler)  # a killed run still stops Xvfb
    main([key_then_close_button_ends_the_run, escape_from_the_keyboard_ends_the_run,
          waiting_for_a_key_does_not_spin, window_is_the_screen_scaled_by_a_whole_factor,
          screenshot_of_a_windowed_run, window_shows_the_headless_picture,
          the_windows_surface_shows_what_a_renderer_shows,
          display_that_offers_no_mode_opens_no_window,
          display_failing_under_the_window_ends_as_a_platform_failure,
          no_display_at_all_ends_with_the_mode_message])
