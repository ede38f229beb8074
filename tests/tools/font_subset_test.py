#!/usr/bin/env python3
"""The page's font (apps/web/font_subset.py) draws what the full font draws: every character the user
interface bakes has the same advance and the same outline (its contours' points, on and off the curve, and a
composite glyph's parts, placed alike), and no glyph keeps hinting instructions.
    font_subset_test.py FONT.ttf"""
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "apps", "web"))
import font_subset  # noqa: E402


class Font:
    """Reads glyphs as a rasteriser does, independently of the subsetter."""

    def __init__(self, data):
        self.data = data
        count = struct.unpack(">H", data[4:6])[0]
        self.tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
            self.tables[tag] = data[offset:offset + length]
        glyphs = struct.unpack(">H", self.tables[b"maxp"][4:6])[0]
        loca = self.tables[b"loca"]
        if struct.unpack(">h", self.tables[b"head"][50:52])[0] == 1:
            self.loca = struct.unpack(f">{glyphs + 1}I", loca[:4 * (glyphs + 1)])
        else:
            self.loca = [2 * o for o in struct.unpack(f">{glyphs + 1}H", loca[:2 * (glyphs + 1)])]
        self.long_metrics = struct.unpack(">H", self.tables[b"hhea"][34:36])[0]
        self.glyph_of = font_subset._cmap_map(self.tables[b"cmap"], font_subset.KEPT_CHARACTERS)

    def advance(self, g):
        g = min(g, self.long_metrics - 1)
        return struct.unpack(">H", self.tables[b"hmtx"][4 * g:4 * g + 2])[0]

    def glyph(self, g):
        return self.tables[b"glyf"][self.loca[g]:self.loca[g + 1]]

    def instructions(self, g):
        """The length of a glyph's instructions."""
        glyph = self.glyph(g)
        if len(glyph) < 10:
            return 0
        contours = struct.unpack(">h", glyph[0:2])[0]
        if contours >= 0:
            return struct.unpack(">H", glyph[10 + 2 * contours:12 + 2 * contours])[0]
        at, has = 10, False
        while True:
            flags = struct.unpack(">H", glyph[at:at + 2])[0]
            has |= bool(flags & 0x100)
            at += 4 + (4 if flags & 0x1 else 2)
            at += 2 if flags & 0x8 else 4 if flags & 0x40 else 8 if flags & 0x80 else 0
            if not flags & 0x20:
                return struct.unpack(">H", glyph[at:at + 2])[0] if has else 0

    def outline(self, g):
        """Contours as lists of (x, y, on curve), composite parts resolved, offsets and scales applied."""
        glyph = self.glyph(g)
        if len(glyph) < 10:
            return []
        contours = struct.unpack(">h", glyph[0:2])[0]
        if contours < 0:
            out, at = [], 10
            while True:
                flags, part = struct.unpack(">HH", glyph[at:at + 4])
                at += 4
                if flags & 0x1:
                    dx, dy = struct.unpack(">hh", glyph[at:at + 4])
                    at += 4
                else:
                    dx, dy = struct.unpack(">bb", glyph[at:at + 2])
                    at += 2
                scale = glyph[at:at + (2 if flags & 0x8 else 4 if flags & 0x40 else 8 if flags & 0x80 else 0)]
                at += len(scale)
                out += [[(x + dx, y + dy, on, scale) for x, y, on in c] for c in self.outline(part)]
                if not flags & 0x20:
                    return out
        ends = struct.unpack(f">{contours}H", glyph[10:10 + 2 * contours])
        at = 10 + 2 * contours
        at += 2 + struct.unpack(">H", glyph[at:at + 2])[0]
        points = ends[-1] + 1 if ends else 0
        flags = []
        while len(flags) < points:
            flag = glyph[at]
            at += 1
            repeat = 1
            if flag & 8:
                repeat += glyph[at]
                at += 1
            flags += [flag] * repeat
        flags = flags[:points]
        coordinates = []
        for short, same in ((2, 16), (4, 32)):
            value, values = 0, []
            for flag in flags:
                if flag & short:
                    value += glyph[at] if flag & same else -glyph[at]
                    at += 1
                elif not flag & same:
                    value += struct.unpack(">h", glyph[at:at + 2])[0]
                    at += 2
                values.append(value)
            coordinates.append(values)
        out, start = [], 0
        for end in ends:
            out.append([(coordinates[0][i], coordinates[1][i], flags[i] & 1) for i in range(start, end + 1)])
            start = end + 1
        return out


class Font_Subset_Test(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(FONT, "rb") as f:
            data = f.read()
        cls.full, cls.page = Font(data), Font(font_subset.subset(data))

    def test_every_character_draws_as_in_the_full_font(self):
        self.assertGreater(len(self.page.glyph_of), 150)
        self.assertEqual(set(self.page.glyph_of), set(self.full.glyph_of))
        for c, g in self.full.glyph_of.items():
            with self.subTest(character=chr(c)):
                mine = self.page.glyph_of[c]
                self.assertEqual(self.page.advance(mine), self.full.advance(g))
                self.assertEqual(self.page.outline(mine), self.full.outline(g))

    def test_no_glyph_keeps_instructions(self):
        self.assertTrue(any(self.full.instructions(g) for g in self.full.glyph_of.values()))
        for g in range(len(self.page.loca) - 1):
            self.assertEqual(self.page.instructions(g), 0, f"glyph {g}")


if __name__ == "__main__":
    FONT = sys.argv.pop(1) if len(sys.argv) > 1 else "content/fonts/DejaVuSans-Bold.ttf"
    unittest.main()
