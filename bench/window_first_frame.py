#!/usr/bin/env python3
"""The window's start: from exec to the first frame shown, zoom 1, on a virtual X display (Xvfb),
against a minimal SDL2 program that opens a window of the same size, fills it and shows it once.

    bench/window_first_frame.py [--bin build] [--before OTHER_BUILD] [--rounds N] [--core K]
                                [--deck DECK] [--gl-baseline]

How the first frame is seen: bench/window/first_frame_probe.so is preloaded into each side. It
wraps SDL's two ways of showing a frame (SDL_RenderPresent, SDL_UpdateWindowSurface), stamps each
present with the monotonic clock on a pipe, and ends the process at the first present that shows
anything but black: the program's picture (its window opens black first) and the baseline's filled
window. SDL's X11 driver has the frame on the server and synchronised before a present returns,
so the stamp is the moment the frame is shown. The bench reads the clock just before it spawns the
side; the figure is the stamp less that. The steps on the way (the window module loaded, SDL's
video started, the window and the renderer made) are stamped as they return and listed too, with
each side's processor time and the X server's.

Everything runs on one core (the bench, the sides and the X server), the sides in turn, round by
round, so that a busy machine slows all alike; a figure is the median of its rounds, a ratio the
median of the ratios round by round. --before times the program of another build in the same
rounds, for before-and-after figures from one machine state. The server runs with -noreset, as a
desktop's does: a server whose last client leaves resets itself (its keymaps compiled again), and
that work would fall into the next side's run."""
import argparse
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WIDTH, HEIGHT = 640, 480  # the window at zoom 1


def own_keymap_folder():
    """Run as root, Xvfb writes the keymaps it compiles into the system's /var/lib/xkb: a private
    mount namespace gives the server an empty folder there instead, where one can be had."""
    if os.geteuid() != 0 or shutil.which("unshare") is None or not os.path.isdir("/var/lib/xkb"):
        return []
    if subprocess.run(["unshare", "--mount", "--propagation", "private", "true"],
                      capture_output=True).returncode != 0:
        return []
    return ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
            'mount -t tmpfs -o size=16m necview-xkb /var/lib/xkb 2>/dev/null; exec "$@"', "sh"]


class VirtualDisplay:
    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            [*own_keymap_folder(), "Xvfb", "-displayfd", str(write_end), "-screen", "0",
             "1280x1024x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb", buffering=0) as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(16)
                if not chunk:
                    self.stop()
                    sys.exit("Xvfb did not start")
                number += chunk
        self.name = ":" + number.decode().strip()

    def processor_ms(self):
        """The server's processor time so far (the scheduler's count, in nanoseconds)."""
        with open(f"/proc/{self.process.pid}/schedstat") as f:
            return int(f.read().split()[0]) / 1e6

    def stop(self):
        self.process.terminate()
        self.process.wait()


