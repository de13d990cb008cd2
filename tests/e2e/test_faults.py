"""Faults and limits as a hostile input or a failing machine brings them: input that never ends,
writes refused by a full device, a file-size limit or a pipe whose reader has gone, links and
folders where files are expected, and control characters in the text a message quotes. Each run
must end with its documented status and message, leave no half-written file behind and keep the
earlier file of the name."""
import fcntl
import os
import resource
import shutil
import stat
import subprocess
import sys
import threading
import time
import traceback

from e2e_support import SKIP, Skipped, main, run, write_deck

DIPOLE = "CE\nGW 1 1 0 0 -.5 0 0 .5 .001\nGE\nEN\n"
# 12000 wires: a listing of about 400 kB, far more than a pipe or a small limit holds.
FULL_TABLE = "CE\nGW 1 1 0 0 0 1 0 0 .1\nGM 0 11999 0 0 0 .001 0 0\nGE\nEN\n"
MIB = 1 << 20


def scratch_folder(c, name):
    folder = os.path.join(c.scratch, name)
    os.makedirs(folder, exist_ok=True)
    return folder


def leftovers(folder, keep):
    """Files in the folder other than those named: a temporary file left behind shows here."""
    return sorted(set(os.listdir(folder)) - set(keep))


def file_size_limit(limit):
    def apply():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return apply


def largest_child_rss_mib():
    return resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024


def deck_without_a_line_end_stops_at_the_line_bound(c):
    # /dev/zero is one line that never ends; so is a long run of bytes in a file.
    for options in (["--wires"], ["--keys", "ESC"], ["--nec2", "--segments"]):
        r = run(c.tolvane, [*options, "/dev/zero"], timeout=120)
        assert r.status == 1, r
        assert r.err == "/dev/zero, line 1: the line is longer than 16777216 characters\n", r
    # The bound is on one line: a card of the deck's third line, 16 MiB + 1 long, names itself.
    path = os.path.join(c.scratch, "long_line.nec")
    with open(path, "wb") as f:
        f.write(b"CE\nGW 1 1 0 0 0 1 0 0 .1\nCM " + b"x" * (16 * MIB - 2) + b"\nGE\n")
    r = run(c.tolvane, ["--wires", path])
    assert r.status == 1, r
    assert r.err == f"{path}, line 3, CM card: the line is longer than 16777216 characters\n", r
    # A line of exactly 16 MiB is read.
    with open(path, "wb") as f:
        f.write(b"CE\nGW 1 1 0 0 0 1 0 0 .1\nCM " + b"x" * (16 * MIB - 3) + b"\r\nGE\n")
    r = run(c.tolvane, ["--wires", path])
    assert r.status == 0 and r.out.count("\n") == 3, r
    # The answer to the deck-name prompt is one more line that may never end.
    with open("/dev/zero", "rb") as zero:
        completed = subprocess.run([c.tolvane, "--keys", "ESC"], stdin=zero, capture_output=True,
                                   timeout=120)
    assert completed.returncode == 2, completed
    assert completed.stderr == b"tolvane: no deck to open: the answer is longer than 16777216 " \
                               b"characters\n", completed
    # The memory the runs took stays far below what reading /dev/zero whole would take.
    assert largest_child_rss_mib() < 1024, f"{largest_child_rss_mib():.0f} MiB"


def key_script_beyond_its_bound_or_not_a_file_is_a_usage_error(c):
    deck = write_deck(c.scratch, "dipole.nec", DIPOLE)
    big = os.path.join(c.scratch, "big_keys.txt")
    with open(big, "w") as f:
        f.write(" " * MIB + "x")
    exact = os.path.join(c.scratch, "exact_keys.txt")
    with open(exact, "w") as f:
        f.write("ESC" + " " * (MIB - 3))
    folder = scratch_folder(c, "a_folder")
    for path, reason in (("/dev/zero", "longer than 1048576 bytes"),
                         ("/dev/urandom", "longer than 1048576 bytes"),
                         (big, "longer than 1048576 bytes"),
                         (folder, "Is a directory"),
                         (os.path.join(c.scratch, "none.txt"), "No such file or directory")):
        r = run(c.tolvane, ["--keys-file", path, deck])
        assert r.status == 2, (path, r)
        assert r.err == (f"tolvane: cannot read key script file {path}: {reason}\n"
                         "Try 'tolvane --help' for the options.\n"), (path, r)
    r = run(c.tolvane, ["--keys-file", exact, deck])
    assert r.status == 0, r


