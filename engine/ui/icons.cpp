// Icons are built from signed-distance shapes and rasterised once, on first use, into cells of a
// coverage atlas. Each icon is one or more coloured layers drawn on top of each other.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

#include "engine/ui/graphics.h"
#include "engine/ui/shape_distance.h"
#include "engine/ui/ui_internal.h"

namespace engine {
namespace {

// Room for the built-in icons and the game's item icons: 144 cells in a 2016-pixel square.
constexpr int Cell = Icon_Cell_Pixels, Cells_Per_Row = 12, Atlas_Side = Cell * Cells_Per_Row;

// ---- distance functions (unit square, y up; negative inside) ----

using namespace shape_distance;

// Turns the sample point clockwise, which makes the shape measured with it appear turned
// counter-clockwise by the same angle: 90 degrees takes (1, 0) to (0, -1).
Vec2 Turn(Vec2 p, float degrees) {
    const float a = degrees * Deg_To_Rad, c = std::cos(a), s = std::sin(a);
    return Vec2(c * p.x + s * p.y, -s * p.x + c * p.y);
}
// Ten corners counter-clockwise from the top, alternating between the two radii: i = 0 is the tip
// at 90 degrees, i = 1 the notch at 126.
std::vector<Vec2> Star_Points(float outer, float inner, Vec2 c = Vec2(0)) {
    std::vector<Vec2> v;
    for (int i = 0; i < 10; ++i) {
        const float a = (90 + i * 36) * Deg_To_Rad, r = (i % 2) ? inner : outer;
        v.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
    }
    return v;
}

const Color Outline_Dark(0.12f, 0.12f, 0.16f, 1);

float Arrow_Right(Vec2 p) {
    return Union(Segment(p, Vec2(-0.75f, 0), Vec2(0.62f, 0), 0.13f),
                 Union(Segment(p, Vec2(0.1f, 0.52f), Vec2(0.68f, 0), 0.13f),
                       Segment(p, Vec2(0.1f, -0.52f), Vec2(0.68f, 0), 0.13f)));
}
float Chevron_Right(Vec2 p) {
    return Union(Segment(p, Vec2(-0.28f, 0.62f), Vec2(0.32f, 0), 0.15f),
                 Segment(p, Vec2(-0.28f, -0.62f), Vec2(0.32f, 0), 0.15f));
}
float Hand(Vec2 unit) {
    const float fit = 0.9f;  // with its outline the hand just fills the square
    // Dividing the sample point by 0.9 shrinks the hand to 0.9 of its size. The distance is
    // multiplied back on return, so that the outline layer's 0.08 and the one-pixel edge in
    // Icon_Atlas::Draw keep their widths.
    const Vec2 p = unit / fit + Vec2(0, 0.02f);
    float d = Segment(p, Vec2(-0.24f, 0.84f), Vec2(-0.24f, -0.1f), 0.15f);   // index finger
    d = Union(d, Box(p, Vec2(0.14f, -0.5f), Vec2(0.56f, 0.42f), 0.28f));     // palm
    d = Union(d, Segment(p, Vec2(0.06f, 0.3f), Vec2(0.06f, -0.3f), 0.14f));  // folded fingers
    d = Union(d, Segment(p, Vec2(0.33f, 0.22f), Vec2(0.33f, -0.3f), 0.135f));
    d = Union(d, Segment(p, Vec2(0.58f, 0.1f), Vec2(0.58f, -0.3f), 0.12f));
    d = Union(d, Segment(p, Vec2(-0.36f, -0.5f), Vec2(-0.66f, -0.16f), 0.13f));  // thumb
    return d * fit;
}
float Heart(Vec2 p) {
    // Inigo Quilez's exact heart, tip at the bottom, scaled to fill the square.
    const float scale = 1.45f;
    // Puts the tip at the origin; the fold by fabs then leaves the right half to solve. Points
    // with x + y above 1 are measured to the round lobe, the rest to the notch at (0, 1) or the
    // straight side, negative where x is not above y. For p = (0, 0), q.y is 0.552, the side is
    // 0.39 away, and scaled back the result is about -0.57, inside.
    Vec2 q = (p - Vec2(0, -0.8f)) / scale;
    q.x = std::fabs(q.x);
    auto dot2 = [](Vec2 v) { return glm::dot(v, v); };
    float d;
    if (q.y + q.x > 1)
        d = std::sqrt(dot2(q - Vec2(0.25f, 0.75f))) - std::sqrt(2.0f) / 4;
    else
        d = std::sqrt(std::min(dot2(q - Vec2(0, 1)), dot2(q - 0.5f * std::max(q.x + q.y, 0.0f)))) *
            (q.x - q.y > 0 ? 1.0f : -1.0f);
    return d * scale;
}
float Broken_Heart(Vec2 p) {
    // A zigzag crack from the notch to the tip, the halves leaning apart.
    const Vec2 crack[5] = {{0.0f, 0.62f}, {-0.16f, 0.28f}, {0.12f, -0.02f}, {-0.08f, -0.36f}, {0.0f, -0.9f}};
    float gap = 1e9f;
    for (int i = 0; i < 4; ++i) gap = Union(gap, Segment(p, crack[i], crack[i + 1], 0.075f));
    float side = 1e9f;  // signed: which half p is in, by the nearest crack segment
    for (int i = 0; i < 4; ++i)
        if (p.y <= crack[i].y && p.y >= crack[i + 1].y) {
            // Finds where the crack runs at this height: for p.y = 0.45 the first segment gives t
            // = 0.5 and x = -0.08, so p.x = 0 lies 0.08 to its right. The test above needs the
            // crack's points in falling order of y.
            const float t = (p.y - crack[i].y) / (crack[i + 1].y - crack[i].y);
            side = p.x - (crack[i].x + (crack[i + 1].x - crack[i].x) * t);
        }
    // The left half turns counter-clockwise and moves left, the right half does the opposite. The
    // crack itself is measured at the unturned point, so it stays in place while the halves lean.
    const float lean = side < 0 ? 6.0f : -6.0f;
    const Vec2 half = Turn(p - Vec2(side < 0 ? -0.05f : 0.05f, 0), lean);
    return Subtract(Heart(half), gap);
}
float Lock_Body(Vec2 p) {
    float body = Box(p, Vec2(0, -0.32f), Vec2(0.7f, 0.55f), 0.14f);
    const float hole = Union(Circle(p, Vec2(0, -0.22f), 0.14f), Box(p, Vec2(0, -0.45f), Vec2(0.06f, 0.17f)));
    return Subtract(body, hole);
}
float Lock_Shackle(Vec2 p) {
    // Taking the larger of the ring's distance and 0.3 - y keeps the ring only above y = 0.3; the
    // legs go on from its cut ends at x = -0.4 and 0.4.
    const float arc = std::max(Ring(p, Vec2(0, 0.3f), 0.4f, 0.1f), 0.3f - p.y);
    const float legs = Union(Segment(p, Vec2(-0.4f, 0.3f), Vec2(-0.4f, 0.0f), 0.1f),
                             Segment(p, Vec2(0.4f, 0.3f), Vec2(0.4f, 0.0f), 0.1f));
    return Union(arc, legs);
}
float Gear(Vec2 p) {
    float d = Circle(p, Vec2(0), 0.62f);
    // One tooth is placed at the top, and the sample point is turned in steps of 45 degrees to
    // repeat it around the disc.
    for (int i = 0; i < 8; ++i) d = Union(d, Box(Turn(p, i * 45.0f), Vec2(0, 0.72f), Vec2(0.15f, 0.2f), 0.05f));
    return Subtract(d, Circle(p, Vec2(0), 0.26f));
}
float Refresh(Vec2 p) {
    // A ring open at the upper right; the head at its lower end points back into the gap.
    const float angle = std::atan2(p.y, p.x) * Rad_To_Deg;
    float arc = Ring(p, Vec2(0), 0.6f, 0.12f);
    // Inside the gap the distance is raised to at least 0.2, which reads as outside. It is no
    // longer exact there, but rasterising needs an exact distance only within half a pixel of an
    // edge.
    if (angle > 30 && angle < 95) arc = std::max(arc, 0.2f);
    const float a = 30 * Deg_To_Rad;
    // The ring's end at 30 degrees is about (0.52, 0.3); along is the counter-clockwise direction
    // there, and out points away from the centre. The head's tip lies 0.34 ahead, near (0.35,
    // 0.59), inside the gap.
    const Vec2 at = Vec2(std::cos(a), std::sin(a)) * 0.6f, along(-std::sin(a), std::cos(a)),
               out(std::cos(a), std::sin(a));
    const float head =
        Polygon(p, {at + along * 0.34f, at - along * 0.04f + out * 0.32f, at - along * 0.04f - out * 0.32f});
    return Union(arc, head - 0.02f);
}

using Builder = std::vector<Icon_Layer> (*)();
// The map holds builders rather than layers, so looking up a name builds nothing and Begin_Icon
// makes the layers when it needs them. Builder is a plain function pointer, so the lambdas in the
// map cannot capture. Layers are listed back to front.
const std::map<std::string, Builder>& Built_In() {
    static const std::map<std::string, Builder> icons = {
        {"Coin",
         [] {
             // The rim comes first and is the widest layer, because text drawing takes the first
             // layer alone as the coin's silhouette. The disc on top reaches about 0.86 from the
             // centre, within the rim's 0.96.
             return std::vector<Icon_Layer>{
                 {Color(0.85f, 0.53f, 0.02f, 1), [](Vec2 p) { return Circle(p, Vec2(0), 0.96f); }},
                 {Color(1.0f, 0.78f, 0.2f, 1), [](Vec2 p) { return Circle(p, Vec2(0.03f, 0.05f), 0.8f); }},
                 {Color(0.93f, 0.62f, 0.05f, 1), [](Vec2 p) { return Polygon(p, Star_Points(0.5f, 0.22f)); }},
                 {Color(1, 0.95f, 0.75f, 0.9f),
                  [](Vec2 p) {
                      const float a = std::atan2(p.y, p.x) * Rad_To_Deg;
                      // Keeps the highlight between 100 and 165 degrees: there -1 leaves the
                      // ring's distance as it is, and elsewhere 1 puts the point outside.
                      return std::max(Ring(p, Vec2(0.03f, 0.05f), 0.66f, 0.045f), (a > 100 && a < 165) ? -1.0f : 1.0f);
                  }},
             };
         }},
        {"Star",
         [] {
             // Subtracting 0.05 from the distance moves the edge out by that much and rounds the
             // tips; other icons below use the same step.
             return std::vector<Icon_Layer>{
                 {Color(1), [](Vec2 p) { return Polygon(p, Star_Points(0.9f, 0.4f, Vec2(0, -0.06f))) - 0.05f; }}};
         }},
        {"Play",
         [] {
             return std::vector<Icon_Layer>{
                 {Color(1), [](Vec2 p) {
                      return Polygon(p, {{-0.48f, 0.72f}, {0.78f, 0}, {-0.48f, -0.72f}}) - 0.08f;
                  }}};
         }},
        {"Video",
         [] {
             return std::vector<Icon_Layer>{
                 {Color(1), [](Vec2 p) {
                      const float body = Box(p, Vec2(-0.22f, 0), Vec2(0.62f, 0.46f), 0.14f);
                      const float lens = Polygon(p, {{0.36f, 0}, {0.9f, 0.38f}, {0.9f, -0.38f}}) - 0.05f;
                      return Union(body, lens);
                  }}};
         }},
        {"Lock",
         [] {
             return std::vector<Icon_Layer>{{Color(1), Lock_Shackle}, {Color(1), Lock_Body}};
         }},
        {"Close",
         [] {
             return std::vector<Icon_Layer>{{Color(1), [](Vec2 p) {
                                                 return Union(Segment(p, Vec2(-0.6f, -0.6f), Vec2(0.6f, 0.6f), 0.15f),
                                                              Segment(p, Vec2(-0.6f, 0.6f), Vec2(0.6f, -0.6f), 0.15f));
                                             }}};
         }},
        {"Check",
         [] {
             return std::vector<Icon_Layer>{{Color(1), [](Vec2 p) {
                                                 return Union(
                                                     Segment(p, Vec2(-0.68f, 0.02f), Vec2(-0.22f, -0.46f), 0.15f),
                                                     Segment(p, Vec2(-0.22f, -0.46f), Vec2(0.7f, 0.55f), 0.15f));
                                             }}};
         }},
        {"Arrow_Right",
         [] {
             return std::vector<Icon_Layer>{{Color(1), Arrow_Right}};
         }},
        {"Arrow_Left",
         [] {
             return std::vector<Icon_Layer>{{Color(1), [](Vec2 p) { return Arrow_Right(Vec2(-p.x, p.y)); }}};
         }},
        {"Arrow_Up",
         [] {
             // Swapping x and y mirrors the arrow about the diagonal: the sample point (0, 0.68)
             // reads the tip at (0.68, 0).
             return std::vector<Icon_Layer>{{Color(1), [](Vec2 p) { return Arrow_Right(Vec2(p.y, p.x)); }}};
         }},
        {"Arrow_Down",
         [] {
             return std::vector<Icon_Layer>{{Color(1), [](Vec2 p) { return Arrow_Right(Vec2(-p.y, p.x)); }}};
         }},
        {"Chevron_Right",
         [] {
             return std::vector<Icon_Layer>{{Color(1), Chevron_Right}};
         }},
        {"Chevron_Left",
         [] {
             return std::vector<Icon_Layer>{{Color(1), [](Vec2 p) { return Chevron_Right(Vec2(-p.x, p.y)); }}};
         }},
        {"Hand",
         [] {
             // The dark layer is the hand grown by 0.08 and goes first, so that the white hand on
             // top leaves it visible as a rim.
             return std::vector<Icon_Layer>{{Outline_Dark, [](Vec2 p) { return Hand(p) - 0.08f; }}, {Color(1), Hand}};
         }},
        {"Heart",
         [] {
             return std::vector<Icon_Layer>{{Color(1), Heart}};
         }},
        {"Broken_Heart",
         [] {
             return std::vector<Icon_Layer>{{Color(1), Broken_Heart}};
         }},
        {"Plus",
         [] {
             return std::vector<Icon_Layer>{{Color(1), [](Vec2 p) {
                                                 return Union(Segment(p, Vec2(-0.7f, 0), Vec2(0.7f, 0), 0.16f),
                                                              Segment(p, Vec2(0, -0.7f), Vec2(0, 0.7f), 0.16f));
                                             }}};
         }},
        {"Minus",
         [] {
             return std::vector<Icon_Layer>{
                 {Color(1), [](Vec2 p) { return Segment(p, Vec2(-0.7f, 0), Vec2(0.7f, 0), 0.16f); }}};
         }},
        {"Pause",
         [] {
             return std::vector<Icon_Layer>{{Color(1), [](Vec2 p) {
                                                 return Union(Box(p, Vec2(-0.32f, 0), Vec2(0.18f, 0.7f), 0.08f),
                                                              Box(p, Vec2(0.32f, 0), Vec2(0.18f, 0.7f), 0.08f));
                                             }}};
         }},
        {"Home",
         [] {
             return std::vector<Icon_Layer>{
                 {Color(1), [](Vec2 p) {
                      float d = Polygon(p, {{-0.86f, 0.05f}, {0, 0.82f}, {0.86f, 0.05f}}) - 0.04f;
                      d = Union(d, Box(p, Vec2(0, -0.35f), Vec2(0.56f, 0.45f), 0.06f));
                      return Subtract(d, Box(p, Vec2(0, -0.5f), Vec2(0.17f, 0.3f), 0.05f));
                  }}};
         }},
        {"Cart",
         [] {
             return std::vector<Icon_Layer>{
                 {Color(1), [](Vec2 p) {
                      float d = Polygon(p, {{-0.55f, 0.45f}, {0.82f, 0.45f}, {0.6f, -0.2f}, {-0.38f, -0.2f}}) - 0.04f;
                      d = Union(d, Segment(p, Vec2(-0.9f, 0.7f), Vec2(-0.6f, 0.7f), 0.08f));
                      d = Union(d, Segment(p, Vec2(-0.6f, 0.7f), Vec2(-0.36f, -0.2f), 0.08f));
                      d = Union(d, Circle(p, Vec2(-0.26f, -0.6f), 0.14f));
                      return Union(d, Circle(p, Vec2(0.5f, -0.6f), 0.14f));
                  }}};
         }},
        {"Gear",
         [] {
             return std::vector<Icon_Layer>{{Color(1), Gear}};
         }},
        {"Refresh",
         [] {
             return std::vector<Icon_Layer>{{Color(1), Refresh}};
         }},
        {"Crown",
         [] {
             return std::vector<Icon_Layer>{{Color(1), [](Vec2 p) {
                                                 float d = Polygon(p, {{-0.8f, -0.5f},
                                                                       {-0.85f, 0.45f},
                                                                       {-0.4f, 0.0f},
                                                                       {0, 0.6f},
                                                                       {0.4f, 0.0f},
                                                                       {0.85f, 0.45f},
                                                                       {0.8f, -0.5f}}) -
                                                           0.04f;
                                                 d = Union(d, Circle(p, Vec2(-0.85f, 0.5f), 0.1f));
                                                 d = Union(d, Circle(p, Vec2(0.85f, 0.5f), 0.1f));
                                                 d = Union(d, Circle(p, Vec2(0, 0.66f), 0.1f));
                                                 return Union(d, Box(p, Vec2(0, -0.68f), Vec2(0.8f, 0.1f), 0.04f));
                                             }}};
         }},
        {"Gift",
         [] {
             return std::vector<Icon_Layer>{{Color(1), [](Vec2 p) {
                                                 float d = Box(p, Vec2(0, -0.35f), Vec2(0.68f, 0.5f), 0.06f);
                                                 d = Union(d, Box(p, Vec2(0, 0.3f), Vec2(0.8f, 0.16f), 0.05f));
                                                 d = Union(d, Ring(p, Vec2(-0.25f, 0.62f), 0.18f, 0.07f));
                                                 d = Union(d, Ring(p, Vec2(0.25f, 0.62f), 0.18f, 0.07f));
                                                 return Subtract(d, Box(p, Vec2(0, -0.15f), Vec2(0.09f, 0.8f)));
                                             }}};
         }},
        {"Tap",
         [] {
             return std::vector<Icon_Layer>{
                 {Color(1, 1, 1, 0.45f), [](Vec2 p) { return Ring(p, Vec2(0), 0.8f, 0.08f); }},
                 {Color(1), [](Vec2 p) { return Circle(p, Vec2(0), 0.42f); }}};
         }},
    };
    return icons;
}

// An icon being drawn: its layers, each into a cell of its own, a band of rows at a time.
struct Icon_Drawing {
    // These fields carry over between calls of Icon_Atlas::Draw, which lets a drawing stop after a
    // row and go on later. The drawing owns its layers, apart from those held in the atlas.
    std::string name;
    std::vector<Icon_Layer> layers;
    std::vector<Icon_Part> parts;
    size_t layer = 0;
    int row = 0, cx = 0, cy = 0;  // the next row of the current layer's cell, at (cx, cy) in the atlas
    // The cut flag belongs to the current layer and is cleared when its cell is taken; full ends
    // the drawing for good, with the parts finished so far.
    bool cut = false, full = false;
    bool Done() const { return full || layer == layers.size(); }
};

// A cell of a picture (an RGBA texture of its own), drawn in its own colours.
struct Picture {
    std::shared_ptr<const Alpha_Texture> texture;
    std::vector<Icon_Part> parts;
};

struct Icon_Atlas {
    Alpha_Texture texture;
    std::map<std::string, Picture> pictures;
    // Counts the cells handed out and never goes down, so registering and drawing an icon again
    // uses up new cells.
    int used_cells = 0;
    std::map<std::string, std::vector<Icon_Part>> icons;
    std::map<std::string, std::vector<Icon_Layer>> custom;
    Icon_Drawing ahead;  // the icon Draw_Icons_Ahead stopped inside, if any (empty name: none)

