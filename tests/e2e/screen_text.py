"""Reading a screenshot as the program's screen: its colour numbers (the PNG is indexed by the 16
screen colours), and text in the program's own 8 x 8 font, taken from the art in its source rather
than from the program, so that what is read does not depend on the code under test."""
import os
import re

FONT_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src",
                           "console", "font8x8.cpp")
TEXT_COLOUR = 15
TEXT_BACKGROUND = 0


def font():
    """{character: eight rows of eight booleans, top first}"""
    with open(FONT_SOURCE) as f:
        source = f.read()
    glyphs = {}
    for code, art in re.findall(r'//[^\n]*\((\d+)\)\s*\n\s*\{\{((?:\s*"[.X]{8}",?){8})\s*\}\}',
                                source):
        rows = re.findall(r'"([.X]{8})"', art)
        glyphs[chr(int(code))] = [[c == "X" for c in row] for row in rows]
    assert len(glyphs) == 95, len(glyphs)
    return glyphs


class Screen:
    """The colour numbers of a screenshot, 640 across."""

    def __init__(self, path):
        from PIL import Image  # python3-pil, installed with the test packages
        with Image.open(path) as image:
            assert image.mode == "P", image.mode
            self.width, self.height = image.size
            self.pixels = list(image.getdata())

    def at(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.pixels[y * self.width + x]
        return None

    def same_as(self, other):
        return self.pixels == other.pixels

    def text_row(self, row, glyphs):
        """The text in a row (from 1) of the overlay: '?' for a cell that holds no glyph."""
        text = ""
        for column in range(80):
            seen = [[self.at(column * 8 + b, (row - 1) * 8 + r) == TEXT_COLOUR for b in range(8)]
                    for r in range(8)]
            found = [c for c, g in glyphs.items() if g == seen]
            text += found[0] if found else "?"
        return text.rstrip()

    def count(self, colour, box=None):
        x1, y1, x2, y2 = box or (0, 0, self.width - 1, self.height - 1)
        return sum(1 for y in range(y1, y2 + 1) for x in range(x1, x2 + 1)
                   if self.pixels[y * self.width + x] == colour)

    def blobs(self, colour):
        """The groups of touching pixels of a colour (8-neighbours), each a list of (x, y)."""
        left = {(i % self.width, i // self.width) for i, p in enumerate(self.pixels)
                if p == colour}
        groups = []
        while left:
            stack = [left.pop()]
            group = []
            while stack:
                x, y = stack.pop()
                group.append((x, y))
                for dx in (-1, 0, 1):
                    for dy in (-1, 0, 1):
                        n = (x + dx, y + dy)
                        if n in left:
                            left.remove(n)
                            stack.append(n)
            groups.append(group)
        return groups
