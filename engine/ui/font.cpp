// DejaVu Sans Bold, baked once at two sizes into one coverage atlas: a small bake for labels up to
// about 52 screen pixels, a large one above, so text stays crisp on phones of any density.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/ui_internal.h"

namespace engine {
namespace {

constexpr const char* Font_Path = "fonts/DejaVuSans-Bold.ttf";
constexpr int Atlas_Width = 2048, Atlas_Height = 1024;
constexpr int First_Range = 32, Range_Count = 95;     // printable ASCII
constexpr int Second_Range = 160, Second_Count = 96;  // Latin-1 supplement
constexpr float Small_Bake = 40, Large_Bake = 96, Small_Limit = 52;

struct Bake {
    float size = 0;
    stbtt_packedchar ascii[Range_Count];
    stbtt_packedchar latin[Second_Count];
    const stbtt_packedchar* Find(int cp) const {
        if (cp >= First_Range && cp < First_Range + Range_Count) return &ascii[cp - First_Range];
        if (cp >= Second_Range && cp < Second_Range + Second_Count) return &latin[cp - Second_Range];
        return nullptr;
    }
};

struct Font_State {
    bool ok = false;
    const Engine* tried_engine = nullptr;
    long long tried_frame = -1;
    std::string data;  // the file, then zeros: every read at a 16-bit offset from a checked table lands inside
    stbtt_fontinfo info{};
    float em_scale = 0;  // font units to one em
    Font_Metrics metrics;
    Alpha_Texture atlas;
    Bake bakes[2];
    float advance[256] = {};  // per em
    int glyph[256] = {};