def first_frame(command, env, timeout=60):
    """The steps of one run as the probe stamped them: (event, milliseconds from the spawn), the
    last being the picture, the first frame shown; and the processor time of the run in
    milliseconds."""
    read_end, write_end = os.pipe()
    os.set_inheritable(write_end, True)
    env = dict(env, NECVIEW_FIRST_FRAME_FD=str(write_end))
    with open(os.devnull, "wb") as null:
        start = time.monotonic_ns()
        pid = os.posix_spawn(command[0], command, env,
                             file_actions=[(os.POSIX_SPAWN_DUP2, null.fileno(), 1)])
    os.close(write_end)
    out = b""
    with os.fdopen(read_end, "rb") as pipe:
        deadline = time.monotonic() + timeout
        while True:  # until the side ends, or the time is up
            ready, _, _ = select.select([pipe], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
                sys.exit(f"{command[0]} showed no picture within {timeout} s")
            chunk = os.read(pipe.fileno(), 4096)
            if not chunk:
                break
            out += chunk
    _, status, usage = os.wait4(pid, 0)
    steps = [(event, (int(t) - start) / 1e6)
             for t, event in (line.split() for line in out.decode().splitlines())]
    if os.waitstatus_to_exitcode(status) != 0 or not steps or steps[-1][0] != "picture":
        sys.exit(f"{' '.join(command)} ended ({os.waitstatus_to_exitcode(status)}) without "
                 f"showing a frame the probe saw: {out!r}")
    return steps, (usage.ru_utime + usage.ru_stime) * 1000


def first_of_each(steps):
    """Each kind of step at its first stamp, in the order they came."""
    seen = {}
    for event, ms in steps:
        seen.setdefault(event, ms)
    return seen


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(ROOT, "build"))
    parser.add_argument("--before", help="another build whose program runs in the same rounds")
    parser.add_argument("--rounds", type=int, default=40)
    parser.add_argument("--core", type=int, default=11)
    parser.add_argument("--gl-baseline", action="store_true",
                        help="time the minimal window on SDL's default GL framebuffer too")
    parser.add_argument("--deck", default=os.path.join(ROOT, "examples", "yagi3.nec"))
    args = parser.parse_args()

    probe = os.path.join(args.bin, "bench", "window", "first_frame_probe.so")
    baseline = os.path.join(args.bin, "bench", "window", "minimal_window")
    for path in (probe, baseline):
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: build with SDL2 and NECVIEW_BENCH on")
    minimal = [baseline, str(WIDTH), str(HEIGHT)]
    sides = [("minimal SDL2 window", minimal, {})]
    if args.gl_baseline:
        sides.append(("minimal, SDL's GL", minimal, {"SDL_FRAMEBUFFER_ACCELERATION": "1"}))
    if args.before:
        sides.append(("tolvane before", [os.path.join(args.before, "tolvane"), "--zoom", "1",
                                         args.deck], {}))
    sides.append(("tolvane", [os.path.join(args.bin, "tolvane"), "--zoom", "1", args.deck], {}))

    os.sched_setaffinity(0, {args.core})  # the sides and the server inherit it
    display = VirtualDisplay()
    try:
        env = {k: v for k, v in os.environ.items()
               if k not in ("WAYLAND_DISPLAY", "TOLVANE_OPTIONS", "VELMIRA_OPTIONS")
               and not k.startswith("SDL_")}
        env.update(DISPLAY=display.name, LD_PRELOAD=probe)
        for _, command, extra in sides:  # one run each to warm the caches
            first_frame(command, dict(env, **extra))
        runs = {name: [] for name, _, _ in sides}
        cpu = {name: [] for name, _, _ in sides}
        server = {name: [] for name, _, _ in sides}
        for _ in range(args.rounds):
            for name, command, extra in sides:
                before = display.processor_ms()
                steps, processor = first_frame(command, dict(env, **extra))
                server[name].append(display.processor_ms() - before)
                runs[name].append(first_of_each(steps))
                cpu[name].append(processor)
    finally:
        display.stop()
    frames = {name: [run["picture"] for run in runs[name]] for name in runs}

    base = frames[sides[0][0]]
    print(f"exec to the first frame shown, {WIDTH}x{HEIGHT} under Xvfb, core {args.core}, "
          f"{args.rounds} rounds (median)")
    for name, _, _ in sides:
        line = f"  {name:20s} {statistics.median(frames[name]):7.2f} ms"
        if name != sides[0][0]:
            ratio = statistics.median(f / b for f, b in zip(frames[name], base))
            line += f"  {ratio:5.2f} times the minimal window"
        print(line)
    print("processor time of the run (to its first frame) and of the X server meanwhile (median ms)")
    for name, _, _ in sides:
        print(f"  {name:20s} {statistics.median(cpu[name]):7.2f} ms  server "
              f"{statistics.median(server[name]):6.2f} ms")
    print("the steps, each as it ended (median ms from the spawn): library loaded, SDL's video "
          "started, window made, renderer made, first present, the picture")
    for name, _, _ in sides:
        events = list(runs[name][0])
        steps = "  ".join(f"{event} {statistics.median(run[event] for run in runs[name]):.2f}"
                          for event in events if all(event in run for run in runs[name]))
        print(f"  {name:20s} {steps}")


if __name__ == "__main__":
    main()
