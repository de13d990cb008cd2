"""The window libraries stay unloaded when no window opens: a listing, a key script and a batch
load neither the window module nor SDL; a program without its module beside it says why and ends
as on a display without graphics."""
import os
import shutil

from e2e_support import main, run

NO_GRAPHICS = "\nYou need either EGA 640 x 350 or VGA 640 x 480 graphics to use this program.\n"


def libraries_loaded(c, args):
    """The shared objects the dynamic linker loaded for the run, by file name."""
    env = dict(os.environ, LD_DEBUG="files")
    r = run(c.tolvane, args, env=env)
    assert r.status == 0, r
    return {line.split("file=", 1)[1].split()[0] for line in r.err.splitlines() if "file=" in line}


def runs_without_a_window_load_no_window_library(c):
    deck = os.path.join(c.examples, "yagi3.nec")
    outdir = os.path.join(c.scratch, "booklet")
    for args in (["--wires", deck], ["--keys", "PGUP ESC", deck], ["--batch", outdir, deck]):
        loaded = libraries_loaded(c, args)
        assert loaded, args  # the linker did report what it loaded
        assert any("libz" in name for name in loaded), (args, loaded)
        window = [name for name in loaded if "SDL" in name or "X11" in name or "necview_window" in name]
        assert window == [], (args, window)


def without_its_module_a_program_ends_as_without_graphics(c):
    alone = os.path.join(c.scratch, "alone")
    os.makedirs(alone, exist_ok=True)
    program = shutil.copy(c.tolvane, os.path.join(alone, "tolvane"))
    env = dict(os.environ, DISPLAY=":0")
    r = run(program, [os.path.join(c.examples, "dipole.nec")], env=env)
    assert r.status == 3, r
    module = os.path.join(alone, "necview_window.so")
    first, rest = r.err.split("\n", 1)
    assert first.startswith(f"tolvane: cannot open a window: {module}: "), r.err
    assert rest == NO_GRAPHICS, r.err
    # A key script needs no window, and so no module.
    r = run(program, ["--keys", "ESC", os.path.join(c.examples, "dipole.nec")])
    assert r.status == 0, r


if __name__ == "__main__":
    main([runs_without_a_window_load_no_window_library,
          without_its_module_a_program_ends_as_without_graphics])