    // The atlas, baked at once or a slice at a time (Bake_Font_Ahead).
    bool baked = false;
    bool baking = false;
    bool deferred = false;  // Set_Font_Deferred: labels wait for the slices, even before the first
    stbtt_pack_context pack{};
    stbtt_pack_range ranges[4] = {};  // ASCII and Latin-1 of each bake
    std::vector<stbrp_rect> rects;
    int next_rect = 0;
};

constexpr size_t Read_Margin = 1 << 20;

Font_State& Font() {
    static Font_State font;
    return font;
}

// True when every point of the glyph's outline lies in the box its header gives: stb_truetype sizes the
// glyph's bitmap by that box and its rasteriser asserts on an edge that starts outside it (a damaged
// header or outline).
bool Outline_Inside_Its_Box(const stbtt_fontinfo& info, int cp) {
    const int glyph = stbtt_FindGlyphIndex(&info, cp);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!stbtt_GetGlyphBox(&info, glyph, &x0, &y0, &x1, &y1)) return true;  // nothing drawn
    stbtt_vertex* v = nullptr;
    const int n = stbtt_GetGlyphShape(&info, glyph, &v);
    bool inside = true;
    const auto In = [&](int x, int y) { inside = inside && x >= x0 && x <= x1 && y >= y0 && y <= y1; };
    for (int i = 0; i < n; ++i) {
        In(v[i].x, v[i].y);
        if (v[i].type == STBTT_vcurve) In(v[i].cx, v[i].cy);
    }
    stbtt_FreeShape(&info, v);
    return inside;
}

// Packs every glyph's place; rendering them is Render_Glyphs' part.
bool Begin_Bake(Font_State& f) {
    f.atlas.Width = Atlas_Width;
    f.atlas.Height = Atlas_Height;
    f.atlas.Pixels.assign(static_cast<size_t>(Atlas_Width) * Atlas_Height, 0);
    if (!stbtt_PackBegin(&f.pack, f.atlas.Pixels.data(), Atlas_Width, Atlas_Height, 0, 2, nullptr)) return false;
    f.rects.assign(2 * (Range_Count + Second_Count), stbrp_rect{});
    const float sizes[2] = {Small_Bake, Large_Bake};
    int at = 0;
    // Both bakes hold the same characters in the same order: each outline is looked at once.
    bool outside[Range_Count + Second_Count];
    for (int k = 0; k < Range_Count + Second_Count; ++k)
        outside[k] =
            !Outline_Inside_Its_Box(f.info, k < Range_Count ? First_Range + k : Second_Range + k - Range_Count);
    for (int b = 0; b < 2; ++b) {
        Bake& bake = f.bakes[b];
        bake.size = sizes[b];
        for (auto& c : bake.ascii) c = {};
        for (auto& c : bake.latin) c = {};
        stbtt_PackSetOversampling(&f.pack, b == 0 ? 2 : 1, b == 0 ? 2 : 1);
        stbtt_pack_range* ranges = &f.ranges[2 * b];
        ranges[0] = {};
        ranges[0].font_size = STBTT_POINT_SIZE(bake.size);
        ranges[0].first_unicode_codepoint_in_range = First_Range;
        ranges[0].num_chars = Range_Count;
        ranges[0].chardata_for_range = bake.ascii;
        ranges[1] = ranges[0];
        ranges[1].first_unicode_codepoint_in_range = Second_Range;
        ranges[1].num_chars = Second_Count;
        ranges[1].chardata_for_range = bake.latin;
        const int n = stbtt_PackFontRangesGatherRects(&f.pack, &f.info, ranges, 2, &f.rects[at]);
        // A glyph box turned inside out or larger than the atlas (a damaged outline's header) would
        // break the packer or the rasteriser: that glyph is not drawn. A rect is the box with the padding
        // and the oversampling added, so one narrower than those is a box inside out.
        const int min_w = f.pack.padding + static_cast<int>(f.pack.h_oversample) - 1,
                  min_h = f.pack.padding + static_cast<int>(f.pack.v_oversample) - 1;
        for (int i = at; i < at + n; ++i) {
            const stbrp_rect& r = f.rects[i];
            if (r.w < min_w || r.h < min_h || r.w > Atlas_Width || r.h > Atlas_Height || outside[i - at])
                f.rects[i].w = f.rects[i].h = 0;
        }
        stbtt_PackFontRangesPackRects(&f.pack, &f.rects[at], n);
        at += n;
    }
    f.next_rect = 0;
    f.baking = true;
    return true;
}

// Renders glyphs until all are done or `seconds` have passed (0: all); true when the atlas is complete.
bool Render_Glyphs(Font_State& f, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    const int total = static_cast<int>(f.rects.size());
    bool all = true;
    while (f.next_rect < total) {
        int k = f.next_rect, range = 0;
        while (k >= f.ranges[range].num_chars) k -= f.ranges[range++].num_chars;
        stbtt_pack_range one = f.ranges[range];
        one.first_unicode_codepoint_in_range += k;
        one.num_chars = 1;
        one.chardata_for_range += k;
        stbrp_rect& r = f.rects[f.next_rect];
        if (r.was_packed && (r.w == 0 || r.h == 0)) {
            ++f.next_rect;  // nothing to draw (a space)
            continue;
        }
        if (!stbtt_PackFontRangesRenderIntoRects(&f.pack, &f.info, &one, 1, &r)) all = false;
        ++f.next_rect;
        if (seconds > 0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds)
            break;
    }
    if (!all) Warn_Once("font-full", "ui: the font atlas is full; some characters are not drawn");
    if (f.next_rect < total) return false;
    stbtt_PackEnd(&f.pack);
    f.rects.clear();
    f.rects.shrink_to_fit();
    f.baking = false;
    f.baked = true;
    f.atlas.Version++;
    return true;
}

// The page has no content folder of its own (it is built without a file system, and a read would stop
// it): its content is the pack alone.
#ifdef __EMSCRIPTEN__
constexpr bool Own_Content_Folder = false;
#else
constexpr bool Own_Content_Folder = true;
#endif

// Loads the font from the engine's content, else from the content folder of this build; a damaged
// file is named once and the build's own copy tried in its place.
Font_State* Loaded_Font() {
    Font_State& f = Font();
    if (f.ok) return &f;
    if (!Engine::Exists()) return nullptr;
    const Engine& engine = Engine::Current();
    const long long frame = const_cast<Engine&>(engine).Clock().frame;
    if (f.tried_engine == &engine && frame >= f.tried_frame) return nullptr;  // failed for this engine
    f.tried_engine = &engine;
    f.tried_frame = frame;
    std::optional<std::string> bytes = engine.Content().Read(Font_Path);
    std::string where = engine.Content().Describe();
    const std::string fallback_dir = Default_Content_Dir();
    if (!bytes && Own_Content_Folder) {
        bytes = Directory_Content(fallback_dir).Read(Font_Path);
        where = fallback_dir;
    }
    if (!bytes) {
        Warn_Once("font-missing", std::string("ui: ") + Font_Path + " is missing from " + engine.Content().Describe() +
                                      ": labels are measured roughly and not drawn");
        return nullptr;
    }
    if (Use_Font_Data(std::move(*bytes), where)) return &f;
    if (Own_Content_Folder && where != fallback_dir) {
        if (auto own = Directory_Content(fallback_dir).Read(Font_Path);
            own && Use_Font_Data(std::move(*own), fallback_dir))
            return &f;
    }
    return nullptr;
}

std::vector<int> Decode_Utf8(const std::string& s) {
    std::vector<int> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int cp = '?', len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 6 && i + 1 < s.size()) {
            cp = ((c & 0x1f) << 6) | (s[i + 1] & 0x3f);
            len = 2;
        } else if ((c >> 4) == 14 && i + 2 < s.size()) {
            cp = ((c & 0x0f) << 12) | ((s[i + 1] & 0x3f) << 6) | (s[i + 2] & 0x3f);
            len = 3;
        } else if ((c >> 3) == 30 && i + 3 < s.size()) {
            cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3f) << 12) | ((s[i + 2] & 0x3f) << 6) | (s[i + 3] & 0x3f);
            len = 4;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

