// The checks a TrueType file passes before stb_truetype reads it. stb_truetype trusts the file: a
// table offset past the end, a glyph whose outline runs past its neighbour or a composite glyph that
// contains itself makes it read outside the file or recurse without end. Reads at 16-bit offsets from
// a table that passed are covered by the zeros the loader puts after the file (Use_Font_Data); what
// 32-bit offsets and counts reach is checked here, and so is the range of a composite's transform:
// stb_truetype stores each transformed point in 16 bits, and a float out of that range is undefined.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/ui_internal.h"

namespace engine {
namespace {

struct Reader {
    const std::string& d;
    uint32_t U16(uint64_t at) const {
        return at + 2 <= d.size() ? (uint32_t(uint8_t(d[at])) << 8 | uint8_t(d[at + 1])) : 0;
    }
    int32_t S16(uint64_t at) const { return static_cast<int16_t>(U16(at)); }
    int32_t S8(uint64_t at) const { return at < d.size() ? static_cast<int8_t>(d[at]) : 0; }
    uint32_t U32(uint64_t at) const { return U16(at) << 16 | U16(at + 2); }
};

struct Table {
    uint64_t offset = 0, length = 0;
    bool found = false;
};

constexpr int Max_Composite_Depth = 8;

// The points a glyph's outline gives stb_truetype, the origin included (the control point of a
// straight segment is stored as zero and transformed with the rest).
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    void Add(double x, double y) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
};

// A component's transform as stb_truetype applies it, at the corners of the component's box (the
// transform is affine, so the corners bound it); false where a point leaves the 16-bit range (with
// half a unit to spare for the float rounding stb_truetype computes in).
bool Transform_Box(const Box& in, const float mtx[6], Box& out) {
    const float m = std::sqrt(mtx[0] * mtx[0] + mtx[1] * mtx[1]), n = std::sqrt(mtx[2] * mtx[2] + mtx[3] * mtx[3]);
    for (const double x : {in.x0, in.x1})
        for (const double y : {in.y0, in.y1}) {
            const double tx = m * (mtx[0] * x + mtx[2] * y + mtx[4]), ty = n * (mtx[1] * x + mtx[3] * y + mtx[5]);
            if (!(tx > -32768.5 && tx < 32767.5 && ty > -32768.5 && ty < 32767.5)) return false;
            out.Add(std::trunc(tx), std::trunc(ty));
        }
    return true;
}

std::string Check_Glyph(const Reader& r, const Table& glyf, const std::vector<uint64_t>& loca, uint32_t glyph,
                        int depth, std::vector<uint8_t>& state, std::vector<Box>& boxes) {
    if (glyph + 1 >= loca.size()) return "glyph " + std::to_string(glyph) + " is past the glyph count";
    if (state[glyph] == 2) return "";
    if (state[glyph] == 1 || depth > Max_Composite_Depth)
        return "composite glyph " + std::to_string(glyph) + " contains itself or nests too deep";
    const uint64_t start = glyf.offset + loca[glyph], end = glyf.offset + loca[glyph + 1];
    const std::string where = "glyph " + std::to_string(glyph);
    if (start == end) {
        state[glyph] = 2;
        return "";
    }
    if (end - start < 10) return where + " is shorter than its header";
    const int contours = r.S16(start);
    if (contours >= 0) {
        uint64_t at = start + 10;
        if (at + 2ull * contours + 2 > end) return where + ": contour ends run past the glyph";
        int previous = -1, before_last = -1;
        for (int c = 0; c < contours; ++c) {
            const int last = static_cast<int>(r.U16(at + 2ull * c));
            if (last <= previous) return where + ": contour ends out of order";
            before_last = previous;
            previous = last;
        }
        const int points = previous + 1;
        at += 2ull * contours;
        at += 2 + r.U16(at);  // instructions
        if (at > end) return where + ": instructions run past the glyph";
        std::vector<uint8_t> flags;
        flags.reserve(points);
        while (static_cast<int>(flags.size()) < points) {
            if (at >= end) return where + ": flags run past the glyph";
            const uint8_t flag = static_cast<uint8_t>(r.d[at++]);
            int repeat = 1;
            if (flag & 8) {
                if (at >= end) return where + ": flags run past the glyph";
                repeat += static_cast<uint8_t>(r.d[at++]);
            }
            for (int i = 0; i < repeat && static_cast<int>(flags.size()) < points; ++i) flags.push_back(flag);
        }
        // The rasteriser looks one point ahead of a contour that starts off the curve: past the last
        // point when the last contour is that one point.
        if (contours > 0 && previous == before_last + 1 && !(flags[previous] & 1))
            return where + ": its last contour is one point off the curve";
        uint64_t coordinates = 0;
        for (uint8_t flag : flags) {
            coordinates += (flag & 2) ? 1 : (flag & 16) ? 0 : 2;
            coordinates += (flag & 4) ? 1 : (flag & 32) ? 0 : 2;
        }
        if (at + coordinates > end) return where + ": coordinates run past the glyph";
        // Deltas summed as stb_truetype sums them, each point kept in 16 bits.
        std::vector<int16_t> xs(flags.size());
        int32_t x = 0, y = 0;
        for (size_t i = 0; i < flags.size(); ++i) {
            const uint8_t flag = flags[i];
            if (flag & 2) {
                const int32_t dx = static_cast<uint8_t>(r.d[at++]);
                x += (flag & 16) ? dx : -dx;
            } else if (!(flag & 16)) {
                x += r.S16(at);
                at += 2;
            }
            xs[i] = static_cast<int16_t>(x);
        }
        for (size_t i = 0; i < flags.size(); ++i) {
            const uint8_t flag = flags[i];
            if (flag & 4) {
                const int32_t dy = static_cast<uint8_t>(r.d[at++]);
                y += (flag & 32) ? dy : -dy;
            } else if (!(flag & 32)) {
                y += r.S16(at);
                at += 2;
            }
            boxes[glyph].Add(xs[i], static_cast<int16_t>(y));
        }
    } else {
        state[glyph] = 1;
        uint64_t at = start + 10;
        bool by_points = false;
        for (;;) {
            if (at + 4 > end) return where + ": a component runs past the glyph";
            const uint32_t flags = r.U16(at), part = r.U16(at + 2);
            // As stb_truetype reads it: offsets only with ARGS_ARE_XY_VALUES (anchor points are not read).
            float mtx[6] = {1, 0, 0, 1, 0, 0};
            const uint64_t args = at + 4;
            if (flags & 2) {
                mtx[4] = static_cast<float>((flags & 1) ? r.S16(args) : r.S8(args));
                mtx[5] = static_cast<float>((flags & 1) ? r.S16(args + 2) : r.S8(args + 1));
            }
            at += 4 + ((flags & 2) ? ((flags & 1) ? 4 : 2) : 0);
            const auto Scale = [&](int i) { return r.S16(at + 2ull * i) / 16384.0f; };
            if (flags & 8)
                mtx[0] = mtx[3] = Scale(0);
            else if (flags & 0x40)
                mtx[0] = Scale(0), mtx[3] = Scale(1);
            else if (flags & 0x80)
                mtx[0] = Scale(0), mtx[1] = Scale(1), mtx[2] = Scale(2), mtx[3] = Scale(3);
            at += (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
            if (at > end) return where + ": a component runs past the glyph";
            if (auto e = Check_Glyph(r, glyf, loca, part, depth + 1, state, boxes); !e.empty()) return e;
            by_points |= !(flags & 2);
            if (!Transform_Box(boxes[part], mtx, boxes[glyph]))
                return where + ": a component's transform takes it outside the coordinate range";
            if (!(flags & 0x20)) break;
        }
        // stb_truetype asserts on these and leaves the part unmoved.
        if (by_points) return where + ": a component placed by matching points, which is not read";
    }
    state[glyph] = 2;
    return "";
}

std::string Check_Cmap_Subtable(const Reader& r, uint64_t at, uint64_t table_end) {
    const uint32_t format = r.U16(at);
    bool fits = false;
    switch (format) {
        case 0: fits = at + 262 <= table_end; break;
        case 4: fits = at + 16 + 8ull * (r.U16(at + 6) / 2) <= table_end; break;
        case 6: fits = at + 10 + 2ull * r.U16(at + 8) <= table_end; break;
        case 12:
        case 13: fits = at + 16 + 12ull * r.U32(at + 12) <= table_end; break;
        default: return "a character map of format " + std::to_string(format) + ", which is not read";
    }
    return fits ? "" : "a character map runs past its table";
}

// Every Unicode subtable: stb_truetype takes the last one it meets.
std::string Check_Cmap(const Reader& r, const Table& cmap) {
    if (cmap.length < 4) return "the character map is empty";
    const uint32_t count = r.U16(cmap.offset + 2);
    if (4 + 8ull * count > cmap.length) return "the character map's directory runs past it";
    bool any = false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t record = cmap.offset + 4 + 8ull * i;
        const uint32_t platform = r.U16(record), encoding = r.U16(record + 2);
        const uint64_t offset = r.U32(record + 4);
        if (!((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0)) continue;
        if (offset + 4 > cmap.length) return "a character map subtable lies past the table";
        if (auto e = Check_Cmap_Subtable(r, cmap.offset + offset, cmap.offset + cmap.length); !e.empty()) return e;
        any = true;
    }
    return any ? "" : "no Unicode character map";
}

// Pair kerning by classes reads a record at class1 * class2 counts from its subtable: the one read
// that 16-bit offsets do not bound.
std::string Check_Gpos(const Reader& r, const Table& gpos) {
    if (r.U16(gpos.offset) != 1 || r.U16(gpos.offset + 2) != 0) return "";  // not read
    const uint64_t list = gpos.offset + r.U16(gpos.offset + 8);
    const uint32_t lookups = r.U16(list);
    for (uint32_t i = 0; i < lookups; ++i) {
        const uint64_t lookup = list + r.U16(list + 2 + 2ull * i);
        if (r.U16(lookup) != 2) continue;
        const uint32_t subtables = r.U16(lookup + 4);
        for (uint32_t s = 0; s < subtables; ++s) {
            const uint64_t table = lookup + r.U16(lookup + 6 + 2ull * s);
            if (r.U16(table) != 2 || r.U16(table + 4) != 4 || r.U16(table + 6) != 0) continue;
            if (table + 16 + 2ull * r.U16(table + 12) * r.U16(table + 14) > r.d.size())
                return "kerning classes run past the file";
        }
    }
    return "";
}

}  // namespace

std::string Check_Font_Tables(const std::string& data) {
    const Reader r{data};
    if (data.size() < 12) return "shorter than a font's header";
    const uint32_t version = r.U32(0);
    if (version != 0x00010000 && version != 0x74727565 /* 'true' */) return "not a TrueType font";
    const uint32_t tables = r.U16(4);
    if (12 + 16ull * tables > data.size()) return "the table directory runs past the file";
    Table cmap, glyf, head, hhea, hmtx, loca, maxp, kern, gpos;
    struct Wanted {
        const char* tag;
        Table* table;
    };
    const Wanted wanted[] = {{"cmap", &cmap}, {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea}, {"hmtx", &hmtx},
                             {"loca", &loca}, {"maxp", &maxp}, {"kern", &kern}, {"GPOS", &gpos}};
    for (uint32_t i = 0; i < tables; ++i) {
        const uint64_t entry = 12 + 16ull * i;
        const uint64_t offset = r.U32(entry + 8), length = r.U32(entry + 12);
        const std::string tag = data.substr(entry, 4);
        if (offset + length > data.size()) return "table " + tag + " runs past the file";
        for (const auto& w : wanted)
            if (tag == w.tag && !w.table->found) *w.table = {offset, length, true};
    }
    for (const auto& w : wanted)
        if (!w.table->found && w.table != &kern && w.table != &gpos) return std::string("no ") + w.tag + " table";
    if (head.length < 54) return "the head table is short";
    if (maxp.length < 6) return "the maxp table is short";
    if (hhea.length < 36) return "the hhea table is short";
    const uint32_t units = r.U16(head.offset + 18);
    if (units < 16 || units > 16384) return "units per em out of range";
    const int loca_format = r.S16(head.offset + 50);
    if (loca_format != 0 && loca_format != 1) return "unknown glyph location format";
    const uint32_t glyphs = r.U16(maxp.offset + 4);
    if (glyphs == 0) return "no glyphs";
    const uint32_t metrics = r.U16(hhea.offset + 34);
    if (metrics == 0 || metrics > glyphs) return "horizontal metrics count out of range";
    if (4ull * metrics + 2ull * (glyphs - metrics) > hmtx.length) return "the hmtx table is short";
    std::vector<uint64_t> offsets(glyphs + 1ull);
    const uint64_t entry = loca_format ? 4 : 2;
    if (entry * (glyphs + 1ull) > loca.length) return "the loca table is short";
    for (uint32_t g = 0; g <= glyphs; ++g) {
        offsets[g] = loca_format ? r.U32(loca.offset + 4ull * g) : 2ull * r.U16(loca.offset + 2ull * g);
        if (offsets[g] > glyf.length) return "glyph " + std::to_string(g) + " lies past the glyf table";
        if (g > 0 && offsets[g] < offsets[g - 1]) return "glyph locations out of order";
    }
    if (auto e = Check_Cmap(r, cmap); !e.empty()) return e;
    if (gpos.found)
        if (auto e = Check_Gpos(r, gpos); !e.empty()) return e;
    // Every glyph: the ones the interface draws come through the map, composites reach any other.
    std::vector<uint8_t> state(glyphs, 0);
    std::vector<Box> boxes(glyphs);
    for (uint32_t g = 0; g < glyphs; ++g)
        if (auto e = Check_Glyph(r, glyf, offsets, g, 0, state, boxes); !e.empty()) return e;
    return "";
}

}  // namespace engine
