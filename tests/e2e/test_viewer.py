"""The viewer as a user sees it headless: the screen after a key script, compared as decoded
pixels between runs that must agree and runs that must not."""
import os

from e2e_support import main, require_pil, run, screen_of

PICTURE_ROWS = range(10, 441)  # the picture area of mode 12
LISTING_ROWS = range(56 * 8, 58 * 8)  # text rows 57 and 58: the header and the data line


def rows(image, picked):
    return [image.crop((0, y, 640, y + 1)).tobytes() for y in picked]


def home_after_the_last_structure_shows_the_first_again(c):
    three = os.path.join(c.examples, "three_structures.nec")
    first = screen_of(c, c.tolvane, "RIGHT ESC", three, "first")
    again = screen_of(c, c.tolvane, "RIGHT HOME HOME HOME ESC", three, "again")
    second = screen_of(c, c.tolvane, "RIGHT HOME ESC", three, "second")
    assert first.tobytes() == again.tobytes()
    assert rows(first, PICTURE_ROWS) != rows(second, PICTURE_ROWS)


def velmira_mirrors_the_picture_and_lists_the_decks_values(c):
    yagi = os.path.join(c.examples, "yagi3.nec")
    for keys in ("ESC", "+ + + ESC"):
        t = screen_of(c, c.tolvane, keys, yagi, "t")
        v = screen_of(c, c.velmira, keys, yagi, "v")
        assert rows(t, LISTING_ROWS) == rows(v, LISTING_ROWS), keys
        assert rows(t, PICTURE_ROWS) != rows(v, PICTURE_ROWS), keys


def keys_change_the_picture_and_unbound_keys_do_not(c):
    yagi = os.path.join(c.examples, "yagi3.nec")
    plain = screen_of(c, c.tolvane, "ESC", yagi, "plain")
    # F10 ends in the code of D and marks a wire for the distance; F6 ends in "@", which no key
    # row takes.
    for keys in ("END SPACE ENTER F6 ESC", "HOME ESC", "6 4 ESC", "0 ESC"):
        assert screen_of(c, c.tolvane, keys, yagi, "same").tobytes() == plain.tobytes(), keys
    for keys in ("UP ESC", "6 ESC", "b ESC", "+ ESC", "PGUP ESC"):
        assert screen_of(c, c.tolvane, keys, yagi, "other").tobytes() != plain.tobytes(), keys


def printer_setting_shows_in_the_panel(c):
    yagi = os.path.join(c.examples, "yagi3.nec")
    env = {k: v for k, v in os.environ.items() if k != "PRINTER"}
    unset = screen_of(c, c.tolvane, "ESC", yagi, "unset", env)
    epson = screen_of(c, c.tolvane, "ESC", yagi, "epson", {**env, "PRINTER": "epson"})
    laser = screen_of(c, c.tolvane, "ESC", yagi, "laser", {**env, "PRINTER": "laserjet"})
    row_48 = range(47 * 8, 48 * 8)
    assert unset.tobytes() == epson.tobytes()
    assert rows(unset, row_48) != rows(laser, row_48)


if __name__ == "__main__":
    require_pil()
    main([home_after_the_last_structure_shows_the_first_again,
          velmira_mirrors_the_picture_and_lists_the_decks_values,
          keys_change_the_picture_and_unbound_keys_do_not, printer_setting_shows_in_the_panel])
