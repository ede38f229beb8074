// The shop's item icons ("Item_" + item name), drawn by the engine from distance shapes so the game
// ships no image files. One layer each: the engine's icon atlas has room for a few dozen layers, and a
// single coloured silhouette reads well on the shop's buttons.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/ui/graphics.h"
#include "engine/ui/shape_distance.h"

namespace {

using engine::Vec2;
using Shape = std::function<float(Vec2)>;

using namespace engine::shape_distance;
// Folds the left half onto the right, so a part drawn at positive x appears on both sides: a point
// at x = -0.4 is measured as if it were at 0.4.
float Mirror_X(Vec2 p, const std::function<float(Vec2)>& f) { return f(Vec2(std::fabs(p.x), p.y)); }

// ---- silhouettes of the slots ----

float Cap(Vec2 p) { return std::max(Circle(p, Vec2(0, -0.15f), 0.72f), -0.15f - p.y); }  // hair over a head
// The opening for the face. Hair shapes subtract it after joining any part that could cover it.
float Head_Hole(Vec2 p) { return Circle(p, Vec2(0, -0.3f), 0.45f); }

// Distances are negative inside a shape and positive outside, so the smaller of two joins them and
// the larger keeps their overlap. The torso is built first, then sleeves are added or armholes
// cut, and the neck comes last.
float Shirt(Vec2 p, float sleeve) {  // sleeve: 0 none, 1 short, 2 long
    float d = Box(p, Vec2(0, -0.1f), Vec2(0.42f, 0.62f), 0.08f);
    if (sleeve > 0) {
        // A long sleeve hangs steeper, so its cuff stays inside the square.
        const float length = sleeve > 1 ? 0.72f : 0.32f, spread = sleeve > 1 ? 0.5f : 0.7f;
        // A short sleeve ends at (0.624, 0.06) and a long one at (0.76, -0.34). With the 0.16
        // thickness the long cuff reaches x = 0.92; at the short sleeve's spread of 0.7 it would
        // reach about 1.06, past the edge at 1.
        d = Union(d, Mirror_X(p, [&](Vec2 q) {
                      return Segment(q, Vec2(0.4f, 0.38f), Vec2(0.4f + length * spread, 0.38f - length), 0.16f);
                  }));
    } else {
        // Without sleeves, a circle bites into each upper side of the torso to form the armholes.
        d = Subtract(d, Mirror_X(p, [](Vec2 q) { return Circle(q, Vec2(0.48f, 0.45f), 0.2f); }));
    }
    // Cut after the sleeves are joined, so their inner ends can't fill the opening again.
    return Subtract(d, Circle(p, Vec2(0, 0.6f), 0.2f));  // neck
}

// `length` is measured down from y = 0.55: 1.45 puts the hems at -0.9 and 0.75 puts them at -0.2.
// Details that other icons cut from or add to the trousers use fixed positions, so they depend on
// these proportions.
float Pants(Vec2 p, float length) {
    const float bottom = 0.55f - length;
    float d = Box(p, Vec2(0, 0.45f), Vec2(0.46f, 0.14f), 0.04f);
    // The leg box runs from `bottom` up to 0.4, which lies inside the waistband (0.31 to 0.59), so
    // no seam shows. Its inner edge at x = 0.02 leaves a narrow gap between the mirrored legs. A
    // `bottom` of 0.4 or more would give the box no height.
    d = Union(d, Mirror_X(p, [&](Vec2 q) {
                  return Box(q, Vec2(0.24f, (0.4f + bottom) / 2), Vec2(0.22f, (0.4f - bottom) / 2), 0.04f);
              }));
    return d;
}

float Figure(Vec2 p) {  // a whole suit: shirt and trousers
    float d = Box(p, Vec2(0, 0.32f), Vec2(0.34f, 0.4f), 0.08f);
    d = Union(d, Mirror_X(p, [](Vec2 q) { return Segment(q, Vec2(0.32f, 0.62f), Vec2(0.62f, 0.05f), 0.12f); }));
    d = Union(d, Mirror_X(p, [](Vec2 q) { return Box(q, Vec2(0.17f, -0.45f), Vec2(0.15f, 0.45f), 0.04f); }));
    // The neck is cut after the arms and legs are joined, as in Shirt.
    return Subtract(d, Circle(p, Vec2(0, 0.76f), 0.16f));
}

// `height` lifts the top of the shaft and leaves its foot in place, because the centre and the
// half height grow by the same amount. The shaft starts at y = -0.42 and ends at -0.18 + height,
// so 0.8 gives a boot up to 0.62 and 0 barely clears the sole.
float Shoe(Vec2 p, float height) {
    float d = Box(p, Vec2(0.1f, -0.42f), Vec2(0.78f, 0.22f), 0.2f);
    d = Union(d, Box(p, Vec2(-0.36f, -0.3f + height * 0.5f), Vec2(0.32f, 0.12f + height * 0.5f), 0.1f));
    return d;
}

// Ten corners, 36 degrees apart, alternate between the two radii. The first is an outer one at 90
// degrees, so a point of the star faces up.
float Star(Vec2 p, Vec2 c, float outer, float inner) {
    std::vector<Vec2> v;
    for (int i = 0; i < 10; ++i) {
        const float a = (90 + i * 36) * engine::Deg_To_Rad, r = (i % 2) ? inner : outer;
        v.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
    }
    return Polygon(p, v);
}

float Flame(Vec2 p, Vec2 c, float s) {
    const Vec2 q = (p - c) / s;
    return std::min(Circle(q, Vec2(0, -0.35f), 0.5f),
                    Polygon(q, {Vec2(-0.5f, -0.3f), Vec2(0.5f, -0.3f), Vec2(0.15f, 0.95f), Vec2(0, 0.4f),
                                Vec2(-0.2f, 0.8f)})) *
           s;
}

float Heart(Vec2 p, Vec2 c, float s) {
    const Vec2 q = (p - c) / s;
    // Two circles form the lobes and a downward triangle the point. The triangle's top edge at y =
    // 0.12 runs through both circles, which closes the space between them. Scaling works as in
    // Flame.
    const float lobes = std::min(Circle(q, Vec2(-0.42f, 0.25f), 0.48f), Circle(q, Vec2(0.42f, 0.25f), 0.48f));
    return std::min(lobes, Polygon(q, {Vec2(-0.86f, 0.12f), Vec2(0.86f, 0.12f), Vec2(0, -0.9f)})) * s;
}

float Stripes(Vec2 p, float slant, float gap) {  // bars across the unit square, cut to a disc
    const float u = p.y + p.x * slant;
    // fmod keeps the sign of its first argument, so ten gaps are added to keep it positive over
    // the square; otherwise the pattern would break where `u` is below zero. A bar covers 0.22 of
    // a gap on either side of the middle: with a gap of 0.42 it is about 0.18 wide.
    const float bar = std::fabs(std::fmod(u + 10.0f * gap, gap) - gap / 2) - gap * 0.22f;
    return std::max(bar, Circle(p, Vec2(0), 0.9f));
}

// `item` is the name without the "Item_" prefix, which registration adds. It must match the item's
// name for the icon to be found.
struct Icon {
    const char* item;
    engine::Color color;
    Shape shape;
};

// Splits 0xRRGGBB into channels from 0 to 1, with full opacity: 0xffc83d becomes about (1, 0.78,
// 0.24).
engine::Color Hex(unsigned rgb) {
    return engine::Color(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1);
}

// The outer lambdas capture nothing, so the shapes stay valid after this function returns. Each
// icon has a single colour, so inner details such as stripes, buttons or stars have to be holes.
std::vector<Icon> Icons() {
    return {
        // Hair
        {"Hair_Buzz", Hex(0x5a3d2b), [](Vec2 p) { return Subtract(Cap(p), Head_Hole(p)); }},
        {"Hair_Spiky", Hex(0xf4c430),
         [](Vec2 p) {
             float d = Subtract(Cap(p), Head_Hole(p));
             // The spikes are 0.4 wide and about 0.33 apart, so neighbours overlap at the foot and
             // leave no slits.
             for (float x : {-0.5f, -0.17f, 0.17f, 0.5f})
                 d = Union(d, Polygon(p, {Vec2(x - 0.2f, 0.4f), Vec2(x + 0.2f, 0.4f), Vec2(x, 0.95f)}));
             return d;
         }},
        {"Hair_Mohawk", Hex(0xe63946),
         [](Vec2 p) {
             // The crest is joined after the larger hole has been cut, so it stays whole and
             // reaches down over the forehead.
             return Union(Box(p, Vec2(0, 0.35f), Vec2(0.16f, 0.6f), 0.1f),
                          Subtract(Cap(p), Circle(p, Vec2(0, -0.25f), 0.6f)));
         }},
        {"Hair_Ponytail", Hex(0x8d5524),
         [](Vec2 p) {
             return Union(Subtract(Cap(p), Head_Hole(p)), Segment(p, Vec2(0.6f, 0.1f), Vec2(0.8f, -0.7f), 0.17f));
         }},
        {"Hair_Afro", Hex(0x3b2a20), [](Vec2 p) { return Subtract(Circle(p, Vec2(0, 0.1f), 0.9f), Head_Hole(p)); }},
        {"Hair_Bun", Hex(0xa0522d),
         [](Vec2 p) { return Union(Subtract(Cap(p), Head_Hole(p)), Circle(p, Vec2(0, 0.72f), 0.26f)); }},
        {"Hair_Long", Hex(0xc68642),
         [](Vec2 p) {
             // The hole goes through the cap and the long box together; cut from the cap alone,
             // the box would cover the face.
             return Subtract(Union(Cap(p), Box(p, Vec2(0, -0.35f), Vec2(0.72f, 0.5f), 0.15f)), Head_Hole(p));
         }},
        {"Viking_Helmet", Hex(0x9aa5b1),
         [](Vec2 p) {
             // The second term keeps the part of the circle above y = -0.2, which gives the dome a
             // flat rim.
             const float dome = std::max(Circle(p, Vec2(0, -0.2f), 0.62f), -p.y - 0.2f);
             return Union(dome, Mirror_X(p, [](Vec2 q) {
                              return Polygon(q, {Vec2(0.5f, -0.05f), Vec2(0.62f, 0.25f), Vec2(0.95f, 0.85f)});
                          }));
         }},
        {"Crown", Hex(0xffc83d),
         [](Vec2 p) {
             return Polygon(p, {Vec2(-0.8f, -0.55f), Vec2(0.8f, -0.55f), Vec2(0.85f, 0.55f), Vec2(0.45f, 0.05f),
                                Vec2(0, 0.7f), Vec2(-0.45f, 0.05f), Vec2(-0.85f, 0.55f)});
         }},
        // Upper wear
        {"Shirt_Tee", Hex(0xf1faee), [](Vec2 p) { return Shirt(p, 1); }},
        {"Shirt_Tank", Hex(0xffb703), [](Vec2 p) { return Shirt(p, 0); }},
        {"Shirt_Striped", Hex(0x4361ee),
         [](Vec2 p) { return Subtract(Shirt(p, 1), std::fabs(std::fmod(p.y + 2.0f, 0.36f) - 0.18f) - 0.05f); }},
        {"Shirt_Hoodie", Hex(0x8e6bbf),
         [](Vec2 p) { return Union(Shirt(p, 2), Ring(p, Vec2(0, 0.62f), 0.24f, 0.08f)); }},
        {"Shirt_Hawaiian", Hex(0x06d6a0),
         [](Vec2 p) {
             // Starts as a distance outside everything, so the union begins empty and the circles
             // alone decide where the holes are.
             float holes = 1;
             for (Vec2 c : {Vec2(-0.2f, 0.25f), Vec2(0.18f, 0.0f), Vec2(-0.15f, -0.38f), Vec2(0.2f, -0.5f)})
                 holes = Union(holes, Circle(p, c, 0.09f));
             return Subtract(Shirt(p, 1), holes);
         }},
        {"Jacket_Leather", Hex(0x6c757d),
         [](Vec2 p) { return Subtract(Shirt(p, 2), Box(p, Vec2(0, -0.1f), Vec2(0.03f, 0.62f))); }},
        {"Jacket_Puffer", Hex(0xef476f),
         [](Vec2 p) {
             const float body = Union(Box(p, Vec2(0, -0.05f), Vec2(0.55f, 0.7f), 0.3f), Shirt(p, 2));
             // Seams 0.05 thick lie 0.42 apart, at y = -0.21 and 0.21 among others. Adding 2.1,
             // five whole periods, keeps fmod positive without moving them. The second term ends
             // them at x = 0.5 on both sides, so the outer sleeves stay plain.
             return Subtract(body,
                             std::max(std::fabs(std::fmod(p.y + 2.1f, 0.42f) - 0.21f) - 0.025f, std::fabs(p.x) - 0.5f));
         }},
        {"Superhero_Cape", Hex(0xd7263d),
         [](Vec2 p) {
             return Polygon(p, {Vec2(-0.3f, 0.8f), Vec2(0.3f, 0.8f), Vec2(0.85f, -0.85f), Vec2(0.3f, -0.7f),
                                Vec2(0, -0.88f), Vec2(-0.3f, -0.7f), Vec2(-0.85f, -0.85f)});
         }},
        // Lower wear
        {"Pants_Jeans", Hex(0x5b7fc7), [](Vec2 p) { return Pants(p, 1.45f); }},
        {"Pants_Shorts", Hex(0xf4a261), [](Vec2 p) { return Pants(p, 0.75f); }},
        {"Pants_Track", Hex(0x2a9d8f),
         [](Vec2 p) {
             // The slit covers x from 0.37 to 0.43 and the leg ends at 0.46, so a thin strip of
             // cloth remains outside it as the side stripe's border.
             return Subtract(Pants(p, 1.45f),
                             Mirror_X(p, [](Vec2 q) { return Box(q, Vec2(0.4f, -0.2f), Vec2(0.03f, 0.6f)); }));
         }},
        {"Pants_Cargo", Hex(0x8a8f6a),
         [](Vec2 p) {
             // The pockets reach from x = 0.4 to 0.6, overlapping the leg and standing out from
             // its edge at 0.46.
             return Union(Pants(p, 1.45f),
                          Mirror_X(p, [](Vec2 q) { return Box(q, Vec2(0.5f, -0.25f), Vec2(0.1f, 0.16f), 0.03f); }));
         }},
        {"Skirt_Kilt", Hex(0xc1121f),
         [](Vec2 p) {
             const float skirt =
                 Polygon(p, {Vec2(-0.45f, 0.5f), Vec2(0.45f, 0.5f), Vec2(0.75f, -0.5f), Vec2(-0.75f, -0.5f)});
             // Pleats 0.05 wide repeat every 0.3 across x, at -0.35, -0.05 and 0.25 among others.
             // Nothing limits them in y, so they cut the skirt from waist to hem.
             return Subtract(skirt, std::fabs(std::fmod(p.x + 2.0f, 0.3f) - 0.15f) - 0.025f);
         }},
        {"Pants_Camo", Hex(0x6a994e),
         [](Vec2 p) {
             float holes = 1;
             for (Vec2 c : {Vec2(-0.25f, 0.2f), Vec2(0.3f, -0.1f), Vec2(-0.22f, -0.55f), Vec2(0.25f, -0.7f)})
                 holes = Union(holes, Circle(p, c, 0.1f));
             return Subtract(Pants(p, 1.45f), holes);
         }},
        {"Pants_Gold", Hex(0xffc83d),
         [](Vec2 p) { return Subtract(Pants(p, 1.45f), Star(p, Vec2(0, 0.45f), 0.12f, 0.05f)); }},
        // Suits
        {"Suit_Overalls", Hex(0x457b9d),
         [](Vec2 p) { return Subtract(Figure(p), Box(p, Vec2(0, 0.5f), Vec2(0.2f, 0.12f), 0.04f)); }},
        {"Suit_Tuxedo", Hex(0x495057),
         [](Vec2 p) {
             // Two triangles that meet in a point at (0, 0.55) make the bow tie, which shows as a
             // hole in the suit.
             const float bow = Union(Polygon(p, {Vec2(0, 0.55f), Vec2(-0.2f, 0.66f), Vec2(-0.2f, 0.44f)}),
                                     Polygon(p, {Vec2(0, 0.55f), Vec2(0.2f, 0.66f), Vec2(0.2f, 0.44f)}));
             return Subtract(Figure(p), bow);
         }},
        {"Suit_Astronaut", Hex(0xe9ecef),
         [](Vec2 p) {
             // The helmet's opening is cut from its own disc before joining; cutting it from the
             // whole would also remove any of the suit behind it.
             return Union(Figure(p), Subtract(Circle(p, Vec2(0, 0.8f), 0.2f), Circle(p, Vec2(0, 0.8f), 0.1f)));
         }},
        {"Suit_Hero", Hex(0x3a86ff), [](Vec2 p) { return Subtract(Figure(p), Star(p, Vec2(0, 0.35f), 0.22f, 0.09f)); }},
        // Shoes
        {"Shoes_Sneakers", Hex(0xf8f9fa),
         [](Vec2 p) { return Subtract(Shoe(p, 0), Box(p, Vec2(0.1f, -0.52f), Vec2(0.8f, 0.035f))); }},
        {"Shoes_Flipflops", Hex(0xff006e),
         [](Vec2 p) {
             return Union(Box(p, Vec2(0, -0.55f), Vec2(0.85f, 0.1f), 0.1f), Ring(p, Vec2(0.15f, -0.45f), 0.3f, 0.06f));
         }},
        {"Shoes_Boots", Hex(0x9c6644), [](Vec2 p) { return Shoe(p, 0.8f); }},
        {"Shoes_High_Tops", Hex(0xe63946),
         [](Vec2 p) { return Subtract(Shoe(p, 0.45f), Box(p, Vec2(0.1f, -0.52f), Vec2(0.8f, 0.035f))); }},
        {"Shoes_Rollers", Hex(0x8338ec),
         [](Vec2 p) {
             // The wheels' tops at y = -0.62 reach just above the sole's underside at -0.64, which
             // keeps them attached.
             return Union(Shoe(p, 0.3f),
                          Union(Circle(p, Vec2(-0.45f, -0.78f), 0.16f), Circle(p, Vec2(0.55f, -0.78f), 0.16f)));
         }},
        {"Gold_Boots", Hex(0xffc83d),
         [](Vec2 p) { return Subtract(Shoe(p, 0.8f), Star(p, Vec2(-0.36f, 0.1f), 0.2f, 0.08f)); }},
        // Tattoos
        {"Tatoo_Stripes", Hex(0x343a40), [](Vec2 p) { return Stripes(p, 0, 0.42f); }},
        {"Tatoo_Dots", Hex(0x5a189a),
         [](Vec2 p) {
             float d = 1;
             for (int i = -1; i <= 1; ++i)
                 for (int j = -1; j <= 1; ++j) d = Union(d, Circle(p, Vec2(i * 0.55f, j * 0.55f), 0.17f));
             return d;
         }},
        {"Tatoo_Tiger", Hex(0xe85d04), [](Vec2 p) { return Stripes(p, 0.8f, 0.45f); }},
        {"Tatoo_Flames", Hex(0xdc2f02),
         [](Vec2 p) { return Union(Flame(p, Vec2(-0.4f, -0.2f), 0.55f), Flame(p, Vec2(0.35f, -0.05f), 0.75f)); }},
        {"Tatoo_Tribal", Hex(0x212529),
         [](Vec2 p) {
             float d = Box(p, Vec2(0), Vec2(0.9f, 0.12f));
             for (float x : {-0.6f, 0.0f, 0.6f}) {
                 // The spikes start at 0.1 from the middle, inside the bar's half height of 0.12,
                 // so they merge with it above and below.
                 d = Union(d, Polygon(p, {Vec2(x - 0.2f, 0.1f), Vec2(x + 0.2f, 0.1f), Vec2(x, 0.75f)}));
                 d = Union(d, Polygon(p, {Vec2(x - 0.2f, -0.1f), Vec2(x, -0.75f), Vec2(x + 0.2f, -0.1f)}));
             }
             return d;
         }},
        // Foot effects
        {"FX_Dust", Hex(0xb08968),
         [](Vec2 p) {
             return Union(
                 Union(Circle(p, Vec2(-0.4f, -0.2f), 0.35f), Circle(p, Vec2(0.1f, 0.1f), 0.45f)),
                 Union(Circle(p, Vec2(0.55f, -0.25f), 0.3f), Box(p, Vec2(0.05f, -0.4f), Vec2(0.75f, 0.15f), 0.15f)));
         }},
        {"FX_Sparkles", Hex(0xffd60a),
         [](Vec2 p) {
             auto sparkle = [&](Vec2 c, float s) {
                 const Vec2 q = glm::abs(p - c) / s;
                 // The edge is the curve where the two square roots add up to 1: a star with four
                 // thin points, each `s` from the centre. Halfway along both axes the sum is about
                 // 1.41, well outside. The value is not a true distance, but its sign is right and
                 // it grows with `s`.
                 return (std::sqrt(q.x) + std::sqrt(q.y) - 1.0f) * s * 0.5f;
             };
             return Union(sparkle(Vec2(-0.25f, 0.2f), 0.7f),
                          Union(sparkle(Vec2(0.55f, -0.45f), 0.4f), sparkle(Vec2(0.6f, 0.6f), 0.3f)));
         }},
        {"FX_Hearts", Hex(0xff4d6d),
         [](Vec2 p) { return Union(Heart(p, Vec2(-0.25f, 0.1f), 0.6f), Heart(p, Vec2(0.55f, -0.5f), 0.35f)); }},
        {"FX_Fire", Hex(0xf48c06), [](Vec2 p) { return Flame(p, Vec2(0, -0.15f), 0.95f); }},
        {"FX_Rainbow", Hex(0x7b2cbf),
         [](Vec2 p) {
             float d = 1;
             for (float r : {0.82f, 0.6f, 0.38f}) d = Union(d, Ring(p, Vec2(0, -0.4f), r, 0.08f));
             // Keeps what lies above the rings' shared centre, turning them into arches with a
             // flat foot.
             return std::max(d, -0.4f - p.y);
         }},
    };
}

// Initialising this constant registers the icons as the program loads; nothing needs to read it.
// The order of such initialisers between source files is not fixed, so the code run here must not
// count on another file's globals being ready.
[[maybe_unused]] const bool registered = [] {
    for (auto& icon : Icons())
        engine::Register_Icon(std::string("Item_") + icon.item, {engine::Icon_Layer{icon.color, icon.shape}});
    return true;
}();

}  // namespace
