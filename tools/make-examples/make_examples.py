#!/usr/bin/env python3
"""Makes the example models of data/examples as binary STL files.

    make_examples.py [OUTDIR]      (OUTDIR defaults to data/examples of this source tree)

Every solid is a flat region, triangulated in its own plane and pushed straight out of it:
the region's triangles make the top, the same triangles turned over make the bottom, and
every edge of the region's outline gets one side wall. Since the walls follow the outline
edges one to one, each edge of the result belongs to exactly two triangles that run it in
opposite directions, so each solid is closed and faces outwards. Every file is checked for
that before it is written, and written to a temporary file that replaces the old one only
when complete.
"""

import math
import os
import struct
import sys
import tempfile

# ---- Plane geometry -----------------------------------------------------------------------


def signed_area(polygon):
    return 0.5 * sum(a[0] * b[1] - b[0] * a[1]
                     for a, b in zip(polygon, polygon[1:] + polygon[:1]))


def cross2(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def inside_triangle(p, a, b, c):
    return cross2(a, b, p) >= 0 and cross2(b, c, p) >= 0 and cross2(c, a, p) >= 0


def triangulate(polygon):
    """Ear clipping of a simple counter-clockwise polygon; returns counter-clockwise triangles.

    A simple polygon with more than three corners always has an ear (a convex corner whose
    triangle holds no other corner), and cutting it off leaves a simple polygon, so the loop
    ends with the whole polygon covered.
    """
    if signed_area(polygon) <= 0:
        raise ValueError("polygon is not counter-clockwise")
    rest = list(polygon)
    triangles = []
    while len(rest) > 3:
        for i in range(len(rest)):
            a, b, c = rest[i - 1], rest[i], rest[(i + 1) % len(rest)]
            if cross2(a, b, c) <= 0:
                continue
            others = [p for p in rest if p not in (a, b, c)]
            if any(inside_triangle(p, a, b, c) for p in others):
                continue
            triangles.append((a, b, c))
            del rest[i]
            break
        else:
            raise ValueError("polygon is not simple")
    triangles.append(tuple(rest))
    return triangles


def intersect(p1, p2, q1, q2):
    """The crossing point of the line through p1, p2 with the line through q1, q2."""
    d1 = (p2[0] - p1[0], p2[1] - p1[1])
    d2 = (q2[0] - q1[0], q2[1] - q1[1])
    den = d1[0] * d2[1] - d1[1] * d2[0]
    t = ((q1[0] - p1[0]) * d2[1] - (q1[1] - p1[1]) * d2[0]) / den
    return (p1[0] + t * d1[0], p1[1] + t * d1[1])


# ---- Solids -------------------------------------------------------------------------------


def key(point):
    """Points that are meant to be one are made one: coordinates rounded to 1/100000 mm."""
    return tuple(round(c, 5) + 0.0 for c in point)


class Frame:
    """A plane in space: origin, the in-plane axes u and v, and the normal n = u x v."""

    def __init__(self, origin, u, v):
        self.origin, self.u, self.v = origin, u, v
        self.n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])

    def point(self, p, height):
        return key(tuple(o + p[0] * a + p[1] * b + height * c
                         for o, a, b, c in zip(self.origin, self.u, self.v, self.n)))


FLAT = Frame((0, 0, 0), (1, 0, 0), (0, 1, 0))


def extrude(region, low, high, frame=FLAT):
    """The solid swept by the counter-clockwise triangles `region` from height low to high
    along the frame's normal."""
    region = [tuple(key(p) for p in t) for t in region]
    edges = set()
    for a, b, c in region:
        edges.update(((a, b), (b, c), (c, a)))
    outline = [(a, b) for a, b in edges if (b, a) not in edges]
    triangles = []
    for a, b, c in region:
        triangles.append((frame.point(a, high), frame.point(b, high), frame.point(c, high)))
        triangles.append((frame.point(a, low), frame.point(c, low), frame.point(b, low)))
    for a, b in outline:
        # The region lies left of a -> b, so the wall a0 b0 b1 a1 faces away from it.
        a0, b0, b1, a1 = (frame.point(a, low), frame.point(b, low), frame.point(b, high),
                          frame.point(a, high))
        triangles.append((a0, b0, b1))
        triangles.append((a0, b1, a1))
    return triangles


