#!/usr/bin/env python3
"""Draws Veltrane's application icon and writes it as one .ico file, and the
web page's icons as PNG files.

The picture: two crossed blades with golden hilts on a blue disc. It is drawn
from shapes, so this script is the icon's source; the build runs it. The .ico
holds nine images, 48, 32 and 16 pixels square, each in 16 colours, in 256
colours and in true colour, with a 1-bit transparency mask each. A PNG is one
image with smooth, partly transparent edges; a maskable one (for the home
screens that cut an icon to their own shape) has the picture shrunk into the
circle every such shape keeps and the square around it filled.

Usage: make_icon.py [OUTPUT.ico] [--png SIZE OUTPUT.png]... [--maskable SIZE OUTPUT.png]...
"""

import argparse
import math
import struct
import zlib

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


def render_rgba(size, maskable=False):
    """Rows of (r, g, b, a) pixels, top row first, for a PNG. A pixel whose
    corners and centre fall on one shape (the disc's gradient changes by a
    fraction of a step across a pixel this large) takes its centre's colour;
    only the pixels on an edge are supersampled, which keeps 512 pixels quick."""
    if maskable:
        # The picture's farthest point (a blade's tip) is 0.52 from the centre;
        # 0.40 is the radius of the circle every mask shape keeps.
        scale = 0.52 / 0.40

        def at(px, py):
            c = sample(0.5 + (px - 0.5) * scale, 0.5 + (py - 0.5) * scale)
            return RIM if c is None else c
    else:
        at = sample
    corners = [[at(x / size, y / size) for x in range(size + 1)] for y in range(size + 1)]
    n = SUPERSAMPLE
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            centre = at((x + 0.5) / size, (y + 0.5) / size)
            around = (corners[y][x], corners[y][x + 1], corners[y + 1][x], corners[y + 1][x + 1])
            if all(c is None for c in around) and centre is None:
                row.append((0, 0, 0, 0))
                continue
            if centre is not None and all(c is not None and max(abs(a - b) for a, b in zip(c, centre)) <= 2 for c in around):
                row.append(centre + (255,))
                continue
            covered = []
            for sy in range(n):
                for sx in range(n):
                    c = at((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size)
                    if c is not None:
                        covered.append(c)
            if covered:
                rgb = tuple(round(sum(c[i] for c in covered) / len(covered)) for i in range(3))
                row.append(rgb + (round(255 * len(covered) / (n * n)),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(rows):
    """The PNG file of rows of (r, g, b, a): 8-bit indexed colour, the alpha in
    the palette (tRNS). The picture has a few hundred colours, nearly all of them
    steps of the disc's gradient: the 256 most frequent are kept and each rarer
    one (a blend on an edge) takes its nearest, which halves the file against
    true colour. Rows go unfiltered: the difference of two palette indices says
    nothing, and deflate packs the indices smaller as they are."""
    size = len(rows)
    counts = {}
    for row in rows:
        for pixel in row:
            counts[pixel] = counts.get(pixel, 0) + 1
    palette = sorted(counts, key=lambda c: (-counts[c], c))[:256]
    index = {colour: i for i, colour in enumerate(palette)}
    for colour in counts:
        if colour not in index:
            index[colour] = nearest(palette, colour)
    scanlines = b"".join(b"\0" + bytes(index[pixel] for pixel in row) for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0)  # 8 bits, indexed, no interlace
    plte = b"".join(bytes(colour[:3]) for colour in palette)
    trns = bytes(colour[3] for colour in palette)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"PLTE", plte) + png_chunk(b"tRNS", trns)
            + png_chunk(b"IDAT", zlib.compress(scanlines, 9)) + png_chunk(b"IEND", b""))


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


def write_ico(path):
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
    with open(path, "wb") as f:
        f.write(out)


def main():
    parser = argparse.ArgumentParser(description="Draws Veltrane's icon: the program's .ico and the web page's PNGs.")
    parser.add_argument("ico", nargs="?", metavar="OUTPUT.ico")
    parser.add_argument("--png", nargs=2, action="append", default=[], metavar=("SIZE", "OUTPUT.png"))
    parser.add_argument("--maskable", nargs=2, action="append", default=[], metavar=("SIZE", "OUTPUT.png"))
    args = parser.parse_args()
    if not (args.ico or args.png or args.maskable):
        parser.error("nothing to write")
    if args.ico:
        write_ico(args.ico)
    for maskable, images in ((False, args.png), (True, args.maskable)):
        for size, path in images:
            if not size.isdigit() or not 16 <= int(size) <= 1024:
                parser.error(f"{size}: a PNG is 16 to 1024 pixels square")
            with open(path, "wb") as f:
                f.write(png(render_rgba(int(size), maskable)))


if __name__ == "__main__":
    main()
