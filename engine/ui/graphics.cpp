/*
 * Turns the fields of UI graphics into quads appended to a Draw_List_2D. The component tables
 * expose those fields under authored names, and the Draw methods read them together with the
 * frame's Draw_Context. Image makes one shape quad or one quad per icon layer from Find_Icon,
 * while Text caches its layout and places the glyphs anew at each draw. Quads are appended back to
 * front: shadow, then outline, then the graphic itself. Geometry is worked out in canvas units
 * with y up, and Make_Quad converts it to screen pixels.
 */
#include "engine/ui/graphics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/fields.h"
#include "engine/ui/ui_internal.h"

namespace engine {

ZORV_ENUM(Text_Anchor, "Upper_Left", "Upper_Center", "Upper_Right", "Middle_Left", "Middle_Center", "Middle_Right",
          "Lower_Left", "Lower_Center", "Lower_Right");
ZORV_COMPONENT(Graphic, 0) {
    Field("Color", &Graphic::Color);
    Field("Raycast_Target", &Graphic::Raycast_Target);
}
ZORV_COMPONENT(Image, 0) {
    Field.Inherit<Graphic>();
    Field("Sprite", &Image::Sprite);
    Field("Fill_Amount", &Image::Fill_Amount);
    Field("Corner_Radius", &Image::Corner_Radius);
    Field("Ring_Width", &Image::Ring_Width);
}
ZORV_COMPONENT(Text, 0) {
    Field.Inherit<Graphic>();
    Field("Text", &Text::Value);
    Field("Font_Size", &Text::Font_Size);
    Field("Alignment", &Text::Alignment);
    Field("Wrap", &Text::Wrap);
    Field("Best_Fit", &Text::Best_Fit);
    Field("Min_Font_Size", &Text::Min_Font_Size);
    Field("Line_Spacing", &Text::Line_Spacing);
    Field("Outline_Width", &Text::Outline_Width);
    Field("Outline_Color", &Text::Outline_Color);
}
ZORV_COMPONENT(Particle_Layer, 0) { Field.Inherit<Graphic>(); }
ZORV_COMPONENT(Shadow, 0) {
    Field("Effect_Color", &Shadow::Effect_Color);
    Field("Effect_Distance", &Shadow::Effect_Distance);
    Field("Softness", &Shadow::Softness);
    Field("Use_Graphic_Alpha", &Shadow::Use_Graphic_Alpha);
}

// Adds no quad and only records how many came before it: with 12 in the list the marker is 12, and
// a quad added next, at index 12, lies after it.
void Particle_Layer::Draw(const Draw_Context&, Draw_List_2D& out) { out.Overlay_Particles_At = out.Quads.size(); }

// Reads the anchor as a cell of a 3 by 3 grid, so the order of the enum matters. Middle_Right is
// 5: 5 % 3 = 2 gives x = 1, and 5 / 3 = 1 gives y = 0.5.
Vec2 Anchor_Fraction(Text_Anchor anchor) {
    const int i = static_cast<int>(anchor);
    return Vec2((i % 3) * 0.5f, (i / 3) * 0.5f);
}

namespace {

// Corners go upper left, upper right, lower right, lower left in element space, where hi.y is the
// upper edge. The caller sets what depends on the kind, such as the radius or the texture.
Quad_2D Make_Quad(const Graphic::Draw_Context& ctx, Quad_2D::Shape kind, Vec2 lo, Vec2 hi, Color fill) {
    Quad_2D q;
    q.Kind = kind;
    q.Corners[0] = ctx.To_Screen(Vec2(lo.x, hi.y));
    q.Corners[1] = ctx.To_Screen(Vec2(hi.x, hi.y));
    q.Corners[2] = ctx.To_Screen(Vec2(hi.x, lo.y));
    q.Corners[3] = ctx.To_Screen(Vec2(lo.x, lo.y));
    q.Fill = fill;
    q.Clip = ctx.Clip;
    return q;
}

Color Shadow_Color(const Shadow& shadow, float graphic_alpha) {
    Color c = shadow.Effect_Color;
    if (shadow.Use_Graphic_Alpha) c.a *= graphic_alpha;
    return c;
}

}  // namespace

void Image::Draw(const Draw_Context& ctx, Draw_List_2D& out) {
    const engine::Color color = Color * ctx.Tint;
    const float fill = std::clamp(Fill_Amount, 0.0f, 1.0f);
    const Vec2 size = ctx.Rect_Size;
    if (color.a <= 0 || fill <= 0 || size.x <= 0 || size.y <= 0) return;
    const Vec2 lo = ctx.Rect_Min, hi = lo + size;
    const float ppu = ctx.Pixels_Per_Unit, smaller = std::min(size.x, size.y);
    const Shadow* shadow = ctx.Drop_Shadow;

    Quad_2D q;
    bool shape = true;
    if (Sprite.empty() || Sprite == "Rect") {
        q = Make_Quad(ctx, Quad_2D::Shape::Rect, lo, hi, color);
    } else if (Sprite == "Rounded" || Sprite == "Pill") {
        q = Make_Quad(ctx, Quad_2D::Shape::Rounded_Rect, lo, hi, color);
        // The radius may not pass half the smaller side: on a 100 by 40 rectangle a Corner_Radius
        // of 24 becomes 20, the same as a Pill.
        const float radius = Sprite == "Pill" ? smaller * 0.5f : std::clamp(Corner_Radius, 0.0f, smaller * 0.5f);
        q.Corner_Radius = radius * ppu;
    } else if (Sprite == "Circle") {
        q = Make_Quad(ctx, Quad_2D::Shape::Ellipse, lo, hi, color);
    } else if (Sprite == "Ring") {
        q = Make_Quad(ctx, Quad_2D::Shape::Ring, lo, hi, color);
        q.Ring_Width = (Ring_Width > 0 ? Ring_Width : smaller / 8) * ppu;
    } else {
        shape = false;
    }
    if (shape) {
        q.Fill_Amount = fill;
        if (shadow) {
            const Vec2 d = shadow->Effect_Distance;
            // The distance is added before the matrix is applied, so the shadow's offset turns and
            // scales with the element. The lengths copied below are already in pixels.
            Quad_2D s = Make_Quad(ctx, q.Kind, lo + d, hi + d, Shadow_Color(*shadow, color.a));
            s.Corner_Radius = q.Corner_Radius;
            s.Ring_Width = q.Ring_Width;
            s.Fill_Amount = fill;
            s.Softness = std::max(1.0f, shadow->Softness * ppu);
            out.Quads.push_back(s);
        }
        out.Quads.push_back(q);
        return;
    }

    const Alpha_Texture* texture = nullptr;
    const std::vector<Icon_Part>* parts = Find_Icon(Sprite, texture);
    if (!parts) {
        Warn_Once("sprite:" + Sprite,
                  "ui: " + Owner().Path() + ": Image.Sprite: unknown sprite \"" + Sprite + "\", drawn as a rectangle");
        out.Quads.push_back(Make_Quad(ctx, Quad_2D::Shape::Rect, lo, hi, color));
        return;
    }
    // Icons keep their aspect, centred; the cell's margin lies outside the unit square.
    const Vec2 centre = lo + size * 0.5f;
    const float half = smaller * 0.5f / Icon_Cell_Fill;
    const Vec2 cell_lo = centre - Vec2(half), cell_hi(cell_lo.x + 2 * half * fill, centre.y + half);
    auto icon_quad = [&](const Icon_Part& part, Vec2 offset, engine::Color c) {
        const bool picture = texture && texture->Channels == 4;
        Quad_2D g = Make_Quad(ctx, picture ? Quad_2D::Shape::Picture : Quad_2D::Shape::Glyph, cell_lo + offset,
                              cell_hi + offset, c);
        g.Texture = texture;
        g.Uv = part.uv;
        // The texture is cut by the same share as the quad's width, or the icon would be squeezed
        // instead of cut: u from 0.2 to 0.3 at a fill of 0.5 ends at 0.25.
        g.Uv.z = part.uv.x + (part.uv.z - part.uv.x) * fill;
        return g;
    };
    // The layers cast their shadows before the first layer is drawn; in a single loop the shadow
    // of a later layer would fall on an earlier one.
    if (shadow)
        for (auto& part : *parts)
            out.Quads.push_back(
                icon_quad(part, shadow->Effect_Distance, Shadow_Color(*shadow, color.a * part.color.a)));
    for (auto& part : *parts) out.Quads.push_back(icon_quad(part, Vec2(0), part.color * color));
}

// ---- text ----

struct Text::Cache {
    // The inputs the block was laid out from; Draw lays out again when one differs. Alignment is
    // not among them, as it moves the lines only after the layout.
    std::string text;
    float font_size = -1, width = -1, height = -1, line_spacing = -1, min_size = -1;
    bool wrap = false, best_fit = false;
    Text_Block block;
    // This draw's glyphs placed in the rectangle, shared by the shadow, the outline's copies and the fill.
    struct Placed_Glyph {
        Vec2 min, max;
        Vec4 uv;
        const Alpha_Texture* texture;
        const Icon_Part* coin_part = nullptr;  // a layer of the coin drawn for "$", in its own colour
        bool silhouette = true;                // what the shadow and the outline copy
    };
    std::vector<Placed_Glyph> placed;
};

// Reads the cache, so it changes only when Draw lays the text out: a draw skipped for an empty
// Value or zero alpha leaves the earlier size in place.
float Text::Drawn_Font_Size() const { return cache_ ? cache_->block.font_size : 0; }

Vec2 Text::Preferred_Size() const { return Lay_Out_Text(Value, Font_Size, 0, Line_Spacing).size; }

void Text::Draw(const Draw_Context& ctx, Draw_List_2D& out) {
    const engine::Color color = Color * ctx.Tint;
    if (Value.empty() || color.a <= 0) return;
    const Vec2 size = ctx.Rect_Size, lo = ctx.Rect_Min, hi = lo + size;
    if (!cache_) cache_ = std::make_shared<Cache>();
    Cache& c = *cache_;
    if (c.text != Value || c.font_size != Font_Size || c.width != size.x || c.height != size.y ||
        c.line_spacing != Line_Spacing || c.wrap != Wrap || c.best_fit != Best_Fit || c.min_size != Min_Font_Size) {
        c.text = Value;
        c.font_size = Font_Size;
        c.width = size.x;
        c.height = size.y;
        c.line_spacing = Line_Spacing;
        c.wrap = Wrap;
        c.best_fit = Best_Fit;
        c.min_size = Min_Font_Size;
        const float wrap_width = Wrap ? size.x : 0;
        float font_size = Font_Size;
        c.block = Lay_Out_Text(Value, font_size, wrap_width, Line_Spacing);
        // Each pass takes 8 percent off, so 48 goes to 44.16 and then to about 40.63, until the
        // block fits or the size reaches Min_Font_Size, where the text may still overflow. The
        // 0.01f keeps rounding from counting as overflow.
        while (Best_Fit && font_size > Min_Font_Size &&
               (c.block.size.y > size.y + 0.01f || c.block.size.x > size.x + 0.01f)) {
            font_size = std::max(Min_Font_Size, font_size * 0.92f);
            c.block = Lay_Out_Text(Value, font_size, wrap_width, Line_Spacing);
        }
    }
    const Text_Block& block = c.block;
    const Vec2 align = Anchor_Fraction(Alignment);
    // The alignment shares out the free height: 40 units free and y = 0.5 put the block 20 below
    // the upper edge.
    const float top = hi.y - (size.y - block.size.y) * align.y;

    // Placed again even when the layout is reused, because the rectangle's position, the alignment
    // and the pixel scale are not compared above.
    c.placed.clear();
    for (const auto& g : block.glyphs) {
        const float line_x = lo.x + (size.x - block.line_widths[g.line]) * align.x;
        const Vec2 pen(line_x + g.x, top - block.ascent - g.line * block.line_height);
        if (g.codepoint == Coin_Codepoint) {
            const Alpha_Texture* texture = nullptr;
            const std::vector<Icon_Part>* parts = Find_Icon("Coin", texture);
            if (!parts) continue;
            // The icon's unit square spans the coin; its cell's margin lies outside it.
            const float em = block.font_size, half = Coin_Glyph_Diameter * em * 0.5f / Icon_Cell_Fill;
            const Vec2 centre =
                pen + Vec2(Coin_Glyph_Advance * em * 0.5f, (Coin_Glyph_Diameter * 0.5f - Coin_Glyph_Drop) * em);
            // The first layer stands for the whole coin in the shadow and the outline, so it has
            // to be the widest one.
            for (size_t i = 0; i < parts->size(); ++i)
                c.placed.push_back(
                    {centre - Vec2(half), centre + Vec2(half), (*parts)[i].uv, texture, &(*parts)[i], i == 0});
            continue;
        }
        Vec2 gmin, gmax;
        Vec4 uv;
        const Alpha_Texture* texture = nullptr;
        if (!Glyph_Quad(g.codepoint, block.font_size, ctx.Pixels_Per_Unit, gmin, gmax, uv, texture)) continue;
        c.placed.push_back({pen + gmin, pen + gmax, uv, texture});
    }
    // With silhouettes set, a coin gets the flat fill like a letter; otherwise its layers keep
    // their own colours and take only the alpha of the fill.
    auto emit = [&](Vec2 offset, engine::Color fill, bool silhouettes) {
        for (const auto& g : c.placed) {
            if (silhouettes && !g.silhouette) continue;
            engine::Color shade = fill;
            if (g.coin_part && !silhouettes)
                shade = engine::Color(g.coin_part->color.r, g.coin_part->color.g, g.coin_part->color.b,
                                      g.coin_part->color.a * fill.a);
            Quad_2D q = Make_Quad(ctx, Quad_2D::Shape::Glyph, g.min + offset, g.max + offset, shade);
            q.Uv = g.uv;
            q.Texture = g.texture;
            out.Quads.push_back(q);
        }
    };
    if (ctx.Drop_Shadow) emit(ctx.Drop_Shadow->Effect_Distance, Shadow_Color(*ctx.Drop_Shadow, color.a), true);
    if (Outline_Width > 0) {
        // Eight copies around the glyphs make the rim; their overlap keeps it solid at the corners.
        const engine::Color rim(Outline_Color.r, Outline_Color.g, Outline_Color.b, Outline_Color.a * color.a);
        for (int i = 0; i < 8; ++i) {
            const float a = i * 0.7853982f;
            emit(Vec2(std::cos(a), std::sin(a)) * Outline_Width, rim, true);
        }
    }
    emit(Vec2(0), color, false);
}

}  // namespace engine