def prism(polygon, low, high, frame=FLAT):
    if signed_area(polygon) < 0:
        polygon = polygon[::-1]
    return extrude(triangulate(polygon), low, high, frame)


def box(x0, y0, x1, y1, z0, z1):
    return prism([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], z0, z1)


# ---- Checks and writing -------------------------------------------------------------------


def check(triangles, name):
    """Raises unless every edge is run exactly once in each direction and the solid encloses
    a positive volume: closed, consistently oriented, facing outwards."""
    runs = {}
    for t in triangles:
        if len({t[0], t[1], t[2]}) < 3:
            raise ValueError(f"{name}: degenerate triangle {t}")
        for a, b in ((t[0], t[1]), (t[1], t[2]), (t[2], t[0])):
            runs[(a, b)] = runs.get((a, b), 0) + 1
    for (a, b), count in runs.items():
        if count != 1 or runs.get((b, a)) != 1:
            raise ValueError(f"{name}: edge {a} - {b} is not shared by exactly two faces")
    volume = sum(a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                 a[2] * (b[0] * c[1] - b[1] * c[0]) for a, b, c in triangles) / 6
    if volume <= 0:
        raise ValueError(f"{name}: faces point inwards (volume {volume:.3f})")
    return volume


def normal(a, b, c):
    u = [b[i] - a[i] for i in range(3)]
    v = [c[i] - a[i] for i in range(3)]
    n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    length = math.sqrt(sum(x * x for x in n))
    return tuple(x / length for x in n)


def write_stl(path, title, solids):
    """Writes the solids into one binary STL file, each checked first."""
    triangles = []
    for i, solid in enumerate(solids):
        check(solid, f"{path}, part {i + 1}")
        triangles.extend(solid)
    data = bytearray(title.encode("ascii")[:80].ljust(80, b" "))
    data += struct.pack("<I", len(triangles))
    for t in triangles:
        data += struct.pack("<12fH", *normal(*t), *t[0], *t[1], *t[2], 0)
    folder = os.path.dirname(path)
    os.makedirs(folder, exist_ok=True)
    handle, temp = tempfile.mkstemp(dir=folder, prefix=".make_examples_")
    try:
        with os.fdopen(handle, "wb") as out:
            out.write(data)
        umask = os.umask(0)
        os.umask(umask)
        os.chmod(temp, 0o666 & ~umask)
        os.replace(temp, path)
    except BaseException:
        os.unlink(temp)
        raise
    print(f"{path}: {len(triangles)} triangles in {len(solids)} closed parts")


# ---- Calibration cube ---------------------------------------------------------------------

CUBE = 20.0
LETTER_HEIGHT = 0.6  # how far the letters stand out of the faces
LETTER_ROOT = 0.2    # how deep they reach into the cube, so that the solids overlap


def letter_x(w, h, s):
    """An X of width w and height h whose bars are s wide at top and bottom."""
    a_left, a_right = ((-w, -h), (w - s, h)), ((-w + s, -h), (w, h))
    b_left, b_right = ((w - s, -h), (-w, h)), ((w, -h), (-w + s, h))
    return [(-w, -h), (-w + s, -h), intersect(*a_right, *b_left), (w - s, -h), (w, -h),
            intersect(*a_right, *b_right), (w, h), (w - s, h), intersect(*a_left, *b_right),
            (-w + s, h), (-w, h), intersect(*a_left, *b_left)]


def letter_y(w, h, s):
    """A Y of width w and height h: a stem s wide and two arms s wide at the top."""
    t = s / 2
    fork = -0.15 * h  # where the arms leave the stem
    right_outer = ((t, fork), (w, h))
    right_inner = ((w - s, h), (w - s - (w - t), h - (h - fork)))
    notch = intersect(*right_inner, (0, 0), (0, 1))
    return [(-t, -h), (t, -h), (t, fork), (w, h), (w - s, h), notch, (-w + s, h), (-w, h),
            (-t, fork)]


