"""J's marks as a user meets them, headless, on examples/faults.nec: the first press rings every
finding's place in light red at once, in both programs; the places are worked out here from the
wire listing and the check's listing (the middle of a single wire's segment, the middle of the
closest points of a pair's two segments, by a closest-point method of this test's own), not
taken from the picture. The rings stay while J steps on, go with + (the picture is then the one
+ alone gives, pixel for pixel), and are drawn into the batch's pictures under --check, whose
page lists the findings under each picture."""
import math
import os

from e2e_support import main, require_pil, run
from screen_text import Screen
from test_annotations import View

RING = 12
RADIUS = 5


def table_of(c, program_args):
    r = run(c.tolvane, ["--wires", *program_args])
    assert r.status == 0, r
    wires = {}
    for number, row in enumerate(r.out.splitlines()[2:], start=1):
        cells = row.split("\t")
        wires[number] = (int(cells[1]), *(float(v) for v in cells[2:8]))
    return wires


def findings_of(c, deck):
    r = run(c.tolvane, ["--check", deck])
    out = []
    for row in r.out.splitlines()[2:]:
        cells = row.split("\t")
        if cells[2] == "-":
            continue  # a card's finding has no place
        number = lambda v: 0 if v == "-" else int(v)  # noqa: E731
        out.append((cells[1], number(cells[2]), number(cells[3]), number(cells[5]),
                    number(cells[6])))
    return out


def piece(wire, seg):
    segs, x1, y1, z1, x2, y2, z2 = wire
    segs = max(segs, 1)
    if not 1 <= seg <= segs:
        return (x1, y1, z1), (x2, y2, z2)
    at = lambda k: tuple(a + (b - a) * k / segs for a, b in ((x1, x2), (y1, y2), (z1, z2)))  # noqa: E731
    return at(seg - 1), at(seg)


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def closest(p1, q1, p2, q2):
    """The closest points of two pieces: the clamped parameters of both lines, the second fixed
    from the first and the first again from the second."""
    d1, d2, r = sub(q1, p1), sub(q2, p2), sub(p1, p2)
    a, e, f = dot(d1, d1), dot(d2, d2), dot(d2, r)
    clamp = lambda v: min(max(v, 0.0), 1.0)  # noqa: E731
    if a == 0 and e == 0:
        s = t = 0.0
    elif a == 0:
        s, t = 0.0, clamp(f / e)
    else:
        cc = dot(d1, r)
        if e == 0:
            s, t = clamp(-cc / a), 0.0
        else:
            b = dot(d1, d2)
            denominator = a * e - b * b
            s = clamp((b * f - cc * e) / denominator) if denominator != 0 else 0.0
            t = (b * s + f) / e
            if t < 0:
                s, t = clamp(-cc / a), 0.0
            elif t > 1:
                s, t = clamp((b - cc) / a), 1.0
    point = lambda p, d, k: tuple(x + k * y for x, y in zip(p, d))  # noqa: E731
    return point(p1, d1, s), point(p2, d2, t)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def closest_middle(p1, q1, p2, q2):
    """The middle of where two pieces come closest; for pieces side by side (parallel, an
    overlap) the middle of the stretch of the first that is nearest the second, found by
    stepping along it in thousandths."""
    d1, d2 = sub(q1, p1), sub(q2, p2)
    if dot(cross(d1, d2), cross(d1, d2)) > 1e-12 * dot(d1, d1) * dot(d2, d2):
        p, q = closest(p1, q1, p2, q2)
        return tuple((x + y) / 2 for x, y in zip(p, q))
    samples = []
    for k in range(1001):
        point = tuple(a + (b - a) * k / 1000 for a, b in zip(p1, q1))
        near, _ = closest(p2, q2, point, point)
        samples.append((math.dist(point, near), point, near))
    least = min(d for d, _, _ in samples)
    nearest = [(a, b) for d, a, b in samples if d <= least + 1e-9]
    return tuple(sum((a[i] + b[i]) / 2 for a, b in nearest) / len(nearest) for i in range(3))


def places(c, deck):
    wires = table_of(c, [deck])
    out = []
    for _kind, wire, seg, other, other_seg in findings_of(c, deck):
        a, b = piece(wires[wire], seg)
        if other == 0:
            out.append(tuple((x + y) / 2 for x, y in zip(a, b)))
            continue
        out.append(closest_middle(a, b, *piece(wires[other], other_seg)))
    return wires, out


