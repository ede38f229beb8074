#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

struct Draw_List_2D;
struct Alpha_Texture;

// Alignment of a text inside its rectangle, and of a layout group's children inside the group.
enum class Text_Anchor {
    Upper_Left,
    Upper_Center,
    Upper_Right,
    Middle_Left,
    Middle_Center,
    Middle_Right,
    Lower_Left,
    Lower_Center,
    Lower_Right,
};
Vec2 Anchor_Fraction(Text_Anchor anchor);  // x: 0 left .. 1 right, y: 0 upper .. 1 lower

// Something drawn on a canvas that may catch pointers.
class Shadow;
class Graphic : public UI_Component {
public:
    Graphic() : UI_Component(UI_Kind::Graphic) {}
    engine::Color Color = engine::Color(1);
    bool Raycast_Target = true;

    // Where an element is drawn this frame.
    struct Draw_Context {
        Mat4 Matrix = Mat4(1);  // element space (canvas units, y up, origin at the pivot) to screen pixels (y down)
        Vec2 Rect_Min = Vec2(0), Rect_Size = Vec2(0);  // the element's rectangle in element space
        engine::Color Tint = engine::Color(1);         // group alpha and button feedback
        Vec4 Clip = Vec4(-1e9f, -1e9f, 1e9f, 1e9f);
        float Pixels_Per_Unit = 1;
        const Shadow* Drop_Shadow = nullptr;  // enabled shadow on the same object, if any
        Vec2 To_Screen(Vec2 local) const { return Vec2(Matrix * Vec4(local, 0, 1)); }
    };
    // Draws into `out`; the toolkit calls it for every active graphic while collecting a frame.
    virtual void Draw(const Draw_Context& context, Draw_List_2D& out) = 0;
};

// Where the particles that draw over the user interface (the finish confetti) go in its order: what is drawn
// after this marker covers them (popups, the ad overlay).
class Particle_Layer : public Graphic {
public:
    Particle_Layer() { Raycast_Target = false; }
    void Draw(const Draw_Context& context, Draw_List_2D& out) override;
};

// A shape drawn by the renderer, so no image files are needed. Sprite names:
//   "Rect" (also ""), "Rounded" (Corner_Radius), "Pill", "Circle", "Ring" (Ring_Width),
//   and icons: see Sprite_Names() (Coin, Hand, Star, Lock, Play, Video, Close, Check, arrows...).
// Fill_Amount cuts the shape: clockwise from 12 o'clock for Circle and Ring, left to right otherwise.
// Icons keep their aspect and tint their own colours by Color.
class Image : public Graphic {
public:
    std::string Sprite = "Rect";
    float Fill_Amount = 1;
    float Corner_Radius = 24;  // canvas units, "Rounded" only
    float Ring_Width = 0;      // canvas units, "Ring" only; 0 = an eighth of the smaller side

    void Draw(const Draw_Context& context, Draw_List_2D& out) override;
};

// A label in DejaVu Sans Bold (content/fonts/DejaVuSans-Bold.ttf). Labels do not catch pointers
// unless Raycast_Target is set; an empty label that catches pointers is an invisible touch area.
class Text : public Graphic {
public:
    Text() { Raycast_Target = false; }

    std::string Value;     // authored as "Text"; UTF-8
    float Font_Size = 48;  // canvas units (the em size)
    Text_Anchor Alignment = Text_Anchor::Middle_Center;
    bool Wrap = true;       // break lines at spaces to fit the width
    bool Best_Fit = false;  // shrink (down to Min_Font_Size) until the text fits the rectangle
    float Min_Font_Size = 12;
    float Line_Spacing = 1;
    // A rim around every glyph, so a label reads on any background; 0: none.
    float Outline_Width = 0;  // canvas units
    engine::Color Outline_Color = engine::Color(0.1f, 0.08f, 0.16f, 1);

    void Set_Text(const std::string& text) { Value = text; }
    const std::string& Get_Text() const { return Value; }
    // Width and height of the text on one line per explicit line break, in canvas units.
    Vec2 Preferred_Size() const;
    // The size it was last drawn at, after best fit (canvas units of its own element); 0 before.
    float Drawn_Font_Size() const;

    void Draw(const Draw_Context& context, Draw_List_2D& out) override;

private:
    struct Cache;
    std::shared_ptr<Cache> cache_;
};

// A drop shadow under the graphics of its object. Switch it with Set_Enabled.
class Shadow : public UI_Component {
public:
    Shadow() : UI_Component(UI_Kind::Shadow) {}
    engine::Color Effect_Color = engine::Color(0, 0, 0, 0.5f);
    Vec2 Effect_Distance = Vec2(6, -6);  // canvas units, y up: right and down by default
    float Softness = 4;                  // canvas units of blur
    bool Use_Graphic_Alpha = true;
};

// Icons beyond the built-in ones, drawn as layers of signed-distance shapes in a unit square
// (x and y in [-1, 1], y up); negative distance is inside. The colour of each layer is multiplied
// by the Image's Color.
struct Icon_Layer {
    engine::Color Color = engine::Color(1);
    std::function<float(Vec2)> Distance;
};
void Register_Icon(const std::string& name, std::vector<Icon_Layer> layers);
// An icon that is a rectangle of a picture (a texture of 4 channels; `uv`: u0, v0, u1, v1, from the top
// left), drawn in its own colours times the Image's Color. A picture of the same name as a drawn icon
// is drawn instead of it.
void Register_Picture(const std::string& name, std::shared_ptr<const Alpha_Texture> texture, Vec4 uv);
// The picture in a PNG file's bytes, as 4 channels: an indexed PNG stored without compression, as the tools
// write them (the page's download compresses it); false, with what is wrong in `error`, for any other.
bool Decode_Png(const std::string& bytes, Alpha_Texture& out, std::string& error);
// Icons described by content: `load` registers them and says whether it could (false: asked again at the next
// look-up of an icon not yet drawn, as once the engine has its content).
void Add_Icon_Source(std::function<bool()> load);
std::vector<std::string> Sprite_Names();  // every shape and icon name
bool Is_Sprite_Name(const std::string& name);

}  // namespace engine
