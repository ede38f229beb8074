"""A TrueType font cut down to the characters the user interface draws (printable ASCII and the Latin-1
supplement, as engine/ui/font.cpp bakes them), for the page's download. Glyph numbers stay as they are,
so cmap, hmtx and kern keep working unchanged: glyphs outside the set (and not parts of a composite glyph
inside it) become empty, and the tables a rasteriser does not read (hinting, names, OpenType layout) go.
"""
import struct

KEPT_CHARACTERS = list(range(32, 127)) + list(range(160, 256))
KEPT_TABLES = (b"OS/2", b"cmap", b"glyf", b"head", b"hhea", b"hmtx", b"kern", b"loca", b"maxp", b"post")


def _tables(data):
    count = struct.unpack(">H", data[4:6])[0]
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag] = data[offset:offset + length]
    return tables


def _cmap_glyphs(cmap, characters):
    """Glyph numbers of `characters` from a format 4 subtable (Unicode BMP)."""
    count = struct.unpack(">H", cmap[2:4])[0]
    for i in range(count):
        platform, encoding, offset = struct.unpack(">HHI", cmap[4 + 8 * i:12 + 8 * i])
        if (platform, encoding) not in ((3, 1), (0, 3), (0, 4)) or struct.unpack(">H", cmap[offset:offset + 2])[0] != 4:
            continue
        t = cmap[offset:]
        segments = struct.unpack(">H", t[6:8])[0] // 2
        ends = struct.unpack(f">{segments}H", t[14:14 + 2 * segments])
        base = 16 + 2 * segments
        starts = struct.unpack(f">{segments}H", t[base:base + 2 * segments])
        deltas = struct.unpack(f">{segments}h", t[base + 2 * segments:base + 4 * segments])
        range_at = base + 4 * segments
        ranges = struct.unpack(f">{segments}H", t[range_at:range_at + 2 * segments])
        glyphs = set()
        for c in characters:
            for s in range(segments):
                if starts[s] <= c <= ends[s]:
                    if ranges[s] == 0:
                        glyphs.add((c + deltas[s]) & 0xFFFF)
                    else:
                        at = range_at + 2 * s + ranges[s] + 2 * (c - starts[s])
                        g = struct.unpack(">H", t[at:at + 2])[0]
                        if g:
                            glyphs.add((g + deltas[s]) & 0xFFFF)
                    break
        return glyphs
    raise ValueError("no Unicode format 4 character map")


def _components(glyph):
    """Glyph numbers a composite glyph is made of."""
    if len(glyph) < 10 or struct.unpack(">h", glyph[0:2])[0] >= 0:
        return []
    parts, at = [], 10
    while True:
        flags, index = struct.unpack(">HH", glyph[at:at + 4])
        parts.append(index)
        at += 4 + (4 if flags & 0x1 else 2)
        at += 2 if flags & 0x8 else 4 if flags & 0x40 else 8 if flags & 0x80 else 0
        if not flags & 0x20:
            return parts


def _checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def subset(data, characters=KEPT_CHARACTERS):
    tables = _tables(data)
    head = bytearray(tables[b"head"])
    glyph_count = struct.unpack(">H", tables[b"maxp"][4:6])[0]
    long_loca = struct.unpack(">h", head[50:52])[0] == 1
    loca = tables[b"loca"]
    offsets = (struct.unpack(f">{glyph_count + 1}I", loca[:4 * (glyph_count + 1)]) if long_loca else
               [2 * o for o in struct.unpack(f">{glyph_count + 1}H", loca[:2 * (glyph_count + 1)])])
    glyf = tables[b"glyf"]
    keep = {0} | _cmap_glyphs(tables[b"cmap"], characters)
    todo = list(keep)
    while todo:
        g = todo.pop()
        for part in _components(glyf[offsets[g]:offsets[g + 1]]):
            if part not in keep:
                keep.add(part)
                todo.append(part)
    new_glyf, new_offsets = bytearray(), []
    for g in range(glyph_count):
        new_offsets.append(len(new_glyf))
        if g in keep:
            new_glyf += glyf[offsets[g]:offsets[g + 1]]
            new_glyf += b"\0" * (-len(new_glyf) % 4)
    new_offsets.append(len(new_glyf))
    tables[b"glyf"] = bytes(new_glyf)
    tables[b"loca"] = struct.pack(f">{glyph_count + 1}I", *new_offsets)
    head[50:52] = struct.pack(">h", 1)
    head[8:12] = b"\0\0\0\0"
    tables[b"head"] = bytes(head)
    # Version 3: no glyph names.
    tables[b"post"] = struct.pack(">I", 0x00030000) + tables[b"post"][4:32]

    kept = sorted(t for t in tables if t in KEPT_TABLES)
    count = len(kept)
    power = 1
    while power * 2 <= count:
        power *= 2
    out = bytearray(struct.pack(">IHHHH", 0x00010000, count, power * 16, power.bit_length() - 1, count * 16 - power * 16))
    at = 12 + 16 * count
    body = bytearray()
    for tag in kept:
        t = tables[tag]
        out += struct.pack(">4sIII", tag, _checksum(t), at + len(body), len(t))
        body += t + b"\0" * (-len(t) % 4)
    font = out + body
    adjust = (0xB1B0AFBA - _checksum(bytes(font))) & 0xFFFFFFFF
    head_at = at + sum(len(tables[t]) + (-len(tables[t]) % 4) for t in kept[:kept.index(b"head")])
    font[head_at + 8:head_at + 12] = struct.pack(">I", adjust)
    return bytes(font)