def first_extent(wires):
    """The squared radius of the first view: each wire's first end, or its second where the
    first is the origin."""
    best = 0.0
    for _segs, x1, y1, z1, x2, y2, z2 in wires.values():
        end = (x1, y1, z1) if (x1, y1, z1) != (0.0, 0.0, 0.0) else (x2, y2, z2)
        best = max(best, sum(v * v for v in end))
    return best


def shot(c, program, keys, deck, name, options=()):
    path = os.path.join(c.scratch, name + ".png")
    r = run(program, [*options, "--keys", keys, "--screenshot", path, deck])
    assert r.status == 0, r
    return Screen(path)


def ring_at(screen, x, y, reach=0):
    """A ring centred on (x, y), or within `reach` pixels of it."""
    return any(all(screen.at(x + cx + dx, y + cy + dy) == RING
                   for dx, dy in ((RADIUS, 0), (-RADIUS, 0), (0, RADIUS), (0, -RADIUS)))
               for cx in range(-reach, reach + 1) for cy in range(-reach, reach + 1))


def test_each_finding_is_ringed_at_its_place(c):
    deck = os.path.join(c.examples, "faults.nec")
    wires, found = places(c, deck)
    assert found, "the faults deck has findings with a place"
    for program, mirror in (("tolvane", False), ("velmira", True)):
        plain = shot(c, getattr(c, program), "ESC", deck, program + "-plain")
        marked = shot(c, getattr(c, program), "J ESC", deck, program + "-j")
        stepped = shot(c, getattr(c, program), "J J J ESC", deck, program + "-jjj")
        view = View(first_extent(wires), mirror=mirror)
        for place in found:
            px, py = view.pixel(*view.plane(*place))
            x, y = math.floor(px + 0.5), math.floor(py + 0.5)
            if not (10 + RADIUS < x < 530 - RADIUS and 10 + RADIUS < y < 440 - RADIUS):
                continue  # a ring the picture's edge cuts
            # Within a pixel: the stretch of an overlap is found in steps here.
            assert ring_at(marked, x, y, 1), (program, place, x, y)
            assert ring_at(stepped, x, y, 1), (program, place, x, y)
            assert not ring_at(plain, x, y, 1), (program, place, x, y)
        # + ends the marks with the row: the picture + alone gives.
        after = shot(c, getattr(c, program), "J +  ESC", deck, program + "-j-plus")
        alone = shot(c, getattr(c, program), "+ ESC", deck, program + "-plus")
        assert after.same_as(alone), program


def test_a_new_structure_ends_the_marks(c):
    deck = os.path.join(c.examples, "three_structures.nec")
    after = shot(c, c.tolvane, "J HOME ESC", deck, "three-j-home")
    alone = shot(c, c.tolvane, "HOME ESC", deck, "three-home")
    assert after.same_as(alone)


def test_batch_check_marks_every_picture_and_lists_its_findings(c):
    out = os.path.join(c.scratch, "checked")
    deck = os.path.join(c.examples, "faults.nec")
    r = run(c.tolvane, ["--batch", out, "--check", deck])
    assert r.status == 0, r
    marked = Screen(os.path.join(out, "faults-1.png"))
    wires, found = places(c, deck)
    view = View(first_extent(wires))
    for place in found:
        px, py = view.pixel(*view.plane(*place))
        if not (10 + RADIUS < px < 530 - RADIUS and 10 + RADIUS < py < 440 - RADIUS):
            continue
        assert ring_at(marked, math.floor(px + 0.5), math.floor(py + 0.5), 1), place
    with open(os.path.join(out, "index.html")) as f:
        page = f.read()
    # The page lists them under the picture as --check lists them, a row each.
    listing = run(c.tolvane, ["--check", deck]).out.splitlines()[2:]
    assert page.count("<tr>") == len(listing) + 1, page
    assert "<td>crossing</td>" in page, page
    # Without --check the pictures are the plain ones and nothing is listed.
    plain_out = os.path.join(c.scratch, "plain")
    assert run(c.tolvane, ["--batch", plain_out, deck]).status == 0
    with open(os.path.join(plain_out, "index.html")) as f:
        assert 'class="findings"' not in f.read()
    assert Screen(os.path.join(plain_out, "faults-1.png")).same_as(
        shot(c, c.tolvane, "ESC", deck, "faults-plain"))


if __name__ == "__main__":
    require_pil()
    main([test_each_finding_is_ringed_at_its_place, test_a_new_structure_ends_the_marks,
          test_batch_check_marks_every_picture_and_lists_its_findings])
