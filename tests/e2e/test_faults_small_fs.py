"""A disk that fills while the programs write: a small tmpfs file system, filled up to a few
kilobytes before each run. Saves, screenshots, print jobs and listings fail with status 4 and
the system's reason; nothing half-written is left and the earlier file of the name is kept.
Skipped when no file system can be mounted here (mounting needs root)."""
import math
import os
import subprocess
import sys
import tempfile

from e2e_support import SKIP, main, run, write_deck

DIPOLE = "CE\nGW 1 1 0 0 -.5 0 0 .5 .001\nGE\nEN\n"
FULL_TABLE = "CE\nGW 1 1 0 0 0 1 0 0 .1\nGM 0 11999 0 0 0 .001 0 0\nGE\nEN\n"
# Sixty wires from the middle out every way, their labels on: a picture whose file is larger
# than the room left on the disk.
STAR = "CE\n" + "".join(
    f"GW {i + 1} 1 0 0 0 {math.cos(i * .7) * math.cos(i * .31):.3f} "
    f"{math.sin(i * .7) * math.cos(i * .31):.3f} {math.sin(i * .31):.3f} .001\n"
    for i in range(60)) + "GE\nEN\n"
SIZE = 256 * 1024
EARLIER = b"earlier file\n"


class SmallDisk:
    """A tmpfs of SIZE bytes mounted on a fresh folder, unmounted when the test ends."""

    def __init__(self, scratch):
        self.path = tempfile.mkdtemp(dir=scratch)
        completed = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={SIZE}", "tmpfs",
                                    self.path], capture_output=True)
        if completed.returncode != 0:
            raise OSError(completed.stderr.decode().strip() or "mount failed")

    def fill(self, leave):
        """Fills the disk until no more than `leave` bytes are free."""
        with open(os.path.join(self.path, "filler"), "wb") as f:
            try:
                while True:
                    f.write(b"\0" * 4096)
                    f.flush()
                    stat = os.statvfs(self.path)
                    if stat.f_bavail * stat.f_frsize <= leave:
                        break
            except OSError:
                pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        subprocess.run(["umount", self.path], check=True)


def full_disk_keeps_the_earlier_file(c):
    dipole = write_deck(c.scratch, "dipole.nec", DIPOLE)
    star = write_deck(c.scratch, "star.nec", STAR)
    env = dict(os.environ, PRINTER="epsonlq")
    cases = (
        ("T", ["--keys", "t ESC", dipole], "NEC00000.BMP", "save picture NEC00000.BMP"),
        ("C", ["--keys", "c ESC", dipole], "RAVIRO.PCX", "save picture RAVIRO.PCX"),
        ("screenshot", ["--keys", "a ESC", "--screenshot", "shot.png", star], "shot.png",
         "write screenshot shot.png"),
        ("O", ["--keys", "o ESC", "--printer", "LPT1.PRN", dipole], "LPT1.PRN",
         "print LPT1.PRN"),
    )
    for name, args, target, failure in cases:
        with SmallDisk(c.scratch) as disk:
            with open(os.path.join(disk.path, target), "wb") as f:
                f.write(EARLIER)
            disk.fill(leave=4096)
            r = run(os.path.abspath(c.tolvane), args, cwd=disk.path, env=env)
            assert r.status == 4, (name, r)
            assert r.err == f"tolvane: cannot {failure}: No space left on device\n", (name, r)
            with open(os.path.join(disk.path, target), "rb") as f:
                kept = f.read()
            # A print job is appended: the earlier job stands in front of what went out.
            assert kept == EARLIER if name != "O" else kept.startswith(EARLIER), name
            assert sorted(os.listdir(disk.path)) == sorted(["filler", target]), \
                (name, os.listdir(disk.path))


def listing_that_fills_the_disk(c):
    deck = write_deck(c.scratch, "full_table.nec", FULL_TABLE)
    with SmallDisk(c.scratch) as disk:
        listing = os.path.join(disk.path, "listing.txt")
        with open(listing, "wb") as out:
            completed = subprocess.run([c.tolvane, "--wires", deck], stdout=out,
                                       stderr=subprocess.PIPE, timeout=60)
        assert completed.returncode == 4, completed
        assert completed.stderr == b"tolvane: cannot write standard output: " \
                                   b"No space left on device\n", completed
        # The listing went as far as the disk let it, and no further.
        written = os.path.getsize(listing)
        assert 0 < written <= SIZE, written


if __name__ == "__main__":
    try:
        with tempfile.TemporaryDirectory() as folder, SmallDisk(folder):
            pass
    except OSError as error:
        print(f"skipped: cannot mount a small file system here: {error}")
        sys.exit(SKIP)
    main([full_disk_keeps_the_earlier_file, listing_that_fills_the_disk])
