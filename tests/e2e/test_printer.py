"""Printing headless: O with PRINTER set appends the job to the --printer device (LPT1.PRN in the
current folder when the option is not given), O without a usable setting writes nothing, and a
device that cannot be written ends the run with status 4 and a message naming it."""
import os
import stat

from e2e_support import main, run

COLUMNS = 521
PCL_ROW = 11 + 66  # ESC *r0A ESC *b 66W, then the row's data


def environment(**settings):
    env = {k: v for k, v in os.environ.items() if k not in ("PRINTER", "DPI", "TYPE")}
    env.update(settings)
    return env


def job(c, keys, env, options=(), program=None, cwd=None):
    path = os.path.join(c.scratch, "LPT1.PRN")
    if os.path.exists(path):
        os.remove(path)
    args = [*options, "--printer", path] if cwd is None else list(options)
    r = run(program or c.tolvane, [*args, "--keys", keys, os.path.join(c.examples, "yagi3.nec")],
            env=env, cwd=cwd)
    assert r.status == 0, r
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def laserjet_job_is_appended_at_each_press(c):
    data = job(c, "o RIGHT O ESC", environment(PRINTER="hp laserjet"))
    rows = 431
    length = 11 + rows * PCL_ROW + 6
    assert len(data) == 2 * length, len(data)
    first, second = data[:length], data[length:]
    assert first.startswith(b"\x1b&l0O\x1b*t75R") and first.endswith(b"\x1b*rbC\x0c")
    for y in range(rows):
        row = first[11 + y * PCL_ROW:11 + (y + 1) * PCL_ROW]
        assert row.startswith(b"\x1b*r0A\x1b*b66W"), y
    assert any(first[11 + y * PCL_ROW + 11:11 + (y + 1) * PCL_ROW] != bytes(66)
               for y in range(rows)), "no ink printed"
    assert first != second  # RIGHT turned the picture between the two presses


def each_printer_in_each_mode(c):
    band_24 = 3 + 2 + 3 * COLUMNS + 2
    band_8 = 2 + 2 + COLUMNS + 2
    dot_matrix_end = b"\x1b2\x0c"
    cases = [
        ({"PRINTER": "LASERJET", "DPI": "300"}, "vga", b"\x1b&l0O\x1b*t300R", b"\x1b*rbC\x0c",
         12 + 431 * PCL_ROW + 6),  # one digit more than 75
        ({"PRINTER": "EPSONLQ"}, "vga", b"\x1b3\x18\x1b*\x27\x09\x02", dot_matrix_end,
         3 + 18 * band_24 + 3),
        ({"PRINTER": "EpsonLQ"}, "ega", b"\x1b3\x18\x1b*\x27\x09\x02", dot_matrix_end,
         3 + 12 * band_24 + 3),
        ({"PRINTER": "8PIN", "TYPE": " ibm "}, "vga", b"\x1bA\x08\x1b2\x1bL\x09\x02",
         b"\x1bA\x0c" + dot_matrix_end, 3 + 54 * band_8 + 3 + 5),
        ({"PRINTER": "8pin"}, "ega", b"\x1bA\x08\x1bL\x09\x02", dot_matrix_end,
         3 + 36 * band_8 + 3),
    ]
    for settings, display, opening, closing, length in cases:
        for program in (c.tolvane, c.velmira):
            data = job(c, "o ESC", environment(**settings), ["--display", display], program)
            assert data is not None and len(data) == length, (settings, display, data and len(data))
            assert data.startswith(opening), (settings, display)
            assert data.endswith(closing), (settings, display)


def default_device_is_lpt1_prn_in_the_current_folder(c):
    data = job(c, "O ESC", environment(PRINTER="8PIN"), cwd=c.scratch)
    assert data is not None and len(data) == 3 + 54 * (2 + 2 + COLUMNS + 2) + 3


def no_usable_setting_writes_nothing(c):
    def screenshot(keys, env):
        shot = os.path.join(c.scratch, "shot.png")
        assert job(c, keys, env, ["--screenshot", shot]) is None, (keys, env.get("PRINTER"))
        with open(shot, "rb") as f:
            return f.read()

    for settings in ({}, {"PRINTER": "EPSON", "DPI": "300"}, {"PRINTER": ""}):
        env = environment(**settings)
        # The picture stands: the screen is as it was without the presses.
        assert screenshot("o O ESC", env) == screenshot("ESC", env), settings


def device_that_cannot_be_written_ends_the_run(c):
    cases = [(os.path.join(c.scratch, "no-such-folder", "LPT1.PRN"), "No such file or directory")]
    # A node of the full device the test makes in its own folder, never the system's /dev/full:
    # a program that replaced its printer device would replace only this one.
    full = os.path.join(c.scratch, "full")
    try:
        os.mknod(full, 0o666 | stat.S_IFCHR, os.makedev(1, 7))
        os.close(os.open(full, os.O_WRONLY))
        cases.append((full, "No space left on device"))
    except OSError:
        print("the full-device case needs a device node, which cannot be made here")
    for path, reason in cases:
        r = run(c.tolvane, ["--printer", path, "--keys", "o ESC",
                            os.path.join(c.examples, "dipole.nec")],
                env=environment(PRINTER="LASERJET"))
        assert r.status == 4, r
        lines = r.err.strip().splitlines()
        assert lines == [f"tolvane: cannot print {path}: {reason}"], r
    assert not os.path.exists(os.path.join(c.scratch, "no-such-folder"))
    if os.path.exists(full):
        after = os.lstat(full)
        assert stat.S_ISCHR(after.st_mode) and after.st_rdev == os.makedev(1, 7), "node replaced"


if __name__ == "__main__":
    main([laserjet_job_is_appended_at_each_press, each_printer_in_each_mode,
          default_device_is_lpt1_prn_in_the_current_folder, no_usable_setting_writes_nothing,
          device_that_cannot_be_written_ends_the_run])