def standard_output_that_cannot_be_written(c):
    deck = write_deck(c.scratch, "full_table.nec", FULL_TABLE)
    device = _device_node(scratch_folder(c, "full-device"), "full", 7)
    if device is None:
        raise Skipped("no device node of the full device can be made here (mknod needs root)")
    for args in (["--wires", deck], ["--help"], ["--version"]):
        with open(device, "wb") as full:
            completed = subprocess.run([c.tolvane, *args], stdout=full, stderr=subprocess.PIPE,
                                       timeout=60)
        assert completed.returncode == 4, (args, completed)
        assert completed.stderr == b"tolvane: cannot write standard output: " \
                                   b"No space left on device\n", (args, completed)
    # The deck-name prompt is a write to standard output too.
    with open(device, "wb") as full:
        completed = subprocess.run([c.tolvane, "--keys", "ESC"], input=deck.encode() + b"\n",
                                   stdout=full, stderr=subprocess.PIPE, timeout=60)
    assert completed.returncode == 4, completed
    assert completed.stderr.startswith(b"tolvane: cannot write standard output: "), completed
    after = os.lstat(device)
    assert stat.S_ISCHR(after.st_mode) and after.st_rdev == os.makedev(1, 7), "node replaced"


def closed_pipe_on_standard_output_ends_quietly(c):
    deck = write_deck(c.scratch, "full_table.nec", FULL_TABLE)
    program = subprocess.Popen([c.tolvane, "--wires", deck], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    assert program.stdout.readline() == b"# structure 1\n"
    program.stdout.close()  # as head does once it has its lines
    err = program.stderr.read()
    status = program.wait(timeout=60)
    assert status == 4 and err == b"", (status, err)


def writes_past_a_file_size_limit_fail_as_writes(c):
    """SIGXFSZ does not kill the run: the write fails, the temporary file goes, the earlier file
    stays, and the run ends with status 4 and the message of its operation."""
    deck = write_deck(c.scratch, "full_table.nec", FULL_TABLE)
    dipole = write_deck(c.scratch, "dipole.nec", DIPOLE)
    cases = (
        ("T", ["--keys", "t ESC"], "NEC00000.BMP", "save picture NEC00000.BMP"),
        ("C", ["--keys", "c ESC"], "RAVIRO.PCX", "save picture RAVIRO.PCX"),
        ("screenshot", ["--keys", "ESC", "--screenshot", "shot.png"], "shot.png",
         "write screenshot shot.png"),
        ("O", ["--keys", "o ESC", "--printer", "LPT1.PRN"], "LPT1.PRN", "print LPT1.PRN"),
    )
    env = dict(os.environ, PRINTER="laserjet")
    for name, args, target, failure in cases:
        folder = scratch_folder(c, "limit_" + name)
        earlier = b"earlier file\n"
        with open(os.path.join(folder, target), "wb") as f:
            f.write(earlier)
        completed = subprocess.run([os.path.abspath(c.tolvane), *args, dipole], cwd=folder,
                                   env=env,
                                   capture_output=True, timeout=60,
                                   preexec_fn=file_size_limit(1024))
        assert completed.returncode == 4, (name, completed)
        assert completed.stderr == f"tolvane: cannot {failure}: File too large\n".encode(), \
            (name, completed)
        with open(os.path.join(folder, target), "rb") as f:
            kept = f.read()
        if name == "O":
            # A print job is appended: what went out before the limit stands after the earlier job.
            assert kept.startswith(earlier), name
        else:
            assert kept == earlier, name
        assert leftovers(folder, [target]) == [], (name, os.listdir(folder))
    listing = os.path.join(c.scratch, "listing.txt")
    with open(listing, "wb") as out:
        completed = subprocess.run([c.tolvane, "--wires", deck], stdout=out,
                                   stderr=subprocess.PIPE, timeout=60,
                                   preexec_fn=file_size_limit(100 * 1024))
    assert completed.returncode == 4, completed
    assert completed.stderr == b"tolvane: cannot write standard output: File too large\n"
    assert os.path.getsize(listing) == 100 * 1024


def printer_pipe_whose_reader_goes_away(c):
    dipole = write_deck(c.scratch, "dipole.nec", DIPOLE)
    fifo = os.path.join(c.scratch, "printer.fifo")
    os.mkfifo(fifo)
    # The reader is there before the program opens the pipe, and the pipe holds one page, far
    # less than the job: the job cannot go out whole before the reader leaves.
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    fcntl.fcntl(reader, fcntl.F_SETPIPE_SZ, 4096)
    os.set_blocking(reader, True)
    taken = []

    def read_then_leave():
        # Until the program opens the pipe a read finds no writer and returns nothing.
        data = b""
        deadline = time.monotonic() + 60
        while len(data) < 16 and time.monotonic() < deadline:
            chunk = os.read(reader, 16 - len(data))
            if not chunk:
                time.sleep(0.01)
            data += chunk
        taken.append(data)
        os.close(reader)

    thread = threading.Thread(target=read_then_leave)
    thread.start()
    r = run(c.tolvane, ["--keys", "o ESC", "--printer", fifo, dipole],
            env=dict(os.environ, PRINTER="laserjet"))
    thread.join(timeout=60)
    assert taken and len(taken[0]) == 16, taken
    assert r.status == 4, r
    assert r.err == f"tolvane: cannot print {fifo}: Broken pipe\n", r


def screenshot_replaces_a_link_and_writes_into_a_device(c):
    dipole = write_deck(c.scratch, "dipole.nec", DIPOLE)
    folder = scratch_folder(c, "links")
    target = os.path.join(folder, "target.txt")
    with open(target, "wb") as f:
        f.write(b"not a picture\n")
    link = os.path.join(folder, "shot.png")
    os.symlink(target, link)
    r = run(c.tolvane, ["--keys", "ESC", "--screenshot", link, dipole])
    assert r.status == 0, r
    assert not os.path.islink(link), "the link was followed, not replaced"
    with open(link, "rb") as f:
        assert f.read(8) == b"\x89PNG\r\n\x1a\n"
    with open(target, "rb") as f:
        assert f.read() == b"not a picture\n", "the link's target was written over"
    assert leftovers(folder, ["target.txt", "shot.png"]) == []
    # Special files the test makes itself are written into, not replaced: a pipe, whose reader
    # gets the picture, and (where nodes may be made and opened here) a character device.
    pipe = os.path.join(folder, "shot.fifo")
    os.mkfifo(pipe)
    reader = os.open(pipe, os.O_RDONLY | os.O_NONBLOCK)
    try:
        fcntl.fcntl(reader, fcntl.F_SETPIPE_SZ, MIB)  # the whole picture fits: no reader thread
        r = run(c.tolvane, ["--keys", "ESC", "--screenshot", pipe, dipole])
        taken = b""
        while chunk := _read_some(reader):
            taken += chunk
    finally:
        os.close(reader)
    assert r.status == 0, r
    assert stat.S_ISFIFO(os.lstat(pipe).st_mode), "the pipe was replaced"
    assert taken.startswith(b"\x89PNG\r\n\x1a\n"), taken[:16]
    node = _device_node(folder, "null", 3)
    if node is not None:
        r = run(c.tolvane, ["--keys", "ESC", "--screenshot", node, dipole])
        assert r.status == 0, r
        after = os.lstat(node)
        assert stat.S_ISCHR(after.st_mode) and after.st_rdev == os.makedev(1, 3), "node replaced"
    assert leftovers(folder, ["target.txt", "shot.png", "shot.fifo", "null"]) == []
    # A folder of that name cannot be replaced: the run fails and leaves nothing in it.
    shots = scratch_folder(c, "shots")
    r = run(c.tolvane, ["--keys", "ESC", "--screenshot", shots, dipole])
    assert r.status == 4 and r.err.startswith(f"tolvane: cannot write screenshot {shots}: "), r
    assert os.listdir(shots) == []
    # The names of /dev are the system's: run where /dev is a private file system of the
    # test's own, so that a program that replaced /dev/stdout would replace only that copy.
    reason = _in_private_dev(c, dipole, folder)
    if reason is not None:
        raise Skipped(f"the /dev/stdout cases need a private mount namespace: {reason}")


def _read_some(descriptor):
    try:
        return os.read(descriptor, MIB)
    except BlockingIOError:
        return b""


def _device_node(folder, name, minor):
    """A node of the memory device `minor` (3 null, 7 full) in the folder, made by the test, so
    that no program under test is handed a name of the system's /dev; None where nodes cannot be
    made (no CAP_MKNOD) or opened (a file system mounted nodev)."""
    node = os.path.join(folder, name)
    try:
        os.mknod(node, 0o666 | stat.S_IFCHR, os.makedev(1, minor))
    except OSError:
        return None
    try:
        os.close(os.open(node, os.O_WRONLY))
    except OSError:
        os.unlink(node)
        return None
    return node


PRIVATE_DEV = "--in-private-dev"


def _in_private_dev(c, dipole, folder):
    """Runs _devices_in_private_dev in a mount namespace of its own. None once it passed, or
    the reason it cannot run here."""
    if shutil.which("unshare") is None:
        return "unshare is not installed"
    inner = [sys.executable, os.path.abspath(__file__), PRIVATE_DEV, os.path.abspath(c.tolvane),
             dipole, folder, str(os.stat("/dev").st_dev), os.readlink("/proc/self/ns/mnt")]
    reasons = []
    # As root the namespace is the system's own kind; otherwise a user namespace may give one.
    for unshare in (["unshare", "--mount", "--propagation", "private"],
                    ["unshare", "--user", "--map-root-user", "--mount", "--propagation",
                     "private"]):
        completed = subprocess.run([*unshare, "--", *inner], capture_output=True, timeout=120)
        out = completed.stdout.decode("utf-8", "replace") + \
            completed.stderr.decode("utf-8", "replace")
        if completed.returncode == 0:
            return None
        if completed.returncode != SKIP:
            raise AssertionError(f"in a private /dev: status {completed.returncode}\n{out}")
        reasons.append(out.strip() or f"{unshare[:-3]} failed")
    return "; ".join(reasons)


def _devices_in_private_dev(tolvane, dipole, folder, outer_dev, outer_namespace):
    """Runs in its own mount namespace: mounts a file system of its own on /dev, with the
    stdout link the system has, and checks that a device named there is written into. Exits
    SKIP, touching nothing, when /dev cannot be made private."""
    # Nothing is mounted unless this process is in a mount namespace apart from the test's, so
    # that the system's /dev is never covered, whoever starts it.
    if os.readlink("/proc/self/ns/mnt") == outer_namespace:
        print("not in a mount namespace of its own")
        sys.exit(1)
    if os.stat("/dev").st_dev != int(outer_dev):
        print("not started on the system's /dev")
        sys.exit(1)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=755,size=4m",
                              "necview-test-dev", "/dev"], capture_output=True)
    if mounted.returncode != 0:
        print(f"cannot mount /dev: {mounted.stderr.decode().strip()}")
        sys.exit(SKIP)
    if os.stat("/dev").st_dev == int(outer_dev) or os.listdir("/dev"):
        print("the /dev mounted is not an empty file system of its own")
        sys.exit(1)
    os.symlink("/proc/self/fd/1", "/dev/stdout")
    # A device named as the file is written into, not replaced: the picture comes out on it.
    before = os.lstat("/dev/stdout")
    completed = subprocess.run([tolvane, "--keys", "ESC", "--screenshot", "/dev/stdout",
                                dipole], capture_output=True, timeout=60)
    assert completed.returncode == 0, completed
    assert completed.stdout.startswith(b"\x89PNG\r\n\x1a\n"), completed.stdout[:16]
    # Standard output redirected to a file: /dev/stdout links to a regular file then.
    redirected = os.path.join(folder, "redirected.png")
    with open(redirected, "wb") as out:
        completed = subprocess.run([tolvane, "--keys", "ESC", "--screenshot", "/dev/stdout",
                                    dipole], stdout=out, stderr=subprocess.PIPE, timeout=60)
    assert completed.returncode == 0, completed
    with open(redirected, "rb") as f:
        assert f.read(8) == b"\x89PNG\r\n\x1a\n"
    after = os.lstat("/dev/stdout")
    assert (after.st_ino, after.st_mode) == (before.st_ino, before.st_mode), "/dev/stdout replaced"
    assert os.listdir("/dev") == ["stdout"], os.listdir("/dev")