    // Draws rows of `d` until it is done or `rows` of them are drawn (0: no limit).
    void Draw(Icon_Drawing& d, int rows) {
        // The unit square is 2 wide and takes up Icon_Cell_Fill of the cell, so this is the size
        // of one pixel in the square's units; the rest of the cell is margin.
        const float units_per_pixel = 2.0f / (Cell * Icon_Cell_Fill);
        for (int drawn = 0; !d.Done() && (rows == 0 || drawn < rows); ++drawn) {
            const Icon_Layer& layer = d.layers[d.layer];
            // A cell is taken when a layer starts at row 0. A drawing resumed at a later row goes
            // on in the cell it already has, even if the last free cell has gone since.
            if (d.row == 0) {
                if (used_cells >= Cells_Per_Row * Cells_Per_Row || !layer.Distance) {
                    Warn_Once("icon-atlas-full", "ui: the icon atlas is full; \"" + d.name + "\" is drawn in part");
                    d.full = true;
                    break;
                }
                if (texture.Pixels.empty()) {
                    texture.Width = texture.Height = Atlas_Side;
                    texture.Pixels.assign(static_cast<size_t>(Atlas_Side) * Atlas_Side, 0);
                }
                d.cx = (used_cells % Cells_Per_Row) * Cell;
                d.cy = (used_cells / Cells_Per_Row) * Cell;
                ++used_cells;
                d.cut = false;
            }
            const int y = d.row;
            for (int x = 0; x < Cell; ++x) {
                // Cell centre is the unit square's origin; rows go down, y goes up.
                const Vec2 p((x + 0.5f - Cell * 0.5f) * units_per_pixel, (Cell * 0.5f - y - 0.5f) * units_per_pixel);
                // The edge is spread over one pixel: a distance of 0 gives 0.5, stored as 128,
                // while half a pixel outside gives 0 and half a pixel inside gives 1.
                float coverage = std::clamp(0.5f - layer.Distance(p) / units_per_pixel, 0.0f, 1.0f);
                // The outermost pixels stay clear so filtering never bleeds a neighbour in.
                if ((x == 0 || y == 0 || x == Cell - 1 || y == Cell - 1) && coverage > 0) {
                    d.cut = true;
                    coverage = 0;
                }
                texture.Pixels[static_cast<size_t>(d.cy + y) * Atlas_Side + d.cx + x] =
                    static_cast<uint8_t>(coverage * 255.0f + 0.5f);
            }
            // The part is added after the cell's last row, so a part never points at a half-drawn
            // cell.
            if (++d.row < Cell) continue;
            if (d.cut)
                Warn_Once("icon-cut:" + d.name, "ui: icon \"" + d.name +
                                                    "\" reaches past its square (x and y within -1..1)"
                                                    " and is cut at the edge");
            d.parts.push_back({Vec4(d.cx / float(Atlas_Side), d.cy / float(Atlas_Side),
                                    (d.cx + Cell) / float(Atlas_Side), (d.cy + Cell) / float(Atlas_Side)),
                               layer.Color});
            texture.Version++;
            d.row = 0;
            ++d.layer;
        }
    }
};

// Built on the first call, so icons can be registered from static initialisers elsewhere, whatever
// order they run in.
Icon_Atlas& Atlas() {
    static Icon_Atlas atlas;
    return atlas;
}

const std::vector<std::string>& Shape_Names() {
    static const std::vector<std::string> names = {"Rect", "Rounded", "Pill", "Circle", "Ring"};
    return names;
}

}  // namespace

namespace {
std::vector<std::function<bool()>>& Icon_Sources() {
    static std::vector<std::function<bool()>> sources;
    return sources;
}
void Load_Icon_Sources() {
    auto& sources = Icon_Sources();
    if (sources.empty()) return;
    std::vector<std::function<bool()>> waiting;
    // The list is emptied before the loaders run, so a loader may add further sources, or look up
    // an icon and come back here, without disturbing this loop. A loader that returns true is
    // dropped; the others go back behind any added meanwhile.
    for (auto& load : std::exchange(sources, {}))
        if (!load()) waiting.push_back(std::move(load));
    for (auto& load : waiting) sources.push_back(std::move(load));
}
}  // namespace

void Add_Icon_Source(std::function<bool()> load) { Icon_Sources().push_back(std::move(load)); }

void Register_Picture(const std::string& name, std::shared_ptr<const Alpha_Texture> texture, Vec4 uv) {
    Atlas().pictures[name] = Picture{std::move(texture), {Icon_Part{uv, Color(1)}}};
}

void Register_Icon(const std::string& name, std::vector<Icon_Layer> layers) {
    auto& atlas = Atlas();
    atlas.custom[name] = std::move(layers);
    // Erasing also ends the part list that Find_Icon returned earlier under this name, so such a
    // pointer must not be kept across a registration.
    atlas.icons.erase(name);  // drawn anew on next use (its old cells stay unused)
    // A drawing begun ahead still holds the old layers; without this reset Find_Icon would finish
    // it and keep the old look.
    if (atlas.ahead.name == name) atlas.ahead = Icon_Drawing{};
}

std::vector<std::string> Sprite_Names() {
    Load_Icon_Sources();
    std::vector<std::string> names = Shape_Names();
    for (auto& [name, builder] : Built_In()) names.push_back(name);
    // A name held by more than one map is listed under the first that has it: a registered "Coin"
    // shows up once, among the built-in names.
    for (auto& [name, layers] : Atlas().custom)
        if (!Built_In().count(name)) names.push_back(name);
    for (auto& [name, picture] : Atlas().pictures)
        if (!Built_In().count(name) && !Atlas().custom.count(name)) names.push_back(name);
    return names;
}

bool Is_Sprite_Name(const std::string& name) {
    if (name.empty()) return true;
    Load_Icon_Sources();
    for (auto& shape : Shape_Names())
        if (shape == name) return true;
    return Built_In().count(name) || Atlas().custom.count(name) || Atlas().pictures.count(name);
}

namespace {

// The drawing of `name`'s layers from the start, or nullopt when no icon has that name.
std::optional<Icon_Drawing> Begin_Icon(const std::string& name) {
    // Registered icons are looked up first, so one with a built-in's name takes its place. The
    // returned drawing has no cell yet; Icon_Atlas::Draw takes one at the first row.
    auto& atlas = Atlas();
    Icon_Drawing d;
    d.name = name;
    if (auto c = atlas.custom.find(name); c != atlas.custom.end())
        d.layers = c->second;
    else if (auto b = Built_In().find(name); b != Built_In().end())
        d.layers = b->second();
    else
        return std::nullopt;
    return d;
}

// Moves the parts in among the finished icons. A map entry keeps its address while others are
// added, so the returned pointer lasts until the name is erased, and its contents until the name
// is kept again. An icon cut short by a full atlas is kept too and is not tried again until it is
// registered anew.
const std::vector<Icon_Part>* Keep_Icon(Icon_Drawing& d) {
    auto& parts = Atlas().icons[d.name] = std::move(d.parts);
    return &parts;
}

}  // namespace

const std::vector<Icon_Part>* Find_Icon(const std::string& name, const Alpha_Texture*& texture) {
    auto& atlas = Atlas();
    // Sources come first, since one of them may register this very name or a picture that takes
    // its place.
    Load_Icon_Sources();
    if (auto it = atlas.pictures.find(name); it != atlas.pictures.end()) {
        texture = it->second.texture.get();
        return &it->second.parts;
    }
    texture = &atlas.texture;
    if (auto it = atlas.icons.find(name); it != atlas.icons.end()) return &it->second;
    if (!atlas.ahead.name.empty() && atlas.ahead.name == name) {
        // Begun ahead: its cells are finished, not drawn again.
        Icon_Drawing d = std::move(atlas.ahead);
        // A moved-from name is not sure to be empty, and an empty name is what marks that nothing
        // is under way.
        atlas.ahead = Icon_Drawing{};
        // A limit of 0 finishes the icon within this call, however many rows are left.
        atlas.Draw(d, 0);
        return Keep_Icon(d);
    }
    std::optional<Icon_Drawing> d = Begin_Icon(name);
    if (!d) return nullptr;
    atlas.Draw(*d, 0);
    return Keep_Icon(*d);
}

// Draws the atlas icons that Images in the scenes use, within a time budget, so that a later
// Find_Icon need not. Returns true when none is left. The clock is read after each band, so while
// work remains even a budget of 0 draws one band, and a call can run over by about that much.
bool Draw_Icons_Ahead(double milliseconds) {
    if (!Engine::Exists()) return true;
    Load_Icon_Sources();
    auto& atlas = Atlas();
    // The set folds Images that share a sprite into one entry. Plain shapes such as "Rect" are not
    // built-in icons, so they do not get in unless registered under that name.
    std::set<std::string> waiting;
    for (Scene* scene : Engine::Current().Scenes())
        for (Object* root : scene->Root_Objects())
            for (Image* image : root->Get_Components_In_Children<Image>(true))
                if (!atlas.icons.count(image->Sprite) &&
                    (atlas.custom.count(image->Sprite) || Built_In().count(image->Sprite)))
                    waiting.insert(image->Sprite);
    // An icon is drawn a band of rows at a time, so one large icon does not hold a frame far past the
    // budget; the one left unfinished carries on in the next call.
    constexpr int Band_Rows = 8;
    const auto start = std::chrono::steady_clock::now();
    while (!waiting.empty() || !atlas.ahead.name.empty()) {
        // A drawing left from an earlier call goes first and is finished even if no Image uses it
        // any more.
        if (atlas.ahead.name.empty()) {
            std::optional<Icon_Drawing> d = Begin_Icon(*waiting.begin());
            waiting.erase(waiting.begin());
            if (!d) continue;
            atlas.ahead = std::move(*d);
        }
        atlas.Draw(atlas.ahead, Band_Rows);
        if (atlas.ahead.Done()) {
            // A drawing carried over from an earlier call may be in the set as well, since it was
            // not yet among the finished icons; left there, it would be drawn a second time.
            waiting.erase(atlas.ahead.name);
            Keep_Icon(atlas.ahead);
            atlas.ahead = Icon_Drawing{};
        }
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= milliseconds)
            break;
    }
    return waiting.empty() && atlas.ahead.name.empty();
}

}  // namespace engine
