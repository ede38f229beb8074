#!/usr/bin/env python3
"""Draws the home-screen icons of the page (page/icon-192.png, page/icon-512.png): a giant's footprint on
a warm sky over green ground, safe inside the circle that "maskable" launchers cut out. Run it again after
a change; the PNGs are committed."""
import math
import os
import struct
import zlib


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


SKY_TOP, SKY_LOW = (1.0, 0.60, 0.46), (1.0, 0.90, 0.71)
GROUND, SOLE, SHADE = (0.21, 0.76, 0.35), (1.0, 1.0, 1.0), (0.13, 0.14, 0.2)


def inside_foot(x, y):
    # Unit square coordinates, y down. A sole (two ellipses) and five toes.
    def ellipse(cx, cy, rx, ry):
        return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1
    if ellipse(0.5, 0.62, 0.17, 0.22) or ellipse(0.52, 0.44, 0.19, 0.16):
        return True
    toes = [(0.36, 0.25, 0.055), (0.45, 0.21, 0.05), (0.54, 0.205, 0.047), (0.625, 0.225, 0.043), (0.69, 0.27, 0.038)]
    return any((x - cx) ** 2 + (y - cy) ** 2 <= r * r for cx, cy, r in toes)


def colour(x, y):
    c = mix(SKY_TOP, SKY_LOW, y / 0.72) if y < 0.72 else GROUND
    if inside_foot(x, y):
        return SOLE
    if inside_foot(x - 0.02, y - 0.025):
        return mix(c, SHADE, 0.35)
    return c


def png(size):
    rows = []
    samples = ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75))
    for j in range(size):
        row = bytearray([0])
        for i in range(size):
            acc = [0.0, 0.0, 0.0]
            for sx, sy in samples:
                c = colour((i + sx) / size, (j + sy) / size)
                for k in range(3):
                    acc[k] += c[k] / len(samples)
            # Steps of 8 per channel: a palette of a few hundred colours at most, and a smaller file.
            row += bytes(min(255, (int(v * 255 + 0.5) >> 3 << 3) + 4) for v in acc)
        rows.append(bytes(row))
    colours = sorted({r[1 + 3 * i:4 + 3 * i] for r in rows for i in range(size)})
    palette = {c: i for i, c in enumerate(colours)} if len(colours) <= 256 else None
    if palette:
        rows = [bytes([0]) + bytes(palette[r[1 + 3 * i:4 + 3 * i]] for i in range(size)) for r in rows]

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 3 if palette else 2, 0, 0, 0)
    extra = chunk(b"PLTE", b"".join(colours)) if palette else b""
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) +
            chunk(b"IEND", b""))


here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "page")
for size in (192, 512):
    with open(os.path.join(here, f"icon-{size}.png"), "wb") as f:
        f.write(png(size))
