"""A batch that does not end as planned: interrupted by SIGINT, SIGTERM or SIGHUP, it ends by
that signal and leaves none of its half-written pictures; one whose workers cannot all be
started ends with status 4 and the system's reason, and leaves none either."""
import os
import re
import resource
import shutil
import signal
import subprocess

from e2e_support import Skipped, main

HELIX = "helix.nec"
DECKS = 300  # enough that the batch runs long enough to be caught writing a picture
NOBODY = 65534


def deck_folder(c, name, count):
    folder = os.path.join(c.scratch, name)
    os.makedirs(folder)
    for i in range(count):
        shutil.copy(os.path.join(c.examples, HELIX), os.path.join(folder, f"d{i:03}.nec"))
    return folder


def temporaries(outdir):
    """The pictures being written: a temporary file beside each, NAME.png.XXXXXX."""
    try:
        names = os.listdir(outdir)
    except FileNotFoundError:
        return []
    return sorted(n for n in names if re.fullmatch(r".+\.png\..{6}", n))


def being_written(outdir, pid):
    """The files the batch is writing: the temporary files beside them, and the unnamed ones
    (O_TMPFILE) it holds open in the folder, which have no name there until they are whole."""
    folder = os.path.realpath(outdir)
    unnamed = []
    try:
        descriptors = os.listdir(f"/proc/{pid}/fd")
    except FileNotFoundError:
        descriptors = []
    for descriptor in descriptors:
        try:
            target = os.readlink(f"/proc/{pid}/fd/{descriptor}")
        except OSError:
            continue
        if target.startswith(folder + "/#") and target.endswith(" (deleted)"):
            unnamed.append(target)
    return temporaries(outdir) + unnamed


def whole_pictures(outdir):
    """Whether every picture in the folder is whole: its last chunk the end of the file."""
    for name in os.listdir(outdir):
        if name.endswith(".png"):
            with open(os.path.join(outdir, name), "rb") as f:
                if not f.read().endswith(b"IEND\xaeB`\x82"):
                    return False
    return True


def default_signal_actions():
    # A test run in the background of a shell inherits SIGINT ignored; a user's batch has it.
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, signal.SIG_DFL)


def signal_while_writing(c, decks, outdir, number):
    """Runs the batch and, once a file is being written, sends the signal: the batch is stopped
    first, so that the file is known to be being written when the signal comes. Returns the
    batch's status, the files being written at the signal, and its standard error."""
    batch = subprocess.Popen([c.tolvane, "--batch", outdir, "--jobs", "4", decks],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             preexec_fn=default_signal_actions)
    seen = []
    try:
        while batch.poll() is None and not seen:
            if being_written(outdir, batch.pid):
                batch.send_signal(signal.SIGSTOP)
                seen = being_written(outdir, batch.pid)
                if seen:
                    batch.send_signal(number)
                batch.send_signal(signal.SIGCONT)
        _, err = batch.communicate(timeout=60)
    finally:
        if batch.poll() is None:
            batch.kill()
            batch.wait()
    return batch.returncode, seen, err


def a_signal_removes_the_pictures_being_written(c):
    decks = deck_folder(c, "signalled", DECKS)
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        # A batch that ends before it is caught writing is run again.
        for attempt in range(5):
            outdir = os.path.join(c.scratch, f"out-{number.name}-{attempt}")
            status, seen, err = signal_while_writing(c, decks, outdir, number)
            if seen:
                break
        assert seen, f"{number.name}: no file seen being written in five batches"
        assert status == -number, (number.name, status, err)
        assert temporaries(outdir) == [], (number.name, seen, temporaries(outdir))
        assert whole_pictures(outdir), number.name
        assert "index.html" not in os.listdir(outdir), number.name


def tasks_of(uid):
    """Processes and threads of the user now: the task limit counts them all."""
    count = 0
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/status") as f:
                fields = dict(line.split(":", 1) for line in f if ":" in line)
            if int(fields["Uid"].split()[0]) == uid:
                count += int(fields["Threads"])
        except (OSError, KeyError, ValueError):
            continue
    return count


def a_worker_that_cannot_start_ends_the_batch(c):
    """Under a task limit that leaves room for the program, its signal thread and one worker,
    the second worker cannot start (the limit binds no root process: the batch runs as nobody)."""
    if os.geteuid() != 0:
        raise Skipped("the task limit needs the batch run as another user, which needs root")
    os.chmod(c.scratch, 0o711)
    home = os.path.join(c.scratch, "limited")
    os.makedirs(home)
    os.chmod(home, 0o777)
    decks = os.path.join(home, "decks")
    os.makedirs(decks)
    for i in range(60):
        shutil.copy(os.path.join(c.examples, HELIX), os.path.join(decks, f"d{i:02}.nec"))
    outdir = os.path.join(home, "out")
    limit = tasks_of(NOBODY) + 3

    def as_nobody_with_few_tasks():
        os.setgid(NOBODY)
        os.setuid(NOBODY)
        resource.setrlimit(resource.RLIMIT_NPROC, (limit, limit))

    completed = subprocess.run([os.path.abspath(c.tolvane), "--batch", outdir, "--jobs", "100",
                                decks], capture_output=True, timeout=120,
                               preexec_fn=as_nobody_with_few_tasks)
    err = completed.stderr.decode("utf-8", "replace")
    assert completed.returncode == 4, (completed.returncode, err)
    assert re.fullmatch(r"tolvane: cannot start batch worker (\d+) of 60: Resource temporarily "
                        r"unavailable\nFewer workers \(--jobs\) may start\.\n", err), err
    assert temporaries(outdir) == [], temporaries(outdir)
    assert "index.html" not in os.listdir(outdir)


if __name__ == "__main__":
    main([a_signal_removes_the_pictures_being_written,
          a_worker_that_cannot_start_ends_the_batch])
