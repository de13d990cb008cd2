"""Reading an SVG the programs write, with Python's own XML library, and drawing it again into
screen pixels as the screen draws (lines between their rounded ends, dotted lines, dots, marks,
rings and labels in the 8 x 8 font), so that a test can hold it against the PNG of the same run.
The colours are taken from the palette's levels, not from the program."""
import math
import xml.etree.ElementTree as ET

from screen_text import font

NS = {"svg": "http://www.w3.org/2000/svg"}
LEVELS = [(0, 0, 0), (0, 0, 42), (0, 42, 0), (0, 42, 42), (42, 0, 0), (42, 0, 42), (42, 21, 0),
          (42, 42, 42), (21, 21, 21), (21, 21, 63), (21, 63, 21), (21, 63, 63), (63, 21, 21),
          (63, 21, 63), (63, 63, 21), (63, 63, 63)]


def _byte(level):
    return 255 if level >= 63 else (level * 255 + 31) // 63


COLOUR = {"#%02x%02x%02x" % tuple(_byte(v) for v in rgb): i for i, rgb in enumerate(LEVELS)}
GLYPHS = font()


def tag(element):
    return element.tag.split("}")[-1]


def nearest(v):
    return math.floor(v + 0.5)


class Svg:
    """The parts of an SVG picture: the clip area, the picture's items in order, and the runs of
    overlay text as (row, column, text)."""

    def __init__(self, path):
        self.root = ET.parse(path).getroot()
        assert tag(self.root) == "svg", self.root.tag
        self.width = int(self.root.get("width"))
        self.height = int(self.root.get("height"))
        clip = self.root.find("svg:clipPath/svg:rect", NS)
        self.area = None
        if clip is not None:
            x, y = float(clip.get("x")) + 0.5, float(clip.get("y")) + 0.5
            w, h = int(clip.get("width")), int(clip.get("height"))
            self.area = (int(x), int(y), int(x) + w - 1, int(y) + h - 1)
        picture = self.root.find("svg:g[@class='picture']", NS)
        self.items = list(picture) if picture is not None else []
        self.overlay = []
        for text in self.root.findall("svg:g[@class='text']/svg:text", NS):
            spans = text.findall("svg:tspan", NS)
            first = float(spans[0].get("x")) - 3.5
            self.overlay.append((int((float(text.get("y")) - 6.5) // 8) + 1, int(first // 8) + 1,
                                 "".join(s.text or " " for s in spans)))

    def lines(self, dotted=False):
        """(x1, y1, x2, y2, colour) of the solid (or dotted) lines, in order."""
        out = []
        for item in self.items:
            if tag(item) == "line" and (item.get("class") == "dotted") == dotted:
                out.append((*(float(item.get(k)) for k in ("x1", "y1", "x2", "y2")),
                            COLOUR[item.get("stroke")]))
        return out

    def rings(self):
        return [(int(float(i.get("cx"))), int(float(i.get("cy"))), int(float(i.get("r"))),
                 COLOUR[i.get("stroke")]) for i in self.items if tag(i) == "circle"]

    def draw(self):
        """The picture area drawn again from the items: {(x, y): colour}."""
        canvas = {}
        x1, y1, x2, y2 = self.area

        def put(x, y, colour):
            if x1 <= x <= x2 and y1 <= y <= y2:
                canvas[(x, y)] = colour

        for item in self.items:
            kind = tag(item)
            if kind == "rect":
                rx, ry = nearest(float(item.get("x")) + 0.5), nearest(float(item.get("y")) + 0.5)
                colour = COLOUR[item.get("fill")]
                for y in range(ry, ry + int(item.get("height"))):
                    for x in range(rx, rx + int(item.get("width"))):
                        put(x, y, colour)
            elif kind == "line":
                ends = [float(item.get(k)) for k in ("x1", "y1", "x2", "y2")]
                colour = COLOUR[item.get("stroke")]
                if item.get("class") == "dotted":
                    for x, y in dotted_pixels(*ends, self.area):
                        put(x, y, colour)
                else:
                    for x, y in line_pixels(*(nearest(v) for v in ends)):
                        put(x, y, colour)
            elif kind == "path":
                colour = COLOUR[item.get("fill")]
                size = 3 if item.get("class") == "dots" else 1
                for corner in item.get("d").split("M")[1:]:
                    cx, cy = corner.split("h")[0].split(" ")
                    left, top = nearest(float(cx) + 0.5), nearest(float(cy) + 0.5)
                    for y in range(top, top + size):
                        for x in range(left, left + size):
                            put(x, y, colour)
            elif kind == "circle":
                for x, y in ring_pixels(int(item.get("cx")), int(item.get("cy")),
                                        int(item.get("r"))):
                    put(x, y, COLOUR[item.get("stroke")])
            elif kind == "text":
                colour = COLOUR[item.get("fill")]
                top = nearest(float(item.get("y")) - 6.5)
                for span in item.findall("svg:tspan", NS):
                    left = nearest(float(span.get("x")) - 3.5)
                    glyph = GLYPHS[span.text or " "]
                    for r in range(8):
                        for b in range(8):
                            if glyph[r][b]:
                                put(left + b, top + r, colour)
            else:
                raise AssertionError(f"unknown item {kind}")
        return canvas


def line_pixels(x0, y0, x1, y1):
    """The pixels of a solid line between two pixels: one per step along the longer axis, across
    it the pixel nearest the line, the slope held to 32 bits of fraction, walked forward."""
    x_major = abs(x1 - x0) >= abs(y1 - y0)
    if (x1 - x0 if x_major else y1 - y0) < 0:
        x0, y0, x1, y1 = x1, y1, x0, y0
    major = abs(x1 - x0) if x_major else abs(y1 - y0)
    minor_delta = y1 - y0 if x_major else x1 - x0
    slope = 0 if major == 0 else int(minor_delta * 4294967296.0 / major)
    minor0 = ((y0 if x_major else x0) << 32) + (1 << 31)
    out = []
    for i in range(major + 1):
        across = (minor0 + i * slope) >> 32
        out.append((x0 + i, across) if x_major else (across, y0 + i))
    return out


def dotted_pixels(px, py, qx, qy, area):
    """Every second pixel along the longer axis from the first point's, over the area."""
    ax1, ay1, ax2, ay2 = area
    x_major = abs(qx - px) >= abs(qy - py)
    start, end = (px, qx) if x_major else (py, qy)
    minor_start = py if x_major else px
    span = end - start
    slope = 0.0 if span == 0.0 else ((qy if x_major else qx) - minor_start) / span
    first, last = (ax1, ax2) if x_major else (ay1, ay2)
    minor_first, minor_last = (ay1, ay2) if x_major else (ax1, ax2)
    start_pixel, end_pixel = math.floor(start + 0.5), math.floor(end + 0.5)
    step = 2.0 if end_pixel >= start_pixel else -2.0
    low = max(min(start_pixel, end_pixel), first)
    high = min(max(start_pixel, end_pixel), last)
    out = []
    if low > high:
        return out
    near_edge = float(low if step > 0 else high)
    r = math.fmod(abs(near_edge - start_pixel), 2.0)
    m = near_edge + (0.0 if r == 0.0 else math.copysign(2.0 - r, step))
    while low <= m <= high:
        minor = minor_start + (m - start) * slope
        if minor_first - 0.5 <= minor < minor_last + 0.5:
            n = min(max(nearest(minor), minor_first), minor_last)
            out.append((int(m), n) if x_major else (n, int(m)))
        m += step
    return out


def ring_pixels(cx, cy, radius):
    out = set()
    for d in range(radius + 1):
        across = math.sqrt(radius * radius - d * d)
        if across < d:
            break
        e = int(math.floor(across + 0.5))
        for a, b in ((d, e), (e, d)):
            for sa in (1, -1):
                for sb in (1, -1):
                    out.add((cx + sa * a, cy + sb * b))
    return out