def letter_z(w, h, s):
    """A Z of width w and height h with bars s thick."""
    d = 1.6 * s  # how far the diagonal's ends reach along the bars
    return [(-w, -h), (w, -h), (w, -h + s), (-w + d, -h + s), (w, h - s), (w, h), (-w, h),
            (-w, h - s), (w - d, h - s), (-w, -h + s)]


def calibration_cube():
    half = CUBE / 2
    solids = [box(-half, -half, half, half, 0, CUBE)]
    w, h, s = 4.5, 6.0, 2.4
    # Each face's frame has its u axis to the right and v axis up as seen from outside, so
    # that the letter reads the right way round; the top's v axis points to the back.
    front = Frame((0, -half, half), (1, 0, 0), (0, 0, 1))
    right = Frame((half, 0, half), (0, 1, 0), (0, 0, 1))
    top = Frame((0, 0, CUBE), (1, 0, 0), (0, 1, 0))
    for letter, frame in ((letter_x(w, h, s), front), (letter_y(w, h, s), right),
                          (letter_z(w, h, s), top)):
        solids.append(prism(letter, -LETTER_ROOT, LETTER_HEIGHT, frame))
    return solids


# ---- Two-colour plate ---------------------------------------------------------------------

PLATE = 40.0
PLATE_HEIGHT = 4.0
CELL = 10.0
HOLE_RADIUS = 3.5
SEGMENTS = 32  # a multiple of 8, so that the cell corners are among the rim points


def unit_directions():
    """The directions of the rim points, and where each ray leaves the unit square.

    Computed once, with exactly mirrored values, so that two neighbouring cells put the
    points of their shared side at the same place and the plate has no cracks."""
    rays = []
    for k in range(SEGMENTS):
        angle = 2 * math.pi * k / SEGMENTS
        c, s = math.cos(angle), math.sin(angle)
        c, s = (0.0 if abs(c) < 1e-12 else c), (0.0 if abs(s) < 1e-12 else s)
        m = max(abs(c), abs(s))
        rays.append(((c, s), (c / m, s / m)))
    return rays


def has_hole(i, j):
    return (i + j) % 2 == 0


def plate_cells():
    first = -PLATE / 2 + CELL / 2
    count = int(PLATE / CELL)
    for i in range(count):
        for j in range(count):
            yield i, j, (first + i * CELL, first + j * CELL)


def base_plate():
    region = []
    rays = unit_directions()
    for i, j, (cx, cy) in plate_cells():
        rim = [(cx + CELL / 2 * q[0], cy + CELL / 2 * q[1]) for _, q in rays]
        if has_hole(i, j):
            circle = [(cx + HOLE_RADIUS * d[0], cy + HOLE_RADIUS * d[1]) for d, _ in rays]
            for k in range(SEGMENTS):
                n = (k + 1) % SEGMENTS
                region.append((circle[k], rim[k], rim[n]))
                region.append((circle[k], rim[n], circle[n]))
        else:
            for k in range(SEGMENTS):
                region.append(((cx, cy), rim[k], rim[(k + 1) % SEGMENTS]))
    return [extrude(region, 0, PLATE_HEIGHT)]


def inlay():
    rays = unit_directions()
    solids = []
    for i, j, (cx, cy) in plate_cells():
        if has_hole(i, j):
            circle = [(cx + HOLE_RADIUS * d[0], cy + HOLE_RADIUS * d[1]) for d, _ in rays]
            solids.append(prism(circle, 0, PLATE_HEIGHT))
    return solids


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "examples")
    out = os.path.normpath(out)
    write_stl(os.path.join(out, "Calibration Cube.stl"), "Ulmasquire example: calibration cube",
              calibration_cube())
    colours = os.path.join(out, "Two Colours")
    write_stl(os.path.join(colours, "Base.stl"), "Ulmasquire example: two-colour base",
              base_plate())
    write_stl(os.path.join(colours, "Inlay.stl"), "Ulmasquire example: two-colour inlay",
              inlay())


if __name__ == "__main__":
    try:
        main()
    except (OSError, ValueError) as error:
        sys.exit(f"make_examples.py: {error}")
