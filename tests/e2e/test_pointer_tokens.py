"""The mouse's tokens of a key script, run headless through the programs: each gives the screen of
the keys that do the same, in both programs; a malformed one is a usage error."""
import os

from e2e_support import main, require_pil, run, screen_of

# Each pair must leave the same screen, in both programs.
SAME = [
    # A notch away zooms in (PGDN), toward out (PGUP).
    ("WHEEL(1) ESC", "PGDN ESC"),
    ("WHEEL(-3) ESC", "PGUP PGUP PGUP ESC"),
    ("WHEEL(-1,600,200) ESC", "PGUP ESC"),  # over the side panel: about the keys' place
    ("DRAG(10,0) DRAG(-10,0) ESC", "ESC"),
    ("DRAG(-10,0) DRAG(0,-20) ESC", "RIGHT UP UP ESC"),
    ("RDRAG(30,-12) RDRAG(-30,12) ESC", "ESC"),
    ("RDRAG(30,-12) 0 ESC", "ESC"),
    ("+ CLICK(600,200) ESC", "+ ESC"),  # on the side panel: nothing
    ("drag(-10,0) Wheel(-1) ESC", "RIGHT PGUP ESC"),  # names in any case
    # While a wire number is typed the pointer does nothing.
    ("n 2 WHEEL(4) CLICK(300,288) ENTER ESC", "n 2 ENTER ESC"),
]
# After DRAG(-20,0) WHEEL(-1) the director of yagi3.nec (wire 3) passes through (300,288) in
# tolvane's picture and, mirrored in X, through (300,119) in velmira's.
DIRECTOR = {"tolvane": (300, 288), "velmira": (300, 119)}


def mouse_tokens_give_the_screen_of_their_keys(c):
    yagi = os.path.join(c.examples, "yagi3.nec")
    plain = screen_of(c, c.tolvane, "ESC", yagi, "plain").tobytes()
    for program in (c.tolvane, c.velmira):
        for mouse, keys in SAME:
            by_mouse = screen_of(c, program, mouse, yagi, "mouse").tobytes()
            by_keys = screen_of(c, program, keys, yagi, "keys").tobytes()
            assert by_mouse == by_keys, f"{os.path.basename(program)}: {mouse} / {keys}"
        x, y = DIRECTOR[os.path.basename(program)]
        clicked = screen_of(c, program, f"DRAG(-20,0) WHEEL(-1) CLICK({x},{y}) ESC", yagi, "click")
        selected = screen_of(c, program, "RIGHT RIGHT PGUP + + ESC", yagi, "selected")
        assert clicked.tobytes() == selected.tobytes(), os.path.basename(program)
    # And the mouse did something.
    assert screen_of(c, c.tolvane, "WHEEL(1) ESC", yagi, "moved").tobytes() != plain


def a_key_script_file_takes_them_too(c):
    yagi = os.path.join(c.examples, "yagi3.nec")
    script = os.path.join(c.scratch, "mouse.keys")
    with open(script, "w") as f:
        f.write("DRAG(-20,0)\nWHEEL(-1)\n\tCLICK(300,288)\nESC\n")
    shot = os.path.join(c.scratch, "from-file.png")
    r = run(c.tolvane, ["--keys-file", script, "--screenshot", shot, yagi])
    assert r.status == 0, r
    from PIL import Image
    with Image.open(shot) as image:
        by_file = image.convert("RGB").tobytes()
    assert by_file == screen_of(c, c.tolvane, "RIGHT RIGHT PGUP + + ESC", yagi, "k").tobytes()


def a_malformed_token_is_a_usage_error(c):
    yagi = os.path.join(c.examples, "yagi3.nec")
    for token, form in (("DRAG(1)", "DRAG(dx,dy)"), ("WHEEL(1,2)", "WHEEL(n) or WHEEL(n,x,y)"),
                        ("CLICK(1.5,2)", "CLICK(x,y)"), ("RDRAG(40000,0)", "RDRAG(dx,dy)")):
        r = run(c.tolvane, ["--keys", f"UP {token} ESC", yagi])
        assert r.status == 2, (token, r)
        assert r.out == "", (token, r)
        assert r.err.startswith(f'tolvane: bad pointer action "{token}" in the key script: '
                                f"write {form} with whole numbers from -32768 to 32767\n"), r


if __name__ == "__main__":
    require_pil()
    main([mouse_tokens_give_the_screen_of_their_keys, a_key_script_file_takes_them_too,
          a_malformed_token_is_a_usage_error])
