#!/usr/bin/env python3
"""Draws Veltrane's application icon and writes it as one .ico file.

The picture: two crossed blades with golden hilts on a blue disc. It is drawn
from shapes, so this script is the icon's source; the build runs it. The file
holds nine images, 48, 32 and 16 pixels square, each in 16 colours, in 256
colours and in true colour, with a 1-bit transparency mask each.

Usage: make_icon.py OUTPUT.ico
"""

import math
import struct
import sys

SIZES = (48, 32, 16)
DEPTHS = (4, 8, 24)
SUPERSAMPLE = 4  # samples per pixel edge, for smooth edges

DISC_CENTRE = (0.5, 0.5)
DISC_RADIUS = 0.47
DISC_RIM = 0.04
DISC_INNER = (58, 128, 214)
DISC_OUTER = (20, 58, 130)
RIM = (12, 32, 80)
STEEL_LIGHT = (236, 240, 246)
STEEL_DARK = (150, 160, 176)
GOLD = (232, 184, 40)
GRIP = (110, 62, 28)

# The 16 colours every display of 16 colours has.
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def blade(px, py, start, tip):
    """The colour of a blade at (px, py), or None. The blade runs from its
    pommel at `start` to its `tip`; u runs along it, v across it."""
    ax, ay = start
    dx, dy = tip[0] - ax, tip[1] - ay
    length = math.hypot(dx, dy)
    dx, dy = dx / length, dy / length
    u = ((px - ax) * dx + (py - ay) * dy) / length
    v = ((px - ax) * -dy + (py - ay) * dx) / length
    if 0.30 <= u <= 0.98:
        # Straight edges, then a point over the last eighth.
        half_width = 0.055 if u < 0.86 else 0.055 * (0.98 - u) / 0.12
        if abs(v) <= half_width:
            return STEEL_LIGHT if v < 0 else STEEL_DARK
    if 0.25 <= u < 0.30 and abs(v) <= 0.15:
        return GOLD  # cross-guard
    if 0.09 <= u < 0.25 and abs(v) <= 0.03:
        return GRIP
    if math.hypot(u - 0.07, v) <= 0.045:
        return GOLD  # pommel
    return None


def sample(px, py):
    """The colour at a point of the unit square, or None where it is transparent."""
    colour = None
    r = math.hypot(px - DISC_CENTRE[0], py - DISC_CENTRE[1])
    if r <= DISC_RADIUS:
        if r > DISC_RADIUS - DISC_RIM:
            colour = RIM
        else:
            t = r / (DISC_RADIUS - DISC_RIM)
            colour = tuple(round(i + (o - i) * t) for i, o in zip(DISC_INNER, DISC_OUTER))
    # The blade from top left to bottom right lies beneath the other one.
    for start, tip in (((0.88, 0.88), (0.12, 0.12)), ((0.12, 0.88), (0.88, 0.12))):
        c = blade(px, py, start, tip)
        if c is not None:
            colour = c
    return colour


def render(size):
    """Rows of (r, g, b, opaque) pixels, top row first."""
    rows = []
    n = SUPERSAMPLE
    for y in range(size):
        row = []
        for x in range(size):
            covered = []
            for sy in range(n):
                for sx in range(n):
                    c = sample((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size)
                    if c is not None:
                        covered.append(c)
            opaque = len(covered) * 2 >= n * n
            if covered:
                rgb = tuple(round(sum(c[i] for c in covered) / len(covered)) for i in range(3))
            else:
                rgb = (0, 0, 0)
            row.append((rgb, opaque))
        rows.append(row)
    return rows


def nearest(palette, rgb):
    return min(range(len(palette)), key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], rgb)))


def palette_256(images):
    """The 256 most frequent colours of all images, each rounded to 5 bits a channel."""
    counts = {}
    for rows in images:
        for row in rows:
            for rgb, opaque in row:
                if opaque:
                    key = tuple((c >> 3) << 3 | (c >> 5) for c in rgb)
                    counts[key] = counts.get(key, 0) + 1
    palette = sorted(counts, key=lambda c: (-counts[c], c))[:255]
    palette.insert(0, (0, 0, 0))  # index 0 fills the transparent pixels
    palette += [(0, 0, 0)] * (256 - len(palette))
    return palette


def padded(data):
    return data + b"\0" * (-len(data) % 4)


def icon_image(rows, depth, palette):
    """One image as the .ico holds it: header, palette, colour rows, mask rows (bottom row first)."""
    size = len(rows)
    colour_rows = []
    mask_rows = []
    for row in reversed(rows):
        if depth == 24:
            data = b"".join(bytes((b, g, r)) if opaque else b"\0\0\0" for (r, g, b), opaque in row)
        else:
            indices = [nearest(palette, rgb) if opaque else 0 for rgb, opaque in row]
            if depth == 8:
                data = bytes(indices)
            else:
                data = bytes(indices[i] << 4 | indices[i + 1] for i in range(0, size, 2))
        colour_rows.append(padded(data))
        mask = bytearray((size + 7) // 8)
        for x, (_, opaque) in enumerate(row):
            if not opaque:
                mask[x // 8] |= 0x80 >> (x % 8)
        mask_rows.append(padded(bytes(mask)))
    colours = b"".join(colour_rows)
    masks = b"".join(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, depth, 0, len(colours) + len(masks), 0, 0, 0, 0)
    table = b"" if depth == 24 else b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return header + table + colours + masks


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUTPUT.ico")
    rendered = {size: render(size) for size in SIZES}
    palette8 = palette_256(rendered.values())
    images = []
    for size in SIZES:
        for depth in DEPTHS:
            palette = VGA16 if depth == 4 else palette8 if depth == 8 else None
            images.append((size, depth, icon_image(rendered[size], depth, palette)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, depth, data in images:
        colour_count = 16 if depth == 4 else 0  # 0 also stands for 256
        out += struct.pack("<BBBBHHII", size, size, colour_count, 0, 1, depth, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, _, data in images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