int Drawable(int cp) {
    if (cp == '\t') return ' ';
    if ((cp >= First_Range && cp < First_Range + Range_Count) || (cp >= Second_Range && cp < 256)) return cp;
    return '?';
}

struct Measurer {
    Font_State* font;
    float size;
    float Advance(int cp) const {
        if (!font) return (cp == ' ' ? 0.3f : 0.62f) * size;
        return font->advance[cp] * size;
    }
    float Kern(int a, int b) const {
        if (!font || a < 0) return 0;
        return stbtt_GetGlyphKernAdvance(&font->info, font->glyph[a], font->glyph[b]) * font->em_scale * size;
    }
    float Width(const std::vector<int>& cps, size_t from, size_t to) const {
        float w = 0;
        int prev = -1;
        for (size_t i = from; i < to; ++i) {
            w += Kern(prev, cps[i]) + Advance(cps[i]);
            prev = cps[i];
        }
        return w;
    }
};

}  // namespace

Text_Block Lay_Out_Text(const std::string& utf8, float font_size, float wrap_width, float line_spacing) {
    Text_Block block;
    block.font_size = font_size;
    Font_State* font = Loaded_Font();
    const Font_Metrics metrics = font ? font->metrics : Font_Metrics{};
    block.ascent = metrics.ascent * font_size;
    block.line_height = (metrics.ascent - metrics.descent + metrics.line_gap) * font_size * line_spacing;
    if (utf8.empty() || font_size <= 0) return block;

    std::vector<int> cps = Decode_Utf8(utf8);
    for (int& cp : cps)
        if (cp != '\n') cp = Drawable(cp);
    const Measurer m{font, font_size};

    // Lines as ranges of code points, broken at explicit line breaks and, when wrapping, at spaces.
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    while (start <= cps.size()) {
        size_t end = start;
        while (end < cps.size() && cps[end] != '\n') ++end;
        size_t line_start = start;
        if (wrap_width > 0) {
            size_t last_break = std::string::npos;
            for (size_t i = start; i < end; ++i) {
                if (cps[i] == ' ') last_break = i;
                if (i > line_start && m.Width(cps, line_start, i + 1) > wrap_width && cps[i] != ' ') {
                    if (last_break != std::string::npos && last_break > line_start) {
                        lines.push_back({line_start, last_break});
                        line_start = last_break + 1;
                    } else {
                        lines.push_back({line_start, i});  // a word longer than the line: break inside it
                        line_start = i;
                    }
                    last_break = std::string::npos;
                }
            }
        }
        lines.push_back({line_start, end});
        start = end + 1;
    }

    for (size_t l = 0; l < lines.size(); ++l) {
        float x = 0;
        int prev = -1;
        for (size_t i = lines[l].first; i < lines[l].second; ++i) {
            x += m.Kern(prev, cps[i]);
            block.glyphs.push_back({cps[i], x, static_cast<int>(l)});
            x += m.Advance(cps[i]);
            prev = cps[i];
        }
        // Trailing spaces do not count toward the width used for alignment.
        size_t last = lines[l].second;
        while (last > lines[l].first && cps[last - 1] == ' ') --last;
        block.line_widths.push_back(m.Width(cps, lines[l].first, last));
    }
    float width = 0;
    for (float w : block.line_widths) width = std::max(width, w);
    const float one_line = (metrics.ascent - metrics.descent) * font_size;
    block.size = Vec2(width, (lines.size() - 1) * block.line_height + one_line);
    return block;
}

