"""An SVG the programs write opens in an independent renderer (rsvg-convert, of librsvg2-bin,
which the test command installs): it renders at the screen's size, with the picture area in the
background colour, the side panel's text in white on black and a wire in its colour."""
import os
import shutil
import subprocess

from e2e_support import SKIP, main, require_pil, run


def test_svg_renders(c):
    from PIL import Image
    for program in ("tolvane", "velmira"):
        svg = os.path.join(c.scratch, program + ".svg")
        png = os.path.join(c.scratch, program + "-rendered.png")
        r = run(getattr(c, program), ["--keys", "ESC", "--svg", svg,
                                      os.path.join(c.examples, "dipole.nec")])
        assert r.status == 0, r
        subprocess.run(["rsvg-convert", "-o", png, svg], check=True, timeout=60)
        with Image.open(png) as image:
            assert image.size == (640, 480), image.size
            rgb = image.convert("RGB")
            # The picture area's corner, clear of every line: colour 8.
            assert rgb.getpixel((12, 12)) == (85, 85, 85), rgb.getpixel((12, 12))
            # Below the picture and beside the panel: black.
            assert rgb.getpixel((300, 445)) == (0, 0, 0), rgb.getpixel((300, 445))
            # The panel's top, "AXIS LENGTH:", holds bright pixels of its glyphs.
            bright = [rgb.getpixel((x, y)) for x in range(536, 640) for y in range(0, 24)]
            assert max(sum(p) for p in bright) > 600, max(bright)
            # The dipole, the selected wire, runs up the picture in light red (12).
            row = [rgb.getpixel((x, 100)) for x in range(10, 531)]
            assert any(p[0] > 200 and p[1] < 150 and p[2] < 150 for p in row), program


if __name__ == "__main__":
    require_pil()
    if shutil.which("rsvg-convert") is None:
        print("skipped: rsvg-convert (librsvg2-bin) is not installed")
        raise SystemExit(SKIP)
    main([test_svg_renders])
