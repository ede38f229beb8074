#pragma once
#include <functional>
#include <string>

namespace engine {

class Engine;

struct Web_Options {
    std::string Canvas = "#canvas";  // CSS selector of the page's canvas
    float Max_Pixel_Ratio = 3;       // caps the device pixel ratio (fill rate on big phones)
    std::function<void()> Before_Frame;
};

// Runs the engine in the page: a WebGL2 context on the canvas, sized to its CSS box times the device
// pixel ratio; touches (each finger its own pointer) and the mouse (pointer 0) as pointer events in
// canvas pixels; keys; game time and sound paused while the page is hidden; the GL resources made
// again after a lost context comes back. Returns at once: the browser calls the frames. The engine
// must live for the rest of the page. False when no WebGL2 context could be made. The sound backend is
// the caller's to set, before the content starts (Audio::Set_Backend(Open_OpenAL_Audio_Or_Silent())).
bool Run_Web(Engine& engine, const Web_Options& options = {});

}  // namespace engine