bool Glyph_Quad(int codepoint, float font_size, float screen_pixels_per_unit, Vec2& min, Vec2& max, Vec4& uv,
                const Alpha_Texture*& texture) {
    Font_State* font = Loaded_Font();
    if (!font || codepoint == ' ') return false;
    if (!font->baked) {
        // Baked ahead in slices: the text waits for the whole atlas.
        if (font->baking || font->deferred) return false;
        if (Begin_Bake(*font)) Render_Glyphs(*font, 0);
        if (!font->baked) return false;
    }
    const Bake& bake = font->bakes[font_size * screen_pixels_per_unit <= Small_Limit ? 0 : 1];
    const stbtt_packedchar* pc = bake.Find(codepoint);
    if (!pc || pc->x1 <= pc->x0) return false;
    const float k = font_size / bake.size;
    min = Vec2(pc->xoff * k, -pc->yoff2 * k);
    max = Vec2(pc->xoff2 * k, -pc->yoff * k);
    uv = Vec4(pc->x0 / float(Atlas_Width), pc->y0 / float(Atlas_Height), pc->x1 / float(Atlas_Width),
              pc->y1 / float(Atlas_Height));
    texture = &font->atlas;
    return true;
}

}  // namespace engine

namespace engine {

bool Use_Font_Data(std::string data, const std::string& where) {
    Font_State& f = Font();
    if (const std::string damage = Check_Font_Tables(data); !damage.empty()) {
        Warn_Once("font-damaged:" + where, std::string("ui: ") + Font_Path + " in " + where + " is damaged (" + damage +
                                               "): labels are not drawn with it");
        return false;
    }
    if (f.baking) stbtt_PackEnd(&f.pack);
    const Engine* tried_engine = f.tried_engine;
    const long long tried_frame = f.tried_frame;
    const bool deferred = f.deferred;
    f = Font_State{};
    f.tried_engine = tried_engine;
    f.tried_frame = tried_frame;
    f.deferred = deferred;
    f.data = std::move(data);
    f.data.append(Read_Margin, '\0');
    const auto* bytes = reinterpret_cast<const unsigned char*>(f.data.data());
    if (!stbtt_InitFont(&f.info, bytes, 0)) {
        Warn_Once("font-damaged:" + where, std::string("ui: ") + Font_Path + " in " + where +
                                               " is not a TrueType font: labels are not drawn with it");
        f.data.clear();
        return false;
    }
    f.em_scale = stbtt_ScaleForMappingEmToPixels(&f.info, 1);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
    f.metrics = {ascent * f.em_scale, descent * f.em_scale, gap * f.em_scale};
    for (int cp = 0; cp < 256; ++cp) {
        f.glyph[cp] = stbtt_FindGlyphIndex(&f.info, cp);
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&f.info, f.glyph[cp], &advance, &bearing);
        f.advance[cp] = advance * f.em_scale;
    }
    f.advance[Coin_Codepoint] = Coin_Glyph_Advance;
    f.ok = true;
    return true;
}

void Set_Font_Deferred(bool deferred) { Font().deferred = deferred; }

bool Bake_Font_Ahead(double milliseconds) {
    Font_State* f = Loaded_Font();
    if (!f) return true;  // nothing to bake: labels are not drawn
    if (f->baked) return true;
    if (!f->baking && !Begin_Bake(*f)) return true;
    return Render_Glyphs(*f, std::max(milliseconds, 0.1) / 1000.0);
}

}  // namespace engine
