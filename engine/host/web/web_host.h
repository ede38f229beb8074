#pragma once
#include <functional>
#include <string>

namespace engine {

class Engine;

struct Web_Options {
    std::string Canvas = "#canvas";  // CSS selector of the page's canvas
    float Max_Pixel_Ratio = 3;       // caps the device pixel ratio of the canvas (the interface's sharpness)
    // The 3D scene's pixels at most: past it the scene is drawn smaller and stretched over the canvas (the
    // interface keeps the canvas's pixels). While frames run long the scene is drawn smaller still, down to
    // Min_Scene_Scale of the canvas, and larger again when they are short.
    int Scene_Pixel_Budget = 1 << 20;
    float Min_Scene_Scale = 0.5f;
    std::function<void()> Before_Frame;
    // The game's part of the start (its content and first scene), a slice a task, until it
    // returns 1; it returns how far it is, 0..1, and below 0 when the game cannot start.
    std::function<float()> Start;
};

// Runs the engine in the page: a WebGL2 context on the canvas, sized to its CSS box times the device
// pixel ratio (capped); touches (each finger its own pointer) and the mouse (pointer 0) as pointer events in
// canvas pixels; keys; game time and sound paused while the page is hidden; the GL resources made
// again after a lost context comes back. Returns at once: the browser calls the frames. The engine
// must live for the rest of the page. The start is a slice a task (a message the page posts itself),
// none holding the page long: the WebGL2 context, the shaders handed to the driver, Start's slices while they compile,
// the shaders' link; the page hears how far it is (window.zorvStartProgress(share)) and why it failed
// (window.zorvFailed(why)). The first game frame follows, its clock starting there. False only when
// it already runs. The sound backend is the caller's to set (Open_Web_Audio_At_First_Gesture()).
bool Run_Web(Engine& engine, const Web_Options& options = {});

}  // namespace engine
