"""Shared helpers of the end-to-end tests: the command line every test gets, running a program
with a time limit, and a small table-driven runner that prints a closing count."""
import argparse
import os
import struct
import subprocess
import sys
import tempfile
import traceback

SKIP = 77


class Skipped(Exception):
    """Raised by one test of a table that cannot run here; its reason is printed, and the
    others still run."""


def require_pil():
    """Ends the test script as skipped when PIL (python3-pil) cannot decode its pictures."""
    try:
        import PIL  # noqa: F401
    except ImportError:
        print("skipped: python3-pil is not installed")
        raise SystemExit(SKIP)


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--examples", required=True)
    return parser.parse_args()


class Result:
    def __init__(self, completed):
        self.status = completed.returncode
        self.out = completed.stdout.decode("utf-8", "replace")
        self.err = completed.stderr.decode("utf-8", "replace")

    def __repr__(self):
        return f"status {self.status}\n--- stdout\n{self.out}\n--- stderr\n{self.err}"


def run(program, args, stdin=b"", cwd=None, timeout=60, env=None):
    completed = subprocess.run([program, *args], input=stdin, capture_output=True,
                               cwd=cwd, timeout=timeout, env=env)
    return Result(completed)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG"
    return struct.unpack(">II", head[16:24])


def screen_of(c, program, keys, deck, name, env=None, options=()):
    """The last screen of a headless run that ends with status 0, decoded as RGB pixels."""
    from PIL import Image  # python3-pil, installed with the test packages
    shot = os.path.join(c.scratch, name + ".png")
    r = run(program, [*options, "--keys", keys, "--screenshot", shot, deck], env=env)
    assert r.status == 0, r
    with Image.open(shot) as image:
        assert image.size == (640, 480), image.size
        return image.convert("RGB")


def write_deck(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", newline="") as f:
        f.write(text)
    return path


def main(tests):
    """Runs each test(context); prints the count and exits 0 only when every test passed."""
    args = arguments()
    # Options a user keeps for every run would change what every test sees.
    for variable in ("TOLVANE_OPTIONS", "VELMIRA_OPTIONS"):
        os.environ.pop(variable, None)
    passed = failed = skipped = 0
    with tempfile.TemporaryDirectory() as scratch:
        context = argparse.Namespace(bin=args.bin, data=args.data, examples=args.examples,
                                     scratch=scratch,
                                     tolvane=os.path.join(args.bin, "tolvane"),
                                     velmira=os.path.join(args.bin, "velmira"))
        for test in tests:
            try:
                test(context)
                passed += 1
                print(f"ok   {test.__name__}")
            except Skipped as reason:
                skipped += 1
                print(f"skip {test.__name__}: {reason}")
            except Exception:  # noqa: BLE001 - every failure is reported, then the next test runs
                failed += 1
                print(f"FAIL {test.__name__}")
                traceback.print_exc(file=sys.stdout)
    print(f"{passed} passed, {failed} failed" + (f", {skipped} skipped" if skipped else ""))
    sys.exit(1 if failed else 0)