def control_characters_in_quoted_text_are_escaped(c):
    # A field holding an escape sequence, quoted by the refusal of its card, in a deck whose
    # name holds one too.
    deck = write_deck(c.scratch, "name\x1b]0;x\x07.nec",
                      "CE\nGW 1 1 0 0 0 1 0 0 1E99\x1b[2J\nGE\n")
    shown = deck.replace("\x1b", "\\x1b").replace("\x07", "\\x07")
    r = run(c.tolvane, ["--wires", deck])
    assert r.status == 1, r
    assert r.err == f"{shown}, line 2, GW card: RAD value 1E99\\x1b[2J is not a finite " \
                    "32-bit float\n", r
    # A key script token holding NUL and ESC, from a file; an option value holding ESC.
    keys = os.path.join(c.scratch, "keys.txt")
    with open(keys, "wb") as f:
        f.write(b"PGUP A\x00\x1b[2JB ESC")
    for args, message in (
            (["--keys-file", keys], 'unknown key name "A\\x00\\x1b[2JB" in the key script'),
            (["--display", "e\x1b[2Jga"], "unknown display 'e\\x1b[2Jga': use vga, ega or none")):
        r = run(c.tolvane, [*args, deck])
        assert r.status == 2, r
        assert r.err == f"tolvane: {message}\nTry 'tolvane --help' for the options.\n", r


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == PRIVATE_DEV:
        try:
            _devices_in_private_dev(*sys.argv[2:])
        except Exception:  # noqa: BLE001 - reported to the test outside the namespace
            traceback.print_exc(file=sys.stdout)
            sys.exit(1)
        sys.exit(0)
    main([deck_without_a_line_end_stops_at_the_line_bound,
          key_script_beyond_its_bound_or_not_a_file_is_a_usage_error,
          standard_output_that_cannot_be_written,
          closed_pipe_on_standard_output_ends_quietly,
          writes_past_a_file_size_limit_fail_as_writes,
          printer_pipe_whose_reader_goes_away,
          screenshot_replaces_a_link_and_writes_into_a_device,
          control_characters_in_quoted_text_are_escaped])
