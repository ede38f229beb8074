#!/usr/bin/env python3
"""Writes small TrueType fonts as seeds for fuzz_font_loader (the shipped font is too big for a seed):
a box "A", a triangle "B", "C" made of both, a space; with and without a kern table.

    python3 tests/fuzz/make_font_seeds.py
"""
import struct
from pathlib import Path

OUT = Path(__file__).resolve().parent / "corpus" / "fuzz_font_loader"


def simple(points):
    """One contour of on-curve points, coordinates as shorts."""
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    out = struct.pack(">hhhhh", 1, min(xs), min(ys), max(xs), max(ys)) + struct.pack(">HH", len(points) - 1, 0)
    out += bytes([1] * len(points))
    x = y = 0
    dx, dy = b"", b""
    for px, py in points:
        dx += struct.pack(">h", px - x)
        dy += struct.pack(">h", py - y)
        x, y = px, py
    return out + dx + dy


def composite(parts, box):
    """Parts placed by x offsets; box: the parts' outlines as placed, which the header must hold."""
    out = struct.pack(">hhhhh", -1, *box)
    for i, (glyph, dx) in enumerate(parts):
        flags = 0x1 | 0x2 | (0x20 if i + 1 < len(parts) else 0)
        out += struct.pack(">HHhh", flags, glyph, dx, 0)
    return out


def font(kern):
    glyphs = [b"", simple([(100, 0), (100, 700), (500, 700), (500, 0)]), simple([(0, 0), (300, 700), (600, 0)]),
              composite([(1, 0), (2, 500)], (100, 0, 1100, 700)), b""]
    glyf, loca = b"", []
    for g in glyphs:
        loca.append(len(glyf))
        glyf += g + b"\0" * (-len(g) % 4)
    loca.append(len(glyf))
    count = len(glyphs)
    codes = {ord("A"): 1, ord("B"): 2, ord("C"): 3, ord(" "): 4}
    # cmap format 4: one segment per character, then the closing 0xFFFF segment.
    ends = sorted(codes) + [0xFFFF]
    seg = len(ends)
    power = 1 << (seg.bit_length() - 1)
    sub = struct.pack(">HHHHHHH", 4, 0, 0, seg * 2, 2 * power, power.bit_length() - 1, 2 * (seg - power))
    sub += b"".join(struct.pack(">H", e) for e in ends) + b"\0\0"
    sub += b"".join(struct.pack(">H", e) for e in ends)
    sub += b"".join(struct.pack(">h", (codes[e] - e) if e in codes else 1) for e in ends)
    sub += b"\0\0" * seg
    sub = sub[:2] + struct.pack(">H", len(sub)) + sub[4:]
    tables = {
        b"cmap": struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub,
        b"glyf": glyf,
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x10000, 0, 0, 0x5F0F3CF5, 0, 1000, 0, 0, 0, 0, 1000, 1000, 0, 8, 2,
                             1, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x10000, 800, -200, 0, 1000, 0, 0, 1000, 1, 0, 0, 0, 0, 0, 0, 0,
                             count),
        b"hmtx": b"".join(struct.pack(">Hh", 600, 0) for _ in range(count)),
        b"loca": b"".join(struct.pack(">I", o) for o in loca),
        b"maxp": struct.pack(">IH", 0x5000, count),
    }
    if kern:
        tables[b"kern"] = struct.pack(">HHHHHHHHHHh", 0, 1, 0, 20, 1, 1, 6, 0, 0, 1, -80)[:18] + struct.pack(">HHh", 1, 2, -80)
    tags = sorted(tables)
    out = struct.pack(">IHHHH", 0x10000, len(tags), 0, 0, 0)
    offset = 12 + 16 * len(tags)
    body = b""
    for tag in tags:
        data = tables[tag]
        out += struct.pack(">4sIII", tag, 0, offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + body


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    (OUT / "boxes.ttf").write_bytes(font(kern=False))
    (OUT / "boxes_kerned.ttf").write_bytes(font(kern=True))
