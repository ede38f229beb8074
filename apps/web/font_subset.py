"""A TrueType font cut down to the characters the user interface draws (printable ASCII and the Latin-1
supplement, as engine/ui/font.cpp bakes them), for the page's download. The glyphs kept (those and the
parts of composite glyphs among them) are numbered afresh in their old order, so the metrics, the
character map and the kerning pairs shrink with them; the tables a rasteriser does not read (hinting,
names, OpenType layout, and each glyph's own instructions) go.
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


def _cmap_map(cmap, characters):
    """Code point: glyph number of `characters` from a format 4 subtable (Unicode BMP); unmapped ones left out."""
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
        glyphs = {}
        for c in characters:
            for s in range(segments):
                if starts[s] <= c <= ends[s]:
                    if ranges[s] == 0:
                        glyphs[c] = (c + deltas[s]) & 0xFFFF
                    else:
                        at = range_at + 2 * s + ranges[s] + 2 * (c - starts[s])
                        g = struct.unpack(">H", t[at:at + 2])[0]
                        if g:
                            glyphs[c] = (g + deltas[s]) & 0xFFFF
                    break
        return glyphs
    raise ValueError("no Unicode format 4 character map")


def _cmap_glyphs(cmap, characters):
    return set(_cmap_map(cmap, characters).values())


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


def _renumbered(glyph, number):
    """A glyph with the parts of a composite glyph numbered afresh, and without its hinting instructions
    (more than a third of the font; stb_truetype draws outlines as they are): a simple glyph keeps an
    instruction length of 0, a composite one loses WE_HAVE_INSTRUCTIONS and what followed its parts."""
    if len(glyph) < 10:
        return glyph
    contours = struct.unpack(">h", glyph[0:2])[0]
    if contours >= 0:
        at = 10 + 2 * contours
        instructions = struct.unpack(">H", glyph[at:at + 2])[0]
        return glyph[:at] + b"\0\0" + glyph[at + 2 + instructions:]
    out, at = bytearray(glyph), 10
    while True:
        flags, index = struct.unpack(">HH", glyph[at:at + 4])
        out[at:at + 4] = struct.pack(">HH", flags & ~0x100, number[index])
        at += 4 + (4 if flags & 0x1 else 2)
        at += 2 if flags & 0x8 else 4 if flags & 0x40 else 8 if flags & 0x80 else 0
        if not flags & 0x20:
            return bytes(out[:at])


def _cmap(characters, number):
    """A format 4 map of `characters` (code point: old glyph) to the new numbers: one segment per run of
    consecutive code points, each reading its glyphs from the glyph array."""
    codes = sorted(characters)
    runs = []
    for c in codes:
        if runs and runs[-1][1] == c - 1:
            runs[-1][1] = c
        else:
            runs.append([c, c])
    runs.append([0xFFFF, 0xFFFF])
    segments = len(runs)
    power = 1
    while power * 2 <= segments:
        power *= 2
    glyph_array, range_offsets = [], []
    for i, (start, end) in enumerate(runs):
        if start == 0xFFFF:
            range_offsets.append(0)
            continue
        # From this segment's own idRangeOffset entry to its first glyph in the glyph array.
        range_offsets.append(2 * (segments - i) + 2 * len(glyph_array))
        glyph_array += [number[characters[c]] for c in range(start, end + 1)]
    body = struct.pack(">HHHH", segments * 2, power * 2, power.bit_length() - 1, 2 * segments - 2 * power)
    body += struct.pack(f">{segments}H", *[e for _, e in runs]) + b"\0\0"
    body += struct.pack(f">{segments}H", *[s for s, _ in runs])
    body += struct.pack(f">{segments}h", *([0] * (segments - 1) + [1]))
    body += struct.pack(f">{segments}H", *range_offsets)
    body += struct.pack(f">{len(glyph_array)}H", *glyph_array)
    table = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + table


def _kern(kern, number):
    """The first horizontal pair table, with the pairs of kept glyphs only."""
    if struct.unpack(">H", kern[0:2])[0] != 0 or struct.unpack(">H", kern[2:4])[0] < 1:
        return kern
    if struct.unpack(">H", kern[8:10])[0] != 1:
        return kern
    pairs_count = struct.unpack(">H", kern[10:12])[0]
    pairs = []
    for i in range(pairs_count):
        left, right, value = struct.unpack(">HHh", kern[18 + 6 * i:24 + 6 * i])
        if left in number and right in number:
            pairs.append((number[left], number[right], value))
    pairs.sort()
    power = 1
    while power * 2 <= max(len(pairs), 1):
        power *= 2
    sub = struct.pack(">HHHH", 0, 14 + 6 * len(pairs), 1, len(pairs))
    sub += struct.pack(">HHH", 6 * power, power.bit_length() - 1, 6 * len(pairs) - 6 * power)
    sub += b"".join(struct.pack(">HHh", *p) for p in pairs)
    return struct.pack(">HH", 0, 1) + sub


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
    order = sorted(keep)
    number = {old: new for new, old in enumerate(order)}
    new_glyf, new_offsets = bytearray(), []
    for g in order:
        new_offsets.append(len(new_glyf))
        new_glyf += _renumbered(glyf[offsets[g]:offsets[g + 1]], number)
        new_glyf += b"\0" * (-len(new_glyf) % 4)
    new_offsets.append(len(new_glyf))
    count = len(order)
    tables[b"glyf"] = bytes(new_glyf)
    tables[b"loca"] = struct.pack(f">{count + 1}I", *new_offsets)
    # Metrics: every kept glyph its own advance and bearing.
    hhea = bytearray(tables[b"hhea"])
    long_metrics = struct.unpack(">H", hhea[34:36])[0]
    hmtx = tables[b"hmtx"]
    metrics = b""
    for g in order:
        advance = struct.unpack(">H", hmtx[4 * min(g, long_metrics - 1):4 * min(g, long_metrics - 1) + 2])[0]
        bearing_at = 4 * g + 2 if g < long_metrics else 4 * long_metrics + 2 * (g - long_metrics)
        metrics += struct.pack(">H", advance) + hmtx[bearing_at:bearing_at + 2]
    tables[b"hmtx"] = metrics
    hhea[34:36] = struct.pack(">H", count)
    tables[b"hhea"] = bytes(hhea)
    maxp = bytearray(tables[b"maxp"])
    maxp[4:6] = struct.pack(">H", count)
    if len(maxp) >= 28:
        maxp[26:28] = b"\0\0"  # maxSizeOfInstructions: none are left
    tables[b"maxp"] = bytes(maxp)
    tables[b"cmap"] = _cmap(_cmap_map(tables[b"cmap"], characters), number)
    if b"kern" in tables:
        tables[b"kern"] = _kern(tables[b"kern"], number)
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
