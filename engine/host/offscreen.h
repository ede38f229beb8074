#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Draws the current state of the world (the last frame's poses, the user interface) without a window,
// through EGL with Mesa's surfaceless or pbuffer platform, and writes it as a PNG: zorv-sim screenshots.
// The context is made on the first call and kept. Needs zorv_engine_gl (zorv_link_gl).
bool Write_Frame_Png(const std::string& path, int width, int height, std::string* error = nullptr);

struct Render_Frame;
// Draws a frame as it is given, at its size, and reads it back: RGBA rows from the bottom up. The camera
// passes are drawn at `scene_scale` of that size and stretched over it (the page's pixel budget). The GL
// backend is kept from call to call (what it keeps of one frame for the next included); `draw_calls` gets the
// draw calls it issued.
bool Draw_Frame_Offscreen(const Render_Frame& frame, std::vector<uint8_t>& rgba, std::string* error = nullptr,
                          float scene_scale = 1, int* draw_calls = nullptr);

}  // namespace engine
