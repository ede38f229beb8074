#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace engine {

// A single-channel bitmap (coverage 0..255), such as a font atlas, or with 4 channels a picture (RGBA
// rows from the top, straight alpha). Renderers upload it again when `Version` changes.
struct Alpha_Texture {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;
    int Version = 0;
    int Channels = 1;  // 1 or 4
};

// What the user interface asks the renderer to draw this frame, back to front, in screen pixels
// (origin top left, y down). Shapes are drawn analytically by the renderer, so no image files are
// needed: rounded rectangles, circles, rings and pie fills are signed-distance shapes.
struct Quad_2D {
    // Glyph: Fill where the texture covers; Picture: the texture's colours times Fill.
    enum class Shape : uint8_t { Rect, Rounded_Rect, Ellipse, Ring, Glyph, Picture };
    Shape Kind = Shape::Rect;
    Vec2 Corners[4];  // top left, top right, bottom right, bottom left (may be rotated)
    Color Fill = Color(1);
    float Corner_Radius = 0;     // Rounded_Rect, in pixels
    float Ring_Width = 0;        // Ring, in pixels
    float Fill_Amount = 1;       // radial fill from 12 o'clock clockwise, 0..1 (Ellipse, Ring); horizontal otherwise
    float Softness = 1;          // edge blur in pixels (shadows use more)
    Vec4 Uv = Vec4(0, 0, 1, 1);  // Glyph: u0, v0, u1, v1 in the texture
    const Alpha_Texture* Texture = nullptr;      // Glyph and Picture only
    Vec4 Clip = Vec4(-1e9f, -1e9f, 1e9f, 1e9f);  // x0, y0, x1, y1: drawn only inside (scroll views)
    bool Textured() const { return Kind == Shape::Glyph || Kind == Shape::Picture; }
};

struct Draw_List_2D {
    std::vector<Quad_2D> Quads;
    // The first quad drawn over the particles that draw over the user interface; by default all are under them.
    size_t Overlay_Particles_At = SIZE_MAX;
    void Clear() { Quads.clear(), Overlay_Particles_At = SIZE_MAX; }
};

}  // namespace engine
