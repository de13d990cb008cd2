"""Picture files as a user gets them: C and T in a headless run write RAVIRO.PCX and the
numbered NEC BMP files into the current folder, and independent decoders read back the picture
area of the screen shown at that moment: Debian's ImageMagick for the PCX file (its runs go on
from one row into the next, which PIL's row-by-row decoder refuses), PIL for the BMP files."""
import os
import subprocess
import tempfile

from e2e_support import SKIP, main, require_pil, run

AREA = (10, 10, 531, 441)  # columns 10..530, rows 10..440 of mode 12
CONVERT = "/usr/bin/convert"  # Debian's ImageMagick, not a stand-in earlier on the PATH


def shot_and_files(c, keys, deck, options=()):
    """Runs the keys in a fresh folder; the screenshot's picture area and the files written."""
    from PIL import Image
    folder = tempfile.mkdtemp(dir=c.scratch)
    shot = os.path.join(folder, "shot.png")
    r = run(c.tolvane, [*options, "--keys", keys, "--screenshot", shot, deck], cwd=folder)
    assert r.status == 0, r
    with Image.open(shot) as image:
        area = image.convert("RGB").crop(AREA)
    files = sorted(f for f in os.listdir(folder) if not f.endswith(".png"))
    return area, folder, files


def decoded(path):
    from PIL import Image
    if path.endswith(".PCX"):
        png = path + ".png"
        subprocess.run([CONVERT, path, png], check=True, timeout=60)
        path = png
    with Image.open(path) as image:
        assert image.size == (521, 431), (path, image.size)
        return image.convert("RGB")


def files_hold_the_picture_area_of_the_screen(c):
    yagi = os.path.join(c.examples, "yagi3.nec")
    area, folder, files = shot_and_files(c, "RIGHT PGUP + c t t ESC", yagi)
    assert files == ["NEC00000.BMP", "NEC00001.BMP", "RAVIRO.PCX"], files
    for name in files:
        picture = decoded(os.path.join(folder, name))
        assert picture.tobytes() == area.tobytes(), name
    assert os.path.getsize(os.path.join(folder, "NEC00000.BMP")) == 1078 + 524 * 431


def a_second_pcx_replaces_the_first(c):
    helix = os.path.join(c.examples, "helix.nec")
    area, folder, files = shot_and_files(c, "c UP UP b c ESC", helix)
    first, _, _ = shot_and_files(c, "c ESC", helix)
    assert files == ["RAVIRO.PCX"], files
    last = decoded(os.path.join(folder, "RAVIRO.PCX"))
    assert last.tobytes() == area.tobytes()
    assert last.tobytes() != first.tobytes()


def the_640_by_350_screen_writes_no_picture_files(c):
    yagi = os.path.join(c.examples, "yagi3.nec")
    folder = tempfile.mkdtemp(dir=c.scratch)
    r = run(c.tolvane, ["--display", "ega", "--keys", "c t C T ESC", yagi], cwd=folder)
    assert r.status == 0, r
    assert os.listdir(folder) == [], os.listdir(folder)


def a_picture_that_cannot_be_saved_ends_the_run_with_status_4(c):
    yagi = os.path.join(c.examples, "yagi3.nec")
    folder = tempfile.mkdtemp(dir=c.scratch)
    os.mkdir(os.path.join(folder, "NEC00000.BMP"))
    r = run(c.velmira, ["--keys", "t ESC", yagi], cwd=folder)
    assert r.status == 4, r
    assert r.err == "velmira: cannot save picture NEC00000.BMP: Is a directory\n", r
    assert sorted(os.listdir(folder)) == ["NEC00000.BMP"], os.listdir(folder)


if __name__ == "__main__":
    require_pil()
    if not os.access(CONVERT, os.X_OK):
        print("skipped: imagemagick is not installed")
        raise SystemExit(SKIP)
    main([files_hold_the_picture_area_of_the_screen,
          a_second_pcx_replaces_the_first,
          the_640_by_350_screen_writes_no_picture_files,
          a_picture_that_cannot_be_saved_ends_the_run_with_status_4])
