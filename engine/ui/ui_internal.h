#pragma once
// Shared by the toolkit's own sources; not for callers.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/ui.h"

namespace engine {

// An element's rectangle in its own space (canvas units, y up, origin at the pivot): all the layout needs.
// `inner` is where its children are anchored: the rectangle itself, except for a layer that fills the
// screen (the canvas, and an element stretched over a full-screen parent), whose children keep inside the
// screen's safe area while the layer itself reaches the edges.
struct UI_Box {
    bool valid = false;
    Vec2 min = Vec2(0), size = Vec2(0);
    Vec2 inner_min = Vec2(0), inner_size = Vec2(0);
};

// The rectangle and where it sits: `world` maps element space to y-up screen pixels.
struct UI_Geometry : UI_Box {
    Mat4 world = Mat4(1);
};

// The toolkit's enabled components on one object, found in one walk over its components.
struct UI_Parts {
    Canvas* canvas = nullptr;
    Rect_Transform* rect = nullptr;  // enabled or not: the rectangle holds either way
    Canvas_Group* group = nullptr;
    bool mask = false;
    Shadow* shadow = nullptr;
    Button* button = nullptr;
    Layout_Group* layout = nullptr;
    Content_Size_Fitter* fitter = nullptr;
    Scroll_Rect* scroll = nullptr;
    Graphic* graphics[4] = {};
    int graphic_count = 0;
    static UI_Parts Of(const Object& object);
};

struct UI_Geometry_Access {
    static UI_Geometry Canvas_Geometry(Object& canvas_object, const Canvas& canvas);
    // Also keeps the object's Local_Position and its Rect_Transform's Anchored_Position in step.
    static UI_Geometry Child_Geometry(Object& object, const UI_Geometry& parent);
    static UI_Geometry Child_Geometry(Object& object, Rect_Transform* rect, const UI_Geometry& parent);
    // The same without `world`: the layout needs only sizes, and the object's matrix is most of the
    // cost of an element.
    static UI_Box Child_Rect(Object& object, Rect_Transform* rect, const UI_Box& parent);
    static bool Layout_Changed(Layout_Group& group, Object& owner, Vec2 size);
    static void Lay_Out(Layout_Group& group, Object& owner, Vec2 size);
};

Object* Root_Canvas_Object(const Object& object);  // the topmost enabled canvas at or above it
UI_Geometry UI_Geometry_Of(Object& object);        // from its root canvas down; invalid when none
const std::vector<Canvas*>& Enabled_Canvases();
void Register_Canvas(Canvas* canvas, bool add);   // an enabled canvas installs the UI in its engine
Mat4 Screen_Flip();                               // y-up screen pixels to y-down
Vec2 Transform_Vector_2D(const Mat4& m, Vec2 v);  // no translation
bool Inverse_2D(const Mat4& m, Mat4& out);        // the x-y affine part only
Vec4 Screen_Bounds(const UI_Geometry& g);         // x0, y0, x1, y1 in y-down pixels

// Font: DejaVu Sans Bold baked once into an atlas.
struct Font_Metrics {
    float ascent = 0.93f, descent = -0.24f, line_gap = 0;  // per em
};
struct Laid_Out_Glyph {
    int codepoint;
    float x;  // pen position on its line, canvas units
    int line;
};
struct Text_Block {
    std::vector<Laid_Out_Glyph> glyphs;
    std::vector<float> line_widths;
    float font_size = 0;
    float line_height = 0;  // distance between baselines
    float ascent = 0;       // top of a line to its baseline
    Vec2 size = Vec2(0);
};
Text_Block Lay_Out_Text(const std::string& utf8, float font_size, float wrap_width, float line_spacing);
// What is wrong with a TrueType font's tables (each read the loader and rasteriser make, checked
// against the file), or empty when it is sound.
std::string Check_Font_Tables(const std::string& data);
// Makes `data` the font of the user interface; false, with one warning naming `where`, when it is
// damaged (the font in use then stays unloaded).
bool Use_Font_Data(std::string data, const std::string& where);
// The font draws "$" as a coin: the "Coin" icon, in its own colours, sitting on the baseline (sizes per em).
// The text keeps its "$"; only the drawing and the advance are the coin's.
constexpr int Coin_Codepoint = '$';
constexpr float Coin_Glyph_Diameter = 0.78f, Coin_Glyph_Advance = 0.9f, Coin_Glyph_Drop = 0.03f;
// Glyph quad relative to the pen on the baseline (y up) and its texture rectangle; false if nothing to draw.
bool Glyph_Quad(int codepoint, float font_size, float screen_pixels_per_unit, Vec2& min, Vec2& max, Vec4& uv,
                const Alpha_Texture*& texture);

// Icons in their own atlas.
struct Icon_Part {
    Vec4 uv;
    Color color;
};
// Unit square [-1, 1]^2 of an icon covers this share of its atlas cell's side.
constexpr float Icon_Cell_Fill = 0.95f;
constexpr int Icon_Cell_Pixels = 168;
const std::vector<Icon_Part>* Find_Icon(const std::string& name, const Alpha_Texture*& texture);

void Warn_Once(const std::string& key, const std::string& text);

}  // namespace engine
